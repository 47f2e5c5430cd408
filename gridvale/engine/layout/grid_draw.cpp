// The grid painter's small operations: whether grid lines show and in which colour,
// column x and width, the drop index and mark of a dragged column, shifting
// columns, and the lines under the columns of a row or band.
#include "layout/grid_painter.h"

#include <windows.h>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/sparse.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "layout/colours.h"
#include "core/units.h"
#include "core/band_record.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "expr/attr_eval.h"
#include "rowdata/group_breaks.h"

namespace {

GVExprNode* slotValue(GVExprNode** slot) { return slot ? *slot : nullptr; }

// A preview counts as paper here, although nothing is sent to a printer.
bool onPaper(const GVInstance* instance) {
  return (instance->stateFlags & (GV_STATE_PRINTING | GV_STATE_PRINT_PREVIEW)) != 0;
}

}  // namespace

// gridLines 0 shows lines everywhere, 2 on screen only and 3 on paper only; other values, 1
// included, show none.
int GVGridPainter::LinesShown() const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !instance->gridColumns) return 0;
  switch (instance->gridLines) {
    case 0:
      return 1;
    case 2:
      return onPaper(instance) ? 0 : 1;
    case 3:
      return onPaper(instance) ? 1 : 0;
    default:
      return 0;
  }
}

// How far left of its column a horizontal line starts. The order of the tests matters: native PDF
// output wins over both paper states, and a preview that also carries the printing bit gets 1, not
// 5.
int GVGridPainter::LineOffset() const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return 2;
  if (instance->nativePdfOutput == 1) return 2;
  if (instance->stateFlags & GV_STATE_PRINT_PREVIEW) return 1;
  if (instance->stateFlags & GV_STATE_PRINTING) return 5;
  return 2;
}

int32_t GVGridPainter::ColumnWidth(GVGob* gob) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !gob) return 0;
  return gvAttrLong(instance, slotValue(gvGridSlotsOf(gob->Record()).width));
}

int32_t GVGridPainter::ColumnX(GVGob* gob) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !gob) return 0;
  return gvAttrLong(instance, slotValue(gvGridSlotsOf(gob->Record()).x));
}

// The index before which a column dropped at client x would go. The half of the column under x
// decides: for a column from 100 to 160 the middle is 130, so x = 120 gives its own index and x =
// 130 the next one.
int GVGridPainter::DropIndexAt(int x, int keep) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!table) return 0;
  const int rightPane = instance->splitOffset > 0 && instance->splitOffset < x ? 1 : 0;
  // DropMarkX reads this pane later to place its mark, so a call with keep set leaves the pane of
  // the running drag alone.
  if (!keep) table->rightPane = static_cast<uint16_t>(rightPane);
  for (int i = 0; i <= table->LastIndex(); ++i) {
    GVGob* gob = table->ColumnGob(i);
    const int32_t left = gvReportToClientX(instance, rightPane, ColumnX(gob), 1);
    const int32_t width = ColumnWidth(gob);
    // Columns of no width cannot be dropped on. An x left of the first visible column also ends
    // here and gives that column's index.
    if (width > 0 && left + width >= x) return left + width / 2 > x ? i : i + 1;
  }
  return table->LastIndex() + 1;
}

// The mark stands at the right edge of the column before the drop index, in the pane DropIndexAt
// stored. An index past the end uses the last column; index 0 gives x 0.
int GVGridPainter::DropMarkX(int index) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!table || index <= 0 || table->count <= 0) return 0;
  const int column = index - 1 > table->LastIndex() ? table->LastIndex() : index - 1;
  GVGob* gob = table->ColumnGob(column);
  return gvReportToClientX(instance, table->rightPane, ColumnX(gob), 1) + ColumnWidth(gob);
}

// Moves the objects of the columns from first up to, but not including, end. The range is cut to 0
// and total, so entries beyond LastIndex can be moved too.
void GVGridPainter::ShiftColumns(int32_t pixels, int first, int end) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!table) return;
  if (first < 0) first = 0;
  if (end > table->total) end = table->total;
  for (int i = first; i < end; ++i) {
    for (GVGob* gob = table->FirstGob(i); gob; gob = table->NextGob(i)) {
      GVGobRecord* record = gob->Record();
      if (!record || record->kind == GV_GOB_CROSSTAB) continue;
      GVGridSlots slots = gvGridSlotsOf(record);
      if (slots.x && *slots.x) gvGridWriteX(instance, slots.x, gvAttrLong(instance, *slots.x) + pixels, 0);
      // An object with a second x, such as a line, has both ends moved by the same amount and
      // keeps its length.
      if (slots.x2 && *slots.x2) gvGridWriteX(instance, slots.x2, gvAttrLong(instance, *slots.x2) + pixels, 0);
    }
  }
}

COLORREF GVGridPainter::DetailBackground() const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return RGB(255, 255, 255);
  const uint32_t reportColour = instance->background.color;
  const GVBandRecord* detail = instance->detailBand;
  GVExprNode* colour =
      detail ? reinterpret_cast<const GVBackgroundBlock*>(detail->background)->slot[GV_BG_COLOR] : nullptr;
  if (!colour) return gvResolveColor(reportColour);
  const uint32_t value = static_cast<uint32_t>(gvEvalAttrLong(instance, colour));
  // A transparent detail band lets the report's own background through, so the report colour is
  // resolved in its place.
  return gvResolveColor(value & GV_COLOR_TRANSPARENT ? reportColour : value);
}

COLORREF GVGridPainter::LineColor(COLORREF background) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || (instance->stateFlags & GV_STATE_PRINTING)) return RGB(0, 0, 0);
  const uint32_t colour = static_cast<uint32_t>(instance->gridColor);
  // A transparent grid colour means the button face colour; on a background of that same colour
  // the shadow colour is used, as the line would otherwise not be seen.
  if (colour & GV_COLOR_TRANSPARENT)
    return GetSysColor(background == GetSysColor(COLOR_BTNFACE) ? COLOR_BTNSHADOW : COLOR_BTNFACE);
  return gvResolveColor(colour);
}

// Draws the line under a row piece by piece, one segment for each column. Returns the last column
// index, or -1 when there is nothing to draw with.
int GVGridPainter::DrawColumnLines(GVPaintContext* paint, const RECT* row, int leftLimit) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!table || !paint || !paint->dc || !row) return -1;
  const COLORREF colour = LineColor(DetailBackground());
  const bool tree = report_->IsTreeReport();
  for (int i = 0; i <= table->LastIndex(); ++i) {
    GVGob* gob = table->ColumnGob(i);
    // A column marked as sparse-hidden gets no segment. GridLinePass computes the marks for the
    // following row first, so a value that is suppressed there is not cut off from the cell above.
    if (!gob || !gob->Record() || (gob->Record()->flags & GV_GOB_FLAG_SPARSE_HIDDEN)) continue;
    // In a tree report the first column's segment starts at the left limit, so the line also
    // covers the space before that column.
    int32_t x0 = i == 0 && tree ? leftLimit : gvReportToClientX(instance, paint->pane, ColumnX(gob), 1);
    const int32_t x1 = x0 + ColumnWidth(gob);
    if (x0 >= x1 || x1 <= 0) continue;
    // The start is moved left to bridge the gap between columns: at offset 2, a column at 100 with
    // width 60 gets a line from 98 to 160. The empty test above uses the unmoved x0, so the offset
    // cannot make an empty column visible.
    x0 -= LineOffset();
    if (x0 < leftLimit) x0 = leftLimit;
    gvDrawGridLine(instance, paint->dc, x0, row->bottom, x1, row->bottom, colour, 0);
  }
  return table->LastIndex();
}

// The counterpart of DrawColumnLines: it draws at y just under those columns that are marked
// sparse-hidden. A band object is matched to its column by an equal x, not by name or index.
void GVGridPainter::DrawBandLines(GVPaintContext* paint, GVBand* band, int y, int leftLimit) const {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!table || !paint || !paint->dc || !band) return;
  const COLORREF colour = LineColor(DetailBackground());
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
    const int32_t x = ColumnX(gob);
    for (int i = 0; i <= table->LastIndex(); ++i) {
      GVGob* column = table->ColumnGob(i);
      if (ColumnX(column) != x) continue;
      if (column->Record() && (column->Record()->flags & GV_GOB_FLAG_SPARSE_HIDDEN)) {
        const int32_t x0 = gvReportToClientX(instance, paint->pane, x, 1);
        const int32_t x1 = x0 + ColumnWidth(gob);
        if (x1 < 1) return;
        const int32_t start = x0 - LineOffset() < leftLimit ? leftLimit : x0 - LineOffset();
        gvDrawGridLine(instance, paint->dc, start, y, x1, y, colour, 0);
      }
      // The first column with this x settles the object, whether a line was drawn or not.
      break;
    }
  }
}

void GVGridPainter::DrawBandRangeLines(GVPaintContext* paint, GVGroup* group, COLORREF /*background*/, int y,
                                       int leftLimit, const GVGroupRowRecord* groupBreak) const {
  // The trailers from the group's own outward, up to the outermost group whose run
  // ends at the row.
  if (!group || !groupBreak) return;
  for (GVGroup* at = group; at; at = at->previous) {
    DrawBandLines(paint, at->Trailer(), y, leftLimit);
    // Without an ending group the group's own trailer is the only one drawn. With a group of level
    // 3 and an ending level of 1, the trailers of levels 3, 2 and 1 are drawn and the walk stops
    // there.
    if (!groupBreak->ending || !at->Record() || at->Record()->level <= groupBreak->ending->level) break;
  }
}
