// The entry printing services of the painters: the source text of library entries and the
// directory of a library, printed as text pages (a fixed-pitch font, a heading and a page
// number on each page) on the default printer. A test host sends the print jobs into a
// file in place of the printer's port (EpSetPrintOutput).
//
// User-interface thread only. No exception leaves a function.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_list.h"

#ifdef KXENTRYPRINT_BUILD
#define EPAPI extern "C" __declspec(dllexport)
#else
#define EPAPI extern "C" __declspec(dllimport)
#endif

// One record of a print list (a kxcommon list of pointers to these): the library's path
// and the entry's file name in it (the source entry, "w_main.srw").
struct EpPrintItem {
  wchar_t* library;
  wchar_t* entry;
};

// Prints the source text of every entry of the list, each beginning on a new page, as one
// print job, `copies` times (at least once). `context` (the caller's IDE context) is not
// read; `frame` owns the message-free print. 1 when the job was printed; 0 when there is
// no default printer, the list is empty, no entry of it can be read or the job fails.
EPAPI int WINAPI EpPrintEntries(void* context, HWND frame, KCLIST list, int copies);
// Prints the directory of the library: one line per entry with its name, its time stamp
// (UTC), its size and its comment, in name order, under the library's path. 1 when
// printed; 0 when the library does not open, there is no default printer or the job fails.
EPAPI int WINAPI EpPrintLibraryDirectory(void* context, HWND owner, const wchar_t* library);
// The file the print jobs started after the call write in place of the printer's port;
// null or "" gives the port back.
EPAPI void WINAPI EpSetPrintOutput(const wchar_t* file);

using EpSetPrintOutputFn = void(WINAPI*)(const wchar_t* file);
