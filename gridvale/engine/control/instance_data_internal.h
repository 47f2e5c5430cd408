// The data side of an instance: row buffers, recovery frame, screen renderer,
// display formats and the first bind, set up either for a control window at its
// creation or window-less (GVGridvale::InitData).
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;

// The window-creation set-up: 1, or 0 when the instance is no live report.
int gvSetUpWindowDataSide(GVInstance* instance, HWND window, uint32_t style);

// Gives a borrowed instance back when its control window goes: the window's timers,
// properties, drop-down and nested children and the control object go, the instance
// keeps its report, rows and pool and is window-less again, as before the window.
void gvDetachWindowSide(GVInstance* instance);
