// Applying what the data source painter handed back: a changed data-source statement,
// with which the report, as the canvas holds it, is reloaded onto the canvas, or new
// retrieval arguments alone.
#pragma once

#include "layout/column_lists.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// Nonzero when the report was reloaded with `text` as its data source's statement; the
// canvas then shows the rebuilt report and the context is marked modified. `arguments`
// (null: the report's stay) replace the report's retrieval arguments. The data
// definition's new columns are written to the table; outside crosstab style each of them
// then gets a column control (default placement) and its new-column flag is cleared.
// Null texts, a context without a report, or a statement the engine refuses change
// nothing (0). A report reading a SELECT while the IDE is connected takes the statement
// through the registered merger instead (verified on the connection, merged into the
// columns, `arguments` with it): its answer, the report as it was when it refuses.
int pgvApplyDataSourceStatement(GvPainterContext* context, const wchar_t* text,
                                const GvRetrieveArgumentList* arguments);
// Replaces the report's retrieval arguments by those of the block (none for a null block),
// which the writer then writes; the context is marked modified. 1 when they differed from
// the report's, 0 when nothing changed or when the report's statement cannot take them (it
// names an argument they lack: the written source would not compile).
int pgvReplaceRetrievalArguments(GvPainterContext* context, const GvRetrieveArgumentList* arguments);
