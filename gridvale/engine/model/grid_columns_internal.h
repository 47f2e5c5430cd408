// What the grid column table's files share among themselves.
#pragma once

#include "model/grid_columns.h"

class GVBand;

// Appends each gob of the band to the column it belongs to; `unitsMode` compares
// positions in report units (header bands of a report with several of them).
void gvGridAssignBand(GVGridColumnTable* table, GVBand* band, int unitsMode);
int gvGridColumnInUnits(GVGridColumnTable* table, GVGobRecord* record, const GVGridSlots& slots);
int gvGridColumnInPixels(GVGridColumnTable* table, GVGobRecord* record, const GVGridSlots& slots);
// The order of two defining gobs (context: the instance).
int gvCompareGridGobs(void* instance, const void* a, const void* b);
