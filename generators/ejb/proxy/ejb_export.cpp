// EJB_GenerateEJBProxy, the engine's one export.
#include <windows.h>

extern "C" int WINAPI EJB_GenerateEJBProxy(const char*, const char*, const char*, const char*, char*) { return 0; }
