// Typed access to single items of a table's row buffers, and the status of rows
// and items (new, modified) that the update generator relies on.
//
// An item is addressed by buffer kind (0 primary, 1 deleted, 2 filter), 1-based
// row and 1-based column. Every accessor checks column, buffer, row, then type,
// converts between the caller's type and the column's type, and reads and writes
// through the item value primitives, so it works with memory and disk storage.
//
// Results: 0 success, or GV_ITEM_BAD_ROW (-1, row outside 1..row count),
// GV_ITEM_BAD_COLUMN (-2), GV_ITEM_BAD_TYPE (-4, the column's type does not fit
// the call), GV_ITEM_NO_BUFFER (-5), GV_ITEM_NULL (-6, the value is null).
//
// Getters read the current value, or with `original` the value the item had
// before its first change when one is kept. Setters take ownership of nothing:
// they store a new pool block made from the caller's value, through the tracked
// store of the buffer (first original kept, row marked modified, key changed for
// a key column of a retrieved row). A null value pointer stores null.
//
// `data` is the table record the buffers belong to (normally instance->rowData;
// query mode and shared rows use other records); `instance` may be null, the
// record's own instance is used then.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;
struct GVTableData;
class GVDataBuffer;

enum : int {
  GV_ITEM_OK = 0,
  GV_ITEM_BAD_ROW = -1,
  GV_ITEM_BAD_COLUMN = -2,
  GV_ITEM_BAD_TYPE = -4,
  GV_ITEM_NO_BUFFER = -5,
  GV_ITEM_NULL = -6,
};

// Row status values of the programming interface.
enum : int {
  GV_ROWSTATUS_NOT_MODIFIED = 0,
  GV_ROWSTATUS_MODIFIED = 1,
  GV_ROWSTATUS_NEW = 2,
  GV_ROWSTATUS_NEW_MODIFIED = 3,
};

// --- buffers and rows ---------------------------------------------------------------

// The buffer of a kind (0 primary, 1 deleted, 2 filter); null for another kind.
GVDataBuffer* gvItemBuffer(const GVTableData* data, int kind);
// The rows of a buffer kind; GV_ITEM_NO_BUFFER for a missing buffer or another kind.
int32_t gvItemRowCount(const GVTableData* data, int kind);
// The buffer kind a designator of the programming interface names (GV_BUFFER_*:
// primary or current 0, delete 1, filter 2; primary when none is named) and, through
// `original` (may be null), whether it asks for the original value. -5 for a
// designator that names more than one buffer.
int gvItemBufferKind(uint32_t designator, int* original);
// The column's type code (GV_COL_*); GV_ITEM_BAD_COLUMN for a bad column.
int gvItemColumnType(const GVTableData* data, int column);

// --- getters --------------------------------------------------------------------------

// The value as text: strings as they are, other types formatted with `format` (a
// compiled display format) or the instance's default format for the type. Column
// types 1-6 and 10-13.
// - capacity > 0: `*text` is the caller's buffer of `capacity` characters; the text
//   is cut to fit and always terminated.
// - capacity 0 with a pool: `*text` receives a new block of the pool (characters + 1)
//   that the caller frees with KcPoolFree; `*length` (may be null) is characters + 1.
// A null value gives GV_ITEM_NULL and an empty text in the caller's buffer, or a null
// `*text` when a pool block was asked for.
int gvItemGetText(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, wchar_t** text,
                  int original, int capacity, int32_t* length, KCPOOL pool, KCSUBPOOL sub, const wchar_t* format);
// Number columns (2, 10-13) as a double; a decimal through KcDecToDouble (-6 when the
// decimal is marked invalid or null).
int gvItemGetNumber(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, double* out,
                    int original);
// Number columns (2, 10-13) as a 16-byte decimal.
int gvItemGetDecimal(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, KcDecimal* out,
                     int original);
// Date-time, date and time columns (3-5): the 12-byte value copied.
int gvItemGetDateTime(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, KcDateTime* out,
                      int original);
// Dispatches by the wanted type: 2 number (out is a double), 3 date-time (KcDateTime),
// 10 decimal (KcDecimal); other wanted types do nothing and give 0.
int gvItemGetTyped(const GVTableData* data, GVInstance* instance, int kind, int wantedType, int32_t row, int column,
                   void* out, int original);
// Characters of a string (0 for null), else the value block size 8, 12, 16 or 4.
// GV_ITEM_NO_BUFFER also for a bad row, GV_ITEM_BAD_COLUMN for a type it does not know.
int gvItemGetLength(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, int original);
// Characters of the item's text (formatted for non-strings); GV_ITEM_NULL for null,
// GV_ITEM_NO_BUFFER for a bad column, a missing buffer or a bad row.
int gvItemGetTextLength(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, int original);
// `*isNull` 1 when the value (with `original`, the original value when one is kept)
// is null, else 0. Any column type.
int gvItemIsNull(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, int original,
                 int* isNull);
// 1 when the item is modified: a retrieved row's column with a kept original; a new
// row's column when the row is modified and the value is not null. 0 when not, or a
// negative code.
int gvItemIsModified(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column);
// 0-3 (GV_ROWSTATUS_*) from the row's new and modified bits, or a negative code.
int gvItemRowStatus(const GVTableData* data, GVInstance* instance, int kind, int32_t row);

// --- setters --------------------------------------------------------------------------

// Text into a char or timestamp column (any column in query mode).
int gvItemSetString(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, const wchar_t* value);
// Number columns (2, 10-13), converted to the column's type: a decimal column rescales
// to its decimals; long columns truncate toward zero; ulong columns keep the low 32 bits
// of the value truncated to 64 bits.
int gvItemSetDecimal(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column,
                     const KcDecimal* value);
int gvItemSetDouble(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, const double* value);
int gvItemSetReal(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, const float* value);
int gvItemSetLong(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, const int32_t* value);
int gvItemSetULong(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, const uint32_t* value);
// Date-time columns (3-5): a date column gets a null time part, a time column a null
// date part, and a date-time whose time part is null gets 00:00:00.000000.
int gvItemSetDateTime(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column,
                      const KcDateTime* value);
// The setter of the value's type (1 string, 2 double, 3-5 date-time, 10 decimal,
// 11 real, 12 long, 13 ulong; other types do nothing and give 0). Afterwards, whatever
// the outcome, the column and row go into the instance's event arguments and
// notification 258 (item set) goes to the host.
int gvItemSetTyped(GVTableData* data, GVInstance* instance, int kind, int valueType, int32_t row, int column,
                   const void* value);
// The setter of the given type with a null value; no notification.
int gvItemSetNull(GVTableData* data, GVInstance* instance, int kind, int valueType, int32_t row, int column);
// Status 1 (data modified): a copy of the current value becomes the original unless one
// is kept; the row becomes modified (and key changed for a key column of a retrieved
// row). Status 0 (not modified): the kept original is dropped (the current value stays);
// when no other column keeps one, the row is not modified any more. Other: -5.
int gvItemSetStatus(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, int status);
// Row status 0-3 (GV_ROWSTATUS_*); other values -5.
int gvItemSetRowStatus(GVTableData* data, GVInstance* instance, int kind, int32_t row, int status);

// A new block of the instance's pool holding a copy of a value of the column type
// (strings terminated); null for null, an unknown type or an exhausted pool.
void* gvItemCopyValue(GVInstance* instance, const void* value, int type);

// --- notification -----------------------------------------------------------------------

// How gvItemSetTyped tells the host of a set item (code 258): installed by the control
// layer; without one nothing is sent.
typedef void (*GVItemNotifyHook)(GVInstance* instance, int code);
void gvSetItemNotifyHook(GVItemNotifyHook hook);

// --- computed columns -------------------------------------------------------------------
// How a setter has the row's computed columns made again after it stored the value of
// another column: installed by the row data when a table with computed columns is
// compiled, changed or read from an image (rowdata/computed_columns.h); without one
// nothing is computed.
typedef int (*GVRowComputeHook)(GVInstance* instance, GVDataBuffer* buffer, int32_t row);
void gvSetRowComputeHook(GVRowComputeHook hook);
