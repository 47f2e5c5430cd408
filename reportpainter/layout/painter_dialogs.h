// The painter's small dialogs: the control name dialog with the rename it serves, and the
// zoom dialog.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// Room of the name dialog's text: 40 characters and the terminator.
#define GV_NAME_DIALOG_ROOM 41

// The name dialog (3429): 1 with a good new name copied into `name` (room for 41), 0 for
// Cancel or an unchanged name.
int pgvNameDialog(GvPainterContext* context, HWND owner, wchar_t* name);
// Renames through the name dialog: 1 when a new name was chosen (the report is then
// modified); `name` becomes the new name unless it is one of the report's column names.
int pgvRenameControl(GvPainterContext* context, wchar_t* name, HWND owner, int value);
extern "C" INT_PTR CALLBACK PGV_ModifyXgobDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The zoom dialog (3434) on the canvas's zoom: the chosen percentage, 0 for Cancel.
int pgvZoomDialog(GvPainterContext* context, HWND owner);
// Runs the zoom dialog and applies its choice to the canvas: the zoom now.
int pgvZoom(GvPainterContext* context, HWND owner);
INT_PTR CALLBACK pgvZoomDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
