// The control's message switch: the standard window messages. The private messages
// are in control_window_private.cpp.
#include <windowsx.h>

#include "control/control_keys_internal.h"
#include "control/control_object.h"
#include "control/edit_table.h"
#include "control/instance_data_internal.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "gobs/ole_object_site.h"
#include "layout/hit_test.h"
#include "layout/navigation.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"

namespace {

// Event-mask bits of the key and right-button notifications.
constexpr uint32_t kMaskKeyDown = 0x40000;
constexpr uint32_t kMaskRButtonDown = 0x20;
constexpr uint32_t kMaskRButtonUp = 0x10;
constexpr uint32_t kMaskRButtonDblClk = 0x40;
constexpr UINT kObjectTimerFirst = 100;
constexpr int kActivateNoActivate = 3;  // MA_NOACTIVATE: a nested or focusless control

// A notification whose non-zero answer is the message's result, else the default's.
LRESULT notifyOrDefault(GVInstance* instance, HWND window, int code, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const int32_t answer = gvNotify(instance, code)) return answer;
  return DefWindowProcW(window, message, wParam, lParam);
}

void forgetClicked(GVInstance* instance) {
  instance->clickedRow = -1;
  instance->clickedObject = nullptr;
}

}  // namespace

LRESULT GVGridvaleCtrl::DefaultAnswer(UINT message, WPARAM wParam, LPARAM lParam) {
  return window_ && IsWindow(window_) ? DefWindowProcW(window_, message, wParam, lParam) : 0;
}

LRESULT GVGridvaleCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  GVInstance* instance = instance_;
  HWND window = window_;
  if (!instance || !window) return 0;
  if (LRESULT answer = 0; RouteViewport(message, wParam, lParam, &answer)) return answer;
  if (message >= WM_USER) return HandlePrivateMessage(message, wParam, lParam);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const bool nestedOrFocusless = (instance->style & (GV_STYLE_NESTED | GV_STYLE_NO_FOCUS_MARK)) != 0;
  switch (message) {
    case WM_DESTROY:
      inActivation_ = 1;
      OnDestroyNotice();
      gvDestroyEditTable(instance);
      // A control releases only the run-time side it made: an instance its host made
      // goes back to the host window-less. Either step deletes this object: nothing of it
      // is touched after.
      if (instance->hostOwned) gvDetachWindowSide(instance);
      else if (report_) report_->ReleaseRuntime();
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_MOVE:
      return OnMove();
    case WM_SIZE:
      return OnSize(LOWORD(lParam), HIWORD(lParam), static_cast<UINT>(wParam));
    case WM_ACTIVATE:
      // An object active in place hears its frame's activation (a minimized one is inactive).
      gvOleFrameActivate(instance, LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0);
      if (nestedOrFocusless) return kActivateNoActivate;
      return DefaultAnswer(message, wParam, lParam);
    case WM_SETFOCUS:
      return OnSetFocus(reinterpret_cast<HWND>(wParam));
    case WM_KILLFOCUS:
      return OnKillFocus(reinterpret_cast<HWND>(wParam));
    case WM_ENABLE:
      OnEnable(static_cast<BOOL>(wParam));
      return 0;
    case WM_SETREDRAW:
      return OnSetRedraw(static_cast<BOOL>(wParam));
    case WM_PAINT:
      if (HWND parent = GetParent(window))
        if (HWND grandparent = GetParent(parent))
          PostMessageW(grandparent, GV_MSG_PARENT_NOTICE, reinterpret_cast<WPARAM>(window), 0);
      if (instance->stateFlags & GV_STATE_AGGREGATES_DUE) gvRecalcComputedValues(instance);
      if (instance->presentationStyle == GV_PRESENTATION_RICHTEXT) return DefaultAnswer(message, wParam, lParam);
      return Paint(nullptr, nullptr);
    case WM_PRINTCLIENT: {
      inPrintClient_ = 1;
      if (instance->stateFlags & GV_STATE_AGGREGATES_DUE) gvRecalcComputedValues(instance);
      LRESULT result;
      if (instance->presentationStyle == GV_PRESENTATION_RICHTEXT) {
        result = DefaultAnswer(message, wParam, lParam);
      } else {
        // At least the first 1024 x 1024 pixels, and the whole client when it is larger.
        RECT client = {};
        GetClientRect(window, &client);
        const RECT whole = {0, 0, client.right > 1024 ? client.right : 1024,
                            client.bottom > 1024 ? client.bottom : 1024};
        result = Paint(reinterpret_cast<HDC>(wParam), &whole);
      }
      inPrintClient_ = 0;
      return result;
    }
    case WM_CLOSE:
      // The control is never destroyed by WM_CLOSE; while printing it says so.
      return (instance->stateFlags & GV_STATE_PRINTING) ? 1 : 0;
    case WM_QUERYENDSESSION:
      return (instance->stateFlags & GV_STATE_PRINTING) ? 0 : 1;
    case WM_ERASEBKGND:
      return 1;
    case WM_SHOWWINDOW:
      if (wParam) {
        instance->stateFlags &= ~GV_STATE_REDRAW_OFF;
      } else {
        OnHide();
        if (report_) report_->ReleasePaintObjects();
        instance->editRect.left = instance->editRect.top = -1;
      }
      return DefaultAnswer(message, wParam, lParam);
    case WM_WININICHANGE:
      if (gvModule().scrollBarBrush) {
        DeleteObject(gvModule().scrollBarBrush);
        gvModule().scrollBarBrush = nullptr;
      }
      return DefaultAnswer(message, wParam, lParam);
    case WM_CANCELMODE:
      if (instance->stateFlags & GV_STATE_CAPTURE) {
        ReleaseCapture();
        instance->stateFlags &= ~GV_STATE_CAPTURE;
      }
      return 0;
    case WM_SETCURSOR:
      if ((instance->stateFlags & GV_STATE_CAPTURE) || LOWORD(lParam) == HTCLIENT) {
        POINT point = {0, 0};
        GetCursorPos(&point);
        ScreenToClient(window, &point);
        gvUpdateCursor(instance, point.x, point.y);
        return 1;
      }
      return DefaultAnswer(message, wParam, lParam);
    case WM_MOUSEACTIVATE: {
      if (nestedOrFocusless) return kActivateNoActivate;
      const WORD hit = LOWORD(lParam);
      if (hit == HTHSCROLL || hit == HTVSCROLL) inActivation_ = 1;
      if (HWND focus = GetFocus()) PostMessageW(focus, GV_MSG_FOCUS_CLICK, 0, 0);
      SetFocus(window);
      const LRESULT answer = DefWindowProcW(window, message, wParam, lParam);
      inActivation_ = 0;
      return answer;
    }
    case WM_WINDOWPOSCHANGING:
      if (HWND parent = GetParent(window))
        SendMessageW(parent, GV_MSG_PARENT_NOTICE, reinterpret_cast<WPARAM>(window), 0);
      return 0;
    case WM_NCHITTEST:
      return notifyOrDefault(instance, window, GV_NOTIFY_HITTEST, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_NCLBUTTONDOWN:
      return notifyOrDefault(instance, window, GV_NOTIFY_NC_LBUTTON_DOWN, message, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      return notifyOrDefault(instance, window, GV_NOTIFY_NC_LBUTTON_DBLCLK, message, wParam, lParam);
    case WM_NCRBUTTONDOWN:
      return notifyOrDefault(instance, window, GV_NOTIFY_NC_RBUTTON_DOWN, message, wParam, lParam);
    case WM_KEYDOWN: {
      if (instance->eventMask & kMaskKeyDown) {
        instance->eventArgs[0] = static_cast<uint32_t>(wParam);
        const GVKeyModifiers keys = gvKeyModifiers();
        instance->eventArgs[1] = (keys.shift ? 1u : 0u) | (keys.ctrl ? 2u : 0u);
        if (gvNotify(instance, GV_NOTIFY_KEYDOWN)) {
          EndHoverEffect();
          return 1;
        }
      }
      const LRESULT result = OnKeyDown(lParam, wParam);
      if (IsWindow(window) && instance->renderer) instance->renderer->Update(window);
      EndHoverEffect();
      return result;
    }
    case WM_CHAR: {
      const LRESULT result = OnChar(wParam);
      EndHoverEffect();
      return result;
    }
    case WM_SYSCHAR: {
      LRESULT result = OnSysKey(wParam);
      if (!result) {
        instance->pendingSysChar = static_cast<uint16_t>(wParam);
        if (gvNotify(instance, GV_NOTIFY_SYSCHAR) == 0) {
          result = DefWindowProcW(window, message, wParam, lParam);
        } else {
          instance->stateFlags |= GV_STATE_SYSKEY_TAKEN;
        }
        instance->pendingSysChar = 0;
      }
      EndHoverEffect();
      return result;
    }
    case WM_COMMAND:
      return OnCommand(window, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SYSCOMMAND:
      if (instance->stateFlags & GV_STATE_SYSKEY_TAKEN) {
        instance->stateFlags &= ~GV_STATE_SYSKEY_TAKEN;
        return 0;
      }
      return DefaultAnswer(message, wParam, lParam);
    case WM_TIMER:
      if (wParam >= kObjectTimerFirst && wParam < kObjectTimerFirst + instance->objectTimerCount) {
        KillTimer(window, wParam);
        if (instance->renderer) instance->renderer->Invalidate(window, nullptr, FALSE);
        return 0;
      }
      if (instance->stateFlags & GV_STATE_PRINTING) return DefaultAnswer(message, wParam, lParam);
      return OnTimer(wParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      return ScrollMessage(message, wParam, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
      const int kind = message == WM_CTLCOLOREDIT ? 1 : message == WM_CTLCOLORLISTBOX ? 2 : 6;
      if (HBRUSH brush = OnCtlColor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), kind))
        return reinterpret_cast<LRESULT>(brush);
      return DefaultAnswer(message, wParam, lParam);
    }
    case WM_MOUSEMOVE:
      if (instance->viewFlags & GV_VIEW_HOVER_EFFECT) return 0;
      return OnMouseMove(wParam, x, y);
    case WM_LBUTTONDOWN: {
      instance->modeFlags |= GV_MODE_LEFT_BUTTON;
      const LRESULT result = OnLButtonDown(wParam, x, y);
      if (IsWindow(window)) UpdateWindow(window);
      EndHoverEffect();
      return result;
    }
    case WM_LBUTTONUP:
      instance->modeFlags &= ~GV_MODE_LEFT_BUTTON;
      return OnLButtonUp(wParam, x, y);
    case WM_LBUTTONDBLCLK: {
      const LRESULT result = OnLButtonDblClk(x, y);
      EndHoverEffect();
      return result;
    }
    case WM_RBUTTONDOWN:
      if (instance->eventMask & kMaskRButtonDown) return OnRButton(GV_NOTIFY_RBUTTON_DOWN, x, y);
      forgetClicked(instance);
      return 0;
    case WM_RBUTTONUP:
      if (instance->eventMask & kMaskRButtonUp) {
        if (const LRESULT result = OnRButton(GV_NOTIFY_RBUTTON_UP, x, y)) return result;
      } else {
        forgetClicked(instance);
      }
      return DefaultAnswer(message, wParam, lParam);
    case WM_RBUTTONDBLCLK:
      if (instance->eventMask & kMaskRButtonDblClk) {
        const LRESULT result = OnRButton(GV_NOTIFY_RBUTTON_DBLCLK, x, y);
        EndHoverEffect();
        return result;
      }
      forgetClicked(instance);
      EndHoverEffect();
      return 0;
    case WM_MBUTTONDOWN:
      EndHoverEffect();
      return 0;
    case WM_MBUTTONUP:
      return 0;
    case WM_MOUSEWHEEL:
      if (instance->presentationStyle == GV_PRESENTATION_GRAPH || instance->presentationStyle == GV_PRESENTATION_OLE)
        return 0;
      gvMouseWheel(report_, window, lParam, wParam, gvRowsPerPage(instance), 0);
      return 0;
    case WM_MOUSELEAVE:
      if (IsWindow(window)) UpdateWindow(window);
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: {
      if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == window) return 0;
      const LRESULT result = OnPaletteChange(message);
      if (IsWindow(window) && (instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS))
        BroadcastToChildren(window, message, wParam, lParam);
      return result;
    }
    case WM_THEMECHANGED:
      return 0;
    default:
      return DefaultAnswer(message, wParam, lParam);
  }
}

void GVGridvaleCtrl::BroadcastToChildren(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, message, wParam, lParam);
}

LRESULT GVGridvaleCtrl::OnMove() {
  OnHide();
  return gvNotify(instance_, GV_NOTIFY_MOVED);
}
