// The "Select Report" dialog (template 3453): the report entries of the libraries of the
// session's library list (the two style libraries left out, the painter's own report and
// names holding "@" too), sorted in list 110; OK takes the selected name, or for a nested
// report control first checks that the report can be nested.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxsystem.h"
#include "layout/painter_context.h"

// The entries listed for one run: names without their extension, pool texts.
typedef struct GvReportEntryList {
  int32_t count;
  int32_t capacity;
  KCPOOL pool;
  KCSUBPOOL subPool;
  wchar_t excluded[256];  // the painter's own report, or empty
  wchar_t** names;
} GvReportEntryList;

// The entries of the selection's libraries in library order, or null for an empty library
// list. Freed with pgvFreeReportEntries.
GvReportEntryList* pgvListReportEntries(GvReportSelection* selection);
void pgvFreeReportEntries(GvReportEntryList* list);
// 1 when the report may be nested in the painter's report, else 0 after its message (3947
// not loaded, 3946 a rich-text report, 3945 a crosstab with arguments outside a composite).
int pgvCheckNestedReport(GvPainterContext* painter, HWND dialog, const wchar_t* name);
// The dialog without a control over `name` (at most 255 characters offered), the chosen
// name copied back (at most `size` - 1 characters) whatever the result: 1 OK, 0 Cancel.
int pgvSelectReportName(GvPainterContext* painter, wchar_t* name, int size);

extern "C" {
int __cdecl PGV_GetGVEntry(KcLibEntryRecord* entry, void* list);
INT_PTR CALLBACK PGV_ReportProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall PGV_DDGVList(HWND owner, KCPOOL pool, KCSUBPOOL subPool, SyIdeContext* ide, wchar_t* name,
                               int32_t size);
}
