// The row-mode scroll manager: the vertical range over the laid-out rows, the bar's
// scale, and moves of the view that start at a row top.
#include "layout/scroll_manager.h"

#include "layout/page_layout.h"
#include "layout/screen_renderer.h"
#include "layout/units.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"
#include "rowdata/visible_rows.h"

namespace {

constexpr int32_t kBarRange = 10000;

int32_t rowCount(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

int32_t detailPixels(const GVInstance* instance) {
  return instance->detailBand ? gvUnitsToPixelsY(instance, instance->detailBand->height) : 0;
}

// Rows share one height when the detail band neither sizes itself nor rows carry
// their own heights.
bool fixedRows(const GVInstance* instance) {
  return instance->detailBand && !instance->detailBand->autoSize &&
         !(instance->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) && instance->rowsPerDetail <= 1;
}

// The bottom of the last row plus the summary band: the extent of the row area.
int32_t extentOf(const GVInstance* instance, int32_t rows) {
  const GVTableData* data = instance->rowData;
  int32_t extent = gvRowYOffset(data, rows - 1) + gvRowHeight(data, rows - 1);
  if (instance->summaryBand) extent += gvUnitsToPixelsY(instance, instance->summaryBand->height);
  return extent;
}

// The largest position: the view ends with the last row (or the summary) at its
// bottom; without groups it starts at the top of the first row from which the rest
// fits.
int32_t maximumOf(const GVInstance* instance, int32_t visible) {
  const int32_t rows = rowCount(instance);
  if (rows <= 0 || visible <= 0) return 0;
  const GVTableData* data = instance->rowData;
  const int32_t extent = extentOf(instance, rows);
  if (extent <= visible) return 0;
  int32_t end;
  if (extent - gvRowYOffset(data, rows - 1) >= visible) {
    end = extent;
  } else if (instance->groups) {
    end = (extent + visible - 1) / visible * visible;
  } else {
    int32_t low = 0, high = rows - 1;
    while (low < high) {
      const int32_t middle = (low + high) / 2;
      if (extent - gvRowYOffset(data, middle) <= visible) high = middle;
      else low = middle + 1;
    }
    end = gvRowYOffset(data, low) + visible;
  }
  return end - visible > 0 ? end - visible : 0;
}

}  // namespace

GVScrollScale GVScrollScale::Of(int32_t page, int32_t maximum) {
  GVScrollScale scale{0};
  if (maximum > 0 && page + maximum > 0)
    scale.pageSize = static_cast<int32_t>(static_cast<int64_t>(page) * kBarRange / (page + maximum));
  return scale;
}

int32_t GVScrollScale::ThumbOf(int32_t position, int32_t maximum) const {
  if (maximum <= 0) return 0;
  const int64_t thumb = static_cast<int64_t>(position) * (kBarRange - pageSize) / maximum;
  return thumb < 0 ? 0 : thumb > kBarRange - pageSize ? kBarRange - pageSize : static_cast<int32_t>(thumb);
}

int32_t GVScrollScale::PositionOf(int32_t thumb, int32_t maximum) const {
  if (thumb <= 0 || kBarRange - pageSize <= 0) return 0;
  return static_cast<int32_t>(static_cast<double>(thumb) * maximum / (kBarRange - pageSize) + 0.99999);
}

GVInstance* GVScrollManager::Instance() const { return report_ ? report_->Instance() : nullptr; }

void GVScrollManager::UpdateScrollBars() {
  GVInstance* in = Instance();
  if (!in || (in->style & (0x400u | 0x40u)) || (in->paintFlags & GV_PAINT_UPDATING_BARS)) return;
  in->paintFlags |= GV_PAINT_UPDATING_BARS;
  int32_t visible = gvDetailAreaHeight(in);
  const int32_t detail = detailPixels(in);
  if (fixedRows(in) && !in->groups && detail > 0 && detail < visible) visible = visible / detail * detail;
  in->visibleHeight = visible;
  in->verticalLineStep = in->groups ? visible : detail;
  if (in->verticalLineStep <= 0) in->verticalLineStep = 10;
  const int32_t maximum = in->clientHeight > 0 || (in->style & 0x10u) ? maximumOf(in, visible) : 0;
  in->verticalMaximum = maximum;
  const bool bar = in->window && (GetWindowLongW(in->window, GWL_STYLE) & WS_VSCROLL);
  if (maximum < 1) {
    in->verticalMaximum = 0;
    in->verticalPosition = 0;
    in->topRow = 0;
    in->paintFlags &= ~GV_PAINT_VBAR_SHOWN;
    if (bar) SetScrollRange(in->window, SB_VERT, 0, 0, TRUE);
  } else {
    if (in->verticalPosition > maximum) {
      in->verticalPosition = maximum;
      in->topRow = gvRowAtPosition(in, maximum);
    }
    if (bar) {
      if (!(in->paintFlags & GV_PAINT_VBAR_SHOWN) && in->renderer)
        in->renderer->InvalidateRect(in->window, nullptr, TRUE);
      const GVScrollScale scale = GVScrollScale::Of(visible, maximum);
      SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, kBarRange,
                         static_cast<UINT>(scale.pageSize), scale.ThumbOf(in->verticalPosition, maximum), 0};
      SetScrollInfo(in->window, SB_VERT, &info, TRUE);
    }
    in->paintFlags |= GV_PAINT_VBAR_SHOWN;
  }
  gvComputeVisibleRows(in, 0);
  in->paintFlags &= ~GV_PAINT_UPDATING_BARS;
}

int32_t GVScrollManager::ScrollToPosition(int32_t position) {
  GVInstance* in = Instance();
  if (!in || rowCount(in) <= 0) return 0;
  if (position > in->verticalMaximum) position = in->verticalMaximum;
  if (position < 0) position = 0;
  const int32_t top = gvRowAtPosition(in, position);
  const int32_t start = position == in->verticalMaximum && in->groups ? position : gvRowYOffset(in->rowData, top);
  if (start != in->verticalPosition || top != in->topRow) {
    in->verticalPosition = start;
    in->topRow = top;
    gvComputeVisibleRows(in, 0);
    if (in->window && in->verticalMaximum > 0 && (GetWindowLongW(in->window, GWL_STYLE) & WS_VSCROLL)) {
      const GVScrollScale scale = GVScrollScale::Of(in->visibleHeight, in->verticalMaximum);
      SetScrollPos(in->window, SB_VERT, scale.ThumbOf(start, in->verticalMaximum), TRUE);
    }
    if (in->renderer && !(in->stateFlags & GV_STATE_REDRAW_OFF))
      in->renderer->InvalidateRect(in->window, nullptr, TRUE);
  }
  return Answer();
}

int32_t GVScrollManager::ScrollToRow(int32_t row) {
  GVInstance* in = Instance();
  const int32_t rows = in ? rowCount(in) : 0;
  if (rows <= 0) return 0;
  int32_t target = row - 1;
  if (target < 0) target = 0;
  if (target > rows - 1) target = rows - 1;
  const GVTableData* data = in->rowData;
  if (data->firstShownRow >= 0 && target >= data->firstShownRow && target <= data->lastShownRow)
    return Answer();
  // The row just past either end moves the view one line; any other row comes to the top.
  int32_t position = gvRowYOffset(data, target);
  if (!in->groups && target == data->lastShownRow + 1) position = in->verticalPosition + in->verticalLineStep;
  else if (!in->groups && target == data->firstShownRow - 1) position = in->verticalPosition - in->verticalLineStep;
  return ScrollToPosition(position);
}

int32_t GVScrollManager::ScrollNextRow() {
  GVInstance* in = Instance();
  return in ? ScrollToPosition(in->verticalPosition + in->verticalLineStep) : 0;
}

int32_t GVScrollManager::ScrollPriorRow() {
  GVInstance* in = Instance();
  return in ? ScrollToPosition(in->verticalPosition - in->verticalLineStep) : 0;
}

int32_t GVScrollManager::ScrollNextPage() {
  GVInstance* in = Instance();
  return in ? ScrollToPosition(in->verticalPosition + in->visibleHeight) : 0;
}

int32_t GVScrollManager::ScrollPriorPage() {
  GVInstance* in = Instance();
  return in ? ScrollToPosition(in->verticalPosition - in->visibleHeight) : 0;
}

int32_t GVScrollManager::ScrollToFirstRow() { return ScrollToPosition(0); }

int32_t GVScrollManager::ScrollToLastRow() {
  GVInstance* in = Instance();
  return in ? ScrollToPosition(in->verticalMaximum) : 0;
}

void GVScrollManager::PaintSplitBar(HDC dc) {
  const GVInstance* in = Instance();
  if (!in || !dc || in->splitOffset <= 0) return;
  const int left = in->splitOffset - 1;
  const int width = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  // The null pen leaves the right and bottom edges out: one more pixel each way.
  Rectangle(dc, left, 0, left + width + 1, in->clientHeight + 2);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

int32_t GVScrollManager::VerticalPosition() const {
  const GVInstance* in = Instance();
  return in ? in->verticalPosition : 0;
}

int32_t GVScrollManager::VerticalMaximum() const {
  const GVInstance* in = Instance();
  return in ? in->verticalMaximum : 0;
}

int32_t GVScrollManager::FirstVisibleRow() const {
  const GVInstance* in = Instance();
  return in && in->rowData && in->rowData->firstShownRow >= 0 ? in->rowData->firstShownRow + 1 : 0;
}

int32_t GVScrollManager::LastVisibleRow() const {
  const GVInstance* in = Instance();
  return in && in->rowData && in->rowData->lastShownRow >= 0 ? in->rowData->lastShownRow + 1 : 0;
}

int32_t GVScrollManager::Answer() const { return FirstVisibleRow(); }

int32_t GVScrollManager::HorizontalScroll(HWND, int32_t, int) { return 0; }
int32_t GVScrollManager::VerticalScroll(HWND, int32_t, int) { return 0; }
int32_t GVScrollManager::SetSplit(int32_t) { return 0; }
void GVScrollManager::DrawSplitBar(int32_t, int) {}
int GVScrollManager::IsPointInSplitBox(int32_t, int32_t) { return 0; }
void GVScrollManager::AfterScroll(int32_t, int32_t, int32_t, int32_t, int, int32_t, int32_t) {}
int32_t GVScrollManager::ShowRow(int32_t row) { return ScrollToRow(row); }
int32_t GVScrollManager::HorizontalPosition(int) const { return 0; }
int32_t GVScrollManager::HorizontalMaximum(int) const { return 0; }
