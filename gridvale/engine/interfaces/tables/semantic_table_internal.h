// The semantic function table: its slot list, and what the slots share: how a handle
// resolves, the status rule, and the routing of a rich-text report's calls through its
// control window. The slots live in semantic_*.cpp by area; semantic_table.cpp holds
// the table and its factory.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <optional>
#include <type_traits>

#include "core/instance_api.h"
#include "gvnetengine/gvnetengine.h"

class GVGridvale;
struct GVInstance;
int gvGetGridvaleObject(GVInstance* instance, GVGridvale** report);

// The slots in table order.
// clang-format off
#define GV_SEMANTIC_SLOTS(X) \
  X(Release) X(AcceptText) X(ClearValues) X(Create) X(CreateFromResultSet) X(CrosstabDialog) \
  X(DescribeByWindow) X(Describe) X(SetTextOnReportTree) X(Find) X(FindPrimary) \
  X(FindGroupChange) X(FindRequired) X(Empty13) X(Empty14) X(GetBandAtPointer) \
  X(GetObjectAtPointer) X(GetChild) X(GetItemStatus) X(GetNextModifiedByWindow) \
  X(GetNextModified) X(GetSQLPreview) X(GetUpdateStatus) X(GetChanges) X(GroupCalc) \
  X(SaveToMemoryImage) X(GetRowIdFromRow) X(GetRowFromRowId) X(ModifyByWindow) X(Modify) \
  X(OleActivate) X(ResetUpdate) X(SetItemStatus) X(SetPosition) X(SetSQLPreview) X(ShareData) \
  X(ShareDataOff) X(DBCancel) X(GetDbError) X(DeletedCount) X(DeleteRowEx) X(DeleteRow) X(Filter) \
  X(FilteredCount) X(GetColumnStyleCode) X(GetSettingWordA) X(GetSettingWordB) \
  X(GetColumnByWindow) X(GetColumn) X(GetColumnName) X(GetColumnTextAttribute) \
  X(GetItemDateByWindow) X(GetItemDate) X(GetItemDecimal) X(GetItemNumber) X(GetItemString) \
  X(GetItemStringByWindow) X(GetItemStringDefault) X(GetItemStringEx2) X(GetItemFormattedString) \
  X(GetRow) X(GetSelectedRow) X(GetSQLSelect) X(GetText) X(GetTransText1) X(GetTransText2) \
  X(GetTransText3) X(GetTransText4) X(GetTransText5) X(GetTransText6) X(GetTransText7) \
  X(GetTransText8) X(GetValidate) X(GetValue) X(GetColumnHasValues) X(ImportFile) X(InsertRowEx) \
  X(InsertRow) X(IsSelected) X(GetExportMessage) X(SetDetailHeight) X(ApplyWebContext) X(Print) \
  X(PrinterHookA) X(PrinterHookB) X(PrintEx) X(CancelPrint) X(PrintThroughControl) \
  X(RowsCopyMove) X(RowsDiscardByWindow) X(RowsDiscard) X(ModifiedCount) X(ResetByWindow) \
  X(Reset) X(ReselectRow) X(ResetTransObject) X(Retrieve) X(ImportDataTable) X(ExportDataTable) \
  X(InkResetCells) X(RowCount) X(SaveAs) X(GetPDFPageSize) X(GenerateTextMode2) X(GenerateText) \
  X(InkPlaceCell) X(InkGetCellData) X(InkSetCellData) X(ScrollCommand) X(SelectRow) \
  X(SetColumnStyleCode) X(SetColumnByWindow) X(SetColumn) X(SetFilter) X(SetColumnTextAttribute) \
  X(SetChanges) X(CreateFromMemory) X(CreateFromMemoryWithWindow) X(SetItemPrimary) X(SetItem) \
  X(SetItemText) X(SetRowByWindow) X(SetRow) X(SetSQLSelect) X(SetSort) X(SetTabOrder) X(SetText) \
  X(SetTransTextsEx) X(SetTransTexts) X(SetTransObject) X(SetValidate) X(SetValue) X(Sort) \
  X(Update) X(SetRowFocusBitmap) X(SetRowFocusIndicator) X(GetItemRaw) X(SetItemNull) \
  X(DescribeObjectByName) X(DescribeColumnByNumber) X(GetTabOrder) X(SetItemDecimal) \
  X(PrintExDirect) X(ExpandTreeNode) X(CollapseTreeNode) X(ExpandAll) X(CollapseAll) \
  X(ExpandAllChildren) X(CollapseAllChildren) X(ExpandLevel) X(CollapseLevel) X(IsExpanded) \
  X(SelectTreeNode) X(SetRetrieveStrategyRecord) X(GetWindowOfInstance) X(RtcColumnHasCompute) \
  X(RtcObjectInTabOrder) X(RtcDescribeColumn) X(RtcFieldNameOfColumn) X(RtcColumnInTabOrder) \
  X(RtcDescribeCompute) X(RtcDeleteRow) X(RtcComputeText) X(RtcFormatItem) X(RtcColumnInitial) \
  X(RtcInsertRow) X(RtcReadValueA) X(RtcReadValueB) X(RtcNotify) X(RtcGetPrintSettings) \
  X(RtcClearPrintFlag) X(RtcEndPrint) X(RtcSetPrintSettings) X(RtcSetMargins) X(RtcSetPreview) \
  X(RtcTableFlag) X(RtcRetrieveMore) X(RtcSetEventValue) X(RtcSetEventColumnName) \
  X(RtcSetUnits) X(RtcEnterRecovery) X(RtcRestoreRecovery) X(RtcSetItemText) \
  X(CallControlProc) X(RichTextGetFlag) X(RichTextSetFlags) X(RichTextGetValue3151) \
  X(RichTextSetValue3151) X(RichTextGetValue3152) X(RichTextSetValue3152) X(RichTextGetAlignment) \
  X(RichTextSetAlignment) X(RichTextGetText3154) X(RichTextSetText3154) X(SaveAsDialog) \
  X(ImportFileNegated) X(TransactionNotify) X(DeletingDestructor)
// clang-format on

// Each slot is declared with its member's own type, so a definition that strays from
// the header does not link and the table cannot take a slot of another type.
#define GV_SEMANTIC_DECLARE(name) extern std::remove_pointer_t<decltype(IKX_GV_SemanticFunctionsVtbl::name)> Sem##name;
GV_SEMANTIC_SLOTS(GV_SEMANTIC_DECLARE)
#undef GV_SEMANTIC_DECLARE

namespace gvsem {

using Self = IKX_GV_SemanticFunctions;

// Result arguments are the host's: a null one is skipped, never written through.
inline void Store(int32_t* out, int32_t value) {
  if (out) *out = value;
}
template <class T>
inline void StorePointer(T** out, T* value) {
  if (out) *out = value;
}

// The report object of a live instance; null for a null handle, for a pointer that is
// no live instance and for an instance without a report object. Every slot asks first,
// so it is inline.
inline GVGridvale* ReportOf(GVInstance* instance) {
  return gvIsKnownInstanceInline(instance) ? instance->report : nullptr;
}
// The instance in window word 0 of a control window, or null.
GVInstance* InstanceOfWindow(HWND window);
bool IsRichText(const GVInstance* instance);
bool IsTree(const GVInstance* instance);
// The instance's control window, null for a window-less one.
HWND WindowOf(const GVInstance* instance);

// Runs a slot's work; an exception that gets this far becomes `failure`.
template <class F>
int32_t Guarded(int32_t failure, F&& work) noexcept {
  try {
    return static_cast<int32_t>(work());
  } catch (...) {
    return failure;
  }
}

// The status rule: the work's result into `out` and 1; for a null handle -13 and 0.
template <class F>
int32_t Call(GVInstance* instance, int32_t* out, F&& work) {
  GVGridvale* report = ReportOf(instance);
  if (!report) {
    Store(out, GV_ERR_NO_INSTANCE);
    return 0;
  }
  Store(out, Guarded(-1, [&] { return work(report); }));
  return 1;
}

// A slot without a result code: 1 after the work, 0 (nothing stored) for a null handle.
template <class F>
int32_t CallNoCode(GVInstance* instance, F&& work) {
  GVGridvale* report = ReportOf(instance);
  if (!report) return 0;
  Guarded(0, [&] {
    work(report);
    return 0;
  });
  return 1;
}

// The private message a rich-text report's control window carries the operation in.
struct Message {
  UINT id;
  WPARAM wParam;
  LPARAM lParam;
};

// As Call, but a rich-text instance sends `message` to its control window and stores
// the answer; without a window it stores `windowless`, or leaves `out` as it was.
template <class F>
int32_t CallRouted(GVInstance* instance, int32_t* out, Message message, F&& work,
                   std::optional<int32_t> windowless = std::nullopt) {
  GVGridvale* report = ReportOf(instance);
  if (!report) {
    Store(out, GV_ERR_NO_INSTANCE);
    return 0;
  }
  if (IsRichText(instance)) {
    if (HWND window = WindowOf(instance))
      Store(out, static_cast<int32_t>(SendMessageW(window, message.id, message.wParam, message.lParam)));
    else if (windowless) Store(out, *windowless);
    return 1;
  }
  Store(out, Guarded(-1, [&] { return work(report); }));
  return 1;
}

// A slot whose operation the engine does not carry out: the status rule, then `value`.
inline int32_t NotBuilt(GVInstance* instance, int32_t* out, int32_t value = GV_ERR_NOT_BUILT) {
  return Call(instance, out, [&](GVGridvale*) { return value; });
}

}  // namespace gvsem
