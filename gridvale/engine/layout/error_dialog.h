// The modal error dialog that shows an engine message to the user.
#pragma once

#include <windows.h>

struct GVInstance;

// The top-level window above `window` (itself when it has no parent); with
// stopAtPopup, the first pop-up window on the way up. Dialogs are owned by it.
HWND gvTopLevelWindow(HWND window, bool stopAtPopup);

// Shows the message in the engine's error dialog, owned by the control's top-level
// window, which is disabled meanwhile. Nothing is shown (and nothing waits) for a
// data-only instance, one whose host suppresses message boxes, or while the run-time
// is quiet.
void gvShowErrorDialog(GVInstance* instance, const wchar_t* message);

// Messages up to this many characters show in the static text, longer ones in the
// scrolling edit.
constexpr int kGvErrorDialogShortText = 100;
