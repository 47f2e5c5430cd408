// kxgeneric.dll: the module that carries the generic application template as a library
// appended to its file. Its one export names the template's placeholder.
#include <windows.h>

extern "C" __declspec(dllexport) const wchar_t* KxGenericPlaceholder(void) { return L"kx$$$generic$app$"; }
