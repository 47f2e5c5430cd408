// A crosstab report's definition after its data source changed: rebuilt over the data
// definition's columns, and the Crosstab dialog over it.
#pragma once

#include "layout/control_record.h"
#include "layout/painter_context.h"

// A new crosstab definition (a kind-15 record of the context's pool) with the columns,
// rows and values texts and the flags of `definition`, reading over the data definition's
// columns as they are now (every column without a compute expression, in order): the
// writer writes those source names. The flag is not read. Null for a definition that is
// no crosstab or when memory runs out; `definition` is left as it was.
GvControlRecord* pgvRebuildCrosstab(GvPainterContext* context, const GvControlRecord* definition, int flag);
// The Crosstab dialog over the definition: nonzero when the developer changed it. The
// painter shows no such dialog: it answers Cancel (0) and the definition stays.
int pgvCrosstabDialog(GvPainterContext* context, GvControlRecord* definition, int reserved);
