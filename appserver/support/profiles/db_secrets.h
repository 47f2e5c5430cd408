// Where a database profile keeps its secrets and its generic values: the secret table
// (whole password properties, and the passwords that follow markers such as "PWD=" inside
// the DBMS parameter string) and the alias tables that answer "UserId", "Password" and
// "DSN" from the place the profile's DBMS keeps them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kxsrv {

// The property that holds the DBMS parameter string, and the profile's DBMS.
inline constexpr wchar_t kDbParm[] = L"DBParm";
inline constexpr wchar_t kDbms[] = L"DBMS";

// True when the property `name` with this value holds a secret: a password property
// always, the parameter string once it holds one of the markers.
bool HoldsSecret(const std::wstring& name, const std::wstring& value);

// The value with its secret passed through `code` (the whole value of a password
// property; the text after the first applying marker up to its stop character in the
// parameter string), everything else kept. Null when no row applies; `code` answering
// null makes the result null.
std::optional<std::wstring> CodeSecret(const std::wstring& name, const std::wstring& value,
                                       const std::function<std::optional<std::wstring>(const std::wstring&)>& code);

// How the alias tables answer `asked` for a profile of this DBMS: the property to take
// whole (`property` set, `marker` empty), the text read from `property` after `marker`
// (`found` tells whether the marker occurred), or no row at all. `read` gives a property's
// stored text, or null when the profile has none.
struct AliasAnswer {
  bool answered = false;             // a row gave the answer
  std::wstring property;             // the property the answer comes from
  std::optional<std::wstring> text;  // the marker's text; null: take `property` as stored
};
AliasAnswer ResolveAlias(const std::wstring& dbms, const std::wstring& asked,
                         const std::function<std::optional<std::wstring>(const wchar_t*)>& read);

}  // namespace kxsrv
