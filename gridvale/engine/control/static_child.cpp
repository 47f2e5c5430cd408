// The static kxgvstnet170: a one-line text that takes the focus, opens its drop-down
// partner on a click and selects the partner's entries by typing ahead.
#include <string.h>
#include <wchar.h>

#include <algorithm>

#include "control/child_ctrl_internal.h"
#include "control/control_create.h"
#include "control/control_object.h"
#include "control/editor_service.h"
#include "control/list_child.h"
#include "control/paint_cells.h"
#include "control/paint_service.h"
#include "kxcommon/kc_fontlink.h"
#include "kxcommon/kc_pool.h"
#include "layout/colours.h"
#include "model/gridvale.h"

namespace {

constexpr DWORD kTypingPause = 1000;  // ms that start a new typed text
constexpr int kTypedChars = 20;       // typed text, terminator included

#pragma pack(push, 2)
struct GVStaticCtrlState {
  GVInstance* instance;
  KCPOOL pool;
  KCSUBPOOL subPool;
  wchar_t* text;
  HWND window;
  HFONT font;
  int32_t width, height;
  HWND partner;
  int32_t partnerKind;  // 0 a list pop-up, else a drop-down report
  int32_t rightToLeft;
  uint32_t lastKeyTime;
  int16_t typedLength;
  wchar_t typed[kTypedChars];
};
#pragma pack(pop)

class GVStaticCtrl final : public GVCtrl {
 public:
  LRESULT Attach(HWND window, const CREATESTRUCTW* creation) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetSize(int width, int height) {
    state_->width = width;
    state_->height = height;
  }
  bool HasState() const { return state_ != nullptr; }

 private:
  void SetText(const wchar_t* text);
  LRESULT CopyText(wchar_t* buffer, WPARAM capacity) const;
  void Paint();
  void TogglePartner();
  void TypeAhead(wchar_t c);
  void TypeAheadReport(wchar_t c);
  void RestartTyped(wchar_t c);
  void Notify(HWND partner, WORD code);
  LRESULT Destroy();

  GVStaticCtrlState* state_ = nullptr;
};

LRESULT GVStaticCtrl::Attach(HWND window, const CREATESTRUCTW* creation) {
  if (!(state_ = AttachState<GVStaticCtrlState>(window, creation))) return -1;
  state_->lastKeyTime = 0x7FFFFFFF;
  return 0;
}

void GVStaticCtrl::SetText(const wchar_t* text) {
  wchar_t* copy = KcPoolStrDup(state_->pool, text ? text : L"", state_->subPool);
  if (!copy) return;  // memory ran out: the old text stays
  if (state_->text) KcPoolFree(state_->pool, state_->text);
  state_->text = copy;
  InvalidateRect(window_, nullptr, TRUE);
}

LRESULT GVStaticCtrl::CopyText(wchar_t* buffer, WPARAM capacity) const {
  if (!buffer || capacity == 0) return 0;
  const wchar_t* text = state_->text ? state_->text : L"";
  const size_t length = std::min<size_t>(wcslen(text), capacity - 1);
  wmemcpy(buffer, text, length);
  buffer[length] = L'\0';
  return static_cast<LRESULT>(length);
}

void GVStaticCtrl::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (!dc) return;
  if (state_->text) {
    if (HWND control = instance_->window)
      SendMessageW(control, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window_));
    // The control may have gone with the instance while it chose the colours.
    if (gvChildObject(window_) == this && InstanceAlive()) {
      const GVStaticCtrlState* s = state_;
      HGDIOBJ oldFont = s->font ? SelectObject(dc, s->font) : nullptr;
      const bool highlighted = GetFocus() == window_ && s->partner && !IsWindowVisible(s->partner);
      HBRUSH brush = CreateSolidBrush(highlighted ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(dc));
      HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
      PatBlt(dc, 0, -1, s->width + 1, s->height + 2, PATCOPY);
      if (oldBrush) SelectObject(dc, oldBrush);
      if (brush) DeleteObject(brush);
      SetBkMode(dc, TRANSPARENT);
      if (highlighted) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      RECT rect = {1, -1, s->width + 1, s->height + 1};
      UINT flags = DT_NOPREFIX | DT_NOCLIP;
      if (s->rightToLeft) flags |= DT_RTLREADING | DT_RIGHT;
      if (KcDrawLinkedText(dc, s->text, -1, &rect, flags) < 0) DrawTextW(dc, s->text, -1, &rect, flags);
      if (highlighted) {
        const int right = s->width - 1, bottom = s->height - 1;
        gvDrawDottedLine(instance_, dc, 0, 0, right, 0);
        gvDrawDottedLine(instance_, dc, right, 0, right, bottom);
        gvDrawDottedLine(instance_, dc, right, bottom, 0, bottom);
        gvDrawDottedLine(instance_, dc, 0, bottom, 0, 0);
      }
      if (oldFont) SelectObject(dc, oldFont);
    }
  }
  EndPaint(window_, &paint);
}

void GVStaticCtrl::TogglePartner() {
  HWND partner = state_->partner;
  if (!partner) return;
  if (IsWindowVisible(partner)) instance_->stateFlags &= ~GV_STATE_DROPDOWN_SHOWN;
  else instance_->stateFlags |= GV_STATE_DROPDOWN_SHOWN;
  GVGridvale* report = instance_->report;
  GVPaintService* service = report ? report->PaintService() : nullptr;
  if (service)
    service->DropDownListMessage(
        partner, window_, (instance_->stateFlags & GV_STATE_DROPDOWN_SHOWN) ? GV_DROPDOWN_SHOW : GV_DROPDOWN_HIDE);
}

void GVStaticCtrl::TypeAhead(wchar_t c) {
  GVStaticCtrlState* s = state_;
  const auto now = static_cast<uint32_t>(GetMessageTime());
  if (now - s->lastKeyTime >= kTypingPause) s->typedLength = 0;
  s->lastKeyTime = now;
  HWND partner = s->partner;
  if (c == 0 || !partner) return;
  s->typed[s->typedLength++] = c;
  s->typed[s->typedLength] = L'\0';
  // The text just built is still searched; the next character starts a new one.
  if (s->typedLength >= kTypedChars - 1) s->typedLength = 0;
  if (s->partnerKind) {
    TypeAheadReport(c);
    return;
  }
  auto find = [&]() {
    return static_cast<int>(SendMessageW(partner, GV_LIST_TYPE_AHEAD, 0, reinterpret_cast<LPARAM>(s->typed)));
  };
  int found = find();
  if (gvChildObject(window_) != this || !InstanceAlive()) return;
  if (found & 0x8000) {
    RestartTyped(c);
    found = find();
    if (gvChildObject(window_) != this || !InstanceAlive()) return;
    if (found & 0x8000) {
      s->typedLength = 0;
      return;
    }
  }
  SendMessageW(partner, GV_LIST_SELECT, static_cast<WPARAM>(found), 0);
  if (gvChildObject(window_) != this || !InstanceAlive()) return;
  Notify(partner, GV_CHILD_CHOSEN);
}

void GVStaticCtrl::RestartTyped(wchar_t c) {
  state_->typed[0] = c;
  state_->typed[1] = L'\0';
  state_->typedLength = 1;
}

// The report object searches the child's rows and shows the row found in this editor.
void GVStaticCtrl::TypeAheadReport(wchar_t c) {
  HWND partner = state_->partner;
  auto find = [&]() {
    GVGridvale* report = instance_->report;
    return report ? gvDropDownTypeAhead(report, partner, state_->typed) : 0;
  };
  int found = find();
  if (gvChildObject(window_) != this || !InstanceAlive()) return;
  if (!found) {
    // The one-character text stays for the next character.
    RestartTyped(c);
    found = find();
    if (gvChildObject(window_) != this || !InstanceAlive() || !found) return;
  }
  Notify(partner, GV_CHILD_REPORT_CHOSEN);
}

void GVStaticCtrl::Notify(HWND partner, WORD code) {
  HWND control = instance_->window;
  if (!control) return;
  const int id = gvChildNotifyId(instance_, partner);
  // The last thing: the control may destroy this window while it takes the choice.
  SendMessageW(control, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(partner));
}

LRESULT GVStaticCtrl::Destroy() {
  HWND parent = GetParent(window_);
  const bool parentHasInstance = parent && IsWindow(parent) && gvInstanceFromWindow(parent);
  if (parentHasInstance && state_ && InstanceAlive() && gvHasInstanceTag(instance_)) {
    if (state_->text) KcPoolFree(state_->pool, state_->text);
    KcPoolFree(state_->pool, state_);
  }
  state_ = nullptr;
  Detach();
  return parentHasInstance ? 0 : -5;
}

LRESULT GVStaticCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) return Destroy();
  // Without its state (the instance went first) the window is a plain one.
  if (!state_ || !InstanceAlive()) return DefWindowProcW(window_, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      SetSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window_, nullptr, FALSE);
      UpdateWindow(window_);
      return 0;
    case WM_SETTEXT:
      SetText(reinterpret_cast<const wchar_t*>(lParam));
      return TRUE;
    case WM_GETTEXT:
      return CopyText(reinterpret_cast<wchar_t*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return state_->text ? static_cast<LRESULT>(wcslen(state_->text)) : 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window_, &client);
      return GVGridvaleCtrl::PaintBackground(instance_, reinterpret_cast<HDC>(wParam), &client, 1);
    }
    case WM_SETFONT:
      state_->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_CHAR:
      TypeAhead(static_cast<wchar_t>(LOWORD(wParam)));
      return 0;
    case WM_LBUTTONDOWN:
      TogglePartner();
      return 0;
    case GV_STATIC_SET_PARTNER:
      state_->partner = reinterpret_cast<HWND>(wParam);
      state_->partnerKind = static_cast<int32_t>(lParam);
      return 0;
    case GV_STATIC_SHOW:
      if (instance_->childStatic == window_) ShowWindow(window_, wParam ? SW_SHOW : SW_HIDE);
      InvalidateRect(window_, nullptr, FALSE);
      UpdateWindow(window_);
      return 0;
    case GV_STATIC_RIGHT_TO_LEFT:
      state_->rightToLeft = static_cast<int32_t>(lParam);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace

void gvStaticSetSize(HWND window, int width, int height) {
  wchar_t name[32] = {};
  if (!window || !GetClassNameW(window, name, 32) || lstrcmpW(name, GV_WINDOW_CLASS_STATIC) != 0) return;
  auto* object = static_cast<GVStaticCtrl*>(gvChildObject(window));
  if (object && object->HasState() && object->InstanceAlive()) object->SetSize(width, height);
}

LRESULT CALLBACK gvStaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return gvChildWindowProc<GVStaticCtrl>(window, message, wParam, lParam);
}
