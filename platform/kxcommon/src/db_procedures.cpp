// Database interface: the stored procedures of the catalogue, their parameters and their
// source text, through the driver's procedure catalogue (SQLProcedures,
// SQLProcedureColumns) and, for the text, a query with the names as bound parameters.

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db_internal.h"

namespace kxdb {
namespace {

// A procedure as the driver lists it.
struct Listed {
  // Both are compared as written when used as map keys, so two spellings that differ in case count
  // as two procedures.
  std::wstring owner, name;
  // Stays 1 unless the name carried a number or the driver listed several overloads under one
  // owner and name.
  int32_t number = 1;
  bool numbered = false;  // the name carried its ";N"
  bool system = false;
  bool function = false;
  // Set only by MarkRoutineKinds, so it stays false for databases other than PostgreSQL.
  bool trigger = false;
};

// The driver's procedure name split at a trailing ";N" (the group number some databases
// write into it).
void SplitNumber(Listed& p) {
  // The last semicolon counts. "calc;2" becomes name "calc" with number 2, while "calc;", ";2" and
  // "calc;x" are left whole with number 1.
  const size_t semi = p.name.rfind(L';');
  if (semi == std::wstring::npos || semi + 1 >= p.name.size() || semi == 0) return;
  int32_t number = 0;
  for (size_t i = semi + 1; i < p.name.size(); ++i) {
    // The bound is tested before the next digit is taken, so the number cannot pass 1000009 and
    // the int32_t never overflows. Returning here leaves the record untouched, because name and
    // number are written only after the last digit.
    if (!iswdigit(p.name[i]) || number > 100000) return;
    number = number * 10 + (p.name[i] - L'0');
  }
  p.name.resize(semi);
  p.number = number;
  p.numbered = true;
}

// Expects the name after SplitNumber. PostgreSQL goes by the schema alone, compared exactly.
// Elsewhere the owner is compared without regard to case, and a name prefix marks a system
// procedure under any owner; rfind with position 0 tests just the start of the name.
bool SystemProcedure(Dialect dialect, const std::wstring& owner, const std::wstring& name) {
  if (dialect == Dialect::PostgreSQL) return owner == L"pg_catalog" || owner == L"information_schema";
  if (EqualsNoCase(owner, L"sys") || EqualsNoCase(owner, L"information_schema")) return true;
  return name.rfind(L"sp_", 0) == 0 || name.rfind(L"dt_", 0) == 0 || name.rfind(L"xp_", 0) == 0;
}

// PostgreSQL: which of the listed routines of the user's schemas are functions (a
// procedure is prokind 'p') and which return a trigger.
bool MarkRoutineKinds(KcDbTransaction* t, State& s, std::vector<Listed>& found) {
  // The query has no parameter markers, so no values are given.
  std::vector<std::wstring> values;
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = CatalogQuery(t, s,
                                 L"SELECT n.nspname, p.proname, p.prokind::text, p.prorettype::regtype::text "
                                 L"FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                                 L"WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')",
                                 values, indicators);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  std::map<std::pair<std::wstring, std::wstring>, std::pair<bool, bool>> kinds;
  while (true) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return false;
    }
    // Overloads share one entry and their flags add up: if one overload of a name is a function
    // and another a procedure, the name counts as a function.
    auto& kind = kinds[{ColumnText(h, 1), ColumnText(h, 2)}];
    const std::wstring returns = ColumnText(h, 4);
    // Anything but 'p' counts as a function here, so aggregates and window functions do too.
    if (ColumnText(h, 3) != L"p") kind.first = true;
    if (returns == L"trigger" || returns == L"event_trigger") kind.second = true;
  }
  for (Listed& p : found) {
    const auto it = kinds.find({p.owner, p.name});
    // Routines of the system schemas are left out of the query, so they keep the function flag
    // that the driver's listing gave them.
    if (it == kinds.end()) continue;
    // A trigger function is reported as a trigger only; the two flags are never both set here.
    p.function = it->second.first && !it->second.second;
    p.trigger = it->second.second;
  }
  return true;
}

// Owner and name as catalogue arguments (empty owner: any).
std::pair<std::wstring, std::wstring> NamesOf(const KcDbProcedure* p) {
  // Null pointers become empty strings, since a std::wstring must not be built from null.
  return {p->owner != nullptr ? p->owner : L"", p->name != nullptr ? p->name : L""};
}

// The catalogue rows of one procedure's parameters and result columns; the rows of each
// overload begin where the ordinal position stops growing.
struct ColumnRow {
  std::wstring name;
  // One of ODBC's SQL_PARAM_* values, SQL_RETURN_VALUE or SQL_RESULT_COL; KcDbListProcedureArgs
  // keeps just the parameter kinds.
  int32_t columnType = 0;
  SQLSMALLINT sqlType = 0;
  int32_t size = 0, decimals = 0, ordinal = 0;
};

// Appends one group of rows per overload and leaves `overloads` empty when nothing matches, which
// is still success. The name is taken by value because the ODBC call wants a writable buffer; a
// numbered name is passed and compared with its ";N".
bool ReadProcedureColumns(KcDbTransaction* t, State& s, const std::wstring& owner, std::wstring name,
                          std::vector<std::vector<ColumnRow>>& overloads) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  std::wstring ownerText = owner;
  // An empty owner goes in as a null pointer, which ODBC reads as no restriction. An empty string
  // would instead ask for procedures that have no schema.
  const SQLRETURN rc =
      SQLProcedureColumnsW(h, nullptr, 0, ownerText.empty() ? nullptr : ownerText.data(),
                           ownerText.empty() ? 0 : static_cast<SQLSMALLINT>(SQL_NTS), name.data(), SQL_NTS, nullptr, 0);
  if (!OdbcSucceeded(rc)) {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return false;
  }
  int32_t last = -1;
  while (true) {
    const SQLRETURN fetched = SQLFetch(h);
    if (fetched == SQL_NO_DATA) break;
    if (!OdbcSucceeded(fetched)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return false;
    }
    // Patterns match more than the name (an underscore matches any character).
    if (ColumnText(h, 3) != name) continue;
    // The numbers below are the column positions ODBC fixes for this result: 4 name, 5 kind, 6
    // data type, 8 size, 10 decimal digits, 18 ordinal position.
    ColumnRow row;
    row.name = ColumnText(h, 4);
    row.columnType = ColumnNumber(h, 5);
    row.sqlType = static_cast<SQLSMALLINT>(ColumnNumber(h, 6));
    row.size = ColumnNumber(h, 8);
    row.decimals = ColumnNumber(h, 10);
    row.ordinal = ColumnNumber(h, 18);
    // Ordinals 0, 1, 2, 0, 1 make two groups, of three rows and two: the second 0 is not above the
    // last 2, so a new group starts there.
    if (overloads.empty() || row.ordinal <= last) overloads.emplace_back();
    last = row.ordinal;
    overloads.back().push_back(std::move(row));
  }
  return true;
}

// A zeroed record from the transaction's pool appended to the list; bad_alloc when either fails.
template <typename Record>
Record* AppendRecord(KcDbTransaction* t, KCLIST list) {
  // The record must be a plain type that can live in pool memory, since no destructor is run on it
  // when it is freed.
  auto* record = static_cast<Record*>(KcPoolAlloc(t->pool, sizeof(Record), t->subPool));
  if (record == nullptr) throw std::bad_alloc();
  *record = Record{};
  if (!KcListAppend(list, record)) {
    // The list has not taken the record, so freeing the list later would not reach it.
    KcPoolFree(t->pool, record);
    throw std::bad_alloc();
  }
  return record;
}

}  // namespace
}  // namespace kxdb

using namespace kxdb;

// On success the caller owns the list and gives it back through KcDbFreeProcedures with the same
// transaction, whose pool holds the records. `kind` has no effect: system procedures, functions
// and triggers are all listed and told apart by their flags.
KCAPI int KcDbListProcedures(KcDbTransaction* t, int kind, KCLIST* out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  (void)kind;
  // Declared outside the lambda so that a list filled only in part can still be freed after Guard
  // returns.
  KCLIST list = nullptr;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    OdbcHandle stmt = TemporaryStatement(t, *s);
    if (!stmt) return 0;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    // The whole listing is gathered before any record is made, because the PostgreSQL kinds and
    // the overload numbers are worked out over the complete set.
    std::vector<Listed> found;
    // A database without procedures (SQLite) may refuse the catalogue call: it has none.
    if (OdbcSucceeded(SQLProceduresW(h, nullptr, 0, nullptr, 0, nullptr, 0))) {
      while (true) {
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA) break;
        if (!OdbcSucceeded(rc)) {
          SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
          return 0;
        }
        Listed p;
        p.owner = ColumnText(h, 2);
        p.name = ColumnText(h, 3);
        if (p.name.empty()) continue;
        SplitNumber(p);
        // Must follow SplitNumber, so that the test sees the plain name.
        p.system = SystemProcedure(s->connection->dialect, p.owner, p.name);
        // Column 8 is the procedure type. A driver that answers "unknown" gives false; on
        // PostgreSQL, MarkRoutineKinds replaces the value for the routines it finds.
        p.function = ColumnNumber(h, 8) == SQL_PT_FUNCTION;
        found.push_back(std::move(p));
      }
      // The listing's statement is released before MarkRoutineKinds runs its own query, as some
      // drivers allow one active statement per connection. `h` must not be used after this.
      stmt.Reset();
      if (s->connection->dialect == Dialect::PostgreSQL && !MarkRoutineKinds(t, *s, found)) return 0;
    } else if (s->connection->dialect != Dialect::SQLite) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return 0;
    }
    // Overloads the driver lists under one name are numbered in the order listed.
    std::map<std::pair<std::wstring, std::wstring>, int32_t> seen;
    // Three rows for "public.calc" get 1, 2 and 3, as a new map entry starts at 0.
    // KcDbListProcedureArgs and KcDbGetProcedureText take this number as the position of the
    // overload wanted.
    for (Listed& p : found)
      if (!p.numbered) p.number = ++seen[{p.owner, p.name}];
    list = KcListCreate(t->pool, t->subPool);
    if (list == nullptr) throw std::bad_alloc();
    for (const Listed& p : found) {
      // The record joins the list before its texts are copied, so a failed copy leaves nothing
      // outside the list's clean-up.
      auto* entry = AppendRecord<KcDbProcedure>(t, list);
      entry->name = PoolText(t, p.name);
      entry->owner = p.owner.empty() ? nullptr : PoolText(t, p.owner);
      entry->number = p.number;
      entry->system = p.system ? 1 : 0;
      entry->function = p.function ? 1 : 0;
      entry->trigger = p.trigger ? 1 : 0;
      // A null owner is an error only when there was an owner to copy; for an empty one it is the
      // intended value.
      if (entry->name == nullptr || (!p.owner.empty() && entry->owner == nullptr)) throw std::bad_alloc();
    }
    return 1;
  });
  if (!done) {
    KcDbFreeProcedures(t, list);
    return 0;
  }
  *out = list;
  return 1;
}

// Must get the transaction that made the list, since the memory goes back to its pool. A null list
// is accepted, which the failure path of KcDbListProcedures relies on.
KCAPI void KcDbFreeProcedures(KcDbTransaction* t, KCLIST list) {
  if (t == nullptr || list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    auto* p = static_cast<KcDbProcedure*>(item);
    // The texts go first, because their pointers are stored in the record freed last.
    KcPoolFree(t->pool, p->name);
    KcPoolFree(t->pool, p->owner);
    KcPoolFree(t->pool, p);
  }
  KcListDestroy(list);
}

// On success the caller owns the list and frees it through KcDbFreeProcedureArgs. An empty list is
// a success too, and does not tell a procedure without parameters from one the catalogue does not
// know.
KCAPI int KcDbListProcedureArgs(KcDbTransaction* t, const KcDbProcedure* procedure, KCLIST* out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  if (procedure == nullptr || procedure->name == nullptr || procedure->name[0] == 0) {
    SetError(t, KC_DB_ERROR, L"No procedure is named.");
    return 0;
  }
  KCLIST list = nullptr;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    auto [owner, name] = NamesOf(procedure);
    std::vector<std::vector<ColumnRow>> overloads;
    // A numbered name is asked as the database writes it ("name;2"), else by the plain name.
    bool read = false;
    // With number 2, "calc;2" is asked first and its first group is used. If that gives no rows,
    // "calc" is read and its second group is taken. A number past the end takes the last group: 5
    // of 3 gives index 2.
    if (procedure->number > 1) {
      std::vector<std::vector<ColumnRow>> numbered;
      if (!ReadProcedureColumns(t, *s, owner, name + L";" + std::to_wstring(procedure->number), numbered)) return 0;
      if (!numbered.empty()) {
        overloads = std::move(numbered);
        read = true;
      }
    }
    if (!read && !ReadProcedureColumns(t, *s, owner, name, overloads)) return 0;
    // The overload of the procedure's number (the first when the name is not overloaded).
    const size_t index =
        read || overloads.size() <= 1 ? 0 : std::min<size_t>(overloads.size(), std::max(procedure->number, 1)) - 1;
    list = KcListCreate(t->pool, t->subPool);
    if (list == nullptr) throw std::bad_alloc();
    // Without this return, the loop would index an empty vector.
    if (overloads.empty()) return 1;
    for (const ColumnRow& row : overloads[index]) {
      int32_t direction = 0;
      switch (row.columnType) {
        case SQL_PARAM_INPUT:
          direction = KC_DB_PARAM_IN;
          break;
        case SQL_PARAM_INPUT_OUTPUT:
          direction = KC_DB_PARAM_INOUT;
          break;
        case SQL_PARAM_OUTPUT:
          direction = KC_DB_PARAM_OUT;
          break;
        default:
          continue;  // result columns and the return value are no parameters
      }
      auto* arg = AppendRecord<KcDbProcedureArg>(t, list);
      arg->name = PoolText(t, row.name);
      if (arg->name == nullptr) throw std::bad_alloc();
      arg->direction = direction;
      arg->sqlType = row.sqlType;
      // The size is raised to at least 0 before the cast, since a negative one would become a huge
      // unsigned length. The record's own `length` below keeps the driver's value.
      arg->hostType = HostTypeForSql(row.sqlType, static_cast<SQLULEN>(std::max(row.size, 0)),
                                     static_cast<SQLSMALLINT>(row.decimals))
                          .hostType;
      arg->length = row.size;
      arg->decimals = row.decimals;
    }
    return 1;
  });
  if (!done) {
    KcDbFreeProcedureArgs(t, list);
    return 0;
  }
  *out = list;
  return 1;
}

KCAPI void KcDbFreeProcedureArgs(KcDbTransaction* t, KCLIST list) {
  if (t == nullptr || list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    auto* arg = static_cast<KcDbProcedureArg*>(item);
    KcPoolFree(t->pool, arg->name);
    KcPoolFree(t->pool, arg);
  }
  KcListDestroy(list);
}

// On success `out` receives a copy made in the transaction's pool, which the caller owns.
KCAPI int KcDbGetProcedureText(KcDbTransaction* t, const KcDbProcedure* procedure, wchar_t** out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  if (procedure == nullptr || procedure->name == nullptr || procedure->name[0] == 0) {
    SetError(t, KC_DB_ERROR, L"No procedure is named.");
    return 0;
  }
  return Guard(t, [&]() -> int {
    ClearError(t);
    auto [owner, name] = NamesOf(procedure);
    const wchar_t* sql = nullptr;
    // ODBC keeps pointers to these strings from binding until execution, so they must not be
    // changed or moved in between.
    std::vector<std::wstring> values;
    switch (s->connection->dialect) {
      case Dialect::PostgreSQL:
        // Overloads in the order of their object numbers; the procedure's number picks one.
        sql = owner.empty() ? L"SELECT pg_catalog.pg_get_functiondef(p.oid) FROM pg_catalog.pg_proc p "
                              L"WHERE p.proname = ? AND pg_catalog.pg_function_is_visible(p.oid) ORDER BY p.oid"
                            : L"SELECT pg_catalog.pg_get_functiondef(p.oid) FROM pg_catalog.pg_proc p "
                              L"JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                              L"WHERE p.proname = ? AND n.nspname = ? ORDER BY p.oid";
        // The order follows the "?" markers: name first, then the owner if the query has a second
        // marker.
        values = {name};
        if (!owner.empty()) values.push_back(owner);
        break;
      case Dialect::SQLite:
        SetError(t, KC_DB_ERROR, L"The database has no stored procedures.");
        return 0;
      default:
        sql = owner.empty() ? L"SELECT ROUTINE_DEFINITION FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_NAME = ?"
                            : L"SELECT ROUTINE_DEFINITION FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_NAME = ? "
                              L"AND ROUTINE_SCHEMA = ?";
        values = {name};
        if (!owner.empty()) values.push_back(owner);
        break;
    }
    std::vector<SQLLEN> indicators;
    OdbcHandle stmt = TemporaryStatement(t, *s);
    if (!stmt) return 0;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    // Sized once before the loop, because each binding stores the address of its element and
    // growing the vector later would leave those addresses dangling.
    indicators.assign(values.size(), SQL_NTS);
    for (size_t i = 0; i < values.size(); ++i)
      SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                       std::max<size_t>(values[i].size(), 1), 0, values[i].data(), 0, &indicators[i]);
    if (!OdbcSucceeded(kxsupport::OdbcExecDirect(h, sql, s->connection->utf8Text))) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return 0;
    }
    std::wstring text;
    bool found = false;
    for (int32_t row = 1;; ++row) {
      const SQLRETURN rc = SQLFetch(h);
      if (rc == SQL_NO_DATA) break;
      if (!OdbcSucceeded(rc)) {
        SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
        return 0;
      }
      // The first row is kept as a fallback and replaced by the row of the procedure's number.
      // With three rows, number 2 gives the second; number 5 gives the first, as no row 5 comes to
      // replace it.
      if (!found || row == procedure->number) {
        text = ColumnText(h, 1);
        found = true;
      }
      if (row >= procedure->number) break;
    }
    // A separate flag is needed because a row with empty text still counts as found.
    if (!found) {
      SetError(t, KC_DB_ERROR, L"The procedure " + name + L" was not found.");
      return 0;
    }
    wchar_t* copy = PoolText(t, text);
    if (copy == nullptr) throw std::bad_alloc();
    *out = copy;
    return 1;
  });
}

// `capacity` is in characters, includes the terminator and holds for each buffer. A null buffer
// means that name is not wanted.
KCAPI int KcDbConnectionNames(KcDbTransaction* t, wchar_t* dbms, wchar_t* database, wchar_t* user, int capacity) {
  // Runs before the connection check, so the buffers hold empty strings even when the call fails.
  for (wchar_t* out : {dbms, database, user})
    if (out != nullptr && capacity > 0) out[0] = L'\0';
  State* s = ConnectedState(t);
  if (s == nullptr || capacity < 1) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    const std::pair<SQLUSMALLINT, wchar_t*> asked[] = {
        {SQL_DBMS_NAME, dbms}, {SQL_DATABASE_NAME, database}, {SQL_USER_NAME, user}};
    for (const auto& [info, out] : asked) {
      if (out == nullptr) continue;
      std::vector<wchar_t> value(512, L'\0');
      SQLSMALLINT length = 0;
      // SQLGetInfoW takes its buffer length in bytes, hence the multiplication; the last character
      // is held back and stays zero. An item the driver refuses gives an empty name and does not
      // fail the call.
      if (!OdbcSucceeded(SQLGetInfoW(s->connection->dbc.get(), info, value.data(),
                                     static_cast<SQLSMALLINT>((value.size() - 1) * sizeof(wchar_t)), &length)))
        value[0] = L'\0';
      wcsncpy(out, value.data(), static_cast<size_t>(capacity - 1));
      // wcsncpy writes no terminator when the text fills the space. With capacity 8, "inventory"
      // is cut to "invento" and ended here.
      out[capacity - 1] = L'\0';
    }
    return 1;
  });
}
