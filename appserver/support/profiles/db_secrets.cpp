// The secret and alias tables of database profiles.
#include "profiles/db_secrets.h"

#include <windows.h>

#include <iterator>
#include <string>

namespace kxsrv {

namespace {

struct SecretRow {
  const wchar_t* property;
  const wchar_t* marker;  // null: the whole value is the secret
  const wchar_t* stops;
};

// Searched in this order; property names without regard to case, markers exactly.
constexpr SecretRow kSecrets[] = {
    {L"DBParm", L"PWD=", L";'"},        {L"DBParm", L"pwd=", L";'"},         {L"DBParm", L"EncryptionPass='", L"'"},
    {L"DBParm", L"PoolPwd='", L"'"},    {L"DBParm", L"DS_Password='", L"'"}, {L"DatabasePassword", nullptr, nullptr},
    {L"LogPassword", nullptr, nullptr}, {L"password", nullptr, nullptr},
};

struct AliasRow {
  const wchar_t* dbms;  // the first three letters of the DBMS; null in the fallback table
  const wchar_t* asked;
  const wchar_t* property;
  const wchar_t* marker;
  const wchar_t* stops;
};

constexpr AliasRow kAliases[] = {
    {L"ODB", L"UserId", L"DBParm", L"UID=", L";'"},   {L"ODB", L"UserId", L"DBParm", L"uid=", L";'"},
    {L"ODB", L"Password", L"DBParm", L"PWD=", L";'"}, {L"ODB", L"Password", L"DBParm", L"pwd=", L";'"},
    {L"ODB", L"DSN", L"DBParm", L"DSN=", L";'"},      {L"ODB", L"DSN", L"DBParm", L"dsn=", L";'"},
    {L"IN7", L"UserId", L"UserId", nullptr, nullptr}, {L"IN7", L"Password", L"DatabasePassword", nullptr, nullptr},
    {L"IN9", L"UserId", L"UserId", nullptr, nullptr}, {L"IN9", L"Password", L"DatabasePassword", nullptr, nullptr},
};

constexpr AliasRow kFallback[] = {
    {nullptr, L"UserId", L"LogId", nullptr, nullptr},
    {nullptr, L"Password", L"LogPassword", nullptr, nullptr},
};

bool SameNoCase(const std::wstring& a, const wchar_t* b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

bool SameLetters(const std::wstring& value, const wchar_t* letters) {
  return value.size() >= 3 && CompareStringOrdinal(value.c_str(), 3, letters, 3, TRUE) == CSTR_EQUAL;
}

// Walks rows [first, last) as the alias algorithm does.
AliasAnswer WalkRows(const AliasRow* first, const AliasRow* last, const std::wstring& asked,
                     const std::function<std::optional<std::wstring>(const wchar_t*)>& read) {
  AliasAnswer answer;
  for (const AliasRow* row = first; row != last; ++row) {
    if (asked != row->asked) continue;
    if (!row->marker) {
      answer.answered = true;
      answer.property = row->property;
      return answer;
    }
    const std::optional<std::wstring> value = read(row->property);
    if (!value) continue;
    const size_t at = value->find(row->marker);
    if (at == std::wstring::npos) continue;
    const size_t begin = at + wcslen(row->marker);
    const size_t stop = value->find_first_of(row->stops, begin);
    answer.answered = true;
    answer.property = row->property;
    answer.text = value->substr(begin, stop == std::wstring::npos ? std::wstring::npos : stop - begin);
    return answer;
  }
  return answer;
}

}  // namespace

bool HoldsSecret(const std::wstring& name, const std::wstring& value) {
  for (const SecretRow& row : kSecrets) {
    if (!SameNoCase(name, row.property)) continue;
    if (!row.marker || value.find(row.marker) != std::wstring::npos) return true;
  }
  return false;
}

std::optional<std::wstring> CodeSecret(const std::wstring& name, const std::wstring& value,
                                       const std::function<std::optional<std::wstring>(const std::wstring&)>& code) {
  for (const SecretRow& row : kSecrets) {
    if (!SameNoCase(name, row.property)) continue;
    if (!row.marker) return code(value);
    const size_t at = value.find(row.marker);
    if (at == std::wstring::npos) continue;
    const size_t begin = at + wcslen(row.marker);
    const size_t stop = value.find_first_of(row.stops, begin);
    const std::optional<std::wstring> coded =
        code(value.substr(begin, stop == std::wstring::npos ? std::wstring::npos : stop - begin));
    if (!coded) return std::nullopt;
    return value.substr(0, begin) + *coded + (stop == std::wstring::npos ? std::wstring() : value.substr(stop));
  }
  return std::nullopt;
}

AliasAnswer ResolveAlias(const std::wstring& dbms, const std::wstring& asked,
                         const std::function<std::optional<std::wstring>(const wchar_t*)>& read) {
  // Only the first group of rows whose three letters match is used.
  const AliasRow* first = nullptr;
  const AliasRow* last = nullptr;
  for (const AliasRow& row : kAliases) {
    if (!first) {
      if (SameLetters(dbms, row.dbms)) first = &row;
    } else if (CompareStringOrdinal(row.dbms, 3, first->dbms, 3, FALSE) != CSTR_EQUAL) {
      last = &row;
      break;
    }
  }
  if (first) {
    if (!last) last = std::end(kAliases);
    AliasAnswer answer = WalkRows(first, last, asked, read);
    if (answer.answered) return answer;
  }
  return WalkRows(std::begin(kFallback), std::end(kFallback), asked, read);
}

}  // namespace kxsrv
