// The entry point of kxejbproject.dll: it keeps the module handle, which every string, icon
// and dialog resource of the generator is loaded from.
#include <windows.h>

#include "ejb_state.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kxejb::SetModule(instance);
  return TRUE;
}
