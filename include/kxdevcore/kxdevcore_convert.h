// kxdevcore's conversion of libraries from the single-byte form of the earlier release
// to the current form (ordinals 8, 103, 105, 106), through kxruntime90 loaded by name.
#pragma once

#include <stdint.h>

#include "kxdevcore/kxdevcore.h"

// The progress function of a conversion dialog (a rebuild request whose second word is
// the dialog): the text in the dialog's control 109; always 1.
KXDVAPI int __stdcall ConvertCallback(void* request);  // 8
// Converts each older source into its target (a current one is copied), then rebuilds
// the classes of the targets in their order: 0; -1 for bad arguments, a target that is a
// source, a missing module, or a library that cannot be converted (the old target is
// kept); -23 without the compiler's rebuild. The application name null, empty or
// ".*apl$" means the built-in application. `progress`: a rebuild request or null.
KXDVAPI int ImportAsciiKxl(struct RtSession* session, const wchar_t* const* sources, const wchar_t* const* targets,
                           int count, const wchar_t* application, const wchar_t* applicationLibrary, int* status,
                           int32_t* progress);  // 103
// Writes each current source as an older target (texts in the code page, the
// application information entry in its 337-byte form), then sets the earlier run time's
// default application over the targets: 0, or -1 as ImportAsciiKxl.
KXDVAPI int ExportAsciiKxl(struct RtSession* session, const wchar_t* const* sources, const wchar_t* const* targets,
                           int count, const wchar_t* application, const wchar_t* applicationLibrary, int* status,
                           int32_t* progress);  // 104
// Converts every source and answers the ordered compile list of the sources as 2 x count
// texts (entry, library), the module's until the next call; null for none.
KXDVAPI wchar_t** ConvertAsciiKxls(struct RtSession* session, const wchar_t* const* sources,
                                   const wchar_t* const* targets, int count, const wchar_t* application,
                                   const wchar_t* applicationLibrary, int* status, int32_t* progress,
                                   int* outCount);  // 105
// Lists the matching entries of an older library into "~~talListEntries.txt" of the
// temporary folder (UTF-16LE): 1 when the file was written.
KXDVAPI int fListAnsiEntries(struct RtSession* session, const wchar_t* library, const wchar_t* pattern);  // 106

// The "Convert Application" dialog (103) to the current form: the application library's
// list converted to libraries with the extension ".kxl" and the application rebuilt; on
// success the application library and its search path name the new libraries (IDOK).
KXDVAPI INT_PTR CALLBACK ConvertToWCSProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);  // 4
// Without a record one is made for the IDE context; the owner defaults to its main window.
KXDVAPI INT_PTR ConvertToWCS(HWND owner, void* record);  // 6
// The same dialog back to the single-byte form: the library of the context's application
// record (edit and Browse disabled while objects are open) written to libraries with the
// extension ".kxl" of the earlier form; IDOK when it ran.
// Entry selection over an older library in a dialog with the entry name edit 10056, the
// entry list box 10058, the comment static 10023 and the list box 10070 whose first item is
// the library: ConvertEnumEntries lists the entries ending in `suffix` without their
// extension, selects the first and copies it to the edit (1 when the library opened);
// ConvertUpdateDialog, on a selection change (code 1), copies the selection to the edit
// and shows the comment of its ".sra" entry (1 when handled). The record is not used.
KXDVAPI int ConvertEnumEntries(void* record, HWND dialog, const wchar_t* library, const wchar_t* suffix);  // 2
KXDVAPI int ConvertUpdateDialog(void* record, HWND dialog, int code, LPARAM unused);                       // 3
KXDVAPI INT_PTR CALLBACK ConvertToMCSProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);        // 5
KXDVAPI INT_PTR ConvertToMCS(HWND owner, void* record);                                                    // 7
