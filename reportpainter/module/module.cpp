// gvdesign.dll's entry point: at process attach it records its module handle and registers
// the canvas window classes, which stay registered for the life of the process.
#include <windows.h>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kxgvd::SetModule(instance);
    KXGVD_Init(instance);
  }
  return TRUE;
}
