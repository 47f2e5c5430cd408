// The "Modify Result Set Description" dialog over the painter's report: the report's result
// columns described by hand (name, type, length, decimals), its procedure call and its
// retrieval arguments; OK makes the report's columns follow the description.
#pragma once

#include <vector>

#include "dialogs/result_set_dialog.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// The description the dialog opens with: one row per column without a compute expression,
// in order (its database name, or its name when it has none; its type word, "string" for a
// type without one; the length of a string, else 10; the decimals of a decimal, else 0; its
// index), the call of a procedure source and the source kind.
GvResultSetDescription pgvReportResultSetDescription(const GvDataDefinition* data);

// The new data definition of the accepted description `made` over `old`. The new one
// takes `old`'s header (its texts and lists move; `old` is left to be freed as two blocks,
// its columns and itself, its arguments still its own) and its columns' texts (freed where
// no new column took them). A row of an old column keeps that
// column's settings (name, validation and its message, value list, initial value, update
// and key flags, criteria, identity, update-where-clause and binary-hex flags) with the
// row's database name; "string" takes the row's length, "decimal" its decimals; a new row
// is marked new, updates its where-clause, and is named after its text when that is a
// free control name. The computed columns follow unchanged; a column without a name
// beginning with a letter is named "%d=%s". A procedure report takes the description's
// call; another keeps its source. `arguments` becomes the retrieval arguments. `map`
// receives old index -> new index (-1 for a dropped column). The stored rows stay only
// when the result columns kept their order and types. Null when memory fails.
GvDataDefinition* pgvResultSetDefinition(GvPainterContext* painter, GvDataDefinition* old,
                                         const GvResultSetDescription& made, GvArgumentList* arguments,
                                         std::vector<int>* map);

// Whether the developer describes a procedure's result set by hand (the setting
// "stored_procedure_build" of section "Gridvale" is 0; the Data Source command then opens
// this dialog for a procedure report).
int pgvResultSetByHand(GvPainterContext* painter);

// The dialog for the painter's report: 1 after OK (the report follows the description, its
// earlier argument list freed, the painter modified), 0 after Cancel (the report's
// argument list as it was, whatever the dialog's Arguments... and Procedures... set).
int pgvModifyReportResultSet(GvPainterContext* painter);
