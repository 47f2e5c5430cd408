// Object tooltips: one Windows tooltip window for the object under the mouse, made
// again when the mouse reaches another object or another row, with the texts, colours
// and delays of the object's tooltip attributes evaluated for that row.
#include <windows.h>
#include <commctrl.h>

#include "control/control_object.h"
#include "core/instance.h"
#include "core/module_init.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "layout/colours.h"

namespace {

// Both defaults carry a COLOR_ index in their low bits and pass through gvResolveColor like an
// attribute's own value, so neither may go to the tooltip raw.
constexpr int32_t kDefaultTextColor = 0x08000000 | COLOR_INFOTEXT;
constexpr int32_t kDefaultBackColor = 0x08000000 | COLOR_INFOBK;
// Milliseconds. 32000 stays below 32767, the largest time the delay message's signed 16-bit value
// can carry.
constexpr int kDefaultAutoPop = 32000;
constexpr int kMaxTipWidth = 3000;

// The tooltip class comes with the common controls, bound on first use so that the
// engine does not import them for reports without tooltips.
bool tooltipClassReady() {
  // Runs once per process and keeps its result, so a failed load is not tried again. The library
  // is never freed, because the window class lives in it.
  static const bool ready = [] {
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    auto init = reinterpret_cast<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(
        reinterpret_cast<void (*)(void)>(controls ? GetProcAddress(controls, "InitCommonControlsEx") : nullptr));
    if (!init) return controls != nullptr;
    const INITCOMMONCONTROLSEX classes = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    init(&classes);
    return true;
  }();
  return ready;
}

// The fallback stands in only for an attribute without an expression; one that evaluates to 0
// gives 0.
int32_t tipLong(GVInstance* in, const GVGobRecord* object, int slot, int32_t fallback) {
  GVExprNode* value = object->tooltip[slot];
  return value ? gvEvalAttrLong(in, value) : fallback;
}

}  // namespace

// The pointer is compared but not read and comes back unchanged, so the call can be wrapped around
// an object inside a larger expression.
void* GVGridvaleCtrl::ClearTipOf(void* object) {
  if (object && object == tipOwner_) ClearTip();
  return object;
}

void GVGridvaleCtrl::ClearTip() {
  // The tip is owned by the control's window, and Windows destroys owned windows with their owner,
  // so the handle may already be dead.
  if (tipWindow_ && IsWindow(tipWindow_)) DestroyWindow(tipWindow_);
  tipWindow_ = nullptr;
  tipOwner_ = nullptr;
  tipRow_ = -1;
}

void GVGridvaleCtrl::UpdateTip(GVGobRecord* object, int32_t row, const RECT* hitRect) {
  GVInstance* in = instance_;
  // Staying on the same object and row keeps the tip. Making it again on each mouse move would
  // restart its delay.
  if (!in || !window_ || !object || (object == tipOwner_ && row == tipRow_)) return;
  // Stays in force to the end of the method, so every attribute below is evaluated for this row.
  // Without a row (-1), row 0 serves for the evaluation while tipRow_ still records -1.
  GVEvalRowScope scope(in, row >= 0 ? row : 0);
  if (!object->tooltip[GV_TIP_ENABLED] || gvEvalAttrLong(in, object->tooltip[GV_TIP_ENABLED]) == 0) return;
  ClearTip();
  if (!tooltipClassReady()) return;
  DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_NOFADE;
  if (tipLong(in, object, GV_TIP_ISBUBBLE, 0)) style |= TTS_BALLOON;
  if (tipLong(in, object, GV_TIP_HASCLOSEBUTTON, 0)) style |= TTS_CLOSE;
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, gvModule().module, nullptr);
  if (!tip) return;
  const wchar_t* title = object->tooltip[GV_TIP_TITLE] ? gvEvalAttrString(in, object->tooltip[GV_TIP_TITLE]) : nullptr;
  if (title && *title) {
    const int32_t icon = tipLong(in, object, GV_TIP_ICON, 0);
    // A value above the stock icon numbers would be taken as an icon handle, so anything outside 1
    // to 3 becomes 0, no icon.
    SendMessageW(tip, TTM_SETTITLEW, icon >= 1 && icon <= 3 ? icon : 0, reinterpret_cast<LPARAM>(title));
  }
  SendMessageW(tip, TTM_SETTIPBKCOLOR,
               gvResolveColor(static_cast<uint32_t>(tipLong(in, object, GV_TIP_BACKCOLOR, kDefaultBackColor))), 0);
  SendMessageW(tip, TTM_SETTIPTEXTCOLOR,
               gvResolveColor(static_cast<uint32_t>(tipLong(in, object, GV_TIP_TEXTCOLOR, kDefaultTextColor))), 0);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, tipLong(in, object, GV_TIP_DELAY_VISIBLE, kDefaultAutoPop));
  // Sent only when the attribute exists; otherwise the tooltip keeps the system's own initial
  // delay.
  if (object->tooltip[GV_TIP_DELAY_INITIAL])
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, tipLong(in, object, GV_TIP_DELAY_INITIAL, 0));

  // The tip keeps its own copy of the text.
  const wchar_t* text = object->tooltip[GV_TIP_TIP] ? gvEvalAttrString(in, object->tooltip[GV_TIP_TIP]) : nullptr;
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS lets the tip watch the control's mouse messages itself; TTF_TRANSPARENT passes
  // mouse messages over the tip on to the control.
  tool.uFlags = TTF_SUBCLASS | TTF_TRANSPARENT;
  tool.hwnd = window_;
  tool.hinst = gvModule().module;
  tool.lpszText = const_cast<wchar_t*>(text ? text : L"");
  if (hitRect) tool.rect = *hitRect;
  // A rectangle without height can never hold the pointer: top 30 with bottom 30 becomes bottom
  // 31.
  if (tool.rect.bottom <= tool.rect.top) tool.rect.bottom = tool.rect.top + 1;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  // Recorded last. After an early return above, the owner is still empty and the next call for the
  // same object tries again.
  tipWindow_ = tip;
  tipOwner_ = object;
  tipRow_ = row;
}
