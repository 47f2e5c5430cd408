// Libraries of outside parties that the wizard loads when first needed: always by their full
// path in gvdesign's own folder, never through the system's search order.
#pragma once

#include <windows.h>

// Loads `name` from gvdesign's folder, or from the folder the environment variable
// `folderVariable` names when it is set (null: no such variable): the module, or null.
HMODULE pgvLoadOutsideLibrary(const wchar_t* name, const wchar_t* folderVariable);
