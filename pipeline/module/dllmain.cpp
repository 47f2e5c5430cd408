// The entry point of kxpipepainter.dll: it keeps the module handle, whose strings, menus
// and dialogs the painter loads. Nothing else happens at load or unload.
#include <windows.h>

#include "core/pipe_module.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxpp::SetModule(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// The module's first export: it does nothing.
extern "C" int __stdcall WEP(int) { return 1; }
