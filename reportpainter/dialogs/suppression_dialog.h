// The "Specify Repeating Value Suppression List" dialog (template 3431): the report's
// suppression text (the names of the columns and computed fields whose repeating values are
// not printed again, separated by tabs) built by dragging names from a source list of the
// report's detail controls into the suppression list, applied to the report as the modify
// text "gridvale.sparse", and rebuilt when controls go away.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/drag_lists.h"
#include "layout/expression_check.h"
#include "layout/painter_context.h"

// One control that can be suppressed: its gob and the name it is known by (a column control
// by its result-set column's name, any other control by its own name).
typedef struct GvSuppressionCandidate {
  void* gob;
  std::wstring name;
} GvSuppressionCandidate;

// The dialog's record (the window property "PSPARSEDLG" holds its address).
typedef struct GvSuppressionDialog {
  GvPainterContext* painter;
  GvExpressionCheck* check;
  std::wstring text;  // the suppression text at the start, the dialog's after OK
  std::vector<GvSuppressionCandidate> candidates;
  std::vector<int> entries;  // the suppression list: indexes into `candidates`, in text order
  GvDragLists lists;
} GvSuppressionDialog;

// The candidates of the canvas in canvas order: the controls with a record and a name that
// stand in no report header band nor in the summary or footer band.
std::vector<GvSuppressionCandidate> pgvSuppressionCandidates(GvPainterContext* painter);
// The suppression list of `text` over `candidates`: each tab-separated name (at most 256
// characters; a name beginning with a digit stands for that result-set column's name, from
// 1) gives the first candidate of that exact name; names that match none are dropped.
std::vector<int> pgvSuppressionEntries(GvPainterContext* painter, const std::wstring& text,
                                       const std::vector<GvSuppressionCandidate>& candidates);
// The modify text that applies a suppression text: gridvale.sparse="TEXT" (an empty pair of
// quotes for none; a double quote or a tilde in a name gets a tilde in front).
std::wstring pgvSuppressionModifyText(const std::wstring& text);
// Runs the dialog: 1 after OK (the painter is marked modified, the modify text sent to the
// painter frame as message 3202 with code 1 and the new text stored), 0 after Cancel.
int pgvSparseDialog(GvPainterContext* painter);
// Rebuilds the report's suppression text from the controls still on the canvas (a report
// without suppression text is left without one).
void pgvRebuildSuppressionText(GvPainterContext* painter);
// The dialog procedure.
extern "C" INT_PTR CALLBACK PGV_SparseDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
