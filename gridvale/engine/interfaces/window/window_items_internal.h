// Item access of the entry points and of the Gridvale functions object: the engine's
// item operations over the rows an instance shows, with the results the programming
// interface gives (the low 16 bits of the row-data codes, -5 without rows).
#pragma once

#include <stdint.h>

struct GVInstance;

// Status of an item, or of the row for column 0: 0 not modified, 1 modified, 2 new, 3
// new and modified; -1 bad row, -2 bad column, -5 no rows.
int32_t gvWndItemStatus(GVInstance* instance, int32_t row, int32_t column, int32_t buffer);
// Sets the status of an item (0 or 1) or of the row for column 0 (0-3).
int32_t gvWndSetItemStatusOf(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                             int32_t status);
// Sets an item of a buffer from a value of the given type (1 string, 2 double, 3-5
// date-time, 10 decimal, 11 real, 12 long, 13 ulong); the host is told (item set).
int32_t gvWndSetItemOf(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                       int32_t valueType, const void* value);
// The item as a new block of the instance's pool (the caller frees it), through the
// column's display format; null with GV_ITEM_NULL for a null value.
int32_t gvWndItemText(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                      int32_t original, wchar_t** text, int32_t* length);
// 1 in `isNull` when the item (or its original) is null.
int32_t gvWndItemIsNull(GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                        int32_t original, int32_t* isNull);
