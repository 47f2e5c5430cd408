// Computed columns of the table section: a column with a compute expression holds
// no data of its own. Its value is the expression evaluated for its row, kept in the
// row's slot like a fetched value (so that every reader sees it), and made again
// whenever a row arrives or a value of the row changes.
#pragma once

#include <stdint.h>

struct GVInstance;
class GVDataBuffer;

// Makes the computed columns whose type is settled reachable in the instance's
// expressions, by name and by number.
void gvRegisterComputedColumns(GVInstance* instance);

// Evaluates the computed columns for row `row` (0-based) of the buffer and stores
// their values: 0, or 1 when a value could not be stored (memory ran out).
int gvComputeRowColumns(GVInstance* instance, GVDataBuffer* buffer, int32_t row);

// Has the item setters (rowstore/item_access.h) make a row's computed columns again
// after a stored value; called when a table gets computed columns.
void gvInstallRowCompute();
