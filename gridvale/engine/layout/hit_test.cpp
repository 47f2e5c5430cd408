// Hit testing follows the paint service's placement: the header and footer bands stand
// where the last layout of the bands put them, the rows and their group bands where the
// row layout pass put them, shifted by the vertical scroll position.
#include "layout/hit_test.h"

#include <algorithm>
#include <cstdlib>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "layout/page_layout.h"
#include "model/sliding.h"
#include "core/units.h"
#include "layout/grid_painter.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int kRowResizeCursorResource = 5;
constexpr int kLineSlack = 8;  // pixels a line may be missed by

int32_t primaryRows(const GVInstance* in) {
  const GVTableData* data = in->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

int32_t clientHeightOf(const GVInstance* in) {
  RECT client = {};
  if (in->window && GetClientRect(in->window, &client)) return client.bottom;
  return in->clientHeight;
}

int32_t clientWidthOf(const GVInstance* in) {
  RECT client = {};
  if (in->window && GetClientRect(in->window, &client)) return client.right;
  return in->clientWidth;
}

// The client y of a y in the rows' continuous coordinate.
int32_t rowsToClient(const GVInstance* in, int32_t y) { return gvReportToClientY(in, in->detailBand, y, 1); }

const GVRowLayoutExtra* extraOf(GVInstance* in, int32_t row) {
  GVLayoutState* state = gvLayoutStateIfAny(in);
  return state && state->rows && row >= 0 && row < state->rowCapacity ? &state->rows[row] : nullptr;
}

const GVGroupRowRecord* breaksOf(const GVInstance* in, int32_t row) {
  GVTableData* data = in->rowData;
  const GVRowLayout* layout = data && data->primary ? gvRowOwnLayout(data, data->primary->RowAt(row)) : nullptr;
  return layout ? static_cast<const GVGroupRowRecord*>(layout->groupBreak) : nullptr;
}

const GVGroupRecord* lastGroup(const GVInstance* in) {
  const GVGroupRecord* group = in->groups;
  while (group && group->next) group = group->next;
  return group;
}

// Where the detail-area search lands.
struct DetailHit {
  int32_t row = -1;
  GVBandRecord* band = nullptr;
  int32_t bandTop = 0;  // client y where the band's own coordinates start
  bool resizeEdge = false;
};

// The band of the gap below row `row` (its group trailers, the next row's group
// headers, the summary after the last row) that holds the client y.
bool gapBandAt(GVInstance* in, int32_t row, int32_t rows, int32_t y, int32_t rowBottom, DetailHit* hit) {
  int32_t at = rowBottom;
  const GVGroupRowRecord* breaks = breaksOf(in, row);
  const GVRowLayoutExtra* extra = extraOf(in, row);
  if (breaks && breaks->ending && extra) {
    at = std::max(at, rowsToClient(in, extra->trailerY));
    // From the innermost group outward to the one that closes at this row.
    for (const GVGroupRecord* group = lastGroup(in); group; group = group->previous) {
      const int32_t height = gvBandPixels(in, &group->trailer);
      if (y >= at && y < at + height) {
        hit->band = const_cast<GVBandRecord*>(&group->trailer);
        hit->bandTop = at;
        hit->row = row;
        return true;
      }
      at += height;
      if (group == breaks->ending->record) break;
    }
  }
  if (row + 1 < rows) {
    const GVGroupRowRecord* next = breaksOf(in, row + 1);
    const GVRowLayoutExtra* nextExtra = extraOf(in, row + 1);
    if (next && next->starting && nextExtra) {
      int32_t top = rowsToClient(in, nextExtra->headerY);
      for (const GVGroupRecord* group = next->starting->record; group; group = group->next) {
        const int32_t height = gvBandPixels(in, &group->header);
        if (y >= top && y < top + height) {
          hit->band = const_cast<GVBandRecord*>(&group->header);
          hit->bandTop = top;
          hit->row = row + 1;
          return true;
        }
        top += height;
      }
    }
    return false;
  }
  if (in->summaryBand && y >= at && y < at + gvBandPixels(in, in->summaryBand)) {
    hit->band = in->summaryBand;
    hit->bandTop = at;
    hit->row = row;
    return true;
  }
  return false;
}

// The shown rows scanned from the last (and one shown in part below it) to the first:
// the first whose top is at or above y decides.
bool searchDetail(GVInstance* in, int32_t y, DetailHit* hit) {
  GVTableData* data = in->rowData;
  const int32_t rows = primaryRows(in);
  if (!data || rows <= 0 || !in->detailBand || data->firstShownRow < 0) return false;
  const int32_t first = std::clamp(data->firstShownRow, 0, rows - 1);
  const int32_t last = std::clamp(std::max(data->lastShownRow, first) + 1, first, rows - 1);
  const int frameY = GetSystemMetrics(SM_CYFRAME);
  for (int32_t row = last; row >= first; --row) {
    const int32_t top = rowsToClient(in, gvRowYOffset(data, row));
    if (top > y) continue;
    const int32_t bottom = top + gvRowHeight(data, row);
    if (y < bottom) {
      hit->row = row;
      hit->band = in->detailBand;
      hit->bandTop = top;
      hit->resizeEdge = in->rowResize != 0 && y + frameY >= bottom;
      return true;
    }
    return gapBandAt(in, row, rows, y, bottom, hit);
  }
  return false;
}

int32_t firstShown(const GVInstance* in) {
  const GVTableData* data = in->rowData;
  const int32_t rows = primaryRows(in);
  return rows > 0 && data ? std::clamp(data->firstShownRow, 0, rows - 1) : -1;
}

int32_t lastShown(const GVInstance* in) {
  const GVTableData* data = in->rowData;
  const int32_t rows = primaryRows(in);
  return rows > 0 && data ? std::clamp(data->lastShownRow, 0, rows - 1) : -1;
}

int32_t footerTop(const GVInstance* in) {
  const GVBandRecord* footer = in->footerBand;
  if (!footer || gvBandPixels(in, footer) <= 0) return INT32_MAX;
  if (in->paintSwitches & GV_PAINT_BANDS_LAID_OUT) return footer->layout[1];
  return clientHeightOf(in) - gvBandPixels(in, footer);
}

// The header band at a client y, and its top.
GVBandRecord* headerAt(const GVInstance* in, int32_t y, int32_t* top) {
  int32_t at = 0;
  const bool laidOut = (in->paintSwitches & GV_PAINT_BANDS_LAID_OUT) != 0;
  for (GVBandRecord* band = in->headerBands; band; band = band->next) {
    const int32_t bandTop = laidOut ? band->layout[1] : at;
    const int32_t bottom = laidOut ? band->layout[3] : at + gvBandPixels(in, band);
    at = bottom;
    if (y < bottom) {
      *top = bandTop;
      return y >= bandTop ? band : nullptr;
    }
  }
  return nullptr;
}

// The line's test: its bounding box widened where it is thin, and the distance from
// the point to the line along x, failing that along y.
bool lineHit(GVInstance* in, GVGobRecord* record, int rightPane, int32_t bandOffset, int x, int y, RECT* out) {
  const GVGobGeometry geometry = gvGobGeometryOf(record);
  const int32_t x1 = gvReportToClientX(in, rightPane, gvAttrLong(in, geometry.x), 1);
  const int32_t x2 = gvReportToClientX(in, rightPane, gvAttrLong(in, geometry.x2), 1);
  const int32_t y1 = gvReportToClientY(in, nullptr, gvAttrLong(in, geometry.y) + bandOffset, 1);
  const int32_t y2 = gvReportToClientY(in, nullptr, gvAttrLong(in, geometry.y2) + bandOffset, 1);
  RECT box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (box.right == box.left) InflateRect(&box, 1, 0);
  if (box.bottom == box.top) InflateRect(&box, 0, 1);
  if (box.right - box.left < kLineSlack) InflateRect(&box, 4, 0);
  if (box.bottom - box.top < kLineSlack) InflateRect(&box, 0, 4);
  box.left = std::max<LONG>(box.left, 0);
  box.top = std::max<LONG>(box.top, 0);
  const POINT point = {x, y};
  if (!PtInRect(&box, point)) return false;
  bool onLine = false;
  if (y1 != y2) {
    const double atY = x1 + static_cast<double>(x2 - x1) * (y - y1) / (y2 - y1);
    onLine = std::abs(atY - x) <= kLineSlack;
  }
  if (!onLine && x1 != x2) {
    const double atX = y1 + static_cast<double>(y2 - y1) * (x - x1) / (x2 - x1);
    onLine = std::abs(atX - y) <= kLineSlack;
  }
  if (!onLine && x1 == x2 && y1 == y2) onLine = true;
  if (onLine && out) *out = box;
  return onLine;
}

// The object's hit rectangle in client pixels.
RECT objectRect(GVInstance* in, GVGobRecord* record, int rightPane, int32_t bandOffset, int32_t row, int x, int y) {
  GVGridvale* report = in->report;
  GVGob* gob = report->FindGob(record);
  int32_t left = report->GobXAtRow(gob, nullptr, row);
  int32_t top = report->GobYAtRow(gob, nullptr, row);
  if (record->flags & GV_GOB_FLAG_SIZETODISPLAY) {
    RECT whole;
    report->GobRect(record, &whole, 0);
    return whole;
  }
  const int32_t width = gvGobWidth(in, record);
  int32_t height = report->GobHeightAtRow(record, nullptr, row, 0, 0);
  RECT rect;
  rect.left = gvReportToClientX(in, rightPane, left, 1);
  rect.right = rect.left + width;
  rect.top = gvReportToClientY(in, nullptr, top + bandOffset, 1);
  // A growing object is as tall as its text only where the point could be in it.
  if ((record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) && x >= rect.left && x < rect.right && y >= rect.top)
    height = std::max(height, report->GobAutoHeightAtRow(record, nullptr, row));
  rect.bottom = rect.top + height;
  return rect;
}

bool passes(GVInstance* in, GVGobRecord* record, int rightPane, int32_t bandOffset, int32_t row, int x, int y,
            RECT* out) {
  if (record->kind == GV_GOB_LINE) return lineHit(in, record, rightPane, bandOffset, x, y, out);
  RECT rect = objectRect(in, record, rightPane, bandOffset, row, x, y);
  if (record->flags & GV_GOB_FLAG_RESIZEABLE)
    InflateRect(&rect, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  const POINT point = {x, y};
  if (!PtInRect(&rect, point)) return false;
  if (out) *out = rect;
  return true;
}

}  // namespace

int gvGobIsDisabled(GVGobRecord* object, GVInstance* instance) {
  if (!object || !instance) return 0;
  // The other kinds with an enabled attribute have no record of their own yet.
  GVExprNode* enabled = nullptr;
  switch (object->kind) {
    case GV_GOB_BITMAP:
      enabled = reinterpret_cast<GVBitmapGobRecord*>(object)->enabled;
      break;
    case GV_GOB_COMPUTE:
      enabled = reinterpret_cast<GVComputeGobRecord*>(object)->enabled;
      break;
    case GV_GOB_TEXT:
      enabled = reinterpret_cast<GVTextGobRecord*>(object)->enabled;
      break;
    default:
      break;
  }
  return enabled && gvEvalAttrLong(instance, enabled) == 0 ? 1 : 0;
}

GVGobRecord* gvGobAtPoint(RECT* rect, GVGobRecord* first, GVInstance* instance, GVBandRecord* band, int x, int y,
                          int rightPane, int32_t bandOffset, int32_t row) {
  if (!instance || !instance->report || !band) return nullptr;
  const int32_t across = instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1;
  GVEvalRowScope scope(instance, instance->evalRow);
  for (int pass = 0; pass < 2; ++pass) {
    for (GVGobRecord* record = first; record; record = record->next) {
      const bool groupBox = record->kind == GV_GOB_GROUPBOX;
      if ((pass == 0) == groupBox || record->kind == GV_GOB_CROSSTAB) continue;
      if (!instance->report->FindGob(record)) continue;
      const bool nUpLine = across > 1 && record->kind != GV_GOB_COLUMN && record->kind != GV_GOB_INKPIC;
      const int32_t at = nUpLine && row >= 0 ? row - row % across : row;
      instance->evalRow = at >= 0 ? at : 0;
      if (!gvGobIsVisible(instance, record) || gvGobIsDisabled(record, instance)) continue;
      if (record->flags & GV_GOB_FLAG_SIZETODISPLAY) {
        if (rect) instance->report->GobRect(record, rect, 0);
        return record;
      }
      if (passes(instance, record, rightPane, bandOffset, instance->evalRow, x, y, rect)) return record;
    }
  }
  return nullptr;
}

int gvHitTest(GVInstance* instance, int x, int y, GVGobRecord** object, int32_t* row, GVBandRecord** band,
              int16_t* bandTop, RECT* objectRect) {
  if (object) *object = nullptr;
  if (row) *row = -1;
  if (band) *band = nullptr;
  if (bandTop) *bandTop = 0;
  if (!instance || !instance->report) return 0;
  const int rightPane = instance->splitOffset > 0 && x > instance->splitOffset ? 1 : 0;
  if (x < 0 || y < 0 || x >= clientWidthOf(instance) || y >= clientHeightOf(instance)) return 0;

  DetailHit hit;
  int32_t top = 0;
  if (GVBandRecord* header = headerAt(instance, y, &top)) {
    hit.band = header;
    hit.bandTop = top;
    hit.row = firstShown(instance);
  } else if (y >= footerTop(instance)) {
    hit.band = instance->footerBand;
    hit.bandTop = footerTop(instance);
    hit.row = lastShown(instance);
  } else {
    searchDetail(instance, y, &hit);
  }
  instance->evalRow = hit.row >= 0 ? hit.row : 0;

  GVGobRecord* found = nullptr;
  RECT rect = {0, 0, 0, 0};
  GVBandRecord* hitBand = hit.band;
  int32_t hitTop = hit.bandTop;
  if (instance->foregroundBand)
    found = gvGobAtPoint(&rect, instance->foregroundBand->firstGob, instance, instance->foregroundBand, x, y, rightPane,
                         0, hit.row);
  if (found) {
    hitBand = instance->foregroundBand;
    hitTop = 0;
  } else if (hit.band) {
    found = gvGobAtPoint(&rect, hit.band->firstGob, instance, hit.band, x, y, rightPane, hit.bandTop, hit.row);
  }
  if (!found && instance->backgroundBand) {
    found = gvGobAtPoint(&rect, instance->backgroundBand->firstGob, instance, instance->backgroundBand, x, y, rightPane,
                         0, hit.row);
    if (found) {
      hitBand = instance->backgroundBand;
      hitTop = 0;
    }
  }

  int32_t dataRow = hit.row;
  const int32_t across = instance->rowsPerDetail > 1 ? instance->rowsPerDetail : 1;
  if (found && across > 1 && (found->kind == GV_GOB_COLUMN || found->kind == GV_GOB_INKPIC) && hit.row >= 0) {
    int32_t offset = 0;
    if (found->kind == GV_GOB_COLUMN) offset = reinterpret_cast<GVColumnGobRecord*>(found)->rowInDetail;
    dataRow = hit.row - hit.row % across + offset;
    if (dataRow < 0 || dataRow >= primaryRows(instance)) {
      found = nullptr;
      dataRow = -1;
    }
  }
  instance->evalRow = dataRow >= 0 ? dataRow : 0;
  if (object) *object = found;
  if (row) *row = dataRow;
  if (band) *band = hitBand;
  if (bandTop) *bandTop = static_cast<int16_t>(std::clamp<int32_t>(hitTop, -32768, 32767));
  if (objectRect && found) *objectRect = rect;
  if (found) return 1;
  return hit.resizeEdge && hitBand == instance->detailBand ? -1 : 0;
}

int32_t gvRowAtPoint(GVInstance* instance, int, int y) {
  if (!instance || primaryRows(instance) <= 0) return -1;
  int32_t top = 0;
  if (y < 0 || headerAt(instance, y, &top)) return firstShown(instance);
  if (y >= footerTop(instance) || y >= clientHeightOf(instance)) return lastShown(instance);
  DetailHit hit;
  return searchDetail(instance, y, &hit) ? hit.row : -1;
}

int gvRectsOverlap(const RECT* a, const RECT* b) {
  if (!a || !b) return 0;
  return a->right < b->left || b->right < a->left || a->bottom < b->top || b->bottom < a->top ? 0 : 1;
}

namespace {

HCURSOR classCursor(const GVInstance* in) {
  HCURSOR cursor = in->window ? reinterpret_cast<HCURSOR>(GetClassLongPtrW(in->window, GCLP_HCURSOR)) : nullptr;
  return cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
}

HCURSOR systemCursor(const wchar_t* name) { return LoadCursorW(nullptr, name); }

HCURSOR rowResizeCursor(GVInstance* in) {
  if (!in->rowResizeCursor) {
    in->rowResizeCursor = LoadCursorW(GetModuleHandleW(L"gvnetengine.dll"), MAKEINTRESOURCEW(kRowResizeCursorResource));
    if (!in->rowResizeCursor) in->rowResizeCursor = systemCursor(IDC_SIZENS);
  }
  return in->rowResizeCursor;
}

HCURSOR pointerCursor(GVInstance* in, void* pointer) {
  return pointer ? gvEvalAttrCursor(in, static_cast<GVExprNode*>(pointer)) : nullptr;
}

// The sizing zone of a point round an object's rectangle (the hit rectangle less the
// frame it was widened by); GV_MOUSE_NONE inside it.
int16_t sizingZone(const RECT& hit, int x, int y) {
  RECT rect = hit;
  InflateRect(&rect, -GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME));
  const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
  if (x < rect.left)
    return y < rect.top + cy ? GV_MOUSE_TOP_LEFT : y > rect.bottom - cy ? GV_MOUSE_BOTTOM_LEFT : GV_MOUSE_LEFT;
  if (x >= rect.right)
    return y < rect.top + cy ? GV_MOUSE_TOP_RIGHT : y > rect.bottom - cy ? GV_MOUSE_BOTTOM_RIGHT : GV_MOUSE_RIGHT;
  if (y < rect.top)
    return x < rect.left + cx ? GV_MOUSE_TOP_LEFT : x > rect.right - cx ? GV_MOUSE_TOP_RIGHT : GV_MOUSE_TOP;
  if (y >= rect.bottom)
    return x < rect.left + cx ? GV_MOUSE_BOTTOM_LEFT : x > rect.right - cx ? GV_MOUSE_BOTTOM_RIGHT : GV_MOUSE_BOTTOM;
  return GV_MOUSE_NONE;
}

HCURSOR zoneCursor(GVInstance* in, int16_t state) {
  switch (state) {
    case GV_MOUSE_TOP:
    case GV_MOUSE_BOTTOM:
      return systemCursor(IDC_SIZENS);
    case GV_MOUSE_TOP_LEFT:
    case GV_MOUSE_BOTTOM_RIGHT:
      return systemCursor(IDC_SIZENWSE);
    case GV_MOUSE_TOP_RIGHT:
    case GV_MOUSE_BOTTOM_LEFT:
      return systemCursor(IDC_SIZENESW);
    case GV_MOUSE_LEFT:
    case GV_MOUSE_RIGHT:
      return systemCursor(IDC_SIZEWE);
    case GV_MOUSE_MOVE:
      return in->mouseObject ? pointerCursor(in, in->mouseObject->pointer) : nullptr;
    case GV_MOUSE_ROW_RESIZE:
    case 13:
    case 14:
      return rowResizeCursor(in);
    case GV_MOUSE_COLUMN_RESIZE:
    case GV_MOUSE_COLUMN_MOVE:
      return in->columnResizeCursor;
    default:
      return nullptr;
  }
}

}  // namespace

void gvUpdateCursor(GVInstance* instance, int x, int y) {
  if (!instance || !instance->report) return;
  GVInstance* in = instance;
  HCURSOR cursor = nullptr;
  if (in->stateFlags & GV_STATE_CAPTURE) {
    cursor = zoneCursor(in, in->mouseAction);
    SetCursor(cursor ? cursor : classCursor(in));
    return;
  }
  in->mouseObject = nullptr;
  in->mouseAction = GV_MOUSE_NONE;
  if (in->presentationStyle == GV_PRESENTATION_GRID || in->presentationStyle == GV_PRESENTATION_CROSSTAB ||
      in->presentationStyle == GV_PRESENTATION_GRID_TREE) {
    cursor = gvGridResizeCursorAt(in->report, x, y);
    if (cursor) in->mouseAction = GV_MOUSE_COLUMN_RESIZE;
  }
  const bool inside = x >= 0 && y >= 0 && x < clientWidthOf(in) && y < clientHeightOf(in);
  if (!cursor && inside && ((in->stateFlags & GV_STATE_OBJECT_POINTERS) || in->rowResize)) {
    GVGobRecord* object = nullptr;
    GVBandRecord* band = nullptr;
    int32_t row = -1;
    int16_t top = 0;
    RECT rect = {0, 0, 0, 0};
    const int hit = gvHitTest(in, x, y, &object, &row, &band, &top, &rect);
    if (hit < 0 && band == in->detailBand && !band->autoSize) {
      in->mouseAction = GV_MOUSE_ROW_RESIZE;
      cursor = rowResizeCursor(in);
    } else if (object) {
      if (object->flags & GV_GOB_FLAG_RESIZEABLE) {
        in->mouseAction = sizingZone(rect, x, y);
        cursor = zoneCursor(in, in->mouseAction);
      }
      if (!cursor) cursor = pointerCursor(in, object->pointer);
      in->mouseObject = object;
      if (in->mouseAction == GV_MOUSE_NONE && (object->flags & GV_GOB_FLAG_MOVEABLE)) in->mouseAction = GV_MOUSE_MOVE;
    } else if (band) {
      cursor = pointerCursor(in, band->pointer);
    }
  }
  if (!cursor && in->mousePointer) {
    GVTableData* data = in->rowData;
    GVEvalRowScope scope(in, data && data->currentRow >= 0 ? data->currentRow : 0);
    cursor = pointerCursor(in, in->mousePointer);
  }
  SetCursor(cursor ? cursor : classCursor(in));
}
