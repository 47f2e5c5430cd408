// gvdesign.dll's entry point: it records its module handle for resources and window
// classes, registers the canvas classes, keeps the run window's module and registers the
// painter's clipboard format at process attach, and ends the English-query add-on at detach
// (and, when the module is unloaded while the process goes on, lets the shared property
// names go).
#include <windows.h>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/painter_module.h"
#include "layout/painter_services.h"
#include "propertymodel/property_names.h"
#include "shell/run_window.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxgvd::SetModule(instance);
    KXGVD_Init(instance);
    KXGVT_Init(instance);
    pgvRegisterClipboardFormat();
  } else if (reason == DLL_PROCESS_DETACH) {
    // At the process's end the string module and the English-query add-on may be gone
    // before this one.
    if (!reserved) {
      EwizClear();
      pgvReleasePropertyNames();
    }
  }
  return TRUE;
}

extern "C" int __stdcall WEP(int) { return 1; }

extern "C" HINSTANCE __stdcall gvGetInstance(void) { return kxgvd::Module(); }
