// The crosstab report made from a computation, generated from a report description
// through the syntax generator: a table column per result column of the build (row
// columns first, then the data columns group by group), a subtotal computed field per
// aggregate value after every data column that closes outer column levels, a grand
// total per aggregate value, its rows the build's cells, and the definition it was
// computed from. Once compiled it is sorted on its row columns, shows outer row values
// once per group, and keeps its data columns' headers in its crosstabdata texts.
#pragma once

#include <string>
#include <vector>

#include "styles/crosstab_header_texts.h"

class GVCrosstabBuild;
struct GVInstance;

// The report source of the crosstab that `build` computed for `instance`, or an empty
// text when the instance has no usable definition or the source cannot be generated.
// `widths` gets the widths its added header texts take once the report is laid out.
// With `look`, its row columns, subtotals and grand totals take the look (fonts,
// colours, border, alignment, format, position and size) of the objects of the same
// name in that report, and every data column that of the first-group column of the
// value of that report's definition written as its own value is.
std::wstring gvCrosstabResultSyntax(GVInstance* instance, const GVCrosstabBuild& build,
                                    std::vector<GVCrosstabHeaderWidth>* widths = nullptr, GVInstance* look = nullptr);

// The modify text that finishes a generated crosstab: its rows sorted on the row
// columns, the outer row values shown once per group, and its data columns' headers.
std::wstring gvCrosstabFinishText(const GVCrosstabBuild& build);

// Computes the crosstab of the instance's rows and compiles its report: the new
// instance with the cells as its rows, or null (with the message shown: 100 when the
// definition does not fit the report, none when there is nothing to compute). A
// column value dropped for the column limit shows message 102 once the report is made.
// With `look` (the crosstab the new one replaces), its columns take the look of that
// report's as gvCrosstabResultSyntax gives it.
GVInstance* gvCrosstabRebuild(GVInstance* instance, GVInstance* look = nullptr);
