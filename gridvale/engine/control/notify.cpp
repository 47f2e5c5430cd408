/*
 * Delivers an instance's events to its host, as a WM_COMMAND to a window or through a callback,
 * and brings back the host's answer. A sender such as gvNotifyDbError tests the event mask, fills
 * eventArgs and calls gvNotify, which picks the receiver, waits for it and clears the arguments.
 * While the host runs it can set the answer, look up the current statement or the save position,
 * or even destroy the instance, so gvNotify checks that the instance still lives before touching
 * it again. Statements and save positions sit in per-thread tables keyed by the instance.
 */
#include "control/notify.h"

#include <string.h>

#include <string>
#include <unordered_map>

#include "control/instance_api.h"
#include "control/recovery.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"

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

bool isNestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

template <class T>
uint32_t word(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

int32_t rowsOf(const GVTableData* data, int kind) {
  const GVDataBuffer* buffer = data ? data->BufferByKind(kind) : nullptr;
  return buffer ? buffer->rowCount : 0;
}

}  // namespace

// Returns the host's answer, 0 when there is nobody to tell, and -1 when the instance did not
// survive the call; after that the caller must not touch the instance.
int32_t gvNotify(GVInstance* instance, int code) {
  if (!instance) return 0;
  wchar_t* eventText = instance->eventText;
  // The text is taken off the instance before the host runs, so a notification sent from inside
  // the handler finds none and cannot free this one.
  instance->eventText = nullptr;
  HWND window = instance->window;
  KCPOOL pool = instance->pool;

  HWND target = nullptr;
  WORD id = 0;
  if (!(instance->stateFlags & GV_STATE_NO_NOTIFY_WINDOW) && window) {
    // A pop-up reports to the window stored in its property under the fixed id 10, a child to its
    // parent under its own control id. A pop-up's code 5 therefore travels as wParam 0x0005000A.
    if (instance->style & kStylePopup) {
      target = static_cast<HWND>(GetPropW(window, kNotifyProperty));
      id = 10;
    } else {
      target = GetParent(window);
      id = static_cast<WORD>(GetWindowLongW(window, GWL_ID) & 0xFFFF);
    }
  }
  auto callback = reinterpret_cast<GVHostNotifyCallback>(instance->hostCallback);
  if (!target && !callback) {
    if (eventText) KcPoolFree(pool, eventText);
    return 0;
  }

  // Whether a frame will catch an unwind, read before the host may free the record.
  const bool framed = instance->recoveryFrame && instance->recoveryFrame->depth > 0;
  GVRecoveryFrame saved{};
  if (instance->recoveryFrame) saved = *instance->recoveryFrame;
  // Zeroed first, so a host that sets no answer counts as answering 0 and an earlier answer is not
  // read again.
  instance->notifyAnswer = 0;

  const WPARAM wParam = MAKEWPARAM(id, static_cast<WORD>(code));
  const uint32_t style = instance->style;
  // The window gets the message only for a nested or named-report style that is not data-only.
  // Otherwise the callback is used, if there is one, even when a target window was found.
  if (target && (style & (GV_STYLE_NESTED | GV_STYLE_NAMED_REPORT)) && !(style & GV_STYLE_DATA_ONLY)) {
    SendMessageW(target, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window));
  } else if (callback) {
    callback(window, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window), instance->hostObject,
             instance->hostCallbackData);
  }

  if (!gvIsLiveInstance(instance, window)) {
    // The host destroyed the report while it handled the notification; the event
    // text went with the instance's pool.
    if (framed) gvRaise(instance, static_cast<int16_t>(code));
    return -1;
  }
  // Handling the notification may have used the same recovery frame, so the caller's frame is put
  // back as it was before the host ran.
  if (instance->recoveryFrame) *instance->recoveryFrame = saved;
  const int32_t answer = static_cast<int32_t>(instance->notifyAnswer);
  instance->notifyAnswer = 0;
  // Cleared so that the next event, which may fill fewer slots, does not show the host this one's
  // values.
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

int gvNotifyWanted(const GVInstance* instance, int second, uint32_t bit) {
  if (!instance) return 0;
  return ((second ? instance->eventMask2 : instance->eventMask) & bit) != 0 ? 1 : 0;
}

// An instance rebuilt by gvCreateFromMemoryImage starts with a null callback, so a host that
// relies on one has to set it again here.
void gvSetHostCallback(GVInstance* instance, GVHostNotifyCallback callback, uint32_t callbackData) {
  if (!instance) return;
  instance->hostCallback = reinterpret_cast<void*>(callback);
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

// The pointer leads into the table's own copy of the text. It holds until the instance's statement
// is set again or cleared; entries of other instances do not move it.
const wchar_t* gvCurrentStatement(const GVInstance* instance) {
  auto& table = currentStatements();
  const auto found = table.find(instance);
  return found == table.end() ? nullptr : found->second.c_str();
}

void gvClearCurrentStatement(GVInstance* instance) { currentStatements().erase(instance); }

int32_t gvNotifyRetrieveStart(GVInstance* instance) {
  if (!instance || isNestedChild(instance) || !gvNotifyWanted(instance, 0, GV_MASKA_RETRIEVE_START)) return 0;
  return gvNotify(instance, GV_NOTIFY_RETRIEVE_START);
}

int32_t gvNotifyRetrieveEnd(GVTableData* data) {
  GVInstance* instance = data ? data->instance : nullptr;
  if (!instance || isNestedChild(instance) || !gvNotifyWanted(instance, 0, GV_MASKA_RETRIEVE_END)) return 0;
  // Rows of buffer kinds 0 and 2 are added, a missing buffer counting as 0: 40 and 3 rows report
  // 43.
  instance->eventArgs[0] = static_cast<uint32_t>(rowsOf(data, 0) + rowsOf(data, 2));
  return gvNotify(instance, GV_NOTIFY_RETRIEVE_END);
}

int32_t gvNotifyRowFetched(GVInstance* instance, GVInstance* top, int32_t rows) {
  if (!instance || !gvNotifyWanted(instance, 0, GV_MASKA_ROW_FETCHED)) return 0;
  // The mask is read from the instance that fetches, but the event and its row count go to the top
  // instance when one is given.
  GVInstance* to = top ? top : instance;
  to->eventArgs[0] = static_cast<uint32_t>(rows);
  return gvNotify(to, GV_NOTIFY_ROW_FETCHED);
}

int32_t gvNotifySqlPreview(GVTableData* data) {
  GVInstance* instance = data ? data->instance : nullptr;
  if (!instance || isNestedChild(instance) || !gvNotifyWanted(instance, 1, GV_MASKB_SQL_PREVIEW)) return 0;
  instance->eventArgs[0] = 1;
  instance->eventArgs[1] = 1;
  instance->eventArgs[2] = word(gvCurrentStatement(instance));
  instance->eventArgs[3] = 0;
  instance->eventArgs[4] = 0;
  return gvNotify(instance, GV_NOTIFY_SQL_PREVIEW);
}

namespace {

// The row each save is at while its statement's notification is handled.
std::unordered_map<const GVInstance*, std::pair<int32_t, int32_t>>& savePositions() {
  thread_local std::unordered_map<const GVInstance*, std::pair<int32_t, int32_t>> positions;
  return positions;
}

}  // namespace

int32_t gvNotifySqlPreviewSave(GVInstance* instance, int32_t statementKind, int32_t buffer,
                               int32_t row) {
  if (!instance || !gvNotifyWanted(instance, 1, GV_MASKB_SQL_PREVIEW)) return 0;
  instance->eventArgs[0] = 3;
  instance->eventArgs[1] = static_cast<uint32_t>(statementKind);
  instance->eventArgs[2] = word(gvCurrentStatement(instance));
  instance->eventArgs[3] = static_cast<uint32_t>(buffer);
  instance->eventArgs[4] = static_cast<uint32_t>(row);
  struct Position {
    explicit Position(const GVInstance* i, int32_t b, int32_t r) : instance(i) { savePositions()[i] = {b, r}; }
    // Erasing uses the pointer only as a key, so it works even when the host destroyed the
    // instance during the notification.
    ~Position() { savePositions().erase(instance); }
    const GVInstance* instance;
  } position(instance, buffer, row);
  return gvNotify(instance, GV_NOTIFY_SQL_PREVIEW);
}

int gvSavePosition(const GVInstance* instance, int32_t* buffer, int32_t* row) {
  const auto found = savePositions().find(instance);
  if (found == savePositions().end()) return 0;
  if (buffer) *buffer = found->second.first;
  if (row) *row = found->second.second;
  return 1;
}

int32_t gvNotifyDbError(GVInstance* instance, GVTableData* data, const wchar_t* text) {
  if (!instance || !gvNotifyWanted(instance, 0, GV_MASKA_DB_ERROR)) return 0;
  instance->eventArgs[0] = static_cast<uint32_t>(data ? data->lastErrorCode : 0);
  instance->eventArgs[1] = word(text);
  instance->eventArgs[2] = word(gvCurrentStatement(instance));
  instance->eventArgs[3] = 0;
  instance->eventArgs[4] = 0;
  return gvNotify(instance, GV_NOTIFY_DB_ERROR);
}

int32_t gvNotifyConnectionMissing(GVInstance* instance) {
  // No mask is asked here, so the host hears of a missing connection whatever events it selected.
  return instance ? gvNotify(instance, GV_NOTIFY_CONNECTION_MISSING) : 0;
}
