// The plumbing of the run time's dialogs and property pages: the standard place of a
// dialog, the record a page carries, the changed state of a page as its sheet hears it,
// and small control helpers.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <cwchar>

#include "kxcommon/kc_dialogs.h"

namespace {

const wchar_t kDataProperty[] = L"KcDlgData";
const wchar_t kDirtyProperty[] = L"KcDlgDirty";
constexpr UINT_PTR kSheetWatchId = 0x4B434457;  // one watch per sheet, whatever its pages

// The sheet's own messages about its pages: PSM_CHANGED and PSM_UNCHANGED name the page in
// wParam; the watch leaves with the sheet.
LRESULT CALLBACK SheetWatch(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case PSM_CHANGED:
      if (HWND page = reinterpret_cast<HWND>(wParam); page && IsWindow(page) && GetPropW(page, kDataProperty))
        SetPropW(page, kDirtyProperty, reinterpret_cast<HANDLE>(1));
      break;
    case PSM_UNCHANGED:
      if (HWND page = reinterpret_cast<HWND>(wParam); page && IsWindow(page)) RemovePropW(page, kDirtyProperty);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(sheet, &SheetWatch, kSheetWatchId);
      break;
    default:
      break;
  }
  return DefSubclassProc(sheet, message, wParam, lParam);
}

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t buffer[32] = L"";
  return window && GetClassNameW(window, buffer, 32) > 0 && _wcsicmp(buffer, name) == 0;
}

// A button whose click changes a value (a check box, a radio button), not a push button.
bool IsValueButton(HWND button) {
  if (!IsClass(button, WC_BUTTONW)) return false;
  const LONG type = GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK;
  return type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX && type != BS_OWNERDRAW &&
         type != BS_USERBUTTON;
}

int FindExact(HWND window, const wchar_t* className, UINT message, const wchar_t* text, int start) {
  if (!text || !IsClass(window, className)) return -1;
  const LRESULT found = SendMessageW(window, message, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text));
  return found < 0 ? -1 : static_cast<int>(found);
}

}  // namespace

KCAPI int KcPropertySheetShowHeader(const PROPSHEETHEADERW* header) {
  if (!header || header->dwSize < PROPSHEETHEADERW_V1_SIZE || !(header->dwFlags & PSH_PROPSHEETPAGE) ||
      (header->dwFlags & PSH_MODELESS) || !header->ppsp || header->nPages < 1 || header->nPages > 64)
    return -1;
  if (KcIsQuiet()) return 0;
  const INT_PTR result = PropertySheetW(header);
  return result > 0 ? 1 : result == 0 ? 0 : -1;
}

KCAPI void KcDlgCenter(HWND dialog) {
  if (!dialog || !IsWindow(dialog)) return;
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (!owner) owner = GetParent(dialog);
  RECT box{};
  GetWindowRect(dialog, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const bool overOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
  GetMonitorInfoW(MonitorFromWindow(overOwner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (overOwner) GetWindowRect(owner, &around);
  int x = around.left + ((around.right - around.left) - width) / 2;
  int y = around.top + ((around.bottom - around.top) - height) / 2;
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

KCAPI void* KcDlgSetData(HWND page, LPARAM pageDescription) {
  const auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(pageDescription);
  if (!page || !IsWindow(page) || !description) return nullptr;
  void* record = reinterpret_cast<void*>(description->lParam);
  if (!record) return nullptr;
  SetPropW(page, kDataProperty, record);
  RemovePropW(page, kDirtyProperty);
  if (HWND sheet = GetParent(page)) SetWindowSubclass(sheet, &SheetWatch, kSheetWatchId, 0);
  return record;
}

KCAPI void* KcDlgGetData(HWND page) { return page && IsWindow(page) ? GetPropW(page, kDataProperty) : nullptr; }

KCAPI INT_PTR KcDlgCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND || !KcDlgGetData(page)) return 0;
  HWND control = reinterpret_cast<HWND>(lParam);
  if (!control) return 0;
  const UINT code = HIWORD(wParam);
  bool changed = false;
  if (IsClass(control, WC_EDITW)) changed = code == EN_CHANGE;
  else if (IsClass(control, WC_COMBOBOXW)) changed = code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
  else if (IsClass(control, WC_LISTBOXW)) changed = code == LBN_SELCHANGE;
  else if (code == BN_CLICKED) changed = IsValueButton(control);
  if (changed)
    if (HWND sheet = GetParent(page)) SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  return 0;
}

KCAPI INT_PTR KcDlgDefaultMessage(HWND page, UINT message) {
  if (message == WM_DESTROY && page) {
    RemovePropW(page, kDataProperty);
    RemovePropW(page, kDirtyProperty);
  }
  return 0;
}

KCAPI int KcPropPageIsDirty(HWND page) { return KcDlgGetData(page) && GetPropW(page, kDirtyProperty) ? 1 : 0; }

KCAPI int KcShowControl(HWND control, int show) {
  if (!control || !IsWindow(control)) return 0;
  ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  return 1;
}

KCAPI int KcListBoxFindString(HWND list, const wchar_t* text, int start) {
  return FindExact(list, WC_LISTBOXW, LB_FINDSTRINGEXACT, text, start);
}

KCAPI int KcComboFindString(HWND combo, const wchar_t* text, int start) {
  return FindExact(combo, WC_COMBOBOXW, CB_FINDSTRINGEXACT, text, start);
}

KCAPI int KcListBoxAddStrings(HWND list, const wchar_t* const* texts, int count) {
  wchar_t type[32] = L"";
  if (!list || !GetClassNameW(list, type, 32)) return -1;
  UINT message = 0;
  if (_wcsicmp(type, WC_LISTBOXW) == 0) message = LB_ADDSTRING;
  else if (_wcsicmp(type, WC_COMBOBOXW) == 0) message = CB_ADDSTRING;
  else return -1;
  // The control's own procedure is called directly only on its own thread; another thread's
  // control takes the messages.
  const bool own = GetWindowThreadProcessId(list, nullptr) == GetCurrentThreadId();
  const auto procedure = own ? reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC)) : nullptr;
  int added = 0;
  for (int i = 0; texts && i < count; ++i) {
    if (!texts[i]) continue;
    const LPARAM text = reinterpret_cast<LPARAM>(texts[i]);
    const LRESULT at =
        procedure ? CallWindowProcW(procedure, list, message, 0, text) : SendMessageW(list, message, 0, text);
    if (at < 0) break;
    ++added;
  }
  return added;
}
