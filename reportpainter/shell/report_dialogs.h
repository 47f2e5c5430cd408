// The painter's dialogs over the report's data definition: the filter and the sort.
#pragma once

#include <windows.h>

#include <string>

#include "layout/data_definition.h"
#include "layout/painter_context.h"

// The Filter dialog (3409) on the data definition's filter: OK takes an empty text (no
// filter) or a valid condition, which becomes the filter; a condition the report refuses
// shows the engine's message and the dialog stays. 1 when the filter changed.
int pgvFilterDialog(GvPainterContext* context, HWND owner);

// The sort text of a sort list ("a D,b A"), empty for none.
std::wstring pgvSortText(const GvSortList* sort);
// The Sort dialog (3407) on the data definition's sort list, given as "column A|D, ...":
// OK takes an empty text (no sort) or keys that name columns of the report (by name or
// "#n"), each ascending unless it ends in " D"; another column shows message 3411 and the
// dialog stays. 1 when the sort changed.
int pgvSortDialog(GvPainterContext* context, HWND owner);
