// Checks the painter makes before it changes the report: modify texts the engine must
// accept, and the error position shown in an edit control.
#pragma once

#include <windows.h>

#include "gvengine/gve_object.h"

// 1 when the report takes the modify text; else two boxes on the active window, "gvModify
// Error" with the engine's message and "gvModify Syntax" with the text, and 0.
int pgvModifyCheck(GveObject* report, const wchar_t* text);
// Replaces the selection of the dialog's edit control with the text, then selects what an
// error position points to: from the character before the first "#" to the next blank or
// comma, else from the first "(" to the first ")"; the caret is scrolled into view and the
// control gets the focus.
void pgvSelectErrorPosition(HWND dialog, int control, const wchar_t* text);
