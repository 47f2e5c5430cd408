// The mouse wheel: scrolling by lines or pages, and with Ctrl the zoom.
#include <stdio.h>

#include "control/control_object.h"
#include "control/report_ops.h"
#include "core/instance_api.h"
#include "layout/screen_renderer.h"
#include "core/units.h"
#include "model/gridvale.h"
#include "rowdata/visible_rows.h"

namespace {

// Turns one wheel message into scroll messages for the window, or into a zoom change when Ctrl is
// held. Movement is added up in the instance's wheel state until it fills a whole notch, so small
// deltas count across calls. Scrolling is done by sending WM_VSCROLL to the window, zooming by a
// property change on the report.
constexpr int kNotch = WHEEL_DELTA;
constexpr int kZoomStep = 10;
// The zoom the wheel steps within; a zoom set outside it is brought into it.
constexpr int kZoomLeast = 10;
constexpr int kZoomMost = 1000;

// The system's lines per notch; negative when the wheel turns pages.
int wheelScrollLines() {
  UINT lines = 3;
  if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  return lines == WHEEL_PAGESCROLL ? -1 : static_cast<int>(lines);
}

void stepZoom(GVGridvale* report, HWND window, bool up) {
  GVInstance* instance = report->Instance();
  const bool preview = (instance->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  int zoom = preview ? instance->previewZoom : instance->zoom;
  // A stored zoom of 0 counts as 100, so the first step up gives 110.
  if (zoom == 0) zoom = 100;
  zoom += up ? kZoomStep : -kZoomStep;
  if (zoom < kZoomLeast) zoom = kZoomLeast;
  if (zoom > kZoomMost) zoom = kZoomMost;
  wchar_t text[64];
  swprintf(text, 64, preview ? L"gridvale.print.preview.zoom=%d" : L"gridvale.zoom=%d", zoom);
  if (wchar_t* error = gvReportModify(report, text)) KcPoolFree(instance->pool, error);
  if (IsWindow(window)) SendMessageW(window, GV_MSG_SCROLL_TO_ROW, 0, gvReportCurrentRow(report));
}

}  // namespace

GVWheelState* gvWheelStateOf(GVInstance* instance) {
  return instance ? reinterpret_cast<GVWheelState*>(instance->wheelState) : nullptr;
}

int gvMouseWheel(GVGridvale* report, HWND window, LPARAM, WPARAM wParam, int rowsPerPage, int wholeNotch) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  GVWheelState* wheel = gvWheelStateOf(instance);
  if (!instance || !window || !IsWindow(window)) return 0;
  if (instance->presentationStyle == GV_PRESENTATION_GRAPH || instance->presentationStyle == GV_PRESENTATION_OLE)
    return 0;
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  const bool up = delta > 0;
  if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) && !wholeNotch) {
    if (delta != 0) stepZoom(report, window, up);
    return 0;
  }
  // A whole-notch call takes only the direction from the delta and leaves the remainder at 0.
  // Otherwise a remainder of 80 and a delta of 60 make 140: one notch is scrolled and 20 is kept.
  int turn = wholeNotch ? (up ? kNotch : -kNotch) : delta + (wheel ? wheel->remainder : 0);
  const int lines = wheelScrollLines();
  // A page shorter than the line count turns by pages, so that no rows are skipped: with 2 rows
  // per page and 3 lines, one page.
  const bool pages =
      lines < 0 || (rowsPerPage > 0 && rowsPerPage < lines) || (instance->viewFlags & GV_VIEW_WHEEL_PAGES);
  const bool upwards = turn > 0;
  for (; turn >= kNotch || turn <= -kNotch; turn += upwards ? -kNotch : kNotch) {
    if (pages) {
      SendMessageW(window, WM_VSCROLL, upwards ? SB_PAGEUP : SB_PAGEDOWN, 0);
      continue;
    }
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    // A handler may destroy the window, so it is checked before each line.
    for (int i = 0; i < lines && IsWindow(window); ++i)
      SendMessageW(window, WM_VSCROLL, upwards ? SB_LINEUP : SB_LINEDOWN, 0);
    if (!IsWindow(window)) return 0;
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
  // The sent messages may have ended the instance, so it is checked before its state is written.
  if (wheel && gvIsLiveInstance(instance, window)) wheel->remainder = turn;
  return 0;
}
