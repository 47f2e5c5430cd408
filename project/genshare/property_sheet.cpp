// The project property sheet a generator shows inside the project painter, and the filter
// that tells its pages' user changes from their own.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <new>
#include <set>
#include <vector>

#include "kxgenshare/kxgenshare.h"

namespace {

constexpr UINT_PTR kSheetSubclass = 0x4B58;
constexpr UINT_PTR kTabSubclass = 0x4B59;

// The tabs of one sheet that refuse to be selected.
struct SheetState {
  std::set<int> disabled;
};

// The page index a 1224/1225 message names: wparam, or the index of page record lparam.
int IndexOf(HWND sheet, WPARAM wparam, LPARAM lparam) {
  if (!lparam) return static_cast<int>(wparam);
  return static_cast<int>(SendMessageW(sheet, PSM_PAGETOINDEX, 0, lparam));
}

LRESULT CALLBACK TabProc(HWND tab, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto* state = reinterpret_cast<SheetState*>(data);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    TCHITTESTINFO hit{};
    hit.pt = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    const int index = static_cast<int>(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index >= 0 && state->disabled.count(index)) return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(tab, TabProc, kTabSubclass);
  return DefSubclassProc(tab, message, wparam, lparam);
}

// A grayed tab is drawn by the sheet: the tab control is owner-drawn.
void DrawTab(const DRAWITEMSTRUCT* item, const SheetState* state) {
  wchar_t text[128] = L"";
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = text;
  tab.cchTextMax = 128;
  SendMessageW(item->hwndItem, TCM_GETITEMW, item->itemID, reinterpret_cast<LPARAM>(&tab));
  RECT box = item->rcItem;
  FillRect(item->hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(item->hDC, TRANSPARENT);
  const bool grayed = state->disabled.count(static_cast<int>(item->itemID)) != 0;
  SetTextColor(item->hDC, GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(item->hDC, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto* state = reinterpret_cast<SheetState*>(data);
  switch (message) {
    case KXGS_ENABLE_TAB:
    case KXGS_DISABLE_TAB: {
      const int index = IndexOf(sheet, wparam, lparam);
      if (index < 0) return 0;
      if (message == KXGS_DISABLE_TAB) state->disabled.insert(index);
      else state->disabled.erase(index);
      if (HWND tab = PropSheet_GetTabControl(sheet)) InvalidateRect(tab, nullptr, TRUE);
      return 1;
    }
    case PSM_SETCURSEL: {
      const int index = lparam ? IndexOf(sheet, 0, lparam) : static_cast<int>(wparam);
      if (state->disabled.count(index)) return 0;
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item && item->CtlType == ODT_TAB) {
        DrawTab(item, state);
        return TRUE;
      }
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(sheet, SheetProc, kSheetSubclass);
      delete state;
      break;
    default:
      break;
  }
  return DefSubclassProc(sheet, message, wparam, lparam);
}

// The tab messages the pages send while the sheet is being made, before its window takes
// them: heard on the thread and applied once the sheet's window is known.
struct EarlyTabMessage {
  HWND sheet;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
thread_local std::vector<EarlyTabMessage>* g_early = nullptr;

LRESULT CALLBACK HearTabMessages(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && g_early && call && (call->message == KXGS_ENABLE_TAB || call->message == KXGS_DISABLE_TAB))
    g_early->push_back({call->hwnd, call->message, call->wParam, call->lParam});
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

bool ClassIs(HWND window, const wchar_t* name) {
  wchar_t text[64] = L"";
  GetClassNameW(window, text, 64);
  return _wcsicmp(text, name) == 0;
}

}  // namespace

KXGSAPI HWND ProjPropertySheet(PROPSHEETHEADERW* header) {
  const HWND failed = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
  if (!header || header->dwSize != 40) return failed;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  PROPSHEETHEADERW sheet = *header;
  sheet.dwFlags |= PSH_MODELESS;
  std::vector<EarlyTabMessage> early;
  std::vector<EarlyTabMessage>* outer = g_early;
  g_early = &early;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, HearTabMessages, nullptr, GetCurrentThreadId());
  const INT_PTR made = PropertySheetW(&sheet);
  if (hook) UnhookWindowsHookEx(hook);
  g_early = outer;
  HWND window = reinterpret_cast<HWND>(made);
  if (made == 0 || made == -1 || !IsWindow(window)) return failed;
  auto* state = new (std::nothrow) SheetState;
  if (state) {
    if (SetWindowSubclass(window, SheetProc, kSheetSubclass, reinterpret_cast<DWORD_PTR>(state))) {
      if (HWND tab = PropSheet_GetTabControl(window)) {
        SetWindowLongPtrW(tab, GWL_STYLE, GetWindowLongPtrW(tab, GWL_STYLE) | TCS_OWNERDRAWFIXED);
        SetWindowSubclass(tab, TabProc, kTabSubclass, reinterpret_cast<DWORD_PTR>(state));
      }
      for (const EarlyTabMessage& m : early)
        if (m.sheet == window) SendMessageW(window, m.message, m.wparam, m.lparam);
    } else {
      delete state;
    }
  }
  return window;
}

KXGSAPI int ProjPropSheet_ChangeFilter(HWND page, UINT message, WPARAM wparam, HWND control) {
  if (message != WM_COMMAND || !control || !IsWindow(control) || !IsWindowVisible(control)) return 0;
  const UINT code = HIWORD(wparam);
  bool change = false;
  if (ClassIs(control, L"Button")) {
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    change = code == BN_CLICKED && style >= 2 && style <= 10;
  } else if (ClassIs(control, L"ComboBox")) {
    change = code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
  } else if (ClassIs(control, L"Edit") || ClassIs(control, L"KXEDIT170")) {
    change = code == EN_CHANGE;
  } else if (ClassIs(control, L"ListBox")) {
    change = code == LBN_SELCHANGE;
  } else if (ClassIs(control, L"kxgv170")) {
    change = code == 256 || code == 2316;
  }
  if (!change) return 0;
  if (HWND sheet = GetParent(page)) SendMessageW(sheet, KXGS_PAGE_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  return 1;
}
