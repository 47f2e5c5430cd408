// The grid painter of a grid-style report: the small grid operations over the grid
// column table that painting and the column-drag handling use (whether lines show,
// their colour and offset, column x and width, where a dragged column drops,
// shifting columns, the lines under the columns of a row or band). The report
// object's larger grid operations (GVGridvale::PaintGridLines and its companions,
// model/gridvale.h) build on it.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGridvale;
class GVGob;
class GVGroup;
class GVBand;
struct GVPaintContext;
struct GVGroupRowRecord;

// The painter of a report holds only the report object.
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

 private:
  GVGridvale* report_;
};
