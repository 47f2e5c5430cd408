// The module whose resources (strings, dialogs, icons) the application-server generators'
// shared code loads: each generator DLL names itself at load; a test program is its own.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace kxocg {

HINSTANCE Module();
void SetModule(HINSTANCE instance);
// The text of string-table entry `id` of the module, empty when there is none.
std::wstring LoadText(UINT id);
// `format` with the texts put in place of its "%s", "%d" and "%i" placeholders in order
// (each text whole, never read as a format; "%%" gives "%"); a placeholder without a text
// stays empty.
std::wstring Fill(const std::wstring& format, std::initializer_list<std::wstring> texts);

}  // namespace kxocg
