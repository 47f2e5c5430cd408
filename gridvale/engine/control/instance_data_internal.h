// The data side of an instance: row buffers, recovery frame, screen renderer,
// display formats and the first bind, set up either for a control window at its
// creation or window-less (GVGridvale::InitData).
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;

// The window-creation set-up: 1, or 0 when the instance is no live report.
int gvSetUpWindowDataSide(GVInstance* instance, HWND window, uint32_t style);
