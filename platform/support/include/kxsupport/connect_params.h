// The connect parameters of kxcommon's database interface for a tool's command line
// (header only).
#pragma once

#include <cwchar>
#include <string>

namespace kxsupport {

// A plain ODBC connection string is put in quotes as the ConnectString parameter;
// parameters given as such pass unchanged.
inline std::wstring ConnectParameters(const std::wstring& connect) {
  if (_wcsnicmp(connect.c_str(), L"ConnectString=", 14) == 0) return connect;
  std::wstring quoted = L"ConnectString='";
  for (wchar_t c : connect) {
    if (c == L'\'') quoted += L'\'';
    quoted += c;
  }
  return quoted + L"'";
}

}  // namespace kxsupport
