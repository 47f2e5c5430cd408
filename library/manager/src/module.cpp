// Module entry of kxlibdir and its one export, the factory of the library manager.
#include <windows.h>

#include "kxlibmgr.h"
#include "lm_manager.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

KXLIBDIR_API int KX_KxlibdirFactory(IKX_LibraryManager** manager, int version) {
  if (!manager) return 1;
  *manager = version == KXLIBDIR_VERSION ? kxlib::CKX_LibraryManager90::Instance() : nullptr;
  return 1;
}
