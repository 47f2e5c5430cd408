// Run-time resizing: dragging a detail row's bottom edge gives that row its own height,
// dragging a movable or resizable object's handle moves or sizes it. While the mouse
// moves a line or frame is drawn in XOR mode over the window; at the end the new size is
// written into the row or into the object's attributes and the report is laid out again.
#include <algorithm>
#include <string>

#include "control/control_object.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "layout/hit_test.h"
#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "layout/screen_renderer.h"
#include "core/units.h"
#include "layout/paint_entry.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint32_t kFlags1ObjectsMoved = 0x2000;
constexpr COLORREF kFrameColor = RGB(0xC1, 0xC1, 0xC1);

// Bits of GVInstance::mouseFlags.
enum : uint16_t {
  kNoLineYet = 0x1,      // no XOR line drawn yet in this row drag
  kDetailFollows = 0x2,  // the detail objects follow the row height (set once)
};

// The object drag of one button press (instance pool, zeroed).
struct GVObjectDrag {
  int32_t startX, startY;
  int32_t row;
  RECT start;  // the object's rectangle at the start, window pixels
  RECT frame;  // the XOR frame drawn now
  int16_t frameDrawn;
  int16_t shift[4];  // left, top, right, bottom: the last accepted start - current
};

int32_t rowCount(const GVInstance* in) {
  const GVTableData* data = in->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

// The row's height in report units: its own one, else the detail band's.
int32_t rowUnits(GVInstance* in, int32_t row) {
  GVTableData* data = in->rowData;
  const GVRowLayout* layout = gvRowOwnLayout(data, data->primary->RowAt(row));
  const GVRowLayoutExtra* extra = gvRowLayoutExtra(in, row);
  if (layout && extra && (layout->flags & GV_ROWLAYOUT_OWN_HEIGHT)) return extra->explicitHeight;
  return in->detailBand->height;
}

// Editable columns and computed fields of the detail band keep their distance from the
// row's bottom: their height becomes an expression of the row's height.
void makeDetailFollowRows(GVGridvaleCtrl* control, GVInstance* in) {
  constexpr uint32_t kFollowingStyles =
      GV_EDIT_STYLE_EDIT | GV_EDIT_STYLE_CHECKBOX | GV_EDIT_STYLE_RADIOBUTTONS | GV_EDIT_STYLE_INKEDIT;
  std::wstring modify;
  for (GVGobRecord* record = in->detailBand->firstGob; record; record = record->next) {
    const bool column =
        record->kind == GV_GOB_COLUMN && (reinterpret_cast<GVColumnGobRecord*>(record)->editStyle & kFollowingStyles);
    if ((!column && record->kind != GV_GOB_COMPUTE) || !record->name) continue;
    const GVGobGeometry geometry = gvGobGeometryOf(record);
    const int32_t y = gvPixelsToUnitsY(in, gvAttrLong(in, geometry.y));
    const int32_t height = gvPixelsToUnitsY(in, gvAttrLong(in, geometry.height));
    wchar_t text[160];
    swprintf(text, 160, L"%ls.height=\"%ld~trowheight()-(%ld)\" ", record->name, static_cast<long>(height),
             static_cast<long>(in->detailBand->height - y - height));
    modify += text;
  }
  if (!modify.empty()) control->ModifyKeepingModified(modify.c_str());
}

void xorLine(HDC dc, int width, int y) {
  MoveToEx(dc, 0, y, nullptr);
  LineTo(dc, width, y);
}

}  // namespace

void GVGridvaleCtrl::BeginRowResize(int y, int32_t row) {
  GVInstance* in = instance_;
  in->mouseFlags |= kNoLineYet;
  in->dragStartY = static_cast<int16_t>(y);
  in->lastDragY = static_cast<int16_t>(y);
  in->resizedRow = row;
  in->mouseAction = GV_MOUSE_ROW_RESIZE;
}

void GVGridvaleCtrl::DrawRowLine(HDC dc, int y) { xorLine(dc, instance_->clientWidth, y); }

void GVGridvaleCtrl::TrackRowResize(int y) {
  GVInstance* in = instance_;
  const int32_t row = in->resizedRow;
  if (row < 0 || row >= rowCount(in)) return;
  // A row is never shrunk past its top: the line stops there.
  if (gvRowHeight(in->rowData, row) - (in->dragStartY - y) < 0) return;
  HDC dc = GetDC(window_);
  if (!dc) return;
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  if (in->mouseFlags & kNoLineYet) {
    in->mouseFlags &= ~kNoLineYet;
  } else {
    DrawRowLine(dc, in->lastDragY);
  }
  DrawRowLine(dc, y);
  SetROP2(dc, mode);
  ReleaseDC(window_, dc);
  in->lastDragY = static_cast<int16_t>(y);
}

int GVGridvaleCtrl::EndRowResize(int y) {
  GVInstance* in = instance_;
  in->mouseAction = GV_MOUSE_NONE;
  const int32_t row = in->resizedRow;
  in->evalRow = row >= 0 ? row : 0;
  // The XOR line goes with the repaint; a drag that ends above the row's top ends there.
  const int32_t lowest = in->dragStartY - (row >= 0 && row < rowCount(in) ? gvRowHeight(in->rowData, row) : 0);
  y = std::max(y, lowest);
  if (row >= 0 && row < rowCount(in) && in->detailBand && y != in->dragStartY) {
    const int32_t own = rowUnits(in, row);
    in->modeFlags |= GV_LAYOUT_MODE_ROW_HEIGHTS;
    if (!(in->mouseFlags & kDetailFollows)) {
      in->mouseFlags |= kDetailFollows;
      makeDetailFollowRows(this, in);
    }
    const int32_t height = std::max<int32_t>(0, own + gvPixelsToUnitsY(in, y - in->dragStartY));
    gvSetRowDetailHeight(in, row, height);
    gvRunLayout(report_, nullptr, 0);
    gvUpdateScrollBars(report_);
    gvComputeVisibleRows(in, 0);
  }
  in->resizedRow = -1;
  if (!in->renderer) return 0;
  in->renderer->Invalidate(window_, nullptr, TRUE);
  return in->renderer->UpdateWindow(window_);
}

void GVGridvaleCtrl::BeginObjectDrag(int x, int y, int32_t row) {
  GVInstance* in = instance_;
  in->evalRow = row >= 0 ? row : 0;
  auto* drag = static_cast<GVObjectDrag*>(gvInstanceAlloc(in, sizeof(GVObjectDrag)));
  if (!drag) return;
  drag->startX = x;
  drag->startY = y;
  drag->row = row;
  GVGobRecord* object = nullptr;
  RECT rect = {0, 0, 0, 0};
  gvHitTest(in, x, y, &object, nullptr, nullptr, nullptr, &rect);
  if (!object || object != in->mouseObject) {
    KcPoolFree(in->pool, drag);
    return;
  }
  // The hit rectangle of a resizable object carries its sizing frame.
  if (object->flags & GV_GOB_FLAG_RESIZEABLE)
    InflateRect(&rect, -GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME));
  drag->start = rect;
  in->dragObject = object;
  in->dragState = drag;
}

void GVGridvaleCtrl::DrawDragFrame(HDC dc, int left, int top, int right, int bottom) {
  const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
  HPEN pen = CreatePen(PS_INSIDEFRAME, std::max(1, frameX - GetSystemMetrics(SM_CXBORDER)), kFrameColor);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, left - frameX, top - frameY, right + frameX, bottom + frameY);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void GVGridvaleCtrl::TrackObjectDrag(int x, int y) {
  GVInstance* in = instance_;
  auto* drag = static_cast<GVObjectDrag*>(in->dragState);
  if (!drag) return;
  const int dx = drag->startX - x, dy = drag->startY - y;
  const int16_t handle = in->mouseAction;
  const bool left = handle == GV_MOUSE_LEFT || handle == GV_MOUSE_TOP_LEFT || handle == GV_MOUSE_BOTTOM_LEFT;
  const bool right = handle == GV_MOUSE_RIGHT || handle == GV_MOUSE_TOP_RIGHT || handle == GV_MOUSE_BOTTOM_RIGHT;
  const bool top = handle == GV_MOUSE_TOP || handle == GV_MOUSE_TOP_LEFT || handle == GV_MOUSE_TOP_RIGHT;
  const bool bottom = handle == GV_MOUSE_BOTTOM || handle == GV_MOUSE_BOTTOM_LEFT || handle == GV_MOUSE_BOTTOM_RIGHT;
  const bool move = handle == GV_MOUSE_MOVE;
  const int16_t shift[4] = {static_cast<int16_t>(left || move ? dx : 0), static_cast<int16_t>(top || move ? dy : 0),
                            static_cast<int16_t>(right || move ? dx : 0),
                            static_cast<int16_t>(bottom || move ? dy : 0)};
  const RECT next = {drag->start.left - shift[0], drag->start.top - shift[1], drag->start.right - shift[2],
                     drag->start.bottom - shift[3]};
  if (move ? (next.right < next.left || next.bottom < next.top) : (next.left >= next.right || next.top >= next.bottom))
    return;
  if ((next.left < 0 && next.left < drag->start.left) || (next.top < 0 && next.top < drag->start.top)) return;
  std::copy(shift, shift + 4, drag->shift);
  HDC dc = GetDC(window_);
  if (!dc) return;
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  if (drag->frameDrawn) DrawDragFrame(dc, drag->frame.left, drag->frame.top, drag->frame.right, drag->frame.bottom);
  DrawDragFrame(dc, next.left, next.top, next.right, next.bottom);
  SetROP2(dc, mode);
  ReleaseDC(window_, dc);
  drag->frame = next;
  drag->frameDrawn = 1;
}

void GVGridvaleCtrl::ApplyObjectDrag() {
  GVInstance* in = instance_;
  HWND window = window_;
  auto* drag = static_cast<GVObjectDrag*>(in->dragState);
  GVGobRecord* object = in->dragObject;
  if (drag && object && in->mouseAction >= GV_MOUSE_TOP && in->mouseAction <= GV_MOUSE_MOVE && object->name &&
      (drag->shift[0] || drag->shift[1] || drag->shift[2] || drag->shift[3])) {
    in->flags1 |= kFlags1ObjectsMoved;
    GVEvalRowScope scope(in, drag->row >= 0 ? drag->row : 0);
    const GVGobGeometry geometry = gvGobGeometryOf(object);
    const int32_t x = gvAttrLong(in, geometry.x), y = gvAttrLong(in, geometry.y);
    const int32_t rightEdge = geometry.line ? gvAttrLong(in, geometry.x2) : x + gvAttrLong(in, geometry.width);
    const int32_t bottomEdge = geometry.line ? gvAttrLong(in, geometry.y2) : y + gvAttrLong(in, geometry.height);
    const long newX = gvPixelsToUnitsX(in, x - drag->shift[0]);
    const long newY = gvPixelsToUnitsY(in, y - drag->shift[1]);
    const int32_t right = rightEdge - drag->shift[2], bottom = bottomEdge - drag->shift[3];
    wchar_t text[300];
    if (geometry.line)
      swprintf(text, 300, L"%ls.x1=%ld %ls.y1=%ld %ls.x2=%ld %ls.y2=%ld", object->name, newX, object->name, newY,
               object->name, static_cast<long>(gvPixelsToUnitsX(in, right)), object->name,
               static_cast<long>(gvPixelsToUnitsY(in, bottom)));
    else
      swprintf(text, 300, L"%ls.x=%ld %ls.y=%ld %ls.width=%ld %ls.height=%ld", object->name, newX, object->name, newY,
               object->name, static_cast<long>(gvPixelsToUnitsX(in, right - (x - drag->shift[0]))), object->name,
               static_cast<long>(gvPixelsToUnitsY(in, bottom - (y - drag->shift[1]))));
    if (wchar_t* error = gvReportModify(report_, text)) KcPoolFree(in->pool, error);
  }
  if (drag) KcPoolFree(in->pool, drag);
  in->dragState = nullptr;
  in->dragObject = nullptr;
  in->mouseAction = GV_MOUSE_NONE;
  if (in->renderer) {
    in->renderer->Invalidate(window, nullptr, FALSE);
    in->renderer->Update(window);
  }
  gvNotify(in, GV_NOTIFY_DRAG_ENDED);
}
