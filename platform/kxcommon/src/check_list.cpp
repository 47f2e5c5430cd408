// The check list: a list box whose items keep their check marks in their item data.
#include <windows.h>

#include <string>

#include "kxcommon/kc_checklist.h"

namespace {

// The system list box procedure. A non-null value also means that the class is registered.
WNDPROC g_listProc = nullptr;

// Flips the mark of one item, repaints its row and tells the parent. A negative index, such as
// LB_ERR from a failed lookup, and a list with LBS_NOSEL are ignored.
void Toggle(HWND window, int index) {
  if (index < 0 || GetWindowLongW(window, GWL_STYLE) & LBS_NOSEL) return;
  const LRESULT mark = CallWindowProcW(g_listProc, window, LB_GETITEMDATA, index, 0);
  CallWindowProcW(g_listProc, window, LB_SETITEMDATA, index, mark ? 0 : 1);
  RECT box{};
  CallWindowProcW(g_listProc, window, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&box));
  InvalidateRect(window, &box, TRUE);
  // Sent after the new mark is stored, so a parent that asks with KC_CHECKLIST_GETCHECK in its
  // handler gets the new state.
  NMHDR header{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), static_cast<UINT>(KC_CHECKLIST_CHANGED)};
  SendMessageW(GetParent(window), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void Draw(HWND window, const DRAWITEMSTRUCT* item) {
  // An empty list box that gets the focus asks for item -1; there is no row to paint then.
  if (static_cast<int>(item->itemID) < 0) return;
  HDC dc = item->hDC;
  RECT area = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The check box is a square two pixels lower than the row: a row 16 high gives a side of 14,
  // with one pixel clear above and below.
  const int side = area.bottom - area.top - 2;
  RECT box{area.left + 2, area.top + 1, area.left + 2 + side, area.top + 1 + side};
  const bool marked = CallWindowProcW(g_listProc, window, LB_GETITEMDATA, item->itemID, 0) == 1;
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (marked ? DFCS_CHECKED : 0));
  const auto length = static_cast<int>(CallWindowProcW(g_listProc, window, LB_GETTEXTLEN, item->itemID, 0));
  if (length > 0) {
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    CallWindowProcW(g_listProc, window, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    RECT place{box.right + 4, area.top, area.right, area.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), length, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
}

LRESULT CALLBACK CheckListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case KC_CHECKLIST_SETCHECK: {
      // Comparing as unsigned also turns away a negative index, which becomes a huge number.
      const auto count = static_cast<WPARAM>(CallWindowProcW(g_listProc, window, LB_GETCOUNT, 0, 0));
      if (wParam >= count) return LB_ERR;
      CallWindowProcW(g_listProc, window, LB_SETITEMDATA, wParam, lParam ? 1 : 0);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case KC_CHECKLIST_GETCHECK: {
      const auto count = static_cast<WPARAM>(CallWindowProcW(g_listProc, window, LB_GETCOUNT, 0, 0));
      if (wParam >= count) return -1;
      return CallWindowProcW(g_listProc, window, LB_GETITEMDATA, wParam, 0) == 1 ? 1 : 0;
    }
    case WM_DRAWITEM:
      Draw(window, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      return TRUE;
    case WM_LBUTTONDOWN: {
      // The list box handles the click first, so selection and focus have moved before the parent
      // hears of the changed mark. A non-zero high word in the hit means the point was outside the
      // client area.
      const LRESULT result = CallWindowProcW(g_listProc, window, message, wParam, lParam);
      const LRESULT hit = CallWindowProcW(g_listProc, window, LB_ITEMFROMPOINT, 0, lParam);
      if (!HIWORD(hit)) Toggle(window, LOWORD(hit));
      return result;
    }
    case WM_CHAR:
      if (wParam == L' ') {
        Toggle(window, static_cast<int>(CallWindowProcW(g_listProc, window, LB_GETCARETINDEX, 0, 0)));
        return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProcW(g_listProc, window, message, wParam, lParam);
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  // Finding the module by an address inside it gives the right instance in a DLL as well as in a
  // program, and the reference count stays as it was.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&CheckListProc), &module);
  return module;
}

}  // namespace

int KcCheckListRegisterClass(void) {
  if (g_listProc) return 1;
  WNDCLASSEXW list = {};
  list.cbSize = sizeof(list);
  if (!GetClassInfoExW(nullptr, L"LISTBOX", &list)) return 0;
  WNDCLASSEXW mine = list;
  mine.lpfnWndProc = CheckListProc;
  mine.hInstance = ThisModule();
  mine.lpszClassName = KC_CHECKLIST_CLASS;
  mine.style |= CS_GLOBALCLASS;
  // Set before registration because CheckListProc calls it from a window's first message on;
  // cleared again when registration fails.
  g_listProc = list.lpfnWndProc;
  if (!RegisterClassExW(&mine) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    g_listProc = nullptr;
    return 0;
  }
  return 1;
}
