// Semantic slots over rows and buffers: counts, finding, inserting and deleting,
// selection, sharing, moving, retrieving, filtering, sorting and saving.
#include "control/report_ops.h"
#include "control/row_ops.h"
#include "core/instance.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"

using gvsem::Call;
using gvsem::CallRouted;
using gvsem::Message;
using gvsem::Self;
using gvsem::Store;

namespace {

// A rich-text report without a window keeps nothing retrieved: -1.
constexpr int32_t kNoWindowFailure = -1;

// The LPARAM carries only the address: no copy is made and no length or const goes with it, so the
// text or argument block must stay alive until the message has been handled.
LPARAM Pointer(const void* pointer) { return reinterpret_cast<LPARAM>(pointer); }

}  // namespace

// --- counts ---------------------------------------------------------------------------------

int32_t GV_STDCALL SemRowCount(Self*, GVInstance* instance, int32_t* count) {
  // One lambda serves both the windowless rich-text branch and the routed call below, so the two
  // ways of counting cannot drift apart.
  auto work = [](GVGridvale* report) { return gvReportRowCount(report); };
  // A rich-text report without a window counts its rows itself.
  if (GVGridvale* report = gvsem::ReportOf(instance);
      report && gvsem::IsRichText(instance) && !gvsem::WindowOf(instance))
    return Call(instance, count, work);
  // A handle without a report also ends up here, because the branch above needs a live report;
  // refusing it is left to CallRouted.
  return CallRouted(instance, count, {GV_MSG_ROW_COUNT, 0, 0}, work);
}

// Has no branch of its own for a rich-text report without a window, unlike the row count; that
// case is left to CallRouted. The message needs no parameters, so both are 0.
int32_t GV_STDCALL SemDeletedCount(Self*, GVInstance* instance, int32_t* count) {
  return CallRouted(instance, count, {GV_MSG_DELETED_COUNT, 0, 0},
                    [](GVGridvale* report) { return gvReportDeletedCount(report); });
}

int32_t GV_STDCALL SemFilteredCount(Self*, GVInstance* instance, int32_t* count) {
  return CallRouted(instance, count, {GV_MSG_FILTERED_COUNT, 0, 0},
                    [](GVGridvale* report) { return gvReportFilteredCount(report); });
}

int32_t GV_STDCALL SemModifiedCount(Self*, GVInstance* instance, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_MODIFIED_COUNT, 0, 0},
                    [](GVGridvale* report) { return gvReportModifiedCount(report); });
}

// --- finding --------------------------------------------------------------------------------

int32_t GV_STDCALL SemFind(Self*, GVInstance* instance, const wchar_t* expression, int32_t start, int32_t end,
                           int32_t buffer, int32_t* row) {
  // Whatever gvReportFindRow returns lands in row, so a caller must test the value before using it
  // as a row number. The range and buffer are not checked here.
  return Call(instance, row,
              [&](GVGridvale* report) { return gvReportFindRow(report, expression, start, end, buffer); });
}

int32_t GV_STDCALL SemFindPrimary(Self*, GVInstance* instance, const wchar_t* expression, int32_t start, int32_t end,
                                  int32_t* row) {
  // The same search as SemFind with the buffer fixed at 0: a search over rows 1 to 50 here equals
  // SemFind with 1, 50 and buffer 0.
  return Call(instance, row, [&](GVGridvale* report) { return gvReportFindRow(report, expression, start, end, 0); });
}

int32_t GV_STDCALL SemFindGroupChange(Self*, GVInstance* instance, int32_t start, int32_t level, int32_t* row) {
  return Call(instance, row, [&](GVGridvale* report) { return gvReportFindGroupChange(report, start, level); });
}

int32_t GV_STDCALL SemFindRequired(Self*, GVInstance* instance, int32_t buffer, int32_t* row, int32_t* column,
                                   wchar_t* columnName, int32_t modifiedOnly, int32_t* out) {
  // The operation gets the caller's own row, column and columnName pointers and works on them
  // directly; out takes only its return code. The two must not be mixed up when arguments are
  // added.
  return Call(instance, out, [&](GVGridvale* report) {
    return gvReportFindRequired(report, buffer, row, column, columnName, modifiedOnly);
  });
}

// Starts from a window instead of an instance, so it cannot go through Call and spells out the
// handle rules itself: a window without a report gives GV_ERR_NO_INSTANCE in row and the answer 0.
int32_t GV_STDCALL SemGetNextModifiedByWindow(Self*, HWND window, int32_t start, int32_t buffer, int32_t* row) {
  // Starts as null so that the test below reads a defined value even when the lookup leaves it
  // alone. The test covers both a failed lookup and one that succeeds without a report.
  GVGridvale* report = nullptr;
  if (!gvGetGridvaleFromWindow(window, &report) || !report) {
    Store(row, GV_ERR_NO_INSTANCE);
    return 0;
  }
  // The answer 1 that follows says only that the window led to a report. Whether a row was found
  // has to be read from row, which may also hold the -1 given to Guarded.
  Store(row, gvsem::Guarded(-1, [&] { return gvReportNextModifiedRow(report, start, buffer); }));
  return 1;
}

int32_t GV_STDCALL SemGetNextModified(Self*, GVInstance* instance, int32_t start, int32_t buffer, int32_t* row) {
  return Call(instance, row, [&](GVGridvale* report) { return gvReportNextModifiedRow(report, start, buffer); });
}

// The counterpart of SemGetRowFromRowId. Both lookups take a buffer, so going from row to id and
// back needs the same buffer both times.
int32_t GV_STDCALL SemGetRowIdFromRow(Self*, GVInstance* instance, int32_t row, int32_t buffer, int32_t* id) {
  return Call(instance, id, [&](GVGridvale* report) { return gvReportRowId(report, row, buffer); });
}

int32_t GV_STDCALL SemGetRowFromRowId(Self*, GVInstance* instance, int32_t id, int32_t buffer, int32_t* row) {
  return Call(instance, row, [&](GVGridvale* report) { return gvReportRowFromId(report, id, buffer); });
}

// The row being saved and its buffer; no code.
int32_t GV_STDCALL SemGetUpdateStatus(Self*, GVInstance* instance, int32_t* row, int32_t* buffer) {
  // CallNoCode is not given row or buffer, so the lambda alone writes them. When the lambda does
  // not run, both keep what the caller had in them, and only the return value can tell.
  return gvsem::CallNoCode(instance, [&](GVGridvale* report) {
    Store(row, gvReportUpdateStatusRow(report));
    Store(buffer, gvReportUpdateStatusBuffer(report));
  });
}

// --- inserting, deleting and discarding -------------------------------------------------------

int32_t GV_STDCALL SemDeleteRowEx(Self*, GVInstance* instance, int32_t row, int32_t second, int32_t* out) {
  // The message carries the row in its LPARAM and 0 in its WPARAM; second travels only in the
  // direct call.
  return CallRouted(instance, out, {GV_MSG_DELETE_ROW, 0, static_cast<LPARAM>(row)},
                    [&](GVGridvale* report) { return gvReportDeleteRow(report, row, second); });
}

int32_t GV_STDCALL SemDeleteRow(Self* self, GVInstance* instance, int32_t row, int32_t* out) {
  // Goes through the table and not straight to SemDeleteRowEx, so an object with another
  // DeleteRowEx entry gets it for the short form too. Row 7 becomes DeleteRowEx with 7 and 0.
  // Unlike most slots here, this one needs a valid self.
  return self->lpVtbl->DeleteRowEx(self, instance, row, 0, out);
}

int32_t GV_STDCALL SemInsertRowEx(Self*, GVInstance* instance, int32_t row, int32_t second, int32_t* out) {
  // Same layout as the delete: the row goes in the LPARAM, and second reaches the direct call
  // alone.
  return CallRouted(instance, out, {GV_MSG_INSERT_ROW, 0, static_cast<LPARAM>(row)},
                    [&](GVGridvale* report) { return gvReportInsertRow(report, row, second); });
}

int32_t GV_STDCALL SemInsertRow(Self* self, GVInstance* instance, int32_t row, int32_t* out) {
  return self->lpVtbl->InsertRowEx(self, instance, row, 0, out);
}

int32_t GV_STDCALL SemRowsDiscard(Self*, GVInstance* instance, int32_t start, int32_t end, int32_t buffer,
                                  int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportRowsDiscard(report, start, end, buffer); });
}

int32_t GV_STDCALL SemRowsDiscardByWindow(Self* self, HWND window, int32_t start, int32_t end, int32_t buffer,
                                          int32_t* out) {
  // A window that yields no instance is passed on as a null handle, so the refusal is decided in
  // one place, the RowsDiscard slot.
  return self->lpVtbl->RowsDiscard(self, gvsem::InstanceOfWindow(window), start, end, buffer, out);
}

// A target that is no live instance reaches the operation as null, which refuses it.
int32_t GV_STDCALL SemRowsCopyMove(Self*, GVInstance* instance, int32_t start, int32_t end, int32_t sourceBuffer,
                                   GVInstance* target, int32_t targetRow, int32_t targetBuffer, int32_t copyOrMove,
                                   int32_t* out) {
  // Call checks only the source. The target is resolved inside the lambda, so a bad target yields
  // the operation's own code and not the one for a null handle; SemShareData treats its second
  // report the other way.
  return Call(instance, out, [&](GVGridvale* report) {
    return gvReportRowsTransfer(report, start, end, sourceBuffer, gvsem::ReportOf(target), targetRow, targetBuffer,
                                copyOrMove);
  });
}

int32_t GV_STDCALL SemSetDetailHeight(Self*, GVInstance* instance, int32_t start, int32_t end, int32_t height,
                                      int32_t* out) {
  // One height goes to the whole range from start to end; neither the range nor the height is
  // checked here.
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetDetailHeight(report, start, end, height); });
}

// --- selection --------------------------------------------------------------------------------

int32_t GV_STDCALL SemSelectRow(Self*, GVInstance* instance, int32_t row, int32_t select, int32_t* out) {
  // The message order is the reverse of the argument order: selecting row 4 with select 1 sends
  // WPARAM 1 and LPARAM 4. The final 1 of the direct call is fixed and has no place in the
  // message.
  return CallRouted(instance, out, {GV_MSG_SELECT_ROW, static_cast<WPARAM>(select), static_cast<LPARAM>(row)},
                    [&](GVGridvale* report) { return gvReportSelectRow(report, row, select, 1); });
}

int32_t GV_STDCALL SemIsSelected(Self*, GVInstance* instance, int32_t row, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_IS_ROW_SELECTED, 0, static_cast<LPARAM>(row)},
                    [&](GVGridvale* report) { return gvReportIsRowSelected(report, row); });
}

int32_t GV_STDCALL SemGetSelectedRow(Self*, GVInstance* instance, int32_t start, int32_t* row) {
  return CallRouted(instance, row, {GV_MSG_NEXT_SELECTED_ROW, 0, static_cast<LPARAM>(start)},
                    [&](GVGridvale* report) { return gvReportNextSelectedRow(report, start); });
}

// --- sharing, changes and the update state ------------------------------------------------------

// A null (or dead) other report counts as a null handle.
int32_t GV_STDCALL SemShareData(Self*, GVInstance* instance, GVInstance* other, int32_t* out) {
  // Resolved before Call, which looks only at the handle it is given. Passing null in place of a
  // live instance sends a bad other report down the ordinary null-handle path, and the lambda
  // never sees a null otherReport.
  GVGridvale* otherReport = gvsem::ReportOf(other);
  return Call(otherReport ? instance : nullptr, out,
              [&](GVGridvale* report) { return gvReportShareData(report, otherReport); });
}

int32_t GV_STDCALL SemShareDataOff(Self*, GVInstance* instance, int32_t* out) {
  return Call(instance, out, [](GVGridvale* report) { return gvReportShareDataOff(report); });
}

// For a null handle the size argument, not the result, takes -13.
int32_t GV_STDCALL SemGetChanges(Self*, GVInstance* instance, void** blob, int32_t ignored, int32_t* size,
                                 int32_t* out) {
  // Tested ahead of Call because the error belongs in size here; out is not written on this path.
  if (!gvsem::ReportOf(instance)) {
    Store(size, GV_ERR_NO_INSTANCE);
    return 0;
  }
  // The name notwithstanding, ignored is still handed to the operation, as are the caller's blob
  // and size pointers; out takes the return code.
  return Call(instance, out, [&](GVGridvale* report) { return gvReportGetChanges(report, blob, ignored, size); });
}

// The unnamed argument holds its place in the slot's signature and is not used. length is the only
// size the operation gets, so it must match the blob.
int32_t GV_STDCALL SemSetChanges(Self*, GVInstance* instance, const void* blob, int32_t length, int32_t, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetChanges(report, blob, length); });
}

int32_t GV_STDCALL SemResetUpdate(Self*, GVInstance* instance, int32_t* out) {
  return Call(instance, out, [](GVGridvale* report) { return gvReportResetUpdate(report); });
}

// SemFilter and SemSort run this same operation for tree reports in their direct calls; for other
// reports they do not, and this slot is the way to ask for it.
int32_t GV_STDCALL SemGroupCalc(Self*, GVInstance* instance, int32_t* out) {
  return Call(instance, out, [](GVGridvale* report) { return gvReportGroupCalc(report); });
}

// --- retrieve, reset, filter, sort, update -------------------------------------------------------

int32_t GV_STDCALL SemRetrieve(Self*, GVInstance* instance, int32_t count, void* arguments, int32_t* out) {
  // The one routed call here that passes a failure value of its own, kNoWindowFailure. The count
  // goes in the WPARAM beside the address and must match the block, since nothing else describes
  // its size.
  return CallRouted(
      instance, out, {GV_MSG_RETRIEVE, static_cast<WPARAM>(count), Pointer(arguments)},
      [&](GVGridvale* report) {
        // The cast takes the caller's word that the untyped pointer leads to GVRetrieveValues.
        return gvReportRetrieveArguments(report, count, static_cast<const GVRetrieveValues*>(arguments));
      },
      kNoWindowFailure);
}

int32_t GV_STDCALL SemReselectRow(Self*, GVInstance* instance, int32_t row, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_RESELECT_ROW, 0, static_cast<LPARAM>(row)},
                    [&](GVGridvale* report) { return gvReportReselectRow(report, row); });
}

int32_t GV_STDCALL SemReset(Self*, GVInstance* instance, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_RESET, 0, 0}, [](GVGridvale* report) { return gvReportReset(report); });
}

int32_t GV_STDCALL SemResetByWindow(Self* self, HWND window, int32_t* out) {
  return self->lpVtbl->Reset(self, gvsem::InstanceOfWindow(window), out);
}

// No result argument; a tree report regroups after the filter.
int32_t GV_STDCALL SemFilter(Self*, GVInstance* instance) {
  // CallRouted needs somewhere to put the code, and this slot has no argument for it, so the code
  // is dropped and the caller sees only the return value.
  int32_t ignored = 0;
  return CallRouted(instance, &ignored, {GV_MSG_FILTER, 0, 0}, [&](GVGridvale* report) {
    const int32_t result = gvReportFilter(report);
    // Regrouping has to follow the filter, as it works on the rows the filter leaves. The filter's
    // code is saved first and returned, so the regroup's own result never replaces it.
    if (gvsem::IsTree(instance)) gvReportGroupCalc(report);
    return result;
  });
}

int32_t GV_STDCALL SemSetFilter(Self*, GVInstance* instance, const wchar_t* filter, int32_t* out) {
  // Only hands over the text; running the filter is a separate call to SemFilter.
  return CallRouted(instance, out, {GV_MSG_SET_FILTER, 0, Pointer(filter)},
                    [&](GVGridvale* report) { return gvReportSetFilterText(report, filter); });
}

int32_t GV_STDCALL SemSetSort(Self*, GVInstance* instance, const wchar_t* sort, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_SET_SORT, 0, Pointer(sort)},
                    [&](GVGridvale* report) { return gvReportSetSortText(report, sort); });
}

int32_t GV_STDCALL SemSort(Self*, GVInstance* instance, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_SORT, 0, 0}, [&](GVGridvale* report) {
    const int32_t result = gvReportSort(report);
    // Groups depend on row order, so a tree regroups after the sort, and the code returned is
    // still the sort's.
    if (gvsem::IsTree(instance)) gvReportGroupCalc(report);
    return result;
  });
}

int32_t GV_STDCALL SemUpdate(Self*, GVInstance* instance, int32_t accept, int32_t reset, int32_t* out) {
  // accept travels in the WPARAM and reset in the LPARAM, in the same order as the direct call:
  // accept 1 with reset 0 sends 1 and 0.
  return CallRouted(instance, out, {GV_MSG_UPDATE, static_cast<WPARAM>(accept), static_cast<LPARAM>(reset)},
                    [&](GVGridvale* report) { return gvReportUpdate(report, accept, reset); });
}
