// The in-place cell editor.
#include "control/cell_editor_internal.h"

LRESULT CALLBACK gvEditCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
