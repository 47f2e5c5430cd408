// The painter library's process-wide state: the clipboard format of the painter's own
// clipboard data, registered when the library starts, and its release when a painter
// closes.
#pragma once

#include <windows.h>

// Registers the clipboard format "PGVCLIP170" (once a process): its id, 0 when it cannot
// be registered.
UINT pgvRegisterClipboardFormat(void);
// The registered format's id, 0 before it is registered.
UINT pgvClipboardFormat(void);
// A painter closes: when the painter's block on the clipboard (a process id under the
// private format) names this process the clipboard is emptied, so that no painter offers
// to paste controls that are gone; another process's block stays.
void pgvReleaseClipboard(HWND window);
