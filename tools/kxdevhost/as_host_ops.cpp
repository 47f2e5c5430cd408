// --as-host NAME.exe (as_host_ops.h).
#include "as_host_ops.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "host_ops.h"

namespace kxdevhost {

// Loads an empty module under the image name asked for, so that a lookup of that name in this
// process finds one. The name is checked first, then the module is copied and loaded, and one host
// name brings a second library with it.
bool LoadAsHost(const std::wstring& image) {
  // The size test comes first so that size() - 4 cannot wrap: "a.exe" passes, ".exe" alone does
  // not.
  const bool plain = image.size() > 4 && image.find_first_of(L"\\/:") == std::wstring::npos &&
                     _wcsicmp(image.c_str() + image.size() - 4, L".exe") == 0;
  if (!plain) {
    fwprintf(stderr, L"kxdevhost: --as-host takes a program's file name (NAME.exe), not %ls\n", image.c_str());
    return false;
  }
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (!n || n > MAX_PATH) return false;
  const std::wstring folder = std::wstring(temp) + L"kxdevhost_host_" + std::to_wstring(GetCurrentProcessId());
  // The result is not checked: an existing folder serves as well, and without a folder the copy
  // below fails.
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring module = folder + L"\\" + image;
  if (!CopyFileW((ProgramFolder() + L"kxemptymodule.dll").c_str(), module.c_str(), FALSE) ||
      !LoadLibraryW(module.c_str())) {
    fwprintf(stderr, L"kxdevhost: the module %ls cannot be made\n", module.c_str());
    return false;
  }
  if (_wcsicmp(image.c_str(), L"qendra.exe") == 0 && !LoadBeside(L"qndev.dll")) {
    fwprintf(stderr, L"kxdevhost: qndev.dll does not load\n");
    return false;
  }
  return true;
}

}  // namespace kxdevhost
