// Result sets: a rectangle of rows and columns exchanged with the host, whose cells are
// fetched one at a time by type. A report's buffer is offered as one, and a report is
// built from one that the host hands in.
//
// Rows and columns count from 1. Texts cross as IKcString objects, date, time and
// date-time cells as IKcDateTimeObject, decimals as IKcDecimalObject (kxcommon), each
// handed to the caller with one reference.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxcommon/kc_value_object.h"

struct GVInstance;
class GVGridvale;

// {D8B27656-393B-11D2-92D4-080009DC1C95}
inline constexpr IID IID_IKX_ResultSet = {0xd8b27656, 0x393b, 0x11d2, {0x92, 0xd4, 0x08, 0x00, 0x09, 0xdc, 0x1c, 0x95}};

// Type codes of describe column.
enum : int16_t {
  GV_RS_LONG = 1,  // 1, 2 and 9 all mean long
  GV_RS_LONG2 = 2,
  GV_RS_REAL = 3,
  GV_RS_NUMBER = 4,
  GV_RS_DECIMAL = 5,
  GV_RS_CHAR = 6,
  GV_RS_BOOLEAN = 7,
  GV_RS_LONG9 = 9,
  GV_RS_ULONG = 10,
  GV_RS_BLOB = 11,
  GV_RS_DATE = 12,
  GV_RS_TIME = 13,
  GV_RS_DATETIME = 14,
};

// Laid out slot by slot as hosts see it: no destructor in the table.
#undef INTERFACE
#define INTERFACE IKX_ResultSet
DECLARE_INTERFACE_(IKX_ResultSet, IUnknown) {
  // 0-2: IUnknown; QueryInterface answers IUnknown and IID_IKX_ResultSet.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3, 4: the numbers of rows and columns.
  STDMETHOD(GetRowCount)(THIS_ int32_t * count) PURE;
  STDMETHOD(GetColumnCount)(THIS_ int32_t * count) PURE;
  // 5: a column's name (null when it has none), type code (GV_RS_*) and size (decimal
  // places of a decimal, characters of a char column); the reserved outputs are 0.
  STDMETHOD(DescribeColumn)
  (THIS_ int32_t column, IKcString * *name, int32_t * reserved1, int16_t * type, int32_t * size, int32_t * reserved2)
      PURE;
  // 6: a string cell; a null cell gives a null object and S_OK.
  STDMETHOD(GetString)(THIS_ int32_t row, int32_t column, IKcString * *value) PURE;
  // 7-9: date-time, date and time cells; a column of another type leaves the value alone.
  STDMETHOD(GetDateTime)(THIS_ int32_t row, int32_t column, IKcDateTimeObject * *value) PURE;
  STDMETHOD(GetDate)(THIS_ int32_t row, int32_t column, IKcDateTimeObject * *value) PURE;
  STDMETHOD(GetTime)(THIS_ int32_t row, int32_t column, IKcDateTimeObject * *value) PURE;
  // 10: a number cell; a null cell sets *isNull and a 0 value.
  STDMETHOD(GetNumber)(THIS_ int32_t row, int32_t column, double* value, int32_t* isNull) PURE;
  // 11: a decimal cell; a null cell gives a null object.
  STDMETHOD(GetDecimal)(THIS_ int32_t row, int32_t column, IKcDecimalObject * *value) PURE;
  // 12: E_NOTIMPL.
  STDMETHOD(NotImplemented)(THIS) PURE;
  // 13: sets *value to 1.
  STDMETHOD(QueryConstant)(THIS_ int32_t * value) PURE;
};
#undef INTERFACE

__CRT_UUID_DECL(IKX_ResultSet, 0xd8b27656, 0x393b, 0x11d2, 0x92, 0xd4, 0x08, 0x00, 0x09, 0xdc, 0x1c, 0x95)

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
