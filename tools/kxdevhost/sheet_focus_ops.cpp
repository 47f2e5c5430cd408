// kxdevhost --gen leave ID: a control of the current page of a generator's sheet gets the
// input focus and loses it to the sheet's OK button, as a user tabbing out of it does (an
// edit reports EN_SETFOCUS, then EN_KILLFOCUS).
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"

namespace kxdevhost {

namespace {

BOOL CALLBACK FindHost(HWND window, LPARAM data) {
  wchar_t text[64] = L"";
  GetWindowTextW(window, text, 64);
  if (wcscmp(text, L"kxdevhost generator") != 0) return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

}  // namespace

bool SheetFocusOperation(const std::wstring& op, const std::vector<std::wstring>& args, size_t& next) {
  if (op != L"leave") return false;
  const long id = TakeNumber(args, next, L"ID");
  HWND host = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindHost, reinterpret_cast<LPARAM>(&host));
  HWND sheet = host ? FindWindowExW(host, nullptr, L"#32770", nullptr) : nullptr;
  HWND page = sheet ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
  HWND control = page ? GetDlgItem(page, static_cast<int>(id)) : nullptr;
  if (!control) {
    HostLine(L"none");
    return true;
  }
  SetFocus(control);
  PumpGenMessages();
  HWND ok = GetDlgItem(sheet, IDOK);
  SetFocus(ok ? ok : sheet);
  PumpGenMessages();
  return true;
}

}  // namespace kxdevhost
