// The crosstab report made from a computation: one table column per result column of
// the build (row columns first, then the data columns group by group), its rows the
// build's cells, a header text and a detail column object for every table column,
// the crosstabdata texts of its data columns and the definition it was computed from.
#pragma once

#include <string>

class GVCrosstabBuild;
struct GVInstance;

// The report source of the crosstab that `build` computed for `instance`.
std::wstring gvCrosstabResultSyntax(GVInstance* instance, const GVCrosstabBuild& build);

// Computes the crosstab of the instance's rows and compiles its report: the new
// instance with the cells as its rows, or null (with the message shown: 100 when the
// definition does not fit the report, none when there is nothing to compute). A
// column value dropped for the column limit shows message 102 once the report is made.
GVInstance* gvCrosstabRebuild(GVInstance* instance);
