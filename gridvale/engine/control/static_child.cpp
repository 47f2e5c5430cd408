// The static kxgvstnet170: a one-line text that takes the focus, opens its drop-down
// partner on a click and selects the partner's entries by typing ahead.
#include "control/list_child.h"

#include "control/module_init.h"

void gvStaticSetSize(HWND, int, int) {}
int gvTextPrefixTest(const wchar_t*, const wchar_t*) { return 0; }

LRESULT CALLBACK gvStaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
