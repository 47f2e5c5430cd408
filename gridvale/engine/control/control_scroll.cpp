// The control's scroll messages, carried out by the report's scroll manager. The
// horizontal view and the commands of the split panes, tall rows and print preview
// come with the full scroll manager: until then they answer GV_ERR_NOT_BUILT.
#include "control/control_object.h"
#include "gvnetengine.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"
#include "model/instance.h"

namespace {

LRESULT verticalScroll(GVScrollManager* manager, GVInstance* instance, HWND window, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return manager->ScrollPriorRow();
    case SB_LINEDOWN: return manager->ScrollNextRow();
    case SB_PAGEUP: return manager->ScrollPriorPage();
    case SB_PAGEDOWN: return manager->ScrollNextPage();
    case SB_TOP: return manager->ScrollToFirstRow();
    case SB_BOTTOM: return manager->ScrollToLastRow();
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      SCROLLINFO info = {sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      const int thumb = GetScrollInfo(window, SB_VERT, &info) ? info.nTrackPos : HIWORD(wParam);
      const GVScrollScale scale = GVScrollScale::Of(instance->visibleHeight, manager->VerticalMaximum());
      return manager->ScrollToPosition(scale.PositionOf(thumb, manager->VerticalMaximum()));
    }
    default: return 0;
  }
}

}  // namespace

LRESULT GVGridvaleCtrl::ScrollMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  GVScrollManager* manager = scrollManager_;
  if (!manager) return 0;
  switch (message) {
    case GV_MSG_REBIND:
      manager->UpdateScrollBars();
      return 0;
    case WM_VSCROLL:
      return verticalScroll(manager, instance_, window_, wParam);
    case WM_HSCROLL:
      return 0;
    case GV_MSG_SCROLL_TO_ROW:
      return manager->ScrollToRow(static_cast<int32_t>(lParam));
    case GV_MSG_NEXT_PAGE:
      return manager->ScrollNextPage();
    case GV_MSG_PRIOR_PAGE:
      return manager->ScrollPriorPage();
    case 1316:  // next row
    case 1317:  // prior row
    case 1324:  // first row
    case 1326:  // last row
      return report_ ? report_->ScrollCommand(static_cast<int32_t>(message)) : 0;
    default:
      return GV_ERR_NOT_BUILT;
  }
}
