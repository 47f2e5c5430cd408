// The Select Column dialog: the developer picks a column of the data definition (and, in
// a detail of several rows, the row) for a new column control.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "layout/painter_context.h"

#define GV_COLUMN_NAME_ROOM 390  // the dialog's control name: at most 389 characters

// What the dialog is given (the context) and hands back.
typedef struct GvSelectColumnRequest {
  GvPainterContext* context;
  int16_t column;                     // the chosen column's index, from 0
  int16_t row;                        // the chosen row in the detail, from 1 (0: the detail has one row)
  wchar_t name[GV_COLUMN_NAME_ROOM];  // "column" or "column_row"; empty for a column
                                      // whose name does not begin with a letter
} GvSelectColumnRequest;

// The dialog procedure of dialog 3445.
extern "C" INT_PTR CALLBACK PGV_ColumnDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Runs the dialog over the owner (null: the view window) with the wait cursor while it
// starts: 1 when a column was chosen (in the request), else 0.
int pgvSelectColumnDialog(GvPainterContext* context, HWND owner, GvSelectColumnRequest* request);
