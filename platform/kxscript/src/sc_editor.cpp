/*
 * Keeps the editor's busy flag, a notice counter and one listener, to which each notice is passed
 * synchronously.
 */
#include "kxscript/sc_editor.h"

namespace {

LONG g_busy = 0;
LONG g_notices = 0;
ScEditorListener g_listener = nullptr;
void* g_listenerContext = nullptr;

}  // namespace

// Exchanging 0 for 0 changes nothing, which makes this an atomic read.
SCAPI int ScIsEditorBusy(void) { return InterlockedCompareExchange(&g_busy, 0, 0) != 0 ? 1 : 0; }

SCAPI void ScSetEditorBusy(int busy) { InterlockedExchange(&g_busy, busy ? 1 : 0); }

SCAPI intptr_t ScNotifyEditors(void* sender, uint32_t code, uintptr_t value, const void* data, HWND editor) {
  (void)sender;
  InterlockedIncrement(&g_notices);
  intptr_t answer = 0;
  if (ScEditorListener listener = g_listener) {
    listener(g_listenerContext, code, value, data, editor);
    // The listener returns nothing, so 1 says only that one was set and called.
    answer = 1;
  }
  return answer;
}

SCAPI void ScSetEditorListener(ScEditorListener listener, void* context) {
  g_listenerContext = context;
  g_listener = listener;
}

SCAPI uint32_t ScEditorNoticeCount(void) { return static_cast<uint32_t>(InterlockedCompareExchange(&g_notices, 0, 0)); }
