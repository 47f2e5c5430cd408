// Host notifications: the one routine that delivers every numbered notification of a
// report to its host, the event masks that say which ones the host wants, and the
// statement a retrieve or save is at (the senders of those runs are rowdata's
// data_notify.h).
//
// The arguments of a notification are not in the message: the sender fills the
// instance's eight event-argument words first, the host reads them back while it
// handles the notification and leaves its answer in the instance (gvSetNotifyAnswer).
// After every notification that returns, the argument words and the answer are zero.
#pragma once

#include <windows.h>

#include <stdint.h>
#include "gvnetengine/gvnetengine.h"

struct GVInstance;

// The notification codes (GV_NOTIFY_*) are named in gvnetengine.h.

// Bits of the two event masks (A = GVInstance::eventMask, B = eventMask2).
enum : uint32_t {
  GV_MASKA_RETRIEVE_START = 0x1,
  GV_MASKA_ROW_FETCHED = 0x2,
  GV_MASKA_RETRIEVE_END = 0x4,
  GV_MASKA_ENTER = 0x80,
  GV_MASKA_ITEM_CHANGED = 0x200000,
  GV_MASKA_DB_ERROR = 0x20000000u,
  GV_MASKB_SQL_PREVIEW = 0x20000000u,
};

// The host's callback: (control window, WM_COMMAND, wParam with the code in its high
// word, control window, host object, callback data), called with the standard call.
// Its result is not used; the answer is what the host leaves with gvSetNotifyAnswer.
typedef LRESULT(CALLBACK* GVHostNotifyCallback)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                void* hostObject, uint32_t callbackData);

// The host's handler: (control window, code, host object, callback data), called with the
// standard call and no message; its nonzero result is the answer.
typedef int32_t(CALLBACK* GVHostNotifyHandler)(HWND window, int32_t code, void* hostObject, uint32_t callbackData);

// Delivers notification `code` of the instance: a WM_COMMAND message to the window that
// owns the control (the parent, or the window a pop-up control names), else the host's
// handler or callback. Returns the host's answer, 0 when there was nowhere to send it, -1 when the
// host destroyed the instance and no recovery frame was active; with an active frame a
// destroyed instance unwinds to it instead of returning.
int32_t gvNotify(GVInstance* instance, int code);

// The event text of the next notification, which frees it after delivery: a text the
// notification may free. gvSetEventText stores a pool copy of `text` (null for none) and
// returns it; gvTakeEventText hands over `text`, a block of the instance's pool. An event
// text that was not delivered is freed first.
wchar_t* gvSetEventText(GVInstance* instance, const wchar_t* text);
wchar_t* gvTakeEventText(GVInstance* instance, wchar_t* text);

// Stores both masks; 0.
int gvSetEventMasks(GVInstance* instance, uint32_t maskA, uint32_t maskB);
// 1 when the host wants the notification of that bit of mask A (`second` 0) or B (1).
int gvNotifyWanted(const GVInstance* instance, int second, uint32_t bit);
// Registers the host's callback and its data (null removes it); the handler goes.
void gvSetHostCallback(GVInstance* instance, GVHostNotifyCallback callback, uint32_t callbackData);
// Registers the host's handler and its data in place of the callback (null removes it).
void gvSetHostHandler(GVInstance* instance, GVHostNotifyHandler handler, uint32_t callbackData);
// What a host calls while it handles a notification to give its answer.
void gvSetNotifyAnswer(GVInstance* instance, int32_t answer);

// The statement the engine is about to run or has just failed with, kept per instance
// while a retrieve runs: the text of notifications 2319 and 1536. A host that handles
// 2319 may replace it (gvSetCurrentStatement with its own text, copied); the engine
// reads it back after the notification.
void gvSetCurrentStatement(GVInstance* instance, const wchar_t* text);
// The current text, or null; it stays valid until the next set or clear.
const wchar_t* gvCurrentStatement(const GVInstance* instance);
void gvClearCurrentStatement(GVInstance* instance);

// An event-argument word that carries a pointer (the engine runs in a 32-bit process).
template <class T>
uint32_t gvEventWord(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
