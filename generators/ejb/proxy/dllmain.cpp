// The entry point of kxejbproxy.dll: the engine keeps no module state.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
