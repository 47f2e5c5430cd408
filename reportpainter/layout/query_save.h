// The question whether to save before the report goes: the views are asked first, then,
// for a modified report, the developer.
#pragma once

#include "layout/painter_context.h"

// The views' veto of a save question (their answer 1 cancels).
#define PGVN_QUERY_SAVE 35046u

// 1 while the report has changes that are not saved.
int pgvIsReportModified(GvPainterContext* context);
// Nonzero to cancel: a view refused (35046 answered 1), the report lies in an OLE container,
// the save failed, or the developer chose Cancel. 0 when the report is not modified, after
// a save that worked, or on No. A modified report asks string 3790 with its name (at most
// 90 characters: a longer name keeps its start and its end) and saves on Yes, into a file
// when it is not a library entry, else into its library.
int pgvQuerySave(GvPainterContext* context);
// The name the save question shows: at most 90 characters.
void pgvQuerySaveName(const wchar_t* name, wchar_t* out);
