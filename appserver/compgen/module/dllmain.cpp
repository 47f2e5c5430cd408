// The entry point of kxcompgen.dll: it keeps the module handle whose resources the generator
// loads.
#include <windows.h>

#include "base/ocg_module.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kxocg::SetModule(instance);
  return TRUE;
}

// The module's first export: it does nothing.
extern "C" __declspec(dllexport) void WINAPI WEP(int) {}
