// The entry point of kxsrvsupport.dll: it keeps the module handle, whose strings and dialogs
// the library loads, and when it is unloaded frees the libraries it loaded itself.
#include <windows.h>

#include "base/module_state.h"
#include "kxsrvsupport/kxsrvsupport.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxsrv::SetModule(instance);
  } else if (reason == DLL_PROCESS_DETACH && !reserved) {
    // Unloaded while the process goes on: the libraries it loaded go with it. When the
    // process ends they are being taken down already and are left alone.
    kxsrv::FreeLoadedLibraries();
  }
  return TRUE;
}

// The module's first export: it does nothing.
KXSRV_API void WINAPI WEP(int) {}
