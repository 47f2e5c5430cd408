// Module entry of kxlibdir and its one export, the factory of the library manager.
#include <windows.h>

#include "kxlibdir/kxlibmgr.h"
#include "lm_manager.h"

// Callers load and free the module for each operation; its thread-local data takes a
// thread-local-storage slot at every load that no unload gives back, so loaded a few
// hundred times the process runs out of slots. The module stays loaded from its first
// load on (pinned), and a FreeLibrary leaves it in place.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(instance), &self);
  }
  return TRUE;
}

KXLIBDIR_API int KX_KxlibdirFactory(IKX_LibraryManager** manager, int version) {
  if (!manager) return 1;
  *manager = version == KXLIBDIR_VERSION ? kxlib::CKX_LibraryManager90::Instance() : nullptr;
  return 1;
}
