// Result sets (IKX_ResultSet, declared for hosts in gvnetengine.h): a report's buffer is
// offered as one, and a report is built from one that the host hands in.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_value_object.h"

struct GVInstance;
class GVGridvale;

// A result set over a report's buffer (0 primary, 1 delete, 2 filter), with one
// reference; a report that shows another's rows offers the owner's. 0, or -5 for a
// null report or out pointer.
int32_t gvCreateResultSet(GVGridvale* report, int16_t buffer, IKX_ResultSet** out);

// Report source with one column per result column; null when a column cannot be
// described. The text is the caller's, freed with KcDelete.
wchar_t* gvSyntaxFromResultSet(IKX_ResultSet* resultSet);

// Appends to `name` (capacity characters, always terminated) a usable report column
// name made from a result column's name, or col<number> without one.
void gvResultSetColumnName(const wchar_t* resultName, wchar_t* name, size_t capacity, int32_t column);

// Copies every row and cell of the result set into the report of the window (or the
// instance when the window is null). 0, or the status of the step that failed.
int32_t gvLoadResultSetRows(IKX_ResultSet* resultSet, HWND window, GVInstance* instance);

// Sets one item of the instance's primary buffer from a result-set cell of the given
// type code; 0 for a skipped blob, -4 for a type code it does not take, -5 when the
// cell cannot be read.
int32_t gvSetItemFromResultSet(HWND window, int32_t column, IKX_ResultSet* resultSet, GVInstance* instance, int32_t row,
                               int16_t typeCode);

// Builds a report from the result set: generated, compiled, taken over by the window's
// control when a window is given, rows loaded. The new instance (or null) goes to
// *newInstance; -5 when it cannot be built, else the load status.
int32_t gvReportFromResultSet(HWND window, GVInstance* instance, IKX_ResultSet* resultSet, GVInstance** newInstance);
