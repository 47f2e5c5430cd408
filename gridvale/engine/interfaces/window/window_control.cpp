// Entry points served by the control object of a report control window.
#include "control/control_object.h"
#include "control/window_guard.h"
#include "interfaces/window/window_entries.h"

namespace {

// Returns null both for a window without an instance and for an instance without a control object,
// so callers need a single test. The pointer is used only when gvControlOfInstance reports
// success.
GVGridvaleCtrl* controlOf(HWND window) {
  GVInstance* instance = gvWndInstance(window);
  GVGridvaleCtrl* control = nullptr;
  return instance && gvControlOfInstance(instance, &control) ? control : nullptr;
}

}  // namespace

int32_t GV_STDCALL gvWndCrosstabDialog(HWND window) {
  GVGridvaleCtrl* control = controlOf(window);
  // The null test must come first, because the style is read through the control.
  if (!control || control->Instance()->presentationStyle != GV_PRESENTATION_CROSSTAB) return 0;
  return gvWndGuard<int32_t>(control->Instance(), 0, [&] { return control->CrosstabDialog(); });
}

int32_t GV_STDCALL gvWndSetStyle(HWND window, uint32_t style) {
  GVGridvaleCtrl* control = controlOf(window);
  if (!control) return GV_ERR_NOT_REPORT;
  return gvWndGuard<int32_t>(control->Instance(), GV_ERR_NOT_REPORT, [&] { return control->SetStyle(style); });
}

// With no result to return, a missing control is passed over silently; the lambda's 0 only
// satisfies the guard's result type.
void GV_STDCALL gvWndSetDisplayMode(HWND window, int32_t mode) {
  GVGridvaleCtrl* control = controlOf(window);
  if (!control) return;
  gvWndGuard<int32_t>(control->Instance(), 0, [&] {
    control->SetFocusStyle(mode);
    return 0;
  });
}
