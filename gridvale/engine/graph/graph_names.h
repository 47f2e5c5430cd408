// Names of the graph engine's enumerations, from the engine's string table (a code's
// string is the table's base id plus the code), so a translated module shows
// translated names. A getter's result is a buffer of its table, overwritten by the next
// call for the same table.
#pragma once

#include <stdint.h>

enum QFCPPNAMETABLE : int32_t {
  QFCPP_NAMES_TIC_STYLE,     // 1800: "(None)", "Inside", "Outside", "Straddle"
  QFCPP_NAMES_SCALE_TYPE,    // 1900: "Linear", "Log 10", "Log e"
  QFCPP_NAMES_SCALE_VALUE,   // 2000: "Actual", "Cumulative", "Percentage", "Cum Percent"
  QFCPP_NAMES_LEGEND,        // 2100: "(None)", "Left", "Right", "Top", "Bottom"
  QFCPP_NAMES_SYMBOL,        // 2500: 1-13, the symbol bitmaps' names
  QFCPP_NAMES_SORT_ORDER,    // 2600: "Unsorted", "Ascending", "Descending"
  QFCPP_NAMES_AXIS_TYPE,     // 2700: 1-5 "String" ... "Time"
  QFCPP_NAMES_TIME_UNIT,     // 2800: 0-9 "Default" ... "Units", "Default"
  QFCPP_NAMES_FONT_STYLE,    // 2900: "Normal", "Italic", "Bold", "Bold Italic"
  QFCPP_NAMES_TEXT_ELEMENT,  // 4500: 1-9 "Title" ... "Pie Graph Labels"
  QFCPP_NAMES_GRAPH_TYPE,    // 2400: 0-16 "Area" ... "3D Line", 17 "Invalid"
};

// The name of `code`, or null outside the table's range or without a string.
const wchar_t* qfcppEnumName(QFCPPNAMETABLE table, int32_t code);
// The first code whose name equals `name` exactly (unit by unit); 99 for none.
int32_t qfcppEnumCode(QFCPPNAMETABLE table, const wchar_t* name);
// Part kinds: codes below 50 are strings 1600 + code, from 50 up 1562 + code; no range
// check (an id without a string gives an empty name).
const wchar_t* qfcppPartKindName(int32_t code);
// Symbols repeat after 13: a code above 13 becomes ((code - 1) mod 13) + 1, so series n's
// default symbol is qfcppSymbolCode(n); a negative code gives 99.
int32_t qfcppSymbolCode(int32_t code);
// The hidden report's column type for values of an axis data type (1-5): 0 and the
// type text ("char(255)", "number", "datetime", "date", "time"), or -1.
int32_t qfcppValueColumnType(int32_t type, const wchar_t** out);
