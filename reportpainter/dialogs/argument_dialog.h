// The retrieval arguments editor "Specify Retrieve Arguments" (template 3414): four rows of
// position, name and type over the arguments of a report or a data source, scrolled past the
// fourth, with Add, Insert and Delete on the row with the pointing hand; as a modal dialog
// and as a property-sheet page, with the keyboard of its rows.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "dialogs/property_page.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/column_lists.h"
#include "layout/painter_context.h"

// One open editor: its working copy of the argument list (460-byte entries) and the rows.
typedef struct GvArgEditor {
  GvPainterContext* painter;  // names are checked only with a painter; style 5 has no arrays
  SyIdeContext* ide;
  const wchar_t* caption;
  KCPOOL pool;
  KCSUBPOOL subPool;
  HBITMAP marker;    // bitmap 3415, the pointing hand
  int16_t top;       // the argument shown in the first row
  int16_t markerId;  // the marker static (110, 114, 118, 122) showing the hand, or -1
  int16_t capacity;  // entries the working list has room for
  GvRetrieveArgumentList* list;
} GvArgEditor;

// The page record of the editor as a sheet page: the common head (painter, help context,
// pool, sub-pool, apply operation; flags GV_PAGE_SKIP_UNCHANGED once the arguments were
// written to the report), then the editor the page makes when it starts.
typedef struct GvArgPage {
  GvPropertyPage head;
  GvArgEditor* editor;
  HBITMAP marker;
} GvArgPage;

// A working copy of `existing` (none: one new Number argument) with room for six more.
GvArgEditor* pgvNewArgEditor(const GvRetrieveArgumentList* existing, KCSUBPOOL subPool, SyIdeContext* ide, KCPOOL pool);
void pgvFreeArgEditor(GvArgEditor* editor);
// The modal dialog over the editor: 1 OK, 0 Cancel.
int pgvRunArgDialog(GvArgEditor* editor, HWND owner);
// The editor for a data source without a painter: the edited list (of `pool` and `subPool`)
// with `*ok` 1, null with `*ok` 1 when no named argument is left, null with `*ok` 0 on
// Cancel. `arguments` is not changed.
GvRetrieveArgumentList* pgvEditArguments(HWND owner, SyIdeContext* ide, const wchar_t* caption,
                                         const GvRetrieveArgumentList* arguments, KCPOOL pool, KCSUBPOOL subPool,
                                         int* ok);
// The same over the painter's report (its arguments, title, pools; names checked). The
// report is not changed.
GvRetrieveArgumentList* pgvEditReportArguments(HWND owner, GvPainterContext* painter, int* ok);
// The painter command of the editor: the report's arguments edited and, on OK, made the
// report's: 1 when they changed.
int pgvRetrievalArgumentsCommand(GvPainterContext* painter, HWND owner);
// A copy of an argument list in `pool` with room for `spare` more entries (zero-filled),
// or null for none or an empty one.
GvRetrieveArgumentList* pgvCopyArgumentBlock(const GvRetrieveArgumentList* list, KCPOOL pool, KCSUBPOOL sub, int spare);
// The report's arguments as a block of the painter's pool (capacity the count), or null.
GvRetrieveArgumentList* pgvReportArgumentBlock(GvPainterContext* painter);

extern "C" INT_PTR CALLBACK PGV_ArgDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR CALLBACK PGV_QFXargsDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" LRESULT CALLBACK PGV_SubClassArgEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" LRESULT CALLBACK PGV_SubClassArgComboProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Writes the page's working list into the painter's report.
extern "C" void __stdcall pgvInvokeArgsUpdate(GvArgPage* page);
