// The crosstabdata texts through which a static crosstab keeps the headers of its
// data columns: the first text holds the innermost header of every data column,
// tab-separated; for two or more column levels, text n (from 1) holds the headers of
// level (levels - 1 - n) as "text count" entries, tab-separated, each spanning the
// next `count` data columns.
#pragma once

#include <string>
#include <vector>

class GVCrosstabBuild;

// The texts of the build's data columns (none without data columns).
std::vector<std::wstring> gvCrosstabDataTexts(const GVCrosstabBuild& build);

// Reads the texts back into one header list per data column (outermost level first).
// False when an entry is malformed, runs past the last column, or a line's spans do
// not add up to the data-column count; data columns past the first text's entries get
// no list.
bool gvCrosstabParseHeaders(const std::vector<std::wstring>& texts, int dataColumns,
                            std::vector<std::vector<std::wstring>>* headers);

// For a static table whose data columns carry `headers` in groups of `valueCount`:
// the build's first result column for each group's column value, or -1 when the build
// holds no such value. Column values of the build that the table does not name are
// left out.
std::vector<int> gvCrosstabMatchStatic(const GVCrosstabBuild& build,
                                       const std::vector<std::vector<std::wstring>>& headers, int valueCount);
