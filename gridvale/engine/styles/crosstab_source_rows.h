// The source rows a generated crosstab keeps: the rows its crosstab was computed from,
// written into a temporary compound file when the crosstab is made and read back into
// a report of the source's columns when its definition changes at run time, so that it
// is computed again without retrieving.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct GVInstance;

// The SELECT (or stored-procedure call) of a report as written, each bind variable by
// its name; empty when its rows come from neither.
std::wstring gvCrosstabSourceSelect(const GVInstance* instance);
// The syntax generator's list (GV_SqlArgumentList) of a report's retrieval arguments:
// each name with the generator's code of its type; empty without arguments.
std::vector<uint8_t> gvCrosstabSourceArguments(const GVInstance* instance);

// For a crosstab report that shows computed crosstab rows and keeps no source (one read
// from its syntax): its source report made from its SELECT, described through the
// report's connection, with its definition, kept as the source it is computed from.
// False when the report keeps a source already, has no SELECT, or the SELECT cannot
// be described.
bool gvCrosstabDescribeSource(GVInstance* instance);

// The stream the source rows are kept under.
const wchar_t* gvCrosstabSourceStreamName(const GVInstance* instance);

// Keeps the primary rows of `source` (with its syntax) for the crosstab report `made`;
// false when `made` is no crosstab report or holds kept rows already. Without a
// temporary file only the syntax is kept, and the crosstab cannot be computed again.
bool gvCrosstabKeepSource(GVInstance* source, GVInstance* made);

// The kept rows replaced by the primary rows of `source` (a report of the kept source
// freshly retrieved): the old temporary file goes, a new one takes them. False when
// `made` keeps no source or no file can be made (it then keeps no rows).
bool gvCrosstabRenewSource(GVInstance* source, GVInstance* made);

// A new instance of the source report a generated crosstab keeps, with the kept rows
// when `withRows` (see gvCrosstabReadSource), else without rows; null when it keeps none.
GVInstance* gvCrosstabSourceReport(GVInstance* instance, bool withRows);

// A new instance of the source report holding the kept rows (status 172 "Reading
// data." while they are read, 173 "Ready" when they cannot be), or null when the
// crosstab keeps none or they cannot be read.
GVInstance* gvCrosstabReadSource(GVInstance* instance);

// A crosstab report written without crosstabdata texts that has the columns of the
// crosstab its definition computes (a row column for each row expression, whole groups of
// data columns named from the values), while its definition does not read over those
// columns, shows computed rows: its table takes an empty list of header texts, so that it
// retrieves, describes and is modified as a generated crosstab. True when it was so
// marked; a report that is its own source is left as it is.
bool gvCrosstabNoteComputedRows(GVInstance* instance);

// True when the instance shows computed crosstab rows (a generated crosstab), not rows
// of its own source.
bool gvCrosstabHoldsComputedRows(const GVInstance* instance);
