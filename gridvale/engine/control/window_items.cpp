#include "control/window_items.h"

#include <stdio.h>
#include <wchar.h>

#include "control/report_ops.h"
#include "control/window_guard.h"
#include "core/column_types.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/object_names.h"

namespace {

// A copy of at most `limit` characters of the text in the instance's pool, without
// a sub-pool: the caller frees it.
wchar_t* poolCopy(GVInstance* instance, const wchar_t* text, size_t limit) {
  const size_t length = wcsnlen(text, limit);
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(instance->pool, (length + 1) * sizeof(wchar_t), nullptr));
  if (!copy) return nullptr;
  wmemcpy(copy, text, length);
  copy[length] = L'\0';
  return copy;
}

}  // namespace

int32_t gvWindowSetItem(HWND window, int32_t row, int32_t column, int32_t type, const void* value) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return gvSetItem(report, row, column, type, 0, value); });
}

int32_t gvWindowSetItemNull(HWND window, int32_t row, int32_t column) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    int32_t type = 0;
    switch (gvGetColumnType(report, column)) {
      case GV_COL_CHAR:
      case GV_COL_TIMESTAMP:
        type = GV_ITEM_VALUE_STRING;
        break;
      case GV_COL_NUMBER:
      case GV_COL_DECIMAL:
      case GV_COL_REAL:
      case GV_COL_LONG:
      case GV_COL_ULONG:
        type = GV_ITEM_VALUE_LONG;
        break;
      case GV_COL_DATETIME:
      case GV_COL_DATE:
      case GV_COL_TIME:
        type = GV_ITEM_VALUE_DATETIME;
        break;
      default:
        return 1;  // a type without a null of its own
    }
    return static_cast<uint16_t>(gvReportSetItemNullOfType(report, row, column, type, 0));
  });
}

int32_t gvWindowGetItemValue(HWND window, int32_t row, int32_t column, void* value, int32_t type, int32_t buffer,
                             int32_t original) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvGetItemValue(report, row, column, value, type, buffer, original);
  });
}

int32_t gvWindowGetItemString(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options, wchar_t* text,
                              int32_t* length) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) {
    return gvGetItemString(report, row, column, buffer, options, text, length);
  });
}

int32_t gvWindowColumnValueKind(HWND window, int32_t column) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return gvReportColumnTypeCode(report, column); });
}

int32_t gvWindowLookupName(HWND window, const wchar_t* name) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT,
                               [&](GVGridvale* report) { return gvLookupName(report, name); });
}

void* gvWindowExternalFunctionHook(HWND window) {
  return gvWndForward<void*>(window, nullptr, [&](GVGridvale* report) -> void* {
    return reinterpret_cast<void*>(report->GetExternalFunctionHook());
  });
}

int32_t gvWindowSetOwnerValue(HWND window, int32_t value, GVInstance* instance) {
  GVInstance* target = gvWndInstanceOr(instance, window);
  if (!target || !target->report || !target->rowData) return GV_ERR_NOT_REPORT;
  // The answer to the notification the host is handling.
  target->notifyAnswer = static_cast<uint32_t>(value);
  return GV_OK;
}

wchar_t* gvObjectNameCopy(GVInstance* instance, void* object, int32_t index) {
  if (!gvIsKnownInstance(instance)) return nullptr;
  return gvWndGuard<wchar_t*>(instance, nullptr, [&]() -> wchar_t* {
    auto* record = static_cast<GVGobRecord*>(object);
    const uint16_t number = static_cast<uint16_t>(index);
    if (number != 0 && (!record || !record->name)) {
      wchar_t text[16];
      swprintf(text, 16, L"#%lu", static_cast<unsigned long>(number));
      return poolCopy(instance, text, 15);
    }
    if (!record) return poolCopy(instance, L"gridvale", 8);
    if (!record->name) {
      // The generated name is the object's from now on, so it is the same next time.
      uint32_t counter = GetTickCount();
      if (!gvMakeUniqueObjectName(instance, record, &counter) || !record->name) return nullptr;
    }
    return poolCopy(instance, record->name, GV_MAX_OBJECT_NAME);
  });
}
