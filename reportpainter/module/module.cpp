// gvdesign.dll's entry point: it records its module handle for resources and window classes.
#include <windows.h>

#include "canvas/canvas_module.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kxgvd::SetModule(instance);
  return TRUE;
}
