// Null-aware three-way comparators: sorting, group breaks, sparse columns, crosstab
// and graph categories and the aggregates all compare two values of one type this
// way.
//
// Every comparator answers -1 when the first value sorts before the second, 0 when
// they are equal and 1 when after. A null sorts before every value and two nulls are
// equal. The optional out flag `hadNull` (may be null) is set to 1 when at least one
// of the two values was null, else 0 (for decimals given by pointer: 0 whenever both
// pointers are given, even when a record carries the null flag).
#pragma once

#include <stdint.h>

#include "expr/eval.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"

struct GVExprNode;

// Date parts (null: year KC_DT_NO_DATE): year, month, day.
int gvCompareDateValues(KcDateTime a, KcDateTime b, int* hadNull);
int gvCompareDate(const KcDateTime* a, const KcDateTime* b, int* hadNull);
// Time parts (null: hour KC_DT_NO_TIME): hour, minute, second, fraction.
int gvCompareTimeValues(KcDateTime a, KcDateTime b, int* hadNull);
int gvCompareTime(const KcDateTime* a, const KcDateTime* b, int* hadNull);
// Whole date-times: the date parts, then the time parts.
int gvCompareDateTimeValues(KcDateTime a, KcDateTime b, int* hadNull);
int gvCompareDateTime(const KcDateTime* a, const KcDateTime* b, int* hadNull);
// Boolean evaluator results (-1 the null).
int gvCompareBool(int a, int b, int* hadNull);
// Decimals by pointer (a null pointer is a null; then the records' null flags decide).
int gvCompareDecimal(const KcDecimal* a, const KcDecimal* b, int* hadNull);
// Decimals by value (the null flags decide first).
int gvCompareDecimalValues(KcDecimal a, KcDecimal b, int* hadNull);
// Doubles by value (GV_NO_VALUE is the null) and by pointer.
int gvCompareDoubleValues(double a, double b, int* hadNull);
int gvCompareDouble(const double* a, const double* b, int* hadNull);
int gvCompareReal(const float* a, const float* b, int* hadNull);
int gvCompareLong(const int32_t* a, const int32_t* b, int* hadNull);
int gvCompareULong(const uint32_t* a, const uint32_t* b, int* hadNull);
// Texts in the system's locale order (case-sensitive) and in code-unit order; the
// ...Values forms take reference-counted texts.
int gvCompareStringValues(const GVTextValue* a, const GVTextValue* b, int* hadNull);
int gvCompareString(const wchar_t* a, const wchar_t* b, int* hadNull);
int gvCompareStringValuesOrdinal(const GVTextValue* a, const GVTextValue* b, int* hadNull);
int gvCompareStringOrdinal(const wchar_t* a, const wchar_t* b, int* hadNull);

// Key codes of column keys (the key names a column whose values are compared directly).
enum : uint16_t {
  GV_KEY_COLUMN_NUMBER = 219,
  GV_KEY_COLUMN_STRING = 220,
  GV_KEY_COLUMN_DATETIME = 221,
  GV_KEY_COLUMN_DATE = 222,
  GV_KEY_COLUMN_TIME = 223,
  GV_KEY_COLUMN_DECIMAL = 224,
  GV_KEY_COLUMN_LONG = 225,
  GV_KEY_COLUMN_REAL = 226,
  GV_KEY_COLUMN_ULONG = 227,
};

// A column key: the key code and the 1-based column whose values it compares.
struct GVColumnKey {
  GVExprNode head;  // GV_KEY_COLUMN_*
  uint16_t column;
  uint16_t reserved;
};

// Compares two rows by a sort or group key. Expression keys (typed value nodes 34,
// 35, 37, 38, 350, 357, 359 text, 39-41 date-times, 299 decimal) are evaluated for
// each row with the context's buffer pointed at that row's values; column keys take
// the values from the two value arrays (row records). Any other key code compares as
// equal without evaluating anything. `ordinal` compares texts by code unit.
int gvCompareRowsByExpr(const GVEvalContext* context, const GVExprNode* key, void** rowA, void** rowB, int* hadNull,
                        int ordinal);
