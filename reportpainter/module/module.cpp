// gvdesign.dll's entry point: it records its module handle for resources and window
// classes, registers the canvas classes, keeps the run window's module and registers the
// painter's clipboard format at process attach, and ends the English-query add-on at detach.
#include <windows.h>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/painter_module.h"
#include "layout/painter_services.h"
#include "shell/run_window.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxgvd::SetModule(instance);
    KXGVD_Init(instance);
    KXGVT_Init(instance);
    pgvRegisterClipboardFormat();
  } else if (reason == DLL_PROCESS_DETACH) {
    EwizClear();
  }
  return TRUE;
}

extern "C" int __stdcall WEP(int) { return 1; }

extern "C" HINSTANCE __stdcall gvGetInstance(void) { return kxgvd::Module(); }
