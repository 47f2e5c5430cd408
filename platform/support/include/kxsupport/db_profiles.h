// Database profiles of a test's own, written where the IDE's database profile store reads
// them: below HKEY_CURRENT_USER\ROOT\DatabaseProfiles\Korvexstudio, one key per profile
// and the store's settings ("MRUProfile", "SharedIni") as values of that key. The test
// hands ROOT to the run-time (RtSetRegistryRoot or kxdevhost's --reg-root) and removes it
// at the end (header only).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace kxsupport {

// "Software\KxTests\" + tag + this process's id: a registry root no other test shares.
inline std::wstring TestRegistryRoot(const wchar_t* tag) {
  return std::wstring(L"Software\\KxTests\\") + tag + std::to_wstring(GetCurrentProcessId());
}

inline std::wstring DbProfileStoreKey(const std::wstring& root) { return root + L"\\DatabaseProfiles\\Korvexstudio"; }

// Stores a profile of (property, text) pairs (its earlier values removed); a property
// holding no secret is stored as it is read.
inline bool PutDbProfile(const std::wstring& root, const std::wstring& name,
                         const std::vector<std::pair<std::wstring, std::wstring>>& properties) {
  const std::wstring key = DbProfileStoreKey(root) + L"\\" + name;
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = true;
  for (const auto& p : properties) {
    ok = ok && RegSetValueExW(handle, p.first.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(p.second.c_str()),
                              static_cast<DWORD>((p.second.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  RegCloseKey(handle);
  return ok;
}

// A setting of the store ("MRUProfile", "SharedIni"); an empty text removes it.
inline bool PutDbProfileSetting(const std::wstring& root, const wchar_t* name, const std::wstring& value) {
  const std::wstring key = DbProfileStoreKey(root);
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const bool ok = value.empty()
                      ? (RegDeleteValueW(handle, name), true)
                      : RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(handle);
  return ok;
}

// A setting's text, empty when it is not there.
inline std::wstring DbProfileSetting(const std::wstring& root, const wchar_t* name) {
  wchar_t text[1024] = L"";
  DWORD size = sizeof(text);
  if (RegGetValueW(HKEY_CURRENT_USER, DbProfileStoreKey(root).c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return std::wstring();
  return text;
}

// Every stored profile and setting removed; the store's key stays (a store made already
// keeps it open), and the root's key is made, so that a store opens.
inline void ClearDbProfiles(const std::wstring& root) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, DbProfileStoreKey(root).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS)
    return;
  wchar_t name[512];
  for (;;) {
    DWORD length = 512;
    if (RegEnumKeyExW(handle, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (RegDeleteTreeW(handle, name) != ERROR_SUCCESS) break;
  }
  for (;;) {
    DWORD length = 512;
    if (RegEnumValueW(handle, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (RegDeleteValueW(handle, name) != ERROR_SUCCESS) break;
  }
  RegCloseKey(handle);
}

inline void DeleteTestRegistryRoot(const std::wstring& root) { RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str()); }

}  // namespace kxsupport
