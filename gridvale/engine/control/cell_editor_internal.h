// The in-place cell editor: the window procedure every editor window of a report is
// subclassed to. Message 1025 (0, 0) after the subclassing attaches the editor object.
#pragma once

#include <windows.h>

LRESULT CALLBACK gvEditCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The message that attaches a subclassed window, and the key-down the control simulates
// when it hands a typed character on (never raises a key event).
enum : UINT { GV_EDIT_ATTACH = WM_USER + 1, GV_EDIT_SIMULATED_KEYDOWN = WM_USER + 256 };

struct GVInstance;

// A button the report shows pressed is released (a click went into a cell's editor):
// the pressed button and its row are forgotten and the report window is repainted at
// once. 1 when a button was shown pressed, else 0.
int gvEditReleasePressedButton(GVInstance* instance);
