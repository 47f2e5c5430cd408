// The rebuild of a shown dynamic crosstab in place: when a computation meets other
// column values than the report has columns for, the same report (its instance, window
// and crosstab definition) gets the table, objects and header texts of the crosstab
// just computed, made after its template (the report as first generated), and then
// shows the computed rows.
#pragma once

#include <string>
#include <vector>

class GVCrosstabBuild;
struct GVInstance;

// The top-level sections of a report source ("table(...)", "text(...)", ...), each
// with its keyword (band indexes included, as "header[2]") and its whole text; the
// leading "release" statement is left out. Quoted texts (with "~" escaping) and nested
// parentheses stay inside their section.
struct GVSyntaxSection {
  std::wstring keyword;
  std::wstring text;
};
std::vector<GVSyntaxSection> gvCrosstabSplitSections(const std::wstring& syntax);

// Rebuilds `shown` (a generated crosstab) in place from `build`, computed by
// `source` (the report of its source rows, holding the shown report's definition):
// every object but the crosstab definition goes, the table takes the build's columns
// (row columns, then the data columns group by group), the objects and header texts
// of the new columns are made as a generation makes them, in the look of the shown
// report's template, and the shown rows are dropped. False when the template cannot
// be made or the report cannot be generated: the report is then left as it was. The
// shown report takes the new report's number of header bands and, where their number
// differs, its groups.
bool gvCrosstabRebuildInPlace(GVInstance* shown, GVInstance* source, const GVCrosstabBuild& build);
