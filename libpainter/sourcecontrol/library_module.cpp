// kxlibrary's own module instance, found from the address of this function.
#include "library_module.h"

HMODULE PL_LibraryModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&PL_LibraryModule), &module);
  return module;
}
