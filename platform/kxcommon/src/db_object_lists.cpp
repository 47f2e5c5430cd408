// Database interface: the lists of the database's users, groups and logins and of the
// folders they are shown in.

#include <cwchar>

#include "db_dialect.h"

namespace kxdb {

namespace {

// The names a catalogue query gives in its first column; nullopt with the error set.
std::optional<std::vector<std::wstring>> Names(KcDbTransaction* t, State& s, const wchar_t* sql) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return std::nullopt;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  if (!OdbcSucceeded(kxsupport::OdbcExecDirect(h, sql, s.connection->utf8Text))) {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return std::nullopt;
  }
  std::vector<std::wstring> names;
  while (true) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return std::nullopt;
    }
    std::wstring name = ColumnText(h, 1);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

const wchar_t* DatabaseQuery(const State& s, int32_t item) {
  if (DialectOf(s) != Dialect::PostgreSQL) return nullptr;
  // Neither SQLite nor PostgreSQL shows its users in folders: request 20 lists the overlay's.
  switch (item) {
    case KC_DB_LIST_USERS:
      return L"SELECT rolname FROM pg_catalog.pg_roles WHERE rolcanlogin AND rolname NOT LIKE 'pg\\_%' ORDER BY "
             L"rolname";
    case KC_DB_LIST_GROUPS:
      return L"SELECT rolname FROM pg_catalog.pg_roles WHERE NOT rolcanlogin AND rolname NOT LIKE 'pg\\_%' ORDER "
             L"BY rolname";
    default:
      return nullptr;
  }
}

void FreeEntry(KCPOOL pool, KcDbObjectEntry* entry) {
  for (int32_t i = 0; i < entry->fieldCount; ++i) KcPoolFree(pool, entry->fields[i]);
  KcPoolFree(pool, entry->fields);
  KcPoolFree(pool, entry);
}

void FreeEntries(KCPOOL pool, KCLIST list) {
  if (list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list))
    FreeEntry(pool, static_cast<KcDbObjectEntry*>(item));
  KcListDestroy(list);
}

// A new entry of the record's pool appended to `list` (throws std::bad_alloc).
void AddEntry(KcDbTransaction* t, KCLIST list, const std::vector<std::wstring>& fields) {
  auto* entry = static_cast<KcDbObjectEntry*>(KcPoolAlloc(t->pool, sizeof(KcDbObjectEntry), t->subPool));
  if (entry == nullptr) throw std::bad_alloc();
  *entry = KcDbObjectEntry{};
  entry->datum = entry;
  entry->fields = static_cast<wchar_t**>(KcPoolAlloc(t->pool, fields.size() * sizeof(wchar_t*), t->subPool));
  if (entry->fields == nullptr || !KcListAppend(list, entry)) {
    if (entry->fields != nullptr) KcPoolFree(t->pool, entry->fields);
    KcPoolFree(t->pool, entry);
    throw std::bad_alloc();
  }
  for (const std::wstring& field : fields) {
    wchar_t* copy = PoolText(t, field);
    if (copy == nullptr) throw std::bad_alloc();
    entry->fields[entry->fieldCount++] = copy;
  }
  entry->name = entry->fields[0];
}

// Request 20's block: the texts one after the other, an empty text last; null for none.
bool OwnerBlock(KcDbTransaction* t, const std::vector<std::wstring>& names, void** out) {
  *out = nullptr;
  if (names.empty()) return true;
  size_t chars = 1;
  for (const std::wstring& n : names) chars += n.size() + 1;
  auto* block = static_cast<wchar_t*>(KcPoolAlloc(t->pool, chars * sizeof(wchar_t), t->subPool));
  if (block == nullptr) throw std::bad_alloc();
  wchar_t* at = block;
  for (const std::wstring& n : names) {
    std::wmemcpy(at, n.c_str(), n.size() + 1);
    at += n.size() + 1;
  }
  *at = L'\0';
  *out = block;
  return true;
}

}  // namespace

// Requests 20, 300, 304 and 308: 1 with the list in answer.pointer, 0 failed, -1 another
// request.
int ObjectListRequests(KcDbTransaction* t, State& s, int32_t code) {
  if (code != KC_DB_LIST_OWNERS && code != KC_DB_LIST_USERS && code != KC_DB_LIST_GROUPS && code != KC_DB_LIST_LOGINS)
    return -1;
  if (ConnectedState(t) == nullptr) return 0;
  std::vector<std::vector<std::wstring>> entries;
  if (const wchar_t* sql = DatabaseQuery(s, code)) {
    auto names = Names(t, s, sql);
    if (!names) return 0;
    for (std::wstring& n : *names) entries.push_back({std::move(n)});
  }
  if (const Overlay* o = OverlayOf(s)) {
    auto it = o->lists.find(code);
    if (it != o->lists.end())
      for (const auto& fields : it->second) entries.push_back(fields);
  }
  // Users and groups of one folder (the owner argument): the entries that name it second.
  const wchar_t* folder = t->ownerName;
  if ((code == KC_DB_LIST_USERS || code == KC_DB_LIST_GROUPS) && folder != nullptr && *folder != L'\0') {
    std::vector<std::vector<std::wstring>> kept;
    for (auto& e : entries)
      if (e.size() > 1 && e[1] == folder) kept.push_back(std::move(e));
    entries = std::move(kept);
  }
  if (code == KC_DB_LIST_OWNERS) {
    std::vector<std::wstring> names;
    for (auto& e : entries) names.push_back(e[0]);
    void* block = nullptr;
    OwnerBlock(t, names, &block);
    t->answer.pointer = block;
    return 1;
  }
  KCLIST list = KcListCreate(t->pool, t->subPool);
  if (list == nullptr) throw std::bad_alloc();
  try {
    for (const auto& fields : entries) AddEntry(t, list, fields);
  } catch (...) {
    FreeEntries(t->pool, list);
    throw;
  }
  t->answer.pointer = list;
  return 1;
}

}  // namespace kxdb

using namespace kxdb;

KCAPI int KcDbObjectList(KcDbTransaction* t, int32_t item, void** out) {
  if (out != nullptr) *out = nullptr;
  if (out == nullptr || StateOf(t) == nullptr) return 0;
  t->requestCode = item;
  if (!KcDbRequest(t)) return 0;
  *out = t->answer.pointer;
  return 1;
}

KCAPI void KcDbFreeObjectList(KcDbTransaction* t, KCLIST list) {
  if (t != nullptr && list != nullptr) FreeEntries(t->pool, list);
}
