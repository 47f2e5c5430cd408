// The control object's life with its window and the slots that keep its own state.
#include "control/control_object.h"

#include <new>
#include <string>

#include "control/control_create.h"
#include "control/report_ops.h"
#include "control/viewport3d_view.h"
#include "core/module_init.h"

#include "core/instance.h"
#include "core/instance_api.h"
#include "layout/screen_renderer.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"

// Ties a control object to its window, instance and report and keeps the state that belongs to the
// window itself. A new object is empty until Attach connects it; it is then found from the
// instance through its control pointer, or from the window through the GV_CONTROL_PROPERTY
// property. Style changes flow from SetStyle into the control's own scroll bars, whose handles
// live in the instance's ownScrollBars slots. gvDeleteControlOfWindow takes the object off its
// window and deletes it.
GVGridvaleCtrl::GVGridvaleCtrl() = default;

GVGridvaleCtrl::~GVGridvaleCtrl() {
  delete viewport3d_;
  ClearTip();
  if (editBrush_) DeleteObject(editBrush_);
}

int GVGridvaleCtrl::Attach(HWND window, GVInstance* instance) {
  window_ = window;
  instance_ = instance;
  // Report and scroll manager are copied at this moment, so Attach has to run again if the
  // instance gets another report. A null instance clears both.
  report_ = instance ? instance->report : nullptr;
  scrollManager_ = report_ ? report_->ScrollManager() : nullptr;
  if (instance) instance->control = this;
  return 0;
}

// A direct call of the window procedure, so that the message has its recovery frame.
LRESULT GVGridvaleCtrl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window_ || !IsWindow(window_)) return 0;
  if (instance_ && instance_->presentationStyle == GV_PRESENTATION_RICHTEXT)
    return SendMessageW(window_, message, wParam, lParam);
  return gvReportWindowProc(window_, message, wParam, lParam);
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
  // Written on failure too, so a caller's pointer ends as null instead of keeping an old value.
  if (control) *control = found;
  return found ? 1 : 0;
}

void gvDeleteControlOfWindow(HWND window) {
  if (auto* control = static_cast<GVGridvaleCtrl*>(GetPropW(window, GV_CONTROL_PROPERTY))) {
    // The property goes first, so a lookup by window during the destructor finds no half-destroyed
    // control.
    RemovePropW(window, GV_CONTROL_PROPERTY);
    delete control;
  }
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

namespace {

// Places in ownScrollBars, and the child ids of the windows there.
enum : int { kLeftBar = 0, kRightBar = 1, kSplitter = 2, kVerticalBar = 3, kCorner = 4, kSplitCursor = 5 };
// Indexed by slot, and the two orders differ: the splitter in slot 2 has child id 4, the vertical
// bar in slot 3 has id 3. The cursor slot holds no window and has no entry.
constexpr int kChildId[] = {1, 2, 4, 3, 5};
constexpr uint32_t kChildStyles = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr uint32_t kModeOwnBarsRebuilt = 0x8000000;
constexpr uint32_t kModeVerticalSplit = 0x80000000u;
constexpr int kSplitCursorResource = 4;

void destroyOwn(GVInstance* instance, int slot) {
  HANDLE& handle = instance->ownScrollBars[slot];
  // The window may be gone already, for instance with its parent, so the handle is checked before
  // it is destroyed.
  if (handle && IsWindow(static_cast<HWND>(handle))) DestroyWindow(static_cast<HWND>(handle));
  handle = nullptr;
}

void makeOwn(GVInstance* instance, HWND parent, int slot, const wchar_t* windowClass, uint32_t style) {
  HANDLE& handle = instance->ownScrollBars[slot];
  // A live window is kept, so repeated calls create nothing new; a handle whose window is gone is
  // replaced.
  if (handle && IsWindow(static_cast<HWND>(handle))) return;
  handle = CreateWindowExW(0, windowClass, L"", kChildStyles | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChildId[slot])), gvModule().module, nullptr);
}

}  // namespace

void GVGridvaleCtrl::UpdateOwnScrollBars() {
  GVInstance* instance = instance_;
  if (!instance || !window_) return;
  instance->modeFlags &= ~kModeOwnBarsRebuilt;
  const uint32_t style = instance->style;
  if ((style & GV_STYLE_OWN_SCROLLBARS) && (style & WS_HSCROLL)) {
    makeOwn(instance, window_, kLeftBar, L"SCROLLBAR", SBS_HORZ);
    makeOwn(instance, window_, kRightBar, L"SCROLLBAR", SBS_HORZ);
    makeOwn(instance, window_, kSplitter, L"STATIC", SS_BLACKRECT);
    if (!instance->ownScrollBars[kSplitCursor])
      instance->ownScrollBars[kSplitCursor] = LoadCursorW(gvModule().module, MAKEINTRESOURCEW(kSplitCursorResource));
    if (style & WS_VSCROLL) {
      makeOwn(instance, window_, kVerticalBar, L"SCROLLBAR", SBS_VERT);
      makeOwn(instance, window_, kCorner, L"STATIC", SS_BLACKRECT);
      instance->modeFlags &= ~kModeVerticalSplit;
    } else {
      destroyOwn(instance, kVerticalBar);
      destroyOwn(instance, kCorner);
    }
    return;
  }
  // Stops before kSplitCursor, whose slot holds a cursor and not a window.
  for (int slot = 0; slot < kSplitCursor; ++slot) destroyOwn(instance, slot);
  if (instance->ownScrollBars[kSplitCursor]) DestroyCursor(static_cast<HCURSOR>(instance->ownScrollBars[kSplitCursor]));
  instance->ownScrollBars[kSplitCursor] = nullptr;
  // Zero means no split: OnLButtonDown sees a right pane only when the offset is above 0.
  instance->splitOffset = 0;
}

int GVGridvaleCtrl::SetStyle(uint32_t style) {
  GVInstance* instance = gvInstanceFromWindow(window_);
  if (!instance || instance != instance_) return GV_ERR_NOT_REPORT;
  const uint32_t old = instance->style;
  const uint32_t scrollBits = WS_HSCROLL | WS_VSCROLL | GV_STYLE_OWN_SCROLLBARS;
  // Stored before the calls below because UpdateOwnScrollBars reads the style from the instance.
  instance->style = style;
  const bool ownFirstBar = instance->ownScrollBars[0] != nullptr;
  // The exclusive or leaves the bits that differ, so the own bars are updated only when one of the
  // three scroll bits changed.
  if ((old ^ style) & scrollBits) {
    UpdateOwnScrollBars();
    if (!(style & WS_VSCROLL)) instance->modeFlags &= ~kModeVerticalSplit;
    // A range from 0 to 0 hides the window's standard vertical bar, which is not wanted when the
    // style drops it or the control's own bars stand in.
    if (!(style & WS_VSCROLL) || instance->ownScrollBars[0]) SetScrollRange(window_, SB_VERT, 0, 0, TRUE);
  } else if (!(style & WS_VSCROLL) || ownFirstBar) {
    SetScrollRange(window_, SB_VERT, 0, 0, TRUE);
  }
  if (!(style & WS_HSCROLL)) SetScrollRange(window_, SB_HORZ, 0, 0, TRUE);
  if (scrollManager_) scrollManager_->UpdateScrollBars();
  if (instance->renderer) instance->renderer->Invalidate(window_, nullptr, TRUE);
  return 0;
}

void GVGridvaleCtrl::ModifyKeepingModified(const wchar_t* text) {
  if (!report_ || !text) return;
  // Read before the change, since the modification itself may alter the flag. A described "no" is
  // put back as "gridvale.syntax.modified=no"; if nothing was described, nothing is restored.
  wchar_t* modified = gvReportDescribe(report_, L"gridvale.syntax.modified");
  // A returned text is an error message from the instance's pool, freed here without being
  // reported.
  if (wchar_t* error = gvReportModify(report_, text)) KcPoolFree(instance_->pool, error);
  if (modified) {
    std::wstring restore = L"gridvale.syntax.modified=";
    restore += modified;
    KcPoolFree(instance_->pool, modified);
    if (wchar_t* error = gvReportModify(report_, restore.c_str())) KcPoolFree(instance_->pool, error);
  }
}

void GVGridvaleCtrl::EndHoverEffect() {
  GVInstance* instance = instance_;
  if (!instance) return;
  if (instance->viewFlags & GV_VIEW_HOVER_EFFECT) {
    // Cleared before the repaint, so that the painting forced by Update no longer finds the effect
    // on.
    instance->viewFlags &= ~GV_VIEW_HOVER_EFFECT;
    if (instance->renderer) {
      instance->renderer->Invalidate(window_, nullptr, FALSE);
      instance->renderer->Update(window_);
    }
  }
  if (GVWheelState* wheel = gvWheelStateOf(instance)) {
    // A timer id of 0 marks no running timer, so a second call kills nothing.
    if (wheel->hoverTimer && window_) KillTimer(window_, wheel->hoverTimer);
    wheel->hoverTimer = 0;
    wheel->remainder = 0;
  }
}

// Nested reports per row come with the nested reports themselves: no row report
// window exists to activate.
void GVGridvaleCtrl::ActivateRowReports(HWND) {}
