// Row sharing: several instances show one set of rows. The primary instance owns the
// rows; every sharing instance keeps its own table data record whose three buffers hold
// the primary's row arrays, and every row keeps one layout record per view (the
// primary's at index 0, each sharing instance's at its own view index). The operations
// here attach and detach sharing instances and keep them consistent after the
// primary's rows change.
//
// Rows are changed through the instance that owns them: an operation asked of a sharing
// instance works on its primary (gvRowsOwner, rowstore/row_file.h) and then tells the
// sharing instances.
#pragma once

#include <stdint.h>

#include "rowstore/row_file.h"

struct GVInstance;
struct GVTableData;

// 1 when the two tables have as many column slots and, column by column, the same type
// (a date and a date-time counting as the same), else 0.
int gvSameColumnTypes(const GVTableData* a, const GVTableData* b);

// Lets `secondary` show the rows of `primary`: 0, or -5 when the column types differ or
// an instance has no table.
int gvShareData(GVInstance* primary, GVInstance* secondary);
// Ends sharing: with one sharing instance, or with all of them when `other` is the
// primary itself; a sharing instance given as `primary` ends its own sharing. 0, -5 for
// null instances.
int gvShareDataOff(GVInstance* primary, GVInstance* other);

// A row was appended to a buffer (0 primary, 1 deleted, 2 filter) of the primary: every
// sharing instance takes the buffer again and, for the primary buffer, gets its layout
// record in the new row.
void gvSharingRowAdded(GVInstance* primary, int32_t row, int kind);
// Every sharing instance takes the primary's buffers again.
void gvSharingReshare(GVInstance* primary);
// After a bulk change of the primary's rows: every sharing instance takes the buffers
// again, loses its current row and recomputes aggregates, groups and shown rows. 0.
int gvNotifySharingInstances(GVInstance* primary, int32_t row);
// One sharing instance's refresh from the primary's table data.
void gvSharingRefreshInstance(GVInstance* sharing, GVTableData* primaryData, int32_t row, int keepCurrent);
// An item value changed through `origin` (the primary or a sharing instance): the
// other instances of the group repaint the item and recompute what depends on it.
void gvSharingItemChanged(GVInstance* origin, int32_t row, int column);
// Every sharing instance accepts its pending edit text: 1, or 0 at the first refusal.
int gvSharingAcceptText(GVInstance* primary);
