// Database interface: the requests of the painter's procedures, events, database web
// services and web-service tables.
//
//   351  queues the DROP of a listed procedure (requestArg3 a KcDbProcedure): PostgreSQL
//        names the routine by schema, name and argument types (its overload), as DROP
//        FUNCTION or DROP PROCEDURE; SQLite has no procedures and refuses
//   364  answerText: the owners whose routines are the database's own, comma-separated
//   360  answer.pointer: the events (PostgreSQL's event triggers) as a new KCLIST of
//        KcDbEvent in the record's pool; null when the database has none
//   368  completes a KcDbEvent that carries only its name (requestArg3) from the catalogue;
//        an event the catalogue does not hold keeps what it has
//   352  queues DROP EVENT TRIGGER of an event (requestArg3 a KcDbEvent)
//   350  answer.pointer: the database web services, a KCLIST of KcDbWebService; no
//        database here has them, so the list is the dialect overlay's (list.350), else null
//   377  answerText: the base address of the web services (the overlay's answer.377)
//   369  queues the mapping of a WSDL location (requestArg3) to web-service tables
//   370  queues the drop of every web-service table of a WSDL location (requestArg3)
//
// Every name is written as KcDbQuoteName writes it; texts go in as string literals with
// their quotes doubled; a statement too long to be run whole is refused.

#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db_dialect.h"

namespace kxdb {

namespace {

std::wstring Inline(const wchar_t* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != L'\0') ++n;
  return std::wstring(text, n);
}

std::wstring Literal(std::wstring_view text) {
  std::wstring out = L"'";
  for (wchar_t c : text) {
    out += c;
    if (c == L'\'') out += L'\'';
  }
  out += L'\'';
  return out;
}

// The rows of a catalogue query as texts (nulls as empty), every column.
bool QueryRows(KcDbTransaction* t, State& s, const wchar_t* sql, std::vector<std::wstring> values, int columns,
               std::vector<std::vector<std::wstring>>& rows) {
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = CatalogQuery(t, s, sql, values, indicators);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  while (true) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return false;
    }
    std::vector<std::wstring> row;
    for (int c = 1; c <= columns; ++c) row.push_back(ColumnText(h, static_cast<SQLUSMALLINT>(c)));
    rows.push_back(std::move(row));
  }
  return true;
}

void ClearAnswer(KcDbTransaction* t) {
  if (t->answerText != nullptr) KcPoolFree(t->pool, t->answerText);
  t->answerText = nullptr;
  t->answer.pointer = nullptr;
}

// ---- procedures -------------------------------------------------------------------------

int DropProcedure(KcDbTransaction* t, State& s) {
  const auto* p = static_cast<const KcDbProcedure*>(t->requestArg3);
  if (p == nullptr || p->name == nullptr || *p->name == L'\0') {
    SetError(t, KC_DB_ERROR, L"The procedure drop names no procedure.");
    return 0;
  }
  if (!IsPostgreSQL(s)) {
    SetError(t, KC_DB_ERROR, L"The database has no stored procedures.");
    return 0;
  }
  const std::wstring owner = p->owner != nullptr ? p->owner : L"";
  // The overloads of the name in the order of their object numbers; the entry's number
  // picks one, as the procedure text does.
  std::vector<std::vector<std::wstring>> rows;
  const wchar_t* sql = owner.empty()
                           ? L"SELECT n.nspname, p.prokind::text, pg_catalog.pg_get_function_identity_arguments(p.oid) "
                             L"FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                             L"WHERE p.proname = ? AND pg_catalog.pg_function_is_visible(p.oid) ORDER BY p.oid"
                           : L"SELECT n.nspname, p.prokind::text, pg_catalog.pg_get_function_identity_arguments(p.oid) "
                             L"FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                             L"WHERE p.proname = ? AND n.nspname = ? ORDER BY p.oid";
  std::vector<std::wstring> values{p->name};
  if (!owner.empty()) values.push_back(owner);
  if (!QueryRows(t, s, sql, values, 3, rows)) return 0;
  const size_t index = p->number > 1 ? static_cast<size_t>(p->number - 1) : 0;
  if (index >= rows.size()) {
    SetError(t, KC_DB_ERROR, std::wstring(L"The procedure ") + p->name + L" was not found.");
    return 0;
  }
  const std::vector<std::wstring>& row = rows[index];
  const auto name = Qualified(t, row[0], p->name);
  if (!name) return 0;
  const wchar_t* kind = row[1] == L"p" ? L"DROP PROCEDURE " : L"DROP FUNCTION ";
  if (!StartStatements(t)) return 0;
  return QueueStatement(t, kind + *name + L"(" + row[2] + L")") ? 1 : 0;
}

int SystemOwners(KcDbTransaction* t, State& s) {
  if (IsPostgreSQL(s)) {
    SetAnswerText(t, L"pg_catalog,information_schema");
  } else if (IsSQLite(s)) {
    ClearAnswer(t);
  } else {
    SetAnswerText(t, L"sys,information_schema");
  }
  return 1;
}

// ---- events -----------------------------------------------------------------------------

constexpr const wchar_t* kEventColumns =
    L"SELECT e.evtname, pg_catalog.pg_get_userbyid(e.evtowner), e.evtevent, e.evtfoid::regproc::text, "
    L"e.evtenabled::text, pg_catalog.obj_description(e.oid, 'pg_event_trigger'), "
    L"pg_catalog.array_to_string(e.evttags, ',') FROM pg_catalog.pg_event_trigger e ";

// Fills an entry from one row of kEventColumns (texts of the record's pool).
void FillEvent(KcDbTransaction* t, KcDbEvent* e, const std::vector<std::wstring>& row) {
  wcsncpy(e->name, row[0].c_str(), 255);
  e->name[255] = L'\0';
  auto text = [&](wchar_t*& field, const std::wstring& value) {
    KcPoolFree(t->pool, field);
    field = value.empty() ? nullptr : PoolText(t, value);
    if (!value.empty() && field == nullptr) throw std::bad_alloc();
  };
  text(e->owner, row[1]);
  text(e->event, row[2]);
  text(e->handler, row[3]);
  text(e->enabled, row[4]);
  text(e->comment, row[5]);
  if (e->texts != nullptr) {
    for (void* item = KcListFirst(e->texts); item != nullptr; item = KcListNext(e->texts)) KcPoolFree(t->pool, item);
    KcListDestroy(e->texts);
    e->texts = nullptr;
  }
  if (!row[6].empty()) {
    e->texts = KcListCreate(t->pool, t->subPool);
    if (e->texts == nullptr) throw std::bad_alloc();
    size_t start = 0;
    while (start <= row[6].size()) {
      const size_t comma = row[6].find(L',', start);
      const std::wstring tag = row[6].substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
      if (!tag.empty()) {
        wchar_t* copy = PoolText(t, tag);
        if (copy == nullptr || !KcListAppend(e->texts, copy)) throw std::bad_alloc();
      }
      if (comma == std::wstring::npos) break;
      start = comma + 1;
    }
  }
}

void FreeEventTexts(KcDbTransaction* t, KcDbEvent* e) {
  for (wchar_t* text : {e->owner, e->event, e->handler, e->enabled, e->comment, e->definition})
    KcPoolFree(t->pool, text);
  if (e->texts != nullptr) {
    for (void* item = KcListFirst(e->texts); item != nullptr; item = KcListNext(e->texts)) KcPoolFree(t->pool, item);
    KcListDestroy(e->texts);
  }
}

// The overlay's entries of list `code`, each cut or padded to `fields` texts.
std::vector<std::vector<std::wstring>> OverlayRows(const State& s, int32_t code, size_t fields) {
  std::vector<std::vector<std::wstring>> rows;
  if (const Overlay* o = OverlayOf(s)) {
    auto it = o->lists.find(code);
    if (it != o->lists.end())
      for (std::vector<std::wstring> row : it->second) {
        row.resize(fields);
        rows.push_back(std::move(row));
      }
  }
  return rows;
}

int ListEvents(KcDbTransaction* t, State& s) {
  t->answer.pointer = nullptr;
  std::vector<std::vector<std::wstring>> rows;
  if (IsPostgreSQL(s)) {
    const std::wstring sql = std::wstring(kEventColumns) + L"ORDER BY e.evtname";
    if (!QueryRows(t, s, sql.c_str(), {}, 7, rows)) return 0;
  }
  // The overlay's events (name|owner|event|handler|enabled|comment|tags) after the database's.
  for (auto& row : OverlayRows(s, KC_DB_REQ_LIST_EVENTS, 7)) rows.push_back(std::move(row));
  if (rows.empty()) return 1;  // no events
  KCLIST list = KcListCreate(t->pool, t->subPool);
  if (list == nullptr) throw std::bad_alloc();
  try {
    for (const auto& row : rows) {
      auto* e = static_cast<KcDbEvent*>(KcPoolAlloc(t->pool, sizeof(KcDbEvent), t->subPool));
      if (e == nullptr) throw std::bad_alloc();
      *e = KcDbEvent{};
      if (!KcListAppend(list, e)) {
        KcPoolFree(t->pool, e);
        throw std::bad_alloc();
      }
      FillEvent(t, e, row);
    }
  } catch (...) {
    for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
      FreeEventTexts(t, static_cast<KcDbEvent*>(item));
      KcPoolFree(t->pool, item);
    }
    KcListDestroy(list);
    throw;
  }
  t->answer.pointer = list;
  return 1;
}

KcDbEvent* NamedEvent(KcDbTransaction* t) {
  auto* e = static_cast<KcDbEvent*>(t->requestArg3);
  if (e == nullptr || e->name[0] == L'\0') {
    SetError(t, KC_DB_ERROR, L"The event request names no event.");
    return nullptr;
  }
  return e;
}

int CompleteEvent(KcDbTransaction* t, State& s) {
  KcDbEvent* e = NamedEvent(t);
  if (e == nullptr) return 0;
  if (!IsPostgreSQL(s)) return 1;
  std::vector<std::vector<std::wstring>> rows;
  const std::wstring sql = std::wstring(kEventColumns) + L"WHERE e.evtname = ?";
  if (!QueryRows(t, s, sql.c_str(), {Inline(e->name, 256)}, 7, rows)) return 0;
  if (!rows.empty()) FillEvent(t, e, rows.front());
  return 1;
}

int DropEvent(KcDbTransaction* t, State& s) {
  KcDbEvent* e = NamedEvent(t);
  if (e == nullptr) return 0;
  if (!IsPostgreSQL(s)) {
    SetError(t, KC_DB_ERROR, L"The database has no events.");
    return 0;
  }
  const auto name = QuotedName(t, Inline(e->name, 256));
  if (!name || !StartStatements(t)) return 0;
  return QueueStatement(t, L"DROP EVENT TRIGGER " + *name) ? 1 : 0;
}

// ---- web services and web-service tables ------------------------------------------------

// A flag field of the overlay: "1", "ON" or "YES" (case ignored) set it.
int32_t Flag(const std::wstring& text) {
  return text == L"1" || EqualsNoCase(text, L"ON") || EqualsNoCase(text, L"YES") ? 1 : 0;
}

int ListWebServices(KcDbTransaction* t, State& s) {
  // No database here publishes web services: they are the overlay's, each entry
  // name|authorization|secure|run-as-user|procedure|user.
  t->answer.pointer = nullptr;
  const auto rows = OverlayRows(s, KC_DB_REQ_LIST_WEB_SERVICES, 6);
  if (rows.empty()) return 1;
  KCLIST list = KcListCreate(t->pool, t->subPool);
  if (list == nullptr) throw std::bad_alloc();
  auto free = [&]() {
    for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
      auto* w = static_cast<KcDbWebService*>(item);
      KcPoolFree(t->pool, w->procedure);
      KcPoolFree(t->pool, w->user);
      KcPoolFree(t->pool, w);
    }
    KcListDestroy(list);
  };
  try {
    for (const auto& row : rows) {
      auto* w = static_cast<KcDbWebService*>(KcPoolAlloc(t->pool, sizeof(KcDbWebService), t->subPool));
      if (w == nullptr) throw std::bad_alloc();
      *w = KcDbWebService{};
      if (!KcListAppend(list, w)) {
        KcPoolFree(t->pool, w);
        throw std::bad_alloc();
      }
      wcsncpy(w->name, row[0].c_str(), 128);
      w->name[128] = L'\0';
      w->authorization = Flag(row[1]);
      w->secure = Flag(row[2]);
      w->runAsUser = Flag(row[3]);
      w->procedure = PoolText(t, row[4]);
      w->user = PoolText(t, row[5].empty() ? std::wstring(L"NULL") : row[5]);
      if (w->procedure == nullptr || w->user == nullptr) throw std::bad_alloc();
    }
  } catch (...) {
    free();
    throw;
  }
  t->answer.pointer = list;
  return 1;
}

int BaseAddress(KcDbTransaction* t, State& s) {
  // The overlay's answer.377 has answered before the request reached the area.
  (void)s;
  ClearAnswer(t);
  return 1;
}

const wchar_t* Location(KcDbTransaction* t) {
  const auto* location = static_cast<const wchar_t*>(t->requestArg3);
  if (location == nullptr || *location == L'\0') {
    SetError(t, KC_DB_ERROR, L"The web-service table request names no WSDL location.");
    return nullptr;
  }
  return location;
}

int MapWebServiceTables(KcDbTransaction* t, bool drop) {
  const wchar_t* location = Location(t);
  if (location == nullptr || !StartStatements(t)) return 0;
  const std::wstring text =
      drop ? L"DROP SERVICE TABLES FROM " + Literal(location) : L"CREATE SERVICE TABLES FROM " + Literal(location);
  return QueueStatement(t, text) ? 1 : 0;
}

}  // namespace

int ProcedureRequests(KcDbTransaction* t, State& s, int32_t code) {
  switch (code) {
    case KC_DB_REQ_DROP_PROCEDURE:
      return DropProcedure(t, s);
    case KC_DB_REQ_SYSTEM_OWNERS:
      return SystemOwners(t, s);
    case KC_DB_REQ_LIST_EVENTS:
      return ListEvents(t, s);
    case KC_DB_REQ_COMPLETE_EVENT:
      return CompleteEvent(t, s);
    case KC_DB_REQ_DROP_EVENT:
      return DropEvent(t, s);
    case KC_DB_REQ_LIST_WEB_SERVICES:
      return ListWebServices(t, s);
    case KC_DB_REQ_WS_BASE_ADDRESS:
      return BaseAddress(t, s);
    case KC_DB_REQ_MAP_WS_TABLES:
      return MapWebServiceTables(t, false);
    case KC_DB_REQ_DROP_WS_TABLES:
      return MapWebServiceTables(t, true);
    default:
      return -1;
  }
}

}  // namespace kxdb

using namespace kxdb;

KCAPI int KcDbDescribeEvent(KcDbTransaction* t, KcDbEvent* event) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (event == nullptr || event->name[0] == L'\0') {
      SetError(t, KC_DB_ERROR, L"No event is named.");
      return 0;
    }
    // Only PostgreSQL's events have a definition to read; another event keeps what it has.
    if (!IsPostgreSQL(*s)) return 1;
    std::vector<std::vector<std::wstring>> rows;
    const std::wstring sql = std::wstring(kEventColumns) + L"WHERE e.evtname = ?";
    if (!QueryRows(t, *s, sql.c_str(), {Inline(event->name, 256)}, 7, rows)) return 0;
    if (rows.empty()) {
      SetError(t, KC_DB_ERROR, L"The event " + Inline(event->name, 256) + L" was not found.");
      return 0;
    }
    const auto& row = rows.front();
    const auto name = QuotedName(t, row[0]);
    if (!name) return 0;
    std::wstring text = L"CREATE EVENT TRIGGER " + *name + L" ON " + row[2];
    if (!row[6].empty()) {
      text += L"\r\n  WHEN TAG IN (";
      size_t start = 0;
      bool first = true;
      while (true) {
        const size_t comma = row[6].find(L',', start);
        if (!first) text += L", ";
        text += Literal(row[6].substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        first = false;
        if (comma == std::wstring::npos) break;
        start = comma + 1;
      }
      text += L")";
    }
    text += L"\r\n  EXECUTE FUNCTION " + row[3] + L"()";
    KcPoolFree(t->pool, event->definition);
    event->definition = PoolText(t, text);
    if (event->definition == nullptr) throw std::bad_alloc();
    return 1;
  });
}
