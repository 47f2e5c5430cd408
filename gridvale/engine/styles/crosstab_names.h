// The names and texts a crosstab derives from its definition's expressions: valid
// names, value stems and headers, row column names, column placeholders and column
// types, the escaped texts placed inside quoted syntax, and the source-name list.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Longest name a crosstab accepts or makes.
constexpr size_t kGVCrosstabNameLimit = 390;

// 1 when `text` is at most 390 characters, starts with a letter and holds none of
// " % ' ( ) * + - / : =.
int gvCrosstabValidName(const std::wstring& text);
// 1 when a value expression is an aggregate over the crosstab's rows: at least six
// characters beginning with "sum(", "max(", "min(", "count(" or "avg(".
int gvCrosstabIsAggregateValue(const std::wstring& value);
// The stem of the data columns a value makes: the argument of "f(x for crosstab)"
// when it is a valid name, the text of a plain valid name, else "val".
std::wstring gvCrosstabValueStem(const std::wstring& value);
// The header of a value: "Sum Of Amount" for "sum(amount for crosstab)" (through
// the heading form of column names), "<f> of val" when the argument is no valid
// name, a blank for a value without "(".
std::wstring gvCrosstabValueHeader(const std::wstring& value);
// A name in heading form ("Sum Of Amount" for "sum_of_amount").
std::wstring gvCrosstabHeadingText(const std::wstring& name);
// The row column of a row expression: its text when a valid name, else "row_column".
std::wstring gvCrosstabRowColumnName(const std::wstring& row);
// The placeholder of a column expression: "@" and its text when a valid name, else "@col".
std::wstring gvCrosstabPlaceholder(const std::wstring& column);
// The column type (1 char, 2 number, 3 date-time, 4 date, 5 time, 10 decimal) of an
// expression's result code; `plainDateColumn` counts a date-time result as a date.
int gvCrosstabColumnType(uint16_t resultCode, bool plainDateColumn);
// A copy with "~" before every double quote and every tilde.
std::wstring gvCrosstabEscape(const std::wstring& text);
// A column value as a header text: tabs and line breaks become blanks, so that a
// tab-separated list of headers keeps one entry per data column.
std::wstring gvCrosstabHeaderText(const std::wstring& value);

// The source names of a comma-separated list, in order and as written; blanks after
// a comma are skipped. False (and `names` empty) for an empty, malformed, reserved
// ("column", "gridvale", "data") or repeated name, or a list without names.
bool gvCrosstabSourceNames(const wchar_t* text, std::vector<std::wstring>* names);
