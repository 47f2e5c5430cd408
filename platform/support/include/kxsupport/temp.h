// Paths in the temporary folder for our tests (header only).
#pragma once

#include <windows.h>

#include <string>

namespace kxsupport {

// `prefix` + this process's id + "_" + `name` in the temporary folder, with any file of
// that name removed, so that tests running side by side never share a file.
inline std::wstring FreshTempPath(const wchar_t* prefix, const wchar_t* name) {
  wchar_t dir[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, dir);
  std::wstring path = std::wstring(dir) + prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
  DeleteFileW(path.c_str());
  return path;
}

}  // namespace kxsupport
