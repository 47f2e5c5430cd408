#include "core/notify.h"

#include <string.h>

#include <string>
#include <unordered_map>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "kxcommon/kc_pool.h"

namespace {

// The property that names the notification window of a pop-up control.
constexpr wchar_t kNotifyProperty[] = L"gvprop";
constexpr uint32_t kStylePopup = 0x80000000u;

// The current statements of the instances that are retrieving. An instance lives on
// one user-interface thread, so the table is that thread's.
std::unordered_map<const GVInstance*, std::wstring>& currentStatements() {
  thread_local std::unordered_map<const GVInstance*, std::wstring> table;
  return table;
}

}  // namespace

int32_t gvNotify(GVInstance* instance, int code) {
  if (!instance) return 0;
  wchar_t* eventText = instance->eventText;
  instance->eventText = nullptr;
  HWND window = instance->window;
  KCPOOL pool = instance->pool;

  const uint32_t style = instance->style;
  auto callback = reinterpret_cast<GVHostNotifyCallback>(instance->hostCallback);
  auto handler = reinterpret_cast<GVHostNotifyHandler>(instance->hostHandler);
  const bool hosted = callback || handler;
  // The owning window is looked up only when the message goes to it (or when there is no
  // host to take the notification instead), and the control's id only for a message or
  // the callback's wParam: a retrieve notifies once per row.
  const bool toWindow = (style & (GV_STYLE_NESTED | GV_STYLE_NAMED_REPORT)) && !(style & GV_STYLE_DATA_ONLY);
  HWND target = nullptr;
  WORD id = 0;
  if (!(instance->stateFlags & GV_STATE_NO_NOTIFY_WINDOW) && window) {
    if (style & kStylePopup) {
      if (toWindow || !hosted) target = static_cast<HWND>(GetPropW(window, kNotifyProperty));
      id = 10;
    } else {
      if (toWindow || !hosted) target = GetParent(window);
      if (target || callback) id = static_cast<WORD>(GetWindowLongW(window, GWL_ID) & 0xFFFF);
    }
  }
  if (!target && !hosted) {
    if (eventText) KcPoolFree(pool, eventText);
    return 0;
  }

  // Whether a frame will catch an unwind, read before the host may free the record.
  const bool framed = instance->recoveryFrame && instance->recoveryFrame->depth > 0;
  GVRecoveryFrame saved{};
  if (instance->recoveryFrame) saved = *instance->recoveryFrame;
  instance->notifyAnswer = 0;

  const WPARAM wParam = MAKEWPARAM(id, static_cast<WORD>(code));
  int32_t handled = 0;
  if (target && toWindow) {
    SendMessageW(target, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window));
  } else if (handler) {
    handled = handler(window, code, instance->hostObject, instance->hostCallbackData);
  } else if (callback) {
    callback(window, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window), instance->hostObject,
             instance->hostCallbackData);
  }

  // The control's window going takes its instance from it (the instance is released or
  // left without a window), so an instance still registered on the same window has it: a
  // retrieve asks after every row, and the registry's last answer spares the window check.
  const bool lives =
      window && gvLastLiveAnswerHolds(instance) ? instance->window == window : gvIsLiveInstance(instance, window) != 0;
  if (!lives) {
    // The host destroyed the report while it handled the notification; the event
    // text went with the instance's pool.
    if (framed) gvRaise(instance, static_cast<int16_t>(code));
    return -1;
  }
  if (instance->recoveryFrame) *instance->recoveryFrame = saved;
  const int32_t answer = handled ? handled : static_cast<int32_t>(instance->notifyAnswer);
  instance->notifyAnswer = 0;
  memset(instance->eventArgs, 0, sizeof(instance->eventArgs));
  if (eventText) KcPoolFree(pool, eventText);
  return answer;
}

int gvSetEventMasks(GVInstance* instance, uint32_t maskA, uint32_t maskB) {
  if (!instance) return 0;
  instance->eventMask = maskA;
  instance->eventMask2 = maskB;
  return 0;
}

wchar_t* gvTakeEventText(GVInstance* instance, wchar_t* text) {
  if (!instance) return nullptr;
  if (instance->eventText && instance->eventText != text) KcPoolFree(instance->pool, instance->eventText);
  instance->eventText = text;
  return text;
}

wchar_t* gvSetEventText(GVInstance* instance, const wchar_t* text) {
  if (!instance) return nullptr;
  return gvTakeEventText(instance, text ? gvInstanceStrDup(instance, text) : nullptr);
}

int gvNotifyWanted(const GVInstance* instance, int second, uint32_t bit) {
  if (!instance) return 0;
  return ((second ? instance->eventMask2 : instance->eventMask) & bit) != 0 ? 1 : 0;
}

void gvSetHostCallback(GVInstance* instance, GVHostNotifyCallback callback, uint32_t callbackData) {
  if (!instance) return;
  instance->hostCallback = reinterpret_cast<void*>(callback);
  instance->hostHandler = nullptr;
  instance->hostCallbackData = callbackData;
}

void gvSetHostHandler(GVInstance* instance, GVHostNotifyHandler handler, uint32_t callbackData) {
  if (!instance) return;
  instance->hostHandler = reinterpret_cast<void*>(handler);
  instance->hostCallback = nullptr;
  instance->hostCallbackData = callbackData;
}

void gvSetNotifyAnswer(GVInstance* instance, int32_t answer) {
  if (instance) instance->notifyAnswer = static_cast<uint32_t>(answer);
}

void gvSetCurrentStatement(GVInstance* instance, const wchar_t* text) {
  if (!instance) return;
  if (!text) {
    gvClearCurrentStatement(instance);
    return;
  }
  currentStatements()[instance] = text;
}

const wchar_t* gvCurrentStatement(const GVInstance* instance) {
  auto& table = currentStatements();
  const auto found = table.find(instance);
  return found == table.end() ? nullptr : found->second.c_str();
}

void gvClearCurrentStatement(GVInstance* instance) { currentStatements().erase(instance); }
