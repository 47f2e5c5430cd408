// The window procedures of the engine's classes. The report control's procedure finds
// the instance of its window and runs every message under a recovery frame for it (an
// error deep in the engine makes that message answer -1); the control object made on
// WM_CREATE handles the message in its switch.
#include "control/control_create.h"
#include "control/control_object.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "layout/layout_visitor.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowdata/visible_rows.h"

namespace {

// The first window creation of a report with a shown group band lays it out at once.
void layOutGroupedReport(GVInstance* instance, HWND window) {
  GVGridvale* report = instance->report;
  if (!report) return;
  bool shownGroupBand = false;
  for (GVGroup* group = report->FirstGroup(); group && !shownGroupBand; group = group->next)
    shownGroupBand = group->Header() || group->Trailer();
  if (!shownGroupBand) return;
  gvRecalcAndRegroup(instance);
  gvRunLayout(report, nullptr, 0);
  gvComputeVisibleRows(instance, 0);
  if (GVGridvaleCtrl* control = static_cast<GVGridvaleCtrl*>(instance->control))
    control->HandleMessage(GV_MSG_SCROLL_TO_ROW, 1000, instance->topRow < 0 ? 0 : instance->topRow);
  InvalidateRect(window, nullptr, TRUE);
}

// The scroll bars a window being made was asked for. A report's set-up gives both bars an
// empty range, which hides them and makes the window's frame anew; they are taken off before
// the window's first frame is reckoned instead (WM_NCCREATE), and put back, with the frame
// made anew, only when the window ends up with no report (WM_CREATE).
struct TakenBars {
  HWND window = nullptr;
  LONG bits = 0;
};
thread_local TakenBars takenBars;

LRESULT startWindow(HWND window, CREATESTRUCTW* creation) {
  const LONG bits = creation ? creation->style & (WS_HSCROLL | WS_VSCROLL) : 0;
  if (bits) {
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~bits);
    takenBars = {window, bits};
  }
  const LRESULT made = DefWindowProcW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(creation));
  if (!made && takenBars.window == window) takenBars = {};
  return made;
}

void giveBarsBack(HWND window, LONG bits) {
  SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | bits);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT createControl(HWND window, CREATESTRUCTW* creation) {
  const LONG takenBits = takenBars.window == window ? takenBars.bits : 0;
  if (takenBars.window == window) takenBars = {};
  if (HWND parent = GetParent(window)) PostMessageW(parent, GV_MSG_PARENT_NOTICE, reinterpret_cast<WPARAM>(window), 0);
  GVGridvaleCtrl* control = gvNewControlObject();
  if (!control) {
    if (takenBits) giveBarsBack(window, takenBits);
    return 0;
  }
  const LRESULT result = control->OnCreate(window, creation);
  GVInstance* instance = gvInstanceFromWindow(window);
  if (takenBits && !instance && result != -1) giveBarsBack(window, takenBits);
  if (instance && gvHasInstanceTag(instance)) {
    gvRecover<int>(instance, -1, [&]() {
      layOutGroupedReport(instance, window);
      return 0;
    });
  }
  return result;
}

}  // namespace

LRESULT CALLBACK gvReportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    // Answered before the window has an instance: any size goes.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = {0, 0};
    info->ptMaxTrackSize = {32767, 32767};
    return 0;
  }
  GVInstance* instance = gvInstanceFromWindow(window);
  if (instance && gvHasInstanceTag(instance)) {
    return gvRecover<LRESULT>(instance, -1, [&]() -> LRESULT {
      if ((instance->style & GV_STYLE_DATA_ONLY) && message < WM_USER && message != WM_DESTROY && message != WM_SIZE)
        return DefWindowProcW(window, message, wParam, lParam);
      if (message == WM_NCHITTEST) {
        if (const int32_t answer = gvNotify(instance, GV_NOTIFY_HITTEST)) return answer;
        return DefWindowProcW(window, message, wParam, lParam);
      }
      auto* control = static_cast<GVGridvaleCtrl*>(instance->control);
      if (!control) return DefWindowProcW(window, message, wParam, lParam);
      return control->HandleMessage(message, wParam, lParam);
    });
  }
  switch (message) {
    case WM_NCCREATE:
      return startWindow(window, reinterpret_cast<CREATESTRUCTW*>(lParam));
    case WM_CREATE:
      return createControl(window, reinterpret_cast<CREATESTRUCTW*>(lParam));
    case WM_NCDESTROY:
      // The instance went first: the control object is found through the property.
      gvDeleteControlOfWindow(window);
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
