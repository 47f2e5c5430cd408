// The provider's registry entries: registration as an MSSCCI provider, the visual
// difference settings, and the module's texts.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "fileshare_internal.h"

namespace fileshare {

HMODULE g_module = nullptr;

const char kProviderKey[] = "Software\\Talvern\\Korvexstudio\\17.0\\Native SCC";

namespace {

const char kInstalledKey[] = "SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders";
const char kProductKey[] = "Software\\Talvern\\Korvexstudio\\17.0";
const char kValueName[] = "KX Native";
const char kServerName[] = "KX Native SCC";
constexpr HRESULT kRegistrationFailed = static_cast<HRESULT>(0x80040201);

LSTATUS SetText(HKEY key, const char* name, const char* text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(strlen(text) + 1));
}

}  // namespace

std::string LoadText(UINT id, int size) {
  std::string text(static_cast<size_t>(size), '\0');
  const int length = LoadStringA(g_module, id, text.data(), size);
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

bool ReadDiffSettings(std::string* command, unsigned* bits) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProviderKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char text[300] = {};
  DWORD type = 0, size = sizeof text - 1;
  const bool read =
      RegQueryValueExA(key, "SccDiffUtil", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
      type == REG_SZ;
  char flags[9] = {};
  DWORD flagsSize = sizeof flags - 1;
  *bits = 3;
  if (RegQueryValueExA(key, "SccDiffFlags", nullptr, &type, reinterpret_cast<BYTE*>(flags), &flagsSize) ==
          ERROR_SUCCESS &&
      type == REG_SZ)
    *bits = static_cast<unsigned>(strtoul(flags, nullptr, 10));
  RegCloseKey(key);
  *command = text;
  return read;
}

int CountFilePlaces(const std::string& command) {
  const size_t first = command.find_first_of(" \t");
  if (first == std::string::npos) return 0;
  int count = 0;
  for (size_t i = first; i + 2 < command.size();) {
    const bool blank = command[i] == ' ' || (i == first && command[i] == '\t');
    if (blank && command[i + 1] == '%' && tolower(static_cast<unsigned char>(command[i + 2])) == 's') {
      ++count;
      i += 3;
    } else {
      ++i;
    }
  }
  return count;
}

}  // namespace fileshare

using namespace fileshare;

extern "C" HRESULT __stdcall DllRegisterServer() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstalledKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return kRegistrationFailed;
  const LSTATUS set = SetText(key, kValueName, kProviderKey);
  RegCloseKey(key);
  if (set != ERROR_SUCCESS) return kRegistrationFailed;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProviderKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return kRegistrationFailed;
  HRESULT result = kRegistrationFailed;
  if (SetText(key, "SCCServerName", kServerName) == ERROR_SUCCESS) {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(g_module, path, MAX_PATH + 1);
    if (length && length <= MAX_PATH && SetText(key, "SCCServerPath", path) == ERROR_SUCCESS) result = S_OK;
    const DWORD hide = 1;
    RegSetValueExA(key, "HideInVisualStudio", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hide), sizeof hide);
  }
  RegCloseKey(key);
  return result;
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstalledKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, kValueName);
    RegCloseKey(key);
  }
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegDeleteKeyA(key, "Native SCC");
    RegCloseKey(key);
  }
  return S_OK;
}
