// The entry point of kxasmgen.dll: it keeps the module handle whose resources the generator
// loads.
#include <windows.h>

#include "mg_module.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kxmg::SetModule(instance);
  return TRUE;
}
