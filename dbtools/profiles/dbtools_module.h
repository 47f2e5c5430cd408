// The module that holds the database tools' strings, menus and bitmaps: kxdbtools.dll,
// or the program a unit test links the tools into.
#pragma once

#include <windows.h>

namespace kxdb {

// Set by DllMain.
void SetModule(HMODULE module);
// The module set, else the one this code was linked into.
HMODULE ThisModule();

}  // namespace kxdb
