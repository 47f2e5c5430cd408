// Entry points the engine answers without carrying out their operation (OLE cells and
// the expression dialogs): each resolves its window like the others and
// then gives its failure value without an effect.
#include "control/window_guard.h"
#include "interfaces/window/window_entries.h"

namespace {

int32_t notBuilt(HWND window, int32_t badWindow) { return gvWndInstance(window) ? GV_ERR_NOT_BUILT : badWindow; }

}  // namespace

int32_t GV_STDCALL gvWndOleActivateCell(HWND window, int32_t, int32_t, int32_t) {
  return notBuilt(window, GV_ERR_NOT_REPORT);
}
int32_t GV_STDCALL gvWndExpressionDialog(HWND window, HWND, int32_t, void*, int32_t) {
  return notBuilt(window, GV_ERR_NOT_REPORT);
}
int32_t GV_STDCALL gvWndExpressionDialogAlt(HWND window, HWND, int32_t, void*, int32_t) {
  return notBuilt(window, GV_ERR_NOT_REPORT);
}
