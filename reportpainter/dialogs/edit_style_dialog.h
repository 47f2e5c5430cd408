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
