// The crosstab builders of a report designer: a crosstab report's new definition (three
// list texts) matched against a base report whose table is the crosstab's source, and the
// report it computes built from the base's rows, dynamic (its columns computed again at
// every retrieve) or static (its columns those of the column values the base holds now).
#pragma once

#include <windows.h>

#include "gvengine/gve_object.h"

typedef struct GveCrosstabHandle GveCrosstabHandle;

// The base of a build: `report` (a crosstab report whose table holds the crosstab's
// source columns, its rows those retrieved into its control, if any), which stays the
// caller's and must outlive the handle. Null when the report holds no crosstab.
GveCrosstabHandle* GveCrosstabBase(GveObject* report);
// The layout of a new definition: the columns, rows and values list texts read over the
// base's source columns. `report` is the report the built one replaces (only checked to
// be there); `flags` is not read. Null when a list is empty or does not read.
GveCrosstabHandle* GveCrosstabLayout(GveObject* report, const wchar_t* columns, const wchar_t* rows,
                                     const wchar_t* values, GveCrosstabHandle* base, int flags);
// Builds the crosstab report of the base's rows by the layout's definition: its source
// text in *syntax (freed with GveFreeString; null when nothing was built) and the built
// report's window (null: the built report has none and is destroyed once its text is
// taken). The layout is used up either way (free it still). Dynamic: the built report's
// columns are computed again at every retrieve; static: they are those of the base's rows.
HWND GveBuildDynamicCrosstab(GveObject* report, wchar_t** syntax, GveCrosstabHandle* layout, GveCrosstabHandle* base);
HWND GveBuildStaticCrosstab(GveObject* report, wchar_t** syntax, GveCrosstabHandle* layout, GveCrosstabHandle* base);
// Frees a handle of either kind (null is ignored); a base after its layouts. A layout
// never built with gives its definition to the base's report.
void GveFreeCrosstabHandle(GveCrosstabHandle* handle);
