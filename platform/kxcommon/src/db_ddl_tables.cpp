// Database interface: the statement-writing requests of the painter's tables, and the
// drops the column level of a table asks for.
//
//   318  whether a table is dropped through request 324 (answer 1) or through the drop
//        syntax of request 148 (answer 0): 0 on SQLite and PostgreSQL
//   338  the same for a view: 0
//   148  the drop syntax: DROP TABLE / DROP VIEW for every record of the table list
//        (requestArg3; the view flag decides), named with the record's owner or, when it
//        has none, ownerName; a fresh statement list
//   324  the same statements as 148 (the form a database answering 318 or 338 takes)
//   60   removes the catalogue rows of every table of the list: its rows of
//        kx_catalog_columns and kx_catalog_tables (both keyed by table_name, compared
//        without case as their readers do), for the catalogue tables the database has;
//        appended to the statements already queued
//   314  table security: not served by SQLite or PostgreSQL, refused with a message
//   332  whether an index is dropped through the table-list form 331: answer 1
//   331  drops the indexes of the tables of a table list (requestArg3: every index in each
//        table's index list); a fresh statement list
//   145  drops one index (requestArg3 the index record)
//   353  drops a trigger (requestArg3 the trigger record; its table link names the table
//        on PostgreSQL)
//
// SQLite drops an index or trigger by its name alone; PostgreSQL names an index by its
// table's schema and a trigger by its table. Every name is written as KcDbQuoteName
// writes it; a statement too long to be run whole is refused.

#include <cwchar>
#include <string>
#include <vector>

#include "db_dialect.h"

namespace kxdb {

namespace {

std::wstring Inline(const wchar_t* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != L'\0') ++n;
  return std::wstring(text, n);
}

std::wstring OwnerOf(const KcDbTable* table, const wchar_t* fallback) {
  if (table != nullptr && table->owner != nullptr && *table->owner != L'\0') return table->owner;
  return fallback != nullptr ? fallback : L"";
}

// The records of a list, taken before anything else walks it.
template <typename T>
std::vector<T*> Items(KCLIST list) {
  std::vector<T*> items;
  if (list == nullptr) return items;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list))
    if (item != nullptr) items.push_back(static_cast<T*>(item));
  return items;
}

bool NeedList(KcDbTransaction* t, const wchar_t* what) {
  if (t->requestArg3 != nullptr) return true;
  SetError(t, KC_DB_ERROR, std::wstring(L"The ") + what + L" request names no table list.");
  return false;
}

// Requests 148 and 324.
int DropTables(KcDbTransaction* t) {
  if (!NeedList(t, L"drop")) return 0;
  std::vector<std::wstring> statements;
  for (const KcDbTable* table : Items<const KcDbTable>(static_cast<KCLIST>(t->requestArg3))) {
    auto name = Qualified(t, OwnerOf(table, t->ownerName), Inline(table->name, KC_DB_OBJECT_NAME_CHARS));
    if (!name) return 0;
    statements.push_back((table->view ? L"DROP VIEW " : L"DROP TABLE ") + *name);
  }
  if (!StartStatements(t)) return 0;
  for (const std::wstring& text : statements)
    if (!QueueStatement(t, text)) return 0;
  return 1;
}

// A text as an SQL string literal: quotes doubled.
std::wstring Literal(std::wstring_view text) {
  std::wstring out = L"'";
  for (wchar_t c : text) {
    if (c == L'\'') out += L'\'';
    out += c;
  }
  return out + L"'";
}

// Whether the catalogue table the statement names unqualified has a table_name column.
// PostgreSQL resolves the name through the search path, as the statement will; the
// driver's catalogue functions would look in the first schema of the path only.
bool HasKeyedCatalog(KcDbTransaction* t, State& s, const wchar_t* catalog) {
  if (!IsPostgreSQL(s)) return HasCatalogTable(t, s, catalog) && HasColumn(t, s, catalog, L"table_name");
  std::vector<std::wstring> values{catalog};
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = CatalogQuery(t, s,
                                 L"SELECT CAST(count(*) AS integer) FROM pg_catalog.pg_attribute WHERE attrelid = "
                                 L"to_regclass(?) AND attname = 'table_name' AND NOT attisdropped",
                                 values, indicators);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  return OdbcSucceeded(SQLFetch(h)) && ColumnNumber(h, 1) > 0;
}

// Request 60.
int RemoveCatalogRows(KcDbTransaction* t, State& s) {
  if (!NeedList(t, L"catalogue")) return 0;
  const std::vector<const KcDbTable*> tables = Items<const KcDbTable>(static_cast<KCLIST>(t->requestArg3));
  std::vector<std::wstring> statements;
  for (const wchar_t* catalog : {L"kx_catalog_columns", L"kx_catalog_tables"}) {
    // A database without the catalogue table, or one whose table has no table_name,
    // has no rows of the table in it.
    const bool has = HasKeyedCatalog(t, s, catalog);
    ClearError(t);
    if (!has) continue;
    for (const KcDbTable* table : tables) {
      const std::wstring name = Inline(table->name, KC_DB_OBJECT_NAME_CHARS);
      if (name.empty()) continue;
      statements.push_back(std::wstring(L"DELETE FROM ") + catalog + L" WHERE lower(table_name) = lower(" +
                           Literal(name) + L")");
    }
  }
  for (const std::wstring& text : statements)
    if (!QueueStatement(t, text)) return 0;
  return 1;
}

std::optional<std::wstring> DropIndex(KcDbTransaction* t, State& s, const KcDbIndex* index) {
  const std::wstring name = Inline(index->name, KC_DB_OBJECT_NAME_CHARS);
  if (IsPostgreSQL(s)) {
    std::wstring schema = OwnerOf(index->table, nullptr);
    if (schema.empty()) schema = Inline(index->owner, 128);
    if (schema.empty() && t->ownerName != nullptr) schema = t->ownerName;
    auto qualified = Qualified(t, schema, name);
    if (!qualified) return std::nullopt;
    return L"DROP INDEX " + *qualified;
  }
  auto quoted = QuotedName(t, name);
  if (!quoted) return std::nullopt;
  return L"DROP INDEX " + *quoted;
}

// Request 331.
int DropTableIndexes(KcDbTransaction* t, State& s) {
  if (!NeedList(t, L"index")) return 0;
  std::vector<std::wstring> statements;
  for (const KcDbTable* table : Items<const KcDbTable>(static_cast<KCLIST>(t->requestArg3))) {
    for (const KcDbIndex* index : Items<const KcDbIndex>(table->indexes)) {
      auto text = DropIndex(t, s, index);
      if (!text) return 0;
      statements.push_back(*text);
    }
  }
  if (statements.empty()) {
    SetError(t, KC_DB_ERROR, L"The index request names no index.");
    return 0;
  }
  if (!StartStatements(t)) return 0;
  for (const std::wstring& text : statements)
    if (!QueueStatement(t, text)) return 0;
  return 1;
}

// Request 145.
int DropOneIndex(KcDbTransaction* t, State& s) {
  const auto* index = static_cast<const KcDbIndex*>(t->requestArg3);
  if (index == nullptr) {
    SetError(t, KC_DB_ERROR, L"The index request names no index.");
    return 0;
  }
  auto text = DropIndex(t, s, index);
  if (!text || !StartStatements(t)) return 0;
  return QueueStatement(t, *text) ? 1 : 0;
}

// Request 353.
int DropTrigger(KcDbTransaction* t, State& s) {
  const auto* trigger = static_cast<const KcDbTrigger*>(t->requestArg3);
  if (trigger == nullptr) {
    SetError(t, KC_DB_ERROR, L"The trigger request names no trigger.");
    return 0;
  }
  auto name = QuotedName(t, Inline(trigger->name, KC_DB_OBJECT_NAME_CHARS));
  if (!name) return 0;
  std::wstring text = L"DROP TRIGGER " + *name;
  if (IsPostgreSQL(s)) {
    if (trigger->table == nullptr) {
      SetError(t, KC_DB_ERROR, L"The trigger to be dropped names no table.");
      return 0;
    }
    auto on =
        Qualified(t, OwnerOf(trigger->table, t->ownerName), Inline(trigger->table->name, KC_DB_OBJECT_NAME_CHARS));
    if (!on) return 0;
    text += L" ON " + *on;
  }
  if (!StartStatements(t)) return 0;
  return QueueStatement(t, text) ? 1 : 0;
}

}  // namespace

int TableRequests(KcDbTransaction* t, State& s, int32_t code) {
  const bool served = IsSQLite(s) || IsPostgreSQL(s);
  if (!served) return -1;
  switch (code) {
    case 318:
    case 338:
      t->answer.value = 0;
      return 1;
    case 332:
      t->answer.value = 1;
      return 1;
    case 148:
    case 324:
      return DropTables(t);
    case 60:
      return RemoveCatalogRows(t, s);
    case 314:
      SetError(t, KC_DB_ERROR,
               IsSQLite(s) ? L"SQLite has no table security: there are no privileges to grant or revoke."
                           : L"Table security is not offered for PostgreSQL: grant and revoke privileges in SQL.");
      return 0;
    case 331:
      return DropTableIndexes(t, s);
    case 145:
      return DropOneIndex(t, s);
    case 353:
      return DropTrigger(t, s);
    default:
      return -1;
  }
}

}  // namespace kxdb
