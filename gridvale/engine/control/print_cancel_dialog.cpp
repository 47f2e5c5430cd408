// The modeless dialog a print job shows while it prints: the page under way and a
// Cancel button (template 6 of module/print_cancel_dialog.rc).
#include <windows.h>

#include "control/dialog_common.h"
#include "layout/print_service.h"

namespace {

constexpr int kDialogId = 6;

// The owner's centre, or the screen's.
void Centre(HWND dialog) {
  RECT box, area;
  GetWindowRect(dialog, &box);
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int width = box.right - box.left, height = box.bottom - box.top;
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CancelProcedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (lParam) SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(lParam));
      EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      Centre(dialog);
      return TRUE;
    case WM_COMMAND:
      gvSetPrintCancelled(1);
      gvForgetPrintCancelDialog();
      DestroyWindow(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND gvCreatePrintCancelDialog(HWND owner, const wchar_t* caption) {
  return CreateDialogParamW(gvDialogModule(), MAKEINTRESOURCEW(kDialogId), owner, CancelProcedure,
                            reinterpret_cast<LPARAM>(caption));
}
