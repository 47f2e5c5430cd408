// The painter library's process-wide state: the clipboard format of the painter's own
// clipboard data, registered when the library starts.
#pragma once

#include <windows.h>

// Registers the clipboard format "PGVCLIP170" (once a process): its id, 0 when it cannot
// be registered.
UINT pgvRegisterClipboardFormat(void);
// The registered format's id, 0 before it is registered.
UINT pgvClipboardFormat(void);
