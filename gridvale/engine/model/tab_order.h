// Small report helpers other subsystems call: the bracketed index of a request and
// the removal of a table column with the values every row holds for it (the grid
// width mode of columns and computed fields is gobs/gob_base.h). The tab order itself, the refresh, the
// screen rectangle and the removal of gobs are operations of the report object
// (model/gridvale.h).
#pragma once

#include <stdint.h>

#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;
struct GVGobRecord;
class GVDataBuffer;

// 1 when the text holds a decimal number between "[" and "]" (blanks around it and a
// sign allowed, at most 256 characters between the brackets, within 32 bits), with
// the number in `number`; else 0 with 0 in `number` (which may be null).
int gvParseBracketIndex(const wchar_t* text, int32_t* number);

// 1 for the grid and tree-grid presentation styles (1 and 9).
int gvIsGridOrTreeGridStyle(const GVInstance* instance);

// Removes a table column: its gob, its names, its value in every row of the three
// buffers; the entry is zeroed and marked removed. 0 when done or when there is
// nothing to do (a crosstab report, an unknown name, a number outside the columns,
// a column removed before), 1 when the name still led to a removed column.
int gvDestroyColumnNamed(GVInstance* instance, const wchar_t* name);
int gvDestroyColumnNumbered(GVInstance* instance, int32_t column);
// The same for the column a modify text names next: a word is a column name, "#n"
// its number. The scanner's tokens come from `pool`.
int gvDestroyColumnFrom(GVInstance* instance, KCLEX scanner, KCPOOL pool);
// Frees a row's kept original and current value of a column (nothing for a row or
// column outside the buffer).
void gvReleaseColumnValue(GVDataBuffer* buffer, int32_t row, int column);
