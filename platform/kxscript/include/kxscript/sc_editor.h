// The script editor's services for the painters: whether the editor is busy, and the
// notices a painter sends to the open editors (code 1060: open the source of the entry a
// painter request names). The editors are the host's: its listener hears each notice as
// it is sent, and the module counts them.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxscript/sc_debug.h"

// The notice that asks the source editor to open the entry of a painter request.
#define SC_NOTIFY_OPEN_SOURCE 1060

// 1 while the script editor is busy (a compile or a save runs in it), else 0.
SCAPI int ScIsEditorBusy(void);
// Marks the editor busy (nonzero) or idle; the host sets it for the editor it stands for.
SCAPI void ScSetEditorBusy(int busy);

// Sends a notice to the script editors: the sender (or null), the code, a value, the data
// (for 1060 a painter request, read only during the call) and the editor window (null:
// the IDE's). 1 when the host's listener took it, 0 when no one did.
SCAPI intptr_t ScNotifyEditors(void* sender, uint32_t code, uintptr_t value, const void* data, HWND editor);

// The host's listener of the notices: called on the sending thread for each notice. Null
// removes it.
typedef void(CALLBACK* ScEditorListener)(void* context, uint32_t code, uintptr_t value, const void* data, HWND editor);
SCAPI void ScSetEditorListener(ScEditorListener listener, void* context);
// The number of notices sent since the module loaded.
SCAPI uint32_t ScEditorNoticeCount(void);
