// A log that every run of a tool stand-in appends a line to (header only): the tests start
// several runs at once and read the lines back.
#pragma once

#include <windows.h>

#include <string>

namespace kxsupport {

// Appends `line` as it is to the file named by the environment variable `variable` (nothing
// when it is not set), retrying for about two seconds while another run holds the file.
inline void AppendToSharedLog(const wchar_t* variable, const std::string& line) {
  const DWORD size = GetEnvironmentVariableW(variable, nullptr, 0);
  if (size == 0) return;
  std::wstring path(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(variable, path.data(), size);
  if (length == 0 || length >= size) return;
  path.resize(length);
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(file);
      return;
    }
    Sleep(10);
  }
}

}  // namespace kxsupport
