// The run time's library calls, found by name by the system tree's headings: a library
// opened over kxcommon's library engine, its entries listed through a callback, the
// callback that writes listing lines into a list box, and the close. Paths and patterns
// are multi-byte texts of the process's code page.
#pragma once

#include "kxruntime/rt_base.h"

struct KcLibEntryRecord;

// The walk's callback: one entry (kxcommon's record) with the caller's data.
typedef int(__cdecl* RtLibListProc)(struct KcLibEntryRecord* record, void* data);

// Opens the library of the path for reading (mode 1) or reading and writing (mode 3); the
// session and the flags are not used. The library's handle, or null when the path is null
// or empty or the file is no library.
RTAPI void* __cdecl LMI_OpenLibrary(RtSession* session, const char* path, int mode, int flags);
// Calls the callback for every entry whose name matches the regular expression; the number
// of entries listed, or a negative error (-1 for a null library, pattern or callback).
RTAPI int __cdecl LMI_ListEntriesExtended(void* library, const char* pattern, RtLibListProc callback, void* data);
// The callback that writes one listing line per entry into the list box of a
// KcEntryListContext (KcLibEntryListBoxCallback's line); 0.
RTAPI int __cdecl LMI_GetLibEntryListInfo(struct KcLibEntryRecord* record, void* context);
// Closes the library and frees its handle: 0, or -1 for a null handle.
RTAPI int __cdecl LMI_CloseLibrary(void* library);
