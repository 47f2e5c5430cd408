// A new definition given to a crosstab report at run time: three list texts (columns,
// rows, values) computed over the report's source rows (the rows a generated crosstab
// keeps, or a plain report's own rows) and shown in the same report, rebuilt in place
// into the crosstab they compute. The crosstab dialog's OK, the host's definition entry
// and a change of a definition list by modify all take this path.
#pragma once

struct GVInstance;

// Applies the lists to the crosstab of `instance`. With `source` (a report of the
// generated crosstab's kept rows, holding its definition) the lists are computed over
// it, else over a report of the rows read for the purpose. While the instance's
// crosstab.staticmode is set the rebuilt crosstab is static: its columns are those of
// the column values the rows hold now, and a later retrieve meeting other values adds
// no columns; otherwise it is dynamic and grows by them. 0 when applied; else the
// message of the refusal (shown), the definition and report then kept: 38 when a list
// does not read over the source columns, 100 when the crosstab cannot be computed or
// the report cannot be rebuilt by it; -1 when the instance shows no crosstab.
int gvCrosstabApplyDefinition(GVInstance* instance, const wchar_t* columns, const wchar_t* rows, const wchar_t* values,
                              GVInstance* source = nullptr);
