// What the window-handle entry points do for a report control's items, its names and
// the words a host answers with, for the engine's own callers (the dialogs, the graph
// and text reports) as for the exported entry points (interfaces/window/), which
// forward here. Each resolves the handle and runs under the instance's recovery frame;
// results are those of interfaces/window/window_entries.h (-5 not a report control).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

// Value types of gvWindowSetItem and gvWindowGetItemValue (gvSetItem's).
enum : int32_t {
  GV_ITEM_VALUE_STRING = 1,
  GV_ITEM_VALUE_DOUBLE = 2,
  GV_ITEM_VALUE_DATETIME = 3,
  GV_ITEM_VALUE_DECIMAL = 10,
  GV_ITEM_VALUE_REAL = 11,
  GV_ITEM_VALUE_LONG = 12,
  GV_ITEM_VALUE_ULONG = 13,
};

int32_t gvWindowSetItem(HWND window, int32_t row, int32_t column, int32_t type, const void* value);
// Sets the item to the null of its column's type; 1 for a type without a null.
int32_t gvWindowSetItemNull(HWND window, int32_t row, int32_t column);
int32_t gvWindowGetItemValue(HWND window, int32_t row, int32_t column, void* value, int32_t type, int32_t buffer,
                             int32_t original);
int32_t gvWindowGetItemString(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options, wchar_t* text,
                              int32_t* length);
// The value kind code of a column (gvReportColumnTypeCode).
int32_t gvWindowColumnValueKind(HWND window, int32_t column);
// The column number of a name (gvLookupName).
int32_t gvWindowLookupName(HWND window, const wchar_t* name);
// The report's external-function hook; null without one.
void* gvWindowExternalFunctionHook(HWND window);
// The answer to the notification a host is handling, kept in the instance (when given
// and known, else the control window's).
int32_t gvWindowSetOwnerValue(HWND window, int32_t value, GVInstance* instance);
// An object's name as notifications give it, copied into the instance pool (the
// caller frees it): its own name, a generated one that stays, "#n" for a column number
// without a name, "gridvale" for none. Null for an unknown instance.
wchar_t* gvObjectNameCopy(GVInstance* instance, void* object, int32_t index);
