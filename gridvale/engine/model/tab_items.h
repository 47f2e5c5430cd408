// The items of the tab order: the tab stops at the head of the instance's tab objects
// (GVInstance::tabObjects, built by the report object), each by its index. Rows are
// 0-based; an item is an index into the tab order (-1 none).
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;

// The tab-order index of the column's object for the 0-based row's place in an N-up
// detail (-1 when the column has no tab stop).
int32_t gvItemOfColumn(const GVInstance* instance, int32_t column, int32_t row);
// The items that take part in tabbing: the tab stops at the head of the tab order.
int32_t gvTabItemCount(GVInstance* instance);
// 1 when the object takes part in tabbing: a tab sequence above 0 other than the end
// mark.
bool gvIsTabStop(const GVGobRecord* record);
// The object of a tab-order index, or null.
GVGobRecord* gvTabItem(const GVInstance* instance, int32_t item);
