// kxemptymodule.dll (tests only): a module that does nothing. Copied under a host
// program's image name ("qendra.exe", "brenmoor.exe", ...) and loaded, it makes the host
// tests see that program.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
