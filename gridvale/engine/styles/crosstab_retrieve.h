// The retrieve of a generated crosstab: the report shows computed crosstab rows and
// keeps the source report they were computed from, so a retrieve fetches fresh source
// rows through the report's own connection and retrieval arguments, computes the
// crosstab of its definition over them and fills the report's table by the headers its
// crosstabdata texts give its data columns.
#pragma once

#include <stdint.h>

struct GVInstance;

// Takes over the retrieve of a report that shows computed crosstab rows (else 0, and
// the rows are retrieved as usual). A crosstab that keeps no source (one read from its
// syntax) makes it from its SELECT. Without a source, or when its definition does not
// read over the source, it shows message 100 and keeps its rows. With the source
// rows fetched,
// the table's rows are replaced by the crosstab rows: each data column group takes the
// cells of the column value its headers name; column values the table does not name
// are left out, which a dynamic crosstab tells with message 100 since it cannot show
// them. A table whose data columns do not fit its definition or its crosstabdata texts
// shows message 100 and holds no rows. A source that cannot be retrieved leaves the
// rows as they were. 1 when taken over, with the row count (or -1) in *result.
int gvCrosstabRetrieve(GVInstance* instance, int redraw, int32_t* result);

class GVCrosstabBuild;

// The source report `source` takes the definition of the shown crosstab `shown`
// (lists that differ are read again over the source's columns); false when a list
// does not read over them, the source's definition then left as it was.
bool gvCrosstabTakeDefinition(GVInstance* shown, GVInstance* source);

// Shows the build `source` computed in the generated crosstab `shown`: its rows are
// replaced by the build's, each data column group taking the cells of the column
// value its headers name. A dynamic crosstab whose columns do not name the build's
// column values is rebuilt in place first. The row count, or -1 (with message 100)
// when the table does not fit the build; *message becomes 100 as well when a dynamic
// crosstab still cannot show a column value.
int32_t gvCrosstabShowBuild(GVInstance* shown, GVInstance* source, const GVCrosstabBuild& build, int redraw,
                            int* message);

// The picture of the report's window as it is now, kept as the crosstab's snapshot that
// its window shows in place of its rows until gvCrosstabDropSnapshot; false without a
// visible window or when no picture can be made.
bool gvCrosstabTakeSnapshot(GVInstance* instance);
void gvCrosstabDropSnapshot(GVInstance* instance);
