// Applying a data-source statement the data source painter handed back: the report, as
// the canvas holds it, takes the new statement and is reloaded onto the canvas.
#pragma once

#include "layout/data_definition.h"
#include "layout/painter_context.h"

// Nonzero when the report was reloaded with `text` as its data source's statement; the
// canvas then shows the rebuilt report and the context is marked modified. Null texts,
// a context without a report, or a statement the engine refuses change nothing (0).
int pgvApplyDataSourceStatement(GvPainterContext* context, const wchar_t* text, const GvArgumentList* arguments);
