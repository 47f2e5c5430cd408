// Database interface: the tables of the catalogue.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "db_internal.h"

namespace kxdb {

namespace {

// A text column of the current row, or nothing for a null.
std::optional<std::wstring> TextColumn(SQLHSTMT h, SQLUSMALLINT column) {
  std::wstring text;
  wchar_t part[256];
  SQLLEN got = 0;
  while (true) {
    const SQLRETURN rc = SQLGetData(h, column, SQL_C_WCHAR, part, sizeof(part), &got);
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) return std::nullopt;
    if (got == SQL_NULL_DATA) return std::nullopt;
    text += part;
    if (rc == SQL_SUCCESS) break;
  }
  return text;
}

// `owner` is null for a database without owners.
bool SystemTable(Dialect dialect, const std::wstring& name, const std::wstring* owner) {
  if (dialect == Dialect::SQLite) return name.rfind(L"sqlite_", 0) == 0;
  if (dialect == Dialect::PostgreSQL)
    return owner != nullptr && (*owner == L"pg_catalog" || *owner == L"information_schema");
  return false;
}

void FreeForeignKeys(KCPOOL pool, KCLIST keys) {
  if (keys == nullptr) return;
  for (void* item = KcListFirst(keys); item != nullptr; item = KcListNext(keys)) {
    auto* key = static_cast<KcDbForeignKey*>(item);
    KcPoolFree(pool, key->table);
    KcPoolFree(pool, key->owner);
    KcPoolFree(pool, key);
  }
  KcListDestroy(keys);
}

void FreeTable(KCPOOL pool, KcDbTable* table) {
  FreeForeignKeys(pool, table->foreignKeys);
  KcPoolFree(pool, table->name);
  KcPoolFree(pool, table->owner);
  KcPoolFree(pool, table);
}

}  // namespace

}  // namespace kxdb

using namespace kxdb;

KCAPI void KcDbFreeResult(KcDbTransaction* t, KCLIST list) {
  if (t == nullptr || list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list))
    FreeTable(t->pool, static_cast<KcDbTable*>(item));
  KcListDestroy(list);
}

KCAPI int KcDbListTables(KcDbTransaction* t, int flags, KCLIST* out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  KCLIST list = nullptr;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    OdbcHandle stmt = TemporaryStatement(t, *s);
    if (!stmt) return 0;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    std::wstring types = (flags & KC_DB_LIST_VIEWS) != 0 ? L"TABLE,VIEW" : L"TABLE";
    SQLRETURN rc = SQLTablesW(h, nullptr, 0, nullptr, 0, nullptr, 0, types.data(), SQL_NTS);
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return 0;
    }
    // Drivers differ in the order they give (the SQLite one: as created).
    std::vector<std::pair<std::optional<std::wstring>, std::wstring>> found;
    while (true) {
      rc = SQLFetch(h);
      if (rc == SQL_NO_DATA) break;
      if (!OdbcSucceeded(rc)) {
        SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
        return 0;
      }
      auto owner = TextColumn(h, 2);
      auto name = TextColumn(h, 3);
      if (!name || name->empty()) continue;
      if (owner && owner->empty()) owner.reset();
      if (SystemTable(s->connection->dialect, *name, owner ? &*owner : nullptr)) continue;
      found.emplace_back(std::move(owner), std::move(*name));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      const std::wstring& ownerA = a.first ? *a.first : std::wstring();
      const std::wstring& ownerB = b.first ? *b.first : std::wstring();
      return ownerA != ownerB ? ownerA < ownerB : a.second < b.second;
    });
    list = KcListCreate(t->pool, t->subPool);
    if (list == nullptr) throw std::bad_alloc();
    for (const auto& [owner, name] : found) {
      auto* table = static_cast<KcDbTable*>(KcPoolAlloc(t->pool, sizeof(KcDbTable), t->subPool));
      if (table == nullptr) throw std::bad_alloc();
      *table = KcDbTable{};
      if (!KcListAppend(list, table)) {
        KcPoolFree(t->pool, table);
        throw std::bad_alloc();
      }
      table->name = PoolText(t, name);
      table->owner = owner ? PoolText(t, *owner) : nullptr;
      if (table->name == nullptr || (owner && table->owner == nullptr)) throw std::bad_alloc();
    }
    return 1;
  });
  if (!done) {
    KcDbFreeResult(t, list);
    return 0;
  }
  *out = list;
  return 1;
}

namespace kxdb {

namespace {

// The tables a table's foreign keys refer to, one entry per key, in key order.
std::optional<std::vector<std::pair<std::optional<std::wstring>, std::wstring>>> ForeignKeys(KcDbTransaction* t,
                                                                                             State& s,
                                                                                             const KcDbTable& table) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return std::nullopt;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  std::wstring name = table.name;
  std::wstring owner = table.owner != nullptr ? table.owner : L"";
  SQLRETURN rc;
  // Columns read: the referenced owner, the referenced table, the column's place in its key.
  SQLUSMALLINT ownerColumn = 2, tableColumn = 3, sequenceColumn = 9;
  int firstSequence = 1;
  if (s.connection->dialect == Dialect::SQLite) {
    // The database itself numbers the keys; the name travels as a parameter.
    wchar_t sql[] = L"SELECT NULL, \"table\", seq FROM pragma_foreign_key_list(?) ORDER BY id DESC, seq";
    SQLLEN ind = SQL_NTS;
    SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, std::max<size_t>(name.size(), 1), 0, name.data(),
                     0, &ind);
    rc = SQLExecDirectW(h, sql, SQL_NTS);
    ownerColumn = 1, tableColumn = 2, sequenceColumn = 3;
    firstSequence = 0;
  } else {
    rc = SQLForeignKeysW(h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, owner.empty() ? nullptr : owner.data(),
                         owner.empty() ? 0 : static_cast<SQLSMALLINT>(SQL_NTS), name.data(), SQL_NTS);
  }
  if (!OdbcSucceeded(rc)) {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return std::nullopt;
  }
  std::vector<std::pair<std::optional<std::wstring>, std::wstring>> keys;
  while (true) {
    rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return std::nullopt;
    }
    SQLINTEGER sequence = 0;
    SQLLEN got = 0;
    SQLGetData(h, sequenceColumn, SQL_C_SLONG, &sequence, sizeof(sequence), &got);
    if (got == SQL_NULL_DATA || sequence != firstSequence) continue;
    auto refOwner = TextColumn(h, ownerColumn);
    auto refTable = TextColumn(h, tableColumn);
    if (!refTable || refTable->empty()) continue;
    if (refOwner && refOwner->empty()) refOwner.reset();
    keys.emplace_back(std::move(refOwner), std::move(*refTable));
  }
  return keys;
}

}  // namespace

}  // namespace kxdb

KCAPI void KcDbFreeTable(KCPOOL pool, KcDbTable* table) {
  if (pool == nullptr || table == nullptr) return;
  FreeTable(pool, table);
}

KCAPI int KcDbDescribeTable(KcDbTransaction* t, KcDbTable* table, int /*flags*/) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  if (table == nullptr || table->name == nullptr || table->name[0] == L'\0') {
    SetError(t, KC_DB_ERROR, L"No table was given.");
    return 0;
  }
  wchar_t** columns = nullptr;
  if (!KcDbPrimaryKeyColumns(t, table->name, table->owner != nullptr ? table->owner : L"", &columns)) return 0;
  int32_t keyColumns = 0;
  for (wchar_t** column = columns; *column != nullptr && **column != L'\0'; ++column) ++keyColumns;
  KcDbFreeList(t, columns);
  KCLIST list = nullptr;
  const int done = Guard(t, [&]() -> int {
    ClearError(t);
    auto keys = ForeignKeys(t, *s, *table);
    if (!keys) return 0;
    list = KcListCreate(t->pool, t->subPool);
    if (list == nullptr) throw std::bad_alloc();
    for (const auto& [owner, name] : *keys) {
      auto* key = static_cast<KcDbForeignKey*>(KcPoolAlloc(t->pool, sizeof(KcDbForeignKey), t->subPool));
      if (key == nullptr) throw std::bad_alloc();
      *key = KcDbForeignKey{};
      if (!KcListAppend(list, key)) {
        KcPoolFree(t->pool, key);
        throw std::bad_alloc();
      }
      key->table = PoolText(t, name);
      key->owner = owner ? PoolText(t, *owner) : nullptr;
      if (key->table == nullptr || (owner && key->owner == nullptr)) throw std::bad_alloc();
    }
    return 1;
  });
  if (!done) {
    FreeForeignKeys(t->pool, list);
    return 0;
  }
  FreeForeignKeys(t->pool, table->foreignKeys);
  table->foreignKeys = list;
  table->keyInfo = keyColumns > 0 ? keyColumns : -1;
  table->described = 1;
  return 1;
}

KCAPI int KcDbConnectionText(KcDbTransaction* t, int which, wchar_t* buffer, int capacity) {
  if (buffer != nullptr && capacity > 0) buffer[0] = L'\0';
  if (t == nullptr) return -1;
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
  text = Scrub(settings.secrets, std::move(text));
  if (s->connection) text = s->connection->Scrub(std::move(text));
  if (buffer != nullptr && capacity > 0) {
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(capacity - 1));
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
  }
  return static_cast<int>(text.size());
}
