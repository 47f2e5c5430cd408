// What the library painter's views tell of their state: the source-control status refresh
// of a list of files on a worker thread (CPL_View::RefreshStatusThreadProc) and the texts
// of a view's docking frame (CPL_View::UpdateViewCaption).
//
// The hand-over record is filled on the user-interface thread and then belongs to the
// worker; it lives in a pool of its own, because a pool serves one thread at a time and the
// IDE's pool stays with the user-interface thread.
#pragma once

#include <windows.h>

#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

// The files a status refresh reads: a list of KX_SccFileEntry (kxlibrary/kxsourcecontrol.h),
// each file once, the set of their lower-cased paths, and every text, all blocks of `pool`.
struct PL_StatusRefreshRecord {
  KCPOOL pool;
  KCLIST files;
  KCHASH names;
};

// An empty record, or null when memory is exhausted.
PL_StatusRefreshRecord* PL_NewStatusRefreshRecord();
// Adds a file: a library entry's source file with its library and entry file, or a plain
// file with null for both. 1 when added, 0 when the record holds the file already (letters'
// case ignored), -1 for no file or when memory is exhausted.
int PL_AddStatusRefreshFile(PL_StatusRefreshRecord* record, const wchar_t* file, const wchar_t* library,
                            const wchar_t* entry);
// Frees the record and everything in it; null is ignored.
void PL_FreeStatusRefreshRecord(PL_StatusRefreshRecord* record);
// Starts the worker over the record, which it takes whatever the outcome: the engine's
// handle of the previous refresh thread is closed and the new thread's handle given to the
// engine. S_OK; E_INVALIDARG without a record or a file; E_FAIL when no thread starts.
HRESULT PL_StartStatusRefresh(PL_StatusRefreshRecord* record);

extern "C" {
// The status refresh of the files (each once), started as the Refresh Status command
// starts it: PL_StartStatusRefresh's result, E_OUTOFMEMORY without a record.
HRESULT WINAPI PL_RefreshStatusOfFiles(int count, const wchar_t* const* files);
// The texts of a painter view's docking frame: the tab label (`title`) and the title bar's
// text (`status`), each cut to its buffer. `which`: 0 the tree view, 1 the list view, -1 the
// command view. S_OK; E_FAIL for a window that is no library painter or a view without a
// frame.
HRESULT WINAPI PL_PainterViewCaption(HWND painter, int which, wchar_t* title, int titleSize, wchar_t* status,
                                     int statusSize);
}
