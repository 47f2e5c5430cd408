/*
 * Supplies a DLL entry point that does no work and reports success.
 */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
