// Database interface: the tables of the catalogue, listed with their kinds and described
// into table records (columns, keys, indexes, triggers).

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "db_dialect.h"
#include "db_internal.h"

namespace kxdb {

namespace {

// A text column of the current row, or nothing for a null.
std::optional<std::wstring> TextColumn(SQLHSTMT h, SQLUSMALLINT column) {
  // SQLGetData hands a long text over in parts: a part that did not fit comes back as success with
  // info, and the next call goes on where it stopped. A text of 600 characters arrives as 255, 255
  // and 90, since each part gives one place of the buffer to its terminator.
  std::wstring text;
  wchar_t part[256];
  SQLLEN got = 0;
  while (true) {
    const SQLRETURN rc = SQLGetData(h, column, SQL_C_WCHAR, part, sizeof(part), &got);
    if (rc == SQL_NO_DATA) break;
    // A failed read gives the same empty result as a null, so a caller cannot tell the two apart.
    if (!OdbcSucceeded(rc)) return std::nullopt;
    if (got == SQL_NULL_DATA) return std::nullopt;
    text += part;
    if (rc == SQL_SUCCESS) break;
  }
  return text;
}

// Our own catalogue tables count as system tables.
bool CatalogueTable(const std::wstring& name) {
  static const wchar_t* const kNames[] = {L"kxcatfmt",
                                          L"kxcatvld",
                                          L"kx_catalog_tables",
                                          L"kx_catalog_columns",
                                          L"kx_catalog_editstyles",
                                          L"kx_catalog_editstyle_rows"};
  for (const wchar_t* n : kNames)
    if (EqualsNoCase(name, n)) return true;
  return false;
}

// `owner` is null for a database without owners.
bool SystemTable(Dialect dialect, const std::wstring& name, const std::wstring* owner) {
  // Searching backwards from position 0 makes this a prefix test: "sqlite_sequence" counts as a
  // system table, "my_sqlite_notes" does not.
  if (dialect == Dialect::SQLite) return name.rfind(L"sqlite_", 0) == 0;
  if (dialect == Dialect::PostgreSQL)
    return owner != nullptr && (*owner == L"pg_catalog" || *owner == L"information_schema");
  return false;
}

// Runs `sql` with text parameters on a statement of its own: the handle with its result,
// or an empty handle with the error on the record.
OdbcHandle Query(KcDbTransaction* t, State& s, const wchar_t* sql, std::vector<std::wstring>& values,
                 std::vector<SQLLEN>& indicators) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return stmt;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  // ODBC keeps the addresses of the values and indicators until the statement runs. Both vectors
  // therefore belong to the caller, and the indicators get their full size before the first one is
  // bound, as growing them later would move them.
  indicators.assign(values.size(), SQL_NTS);
  // Parameters are numbered from 1, the vector from 0. An empty value is still described with a
  // size of 1, because 0 is no valid width for a text parameter.
  for (size_t i = 0; i < values.size(); ++i)
    SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                     std::max<size_t>(values[i].size(), 1), 0, values[i].data(), 0, &indicators[i]);
  if (!OdbcSucceeded(kxsupport::OdbcExecDirect(h, sql, s.connection->utf8Text))) {
    // The diagnostics hang on the statement handle, so they are copied to the record before the
    // handle is given up for an empty one.
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return OdbcHandle();
  }
  return stmt;
}

// Fetches the next row: 1 a row, 0 no more, -1 an error (set on the record).
int Next(KcDbTransaction* t, const OdbcHandle& stmt) {
  // Callers loop while the result is not 0 and test for a negative one inside the loop, so that a
  // failed fetch is not taken for the end of the rows.
  const SQLRETURN rc = SQLFetch(static_cast<SQLHSTMT>(stmt.get()));
  if (rc == SQL_NO_DATA) return 0;
  if (OdbcSucceeded(rc)) return 1;
  SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
  return -1;
}

// Fills a fixed array of a record and cuts what does not fit: with a capacity of 4, "orders"
// becomes "ord" and a terminator. The capacity must be at least 1, or the subtraction wraps round.
void CopyName(wchar_t* to, size_t capacity, const std::wstring& text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::wmemcpy(to, text.data(), n);
  to[n] = L'\0';
}

// One listed object before it becomes a record.
struct Listed {
  // Empty when the database gives no owner, which is kept apart from an owner's name all the way
  // to the record, where it becomes a null pointer.
  std::optional<std::wstring> owner;
  std::wstring name;
  // The rowid for SQLite, the oid for PostgreSQL, and 0 for objects from the generic listing or
  // the overlay.
  int32_t id = 0;
  bool view = false, system = false, temporary = false, synonym = false, webService = false;
  // Filled from overlay tables alone; the listings of the database leave them empty.
  std::wstring wsdl, method;
};

// Of the flags only the temporary one matters here. Views and system tables are gathered and
// marked in any case, and ListObjects drops the ones that were not asked for.
std::optional<std::vector<Listed>> ListSQLite(KcDbTransaction* t, State& s, int flags) {
  std::vector<Listed> found;
  const bool temporary = (flags & KC_DB_LIST_TEMPORARY) != 0;
  // SQLite keeps temporary objects in a schema table of their own, so they take a second query,
  // and the pass number tells which kind a row is.
  for (int pass = 0; pass < (temporary ? 2 : 1); ++pass) {
    std::vector<std::wstring> values;
    std::vector<SQLLEN> indicators;
    OdbcHandle stmt = Query(t, s,
                            pass == 0 ? L"SELECT name, type, rowid FROM sqlite_master WHERE type IN ('table', 'view')"
                                      : L"SELECT name, type, rowid FROM sqlite_temp_master WHERE type IN ('table', "
                                        L"'view')",
                            values, indicators);
    if (!stmt) return std::nullopt;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    for (int got; (got = Next(t, stmt)) != 0;) {
      if (got < 0) return std::nullopt;
      Listed l;
      l.name = ColumnText(h, 1);
      if (l.name.empty()) continue;
      l.view = ColumnText(h, 2) == L"view";
      l.id = ColumnNumber(h, 3);
      l.temporary = pass == 1;
      l.system = SystemTable(Dialect::SQLite, l.name, nullptr) || CatalogueTable(l.name);
      found.push_back(std::move(l));
    }
  }
  return found;
}

std::optional<std::vector<Listed>> ListPostgreSQL(KcDbTransaction* t, State& s, int flags) {
  // Tables of every schema but the other sessions' temporary ones and the toast schemas.
  std::wstring sql =
      L"SELECT n.nspname, c.relname, c.relkind, CAST(c.oid AS integer), CAST(c.relpersistence = 't' AS integer), "
      L"CAST(n.nspname IN ('pg_catalog', 'information_schema') AS integer) "
      L"FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
      L"WHERE c.relkind IN ('r', 'p', 'f'";
  // The list of kinds is still open at this point; the text appended next closes its bracket. The
  // kinds "v" and "m" are views and materialized views.
  if ((flags & KC_DB_LIST_VIEWS) != 0) sql += L", 'v', 'm'";
  // In LIKE an underscore matches any character, so it is escaped with a backslash, doubled here
  // for the C++ literal. The session's own temporary schema also fits the excluded pattern and is
  // let back in by its oid.
  sql +=
      L") AND n.nspname NOT LIKE 'pg\\_toast%' AND (n.nspname NOT LIKE 'pg\\_temp\\_%' OR n.oid = "
      L"pg_catalog.pg_my_temp_schema())";
  std::vector<std::wstring> values;
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = Query(t, s, sql.c_str(), values, indicators);
  if (!stmt) return std::nullopt;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  std::vector<Listed> found;
  for (int got; (got = Next(t, stmt)) != 0;) {
    if (got < 0) return std::nullopt;
    Listed l;
    l.owner = ColumnText(h, 1);
    l.name = ColumnText(h, 2);
    const std::wstring kind = ColumnText(h, 3);
    l.view = kind == L"v" || kind == L"m";
    l.id = ColumnNumber(h, 4);
    l.temporary = ColumnNumber(h, 5) != 0;
    l.system = ColumnNumber(h, 6) != 0 || CatalogueTable(l.name);
    // Temporary tables have to be dropped here when they were not asked for, because ListObjects
    // filters on views and system tables but not on this mark.
    if (l.name.empty() || (l.temporary && (flags & KC_DB_LIST_TEMPORARY) == 0)) continue;
    found.push_back(std::move(l));
  }
  return found;
}

// For the dialects without a query of their own, this goes through the driver's catalogue
// function. The id stays 0 and no table is marked temporary, whatever the flags say.
std::optional<std::vector<Listed>> ListGeneric(KcDbTransaction* t, State& s, int flags) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return std::nullopt;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  // SQLTables takes the wanted kinds as one comma-separated text, so the driver itself leaves out
  // views and system tables that were not asked for. Our own catalogue tables come as plain tables
  // and are marked below.
  std::wstring types = (flags & KC_DB_LIST_VIEWS) != 0 ? L"TABLE,VIEW" : L"TABLE";
  if ((flags & KC_DB_LIST_SYSTEM) != 0) types += L",SYSTEM TABLE";
  if (!OdbcSucceeded(SQLTablesW(h, nullptr, 0, nullptr, 0, nullptr, 0, types.data(), SQL_NTS))) {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return std::nullopt;
  }
  std::vector<Listed> found;
  for (int got; (got = Next(t, stmt)) != 0;) {
    if (got < 0) return std::nullopt;
    Listed l;
    l.owner = TextColumn(h, 2);
    auto name = TextColumn(h, 3);
    if (!name || name->empty()) continue;
    l.name = *name;
    // Some drivers give an empty schema instead of a null one; both are to mean that there is no
    // owner.
    if (l.owner && l.owner->empty()) l.owner.reset();
    const auto kind = TextColumn(h, 4);
    l.view = kind && *kind == L"VIEW";
    l.system = (kind && *kind == L"SYSTEM TABLE") || CatalogueTable(l.name);
    found.push_back(std::move(l));
  }
  return found;
}

// Takes the pointer by reference and clears it, so freeing the same field twice does nothing the
// second time.
void FreeText(KCPOOL pool, wchar_t*& text) {
  if (text != nullptr) KcPoolFree(pool, text);
  text = nullptr;
}

void FreeColumn(KCPOOL pool, KcDbTableColumn* c) {
  // These are the texts a column record owns. A text field added to the record has to be added
  // here too, or it stays behind in the pool when the column is freed.
  for (wchar_t** text : {&c->name, &c->typeName, &c->comment, &c->defaultText, &c->label, &c->heading,
                         &c->displayFormat, &c->validationRule, &c->initialValue, &c->editStyle})
    FreeText(pool, *text);
  KcPoolFree(pool, c);
}

// The kinds are the numbers FreeDetails passes: 2 a column, 3 an index, 4 a foreign key, 7 a
// trigger. Columns and triggers own texts that must go before the record; the other records are a
// single block.
void FreeObject(KCPOOL pool, int kind, void* object) {
  if (object == nullptr) return;
  if (kind == 2) return FreeColumn(pool, static_cast<KcDbTableColumn*>(object));
  if (kind == 7) FreeText(pool, static_cast<KcDbTrigger*>(object)->text);
  KcPoolFree(pool, object);
}

void FreeObjects(KCPOOL pool, int kind, KCLIST& list) {
  if (list == nullptr) return;
  // Stepping on asks the list and not the item, so the item may already be freed by then.
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) FreeObject(pool, kind, item);
  KcListDestroy(list);
  list = nullptr;
}

// Frees what a description hangs from the table.
void FreeDetails(KCPOOL pool, KcDbTable* table) {
  // Afterwards the four lists and the key are null, so the table can take a new description or be
  // freed without touching the old one again.
  FreeObjects(pool, 2, table->columns);
  FreeObjects(pool, 3, table->indexes);
  FreeObjects(pool, 4, table->foreignKeys);
  FreeObjects(pool, 7, table->triggers);
  if (table->primaryKey != nullptr) KcPoolFree(pool, table->primaryKey);
  table->primaryKey = nullptr;
}

void FreeTable(KCPOOL pool, KcDbTable* table) {
  FreeDetails(pool, table);
  FreeText(pool, table->owner);
  FreeText(pool, table->comment);
  FreeText(pool, table->wsdl);
  FreeText(pool, table->method);
  KcPoolFree(pool, table);
}

// A new zeroed record of the record's pool (throws std::bad_alloc).
template <typename T>
T* NewRecord(KcDbTransaction* t) {
  auto* r = static_cast<T*>(KcPoolAlloc(t->pool, sizeof(T), t->subPool));
  if (r == nullptr) throw std::bad_alloc();
  // The zeroes are what lets a half-filled record be freed: texts not yet set are null and
  // skipped, counts start at 0, and flags not set later mean no.
  std::memset(static_cast<void*>(r), 0, sizeof(T));
  return r;
}

KCLIST NewList(KcDbTransaction* t) {
  KCLIST list = KcListCreate(t->pool, t->subPool);
  if (list == nullptr) throw std::bad_alloc();
  return list;
}

// The common path of every listing: the dialect's own reader, then the overlay's tables, then the
// filter by flags, then one fixed order. `out` is written only when the reader succeeded.
bool ListObjects(KcDbTransaction* t, State& s, int flags, std::vector<Listed>& out) {
  std::optional<std::vector<Listed>> found;
  switch (s.connection->dialect) {
    case Dialect::SQLite:
      found = ListSQLite(t, s, flags);
      break;
    case Dialect::PostgreSQL:
      found = ListPostgreSQL(t, s, flags);
      break;
    default:
      found = ListGeneric(t, s, flags);
      break;
  }
  if (!found) return false;
  if (const Overlay* o = OverlayOf(s))
    for (const OverlayTable& table : o->tables) {
      // Overlay tables are neither views nor system tables here, so they pass the filter below
      // whatever flags were given.
      Listed& l = found->emplace_back();
      l.name = table.name;
      if (!table.owner.empty()) l.owner = table.owner;
      l.synonym = table.kind == L"synonym";
      l.webService = table.kind == L"wstable";
      l.wsdl = table.wsdl;
      l.method = table.method;
    }
  out.clear();
  for (Listed& l : *found) {
    if (l.view && (flags & KC_DB_LIST_VIEWS) == 0) continue;
    if (l.system && (flags & KC_DB_LIST_SYSTEM) == 0) continue;
    out.push_back(std::move(l));
  }
  // Drivers differ in the order they give (the SQLite one: as created).
  std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) {
    // An object without an owner sorts as if its owner were empty, that is before the owned ones:
    // "b" without owner comes before "a" of "dbo". The comparison minds case, so "Z" comes before
    // "a".
    const std::wstring& ownerA = a.owner ? *a.owner : std::wstring();
    const std::wstring& ownerB = b.owner ? *b.owner : std::wstring();
    return ownerA != ownerB ? ownerA < ownerB : a.name < b.name;
  });
  return true;
}

// The records of listed objects, in a new list (throws std::bad_alloc; the caller frees
// the list on failure).
void MakeRecords(KcDbTransaction* t, const std::vector<Listed>& found, KCLIST list) {
  for (const Listed& l : found) {
    auto* table = NewRecord<KcDbTable>(t);
    // The record joins the list before anything is put into it. Whatever fails later, it can be
    // reached through the list and is freed with it; only when the append itself fails must it be
    // freed here.
    if (!KcListAppend(list, table)) {
      KcPoolFree(t->pool, table);
      throw std::bad_alloc();
    }
    CopyName(table->name, KC_DB_OBJECT_NAME_CHARS, l.name);
    table->owner = l.owner ? PoolText(t, *l.owner) : nullptr;
    // A null for an owner that does exist can only mean the copy failed. Letting it pass would
    // turn the table into one without an owner.
    if (l.owner && table->owner == nullptr) throw std::bad_alloc();
    table->catalogId = l.id;
    table->view = l.view ? 1 : 0;
    table->system = l.system ? 1 : 0;
    table->temporary = l.temporary ? 1 : 0;
    table->synonym = l.synonym ? 1 : 0;
    table->webService = l.webService ? 1 : 0;
    table->wsdl = TextOrNull(t, l.wsdl);
    table->method = TextOrNull(t, l.method);
  }
}

}  // namespace

}  // namespace kxdb

using namespace kxdb;

// Frees the tables with all that a description hung on them, then the list. It must be given the
// transaction whose pool the records came from, and the caller's pointer to the list is not
// cleared.
KCAPI void KcDbFreeResult(KcDbTransaction* t, KCLIST list) {
  if (t == nullptr || list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list))
    FreeTable(t->pool, static_cast<KcDbTable*>(item));
  KcListDestroy(list);
}

// Frees one column, index, foreign key or trigger by its kind number. The object must be out of
// its table's list first, since freeing the table later would reach it a second time. A whole
// table goes through KcDbFreeTable.
KCAPI void KcDbFreeTableObject(KCPOOL pool, int kind, void* object) {
  if (pool != nullptr) FreeObject(pool, kind, object);
}

KCAPI int KcDbListTables(KcDbTransaction* t, int flags, KCLIST* out) {
  // Cleared before any check, so the caller finds a null list after each kind of failure.
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  // Declared outside the lambda so that a list half built when something failed can still be freed
  // below; KcDbFreeResult accepts a null one.
  KCLIST list = nullptr;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    std::vector<Listed> found;
    if (!ListObjects(t, *s, flags, found)) return 0;
    list = NewList(t);
    MakeRecords(t, found, list);
    return 1;
  });
  if (!done) {
    KcDbFreeResult(t, list);
    return 0;
  }
  *out = list;
  return 1;
}

KCAPI int KcDbFindTables(KcDbTransaction* t, const wchar_t* name, KCLIST* out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  if (name == nullptr || *name == L'\0') {
    SetError(t, KC_DB_ERROR, L"No table name was given.");
    return 0;
  }
  KCLIST list = nullptr;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    std::vector<Listed> found;
    // Asks for all kinds, so a name is found whether it belongs to a table, a view, a system table
    // or a temporary one.
    if (!ListObjects(t, *s, KC_DB_LIST_VIEWS | KC_DB_LIST_SYSTEM | KC_DB_LIST_TEMPORARY, found)) return 0;
    // PostgreSQL can hold "Orders" and "orders" side by side, so there names must agree exactly.
    // Elsewhere case is ignored, and several tables may then match.
    const bool exact = s->connection->dialect == Dialect::PostgreSQL;
    // An empty owner name matches objects of any owner. Once a name is set, objects without an
    // owner no longer match.
    const std::wstring owner = t->ownerName != nullptr ? t->ownerName : L"";
    std::vector<Listed> named;
    for (Listed& l : found) {
      const bool sameName = exact ? l.name == name : EqualsNoCase(l.name, name);
      const bool sameOwner = owner.empty() || (l.owner && (exact ? *l.owner == owner : EqualsNoCase(*l.owner, owner)));
      if (sameName && sameOwner) named.push_back(std::move(l));
    }
    // Finding nothing is no error: the caller gets an empty list and 1.
    list = NewList(t);
    MakeRecords(t, named, list);
    return 1;
  });
  if (!done) {
    KcDbFreeResult(t, list);
    return 0;
  }
  *out = list;
  return 1;
}

KCAPI void KcDbFreeTable(KCPOOL pool, KcDbTable* table) {
  if (pool == nullptr || table == nullptr) return;
  FreeTable(pool, table);
}

KCAPI int KcDbForeignKeyRules(KcDbTransaction* t, KcDbRuleDescription* out) {
  if (out == nullptr) return 0;
  *out = KcDbRuleDescription{};
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  // For the other dialects the description stays zeroed, with a count of 0, and the call still
  // succeeds.
  if (s->connection->dialect == Dialect::PostgreSQL) {
    // The names lie one after another, each with its own terminator, and the literal's closing one
    // ends the row. Their order is the numbering of KcDbForeignKey's rules and must stay in step
    // with RuleOf: CASCADE is 1 in both.
    static const wchar_t kNames[] = L"RESTRICT\0CASCADE\0SET NULL\0NO ACTION\0";
    out->count = KC_DB_FK_RULES;
    out->label = L"On Delete";
    out->names = kNames;
  }
  return 1;
}

namespace kxdb {

namespace {

// The position (1-based) of a column name in the described columns, or 0.
int32_t ColumnNumberOf(const std::vector<std::wstring>& columns, const std::wstring& name) {
  // An exact match is sought through the whole list before case is ignored. With columns "ID" and
  // "id", the name "id" gives 2 and not 1, while "Id" falls to the second pass and gives 1.
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int32_t>(i + 1);
  for (size_t i = 0; i < columns.size(); ++i)
    if (EqualsNoCase(columns[i], name)) return static_cast<int32_t>(i + 1);
  return 0;
}

// What a description reads, built apart and hung on the table only when all of it was read.
struct Details {
  // There is no destructor: whoever fills a Details either calls Free or hands its pointers to a
  // table, and must not do both.
  int32_t catalogId = 0;
  std::wstring comment;
  KCLIST columns = nullptr, indexes = nullptr, foreignKeys = nullptr, triggers = nullptr;
  KcDbPrimaryKey* primaryKey = nullptr;
  // The names in the order of the column numbers, so place i holds column i + 1. Keys and indexes
  // turn names into numbers through this list, which is why the columns are read first.
  std::vector<std::wstring> columnNames;

  void Free(KCPOOL pool) {
    FreeObjects(pool, 2, columns);
    FreeObjects(pool, 3, indexes);
    FreeObjects(pool, 4, foreignKeys);
    FreeObjects(pool, 7, triggers);
    if (primaryKey != nullptr) KcPoolFree(pool, primaryKey);
    primaryKey = nullptr;
  }
};

// The PostgreSQL object of the table: its id as text, or empty when there is none.
std::optional<std::wstring> PostgresId(KcDbTransaction* t, State& s, const KcDbTable& table) {
  std::vector<std::wstring> values{table.name};
  std::wstring sql =
      L"SELECT CAST(c.oid AS integer), pg_catalog.obj_description(c.oid, 'pg_class') FROM pg_catalog.pg_class c "
      L"JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.relname = ? AND ";
  if (table.owner != nullptr && *table.owner != L'\0') {
    sql += L"n.nspname = ?";
    values.emplace_back(table.owner);
  } else {
    // Without an owner the table meant is the one the session would find through its search path,
    // not any table of that name.
    sql += L"pg_catalog.pg_table_is_visible(c.oid)";
  }
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = Query(t, s, sql.c_str(), values, indicators);
  if (!stmt) return std::nullopt;
  const int got = Next(t, stmt);
  if (got < 0) return std::nullopt;
  // Describe takes this for a table without a catalogue entry: it finds no tab, and its id stays
  // 0.
  if (got == 0) return std::wstring();
  // The result is the id, a tab and the comment, such as "16402", a tab and "Customer orders". The
  // tab is there even when the comment is empty, so it also tells that a row was found.
  return ColumnText(static_cast<SQLHSTMT>(stmt.get()), 1) + L"\t" + ColumnText(static_cast<SQLHSTMT>(stmt.get()), 2);
}

// SQLite keeps a column's type as it was declared, and its driver tells sizes only
// roughly: the declaration's "(length)" or "(precision,scale)" is what the column has.
void DeclaredSize(const std::wstring& declared, SQLSMALLINT* sqlType, int32_t* length, int32_t* scale) {
  std::wstring lower = declared;
  for (wchar_t& ch : lower) ch = static_cast<wchar_t>(towlower(ch));
  const size_t open = lower.find(L'(');
  unsigned a = 0, b = 0;
  // The result is how many numbers were read: 2 for "(10,2)", 1 for "(20)", and 0 when there is no
  // bracket or no number behind it.
  const int read = open == std::wstring::npos ? 0 : swscanf(lower.c_str() + open, L"(%u,%u", &a, &b);
  // "decimal(10,2)" gives length 10 and scale 2; a bare "decimal" gives 18 and 0; a precision of 0
  // or above 38 also falls back to 18. A scale larger than the precision becomes 0. For
  // "varchar(20)" only the length is replaced, and other types keep what the driver said.
  if (lower.rfind(L"decimal", 0) == 0 || lower.rfind(L"numeric", 0) == 0) {
    *sqlType = SQL_DECIMAL;
    *length = read >= 1 && a > 0 && a <= 38 ? static_cast<int32_t>(a) : 18;
    *scale = read >= 2 && b <= a ? static_cast<int32_t>(b) : 0;
  } else if (lower.find(L"char") != std::wstring::npos && read >= 1 && a > 0) {
    *length = static_cast<int32_t>(a);
  }
}

bool ReadColumns(KcDbTransaction* t, State& s, KcDbTable* table, Details& d) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  std::wstring name = table->name;
  std::wstring owner = table->owner != nullptr ? table->owner : L"";
  // A null schema leaves the owner open, whereas an empty text would ask for tables that have
  // none.
  SQLRETURN rc = SQLColumnsW(h, nullptr, 0, owner.empty() ? nullptr : owner.data(),
                             owner.empty() ? 0 : static_cast<SQLSMALLINT>(SQL_NTS), name.data(), SQL_NTS, nullptr, 0);
  if (!OdbcSucceeded(rc)) {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return false;
  }
  struct Row {
    int32_t ordinal;
    KcDbTableColumn* column;
  };
  std::vector<Row> rows;
  d.columns = NewList(t);
  // Until the rows are sorted the columns hang in `rows` alone and d.columns is empty, so a
  // failure while fetching frees them from here and Details::Free does not meet them again.
  auto drop = [&]() {
    for (Row& r : rows) FreeColumn(t->pool, r.column);
  };
  try {
    for (int got; (got = Next(t, stmt)) != 0;) {
      if (got < 0) {
        drop();
        return false;
      }
      // The names are patterns to the driver: "_" matches any character.
      const std::wstring rowTable = ColumnText(h, 3), rowOwner = ColumnText(h, 2);
      // A pattern such as "a_b" also brings the columns of "axb", which are dropped here. SQLite
      // ignores case in table names, so there the driver may spell the table differently from the
      // record.
      if (rowTable != name && !(s.connection->dialect == Dialect::SQLite && EqualsNoCase(rowTable, name))) continue;
      if (!owner.empty() && rowOwner != owner) continue;
      auto* c = NewRecord<KcDbTableColumn>(t);
      // From here on the column can be reached by drop, whatever fails while its texts are read.
      rows.push_back({ColumnNumber(h, 17), c});
      c->table = table;
      c->name = TextOrNull(t, ColumnText(h, 4));
      auto sqlType = static_cast<SQLSMALLINT>(ColumnNumber(h, 5));
      const std::wstring declared = ColumnText(h, 6);
      c->typeName = TextOrNull(t, declared);
      c->length = ColumnNumber(h, 7);
      c->scale = ColumnNumber(h, 9);
      // Has to come before the type is stored and classified below, since it may change the type
      // to decimal.
      if (s.connection->dialect == Dialect::SQLite) DeclaredSize(declared, &sqlType, &c->length, &c->scale);
      c->typeNumber = sqlType;
      // A driver that does not know whether nulls are allowed counts as allowing them.
      c->nullCode = ColumnNumber(h, 11) == SQL_NO_NULLS ? 0 : 1;
      c->comment = TextOrNull(t, ColumnText(h, 12));
      c->defaultText = TextOrNull(t, ColumnText(h, 13));
      c->dataType = TypeClass(sqlType);
      // The length kind tells how the size is meant: 1 a single length, 2 a precision with a
      // scale, and 0, left from the zeroed record, for types without either.
      switch (sqlType) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
          c->lengthKind = 1;
          break;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
          c->lengthKind = 2;
          break;
        case SQL_BINARY:
        case SQL_VARBINARY:
          c->lengthKind = 1;
          c->declaredSize = c->length;
          break;
        default:
          break;
      }
      const std::wstring typeName = c->typeName != nullptr ? c->typeName : L"";
      // A column numbers itself when its default begins with a call of nextval, as in
      // "nextval('orders_id_seq'::regclass)", or when its type name contains "serial", as
      // "bigserial" does.
      c->identity = (c->defaultText != nullptr && std::wstring(c->defaultText).rfind(L"nextval(", 0) == 0) ||
                            typeName.find(L"serial") != std::wstring::npos
                        ? 1
                        : 0;
    }
  } catch (...) {
    drop();
    throw;
  }
  // The columns are put in the order of their ordinals; rows with equal ordinals keep the order in
  // which the driver gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ordinal < b.ordinal; });
  int32_t number = 0;
  for (Row& r : rows) {
    // Numbers are given afresh without gaps. In PostgreSQL a dropped column leaves a hole, so
    // ordinals 1, 3 and 4 become 1, 2 and 3, which agree with the places in columnNames.
    r.column->number = ++number;
    d.columnNames.emplace_back(r.column->name != nullptr ? r.column->name : L"");
    if (!KcListAppend(d.columns, r.column)) {
      // Columns appended before this one belong to d.columns and are freed with it. This one and
      // those after it are still held by `rows` alone: if number 3 fails, freeing starts at index
      // 2.
      for (size_t i = static_cast<size_t>(number) - 1; i < rows.size(); ++i) FreeColumn(t->pool, rows[i].column);
      throw std::bad_alloc();
    }
  }
  return true;
}

// The extended attributes of kx_catalog_columns, when the database keeps them.
void ReadColumnAttributes(KcDbTransaction* t, State& s, KcDbTable* table, Details& d) {
  if (!HasCatalogTable(t, s, L"kx_catalog_columns")) return;
  // The catalogue table may lack these two columns. NULL is then selected in their place, so the
  // result keeps its seven columns and the readings below stay at the same positions.
  const bool initial = HasColumn(t, s, L"kx_catalog_columns", L"initial_value");
  const bool validation = HasColumn(t, s, L"kx_catalog_columns", L"validation_rule");
  const std::wstring sql = std::wstring(L"SELECT column_name, label, heading, format, edit_style, ") +
                           (initial ? L"initial_value, " : L"NULL, ") + (validation ? L"validation_rule" : L"NULL") +
                           L" FROM kx_catalog_columns WHERE lower(table_name) = lower(?)";
  std::vector<std::wstring> values{table->name};
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = Query(t, s, sql.c_str(), values, indicators);
  if (!stmt) {
    ClearError(t);  // a catalogue it cannot read leaves the columns without attributes
    return;
  }
  auto h = static_cast<SQLHSTMT>(stmt.get());
  while (OdbcSucceeded(SQLFetch(h))) {
    // The catalogue may still name columns the table no longer has; they get number 0 and are
    // passed over.
    const int32_t number = ColumnNumberOf(d.columnNames, ColumnText(h, 1));
    if (number == 0) continue;
    KcDbTableColumn* c = nullptr;
    int32_t at = 0;
    // The list is walked from its head, counting, until the place equal to the column number,
    // because columns were appended in the order of their numbers.
    for (void* item = KcListFirst(d.columns); item != nullptr; item = KcListNext(d.columns))
      if (++at == number) c = static_cast<KcDbTableColumn*>(item);
    if (c == nullptr || c->label != nullptr || c->heading != nullptr) continue;  // the first row of a column
    c->label = TextOrNull(t, ColumnText(h, 2));
    c->heading = TextOrNull(t, ColumnText(h, 3));
    c->displayFormat = TextOrNull(t, ColumnText(h, 4));
    c->editStyle = TextOrNull(t, ColumnText(h, 5));
    c->initialValue = TextOrNull(t, ColumnText(h, 6));
    c->validationRule = TextOrNull(t, ColumnText(h, 7));
  }
}

void SetColumns(KcDbPrimaryKey& key, const std::vector<int32_t>& numbers) {
  key.columnCount = 0;
  // Columns beyond the size of the record's array are left out instead of being written past its
  // end.
  for (int32_t n : numbers)
    if (key.columnCount < KC_DB_KEY_COLUMNS) key.columns[key.columnCount++] = n;
}

bool ReadPrimaryKey(KcDbTransaction* t, State& s, KcDbTable* table, Details& d) {
  std::wstring keyName;
  std::vector<int32_t> numbers;
  if (s.connection->dialect == Dialect::PostgreSQL) {
    // The id must have been set by Describe before this. It is bound as text and cast to an oid in
    // the statement, since Query binds text only.
    std::vector<std::wstring> values{std::to_wstring(d.catalogId)};
    std::vector<SQLLEN> indicators;
    // The ordinality keeps the order of the key and not that of the table: a key on (b, a) of a
    // table (a, b) comes out as columns 2 and 1.
    OdbcHandle stmt = Query(t, s,
                            L"SELECT con.conname, a.attname FROM pg_catalog.pg_constraint con CROSS JOIN LATERAL "
                            L"unnest(con.conkey) WITH ORDINALITY AS k(attnum, ord) JOIN pg_catalog.pg_attribute a ON "
                            L"a.attrelid = con.conrelid AND a.attnum = k.attnum WHERE con.contype = 'p' AND "
                            L"con.conrelid = CAST(? AS oid) ORDER BY k.ord",
                            values, indicators);
    if (!stmt) return false;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    for (int got; (got = Next(t, stmt)) != 0;) {
      if (got < 0) return false;
      keyName = ColumnText(h, 1);
      numbers.push_back(ColumnNumberOf(d.columnNames, ColumnText(h, 2)));
    }
  } else {
    wchar_t** columns = nullptr;
    if (!KcDbPrimaryKeyColumns(t, table->name, table->owner != nullptr ? table->owner : L"", &columns)) return false;
    // The array ends at a null pointer or an empty text. The key's name is not known on this path
    // and stays empty.
    for (wchar_t** column = columns; *column != nullptr && **column != L'\0'; ++column)
      numbers.push_back(ColumnNumberOf(d.columnNames, *column));
    KcDbFreeList(t, columns);
  }
  // A table without a primary key is no error; the null pointer left in the details becomes a
  // keyInfo of -1 in KcDbDescribeTable.
  if (numbers.empty()) return true;
  d.primaryKey = NewRecord<KcDbPrimaryKey>(t);
  CopyName(d.primaryKey->name, KC_DB_OBJECT_NAME_CHARS, keyName);
  SetColumns(*d.primaryKey, numbers);
  d.primaryKey->table = table;
  if (t->userName != nullptr) CopyName(d.primaryKey->userName, KC_DB_OBJECT_NAME_CHARS, t->userName);
  return true;
}

// The rule a PostgreSQL delete action stands for, in KcDbForeignKeyRules' order, or -1.
int RuleOf(const std::wstring& action) {
  if (action == L"r") return 0;  // RESTRICT
  if (action == L"c") return 1;  // CASCADE
  if (action == L"n") return 2;  // SET NULL
  if (action == L"a") return 3;  // NO ACTION
  // SET DEFAULT, for one, has no place among the listed rules, so a key with that action ends up
  // with no rule set.
  return -1;
}

// Also called by KcDbListDependentTables with details that hold no column names. The column
// numbers are then 0, and only the referenced owner and table are of use.
bool ReadForeignKeys(KcDbTransaction* t, State& s, KcDbTable* table, Details& d) {
  std::vector<std::wstring> values;
  const wchar_t* sql;
  const bool pg = s.connection->dialect == Dialect::PostgreSQL;
  if (pg) {
    // name, referenced owner, referenced table, delete action, column, place in the key
    values.push_back(std::to_wstring(d.catalogId));
    sql =
        L"SELECT con.conname, fn.nspname, fc.relname, con.confdeltype, a.attname, k.ord FROM pg_catalog.pg_constraint "
        L"con JOIN pg_catalog.pg_class fc ON fc.oid = con.confrelid JOIN pg_catalog.pg_namespace fn ON fn.oid = "
        L"fc.relnamespace CROSS JOIN LATERAL unnest(con.conkey) WITH ORDINALITY AS k(attnum, ord) JOIN "
        L"pg_catalog.pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum WHERE con.contype = 'f' AND "
        L"con.conrelid = CAST(? AS oid) ORDER BY con.conname, k.ord";
  } else if (s.connection->dialect == Dialect::SQLite) {
    values.emplace_back(table->name);
    // Both statements give their columns in the same order, so one loop reads either. The key's
    // number is cast to text because it stands where PostgreSQL gives the name, and it tells the
    // keys apart in the same way.
    sql =
        L"SELECT CAST(id AS text), NULL, \"table\", on_delete, \"from\", seq FROM pragma_foreign_key_list(?) ORDER BY "
        L"id DESC, seq";
  } else {
    // For other dialects foreign keys are not read: the list is there but empty, and the call
    // succeeds.
    d.foreignKeys = NewList(t);
    return true;
  }
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = Query(t, s, sql, values, indicators);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  d.foreignKeys = NewList(t);
  KcDbForeignKey* key = nullptr;
  std::wstring current;
  for (int got; (got = Next(t, stmt)) != 0;) {
    if (got < 0) return false;
    const std::wstring name = ColumnText(h, 1);
    // There is one row for each column of a key, and the order keeps the rows of a key together,
    // so a new name begins a new record. A key on two columns gives two rows but one record with a
    // columnCount of 2.
    if (key == nullptr || name != current) {
      key = NewRecord<KcDbForeignKey>(t);
      if (!KcListAppend(d.foreignKeys, key)) {
        KcPoolFree(t->pool, key);
        throw std::bad_alloc();
      }
      current = name;
      // SQLite gives its keys no names: the key is known by its number only.
      if (pg) CopyName(key->name, KC_DB_OBJECT_NAME_CHARS, name);
      CopyName(key->referencedOwner, KC_DB_OBJECT_NAME_CHARS, ColumnText(h, 2));
      CopyName(key->referencedTable, KC_DB_OBJECT_NAME_CHARS, ColumnText(h, 3));
      // The rules start zeroed and at most one is set: the action "c" sets rules[1], the place of
      // CASCADE among the names.
      if (pg)
        if (const int rule = RuleOf(ColumnText(h, 4)); rule >= 0) key->rules[rule] = 1;
      key->table = table;
      if (t->userName != nullptr) CopyName(key->userName, KC_DB_OBJECT_NAME_CHARS, t->userName);
    }
    if (key->columnCount < KC_DB_KEY_COLUMNS)
      key->columns[key->columnCount++] = ColumnNumberOf(d.columnNames, ColumnText(h, 5));
  }
  return true;
}

bool ReadIndexes(KcDbTransaction* t, State& s, KcDbTable* table, Details& d) {
  // Made before the dialect is looked at, so dialects whose indexes are not read still get an
  // empty list and not a null one.
  d.indexes = NewList(t);
  const Dialect dialect = s.connection->dialect;
  if (dialect != Dialect::PostgreSQL && dialect != Dialect::SQLite) return true;
  std::vector<std::wstring> values;
  const wchar_t* sql;
  if (dialect == Dialect::PostgreSQL) {
    // name, unique, clustered, made for a constraint, owner, column, descending
    values.push_back(std::to_wstring(d.catalogId));
    // The option array counts from 0 and the ordinality from 1, hence the minus 1; its lowest bit
    // marks a descending column. Columns merely included in the index lie beyond indnkeyatts and
    // are left out. The left join keeps the row of an expression, which has no attribute to name.
    sql =
        L"SELECT i.relname, CAST(x.indisunique AS integer), CAST(x.indisclustered AS integer), CASE WHEN EXISTS "
        L"(SELECT 1 FROM pg_catalog.pg_constraint con WHERE con.conindid = x.indexrelid AND con.contype IN ('p', "
        L"'u', 'x')) THEN 1 ELSE 0 END, pg_catalog.pg_get_userbyid(i.relowner), a.attname, x.indoption[k.ord - 1] "
        L"& 1 FROM pg_catalog.pg_index x JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid CROSS JOIN LATERAL "
        L"unnest(CAST(x.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord) LEFT JOIN pg_catalog.pg_attribute a "
        L"ON a.attrelid = x.indrelid AND a.attnum = k.attnum WHERE x.indrelid = CAST(? AS oid) AND k.ord <= "
        L"x.indnkeyatts ORDER BY i.relname, k.ord";
  } else {
    values.emplace_back(table->name);
    // The schema is needed twice, once for the list of indexes and once for the columns of each.
    // Temporary tables have theirs in "temp".
    values.emplace_back(table->temporary ? L"temp" : L"main");
    values.push_back(values.back());
    // Origin "c" marks an index made by CREATE INDEX. Others come from a unique or primary key
    // constraint and are flagged as not editable. Restricting xinfo to key columns leaves out the
    // rowid that SQLite adds to an index.
    sql =
        L"SELECT l.name, l.\"unique\", 0, CASE WHEN l.origin = 'c' THEN 0 ELSE 1 END, NULL, x.name, x.\"desc\" "
        L"FROM pragma_index_list(?, ?) l, pragma_index_xinfo(l.name, ?) x WHERE x.key = 1 ORDER BY l.name, "
        L"x.seqno";
  }
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = Query(t, s, sql, values, indicators);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  KcDbIndex* index = nullptr;
  std::wstring current;
  for (int got; (got = Next(t, stmt)) != 0;) {
    if (got < 0) return false;
    const std::wstring name = ColumnText(h, 1);
    if (index == nullptr || name != current) {
      index = NewRecord<KcDbIndex>(t);
      if (!KcListAppend(d.indexes, index)) {
        KcPoolFree(t->pool, index);
        throw std::bad_alloc();
      }
      current = name;
      CopyName(index->name, KC_DB_OBJECT_NAME_CHARS, name);
      index->unique = ColumnNumber(h, 2) != 0 ? 1 : 0;
      index->clustered = ColumnNumber(h, 3) != 0 ? 1 : 0;
      index->notEditable = ColumnNumber(h, 4) != 0 ? 1 : 0;
      CopyName(index->owner, 128, ColumnText(h, 5));
      index->ascending = 1;
      index->renamable = dialect == Dialect::PostgreSQL ? 1 : 0;
      index->table = table;
    }
    // The flag speaks for the index as a whole: it starts at 1, and one descending column clears
    // it, so (a, b DESC) counts as not ascending.
    if (ColumnNumber(h, 7) != 0) index->ascending = 0;
    if (index->columnCount < KC_DB_KEY_COLUMNS)
      index->columns[index->columnCount++] = ColumnNumberOf(d.columnNames, ColumnText(h, 6));
  }
  return true;
}

bool ReadTriggers(KcDbTransaction* t, State& s, KcDbTable* table, Details& d) {
  d.triggers = NewList(t);
  const Dialect dialect = s.connection->dialect;
  if (dialect != Dialect::PostgreSQL && dialect != Dialect::SQLite) return true;
  std::vector<std::wstring> values;
  const wchar_t* sql;
  if (dialect == Dialect::PostgreSQL) {
    values.push_back(std::to_wstring(d.catalogId));
    // Internal triggers are those PostgreSQL makes itself to enforce constraints such as foreign
    // keys; they are left out.
    sql =
        L"SELECT tgname, pg_catalog.pg_get_triggerdef(oid) FROM pg_catalog.pg_trigger WHERE tgrelid = CAST(? AS "
        L"oid) AND NOT tgisinternal ORDER BY tgname";
  } else {
    values.emplace_back(table->name);
    sql = table->temporary ? L"SELECT name, sql FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = ? "
                             L"ORDER BY name"
                           : L"SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY "
                             L"name";
  }
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = Query(t, s, sql, values, indicators);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  for (int got; (got = Next(t, stmt)) != 0;) {
    if (got < 0) return false;
    auto* trigger = NewRecord<KcDbTrigger>(t);
    if (!KcListAppend(d.triggers, trigger)) {
      KcPoolFree(t->pool, trigger);
      throw std::bad_alloc();
    }
    CopyName(trigger->name, KC_DB_OBJECT_NAME_CHARS, ColumnText(h, 1));
    trigger->text = TextOrNull(t, ColumnText(h, 2));
    trigger->table = table;
  }
  return true;
}

// The order matters: the id comes first because the PostgreSQL queries select by it, then the
// columns, because keys and indexes are stored as column numbers. On failure the details may be
// partly filled, and the caller has to free them.
bool Describe(KcDbTransaction* t, State& s, KcDbTable* table, Details& d) {
  if (s.connection->dialect == Dialect::PostgreSQL) {
    auto id = PostgresId(t, s, *table);
    if (!id) return false;
    const size_t tab = id->find(L'\t');
    if (tab != std::wstring::npos) {
      // The conversion stops at the tab, so the comment behind it does no harm.
      d.catalogId = static_cast<int32_t>(wcstol(id->c_str(), nullptr, 10));
      d.comment = id->substr(tab + 1);
    }
  } else {
    d.catalogId = table->catalogId;
  }
  if (!ReadColumns(t, s, table, d)) return false;
  // Has no result to check: these attributes are extras, and the description goes on without them.
  ReadColumnAttributes(t, s, table, d);
  if (table->view) {
    // A view gets empty lists, so a described table has no null list whichever kind it is.
    d.indexes = NewList(t);
    d.foreignKeys = NewList(t);
    d.triggers = NewList(t);
    return true;
  }
  return ReadPrimaryKey(t, s, table, d) && ReadForeignKeys(t, s, table, d) && ReadIndexes(t, s, table, d) &&
         ReadTriggers(t, s, table, d);
}

}  // namespace

}  // namespace kxdb

KCAPI int KcDbDescribeTable(KcDbTransaction* t, KcDbTable* table, int /*flags*/) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  if (table == nullptr || table->name[0] == L'\0') {
    SetError(t, KC_DB_ERROR, L"No table was given.");
    return 0;
  }
  Details d;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    return Describe(t, *s, table, d) ? 1 : 0;
  });
  if (!done) {
    d.Free(t->pool);
    return 0;
  }
  // The old description goes only now that the new one is complete. If reading fails, the table
  // keeps what it had.
  FreeDetails(t->pool, table);
  // When the database gives no comment, the one already on the record stays.
  if (!d.comment.empty()) {
    FreeText(t->pool, table->comment);
    table->comment = PoolText(t, d.comment);
  }
  if (d.catalogId != 0) table->catalogId = d.catalogId;
  // From here the table owns the lists and the key, so d.Free must not be called any more.
  table->columns = d.columns;
  table->indexes = d.indexes;
  table->foreignKeys = d.foreignKeys;
  table->triggers = d.triggers;
  table->primaryKey = d.primaryKey;
  table->keyInfo = d.primaryKey != nullptr ? d.primaryKey->columnCount : -1;
  table->described = 1;
  // What the table and column editors saved; a catalogue it cannot read leaves the
  // record as the database describes it.
  Guard(t, [&]() -> int {
    ReadSavedAttributes(t, *s, table);
    ReadSavedColumnAttributes(t, *s, table);
    return 1;
  });
  // An error left by the optional reading above must not outlive a call that reports success.
  ClearError(t);
  return 1;
}

KCAPI int KcDbListDependentTables(KcDbTransaction* t, const KcDbTable* table, KCLIST* out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  if (table == nullptr || table->name[0] == L'\0') {
    SetError(t, KC_DB_ERROR, L"No table was given.");
    return 0;
  }
  KCLIST list = nullptr;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    std::vector<Listed> found;
    // Without the flags for views and system tables, neither is looked at as a possible dependent.
    if (!ListObjects(t, *s, KC_DB_LIST_TEMPORARY, found)) return 0;
    const bool exact = s->connection->dialect == Dialect::PostgreSQL;
    auto same = [&](const std::wstring& a, const wchar_t* b) { return exact ? a == b : EqualsNoCase(a, b); };
    std::vector<Listed> dependents;
    for (Listed& l : found) {
      // A record on the stack that carries just what PostgresId and ReadForeignKeys look at: name,
      // owner, id and the temporary mark. Its owner points into the local string, which has to
      // live as long as the probe is used.
      KcDbTable probe{};
      CopyName(probe.name, KC_DB_OBJECT_NAME_CHARS, l.name);
      std::wstring owner = l.owner ? *l.owner : L"";
      probe.owner = l.owner ? owner.data() : nullptr;
      probe.catalogId = l.id;
      probe.temporary = l.temporary;
      Details d;
      if (exact) {
        auto id = PostgresId(t, *s, probe);
        if (!id) return 0;
        // When no object was found the text is empty and the id becomes 0.
        d.catalogId = static_cast<int32_t>(wcstol(id->c_str(), nullptr, 10));
      }
      bool refers = false;
      // Details does not free itself, so an exception is caught to release the keys read so far
      // and then passed on to Guard.
      try {
        if (!ReadForeignKeys(t, *s, &probe, d)) {
          d.Free(t->pool);
          return 0;
        }
        for (void* item = KcListFirst(d.foreignKeys); item != nullptr && !refers; item = KcListNext(d.foreignKeys)) {
          auto* key = static_cast<KcDbForeignKey*>(item);
          // Owners are compared only when both are known. SQLite's keys carry no referenced owner,
          // so there the table name decides. A table that refers to itself is listed as well.
          refers =
              same(key->referencedTable, table->name) &&
              (table->owner == nullptr || key->referencedOwner[0] == L'\0' || same(key->referencedOwner, table->owner));
        }
      } catch (...) {
        d.Free(t->pool);
        throw;
      }
      // The keys point back at the probe, so they are freed while it still exists.
      d.Free(t->pool);
      if (refers) dependents.push_back(std::move(l));
    }
    list = NewList(t);
    MakeRecords(t, dependents, list);
    return 1;
  });
  if (!done) {
    KcDbFreeResult(t, list);
    return 0;
  }
  *out = list;
  return 1;
}

KCAPI int KcDbConnectionText(KcDbTransaction* t, int which, wchar_t* buffer, int capacity) {
  // Gives the caller an empty text even when the call fails below.
  if (buffer != nullptr && capacity > 0) buffer[0] = L'\0';
  if (t == nullptr) return -1;
  // The state is checked by hand and no connection is asked for, so the settings can be read
  // before connecting.
  auto* s = static_cast<State*>(t->state);
  if (s == nullptr || s->magic != kStateMagic) return -1;
  const Settings& settings = s->settings;
  std::wstring text;
  switch (which) {
    case KC_DB_TEXT_SERVER:
      text = settings.server;
      break;
    case KC_DB_TEXT_LOGIN:
      text = settings.login;
      break;
    case KC_DB_TEXT_CONNECT:
      text = settings.connectString;
      break;
    default:
      return -1;
  }
  if (text.empty()) return -1;
  // Secrets are taken out before the text is measured or copied, so the length returned is that of
  // the scrubbed text and a cut copy cannot hold the beginning of a replaced secret.
  text = Scrub(settings.secrets, std::move(text));
  if (s->connection) text = s->connection->Scrub(std::move(text));
  if (buffer != nullptr && capacity > 0) {
    // The copy is cut to the buffer, but the full length is returned: a text of 25 characters in a
    // buffer of 10 leaves 9 and a terminator, and the result is 25. A null buffer can thus be used
    // to ask for the size.
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(capacity - 1));
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
  }
  return static_cast<int>(text.size());
}
