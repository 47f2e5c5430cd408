// The entry point of kxcomgen.dll: it keeps the module handle whose resources the
// generator loads.
#include <windows.h>

#include "model/com_module.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kxcom::SetModule(instance);
  return TRUE;
}

// The module's first export: it does nothing.
extern "C" __declspec(dllexport) void WINAPI WEP(int) {}
