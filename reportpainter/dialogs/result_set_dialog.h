// The "Result Set Description" dialog of a report that does not exist yet (template 3416):
// a grid of the result set's columns (name, type word, length, decimals) turned on OK into
// the column part of a new-report request.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "layout/column_lists.h"
#include "layout/painter_context.h"

// The dialog's record (zero-filled by the caller): the painter (its pool, title and
// generated-names option), the grid, the column description made on OK, and the flag set
// while a row is deleted.
struct GvResultSetDialogRecord {
  GvPainterContext* painter;
  HWND grid;
  GvColumnListRequest* result;
  int32_t busy;
};

// The most rows the grid takes.
#define GV_RESULT_SET_ROWS 1000

// Runs the dialog over the painter's window: 1 with `record->result` the description (of the
// painter's pool), 0 cancelled.
int pgvRunResultSetDescription(GvResultSetDialogRecord* record);

extern "C" INT_PTR __stdcall PGV_RsltDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
