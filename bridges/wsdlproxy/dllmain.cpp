// The entry point of kxwsdlproxy.dll: it keeps the module handle whose string table the
// library's texts come from.
#include <windows.h>

#include "wsdl_module.h"

namespace {
HINSTANCE g_module = nullptr;
}

HINSTANCE WsdlModule() { return g_module; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
