// The table section of a written report source: its retrieval arguments and its columns,
// rewritten in the text where the engine takes no modify request for them, and the
// retrieval arguments a data source painter hands back.
#pragma once

#include <string>
#include <vector>

#include "layout/column_lists.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// The painter's argument list of an arguments block (type codes 1 number, 3 string, 5
// datetime, 7 date, 9 time, 11 decimal, each code plus one a list of them; any other
// code a number; a non-empty third item the argument's value), in the context's pool; null
// for a null block or one without arguments.
GvArgumentList* pgvArgumentsFromBlock(GvPainterContext* context, const GvRetrieveArgumentList* block);
// Whether two argument lists hold the same names (compared exactly) and types in order; a
// null list is an empty one.
int pgvSameArguments(const GvArgumentList* a, const GvArgumentList* b);
// The source form of an argument list: `(("name", number), ("other", stringlist))`.
std::wstring pgvArgumentsText(const GvArgumentList* arguments);
// The source form of a column entry: `column=(type=char(10) name=n dbname="t.n")`.
std::wstring pgvColumnText(const GvColumnEntry& column);
// Replaces the `arguments=` of the table section of `syntax` by `arguments` (removed for
// none, added when the section had none): 1 when the section was found.
int pgvSetTableArguments(std::wstring* syntax, const GvArgumentList* arguments);
// Replaces the value of the table section's item `keyword` (`retrieve`, ...) by `value`
// (in source form): 1 when the section has that item, else 0 and nothing changes.
int pgvSetTableValue(std::wstring* syntax, const wchar_t* keyword, const std::wstring& value);
// The names given by the table section's column entries, in order.
std::vector<std::wstring> pgvTableColumnNames(const std::wstring& syntax);
// Appends a column entry to the table section of `syntax` after its last one (at the
// section's start when it has none): 1 when the section was found.
int pgvAppendTableColumn(std::wstring* syntax, const GvColumnEntry& column);
// The type of a column entry as the table section writes it: "char(10)", "decimal(2)",
// "long", ...
std::wstring pgvColumnTypeText(const GvColumnEntry& column);
// Rewrites the type, name and database name of the table section's column entry named
// `name` (case ignored) to those of `column`, keeping its other attributes (and its type
// or database name where `column` has a type code the painter does not know or no
// database name): 1 when the entry was found.
int pgvSetTableColumn(std::wstring* syntax, const wchar_t* name, const GvColumnEntry& column);
// Replaces the stored rows of `syntax` (its "data(" section at the start of a line) by
// `rows` (the source form "data(...)"; null or empty removes them); a text without stored
// rows takes them after its table section: 1 when the table section was found.
int pgvSetStoredRows(std::wstring* syntax, const wchar_t* rows);
