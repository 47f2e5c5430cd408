// Column, connection and text entry points of a report control: validation rules,
// value lists, column expressions and texts, the connection texts and the texts the
// table and the host keep.
#include <wchar.h>

#include "control/report_ops.h"
#include "control/window_guard.h"
#include "control/window_items.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/table_data.h"

namespace {

// Fixes the result type and the GV_ERR_NOT_REPORT fallback for the int32_t entries, so that each
// lambda only has to call its operation. Entries with a pointer result need another fallback and
// call gvWndForward directly, as gvWndGetHostText does with null.
template <class F>
int32_t forward(HWND window, F&& work) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, std::forward<F>(work));
}

// The number in which is not range-checked here; the callers are the functions made by
// GV_CONNECT_ENTRIES, which pass the literals 1 to 8.
int32_t connectText(HWND window, int32_t which, wchar_t* buffer, int32_t capacity) {
  return forward(window, [&](GVGridvale* report) { return gvReportConnectText(report, which, buffer, capacity); });
}
int32_t connectTextLength(HWND window, int32_t which) {
  return forward(window, [&](GVGridvale* report) { return gvReportConnectTextLength(report, which); });
}
int32_t setConnectText(HWND window, int32_t which, const wchar_t* text) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetConnectText(report, which, text); });
}

}  // namespace

// Column, buffer and capacity go on unchecked, and the operation's own result comes back as it is.
// The text and its length are fetched by two separate calls, so a length read first is out of date
// once the rule changes in between.
int32_t GV_STDCALL gvWndGetValidationRule(HWND window, int32_t column, wchar_t* buffer, int32_t capacity) {
  return forward(window,
                 [&](GVGridvale* report) { return gvReportGetValidationRule(report, column, buffer, capacity); });
}
int32_t GV_STDCALL gvWndGetValidationRuleLength(HWND window, int32_t column) {
  return forward(window, [&](GVGridvale* report) { return gvReportValidationRuleLength(report, column); });
}
int32_t GV_STDCALL gvWndSetValidationRule(HWND window, int32_t column, const wchar_t* text) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetValidationRule(report, column, text); });
}
// The index follows the capacity and both are int32_t, so swapping them compiles without a word.
// The operation below takes them in the same order.
int32_t GV_STDCALL gvWndGetValueListItem(HWND window, int32_t column, wchar_t* buffer, int32_t capacity,
                                         int32_t index) {
  return forward(window,
                 [&](GVGridvale* report) { return gvReportGetValueListItem(report, column, buffer, capacity, index); });
}
int32_t GV_STDCALL gvWndGetValueListItemLength(HWND window, int32_t column, int32_t index) {
  return forward(window, [&](GVGridvale* report) { return gvReportValueListItemLength(report, column, index); });
}
int32_t GV_STDCALL gvWndSetValueListItem(HWND window, int32_t column, const wchar_t* text, int32_t index) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetValueListItem(report, column, text, index); });
}
int32_t GV_STDCALL gvWndClearColumnValues(HWND window, int32_t column) {
  return forward(window, [&](GVGridvale* report) { return gvReportClearColumnValues(report, column); });
}
int32_t GV_STDCALL gvWndSetColumnExpression(HWND window, int32_t column, const wchar_t* text) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetColumnExpression(report, column, text); });
}
int32_t GV_STDCALL gvWndGetColumnObjectText(HWND window, int32_t column, wchar_t* buffer, int32_t capacity) {
  return forward(window,
                 [&](GVGridvale* report) { return gvReportColumnTextAttribute(report, column, buffer, capacity); });
}
int32_t GV_STDCALL gvWndGetColumnObjectTextLength(HWND window, int32_t column) {
  return forward(window, [&](GVGridvale* report) { return gvReportColumnTextLength(report, column); });
}
// Does not pass through forward: gvWindowLookupName takes the window itself, so no report is
// resolved at this level and the result is whatever that function returns.
int32_t GV_STDCALL gvWndLookupName(HWND window, const wchar_t* name) { return gvWindowLookupName(window, name); }
int32_t GV_STDCALL gvWndMoveObjectToBand(HWND window, const wchar_t* objectName, const wchar_t* bandName,
                                         int32_t front) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetPosition(report, objectName, bandName, front); });
}

// One getter, length and setter per connection text (GV_CONNECT_* 1-8).
#define GV_CONNECT_ENTRIES(n)                                                                               \
  int32_t GV_STDCALL gvWndGetTransactionText##n(HWND window, wchar_t* buffer, int32_t capacity) {           \
    return connectText(window, n, buffer, capacity);                                                        \
  }                                                                                                         \
  int32_t GV_STDCALL gvWndGetTransactionTextLength##n(HWND window) { return connectTextLength(window, n); } \
  int32_t GV_STDCALL gvWndSetTransactionText##n(HWND window, const wchar_t* text) {                         \
    return setConnectText(window, n, text);                                                                 \
  }
// GV_CONNECT_ENTRIES(3), for example, defines gvWndGetTransactionText3,
// gvWndGetTransactionTextLength3 and gvWndSetTransactionText3, each passing 3 as which. This file
// has no extern "C" block of its own, so the generated names must match the declarations in
// window_entries.h to get C linkage.
GV_CONNECT_ENTRIES(1)
GV_CONNECT_ENTRIES(2)
GV_CONNECT_ENTRIES(3)
GV_CONNECT_ENTRIES(4)
GV_CONNECT_ENTRIES(5)
GV_CONNECT_ENTRIES(6)
GV_CONNECT_ENTRIES(7)
GV_CONNECT_ENTRIES(8)
#undef GV_CONNECT_ENTRIES

// The table's language text, with the profile word kept beside it.
int32_t GV_STDCALL gvWndGetTableText(HWND window, wchar_t* buffer, int32_t capacity) {
  // Gives two answers: the language text goes into the buffer and the profile value is the return
  // value, so the result is not a count of characters. An instance without row data yields
  // GV_ERR_NOT_REPORT, and the buffer is then left as it was.
  return forward(window, [&](GVGridvale* report) -> int32_t {
    const GVTableData* data = report->Instance()->rowData;
    if (!data) return GV_ERR_NOT_REPORT;
    gvOpCopyText(data->language, buffer, capacity);
    return data->profileValue;
  });
}
int32_t GV_STDCALL gvWndGetTableTextLength(HWND window) {
  return forward(window, [&](GVGridvale* report) -> int32_t {
    const GVTableData* data = report->Instance()->rowData;
    if (!data) return GV_ERR_NOT_REPORT;
    // Counts wchar_t units without the terminator: L"abc" gives 3 and takes four elements to
    // store. A null language counts as an empty text, which keeps wcslen away from a null pointer.
    return data->language ? static_cast<int32_t>(wcslen(data->language)) : 0;
  });
}

int32_t GV_STDCALL gvWndEndDbRequest(HWND window) {
  return forward(window, [&](GVGridvale* report) { return gvReportEndDbRequest(report); });
}
// The transaction is an untyped pointer that is passed on without being read here.
int32_t GV_STDCALL gvWndSetTransaction(HWND window, void* transaction) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetTransaction(report, transaction); });
}
int32_t GV_STDCALL gvWndResetTransaction(HWND window) {
  return forward(window, [&](GVGridvale* report) { return gvReportResetTransaction(report); });
}

// The caller gets a duplicate made in the instance's pool, not the report's own text, so it
// depends on that pool for its lifetime. A missing host text becomes an empty string, which keeps
// it apart from the null returned when the window does not lead to a report.
wchar_t* GV_STDCALL gvWndGetHostText(HWND window) {
  return gvWndForward<wchar_t*>(window, nullptr, [&](GVGridvale* report) -> wchar_t* {
    GVInstance* instance = report->Instance();
    const wchar_t* text = gvReportHostText(report);
    return KcPoolStrDup(instance->pool, text ? text : L"", nullptr);
  });
}
int32_t GV_STDCALL gvWndSetBufferText(HWND window, const wchar_t* text) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetHostText(report, text); });
}

// Like gvWndLookupName, this hands the window straight to its operation instead of resolving the
// report first.
void* GV_STDCALL gvWndGetExternalFunctionHook(HWND window) { return gvWindowExternalFunctionHook(window); }

// Starts from an instance instead of a window, hence gvInstanceForward. That helper needs a result
// type, so the lambda returns a 0 that is dropped; the caller cannot tell a release from a call
// that did not reach the report.
void GV_STDCALL gvReleaseRuntime(GVInstance* instance) {
  gvInstanceForward<int>(instance, 0, [&](GVGridvale* report) {
    gvReportReleaseRuntime(report);
    return 0;
  });
}
