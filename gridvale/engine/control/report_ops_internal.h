// Helpers the report operations share.
#pragma once

#include <stdint.h>

#include "core/instance.h"
#include "model/gridvale.h"

struct GVTableData;
struct GVComputeGobRecord;

// The report's instance, or null.
inline GVInstance* gvOpInstance(GVGridvale* report) { return report ? report->Instance() : nullptr; }
// The instance that holds the rows the report shows (itself unless it shares another's
// rows) when it has row data, else null.
GVInstance* gvOpRowsOwner(GVGridvale* report);
// The row data of the rows owner, or null.
GVTableData* gvOpRowData(GVGridvale* report);
// Its length in characters (0 for null).
int32_t gvOpTextLength(const wchar_t* text);
// The computed field of an id (1001 up), or null.
const GVComputeGobRecord* gvOpComputedField(GVGridvale* report, int32_t id);
