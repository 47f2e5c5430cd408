// Row and column navigation: the actions that move the current cell (next or previous
// row, column or page, first or last row or column, a row or a column by number), the
// checks of whether an object can take the focus, and the keyboard's share of them.
// The actions themselves are GVScrollManager::Scroll (layout/scroll_manager.h); the
// move of the current cell with the host's consent is control/current_cell.h's.
#pragma once

#include <stdint.h>
#include "gvnetengine/gvnetengine.h"

struct GVInstance;
struct GVGobRecord;

// Navigation actions of GVScrollManager::Scroll.
enum : int {
  GV_NAV_PRIOR_ROW = 1,  // one detail line up
  GV_NAV_NEXT_ROW = 2,
  GV_NAV_PRIOR_COLUMN = 3,  // wraps to the previous row's last column
  GV_NAV_NEXT_COLUMN = 4,   // wraps to the next row's first column
  GV_NAV_FIRST_COLUMN = 5,
  GV_NAV_FIRST_ROW = 6,  // and its first column
  GV_NAV_LAST_COLUMN = 7,
  GV_NAV_LAST_ROW = 8,  // and its last column
  GV_NAV_PRIOR_PAGE = 9,
  GV_NAV_NEXT_PAGE = 10,
  GV_NAV_TO_ROW = 11,      // argument: the 1-based row (0 or less: the first)
  GV_NAV_TO_COLUMN = 12,   // argument: the column number
  GV_NAV_SHOW_FIRST = 13,  // 13-18: nothing moves, the current cell comes into view
  GV_NAV_SHOW_LAST = 18,
};

// 1 when the detail band grows with its content or rows carry their own heights.
// Rows a wheel or navigation page turns: the detail area over the detail band's height,
// times the rows per detail line, plus 1; 0 without a detail height.
int gvRowsPerPage(GVInstance* instance);
int gvRowsVaryInHeight(const GVInstance* instance);
// 1 when 0 <= row < the primary buffer's row count.
int gvIsValidRow(const GVInstance* instance, int32_t row);
// 1 when the object refuses the focus at the instance's evaluation row: a column
// whose protect attribute is nonzero, a disabled button, and the other focusable
// kinds whose enabled attribute is 0.
int gvObjectRefusesFocus(GVInstance* instance, const GVGobRecord* object);
// 1 when the object can take the focus at the 0-based row: its width is positive, it
// does not refuse the focus, its visible attribute is absent or nonzero, and (rows of
// the detail band) the row has a height.
int gvObjectTakesFocus(GVInstance* instance, const GVGobRecord* object, int32_t row);
