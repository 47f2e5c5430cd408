// The module that holds the pipeline painter's strings, menus and dialogs: kxpipepainter.dll,
// or the program a unit test links the painter into; and the text helpers every file uses.
#pragma once

#include <windows.h>

#include <string>

namespace kxpp {

// Set by DllMain.
void SetModule(HMODULE module);
// The module set, else the one this code was linked into.
HMODULE ThisModule();

// String `id` of the module, empty when it has none.
std::wstring Text(UINT id);
// String `id` used as a printf format for the arguments (at most 4096 characters).
std::wstring Format(UINT id, ...);
std::wstring FormatText(const wchar_t* format, ...);

}  // namespace kxpp
