// The module handle of the database tools.
#include "profiles/dbtools_module.h"

namespace kxdb {
namespace {
HMODULE g_module = nullptr;
}  // namespace

void SetModule(HMODULE module) { g_module = module; }

HMODULE ThisModule() {
  if (g_module) return g_module;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace kxdb
