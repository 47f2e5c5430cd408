// The text of a column's value as its gob shows it for editing: formatted with the edit
// format of the gob's plain edit style, evaluated for the table's current row.
//
// Every text returned is a new block of the instance's pool that the caller frees
// with KcPoolFree; null is returned only for a null instance.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVColumnGobRecord;

// The value of a slot (a value block of the column type; null for a null value)
// as display text. The edit format of the gob's plain edit style is used when there
// is one (evaluated for the table's current row), else the instance's default format
// for the type; an edit-mask editor shows date-times in fixed forms. `locale` is the
// decimal locale (0 the user's).
wchar_t* gvFormatValueEx(GVInstance* instance, const void* value, int columnType, const GVColumnGobRecord* gob,
                         uint32_t locale);
wchar_t* gvFormatValue(GVInstance* instance, const void* value, int columnType, const GVColumnGobRecord* gob);

// The text of the gob's column in a 0-based row of the primary buffer (in query mode
// the criteria text as typed); an empty text for a row out of range.
wchar_t* gvGetItemText(GVInstance* instance, int32_t row, const GVColumnGobRecord* gob);
