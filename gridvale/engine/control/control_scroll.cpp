// The control's scroll messages, carried out by the report's scroll manager: the
// bars' requests of both directions and the scroll commands.
#include "control/control_object.h"
#include "core/instance.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"

LRESULT GVGridvaleCtrl::ScrollMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  GVScrollManager* manager = scrollManager_;
  if (!manager) return 0;
  switch (message) {
    case GV_MSG_REBIND:
      manager->UpdateScrollBars();
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      // The bars run from 0 to 10000: the thumb position fits the message's 16 bits.
      HWND bar = reinterpret_cast<HWND>(lParam);
      const int code = LOWORD(wParam);
      const int32_t position = HIWORD(wParam);
      return message == WM_VSCROLL ? manager->VerticalScroll(bar, position, code)
                                   : manager->HorizontalScroll(bar, position, code);
    }
    case GV_MSG_SCROLL_TO_ROW:
    case GV_MSG_NEXT_ROW:
    case GV_MSG_PRIOR_ROW:
    case GV_MSG_NEXT_PAGE:
    case GV_MSG_PRIOR_PAGE:
    case GV_MSG_FIRST_ROW:
    case GV_MSG_FIRST_COLUMN:
    case GV_MSG_LAST_ROW:
    case GV_MSG_LAST_COLUMN:
    case GV_MSG_SCROLL_TO_COLUMN:
      return manager->DoCommand(static_cast<int32_t>(message), static_cast<int32_t>(lParam));
    default:
      return GV_ERR_NOT_BUILT;
  }
}
