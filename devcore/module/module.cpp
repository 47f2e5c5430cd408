// The module of kxdevcore: its handle and string table.
#include <windows.h>

#include "dv_module.h"

namespace {
// Keeps the DLL's own handle, stored by DllMain at process attach, through which the functions
// below reach its string table and its folder.
HMODULE g_module = nullptr;
}

namespace kxdv {

HMODULE Module() { return g_module; }

std::wstring String(UINT id) {
  const wchar_t* text = nullptr;
  // A buffer size of 0 makes LoadStringW hand back a pointer to the resource itself, which need
  // not be terminated, so the returned length bounds the copy.
  const int length = LoadStringW(g_module, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, length) : std::wstring();
}

std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return {};
  std::wstring folder(path, n);
  const size_t slash = folder.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

}  // namespace kxdv

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}
