// The static Gridvale functions object: row and item access on an instance for a
// component outside the engine. A rich-text report hears its row operations as the
// control's private messages, so that the rich-text control stays in step; every
// other style calls the report object directly.
#include <windows.h>
#include <oleauto.h>

#include <type_traits>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "gvnetengine/gvnetengine.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

// The report object of a live instance handle, or null.
GVGridvale* reportOf(GVInstance* instance) {
  GVGridvale* report = nullptr;
  // A null result covers any failed lookup, and the slots below turn it into their own failure
  // answer before touching the report.
  if (!gvGetGridvaleObject(instance, &report)) return nullptr;
  return report;
}

// For a rich-text report the message goes to its control window: true when it was
// sent (the answer in `answer`) or when the window is gone (nothing sent, `sent`
// false); false for every other style.
bool routedToRichText(GVGridvale* report, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer, bool* sent) {
  GVInstance* instance = report->Instance();
  *sent = false;
  // A report without an instance counts as not routed, so its caller goes on to the direct call.
  if (!instance || instance->presentationStyle != GV_PRESENTATION_RICHTEXT) return false;
  // The handle can outlive its window, hence IsWindow besides the null test. SendMessageW returns
  // only once the window procedure has answered, so `answer` is complete when `sent` becomes true.
  if (instance->window && IsWindow(instance->window)) {
    *answer = SendMessageW(instance->window, message, wParam, lParam);
    *sent = true;
  }
  // True even when nothing was sent. A caller must then stop rather than fall back to the direct
  // call, which would change the rows behind the rich-text control's back.
  return true;
}

// Runs the work under the instance's recovery frame: no exception leaves a slot.
template <class F>
HRESULT guarded(GVInstance* instance, F&& work) {
  // The work has to return an HRESULT itself; E_FAIL is the answer when it is cut short by an
  // exception.
  return gvRecover<HRESULT>(instance, E_FAIL, std::forward<F>(work));
}

HRESULT GV_STDCALL QueryInterface(IGridvaleFunctions* self, const IID* iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The object answers to two interface ids with the same pointer. No count is taken here, since
  // AddRef and Release keep none.
  if (iid && (IsEqualIID(*iid, IID_IUnknown) || IsEqualIID(*iid, IID_IGridvaleFunctions))) {
    *object = self;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// The one object is static and never freed, so both calls give a constant 1, and a surplus Release
// does no harm.
ULONG GV_STDCALL AddRef(IGridvaleFunctions*) { return 1; }
ULONG GV_STDCALL Release(IGridvaleFunctions*) { return 1; }

HRESULT GV_STDCALL IsItemNull(IGridvaleFunctions*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                              int32_t original, int32_t* isNull) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    int32_t flag = 0;
    // `original` is narrowed to 16 bits for the engine call. A nonzero result leaves `isNull`
    // unwritten.
    if (gvIsItemNull(report, row, column, buffer, static_cast<int16_t>(original), &flag) != 0) return E_FAIL;
    // True is -1, all bits set, as in a VARIANT_BOOL, not 1. A caller should test for nonzero.
    if (isNull) *isNull = flag ? -1 : 0;
    return S_OK;
  });
}

HRESULT GV_STDCALL InsertRow(IGridvaleFunctions*, GVInstance* instance, int32_t beforeRow, int32_t second,
                             int32_t* newRow) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    LRESULT answer = 0;
    bool sent = false;
    // The row travels in lParam and wParam stays 0. `second` has no place in the message, so it
    // matters only to the direct call below.
    if (routedToRichText(report, GV_MSG_INSERT_ROW, 0, beforeRow, &answer, &sent)) {
      // When the window is gone the slot still returns S_OK but `newRow` keeps what the caller put
      // there, so a caller should preset it.
      if (sent && newRow) *newRow = static_cast<int32_t>(answer);
      return S_OK;
    }
    const int32_t row = gvReportInsertRow(report, beforeRow, second);
    if (newRow) *newRow = row;
    return S_OK;
  });
}

HRESULT GV_STDCALL DeleteRow(IGridvaleFunctions*, GVInstance* instance, int32_t row, int32_t second) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    LRESULT answer = 0;
    bool sent = false;
    // With the window gone there is nothing to delete from and the slot reports success; otherwise
    // a negative answer means failure, as it does for the direct call.
    if (routedToRichText(report, GV_MSG_DELETE_ROW, 0, row, &answer, &sent))
      return !sent || answer >= 0 ? S_OK : E_FAIL;
    return gvReportDeleteRow(report, row, second) >= 0 ? S_OK : E_FAIL;
  });
}

HRESULT GV_STDCALL ColumnCount(IGridvaleFunctions*, GVInstance* instance, int32_t* count) {
  // This slot needs only the instance, not the report object, so it checks the handle itself. An
  // instance without row data has 0 columns and still gives S_OK.
  if (!gvIsKnownInstance(instance)) return E_FAIL;
  if (count) *count = instance->rowData ? instance->rowData->ColumnCount() : 0;
  return S_OK;
}

HRESULT GV_STDCALL SetItemStatus(IGridvaleFunctions*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                 int32_t status) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    // Only the low 16 bits of the result decide: the cast drops the upper half before the
    // comparison with 0.
    return static_cast<int16_t>(gvSetItemStatus(report, row, column, buffer, status)) == 0 ? S_OK : E_FAIL;
  });
}

// The Empty functions fill table slots that do nothing here. Under stdcall the called function
// removes its own arguments, so each filler must take as many as the slot's callers push; the
// wrong one would unbalance a 32-bit caller's stack. They write no output.
HRESULT GV_STDCALL Empty1(IGridvaleFunctions*, int32_t) { return S_OK; }
HRESULT GV_STDCALL Empty2(IGridvaleFunctions*, int32_t, int32_t) { return S_OK; }
HRESULT GV_STDCALL Empty4(IGridvaleFunctions*, int32_t, int32_t, int32_t, int32_t) { return S_OK; }
HRESULT GV_STDCALL Empty5(IGridvaleFunctions*, int32_t, int32_t, int32_t, int32_t, int32_t) { return S_OK; }
HRESULT GV_STDCALL Empty6(IGridvaleFunctions*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return S_OK; }
HRESULT GV_STDCALL Empty7(IGridvaleFunctions*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return S_OK;
}

HRESULT GV_STDCALL SetItemDouble(IGridvaleFunctions*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                 double value) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    // The fourth argument tells gvSetItem how to read the untyped value pointer: 2 goes with the
    // address of a double, 1 in SetItemString with the text itself. Changing one without the other
    // would make it misread the memory.
    return static_cast<int16_t>(gvSetItem(report, row, column, 2, buffer, &value)) == 0 ? S_OK : E_FAIL;
  });
}

HRESULT GV_STDCALL SetItemString(IGridvaleFunctions*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                 const wchar_t* text) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    return static_cast<int16_t>(gvSetItem(report, row, column, 1, buffer, text)) == 0 ? S_OK : E_FAIL;
  });
}

// The three counts: a null instance gives -13 and E_FAIL.
template <class Count>
HRESULT countSlot(GVInstance* instance, int32_t* count, UINT message, Count direct) {
  // RowCount, FilteredCount and DeletedCount differ only in the message and the direct function
  // they pass in, so a change here reaches all three.
  GVGridvale* report = reportOf(instance);
  if (!report) {
    if (count) *count = GV_ERR_NO_INSTANCE;
    return E_FAIL;
  }
  return guarded(instance, [&] {
    LRESULT answer = 0;
    bool sent = false;
    if (routedToRichText(report, message, 0, 0, &answer, &sent)) {
      // Without a window the count is left as the caller had it, though the slot returns S_OK.
      if (sent && count) *count = static_cast<int32_t>(answer);
      return S_OK;
    }
    const int32_t rows = direct(report);
    if (count) *count = rows;
    return S_OK;
  });
}

HRESULT GV_STDCALL RowCount(IGridvaleFunctions*, GVInstance* instance, int32_t* count) {
  return countSlot(instance, count, GV_MSG_ROW_COUNT, gvReportRowCount);
}
HRESULT GV_STDCALL FilteredCount(IGridvaleFunctions*, GVInstance* instance, int32_t* count) {
  return countSlot(instance, count, GV_MSG_FILTERED_COUNT, gvReportFilteredCount);
}
HRESULT GV_STDCALL DeletedCount(IGridvaleFunctions*, GVInstance* instance, int32_t* count) {
  return countSlot(instance, count, GV_MSG_DELETED_COUNT, gvReportDeletedCount);
}

HRESULT GV_STDCALL GetItemString(IGridvaleFunctions*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                 int32_t original, BSTR* text) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    wchar_t* value = nullptr;
    // The text is allocated from the instance's pool, so it must go back to that same pool below,
    // while the caller gets a separate BSTR to release with SysFreeString.
    const int32_t result = static_cast<int16_t>(gvGetItemStringEx(
        report, row, column, buffer, static_cast<int16_t>(original), &value, nullptr, instance->pool, nullptr));
    HRESULT outcome = E_FAIL;
    // Success without a text, as a null `value`, is reported as E_FAIL, so the caller never gets
    // S_OK with no string made.
    if (result == 0 && value) {
      BSTR copy = SysAllocString(value);
      if (copy) {
        // A caller that passes no `text` learns only whether the item could be read; the copy is
        // then freed here.
        if (text) *text = copy;
        else SysFreeString(copy);
        outcome = S_OK;
      }
    }
    // Runs on the failing paths too, in case the call left a text behind together with an error.
    if (value) KcPoolFree(instance->pool, value);
    return outcome;
  });
}

HRESULT GV_STDCALL GetItemStatus(IGridvaleFunctions*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                 int16_t* status) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    const int32_t result = gvGetItemStatus(report, row, column, buffer);
    // The result is handed on unjudged, so S_OK means only that the call was made; the caller has
    // to look at `status` itself.
    if (status) *status = static_cast<int16_t>(result);
    return S_OK;
  });
}

HRESULT GV_STDCALL GetColumnTypeCode(IGridvaleFunctions*, GVInstance* instance, int32_t column, int16_t* code) {
  GVGridvale* report = reportOf(instance);
  if (!report) return E_FAIL;
  return guarded(instance, [&] {
    const int32_t result = gvReportColumnTypeCode(report, column);
    if (code) *code = static_cast<int16_t>(result);
    return S_OK;
  });
}

HRESULT GV_STDCALL GetColumnNumber(IGridvaleFunctions*, GVInstance* instance, const wchar_t* name, int32_t* number) {
  GVGridvale* report = reportOf(instance);
  // Unlike the other slots, an unknown instance is no failure here: it gives number 0 with S_OK.
  if (!report) {
    if (number) *number = 0;
    return S_OK;
  }
  return guarded(instance, [&] {
    const int32_t result = gvLookupName(report, name);
    if (number) *number = result;
    return S_OK;
  });
}

// Callers reach these by position, so the order is the interface. The fillers hold their places:
// SetItemDouble is entry 15 counted from 0, and dropping any filler before it would shift it and
// all that follow.
const IGridvaleFunctionsVtbl kFunctions = {
    QueryInterface,  AddRef,        Release, IsItemNull, Empty4,        InsertRow,     DeleteRow,
    ColumnCount,     SetItemStatus, Empty1,  Empty1,     Empty2,        Empty2,        Empty4,
    Empty1,          SetItemDouble, Empty6,  Empty5,     SetItemString, RowCount,      FilteredCount,
    DeletedCount,    GetItemString, Empty6,  Empty6,     Empty6,        GetItemStatus, GetColumnTypeCode,
    GetColumnNumber, Empty7,
};

// The object holds nothing but its table pointer, so one serves all callers; the instance comes
// with each call.
IGridvaleFunctions gFunctions = {&kFunctions};

}  // namespace

IGridvaleFunctions* GV_STDCALL gvGetGridvaleFunctions(void) { return &gFunctions; }
// Stops the build when the export and the pointer type declared for hosts drift apart.
static_assert(std::is_same_v<decltype(&gvGetGridvaleFunctions), GV_PFN_gvGetGridvaleFunctions>);
