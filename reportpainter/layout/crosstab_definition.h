// A crosstab report's definition after its data source changed: rebuilt over the data
// definition's columns, and the column types of its source.
#pragma once

#include "layout/control_record.h"
#include "layout/painter_context.h"

// A new crosstab definition (a kind-15 record of the context's pool) with the columns,
// rows and values texts and the flags of `definition`, reading over the data definition's
// columns as they are now (every column without a compute expression, in order): the
// writer writes those source names. The flag is not read. Null for a definition that is
// no crosstab or when memory runs out; `definition` is left as it was.
GvControlRecord* pgvRebuildCrosstab(GvPainterContext* context, const GvControlRecord* definition, int flag);
// The report column type (GvColumnType) of a database interface's type class: 1, 2 and 14
// char; 3 and 16 number; 4, 17, 23 and 25 decimal; 5, 6, 11 and 22 long; 7 date; 8 time;
// 9 datetime; 18 timestamp; 19 and 20 ulong; 21 real; any other char.
int16_t pgvDatabaseColumnType(int typeClass);
