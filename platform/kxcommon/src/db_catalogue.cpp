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

void FreeTable(KCPOOL pool, KcDbTable* table) {
  if (table->foreignKeys != nullptr) {
    for (void* item = KcListFirst(table->foreignKeys); item != nullptr; item = KcListNext(table->foreignKeys)) {
      auto* key = static_cast<KcDbForeignKey*>(item);
      KcPoolFree(pool, key->table);
      KcPoolFree(pool, key->owner);
      KcPoolFree(pool, key);
    }
    KcListDestroy(table->foreignKeys);
  }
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
