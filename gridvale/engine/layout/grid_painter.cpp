// The report object's grid operations: the grid lines of a paint, the right edge
// of the drawn columns, hit testing and the resize cursor of column edges, scroll
// steps snapped to columns, the feedback of a column drag and its end, resorting
// the columns and the columns' cells inside a rectangle.
#include "layout/grid_painter.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/notify.h"
#include "expr/attr_eval.h"
#include "core/units.h"
#include "expr/sparse.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_sort.h"
#include "layout/colours.h"
#include "layout/navigation_requests.h"
#include "layout/page_layout.h"
#include "layout/screen_renderer.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "expr/attr_eval.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

bool previewing(const GVInstance* instance) { return (instance->stateFlags & GV_STATE_PRINT_PREVIEW) != 0; }
bool printing(const GVInstance* instance) { return (instance->stateFlags & GV_STATE_PRINTING) != 0; }

// The layout state's width counts once it is positive; before that the client width stands in for
// it.
int32_t displayWidthOf(const GVInstance* instance) {
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  return state && state->displayWidth > 0 ? state->displayWidth : instance->clientWidth;
}

int32_t displayHeightOf(const GVInstance* instance) {
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  return state && state->displayHeight > 0 ? state->displayHeight : instance->clientHeight;
}

int32_t rowCountOf(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

}  // namespace

// Makes the painter on first use, and only for grid styles. The result is null for other styles
// and after a failed allocation, so callers test it.
GVGridPainter* gvGridPainterOf(GVGridvale* report) {
  if (!report->MadeGridPainter() && gvIsGridStyle(report->Instance()))
    report->SetGridPainter(new (std::nothrow) GVGridPainter(report));
  return report->MadeGridPainter();
}

int gvGridLinesVisible(GVGridvale* report) {
  GVGridPainter* painter = gvGridPainterOf(report);
  return painter ? painter->LinesShown() : 0;
}

// The client x where horizontal grid lines end. On paper it is the right edge of the last column
// that starts on the page, which may lie beyond the page, or -1 when no column starts there. On
// screen it is the last column's right edge, cut to the display width.
int32_t gvGridRightEdge(GVGridvale* report, GVPaintContext* paint) {
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  const int32_t display = instance ? displayWidthOf(instance) : 0;
  if (!painter || !table || table->count <= 0) return display;
  const int pane = paint ? paint->pane : 0;
  int32_t edge = -1;
  if (previewing(instance) || printing(instance)) {
    const GVLayoutState* state = gvLayoutStateIfAny(instance);
    const int32_t pageRight = previewing(instance) ? (state ? state->previewPageWidth : 0) : display;
    for (int i = 0; i <= table->LastIndex(); ++i) {
      GVGob* gob = table->ColumnGob(i);
      const int32_t x = painter->ColumnX(gob);
      // Stopping at the first column beyond the page relies on the columns being in order from
      // left to right.
      if (x >= pageRight) break;
      edge = gvReportToClientX(instance, pane, x, 1) + painter->ColumnWidth(gob);
    }
    return edge;
  }
  GVGob* last = table->LastColumnGob();
  edge = gvReportToClientX(instance, pane, painter->ColumnX(last), 1) + painter->ColumnWidth(last);
  if (edge > display && display > 0) edge = display;
  // When scrolling has put the last column wholly left of the window, the full display width is
  // used in place of a negative edge.
  return edge < 0 ? display : edge;
}

// --- the grid lines of a paint ---------------------------------------------------------------------

namespace {

// One paint of the grid lines, made on the stack and run once. The steps pass their results on
// through the fields: Rows finds the lowest line drawn, Extent turns that into the vertical range,
// and Columns and Frame draw within it. The constructor uses its arguments untested, so
// gvPaintGridLines checks them first.
class GridLinePass {
 public:
  GridLinePass(GVGridvale* report, GVGridPainter* painter, GVPaintContext* paint)
      : report_(report),
        instance_(report->Instance()),
        painter_(painter),
        paint_(paint),
        dc_(paint->dc),
        table_(report->Instance()->gridColumns) {
    paged_ = previewing(instance_) || printing(instance_);
    colour_ = painter_->LineColor(painter_->DetailBackground());
  }

  void Run() {
    x0_ = gvReportToClientX(instance_, paint_->pane, 0, 1);
    xr_ = gvGridRightEdge(report_, paint_);
    // On paper a negative edge means that no column starts on this page, so there is no grid to
    // draw.
    if (paged_ && xr_ < 0) return;
    // The row lines stay inside the detail band; the column lines and the frame run
    // through the header area, inside the update region.
    GVBandRecord* band = paint_->band;
    HRGN region = paint_->clipRegion;
    const int saved = SaveDC(dc_);
    // The band and clip region of the shared paint context are replaced just for the row lines.
    // Both are put back before the column lines, and the caller gets its context back as it was.
    paint_->band = instance_->detailBand;
    // The clips are selected, not combined: the bands painted before leave theirs.
    const bool native = (instance_->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT) != 0;
    paint_->clipRegion = ClipRegion();
    if (!native) SelectClipRgn(dc_, paint_->clipRegion ? paint_->clipRegion : paint_->updateRegion);
    Rows();
    RestoreDC(dc_, saved);
    paint_->band = band;
    paint_->clipRegion = region;
    const int savedAgain = SaveDC(dc_);
    // The detail clip would cut off the header part of the column lines and the frame, so this
    // second stage clips to the update region alone.
    if (!native) SelectClipRgn(dc_, paint_->updateRegion);
    // Must come after Rows, which sets bottom_, and before Columns and Frame, which read
    // extentBottom_.
    Extent();
    Columns();
    Frame();
    HeaderSeparators();
    RestoreDC(dc_, savedAgain);
    // The lines would cover the current row's focus mark: it is drawn over them.
    const GVTableData* data = instance_->rowData;
    if (!paged_ &&
        !(instance_->modeFlags & (static_cast<uint32_t>(GV_LAYOUT_MODE_NATIVE_DOCUMENT) | GV_MODE_NESTED_CHILD)) &&
        data && data->currentRow >= 0 && data->currentRow >= data->firstShownRow &&
        data->currentRow <= data->lastShownRow)
      report_->PaintRowFocus(paint_);
  }

 private:
  // Whether a line in this box needs drawing. A native document, or a paint without an update
  // region, takes all lines. Callers pass a box a pixel or two wider than the line, because a
  // rectangle of no height or width would meet nothing.
  bool Meets(int left, int top, int right, int bottom) const {
    if (instance_->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT) return true;
    if (!paint_->updateRegion) return true;
    RECT r = {left, top, right, bottom};
    return RectInRegion(paint_->updateRegion, &r) != FALSE;
  }

  void Line(int x1, int y1, int x2, int y2) const { gvDrawGridLine(instance_, dc_, x1, y1, x2, y2, colour_, 0); }

  HRGN ClipRegion() const {
    const GVBandRecord* detail = instance_->detailBand;
    if (!detail || (instance_->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT)) return nullptr;
    return paint_->pane ? detail->clipRegionRight : detail->clipRegion;
  }

  int32_t ClientY(int32_t y) const { return gvReportToClientY(instance_, instance_->detailBand, y, 1); }

  // Walks the shown rows from top to bottom, drawing group header lines, the row's own line and
  // then trailer lines. It leaves the last line's place in bottom_ (client y) and continuous_
  // (report y); with no rows bottom_ stays -1, which Extent tests.
  void Rows() {
    GVTableData* data = instance_->rowData;
    const int32_t rows = rowCountOf(instance_);
    top_ = 0;
    bottom_ = -1;
    if (!data || rows <= 0 || data->lastShownRow < 0) return;
    const int32_t first = data->firstShownRow < 0 ? 0 : data->firstShownRow;
    const int32_t last = std::min(data->lastShownRow, rows - 1);
    for (int32_t k = first; k <= last; ++k) {
      const int32_t y = gvRowYOffset(data, k);
      const int32_t height = gvRowHeight(data, k);
      const GVGroupRowRecord* breaks = gvRowGroupRecord(instance_, k);
      const GVRowLayoutExtra* extra = gvRowLayoutExtra(instance_, k);
      if (breaks && breaks->starting && extra) GroupHeaders(k, breaks, extra);
      const int32_t bottom = ClientY(y + height);
      // With sparse columns a row outside the update region is not skipped, so the sparse marks
      // are computed for each row in turn.
      if (Meets(x0_, bottom - 2, xr_, bottom) || instance_->sparseCount) {
        // The last shown row is closed by a full line, since no row follows on this page or screen
        // to join its cells to.
        if (!instance_->sparseCount || k == last) {
          Line(x0_, bottom - 1, xr_, bottom - 1);
        } else {
          // The marks of the next row decide the line under this one: a column whose value is
          // suppressed in row k + 1 gets no line below row k.
          gvComputeSparseRow(instance_, k + 1);
          RECT line = {x0_, bottom - 1, xr_, bottom - 1};
          painter_->DrawColumnLines(paint_, &line, x0_);
        }
      }
      bottom_ = bottom;
      // Kept in report coordinates, unlike bottom_, because Summary adds a band height to it
      // before converting to client y.
      continuous_ = y + height;
      if (breaks && breaks->ending && extra) GroupTrailers(k, breaks, extra);
    }
    // Leaves the marks standing for the last shown row. When just one row is shown the loop never
    // computes them, so this call is the one that does.
    if (instance_->sparseCount) gvComputeSparseRow(instance_, last);
    // The summary follows the final row of the data, so it gets a line only when that row is among
    // those shown.
    if (last == rows - 1) Summary();
  }

  GVGroup* GroupAt(int level) const {
    for (GVGroup* group = report_->FirstGroup(); group; group = group->next)
      if (group->Record() && group->Record()->level == level) return group;
    return nullptr;
  }

  // Goes from the outermost group that starts at this row inward, stacking the headers down from
  // headerY. A start at level 1 of three levels passes headers 1, 2 and 3.
  void GroupHeaders(int32_t /*row*/, const GVGroupRowRecord* breaks, const GVRowLayoutExtra* extra) {
    int32_t c = extra->headerY;
    for (GVGroup* group = GroupAt(breaks->starting->level); group; group = group->next) {
      const GVGroupRecord* record = group->Record();
      // A suppressed header takes up no room, so it must not add to c, or the headers below it
      // would get their lines too low.
      if (!record || record->headerSuppress) continue;
      const int32_t height = gvBandPixels(instance_, &record->header);
      const int32_t b = ClientY(c + height);
      bottom_ = b;
      // The line is limited to tree reports and level 0, but bottom_ and c move on for the other
      // headers too, because their height still counts.
      if (height > 1 && (report_->IsTreeReport() || record->level == 0) && Meets(x0_, b - 2, xr_, b))
        Line(x0_, b - 1, xr_, b - 1);
      c += height;
    }
  }

  // Goes from the innermost group outward, stacking the trailers down from trailerY. With three
  // levels and an ending level of 2, trailers 3 and 2 are passed and group 1 ends the loop.
  void GroupTrailers(int32_t /*row*/, const GVGroupRowRecord* breaks, const GVRowLayoutExtra* extra) {
    int32_t y = extra->trailerY;
    for (GVGroup* group = report_->LastGroup(); group; group = group->previous) {
      const GVGroupRecord* record = group->Record();
      if (!record) continue;
      if (record->level < breaks->ending->level) break;
      const int32_t height = gvBandPixels(instance_, &record->trailer);
      const int32_t t = ClientY(y + height) - 1;
      bottom_ = t + 1;
      // A trailer of one pixel or less is treated as having no content and gets no line.
      if (height > 1 && Meets(x0_, t - 1, xr_, t + 1)) Line(x0_, t, xr_, t);
      y += height;
    }
    // The summary band begins below the trailers, so the continuous y moves past them.
    continuous_ = y;
  }

  void Summary() {
    GVSummaryBand* summary = report_->SummaryBand();
    if (!summary || !summary->FirstGob()) return;
    const int32_t height = gvBandPixels(instance_, summary->Record());
    const int32_t y = ClientY(continuous_ + height) - 1;
    if (Meets(x0_, y - 1, xr_, y + 1)) Line(x0_, y, xr_, y);
    bottom_ = y + 1;
  }

  // Finds where the vertical lines start and end. detailTop_ lies below the upper header bands,
  // each counted with one pixel for its separator: a single upper band of 20 pixels gives d = 21
  // and detailTop_ = 22. With one header band it is 1.
  void Extent() {
    int32_t d = top_;
    for (GVHeaderBand* band = report_->FirstHeaderBand(); band && band != report_->LastHeaderBand(); band = band->next)
      d += gvBandPixels(instance_, band->Record()) + 1;
    detailTop_ = d + 1;
    if (bottom_ >= 0) {
      extentBottom_ = bottom_;
    } else {
      GVHeaderBand* last = report_->LastHeaderBand();
      // Without rows the column lines still run through the last header band, so an empty grid
      // shows its column headings divided.
      extentBottom_ = detailTop_ + (last ? gvBandPixels(instance_, last->Record()) : 0);
    }
    if (!paged_ && (instance_->presentationStyle == GV_PRESENTATION_TREE ||
                    instance_->presentationStyle == GV_PRESENTATION_GRID_TREE)) {
      // On screen a tree's lines stop above the footer; without this limit a partly shown last row
      // would carry them into it.
      const int32_t limit = displayHeightOf(instance_) -
                            (report_->FooterBand() ? gvBandPixels(instance_, report_->FooterBand()->Record()) : 0);
      if (extentBottom_ > limit) extentBottom_ = limit;
    }
  }

  // Draws a vertical line at the right edge of each visible column. The last column's line runs
  // unbroken from the top, as it closes the grid; the others start at detailTop_ and have their
  // upper part drawn by CrossUpperHeaders.
  void Columns() {
    for (int v = 0; v <= table_->LastIndex(); ++v) {
      GVGob* gob = table_->ColumnGob(v);
      const int32_t x = gvReportToClientX(instance_, paint_->pane, painter_->ColumnX(gob), 1);
      const int32_t w = painter_->ColumnWidth(gob);
      if (w <= 0) continue;
      const int32_t r = x + w;
      if (!Meets(r - 1, top_, r + 1, extentBottom_)) continue;
      // In a preview a column ending beyond the grid's right edge would put its line outside the
      // page's grid.
      if (previewing(instance_) && r > xr_) continue;
      const bool last = v == table_->LastIndex();
      const int32_t start = last ? top_ : detailTop_;
      if (!last) CrossUpperHeaders(r);
      Line(r, start, r, extentBottom_);
    }
  }

  // The first header band of several is always crossed; the further upper bands
  // only where neighbouring columns do not share their header cell, which only the
  // crosstab's header texts can tell: the others cross them all.
  void CrossUpperHeaders(int32_t r) {
    int32_t y = top_;
    for (GVHeaderBand* band = report_->FirstHeaderBand(); band && band != report_->LastHeaderBand();
         band = band->next) {
      // The two extra pixels make the piece reach the line below it: one upper band of 20 pixels
      // is crossed from 0 to 22, and detailTop_ is 22 as well.
      const int32_t span = gvBandPixels(instance_, band->Record()) + 2;
      Line(r, y, r, y + span);
      y += span;
    }
  }

  // Draws the line under the headers, and on paper the left side as well. The top line is needed
  // on paper and also on screen when there are several header bands. There is no right side here,
  // because the last column's line serves as one.
  void Frame() {
    const int32_t header = report_->HeaderHeight() - 1 + (paged_ ? top_ : 0);
    if (paged_) Line(x0_, top_, x0_, extentBottom_);
    Line(x0_, header, xr_, header);
    const bool severalHeaders = report_->FirstHeaderBand() && report_->FirstHeaderBand()->next;
    if (paged_ || severalHeaders) Line(x0_, top_, xr_, top_);
  }

  // Draws the line between each header band and the one above it, in pieces by column.
  void HeaderSeparators() {
    GVHeaderBand* firstBand = report_->FirstHeaderBand();
    for (GVHeaderBand* band = firstBand ? firstBand->next : nullptr; band; band = band->next) {
      const int32_t y = top_ + report_->HeaderHeightBefore(band) + 1;
      for (int v = 0; v <= table_->LastIndex(); ++v) {
        GVGob* gob = table_->ColumnGob(v);
        // A computed column gets its piece under the first header band but not under the later
        // ones, so its heading area stays undivided further down.
        if (gob->Record() && gob->Record()->kind == GV_GOB_COMPUTE && band != firstBand->next) continue;
        const int32_t x = gvReportToClientX(instance_, paint_->pane, painter_->ColumnX(gob), 1);
        // The piece starts left of the column to bridge the gap to its neighbour, but both ends
        // stay within the grid. A column scrolled out on either side then has to <= from and is
        // skipped.
        const int32_t from = std::max(x - painter_->LineOffset(), x0_);
        const int32_t to = std::min(x + painter_->ColumnWidth(gob), xr_);
        if (to > from && Meets(from, y - 1, to, y + 1)) Line(from, y, to, y);
      }
    }
  }

  GVGridvale* report_;
  GVInstance* instance_;
  GVGridPainter* painter_;
  GVPaintContext* paint_;
  HDC dc_;
  GVGridColumnTable* table_;
  bool paged_ = false;
  COLORREF colour_ = 0;
  // Client x of report position 0 in the painted pane, which moves with scrolling.
  int32_t x0_ = 0;
  int32_t xr_ = 0;
  int32_t top_ = 0;           // T
  int32_t bottom_ = -1;       // the current bottom, -1 before any row
  int32_t continuous_ = 0;    // continuous y below the last band passed
  int32_t detailTop_ = 0;     // D
  int32_t extentBottom_ = 0;  // B
};

}  // namespace

void gvPaintGridLines(GVGridvale* report, GVPaintContext* paint) {
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  // GridLinePass uses the painter, the table, the paint context and its device context without
  // testing them, so a missing one has to end here.
  if (!painter || !table || table->count <= 0 || !paint || !paint->dc || !painter->LinesShown()) return;
  GridLinePass(report, painter, paint).Run();
}

// --- hit testing and the resize cursor -----------------------------------------------------------

GVGob* gvGridObjectAtPoint(GVGridvale* report, int32_t row, int x, int y) {
  // Finds the cell of the given row under a client point, or null when the point misses it. The
  // caller supplies the row; y is used just to confirm it.
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!painter || !table || row < 0 || row >= rowCountOf(instance)) return nullptr;
  GVTableData* data = instance->rowData;
  const int32_t top = gvReportToClientY(instance, instance->detailBand, gvRowYOffset(data, row), 1);
  const int32_t height = gvRowHeight(data, row);
  // While the mouse-selection state is set, a border of 3 pixels inside each cell does not count
  // as a hit.
  const int inset = (instance->stateFlags & GV_STATE_SELECTED_MOUSE) ? 3 : 0;
  if (y < top + inset || y > top + height - inset) return nullptr;
  const int pane = instance->splitOffset > 0 && instance->splitOffset < x ? 1 : 0;
  for (int i = 0; i <= table->LastIndex(); ++i) {
    GVGob* gob = table->ColumnGob(i);
    const int32_t width = painter->ColumnWidth(gob);
    // The first column is tested even at zero width; further columns of no width cannot be hit.
    if (width <= 0 && i != 0) continue;
    const int32_t left = gvReportToClientX(instance, pane, painter->ColumnX(gob), 1);
    if (x < left + inset || x > left + width - inset) continue;
    GVGobRecord* record = gob->Record();
    if (!record) return nullptr;
    // Cells are hit while the current item takes part in the tab order; without a
    // current item only computed fields are.
    GVGobRecord* current =
        data && data->columnGobIndex && data->currentColumnGob >= 0 && data->currentColumnGob < data->columnGobCount
            ? data->columnGobIndex[data->currentColumnGob]
            : nullptr;
    if (current ? gvGobTabSequence(current) != GV_TAB_SEQUENCE_NONE : record->kind == GV_GOB_COMPUTE) return gob;
    return nullptr;
  }
  return nullptr;
}

// Gives the resize cursor when the point lies on a column edge in the header, and records the
// result in the table: resize for an edge, current for a column's inside. gvUpdateCellSelection
// and gvEndGridColumnDrag act on those two values later, so this is more than a query.
HCURSOR gvGridResizeCursorAt(GVGridvale* report, int x, int y) {
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  // During a drag the table must keep the columns the drag began with, so nothing is cleared or
  // set.
  if (!painter || !table || !painter->LinesShown() || table->drag) return nullptr;
  int32_t top = 0;
  if (previewing(instance)) top = gvUnitsToPixelsY(instance, instance->print.marginTop);
  // Leaving the header clears the resize column but keeps the current one.
  if (y < top || y > top + report->HeaderHeight()) {
    table->ClearResize();
    return nullptr;
  }
  table->ClearCurrent();
  table->ClearResize();
  const int m = GetSystemMetrics(SM_CXFRAME);
  const int pane = instance->splitOffset > 0 && instance->splitOffset < x ? 1 : 0;
  int found = -1;
  int32_t foundLeft = 0;
  for (int i = 0; i <= table->LastIndex() && found < 0; ++i) {
    GVGob* gob = table->ColumnGob(i);
    const int32_t left = gvReportToClientX(instance, pane, painter->ColumnX(gob), 1);
    const int32_t right = left + painter->ColumnWidth(gob);
    if (!(left < right || i == 0)) continue;
    // Well inside a column there is nothing to resize. The column becomes the current one only
    // when the report lets columns be moved.
    if (x > left + m && x < right - m) {
      if (instance->modeFlags & GV_MODE_GRID_COLUMNMOVE) table->current = static_cast<int16_t>(i);
      return nullptr;
    }
    // The edge can be caught from m pixels on either side, m being the width of a sizing frame.
    if (x >= right - m && x <= right + m) {
      found = i;
      foundLeft = left;
    }
  }
  if (found < 0) return nullptr;
  // Columns narrowed to nothing share this edge. The last of them is taken so that it can be
  // dragged open again: if column 3 ends at 200 and columns 4 and 5 have no width, catching the
  // edge at 198 picks column 5.
  if (x >= foundLeft + m)
    while (found < table->LastIndex() && painter->ColumnWidth(table->ColumnGob(found + 1)) <= 0) ++found;
  table->resize = static_cast<int16_t>(found);
  return instance->columnResizeCursor;
}

// --- scrolling by columns ------------------------------------------------------------------------

int32_t gvGridScrollStep(GVGridvale* report, int code, int rightPane, int32_t step) {
  // Returns the signed change of the pane's scroll position for a scroll code, snapped to a column
  // start where one is near enough; otherwise the caller's step is returned. 0 means there is
  // nothing to scroll. All positions compared are report pixels, with p the pane's left edge and w
  // the display width.
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!painter || !table || table->count <= 0) return 0;
  const GVClientOrigin origin = gvClientOriginOf(instance);
  const int32_t p = rightPane ? origin.rightScrollX : origin.leftScrollX;
  const int32_t w = displayWidthOf(instance);
  const int32_t u = std::max<int32_t>(10, w / 8);  // the horizontal line step of the display
  const int last = table->LastIndex();
  // Each column compared from 2 pixels left of it to its right edge.
  auto left = [&](int i) { return painter->ColumnX(table->ColumnGob(i)) - 2; };
  auto right = [&](int i) { return painter->ColumnX(table->ColumnGob(i)) + painter->ColumnWidth(table->ColumnGob(i)); };
  auto shown = [&](int i) { return painter->ColumnWidth(table->ColumnGob(i)) > 0; };
  // Going to column 0 means scroll position 0; the 2 pixel margin of left() would give a negative
  // position.
  auto to = [&](int i) { return i == 0 ? -p : left(i) - p; };
  switch (code) {
    case 0:  // a line left
      // Takes the nearest column start left of the edge. With p = 500 and u = 100, a column at x
      // 400 has left 398, which is within 2 * u, and gives -102; a column at 200 is too far off
      // and the step is used.
      for (int i = last; i >= 0; --i)
        if (shown(i) && left(i) < p) return left(i) < p - 2 * u ? step : to(i);
      return step;
    case 1:  // a line right
      // At scroll position 0 column 0 already stands at the edge, so the search starts with column
      // 1.
      for (int i = p == 0 ? 1 : 0; i <= last; ++i)
        if (shown(i) && left(i) > p) return left(i) <= p + 2 * u ? to(i) : step;
      if (right(last) <= p + w) return 0;
      // No column starts further right, so the rest of the last one is scrolled in without passing
      // its end: right edge 1000, p = 300 and w = 600 leave 100, so a step of 80 gives 80 and then
      // 20.
      return right(last) - p - w <= step ? right(last) - p - w : step;
    case 2:  // a page left
      for (int i = 0; i <= last; ++i)
        if (shown(i) && right(i) > p - w) return i < last && left(i + 1) < p ? to(i + 1) : step;
      return step;
    case 3: {  // a page right
      int found = -1;
      // Ends with the last visible column that starts before the pane's right edge, the one
      // probably cut off there; it becomes the leftmost of the next page.
      for (int i = 0; i <= last; ++i)
        if (shown(i) && left(i) < p + w) found = i;
      if (found < 0) return step;
      if (found == last && right(last) <= p + w) return 0;
      if (left(found) > p) return to(found);
      // The found column already starts at or before the left edge, so moving to its start would
      // not advance. The next column is taken or, for the last one, its right end.
      return found < last ? to(found + 1) : right(found) - p - w;
    }
    case 6:  // the leftmost column
      for (int i = 0; i <= last; ++i)
        if (shown(i)) return to(i);
      return 0;
    case 7:  // the rightmost column's right edge at the pane's right edge
      for (int i = last; i >= 0; --i)
        if (shown(i)) return right(i) - p - w;
      return 0;
    default:
      return 0;
  }
}

// --- a column drag -------------------------------------------------------------------------------

namespace {

// A click on a column header selects every row of its column through the control.
void selectHeaderColumn(GVInstance* instance, GVGob* column) {
  const wchar_t* name = column ? column->Name() : nullptr;
  if (!instance->control || !name) return;
  // The text gives first row, last row and column name: 12 rows and a column called price make
  // 1/12/price.
  const std::wstring text = L"1/" + std::to_wstring(rowCountOf(instance)) + L"/" + name;
  gvRequestSelectCells(instance, text.c_str());
  if (instance->window) UpdateWindow(instance->window);
}

}  // namespace

// Gives feedback while a column is resized or moved, and is called once more with endOfDrag to
// take the line away. The line is drawn by inverting the screen, so each line must be erased by
// drawing it again at exactly the same place.
void gvUpdateCellSelection(GVGridvale* report, int x, int endOfDrag) {
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!painter || !table || x < 0) return;
  // With drag set and no resize column, the current column's cells are selected and no line is
  // drawn.
  if (table->HasNoResize() && table->drag) {
    try {
      // Building the text may throw when memory runs out; the selection is then dropped and the
      // exception does not reach the caller.
      selectHeaderColumn(instance, table->CurrentColumnGob());
    } catch (const std::bad_alloc&) {
    }
    return;
  }
  // A resize draws its line at x, a move its mark at the drop index of x.
  const bool move = table->HasNoResize();
  if (move && table->HasNoCurrent()) return;
  const int index = move ? painter->DropIndexAt(x, 0) : -1;
  // The mark moves only from one drop index to another, so pointer moves within the same index
  // need no redraw.
  if (move && !endOfDrag && index == painter->dropIndex) return;
  // The feedback line goes where the window shows it; the drag's place is kept
  // either way, for the end of the drag.
  const int32_t previous = move ? painter->DropMarkX(painter->dropIndex) : painter->dragX;
  const bool hadLine = painter->dragX >= 0;
  if (!endOfDrag) {
    painter->dragX = x;
    painter->dropIndex = index;
  } else if (move) {
    painter->dragX = -1;
    painter->dropIndex = -1;
  }
  HWND window = instance->window;
  HDC dc = window ? GetDC(window) : nullptr;
  if (!dc) return;
  const int width = std::max(1, GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER));
  HPEN pen = CreatePen(PS_INSIDEFRAME, width, RGB(193, 193, 193));
  HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
  // Both modes undo themselves when the same line is drawn twice.
  const int oldMode = SetROP2(dc, move ? R2_NOTXORPEN : R2_NOT);
  const int32_t height = displayHeightOf(instance);
  auto draw = [&](int32_t at) {
    MoveToEx(dc, at, 0, nullptr);
    LineTo(dc, at, height);
  };
  if (hadLine) draw(previous);
  if (!endOfDrag) draw(move ? painter->DropMarkX(index) : x);
  SetROP2(dc, oldMode);
  // The pen is taken out of the device context before it is deleted, as a selected pen must not
  // be.
  if (oldPen) SelectObject(dc, oldPen);
  if (pen) DeleteObject(pen);
  ReleaseDC(window, dc);
}

// Completes a drag. With drag set the table moves the current column; otherwise the resize column
// gets a new width from dragX, objects that belong to or span it widen with it, and the columns to
// its right shift. Call it after the last gvUpdateCellSelection, which leaves dragX in place for
// it.
void gvEndGridColumnDrag(GVGridvale* report) {
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!painter || !table) return;
  if (table->drag) {
    if (table->HasNoCurrent()) return;
    if (table->MoveColumn()) {
      instance->stateFlags |= GV_STATE_COLUMNS_CHANGED;
      gvNotify(instance, GV_NOTIFY_DRAG_ENDED);
    }
    return;
  }
  if (table->HasNoResize() || painter->dragX < 0) return;
  const int column = table->resize;
  GVGob* gob = table->ColumnGob(column);
  const int32_t left = painter->ColumnX(gob);
  const int32_t right = left + painter->ColumnWidth(gob);
  const GVClientOrigin origin = gvClientOriginOf(instance);
  // dragX is a client position, while left and right are report positions, so the pane's scrolling
  // is added. In a right pane with split offset 300, bar width 4 and scroll position 500, a dragX
  // of 400 becomes 596.
  int32_t at = painter->dragX + (table->rightPane ? origin.rightScrollX - origin.splitOffset - origin.splitBarWidth
                                                  : origin.leftScrollX);
  int32_t change = at - right;
  if (at < left) {
    if (column > 0) {
      GVGob* previous = table->ColumnGob(column - 1);
      // Dropped left of the column's own start, the column closes up to the one before it. If that
      // ends at 98 and this column runs from 100 to 160, the change is -62, which the limit below
      // turns into -60.
      change = painter->ColumnX(previous) + painter->ColumnWidth(previous) - right;
    } else {
      change = -painter->ColumnWidth(gob);
    }
  }
  const int32_t width = painter->ColumnWidth(gob);
  // A column that has no width already can only be widened.
  if (change < 0 && width <= 0) return;
  if (width + change < 0) change = -width;  // a column narrows to nothing, not below
  instance->stateFlags |= GV_STATE_COLUMNS_CHANGED;
  auto widen = [&](GVGob* target) {
    GVGobRecord* record = target->Record();
    if (!record || record->kind == GV_GOB_CROSSTAB) return;
    GVGridSlots slots = gvGridSlotsOf(record);
    // A line has no width of its own; its second x is moved in its place.
    GVExprNode** slot = slots.line ? slots.x2 : slots.width;
    if (!slot || !*slot) return;
    // The dragged width replaces a width the column computed: its expression goes.
    auto* value = reinterpret_cast<GVExprValue*>(*slot);
    // Only the dragged column loses its expression; attached objects and spanning headers keep
    // theirs.
    if (target == gob && value->tree) {
      value->tree = nullptr;
      value->evaluate = 0;
    }
    // Objects narrower than the column could fall below zero, so each width stops at 0 on its own.
    const int32_t now = gvAttrLong(instance, *slot) + change;
    gvGridWriteX(instance, slot, now < 0 ? 0 : now, 0);
  };
  for (GVGob* attached = table->FirstGob(column); attached; attached = table->NextGob(column)) widen(attached);
  // Header texts of other columns that reach over report one widen with it too.
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next)
    for (GVGob* text = band->FirstGob(); text; text = text->next) {
      // Texts attached to this column were widened by the loop above and would otherwise get the
      // change twice.
      if (!text->Record() || text->Record()->kind != GV_GOB_TEXT || table->IndexOfAttachedGob(text) == column) continue;
      const int32_t x = painter->ColumnX(text);
      // Overlap is tested against the column's old edges, as the columns have not been shifted
      // yet.
      if (x < right && x + painter->ColumnWidth(text) > left) widen(text);
    }
  // Comes after the widening, since the overlap test above needs the old positions. The range runs
  // to total, so entries past the last column follow as well.
  painter->ShiftColumns(change, column + 1, table->total);
  // The change is in pixels but the report width is kept in report units, hence the conversion.
  instance->reportWidth += gvPixelsToUnitsX(instance, change);
  report->SetDisplaySize(displayWidthOf(instance), displayHeightOf(instance));
  // Cleared before the notifications, so that a handler calling back in finds no resize left to
  // finish.
  painter->dragX = -1;
  gvNotify(instance, GV_NOTIFY_DRAG_ENDED);
  gvNotify(instance, GV_NOTIFY_GRID_DRAG_ENDED);
  if (instance->renderer && instance->window) {
    instance->renderer->Invalidate(instance->window, nullptr, FALSE);
    instance->renderer->Update(instance->window);
  }
}

// --- resorting and the cells inside a rectangle --------------------------------------------------

void gvResortGridColumns(GVGridvale* report) {
  // Puts the column table in order again by building a new table and swapping it in. If memory
  // runs out on the way the old table stays in use unchanged.
  GVInstance* const instance = report->Instance();
  GVGridColumnTable* old = instance ? instance->gridColumns : nullptr;
  if (!old || !gvIsGridStyle(instance)) return;
  std::vector<void*> order;
  try {
    // The pointers lead into the old table's entries. Sorting them leaves the entries where they
    // are, so the old table must live until the copy below is done.
    for (int i = 0; i < old->total; ++i) order.push_back(old->EntryAt(i));
  } catch (const std::bad_alloc&) {
    return;
  }
  if (order.size() > 1) KcSortItems(instance, order.data(), static_cast<uint16_t>(order.size()), gvCompareGridColumns);
  GVGridColumnTable* table = gvGridColumnTableCreate(sizeof(GVGridColumnTable), report, old->total);
  if (!table) return;
  // The general state is copied first; the loop then overwrites the entries in sorted order. The
  // other way round, CopyFrom could undo the sorting.
  table->CopyFrom(old);
  for (size_t i = 0; i < order.size(); ++i) {
    const auto* entry = static_cast<const GVGridColumnEntry*>(order[i]);
    table->entries[i] = *entry;
  }
  // The instance gets the new table before the old one is freed, so it never points to freed
  // memory. Layout and tab order follow, as both belong to the new order.
  instance->gridColumns = table;
  gvGridColumnTableFree(old);
  table->Layout(0, nullptr);
  table->RenumberTabOrder();
}

int32_t gvLayoutNestedGridColumns(GVGridvale* /*report*/, GVGobRecord* /*nested*/, int32_t /*position*/) {
  // A nested report's columns are placed in its child instance, and the engine makes
  // no nested children yet: there is nothing to place.
  return 0;
}

// Adds each column that has at least one cell in the rectangle to the list, once. The rectangle is
// in report pixels: no client or scroll shift is applied to the cells.
void gvGridObjectsInRect(GVGridvale* report, const RECT* rect, KCLIST* list, int32_t firstRow, int32_t lastRow) {
  GVInstance* const instance = report->Instance();
  GVGridPainter* painter = gvGridPainterOf(report);
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!painter || !table || !rect || !list) return;
  GVTableData* data = instance->rowData;
  const int32_t rows = rowCountOf(instance);
  for (int i = 0; i <= table->LastIndex(); ++i) {
    GVGob* gob = table->ColumnGob(i);
    const int32_t width = painter->ColumnWidth(gob);
    if (width <= 0 && i != 0) continue;
    const int32_t left = painter->ColumnX(gob);
    // The row range may reach outside the data; it is cut to the rows that exist, and a range that
    // lies wholly outside finds nothing.
    for (int32_t row = std::max(firstRow, 0); row <= lastRow && row < rows; ++row) {
      const int32_t top = gvRowYOffset(data, row);
      RECT cell = {left, top, left + width, top + gvRowHeight(data, row)};
      RECT meet;
      // IntersectRect fails for empty rectangles and for ones that merely touch, so a first column
      // of no width is never listed.
      if (!IntersectRect(&meet, &cell, rect)) continue;
      // The list is made at the first hit. A null list that stays null tells the caller that no
      // cell was met, or that the list could not be created.
      if (!*list) *list = KcListCreate(instance->pool, instance->subPool);
      if (*list) KcListAppend(*list, gob);
      // One cell is enough; going on down the rows would list the same column again.
      break;
    }
  }
}
