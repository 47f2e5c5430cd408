// Owned ODBC handles and their diagnostic records, for our programs and tests over the
// Windows ODBC API (header only).
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "kxsupport/utf8.h"

namespace kxsupport {

// The name under which a database driver opens a file. Under Wine the drivers are Unix
// libraries that open the Database= path of a connection string themselves, so they take
// the file's Unix name; a Windows driver takes the Windows path as it stands.
inline std::wstring DriverPath(const std::wstring& windowsPath) {
  using ToUnix = char*(CDECL*)(const WCHAR*);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unixPath = toUnix ? toUnix(windowsPath.c_str()) : nullptr;
  if (!unixPath) return windowsPath;
  std::wstring path = FromUtf8(unixPath).value_or(windowsPath);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return path;
}

inline bool OdbcSucceeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Owns one ODBC handle and frees it on scope exit.
class OdbcHandle {
 public:
  OdbcHandle() = default;
  OdbcHandle(SQLSMALLINT type, SQLHANDLE handle) : type_(type), handle_(handle) {}
  OdbcHandle(OdbcHandle&& other) noexcept : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)) {}
  OdbcHandle& operator=(OdbcHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      type_ = other.type_;
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;
  ~OdbcHandle() { Reset(); }

  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }
  explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }

  void Reset() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
  }

 private:
  SQLSMALLINT type_ = SQL_HANDLE_ENV;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

struct OdbcDiagnostic {
  std::wstring state;
  SQLINTEGER native = 0;
  std::wstring message;
};

// Every diagnostic record of a handle, long messages in full.
inline std::vector<OdbcDiagnostic> OdbcDiagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::vector<OdbcDiagnostic> records;
  if (handle == SQL_NULL_HANDLE) return records;
  for (SQLSMALLINT i = 1;; ++i) {
    OdbcDiagnostic d;
    SQLWCHAR state[6] = {};
    std::wstring message(512, L'\0');
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &d.native, message.data(),
                                  static_cast<SQLSMALLINT>(message.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      message.assign(static_cast<size_t>(length) + 1, L'\0');
      rc = SQLGetDiagRecW(type, handle, i, state, &d.native, message.data(), static_cast<SQLSMALLINT>(message.size()),
                          &length);
    }
    if (!OdbcSucceeded(rc)) break;
    message.resize(wcsnlen(message.c_str(), message.size()));
    d.state = state;
    d.message = std::move(message);
    records.push_back(std::move(d));
  }
  return records;
}

inline std::vector<OdbcDiagnostic> OdbcDiagnostics(const OdbcHandle& handle) {
  return OdbcDiagnostics(handle.type(), handle.get());
}

// Statement text for a driver. The SQLite3 driver has only the ANSI entry points, which
// take UTF-8; the driver manager's conversion for them narrows text with characters
// outside the BMP, so for such a driver the text goes in as UTF-8 through the ANSI calls.
// The ANSI entry points by their own names (odbc32 has no ...A exports of these).
#pragma push_macro("SQLExecDirect")
#pragma push_macro("SQLPrepare")
#undef SQLExecDirect
#undef SQLPrepare
template <typename Wide, typename Ansi>
SQLRETURN OdbcWithText(SQLHSTMT stmt, const std::wstring& sql, bool utf8, Wide wide, Ansi ansi) {
  if (!utf8) {
    std::wstring text = sql;
    return wide(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
  }
  std::string text = ToUtf8(sql);
  return ansi(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
}

inline SQLRETURN OdbcExecDirect(SQLHSTMT stmt, const std::wstring& sql, bool utf8) {
  return OdbcWithText(stmt, sql, utf8, SQLExecDirectW, SQLExecDirect);
}

inline SQLRETURN OdbcPrepare(SQLHSTMT stmt, const std::wstring& sql, bool utf8) {
  return OdbcWithText(stmt, sql, utf8, SQLPrepareW, SQLPrepare);
}
#pragma pop_macro("SQLPrepare")
#pragma pop_macro("SQLExecDirect")

// Whether a connected driver takes statement text as UTF-8 through the ANSI calls: the
// SQLite3 driver, known by the database it names.
inline bool OdbcTakesUtf8Text(SQLHDBC dbc) {
  wchar_t name[128] = {};
  SQLSMALLINT length = 0;
  if (!OdbcSucceeded(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name) - sizeof(wchar_t), &length))) return false;
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  return wcsstr(name, L"sqlite") != nullptr;
}

}  // namespace kxsupport
