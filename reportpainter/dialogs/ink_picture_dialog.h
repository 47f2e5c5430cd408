// The "Ink Picture Database Setup" dialog (template 3464): the table, the binary columns of
// the ink and of the background picture, the key clause and, in a report of several rows
// in its detail, the row of an ink picture control, from the IDE's database connection.
#pragma once

#include <windows.h>

#include "gvdesign/gvdesign_dialogs.h"
#include "layout/painter_context.h"

// Runs the dialog over the control: 1 OK (the control record holds the settings), 0 Cancel.
// A control set up before keeps its ink options when its table stays; a new control, or
// one given another table, gets the ink defaults of a new control.
int pgvInkPictureDialog(GvPainterContext* painter, void* control);

extern "C" INT_PTR CALLBACK pgvInkPictureDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
