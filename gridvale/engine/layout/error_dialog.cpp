/*
 * Shows a modal message box for an engine message and finds the window that owns it.
 * gvShowErrorDialog hands the instance and message to the dialog procedure through a
 * DialogArguments on its own stack, which is valid because DialogBoxParamW does not return until
 * the dialog ends. gvTopLevelWindow is used twice: to find the window to disable and to find the
 * dialog's owner.
 */
#include "layout/error_dialog.h"

#include <windows.h>

#include <wchar.h>

#include "core/instance.h"
#include "core/module_init.h"
#include "kxcommon/kc_base.h"
#include "core/wait_cursor.h"

namespace {

constexpr int kDialogId = 11;
constexpr int kLongText = 110;
constexpr int kShortText = 111;

struct DialogArguments {
  GVInstance* instance;
  const wchar_t* message;
};

void centreOnOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT area, box;
  // Without an owner, or when its rectangle cannot be read, the dialog is centred on the work area
  // of the screen.
  if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(dialog, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* arguments = reinterpret_cast<const DialogArguments*>(lParam);
      const wchar_t* text = arguments->message ? arguments->message : L"";
      // Exactly 100 characters still go to the static text; 101 go to the edit. The control not
      // used is hidden.
      const bool shortText = wcslen(text) <= static_cast<size_t>(kGvErrorDialogShortText);
      SetDlgItemTextW(dialog, shortText ? kShortText : kLongText, text);
      ShowWindow(GetDlgItem(dialog, shortText ? kLongText : kShortText), SW_HIDE);
      if (arguments->instance && arguments->instance->messageTitle)
        SetWindowTextW(dialog, arguments->instance->messageTitle);
      centreOnOwner(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND gvTopLevelWindow(HWND window, bool stopAtPopup) {
  HWND top = window;
  while (top) {
    if (stopAtPopup && (GetWindowLongW(top, GWL_STYLE) & WS_POPUP)) break;
    // GetParent returns the owner of an owned pop-up, so without stopAtPopup the climb continues
    // past pop-ups to the window behind them.
    HWND parent = GetParent(top);
    if (!parent) break;
    top = parent;
  }
  return top;
}

void gvShowErrorDialog(GVInstance* instance, const wchar_t* message) {
  if (KcIsQuiet()) return;
  if (instance && (instance->modeFlags & GV_MODE_NOUSERPROMPT)) return;
  if (instance && (instance->style & GV_STYLE_DATA_ONLY) && !instance->window) return;
  GVCursor wait(IDC_WAIT);
  HWND window = instance ? instance->window : nullptr;
  HWND disabled = gvTopLevelWindow(window, true);
  // A window that was already disabled is left so afterwards: it is enabled again only if this
  // call disabled it.
  const bool wasEnabled = disabled && IsWindowEnabled(disabled);
  if (wasEnabled) EnableWindow(disabled, FALSE);
  DialogArguments arguments = {instance, message};
  DialogBoxParamW(gvModule().module, MAKEINTRESOURCEW(kDialogId), gvTopLevelWindow(window, false), dialogProcedure,
                  reinterpret_cast<LPARAM>(&arguments));
  if (wasEnabled) EnableWindow(disabled, TRUE);
}
