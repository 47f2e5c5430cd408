// The control object's life with its window and the slots that keep its own state.
#include "control/control_object.h"

#include <new>

#include "control/instance_api.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "model/instance.h"

GVGridvaleCtrl::GVGridvaleCtrl() = default;

GVGridvaleCtrl::~GVGridvaleCtrl() { ClearTip(); }

int GVGridvaleCtrl::Attach(HWND window, GVInstance* instance) {
  window_ = window;
  instance_ = instance;
  report_ = instance ? instance->report : nullptr;
  if (instance) instance->control = this;
  return 0;
}

LRESULT GVGridvaleCtrl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (window_ && IsWindow(window_) && instance_ &&
      instance_->presentationStyle == GV_PRESENTATION_RICHTEXT)
    return SendMessageW(window_, message, wParam, lParam);
  return HandleMessage(message, wParam, lParam);
}

void* GVGridvaleCtrl::ClearTipOf(void* object) {
  if (object && object == tipOwner_) ClearTip();
  return object;
}

void GVGridvaleCtrl::ClearTip() {
  if (tipWindow_ && IsWindow(tipWindow_)) DestroyWindow(tipWindow_);
  tipWindow_ = nullptr;
  tipOwner_ = nullptr;
}

void GVGridvaleCtrl::SetFocusStyle(int32_t style) {
  if (style == focusStyle_) return;
  focusStyle_ = style;
  if (instance_ && instance_->renderer) instance_->renderer->Invalidate(window_, nullptr, FALSE);
}

int GVGridvaleCtrl::GetFocusRect(RECT* rect) {
  if (!rect || !CurrentTabObject()) return 0;
  *rect = focusRect_;
  return 1;
}

void GVGridvaleCtrl::SetFocusRect(const RECT* rect) {
  if (rect) focusRect_ = *rect;
  else SetRectEmpty(&focusRect_);
}

int gvControlOfInstance(const GVInstance* instance, GVGridvaleCtrl** control) {
  GVGridvaleCtrl* found = instance ? static_cast<GVGridvaleCtrl*>(instance->control) : nullptr;
  if (control) *control = found;
  return found ? 1 : 0;
}

int gvControlOfWindow(HWND window, GVGridvaleCtrl** control) {
  GVGridvaleCtrl* found = nullptr;
  if (window && IsWindow(window)) found = static_cast<GVGridvaleCtrl*>(GetPropW(window, GV_CONTROL_PROPERTY));
  if (control) *control = found;
  return found ? 1 : 0;
}

int gvPaintWindow(HWND window, HDC dc, const RECT* rect) {
  GVGridvaleCtrl* control = nullptr;
  return gvControlOfWindow(window, &control) ? control->Paint(dc, rect) : 0;
}

GVGridvaleCtrl* gvNewControlObject() { return new (std::nothrow) GVGridvaleCtrl(); }

int gvCreateControlObject(void*, GVGridvaleCtrl** control) {
  if (control) *control = gvNewControlObject();
  return 1;
}

LRESULT GVGridvaleCtrl::ButtonAction(GVGob*) { return 0; }

int GVGridvaleCtrl::SetStyle(uint32_t) { return 0; }

int GVGridvaleCtrl::CreateSortList(HINSTANCE) { return 0; }

LRESULT GVGridvaleCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return window_ ? DefWindowProcW(window_, message, wParam, lParam) : 0;
}
