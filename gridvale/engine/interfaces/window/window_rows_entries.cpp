// Row, current-cell and data-sharing entry points of a report control.
#include "control/control_object.h"
#include "control/report_ops.h"
#include "control/window_guard.h"
#include "interfaces/window/window_entries.h"
#include "model/gridvale.h"

namespace {

// The report object of another control window (the target of a share or a transfer).
GVGridvale* reportOfWindow(HWND window) {
  // Gives null when the window has no report, and the callers turn that into GV_ERR_NOT_REPORT.
  GVGridvale* report = nullptr;
  return gvGetGridvaleFromWindow(window, &report) ? report : nullptr;
}

// Fixes the result type and the failure value in one place, so the entry points below differ only
// in the operation they name. Whatever the work returns must convert to int32_t.
template <class F>
int32_t forward(HWND window, F&& work) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, std::forward<F>(work));
}

}  // namespace

// The usual shape of the entry points below: the window is resolved to its report, and the lambda
// hands the arguments on unchanged. Its captures are references, so the work must finish before
// the call returns and must not be stored.
int32_t GV_STDCALL gvWndRowId(HWND window, int32_t row, int32_t buffer) {
  return forward(window, [&](GVGridvale* report) { return gvReportRowId(report, row, buffer); });
}
int32_t GV_STDCALL gvWndRowFromId(HWND window, int32_t id, int32_t buffer) {
  return forward(window, [&](GVGridvale* report) { return gvReportRowFromId(report, id, buffer); });
}
int32_t GV_STDCALL gvWndNextModifiedRow(HWND window, int32_t start, int32_t buffer) {
  return forward(window, [&](GVGridvale* report) { return gvReportNextModifiedRow(report, start, buffer); });
}
// The last argument of gvReportFindRow is fixed at 0 here; callers by window cannot choose it.
int32_t GV_STDCALL gvWndFindRow(HWND window, const wchar_t* expression, int32_t start, int32_t end) {
  return forward(window, [&](GVGridvale* report) { return gvReportFindRow(report, expression, start, end, 0); });
}
int32_t GV_STDCALL gvWndFindGroupChange(HWND window, int32_t start, int32_t level) {
  return forward(window, [&](GVGridvale* report) { return gvReportFindGroupChange(report, start, level); });
}
// The row, column and name pointers are handed on untouched. If the window has no report, they
// still hold what the caller put there, so test the result before reading them.
int32_t GV_STDCALL gvWndFindRequired(HWND window, int32_t buffer, int32_t* row, int32_t* column, wchar_t* columnName,
                                     int32_t updatableOnly) {
  return forward(window, [&](GVGridvale* report) {
    return gvReportFindRequired(report, buffer, row, column, columnName, updatableOnly);
  });
}

int32_t GV_STDCALL gvWndGetCurrentPosition(HWND window, int32_t* row, int32_t* column) {
  return forward(window, [&](GVGridvale* report) -> int32_t {
    const GVInstance* instance = report->Instance();
    // A data-only report without a window is answered with GV_ERR_NO_CURRENT before the current
    // cell is looked up, and the row and column are not written. A data-only report that does have
    // a window goes on like the others.
    if ((instance->style & GV_STYLE_DATA_ONLY) && !instance->window) return GV_ERR_NO_CURRENT;
    return gvReportCurrentPosition(report, row, column);
  });
}

int32_t GV_STDCALL gvWndCurrentColumn(HWND window, int32_t nameFlag) {
  return forward(window, [&](GVGridvale* report) -> int32_t {
    if (!nameFlag) return gvReportCurrentColumn(report);
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(gvReportCurrentColumnName(report)));
  });
}

int32_t GV_STDCALL gvWndSetCurrentCell(HWND window, int32_t row, int32_t column) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetCurrentCell(report, row, column); });
}
int32_t GV_STDCALL gvWndGetEditText(HWND window, wchar_t* buffer, int32_t capacity) {
  return forward(window, [&](GVGridvale* report) { return gvReportGetEditText(report, buffer, capacity); });
}
int32_t GV_STDCALL gvWndGetEditTextLength(HWND window) {
  return forward(window, [&](GVGridvale* report) { return gvReportEditTextLength(report); });
}
int32_t GV_STDCALL gvWndSetEditText(HWND window, const wchar_t* text) {
  return forward(window, [&](GVGridvale* report) -> int32_t {
    const GVInstance* instance = report->Instance();
    // The same test as in gvWndGetCurrentPosition: a data-only report needs a window before its
    // edit text can be set. Keep the two in step.
    if ((instance->style & GV_STYLE_DATA_ONLY) && !instance->window) return GV_ERR_NO_CURRENT;
    return gvReportSetEditText(report, text);
  });
}

// The arguments must point to GVRetrieveValues, since the untyped pointer is cast without a check.
// The count and the values change places on the way to gvReportRetrieveArguments.
int32_t GV_STDCALL gvWndRetrieve(HWND window, const void* arguments, int32_t count) {
  return forward(window, [&](GVGridvale* report) {
    return gvReportRetrieveArguments(report, count, static_cast<const GVRetrieveValues*>(arguments));
  });
}
int32_t GV_STDCALL gvWndResetUpdate(HWND window) {
  return forward(window, [&](GVGridvale* report) { return gvReportResetUpdate(report); });
}
int32_t GV_STDCALL gvWndGroupCalc(HWND window) {
  return forward(window, [&](GVGridvale* report) { return gvReportGroupCalc(report); });
}
// Despite its name, the third parameter is passed on to gvReportGetChanges, between the block and
// the size.
int32_t GV_STDCALL gvWndGetChanges(HWND window, void** block, int32_t ignored, int32_t* size) {
  return forward(window, [&](GVGridvale* report) { return gvReportGetChanges(report, block, ignored, size); });
}
int32_t GV_STDCALL gvWndSetChanges(HWND window, const void* block, int32_t size) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetChanges(report, block, size); });
}
// Two windows have to resolve: the first gives the report that comes first in the share, the
// second the other one. If either has no report, the result is GV_ERR_NOT_REPORT and nothing is
// shared.
int32_t GV_STDCALL gvWndShareData(HWND window, HWND target) {
  return forward(window, [&](GVGridvale* report) -> int32_t {
    GVGridvale* other = reportOfWindow(target);
    return other ? gvReportShareData(report, other) : GV_ERR_NOT_REPORT;
  });
}
int32_t GV_STDCALL gvWndShareDataOff(HWND window) {
  return forward(window, [&](GVGridvale* report) { return gvReportShareDataOff(report); });
}
int32_t GV_STDCALL gvWndRowsDiscard(HWND window, int32_t first, int32_t last, int32_t buffer) {
  return forward(window, [&](GVGridvale* report) { return gvReportRowsDiscard(report, first, last, buffer); });
}
// Rows go from the report of the first window to that of the target window, and each side names
// its own buffer. The target is resolved before the transfer starts, so a bad target leaves the
// source rows alone. The same window may be given twice, as no test here forbids it.
int32_t GV_STDCALL gvWndRowsTransfer(HWND window, int32_t start, int32_t end, int32_t sourceBuffer, HWND target,
                                     int32_t targetRow, int32_t targetBuffer, int32_t move) {
  return forward(window, [&](GVGridvale* report) -> int32_t {
    GVGridvale* other = reportOfWindow(target);
    if (!other) return GV_ERR_NOT_REPORT;
    return gvReportRowsTransfer(report, start, end, sourceBuffer, other, targetRow, targetBuffer, move);
  });
}
int32_t GV_STDCALL gvWndSetDetailHeight(HWND window, int32_t first, int32_t last, int32_t height) {
  return forward(window, [&](GVGridvale* report) { return gvReportSetDetailHeight(report, first, last, height); });
}
int32_t GV_STDCALL gvWndLayOutRows(HWND window) {
  return forward(window, [&](GVGridvale* report) -> int32_t {
    GVGridvaleCtrl* control = nullptr;
    // Both the result and the pointer are tested, because a report can exist without a control to
    // lay out. That case also answers GV_ERR_NOT_REPORT, while a layout that was started and came
    // back gives 1.
    if (!gvControlOfInstance(report->Instance(), &control) || !control) return GV_ERR_NOT_REPORT;
    control->LayOutAgain();
    return 1;
  });
}
