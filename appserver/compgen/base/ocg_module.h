// The module whose resources (strings, dialogs, icons) the application-server generators'
// shared code loads: each generator DLL names itself at load; a test program is its own.
#pragma once

#include <windows.h>

#include <string>

namespace kxocg {

HINSTANCE Module();
void SetModule(HINSTANCE instance);
// The text of string-table entry `id` of the module, empty when there is none.
std::wstring LoadText(UINT id);

}  // namespace kxocg
