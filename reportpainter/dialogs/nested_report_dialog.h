// The "Select Report" dialog (template 3453): the report entries of the libraries of the
// session's library list (the two style libraries left out, the painter's own report and
// names holding "@" too), sorted in list 110; OK takes the selected name, or for a nested
// report control first checks that the report can be nested.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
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
// Gives the nested report control `gob` the report `name` (checked before): its name, the
// report's declared arguments, height autosize (not for a graph report), slide left (grid,
// crosstab and tree reports), slide directly above, trail footer; the control keeps its left
// and top and takes the report's width plus 8 pixels (a graph report 180 by 180 pixels). 1,
// 0 when the report cannot be loaded or `gob` is no nested report control.
int pgvApplySelectedReport(GvPainterContext* painter, KXDrawGob* gob, const wchar_t* name);
// Lays out the members of a composite report (`names` comma-separated, `count` of them) as
// nested report controls in the detail band: across from 10 pixels while they fit the
// default printer's page width (without a printer, message 3948 and one a row), the first row
// 20 pixels from the band's top, each new row 10 pixels below the tallest member above, 10
// pixels between members; each member as wide as its report's controls plus 8 pixels and 30
// pixels high (a graph report 180 by 180). A report that cannot be loaded is left out. The
// detail band grows by the rows' height. The number of controls made.
int pgvLoadNestedReports(GvPainterContext* painter, const wchar_t* names, int count);
// The dialog for a nested report control: OK checks the chosen report and applies it. 1 OK,
// 0 Cancel.
int pgvSelectReportForControl(GvPainterContext* painter, KXDrawGob* control);
// The dialog without a control over `name` (at most 255 characters offered), the chosen
// name copied back (at most `size` - 1 characters) whatever the result: 1 OK, 0 Cancel.
int pgvSelectReportName(GvPainterContext* painter, wchar_t* name, int size);

extern "C" {
int __cdecl PGV_GetGVEntry(KcLibEntryRecord* entry, void* list);
INT_PTR CALLBACK PGV_ReportProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int32_t __stdcall PGV_DDGVList(HWND owner, KCPOOL pool, KCSUBPOOL subPool, SyIdeContext* ide, wchar_t* name,
                               int32_t size);
}
