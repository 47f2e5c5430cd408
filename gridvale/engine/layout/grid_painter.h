// The grid painter of a grid-style report: the small grid operations over the grid
// column table that painting and the column-drag handling use (whether lines show,
// their colour and offset, column x and width, where a dragged column drops,
// shifting columns, the lines under the columns of a row or band). The report
// object's larger grid operations (gvPaintGridLines and its companions, below) build
// on it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_list.h"

class GVGridvale;
class GVGob;
class GVGroup;
class GVBand;
struct GVGobRecord;
struct GVPaintContext;
struct GVGroupRowRecord;

// The painter of a report holds the report object and the state of a column drag.
class GVGridPainter {
 public:
  explicit GVGridPainter(GVGridvale* report = nullptr) : report_(report) {}
  void Init(GVGridvale* report) { report_ = report; }
  GVGridvale* Report() const { return report_; }

  // 1 when the report's "grid.lines" asks for lines on the current surface: 0
  // always, 1 never, 2 on screen only, 3 in preview and on paper only.
  int LinesShown() const;
  // How far left of a column's edge its row line starts, in pixels.
  int LineOffset() const;
  int32_t ColumnWidth(GVGob* gob) const;
  int32_t ColumnX(GVGob* gob) const;
  // The column index a column dragged to client x drops before; with `keep` 0 the
  // pane of x is remembered in the table.
  int DropIndexAt(int x, int keep) const;
  // The client x of the drop mark for an index.
  int DropMarkX(int index) const;
  // Moves the gobs of columns first ... end - 1 right by `pixels`.
  void ShiftColumns(int32_t pixels, int first, int end) const;
  // The horizontal lines under a row's columns, leaving out the columns whose
  // defining gob carries the repeated-value mark; the last column index.
  int DrawColumnLines(GVPaintContext* paint, const RECT* row, int leftLimit) const;
  // The lines under the gobs of one band that carry the grid-line mark.
  void DrawBandLines(GVPaintContext* paint, GVBand* band, int y, int leftLimit) const;
  void DrawBandRangeLines(GVPaintContext* paint, GVGroup* group, COLORREF background, int y, int leftLimit,
                          const GVGroupRowRecord* groupBreak) const;
  // The grid line colour over a background (black on paper).
  COLORREF LineColor(COLORREF background) const;
  // The detail band's background as RGB (the report's when the band has none).
  COLORREF DetailBackground() const;

  // The column drag the mouse runs.
  int32_t dragX = -1;  // where the feedback line of a drag was drawn, -1 none
  int dropIndex = -1;  // the drop index the move mark stands at

 private:
  GVGridvale* report_;
};

// The report object's grid operations (layout/grid_painter.cpp).
// The grid painter of a grid-style report (made on first use, kept by the report), or
// null; the operations below answer 0 or null, or do nothing, without one.
GVGridPainter* gvGridPainterOf(GVGridvale* report);
int gvGridLinesVisible(GVGridvale* report);
// The defining gob of the column under a client point in a row, or null.
GVGob* gvGridObjectAtPoint(GVGridvale* report, int32_t row, int x, int y);
// The resize cursor over a column's right edge in the header area (the column is
// recorded as the one to resize), else null.
HCURSOR gvGridResizeCursorAt(GVGridvale* report, int x, int y);
// A horizontal scroll step (pixels) snapped to column edges.
int32_t gvGridScrollStep(GVGridvale* report, int code, int rightPane, int32_t step);
// A click or drag on a column header at client x: the column selection, or the
// feedback line of a move or resize.
void gvUpdateCellSelection(GVGridvale* report, int x, int endOfDrag);
// The client x of the right edge of the last column drawn.
int32_t gvGridRightEdge(GVGridvale* report, GVPaintContext* paint);
// Sorts the grid column table again (a grid-style report's only).
void gvResortGridColumns(GVGridvale* report);
// The grid lines of the rows, bands and columns in the paint's update region.
void gvPaintGridLines(GVGridvale* report, GVPaintContext* paint);
int32_t gvLayoutNestedGridColumns(GVGridvale* report, GVGobRecord* nested, int32_t position);
// Ends a column move or resize started by the mouse.
void gvEndGridColumnDrag(GVGridvale* report);
// Adds the defining gobs of the columns whose cells in rows first ... last meet
// the rectangle to the list (made on first use).
void gvGridObjectsInRect(GVGridvale* report, const RECT* rect, KCLIST* list, int32_t firstRow, int32_t lastRow);
