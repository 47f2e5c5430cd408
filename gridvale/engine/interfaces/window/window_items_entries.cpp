// Item entry points: reading and setting the items of a report control's rows.
#include "control/report_ops.h"
#include "interfaces/window/window_entries.h"
#include "interfaces/window/window_guard_internal.h"
#include "rowstore/table_data.h"

namespace {

// Value types of the item setters.
enum : int32_t {
  kString = 1,
  kDouble = 2,
  kDateTime = 3,
  kDecimal = 10,
  kReal = 11,
  kLong = 12,
  kULong = 13,
};

int32_t setItem(HWND window, int32_t row, int32_t column, int32_t type, const void* value) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return gvSetItem(report, row, column, type, 0, value); });
}

int32_t getItemValue(HWND window, int32_t row, int32_t column, void* value, int32_t type, int32_t buffer,
                     int32_t original) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvGetItemValue(report, row, column, value, type, buffer, original);
  });
}

int32_t getItemString(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options, wchar_t* text,
                      int32_t* length) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvGetItemString(report, row, column, buffer, options, text, length);
  });
}

int32_t getItemLength(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvGetItemLength(report, row, column, buffer, original);
  });
}

}  // namespace

int32_t GV_STDCALL gvWndGetItemString(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options,
                                      wchar_t* text, int32_t* length) {
  return getItemString(window, row, column, buffer, static_cast<uint16_t>(options), text, length);
}

int32_t GV_STDCALL gvWndGetItemStringAlt(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options,
                                         wchar_t* text, int32_t* length) {
  return getItemString(window, row, column, buffer, options, text, length);
}

int32_t GV_STDCALL gvWndGetItemStringEx(HWND window, int32_t row, int32_t column, wchar_t** text, int32_t,
                                        int32_t buffer, int32_t original, int32_t* length, void* pool, void* subPool) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvGetItemStringEx(report, row, column, buffer, original, text, length, static_cast<KCPOOL>(pool),
                             static_cast<KCSUBPOOL>(subPool));
  });
}

int32_t GV_STDCALL gvWndGetItemValue(HWND window, int32_t row, int32_t column, void* value, int32_t buffer,
                                     int32_t original) {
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
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return gvReportColumnTypeCode(report, column); });
}

int32_t GV_STDCALL gvWndSetItemString(HWND window, int32_t row, int32_t column, const wchar_t* value) {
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
  return setItem(window, row, column, kReal, &value);
}
int32_t GV_STDCALL gvWndSetItemLong(HWND window, int32_t row, int32_t column, int32_t value) {
  return setItem(window, row, column, kLong, &value);
}
int32_t GV_STDCALL gvWndSetItemULong(HWND window, int32_t row, int32_t column, uint32_t value) {
  return setItem(window, row, column, kULong, &value);
}

int32_t GV_STDCALL gvWndSetItemNull(HWND window, int32_t row, int32_t column) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    int32_t type = 0;
    switch (gvGetColumnType(report, column)) {
      case GV_COL_CHAR:
      case GV_COL_TIMESTAMP:
        type = kString;
        break;
      case GV_COL_NUMBER:
      case GV_COL_DECIMAL:
      case GV_COL_REAL:
      case GV_COL_LONG:
      case GV_COL_ULONG:
        type = kLong;
        break;
      case GV_COL_DATETIME:
      case GV_COL_DATE:
      case GV_COL_TIME:
        type = kDateTime;
        break;
      default:
        return 1;  // a type without a null of its own
    }
    return static_cast<uint16_t>(gvReportSetItemNullOfType(report, row, column, type, 0));
  });
}

int32_t GV_STDCALL gvWndSetItemStatus(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t status) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvSetItemStatus(report, row, column, buffer, status);
  });
}
