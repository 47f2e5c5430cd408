// Sorting arrays of item pointers with the caller's comparison.
//
// Every sort here is stable: items that compare equal keep their order. The
// comparison is given two items (the pointers stored in the array) and returns
// negative, 0 or positive. The Items forms pass the caller's context to every call;
// the 16-bit forms serve up to 65535 items, the Large forms any count.
#pragma once

#include "kxcommon/kc_base.h"

typedef int (*KcSortCompareFn)(void* context, const void* a, const void* b);
typedef int (*KcSortArrayCompareFn)(const void* a, const void* b);

// Sorts in ascending order. Each returns 1, or 0 (array untouched) for a null array
// or comparison with items to sort, or when memory is exhausted.
KCAPI int KcSortItems(void* context, void** items, uint16_t count, KcSortCompareFn compare);
KCAPI int KcSortItemsLarge(void* context, void** items, uint32_t count, KcSortCompareFn compare);
KCAPI int KcSortArray(void** items, uint32_t count, KcSortArrayCompareFn compare);

// Groups equal items together without ordering the groups: the groups keep the order
// of their first items, and the items of a group keep their order.
KCAPI int KcSortItemsGrouped(void* context, void** items, uint16_t count, KcSortCompareFn compare);
KCAPI int KcSortItemsGroupedLarge(void* context, void** items, uint32_t count, KcSortCompareFn compare);
