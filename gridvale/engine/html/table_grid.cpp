// The table grid: rectangles at grid resolution, column boundaries with their one-unit
// tolerance, overlap resolution, and each band's rows and cells.
#include "html/table_grid.h"

#include <windows.h>

#include <algorithm>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "layout/layout_visitor.h"
#include "layout/paint_entry.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/gridvale.h"

namespace {

// One vertical (left/right) or horizontal (top/bottom) edge of a rectangle.
struct Edge {
  // Borrowed from the renderer's cell list: the sorts reorder the edges, and the sweeps write
  // column and row indexes through this pointer.
  GVCellRect* rect;
  bool closing;  // right or bottom edge
};

int32_t edgeX(const Edge& e) { return e.closing ? e.rect->right : e.rect->left; }
int32_t edgeY(const Edge& e) { return e.closing ? e.rect->bottom : e.rect->top; }

// Position; at equal positions the closing edge first; then the cross coordinate;
// then the list position.
bool beforeAcross(const Edge& a, const Edge& b) {
  // With closing edges first, touching rectangles do not meet: one that ends at 10 leaves the
  // sweep before one that starts at 10 enters it.
  if (edgeX(a) != edgeX(b)) return edgeX(a) < edgeX(b);
  if (a.closing != b.closing) return a.closing;
  if (a.rect->top != b.rect->top) return a.rect->top < b.rect->top;
  return a.rect->sequence < b.rect->sequence;
}
bool beforeDown(const Edge& a, const Edge& b) {
  if (edgeY(a) != edgeY(b)) return edgeY(a) < edgeY(b);
  if (a.closing != b.closing) return a.closing;
  if (a.rect->left != b.rect->left) return a.rect->left < b.rect->left;
  return a.rect->sequence < b.rect->sequence;
}

std::vector<Edge> edgesOf(const std::vector<GVCellRect*>& rects) {
  std::vector<Edge> edges;
  edges.reserve(rects.size() * 2);
  for (GVCellRect* r : rects) {
    // A dropped rectangle yields no edges, so it sets no boundary and its row and column indexes
    // stay as they were.
    if (!r->active) continue;
    edges.push_back({r, false});
    edges.push_back({r, true});
  }
  return edges;
}

bool inside(const GVCellRect& a, const GVCellRect& b) {
  // Shared edges count as inside, so two identical rectangles each contain the other.
  return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

void moveRight(GVCellRect* r, int32_t left) {
  const int32_t shift = left - r->left;
  // Left 10, right 20 moved to 11 becomes 11 to 20, which leaves the right boundary alone. A
  // rectangle one unit wide has to move whole, or it would become empty.
  if (shift == 1 && r->right - r->left > 1) {
    r->left = left;  // a one-unit shift narrows rather than moves
    return;
  }
  r->left = left;
  r->right += shift;
}

void moveDown(GVCellRect* r, int32_t top) {
  // The bottom goes first because the shift is measured from the old top: 2 to 5 moved to 5 gives
  // 5 to 8.
  r->bottom += top - r->top;
  r->top = top;
}

// Decisions by row band (0-3) and column band (0-3): 'D' down, 'R' right.
constexpr char kArrivingLower[4][5] = {"RRRR", "DRRR", "DDRR", "DDDR"};
// Here 'D' moves the open rectangle below the arriving one; in the table above it moves the
// arriving one. Column 3 is 'R' in every row of both tables.
constexpr char kArrivingHigher[4][5] = {"DDDR", "DDRR", "RRRR", "RRRR"};

int32_t quarter(int32_t part, int32_t whole) {
  if (whole <= 0) return 0;
  // Part 5 of 8 gives 20 / 8 = 2; a part at or past the end is held at 3, so the result can index
  // the tables directly.
  return std::clamp(part * 4 / whole, 0, 3);
}

// `s` was open when `r` arrived and their spans meet.
void resolvePair(GVCellRect* s, GVCellRect* r) {
  // Containment is settled by dropping one rectangle, not by moving it. The arriving one goes,
  // unless both start at the same left edge and it is the wider: 0 to 5 gives way to 0 to 9.
  if (inside(*r, *s) || inside(*s, *r)) {
    if (s->left == r->left && s->right < r->right) s->active = 0;
    else r->active = 0;
    return;
  }
  // An overlap of one unit across selects column 3, hence 'R', and moveRight then narrows a wider
  // arrival by that unit instead of moving it.
  const int32_t col = s->right - r->left == 1 ? 3 : quarter(r->left - s->left, s->right - s->left);
  if (r->top >= s->top) {
    int32_t row;
    // Tops one unit apart count as level, and row 0 of the table sends the arrival right whatever
    // its column.
    if (r->top - s->top == 1) row = 0;
    else if (s->bottom - r->top == 1) row = 3;
    else row = quarter(r->top - s->top, s->bottom - s->top);
    if (r->top == s->top && r->bottom == s->bottom) row = 0;
    if (kArrivingLower[row][col] == 'D') moveDown(r, s->bottom);
    else moveRight(r, s->right);
  } else if (r->bottom < s->bottom) {
    int32_t row;
    // Measured from the top of the open rectangle to the arrival's bottom: with the open one at 10
    // to 20 and the arrival at 4 to 12, 2 * 4 / 10 gives row 0.
    if (r->bottom - s->top == 1) row = 0;
    else if (s->bottom - r->bottom == 1) row = 3;
    else row = quarter(r->bottom - s->top, s->bottom - s->top);
    if (kArrivingHigher[row][col] == 'D') moveDown(s, r->bottom);
    else moveRight(r, s->right);
  } else {
    // The arrival starts above the open rectangle and reaches at least to its bottom, so neither
    // can go below the other by a small step.
    moveRight(r, s->right);
  }
}

// The position attributes of a control in pixels at the instance's current resolution.
void controlRect(GVInstance* instance, GVGobRecord* record, int32_t values[4]) {
  gvGobRectValues(instance, record, values);  // x, y, right, height
}

// Puts the instance's four resolution words back when the scope ends, however it is left. The
// instance must outlive it.
struct ResolutionScope {
  explicit ResolutionScope(GVInstance* i) : instance(i) {
    saved[0] = i->resolutionX;
    saved[1] = i->screenResolutionX;
    saved[2] = i->resolutionY;
    saved[3] = i->screenResolutionY;
  }
  void Set(int16_t x, int16_t y) {
    instance->resolutionX = instance->screenResolutionX = x;
    instance->resolutionY = instance->screenResolutionY = y;
  }
  ~ResolutionScope() {
    instance->resolutionX = saved[0];
    instance->screenResolutionX = saved[1];
    instance->resolutionY = saved[2];
    instance->screenResolutionY = saved[3];
  }
  GVInstance* instance;
  int16_t saved[4];
};

void relayout(GVInstance* instance) {
  // The cached attributes go first, so that the layout run evaluates them at the resolution now
  // set.
  gvInvalidateObjectAttrs(instance->report);
  gvRunLayout(instance->report, nullptr, 1);
}

}  // namespace

// --- the renderer's half ----------------------------------------------------------------

GVSGMLTableRenderer::GVSGMLTableRenderer(int32_t firstColumn, int32_t lastColumn, int16_t resolutionX,
                                         int16_t resolutionY, int resolveOverlaps)
    : firstColumn_(firstColumn),
      lastColumn_(lastColumn),
      resolutionX_(resolutionX),
      resolutionY_(resolutionY),
      resolveOverlaps_(resolveOverlaps) {}

void GVSGMLTableRenderer::AttachInstance(GVInstance* instance) {
  // Stored before the early return: a report in other units or without a window is still bound,
  // and keeps the default scale of 96.
  layoutInstance_ = instance;
  if (!instance || !instance->window || instance->units != GV_UNITS_PIXELS) return;
  if (HDC dc = GetDC(instance->window)) {
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // A zero from the device is ignored because CollectControls divides by this value.
    if (dpiX > 0) dpiX_ = dpiX;
    if (dpiY > 0) dpiY_ = dpiY;
    ReleaseDC(instance->window, dc);
  }
}

int GVSGMLTableRenderer::AcceptsControl(GVGobRecord* control) {
  if (!control) return 0;
  switch (control->kind) {
    case GV_GOB_BITMAP:
    case GV_GOB_COMPUTE:
    case GV_GOB_TEXT:
    case GV_GOB_BUTTON:
      return 1;
    case GV_GOB_COLUMN: {
      const int32_t number = reinterpret_cast<GVColumnGobRecord*>(control)->columnNumber;
      // With the range 2 to 4, column 3 is taken and column 5 is not. The range filters column
      // controls only; the kinds above pass whatever the range.
      if (firstColumn_ >= 0) return lastColumn_ > 0 && number >= firstColumn_ && number <= lastColumn_ ? 1 : 0;
      return lastColumn_ < 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}

void GVSGMLTableRenderer::CollectControls() {
  GVInstance* instance = layoutInstance_;
  cells_.clear();
  cellIndex_.clear();
  if (!instance || !instance->report) return;
  GVGridvale* report = instance->report;
  const bool pixels = instance->units == GV_UNITS_PIXELS;
  {
    ResolutionScope resolution(instance);
    resolution.Set(resolutionX_, resolutionY_);
    relayout(instance);
    gvForEachBand(instance, [&](GVBandRecord* band) {
      int32_t sequence = 0;
      for (GVGobRecord* record = band->firstGob; record; record = record->next) {
        // Counts every record of the band, rejected ones too, so that the number is the position
        // in the control list.
        ++sequence;
        GVGob* gob = report->FindGob(record);
        if (gob) gob->ResetCache();
        if (!gob || !AcceptsControl(record)) continue;
        int32_t v[4];
        controlRect(instance, record, v);
        GVCellRect rect;
        rect.left = v[0];
        rect.top = v[1];
        rect.right = v[2];
        // The third value is already a right edge, but the fourth is a height and needs the top
        // added.
        rect.bottom = v[1] + v[3];
        if (pixels) {
          // At 96 pixels and 10 units per inch, 192 pixels become 192 * 10 / 96 = 20 units;
          // fractions are cut off.
          rect.left = rect.left * resolutionX_ / dpiX_;
          rect.right = rect.right * resolutionX_ / dpiX_;
          rect.top = rect.top * resolutionY_ / dpiY_;
          rect.bottom = rect.bottom * resolutionY_ / dpiY_;
        }
        // Each rectangle keeps at least one unit each way. In an empty one the closing edge would
        // sort before the opening edge, and the sweeps would take them in the wrong order.
        if (rect.right <= rect.left) rect.right = rect.left + 1;
        if (rect.bottom <= rect.top) rect.bottom = rect.top + 1;
        rect.sequence = sequence;
        rect.control = record;
        rect.gob = gob;
        // An index, not a pointer, since push_back may move the vector's storage. It must be taken
        // before the push.
        cellIndex_[record] = cells_.size();
        cells_.push_back(rect);
      }
    });
  }
  // Runs after the scope has restored the resolution, so the report is left laid out for its
  // normal output and not for the grid.
  relayout(instance);
}

GVCellRect* GVSGMLTableRenderer::CellOf(const GVGobRecord* control) const {
  const auto found = cellIndex_.find(control);
  if (found == cellIndex_.end()) return nullptr;
  // Points into cells_, so it holds until the next CollectControls. It is writable because the
  // band sweeps store their results in the rectangle.
  return const_cast<GVCellRect*>(&cells_[found->second]);
}

std::vector<GVCellRect*> GVSGMLTableRenderer::BandCells(const GVBandRecord* band) const {
  std::vector<GVCellRect*> out;
  if (!band) return out;
  for (GVGobRecord* record = band->firstGob; record; record = record->next)
    if (GVCellRect* rect = CellOf(record)) out.push_back(rect);
  return out;
}

int GVSGMLTableRenderer::ResolveOverlaps(const std::vector<GVCellRect*>& band) {
  int moved = 0;
  for (size_t i = 0; i < band.size(); ++i) band[i]->sequence = static_cast<int32_t>(i + 1);
  for (bool again = true; again;) {
    again = false;
    // Rebuilt on every pass, since one resolved pair changes positions or drops a rectangle.
    std::vector<Edge> edges = edgesOf(band);
    std::stable_sort(edges.begin(), edges.end(), beforeAcross);
    // The rectangles open at the sweep position, earliest first.
    std::vector<GVCellRect*> open;
    for (const Edge& edge : edges) {
      GVCellRect* r = edge.rect;
      if (edge.closing) {
        open.erase(std::remove(open.begin(), open.end(), r), open.end());
        continue;
      }
      if (!r->active) continue;
      // Spans are half open: a bottom of 5 and a top of 5 do not meet.
      const auto s = std::find_if(open.begin(), open.end(), [r](const GVCellRect* o) {
        return o->active && r->top < o->bottom && o->top < r->bottom;
      });
      if (s == open.end()) {
        open.push_back(r);
        continue;
      }
      resolvePair(*s, r);
      // Also set when a rectangle was dropped without anything moving.
      moved = 1;
      again = true;
      break;
    }
  }
  return moved;
}

void GVSGMLTableRenderer::BuildColumns() {
  columns_.clear();
  columnCount_ = 0;
  totalWidth_ = widthOutsideFooter_ = 0;
  GVInstance* instance = layoutInstance_;
  if (resolveOverlaps_ && instance) {
    // Overlaps are resolved band by band, because controls of different bands never share a cell
    // although they share the columns.
    gvForEachBand(instance, [&](GVBandRecord* band) { ResolveOverlaps(BandCells(band)); });
  }
  std::vector<GVCellRect*> all;
  all.reserve(cells_.size());
  for (GVCellRect& rect : cells_) all.push_back(&rect);
  std::vector<Edge> edges = edgesOf(all);
  std::stable_sort(edges.begin(), edges.end(), beforeAcross);

  int32_t boundary = 0, outsideFooter = 0;
  int32_t j = 0;
  columns_.push_back({});
  for (const Edge& edge : edges) {
    const int32_t c = edgeX(edge);
    GVCellRect* rect = edge.rect;
    // Edges at 10 and 11 share one boundary. The closing edge of a rectangle one unit wide is the
    // exception: merged, its first and end column would be equal and it would cover no cell.
    const bool merge = c == boundary || (c == boundary + 1 && (!edge.closing || rect->right - rect->left > 1));
    if (!merge) {
      // Rectangles 0 to 10 and 11 to 20 give columns 0 to 10 and 10 to 20; the opening edge at 11
      // merges into the boundary at 10.
      columns_[j].end = c;
      columns_[j].closedBy = rect->control;
      ++j;
      columns_.push_back({});
      columns_[j].start = c;
      boundary = c;
    }
    (edge.closing ? rect->endColumn : rect->firstColumn) = j;
    // Boundaries grow along the sweep, so the last assignment holds the right-most one.
    if (instance && rect->control && rect->control->band != instance->footerBand) outsideFooter = boundary;
  }
  columns_.pop_back();  // the column opened at the last boundary never closes
  columnCount_ = j;
  for (GVTableColumn& column : columns_) column.width = (column.end - column.start) * GV_GRID_PIXELS_PER_UNIT;
  totalWidth_ = boundary * GV_GRID_PIXELS_PER_UNIT;
  widthOutsideFooter_ = outsideFooter * GV_GRID_PIXELS_PER_UNIT;
}

// --- the region's half ------------------------------------------------------------------

GVSGMLTableRegion::GVSGMLTableRegion(GVInstance* instance, GVBandRecord* band, const GVSGMLTableRenderer* layout,
                                     int32_t columnCount, int32_t rangeFirst, int32_t rangeLast, int32_t extra)
    : instance_(instance),
      band_(band),
      layout_(layout),
      columnCount_(columnCount),
      rangeFirst_(rangeFirst),
      rangeLast_(rangeLast),
      extra_(extra) {}

void GVSGMLTableRegion::BuildLayout() {
  // Needs the renderer's rectangles and column indexes, so CollectControls and BuildColumns come
  // before this.
  if (band_ && band_->firstGob && instance_ && gvUnitsToPixelsY(instance_, band_->height) > 1) {
    BuildRows();
    BuildCells();
  } else {
    rowCount_ = 0;
    grid_.clear();
  }
}

void GVSGMLTableRegion::BuildRows() {
  rowCount_ = 0;
  if (!layout_) return;
  std::vector<Edge> edges = edgesOf(layout_->BandCells(band_));
  std::stable_sort(edges.begin(), edges.end(), beforeDown);
  int32_t n = 0, previous = 0;
  for (const Edge& edge : edges) {
    const int32_t position = edgeY(edge);
    // Rows have no one-unit tolerance. Spans 0 to 2 and 2 to 5 give two rows; a first top of 3
    // leaves an empty row 0 above it.
    if (position != previous) {
      ++n;
      previous = position;
    }
    (edge.closing ? edge.rect->endRow : edge.rect->firstRow) = n;
  }
  rowCount_ = n;
}

void GVSGMLTableRegion::ClearRect(const GVCellRect* rect) {
  for (int32_t r = rect->firstRow; r < rect->endRow && r < rowCount_; ++r)
    for (int32_t c = rect->firstColumn; c < rect->endColumn && c < columnCount_; ++c) At(r, c) = {};
}

void GVSGMLTableRegion::BuildCells() {
  grid_.clear();
  rowWords_.assign(rowCount_, 0);
  if (!layout_) return;
  const std::vector<GVCellRect*> rects = layout_->BandCells(band_);
  for (const GVCellRect* rect : rects)
    if (rect->active) columnCount_ = std::max(columnCount_, rect->endColumn);
  // At least one column, because the last loop reads column 0 of every row.
  if (columnCount_ < 1) columnCount_ = 1;
  grid_.assign(static_cast<size_t>(rowCount_) * columnCount_, GVGridCell{});
  bool crosstabHeader = false;
  if (instance_ && instance_->presentationStyle == GV_PRESENTATION_CROSSTAB)
    for (const GVBandRecord* header = instance_->headerBands; header; header = header->next)
      if (header == band_) crosstabHeader = true;
  for (GVCellRect* rect : rects) {
    if (!rect->active) continue;
    bool yields = false;
    if (crosstabHeader && rect->control->kind == GV_GOB_TEXT) {
      // In a crosstab header, a text that evaluates to null or empty yields: it takes free cells
      // and displaces nothing.
      const wchar_t* text = gvEvalAttrString(instance_, reinterpret_cast<GVTextGobRecord*>(rect->control)->text);
      yields = !text || !*text;
    }
    bool first = true;
    for (int32_t r = rect->firstRow; r < rect->endRow; ++r) {
      for (int32_t c = rect->firstColumn; c < rect->endColumn; ++c) {
        GVGridCell& cell = At(r, c);
        if (cell.mark != GV_CELL_FREE) {
          if (yields) continue;
          // A later control claims the cell: the earlier one goes entirely.
          int32_t ro = r, co = c;
          while (ro > 0 && At(ro, co).mark == GV_CELL_COVERED_ABOVE) --ro;
          while (co > 0 && At(ro, co).mark == GV_CELL_COVERED_LEFT) --co;
          // The walk goes up and then left: from (2,3) of a two by two span to (1,3) and to its
          // origin (1,2). Clearing the whole span leaves no covered mark without an origin.
          if (const GVCellRect* earlier = At(ro, co).rect) ClearRect(earlier);
        }
        if (first) {
          cell = {GV_CELL_ORIGIN, rect};
          first = false;
        } else {
          // Covered cells carry no rectangle, so a reader has to go back to the origin. Below the
          // first row every cell is marked as covered from above, the first column included.
          cell = {r == rect->firstRow ? GV_CELL_COVERED_LEFT : GV_CELL_COVERED_ABOVE, nullptr};
        }
      }
    }
  }
  for (int32_t r = 0; r < rowCount_; ++r)
    if (At(r, 0).mark == GV_CELL_FREE) At(r, 0).mark = GV_CELL_ROW_START_FREE;
}

const GVGridCell& GVSGMLTableRegion::CellAt(int32_t row, int32_t column) const {
  static const GVGridCell kFree;
  if (row < 0 || row >= rowCount_ || column < 0 || column >= columnCount_) return kFree;
  // Stored column by column: with three rows, row 1 of column 2 is at 2 * 3 + 1 = 7.
  return grid_[static_cast<size_t>(column) * rowCount_ + row];
}
