// The shown rows: the table's first and last shown row kept in step with the vertical
// scroll position, and the row positions they are found by. Rows sit at the y offsets
// of their own layout records (pixels from the top of the row area); rows of one
// detail line of an N-up layout, and rows that take no height, share one y offset.
#pragma once

#include <stdint.h>

struct GVInstance;

// Ten fields filled by gvRowPosition: the row, its y, the first and last row of its
// run, the nearest shown rows of the run toward row 0 and toward the last row (-1
// when none), the new-section mark, the group-position mark, the moved-up mark and
// the final y.
struct GVRowPositionRecord {
  int32_t row;
  int32_t y;
  int32_t runFirst;
  int32_t runLast;
  int32_t shownBefore;
  int32_t shownAfter;
  int32_t newSection;
  int32_t groupPosition;
  int32_t movedUp;
  int32_t finalY;
};

// Recomputes the first and last shown row (-1 both without rows); re-evaluates the page
// aggregates when the range changed or `force` is set.
void gvComputeVisibleRows(GVInstance* instance, int force);
// The row's y (pixels), or -1 without rows or for a row out of range; fills the record
// when one is given.
int32_t gvRowPosition(GVInstance* instance, int32_t row, GVRowPositionRecord* record);
// The row shown at a vertical scroll position (0 without rows).
int32_t gvRowAtPosition(GVInstance* instance, int32_t y);
// The number of rows whose y is not greater than the offset (at least 0).
int32_t gvFirstRowBelow(GVInstance* instance, int32_t y);
// The detail area's height in pixels: the client height less the header and footer.
int32_t gvDetailAreaHeight(const GVInstance* instance);
