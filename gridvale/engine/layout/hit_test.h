// Hit testing and the mouse cursor: which band, row and report object lie under a
// client point of a report control, and the cursor the control shows there (the
// sizing cursors over the frame of a movable or resizable object, the row-resize
// cursor at the bottom edge of a detail row, else the mouse-pointer attribute of the
// object, band or report). Rows are 0-based here, as the evaluation row is.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
struct GVBandRecord;
struct GVGobRecord;

// What the mouse is over, as the cursor logic leaves it for the mouse handler
// (GVInstance::mouseAction): the handles of a movable or resizable object, the
// row-resize edge and the column-resize states of the grid styles.
enum : int16_t {
  GV_MOUSE_NONE = 0,
  GV_MOUSE_TOP = 1,
  GV_MOUSE_TOP_LEFT = 2,
  GV_MOUSE_TOP_RIGHT = 3,
  GV_MOUSE_LEFT = 4,
  GV_MOUSE_RIGHT = 5,
  GV_MOUSE_BOTTOM = 6,
  GV_MOUSE_BOTTOM_LEFT = 7,
  GV_MOUSE_BOTTOM_RIGHT = 8,
  GV_MOUSE_MOVE = 9,  // over an object that moves with the mouse
  GV_MOUSE_ROW_RESIZE = 10,
  GV_MOUSE_COLUMN_RESIZE = 11,
  GV_MOUSE_COLUMN_MOVE = 12,
};

// The band, row and object under a client point. *row is -1 and *band null outside
// the client area or every band; *bandTop is the hit band's client top (0 for the
// foreground and background bands). *objectRect, when given, receives the object's
// hit rectangle in client pixels. The evaluation row is left at the row found.
// 1 an object was hit; -1 no object, but the point is on a row's resize edge; 0
// otherwise. Any output may be null.
int gvHitTest(GVInstance* instance, int x, int y, GVGobRecord** object, int32_t* row, GVBandRecord** band,
              int16_t* bandTop, RECT* objectRect);

// The first object of a band's list (from `first`) under the point, group boxes only
// where no other object is; `bandOffset` is the band's client top (for the detail
// band, where the row's own coordinates start). Null when none; *rect, when given,
// receives the object's hit rectangle.
GVGobRecord* gvGobAtPoint(RECT* rect, GVGobRecord* first, GVInstance* instance, GVBandRecord* band, int x, int y,
                          int rightPane, int32_t bandOffset, int32_t row);

// 1 when the object's enabled attribute evaluates to 0 (kinds without one: never).
int gvGobIsDisabled(GVGobRecord* object, GVInstance* instance);

// The row under a client y: -1 without rows; the first shown row above the rows and
// in the header bands, the last shown row in the footer and below the client area.
int32_t gvRowAtPoint(GVInstance* instance, int x, int y);

// 1 when the rectangles overlap or touch.
int gvRectsOverlap(const RECT* a, const RECT* b);

// Chooses and sets the cursor for a client point (WM_SETCURSOR); sets the instance's
// mouse-action state and the object under the mouse for the mouse handler.
void gvUpdateCursor(GVInstance* instance, int x, int y);
