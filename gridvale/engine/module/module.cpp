// Module entry of gvnetengine: process-level start-up and shut-down, and the
// module's global allocation.
#include <windows.h>

#include <new>

#include "core/module_init.h"
#include "expr/agg.h"
#include "kxcommon/kc_pool.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      gvModuleInit(module);
      gvInstallAggregateHooks();
      break;
    case DLL_PROCESS_DETACH:
      gvModuleTerm();
      break;
    default:
      break;
  }
  return TRUE;
}

// Kept for hosts that call it; does nothing. Exported undecorated as ordinal 1 (see
// gvnetengine.def).
extern "C" void WINAPI WEP(int) {}

// Objects of the engine come from the shared run-time's global allocation, so an
// object made here may be freed by another module of the system.
void* operator new(size_t bytes) {
  if (void* block = KcNew(bytes ? bytes : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t bytes) { return operator new(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return KcNew(bytes ? bytes : 1); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return KcNew(bytes ? bytes : 1); }
void operator delete(void* block) noexcept { KcDelete(block); }
void operator delete[](void* block) noexcept { KcDelete(block); }
void operator delete(void* block, size_t) noexcept { KcDelete(block); }
void operator delete[](void* block, size_t) noexcept { KcDelete(block); }
