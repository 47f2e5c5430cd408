// The list pop-up kxgvlbnet170: its entries, painting, scrolling, the searches and the
// mouse tracking that chooses an entry.
#include "control/list_child.h"

#include "control/module_init.h"

int gvListCount(HWND) { return -1; }
int gvListSelection(HWND) { return -1; }

LRESULT CALLBACK gvListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
