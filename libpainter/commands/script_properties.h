// The read-only "Properties" sheet of a script, for the painter's views and the object
// browser.
#pragma once

#include <windows.h>

#include "kxsystem.h"

// The sheet "Properties" with one page "General" (dialog 8181) whose read-only fields show
// the prototype and the signature (null: empty), over the owner's top-level window; its one
// button reads Close. The sheet's result. The context is the caller's IDE context (may be
// null).
INT_PTR PL_ShowScriptProperties(SyIdeContext* context, HWND owner, const wchar_t* prototype, const wchar_t* signature);
