// The group sort page (template 3468 "Specify Sort Columns"): the sort criteria of one group
// level, an ordered list of expressions each with its order character, built by dragging
// the report's names from a source list; a name dropped for group N becomes its sum (or,
// when the report refuses the sum, its count) for that group.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/group_dialog.h"
#include "layout/painter_context.h"

// The text a name dropped on the page for `group` becomes: the name itself for group 0,
// else "sum(NAME for group N)", or "count(NAME for group N)" when the report refuses the sum.
std::wstring pgvGroupSortItem(GvPainterContext* painter, int group, const std::wstring& name);

extern "C" INT_PTR CALLBACK PGV_QFXsortgDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Frees the list at the record's sort location and stores the page's rows there (null for
// none). 1 when the record had a location, else 0.
extern "C" int32_t __stdcall pgvInvokeGroupSortUpdate(GvGroupPage* page);
// The update callback of the page's record head (calls pgvInvokeGroupSortUpdate).
int pgvGroupSortPageUpdate(GvPropertyPage* page);
