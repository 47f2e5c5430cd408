// The engine's module entry: it keeps its instance for the string and report resources.
#include <windows.h>

HINSTANCE g_plInstance = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_plInstance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
