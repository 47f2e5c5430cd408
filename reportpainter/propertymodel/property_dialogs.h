// The dialogs the property types open over the painter: the report choice of a nested or
// drop-down report, the code table of a column and the arguments of a nested report, and
// the hidden report control of a nested report. A host's dialog answerer (kxcommon's)
// answers the dialogs (kinds "select-report", "code-table", "edit-arguments",
// "retrieval-arguments", each told the current text); without one "select-report" shows the
// registered Select Report dialog and the other three the registered value editors' windows
// (layout/registered_services.h; a quiet host that watches no windows cancels them). The expression dialog of the
// property variables and computed fields (pgvModifyComputeDialog, property_variable.h) is the registered Modify
// Expression dialog (layout/registered_services.h).
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// The "Select Report" dialog: at most 255 characters of `name` are offered; on OK the
// chosen name is copied back (at most `length` - 1 characters and a terminator). IDOK or
// IDCANCEL; `name` is unchanged on a cancel.
int pgvSelectReportDialog(GvPainterContext* painter, wchar_t* name, int length);
// The "Code Table" dialog over a code-table text: non-zero on OK with the edited text as
// a pool text of the painter in `out` (the report marked modified), 0 on a cancel with
// `out` null.
int pgvCodeTableDialog(GvPainterContext* painter, const wchar_t* codeTable, wchar_t** out);
// The arguments dialog of a nested report, as pgvCodeTableDialog.
int pgvEditArgumentsDialog(GvPainterContext* painter, const wchar_t* arguments, wchar_t** out);
// The Retrieval Arguments dialog of a composite report (kind "retrieval-arguments") over
// its "name|type|..." text, as pgvCodeTableDialog.
int pgvRetrievalArgumentsDialog(GvPainterContext* painter, const wchar_t* arguments, wchar_t** out);

// A hidden report control (class "kxgv170", style 0x80800040, owner the painter window) of
// the report `name` of the first library of the session's list that holds it: null when
// none does (`syntax` is then not written). `syntax`, when given, gets the report's source
// as a pool text of the painter. The control is destroyed with
// pgvDestroyNestedReportControl, which frees its report too.
HWND pgvCreateNestedReportControl(GvPainterContext* painter, const wchar_t* name, wchar_t** syntax);
void pgvDestroyNestedReportControl(HWND control);

// The OLE data dialog of an OLE object control: mode 1 edits its group-by data, mode 2 its
// target data (the record's "groupby" or "target" text). A host that queued an answer of
// kind "ole-data" (told "MODE\tCURRENT TEXT") is answered first; else the dialog runs (the
// registered OLE data dialog). IDOK with the list stored (an empty one clears it, the report
// marked modified), else IDCANCEL and nothing changed.
int pgvOleDataDialog(GvPainterContext* painter, struct KXDrawGob* gob, int mode);
