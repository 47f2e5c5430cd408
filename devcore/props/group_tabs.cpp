// The tabs of a property list and the page of each tab: switching by click and by
// Ctrl+Tab (a thread keyboard hook while any tab control lives), the empty state, the
// routing of child notifications to the rows and scrolling by bar and wheel.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "kxcommon/kc_base.h"
#include "props/property_list.h"

namespace kxdv::props {

namespace {

// Runs a tab control and the scrolling pages behind it, leaving the choice of page and row to
// list_. A page hands a child's message to the row that owns the child and falls back to the base
// class when the row declines it. Tab items can be held back as names and are inserted when the
// control next receives a message. Live tab controls share a registry and one keyboard hook, so a
// control that enters must leave before its handle is lost.
constexpr UINT kNextTab = 0x04C9;
// Pixels moved by one line step; three wheel lines move 78.
constexpr int kLine = 26;

// The live tab controls of the module, newest first, and the hook they share.
std::vector<HWND> g_tabControls;
HHOOK g_hook = nullptr;

LRESULT CALLBACK KeyboardHook(int code, WPARAM key, LPARAM info) {
  const HHOOK hook = g_hook;
  // Bit 31 of info is set when a key goes up, so only presses count. A negative GetKeyState means
  // Ctrl is down.
  if (code == HC_ACTION && key == VK_TAB && !(info & 0x80000000) && GetKeyState(VK_CONTROL) < 0) {
    HWND focus = GetFocus();
    // With nested tab controls more than one can contain the focus; the newest is found first.
    for (HWND tabs : g_tabControls) {
      if (focus && (focus == tabs || IsChild(tabs, focus))) {
        SendMessageW(tabs, kNextTab, 0, 0);
        // A nonzero result keeps the key from the focused window. Leaving at once also matters
        // because the message may have changed the list this loop walks.
        return 1;
      }
    }
  }
  return CallNextHookEx(hook, code, key, info);
}

void Enter(HWND tabs) {
  g_tabControls.insert(g_tabControls.begin(), tabs);
  // The hook covers the calling thread only. If installing it fails, g_hook stays null and the
  // next control tries again.
  if (!g_hook) g_hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHook, nullptr, GetCurrentThreadId());
}

// An unknown handle is ignored, so leaving twice does no harm.
void Leave(HWND tabs) {
  auto found = std::find(g_tabControls.begin(), g_tabControls.end(), tabs);
  if (found == g_tabControls.end()) return;
  g_tabControls.erase(found);
  if (g_tabControls.empty() && g_hook) {
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
}

}  // namespace

// ---- The tab control.

CGroupUI::~CGroupUI() {
  // Every exit path takes the control out of the registry (and the last one the hook).
  if (registered_) Leave(window);
  registered_ = 0;
}

HRESULT CGroupUI::Make(HWND listWindow, HFONT font) {
  RECT client{};
  GetClientRect(listWindow, &client);
  HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | 0x0800, 0, 0,
                              client.right, client.bottom, listWindow, nullptr, Module(), nullptr);
  if (!tabs) return E_FAIL;
  Enter(tabs);
  registered_ = 1;
  SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  Attach(tabs);
  return S_OK;
}

int CGroupUI::OnFinalMessage() {
  window = nullptr;
  previous = nullptr;
  return 0;
}

void CGroupUI::MakeHeldTabs() {
  std::vector<std::wstring> names;
  // The names are moved out first: the messages sent below can come back through WindowProc, which
  // must find nothing held.
  names.swap(heldTabs);
  const int selectFirst = selectFirstHeld;
  selectFirstHeld = 0;
  // Keeps names that are added during the loop from starting a nested run.
  holding = 1;
  for (size_t i = 0; i < names.size(); ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(names[i].c_str());
    SendMessageW(window, TCM_INSERTITEMW, TabCtrl_GetItemCount(window), reinterpret_cast<LPARAM>(&item));
    // Selecting by message raises no TCN_SELCHANGE, so this does not lead to SwitchTo().
    if (i == 0 && selectFirst) TabCtrl_SetCurSel(window, 0);
  }
  holding = 0;
}

LRESULT CGroupUI::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Whatever the control is asked or does next sees every tab item; one that is destroyed
  // needs none.
  if (!heldTabs.empty() && !holding && message != WM_DESTROY && message != WM_NCDESTROY) MakeHeldTabs();
  if (message == TCM_INSERTITEMW || message == TCM_INSERTITEMA) knownEmpty = 0;
  switch (message) {
    case WM_DESTROY:
      // Leave() searches by handle, so this has to run before OnFinalMessage() clears window.
      // Resetting the flag tells the destructor that the work is done.
      if (registered_) Leave(window);
      registered_ = 0;
      break;
    case WM_PAINT: {
      const LRESULT result = KXWnd::WindowProc(message, wparam, lparam);
      // The hint is for a control without tabs or a current page without visible rows. It is drawn
      // after the base class has painted, which would otherwise cover it.
      if (TabCtrl_GetItemCount(window) > 0 && list_->CurrentHasVisibleRow()) return result;
      HDC dc = GetDC(window);
      HGDIOBJ old = SelectObject(dc, list_->Font());
      const std::wstring text = String(50102);
      if (list_->Themed()) {
        SetBkMode(dc, TRANSPARENT);
      } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      }
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      TextOutW(dc, 20, 40, text.c_str(), static_cast<int>(text.size()));
      SelectObject(dc, old);
      ReleaseDC(window, dc);
      return result;
    }
    case WM_PRINTCLIENT: {
      const LRESULT result = KXWnd::WindowProc(message, wparam, lparam);
      if (TabCtrl_GetItemCount(window) > 0 && list_->CurrentHasVisibleRow()) return result;
      // The context belongs to the sender: it is not released here, but its font is put back.
      HDC dc = reinterpret_cast<HDC>(wparam);
      HGDIOBJ old = SelectObject(dc, list_->Font());
      const std::wstring text = String(50102);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      TextOutW(dc, 20, 40, text.c_str(), static_cast<int>(text.size()));
      SelectObject(dc, old);
      return result;
    }
    case WM_MOUSEACTIVATE: {
      HWND focus = GetFocus();
      Group* current = list_->Current();
      // Focus already on the control or inside it is left alone. Otherwise it goes to the control
      // last noted in refocus, or to the page itself if that window no longer exists.
      if (current && !(focus && (focus == window || IsChild(window, focus)))) {
        HWND target =
            current->page->refocus && IsWindow(current->page->refocus) ? current->page->refocus : current->page->window;
        if (target) ::SetFocus(target);
      }
      break;
    }
    case kNextTab:
      list_->NextTab(GetKeyState(VK_SHIFT) < 0);
      return 0;
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

BOOL CGroupUI::OnReflectedMessage(UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  if (message != WM_NOTIFY) return FALSE;
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header->code != static_cast<UINT>(TCN_SELCHANGE)) return FALSE;
  // The control has changed its selection before it notifies, so the current index is already the
  // new tab.
  list_->SwitchTo(TabCtrl_GetCurSel(window));
  *result = 0;
  return TRUE;
}

// ---- The page.

int CGroupWnd::OnFinalMessage() {
  window = nullptr;
  previous = nullptr;
  return 0;
}

LRESULT CGroupWnd::Route(HWND child, UINT message, WPARAM wparam, LPARAM lparam) {
  if (child) {
    if (IKX_PropertyControl* row = list_->RouteOf(child)) {
      LRESULT result = 0;
      const HRESULT hr = row->OnChildMessage(child, message, wparam, lparam, &result);
      // A result of 1 (S_FALSE) means the row did not handle the message. Any other code, failures
      // included, returns what the row left in result, which starts at 0.
      if (hr != 1) return result;
    }
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

LRESULT CGroupWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DRAWITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: {
      HWND item = nullptr;
      if (message == WM_DRAWITEM) item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->hwndItem;
      else if (message == WM_DELETEITEM) item = reinterpret_cast<const DELETEITEMSTRUCT*>(lparam)->hwndItem;
      else item = reinterpret_cast<const COMPAREITEMSTRUCT*>(lparam)->hwndItem;
      return Route(item, message, wparam, lparam);
    }
    case WM_MEASUREITEM:
      // This message carries only a control id, not a window, so the child is looked up by id; ids
      // must be unique on a page for the right row to answer.
      return Route(GetDlgItem(window, static_cast<int>(wparam)), message, wparam, lparam);
    case WM_NOTIFY:
      return Route(reinterpret_cast<const NMHDR*>(lparam)->hwndFrom, message, wparam, lparam);
    case WM_COMMAND: {
      const UINT code = HIWORD(wparam);
      // Notes the sender so that the tab control's WM_MOUSEACTIVATE branch can give it the focus
      // again.
      if (code == 4 || code == 5 || code == 7 || code == EN_KILLFOCUS) refocus = reinterpret_cast<HWND>(lparam);
      return Route(reinterpret_cast<HWND>(lparam), message, wparam, lparam);
    }
    case WM_HSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
      return Route(reinterpret_cast<HWND>(lparam), message, wparam, lparam);
    case WM_CTLCOLORDLG:
      if (list_->Themed()) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return Route(reinterpret_cast<HWND>(lparam), message, wparam, lparam);
    case WM_CTLCOLORSTATIC:
      if (list_->Themed()) {
        // The text background and the returned brush must match, or the label's text would stand
        // in a box of another colour. Rows are not asked in this case.
        SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      return Route(reinterpret_cast<HWND>(lparam), message, wparam, lparam);
    case WM_VSCROLL: {
      // A handle in lparam means that a scroll bar control on the page sent this; null means the
      // page's own bar.
      if (lparam) return Route(reinterpret_cast<HWND>(lparam), message, wparam, lparam);
      RECT client{};
      GetClientRect(window, &client);
      const int page = client.bottom;
      // The furthest position still fills the page: content of 500 in a page of 300 ends at 200,
      // so a line down from 190 stops at 200, not 216. Shorter content gives 0.
      const int end = std::max(0, group_->contentHeight - page);
      int next = position;
      switch (LOWORD(wparam)) {
        case SB_LINEUP:
          next = std::max(0, position - kLine);
          break;
        case SB_LINEDOWN:
          next = std::min(end, position + kLine);
          break;
        case SB_PAGEUP:
          next = std::max(0, position - page);
          break;
        case SB_PAGEDOWN:
          next = std::min(end, position + page);
          break;
        case SB_THUMBTRACK:
          next = HIWORD(wparam);
          break;
        case SB_TOP:
          next = 0;
          break;
        case SB_BOTTOM:
          next = end;
          break;
        default:
          return 0;
      }
      if (next != position) list_->ScrollPage(group_, next);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const WORD keys = LOWORD(wparam);
      if (!barShown || (keys != 0 && keys != MK_MBUTTON)) return 1;
      // The cast restores the sign of the upper word. Partial turns add up: three steps of -40
      // make one notch of -120.
      wheelRemainder += static_cast<int16_t>(HIWORD(wparam));
      // The 3 remains in force if the system setting cannot be read.
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      // A turn of -300 runs this twice and leaves -60 for the next message. Going through
      // WM_VSCROLL applies the same limits as the bar.
      while (wheelRemainder <= -WHEEL_DELTA) {
        wheelRemainder += WHEEL_DELTA;
        for (UINT i = 0; i < lines; ++i) SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
      }
      while (wheelRemainder >= WHEEL_DELTA) {
        wheelRemainder -= WHEEL_DELTA;
        for (UINT i = 0; i < lines; ++i) SendMessageW(window, WM_VSCROLL, SB_LINEUP, 0);
      }
      return 1;
    }
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::props
