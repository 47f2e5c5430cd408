// The module's state: its handle (the resources' module; in a test program, the program's
// own), the factory's lock count and the string table's texts.
#include <windows.h>

#include <string>

#include "autogen.h"

namespace {

HMODULE g_module = nullptr;
LONG g_locks = 0;

}  // namespace

namespace kxauto {

HMODULE Module() { return g_module; }
void SetModule(HMODULE module) { g_module = module; }
int32_t LockCount() { return g_locks; }
void Lock(int lock) {
  if (lock) ++g_locks;
  else if (g_locks > 0) --g_locks;
}

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(g_module, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, length) : std::wstring();
}

}  // namespace kxauto
