// The entry point of kxdbtools.dll: it keeps the module handle, whose strings, menus and
// bitmaps the nodes and editors load, and while loaded lends the report painter its
// sign-on of the painters' shared connection.
#include <windows.h>

#include "profiles/dbtools_module.h"
#include "profiles/signon.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxdb::SetModule(instance);
    DisableThreadLibraryCalls(instance);
    SySetDbSignonHooks(kxdb::SignonHooks());
  } else if (reason == DLL_PROCESS_DETACH) {
    if (SyGetDbSignonHooks() == kxdb::SignonHooks()) SySetDbSignonHooks(nullptr);
  }
  return TRUE;
}
