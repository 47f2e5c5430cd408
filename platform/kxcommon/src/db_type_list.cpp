// Database interface: request 252, the database's types as the driver lists them
// (SQLGetTypeInfo), with the type class of each and whether it takes a length and decimals.

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>

#include "db_internal.h"

namespace kxdb {

namespace {

bool Contains(const std::wstring& text, const wchar_t* word) {
  std::wstring lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  return lower.find(word) != std::wstring::npos;
}

}  // namespace

bool AnswerTypeList(KcDbTransaction* t, State& s) {
  if (s.typeList.empty()) {
    OdbcHandle stmt = TemporaryStatement(t, s);
    if (!stmt) return false;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    if (!OdbcSucceeded(SQLGetTypeInfoW(h, SQL_ALL_TYPES))) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return false;
    }
    std::vector<KcDbTypeEntry> entries;
    for (;;) {
      const SQLRETURN rc = SQLFetch(h);
      if (rc == SQL_NO_DATA) break;
      if (!OdbcSucceeded(rc)) {
        SetOdbcError(t, SQL_HANDLE_STMT, h);
        return false;
      }
      const std::wstring name = ColumnText(h, 1);
      if (name.empty()) continue;
      KcDbTypeEntry entry;
      std::memset(&entry, 0, sizeof entry);
      wcsncpy(entry.name, name.c_str(), std::size(entry.name) - 1);
      entry.typeId = ColumnNumber(h, 2);
      entry.typeClass = TypeClass(static_cast<SQLSMALLINT>(entry.typeId));
      // CREATE_PARAMS names what a declaration of the type takes: "length", "max length",
      // "precision,scale" and the like.
      const std::wstring params = ColumnText(h, 6);
      entry.takesLength = !params.empty() ? 1 : 0;
      entry.takesDecimals = Contains(params, L"scale") ? 1 : 0;
      entries.push_back(entry);
    }
    s.typeList.assign(sizeof(int32_t) + sizeof(KcDbTypeEntry) * (entries.empty() ? 1 : entries.size()), 0);
    auto* list = reinterpret_cast<KcDbTypeList*>(s.typeList.data());
    list->count = static_cast<int32_t>(entries.size());
    if (!entries.empty()) std::memcpy(list->entries, entries.data(), sizeof(KcDbTypeEntry) * entries.size());
  }
  t->answer.pointer = s.typeList.data();
  return true;
}

}  // namespace kxdb
