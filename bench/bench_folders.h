// Folders and files of a benchmark's own in the temporary folder (header only).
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

// The folder of this program, with its last backslash.
inline std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path(self);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The file's bytes (none when it cannot be read).
inline std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

// Sets a text value below HKEY_CURRENT_USER, making the key; false when it cannot be made.
inline bool SetUserText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG set = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return set == ERROR_SUCCESS;
}

}  // namespace kxbench
