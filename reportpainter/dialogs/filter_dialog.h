// The "Specify Filter" dialog (template 3409): the report's filter, a condition over its
// columns, computed fields and retrieval arguments, checked by the engine before it is
// stored.
#pragma once

#include <windows.h>

#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_context.h"

// The dialog's record (the window property "CMPDILOG" holds its address).
typedef struct GvFilterDialog {
  GvPainterContext* painter;
  HINSTANCE instance;
  GvDataDefinition* report;  // whose filter the dialog reads and replaces
  KCPOOL pool;
  KCSUBPOOL subPool;
} GvFilterDialog;

// Fills the dialog: the report's filter into edit 110, the report's names into list 112,
// the engine's functions of kind 0 into list 113.
void pgvInitFilterDialog(GvFilterDialog* state, HWND dialog);
// Checks the whole text of edit 110 as a condition: a check record holding it (a new pool
// text; an empty or blank one is accepted without asking the engine), or null after the
// engine's message in an error box.
GvExpressionCheck* pgvVerifyFilterText(GvFilterDialog* state, HWND dialog);
// Verifies and stores the text as the report's filter (an empty text: none), telling the
// painter's frame (message 3202, code 3): 1 when stored, 0 when refused.
int pgvApplyFilterDialog(HWND dialog, GvFilterDialog* state);
// Runs the dialog over `owner`: 1 after OK (the filter replaced, the painter marked
// modified), 0 after Cancel (nothing changed).
int pgvFilterDialog(GvPainterContext* context, HWND owner);
// The filter text checked (apply 0: "Filter is OK." when it is valid) or applied (apply 1:
// stored as the report's filter, the frame told, the painter marked modified) as the dialog's
// Verify and OK do, in a dialog that is never shown: 1 valid (applied), 0 refused after the
// engine's message, -1 without a report.
extern "C" int32_t __stdcall pgvFilterText(GvPainterContext* context, const wchar_t* text, int32_t apply);
// The dialog procedure.
extern "C" INT_PTR CALLBACK PGV_FilterDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
