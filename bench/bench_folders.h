// Folders of a benchmark's own in the temporary folder (header only).
#pragma once

#include <windows.h>

#include <string>

namespace kxbench {

// A new folder `prefix` + this process's id in the temporary folder: its path, or the empty
// text when it cannot be made.
inline std::wstring MakeBenchFolder(const wchar_t* prefix) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring top = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId());
  return CreateDirectoryW(top.c_str(), nullptr) ? top : std::wstring();
}

// Removes a folder of files (no sub-folders) and the folder itself.
inline void RemoveFlatFolder(const std::wstring& top) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((top + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.cFileName[0] != L'.') DeleteFileW((top + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(top.c_str());
}

}  // namespace kxbench
