// What the report model asks of the layout above it: the report object's refresh, a
// modify that moved objects and a tree that expanded or collapsed rows lay the report
// out again, the refresh, a modify and a moved summary object repaint the control
// window through the instance's screen renderer, and a rebuilt grid column table and a
// moved grid column repaint it through the renderer drawing now, the report's scroll
// positions move its scroll manager, and reordered grid columns are sorted again. The control's instance set-up
// (control/instance.cpp) installs the table with the layout's own pass
// (layout/layout_visitor.h) and renderers; until then, and for a member left
// null, nothing is laid out or repainted. Each is asked once per operation, never per
// row or object.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "core/screen_requests.h"

class GVGridvale;
struct GVInstance;

// What a scroll request of the report object moves (GVLayoutRequests::scrollTo).
enum : int {
  GV_SCROLL_TO_VERTICAL = 0,  // the vertical position
  GV_SCROLL_TO_SPLIT = 1,     // the split of the two horizontal panes
  GV_SCROLL_TO_PANE = 2,      // the first pane's horizontal position
  GV_SCROLL_TO_PANE2 = 3,     // the second pane's
};

struct GVLayoutRequests {
  // Lays the report out again as gvRunLayout does over (report, target, flags): `flags`
  // 1 forces a complete layout, 0 lays out only when needed. The total layout height in
  // pixels.
  int32_t (*runLayout)(GVGridvale* report, HDC target, int flags);
  // Invalidates `area` (null: all) of `window` and has it erased as `erase` says, or
  // updates the window at once, through the renderer drawing now (the instance's
  // current renderer, the screen renderer or another; the screen renderer's own
  // requests are core/screen_requests.h): 1, or 0 when the instance has none.
  int (*invalidateCurrent)(GVInstance* instance, HWND window, const RECT* area, BOOL erase);
  int (*updateCurrent)(GVInstance* instance, HWND window);
  // Moves what `what` (GV_SCROLL_TO_*) names of the report's scroll manager to `pixels`:
  // 1, or 0 when the report has no scroll manager.
  int (*scrollTo)(GVGridvale* report, int what, int32_t pixels);
  // Sorts a grid-style report's grid column table again (a modify that reordered its
  // columns), as gvResortGridColumns does.
  void (*resortGridColumns)(GVGridvale* report);
};

// Installs the table the report model asks (null: nobody is asked). The table must
// outlive every instance.
void gvSetLayoutRequests(const GVLayoutRequests* requests);

// The layout pass through the installed table; 0 when it has none.
int32_t gvRequestLayout(GVGridvale* report, HDC target, int flags);
// The current renderer's invalidation and update through the installed table; 0 when it
// has none or the instance has no current renderer.
int gvRequestInvalidateCurrent(GVInstance* instance, HWND window, const RECT* area, BOOL erase);
int gvRequestUpdateCurrent(GVInstance* instance, HWND window);
// The scroll manager's move through the installed table; 0 when it has none or the
// report has no scroll manager.
int gvRequestScroll(GVGridvale* report, int what, int32_t pixels);
// The grid columns' resort through the installed table; nothing when it has none.
void gvRequestResortGridColumns(GVGridvale* report);
