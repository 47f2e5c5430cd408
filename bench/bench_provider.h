// The file-share source-control provider registered for a benchmark of its own (header only).
#pragma once

#include <windows.h>

#include <string>

#include "bench_folders.h"

namespace kxbench {

// Registers kxfilescc.dll beside this program as the provider "KX Native" below `machine`, a
// key of HKEY_CURRENT_USER that then stands for HKEY_LOCAL_MACHINE in this process; false when
// a key cannot be made.
inline bool RegisterFileShareProvider(const std::wstring& machine) {
  const std::wstring folder = ProgramFolder();
  const std::wstring vendor = L"Software\\Vendor\\KX Native";
  if (!SetUserText(machine + L"\\SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders", L"KX Native", vendor) ||
      !SetUserText(machine + L"\\" + vendor, L"SCCServerName", L"KX Native server") ||
      !SetUserText(machine + L"\\" + vendor, L"SCCServerPath", folder + L"kxfilescc.dll"))
    return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, machine.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  return RegOverridePredefKey(HKEY_LOCAL_MACHINE, key) == ERROR_SUCCESS;
}

}  // namespace kxbench
