// The "Specify Sort Columns" dialog (template 3407): the report's row sort or one group's
// sort, built by dragging columns from a source list into an ordered list of sort
// expressions, each ascending ("A") or descending ("D").
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "dialogs/drag_lists.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_context.h"

// The dialog's record (the window property "PSORTDLG" holds its address).
typedef struct GvSortDialog {
  GvPainterContext* painter;
  std::vector<std::wstring> expressions;  // the list's entries at the start, the dialog's after OK
  std::vector<wchar_t> orders;            // their order characters, 'A' or 'D'
  GvExpressionCheck* check;
  GvDragLists lists;
  int16_t group;  // 0 the row sort, else the group's number (from 1)
} GvSortDialog;

// The sort text of a sort list: each entry's expression, a blank and A or D, separated by
// ","; empty for none.
std::wstring pgvSortText(const GvSortList* sort);
// Runs the dialog on the sort list at `sort` for `group`: 1 after OK (the painter is marked
// modified and the list replaced), 0 after Cancel (nothing changed).
int pgvSortDialog(GvPainterContext* painter, GvSortList** sort, int group);
// Replaces the sort list at `sort` by the dialog's entries (none for no entries); for the
// row sort sends its sort text to the painter frame (message 3202, code 2).
void pgvStoreSortList(GvSortList** sort, GvSortDialog* dialog, GvPainterContext* painter);
// The dialog procedure.
extern "C" INT_PTR CALLBACK PGV_SortDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
