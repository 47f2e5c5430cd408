// The entry point of kxdbtools.dll: it keeps the module handle, whose strings, menus and
// bitmaps the nodes and editors load.
#include <windows.h>

#include "profiles/dbtools_module.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxdb::SetModule(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
