// The column edit style dialog (template 3443) and its property page (template 3444): the
// request's record shown on the page of its kind, the Style list switching kinds, the code
// table and its buttons, and OK, Cancel and apply. The describe and modify pair moves a
// column's edit style between its report control and the request's record.
#pragma once

#include <windows.h>

#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_db.h"

// Shows the page of the record's kind (the first of 0x04, 0x01, 0x08, 0x02, 0x10, 0x20; none
// of them: the edit page) with the record loaded into its row 1, the code table placed for
// the kind, the page shown before hidden.
void pgvShowEditStylePage(HWND dialog, const KcDbEditStyleBlock* record, GvEditStyleRequest* request);
// Moves the code table to (x, y, width, height), in thousandths of an inch with the dialog's
// device context or else the pixel values, its Add, Delete and Insert buttons beside it,
// and shows (SW_SHOW) or hides (SW_HIDE) the four.
void pgvPlaceCodeTable(HWND dialog, HWND table, int show, int x, int y, int width, int height, int px, int py,
                       int pwidth, int pheight);
// The drop-down report page's report list (the value list of its column 1): the report
// entries (".gvo") of the run-time session's library list (the run time's own library left
// out), an entry whose name holds "@" skipped, each without its extension, sorted.
void pgvListDropDownReports(GvEditStyleRequest* request);
// The page's display and data column lists (columns 2 and 3) for the report `name` (none,
// or one over 390 characters: the text of the page's editor), found in the session's
// libraries: its column and computed-field controls band by band, then its table's other
// columns; both lists empty (and both cells) when the report does not load.
void pgvListDropDownColumns(const wchar_t* name, HWND page, GvEditStyleRequest* request);
