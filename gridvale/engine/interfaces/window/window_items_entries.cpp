// Item entry points: reading and setting the items of a report control's rows.
#include "control/report_ops.h"
#include "control/window_guard.h"
#include "control/window_items.h"
#include "interfaces/window/window_entries.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kString = GV_ITEM_VALUE_STRING;
constexpr int32_t kDouble = GV_ITEM_VALUE_DOUBLE;
constexpr int32_t kDateTime = GV_ITEM_VALUE_DATETIME;
constexpr int32_t kDecimal = GV_ITEM_VALUE_DECIMAL;
constexpr int32_t kReal = GV_ITEM_VALUE_REAL;
constexpr int32_t kLong = GV_ITEM_VALUE_LONG;
constexpr int32_t kULong = GV_ITEM_VALUE_ULONG;

// The typed setters below meet here. The value travels as an untyped pointer, so the type code is
// all that tells the callee how to read it, and the two must agree. No buffer is passed, unlike in
// the getters.
int32_t setItem(HWND window, int32_t row, int32_t column, int32_t type, const void* value) {
  return gvWindowSetItem(window, row, column, type, value);
}

// The type sits between value and buffer, and type, buffer and original are all int32_t, so the
// compiler will not notice if a caller swaps them.
int32_t getItemValue(HWND window, int32_t row, int32_t column, void* value, int32_t type, int32_t buffer,
                     int32_t original) {
  return gvWindowGetItemValue(window, row, column, value, type, buffer, original);
}

int32_t getItemString(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options, wchar_t* text,
                      int32_t* length) {
  return gvWindowGetItemString(window, row, column, buffer, options, text, length);
}

// GV_ERR_NOT_REPORT is handed to gvWndForward as the failure answer; the lambda runs with the
// report found for the window and its result is passed on as it is.
int32_t getItemLength(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvGetItemLength(report, row, column, buffer, original);
  });
}

}  // namespace

int32_t GV_STDCALL gvWndGetItemString(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options,
                                      wchar_t* text, int32_t* length) {
  // Only the low 16 bits of the options go on: 0x10002 arrives as 2, and -1 arrives as 65535.
  return getItemString(window, row, column, buffer, static_cast<uint16_t>(options), text, length);
}

int32_t GV_STDCALL gvWndGetItemStringAlt(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options,
                                         wchar_t* text, int32_t* length) {
  // The options go on whole here, which is the one difference from gvWndGetItemString.
  return getItemString(window, row, column, buffer, options, text, length);
}

// The fifth parameter is ignored. The text is returned through a pointer to a pointer, not into a
// caller's buffer as in the two entries above, and pool and subPool are opaque to the host until
// they are cast here.
int32_t GV_STDCALL gvWndGetItemStringEx(HWND window, int32_t row, int32_t column, wchar_t** text, int32_t,
                                        int32_t buffer, int32_t original, int32_t* length, void* pool, void* subPool) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    // The order changes on the way: text comes before buffer in the entry's own list but after
    // original in this call.
    return gvGetItemStringEx(report, row, column, buffer, original, text, length, static_cast<KCPOOL>(pool),
                             static_cast<KCSUBPOOL>(subPool));
  });
}

int32_t GV_STDCALL gvWndGetItemValue(HWND window, int32_t row, int32_t column, void* value, int32_t buffer,
                                     int32_t original) {
  // The entry point fixes the type, so value has to point to a double; the date and decimal
  // entries below work the same way with their own types.
  return getItemValue(window, row, column, value, kDouble, buffer, original);
}

int32_t GV_STDCALL gvWndGetItemDate(HWND window, int32_t row, int32_t column, void* value, int32_t buffer,
                                    int32_t original) {
  return getItemValue(window, row, column, value, kDateTime, buffer, original);
}

int32_t GV_STDCALL gvWndGetItemDecimal(HWND window, int32_t row, int32_t column, void* value, int32_t buffer,
                                       int32_t original) {
  return getItemValue(window, row, column, value, kDecimal, buffer, original);
}

int32_t GV_STDCALL gvWndGetItemLength(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original) {
  return getItemLength(window, row, column, buffer, original);
}

int32_t GV_STDCALL gvWndGetItemLengthAlt(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original) {
  // Makes the same call as gvWndGetItemLength, so a change to getItemLength reaches both entries.
  return getItemLength(window, row, column, buffer, original);
}

int32_t GV_STDCALL gvWndGetItemStatus(HWND window, int32_t row, int32_t column, int32_t buffer) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return gvGetItemStatus(report, row, column, buffer); });
}

int32_t GV_STDCALL gvWndGetColumnType(HWND window, int32_t column) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return gvGetColumnType(report, column); });
}

int32_t GV_STDCALL gvWndGetColumnValueKind(HWND window, int32_t column) {
  return gvWindowColumnValueKind(window, column);
}

int32_t GV_STDCALL gvWndSetItemString(HWND window, int32_t row, int32_t column, const wchar_t* value) {
  // The string pointer is itself the value, so no address is taken, unlike in the real, long and
  // ulong setters.
  return setItem(window, row, column, kString, value);
}
int32_t GV_STDCALL gvWndSetItemDouble(HWND window, int32_t row, int32_t column, const double* value) {
  return setItem(window, row, column, kDouble, value);
}
int32_t GV_STDCALL gvWndSetItemDate(HWND window, int32_t row, int32_t column, const void* value) {
  return setItem(window, row, column, kDateTime, value);
}
int32_t GV_STDCALL gvWndSetItemDecimal(HWND window, int32_t row, int32_t column, const void* value) {
  return setItem(window, row, column, kDecimal, value);
}
int32_t GV_STDCALL gvWndSetItemReal(HWND window, int32_t row, int32_t column, float value) {
  // The address is that of the parameter, which is gone once this function returns, so the value
  // has to be consumed during the call. The same holds for the long and ulong setters.
  return setItem(window, row, column, kReal, &value);
}
int32_t GV_STDCALL gvWndSetItemLong(HWND window, int32_t row, int32_t column, int32_t value) {
  return setItem(window, row, column, kLong, &value);
}
int32_t GV_STDCALL gvWndSetItemULong(HWND window, int32_t row, int32_t column, uint32_t value) {
  // The type code carries the signedness: the bits 0xFFFFFFFF mean 4294967295 with kULong but -1
  // with kLong.
  return setItem(window, row, column, kULong, &value);
}

int32_t GV_STDCALL gvWndSetItemNull(HWND window, int32_t row, int32_t column) {
  // A null has no value to point to and no type code, so it takes its own call and not setItem.
  return gvWindowSetItemNull(window, row, column);
}

int32_t GV_STDCALL gvWndSetItemStatus(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t status) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    // The status goes through the report, with the buffer named by the caller, while the value
    // setters above name no buffer.
    return gvSetItemStatus(report, row, column, buffer, status);
  });
}
