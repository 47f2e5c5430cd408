// The module the compiler's code is in, and its resources.
#include <windows.h>

#include "context/cm_module.h"

void* cm_module_handle(void) {
  static HMODULE module = [] {
    HMODULE found = nullptr;
    // Any function of this library names its module: the DLL, or a test program.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&cm_module_handle), &found);
    return found;
  }();
  return module;
}

const void* cm_load_grammar(int id, uint32_t* size) {
  if (size) *size = 0;
  HMODULE module = static_cast<HMODULE>(cm_module_handle());
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(256));
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return nullptr;
  const void* bytes = LockResource(loaded);
  if (bytes && size) *size = SizeofResource(module, found);
  return bytes;
}

void cm_release_grammar(const void*) {}
