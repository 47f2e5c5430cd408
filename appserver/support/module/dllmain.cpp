// The entry point of kxsrvsupport.dll: it keeps the module handle, whose strings and dialogs
// the library loads, and at unload frees the libraries the library loaded itself.
#include <windows.h>

#include "base/module_state.h"
#include "kxsrvsupport/kxsrvsupport.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxsrv::SetModule(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    kxsrv::FreeLoadedLibraries();
  }
  return TRUE;
}

// The module's first export: it does nothing.
KXSRV_API void WINAPI WEP(int) {}
