// What the layers below the layout ask of the instance's screen renderer: an
// invalidation of the control window, and an update of it at once. The control's
// instance set-up (control/instance.cpp) installs the table with the layout's screen
// renderer; until then, and for a member left null, nothing is repainted. Each is asked
// once per change that needs a repaint, never per row painted.
#pragma once

#include <windows.h>

struct GVInstance;

struct GVScreenRequests {
  // Invalidates `area` (null: all) of `window` and has it erased as `erase` says, or
  // updates the window at once, through the instance's screen renderer: 1, or 0 when
  // the instance has none (nothing happened).
  int (*invalidateWindow)(GVInstance* instance, HWND window, const RECT* area, BOOL erase);
  int (*updateWindow)(GVInstance* instance, HWND window);
};

// Installs the table the lower layers ask (null: nobody is asked). The table must
// outlive every instance.
void gvSetScreenRequests(const GVScreenRequests* requests);

// The screen renderer's invalidation and update through the installed table; 0 when it
// has none or the instance has no screen renderer.
int gvRequestInvalidate(GVInstance* instance, HWND window, const RECT* area, BOOL erase);
int gvRequestUpdate(GVInstance* instance, HWND window);
