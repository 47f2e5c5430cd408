// Painting of the control until the paint road lands: nothing is drawn, the window is
// validated so that it is not asked again, and the neutral answers are given.
#include "control/control_object.h"

int GVGridvaleCtrl::Paint(HDC dc, const RECT*) {
  HWND window = Window();
  if (!window || !IsWindow(window)) return 0;
  if (!dc) {
    PAINTSTRUCT paint;
    if (BeginPaint(window, &paint)) EndPaint(window, &paint);
    return 0;
  }
  ValidateRect(window, nullptr);
  return 0;
}

LRESULT GVGridvaleCtrl::RefreshCurrentItem() {
  HWND window = Window();
  return window && IsWindow(window) ? UpdateWindow(window) : 0;
}

int GVGridvaleCtrl::OnSize(int, int, UINT) { return 0; }

LRESULT GVGridvaleCtrl::OnSetRedraw(BOOL redraw) {
  HWND window = Window();
  return window ? DefWindowProcW(window, WM_SETREDRAW, static_cast<WPARAM>(redraw), 0) : 0;
}

int GVGridvaleCtrl::OnPaletteChange(UINT) { return 0; }

int GVGridvaleCtrl::PaintBackground(GVInstance*, HDC, const RECT*, int) { return 1; }
