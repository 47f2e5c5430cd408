// The control's message switch: the private messages, each routed to one operation of
// the report object, the scroll manager or the control object. A message whose
// operation the control does not carry out (save rows as, import, query-mode criteria,
// OLE, graphs by name) answers GV_ERR_NOT_BUILT, or 0 where the message's
// answer is a window, an object or a count.
#include "control/control_object.h"
#include "control/editor_service.h"
#include "control/report_datatable.h"
#include "control/report_ops.h"
#include "control/row_focus.h"
#include "core/gob_record.h"
#include "gobs/blob_cells.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/print_service.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

LRESULT sixteenBits(int32_t value) { return static_cast<int16_t>(value); }

const wchar_t* textOf(LPARAM lParam) { return reinterpret_cast<const wchar_t*>(lParam); }

// Copies the last object's name into the caller's buffer of `capacity` characters:
// at most capacity - 1 of them and the terminator; nothing below 1.
void copyLastObjectName(const GVInstance* instance, wchar_t* buffer, WPARAM capacity) {
  if (!buffer || capacity < 1 || capacity > 0x7FFFFFFF) return;
  const auto* record = static_cast<const GVGobRecord*>(instance->lastObject);
  gvOpCopyText(record ? record->name : nullptr, buffer, static_cast<int32_t>(capacity));
}

int32_t tabColumnCount(GVInstance* instance) {
  if (instance->report) instance->report->BuildTabOrder();
  int32_t count = 0;
  for (int32_t i = 0; instance->tabObjects && i < instance->tabObjectCount; ++i) {
    const auto* record = static_cast<const GVGobRecord*>(instance->tabObjects[i]);
    if (!record || record->kind != GV_GOB_COLUMN) continue;
    const int16_t sequence = reinterpret_cast<const GVColumnGobRecord*>(record)->tabSequence;
    if (sequence != 0 && sequence != GV_TAB_SEQUENCE_NONE) ++count;
  }
  return count;
}

}  // namespace

LRESULT GVGridvaleCtrl::HandlePrivateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  GVInstance* instance = instance_;
  GVGridvale* report = report_;
  HWND window = window_;
  switch (message) {
    case GV_MSG_REBIND:
      if (report) report->Bind();
      ScrollMessage(message, wParam, lParam);
      return 0;
    case GV_MSG_RESTORE_EDIT_TEXT:
      // Escape: the editor shows the cell's stored value again.
      instance->stateFlags &= ~GV_STATE_EDIT_TEXT_STALE;
      if (report && report->EditService()) report->EditService()->RestoreEditText();
      return 0;
    case GV_MSG_PRINT:
      // wParam 0x10 asks for gvPrintEx (its dialog rules), 0x1 for the cancel dialog.
      return (wParam & 0x10) ? gvPrintEx(instance, (wParam & 0x1) ? 1 : 0, reinterpret_cast<void*>(lParam))
                             : gvPrint(instance, (wParam & 0x1) ? 1 : 0, reinterpret_cast<void*>(lParam));
    case GV_MSG_UPDATE:
      return gvReportUpdate(report, wParam ? 1 : 0, 1);
    case GV_MSG_SAVE_ROWS_AS:
      return GV_ERR_NOT_BUILT;
    case GV_MSG_RETRIEVE:
      return gvReportRetrieve(report, static_cast<int>(wParam), reinterpret_cast<const GVRetrieveValues*>(lParam));
    case GV_MSG_DELETE_ROW:
      return gvReportDeleteRow(report, static_cast<int32_t>(lParam), 0);
    case GV_MSG_SORT:
      return gvReportSort(report);
    case GV_MSG_SET_SORT:
      return sixteenBits(gvReportSetSortText(report, textOf(lParam)));
    case GV_MSG_FILTER:
      return gvReportFilter(report);
    case GV_MSG_SET_FILTER:
      return gvReportSetFilterText(report, textOf(lParam));
    case GV_MSG_INSERT_ROW:
      return gvReportInsertRow(report, static_cast<int32_t>(lParam), 0);
    case GV_MSG_CURRENT_ROW:
      return gvReportCurrentRow(report);
    case GV_MSG_CURRENT_COLUMN:
      return gvReportCurrentColumn(report);
    case GV_MSG_ROW_COUNT:
      return gvReportRowCount(report);
    case GV_MSG_DELETED_COUNT:
      return gvReportDeletedCount(report);
    case GV_MSG_FILTERED_COUNT:
      return gvReportFilteredCount(report);
    case GV_MSG_MODIFIED_COUNT:
      return gvReportModifiedCount(report);
    case GV_MSG_IMPORT:  // import
      return GV_ERR_NOT_BUILT;
    case GV_MSG_RESET:
      return gvReportReset(report);
    case GV_MSG_SET_TAB_ORDER:
      return gvReportSetTabOrder(report, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    case GV_MSG_SELECT_ROW:
      return sixteenBits(gvReportSelectRow(report, static_cast<int32_t>(lParam), wParam ? 1 : 0, 1));
    case GV_MSG_NEXT_SELECTED_ROW:
      return gvReportNextSelectedRow(report, static_cast<int32_t>(lParam));
    case GV_MSG_CLICKED_COLUMN: {
      const auto* clicked = static_cast<const GVGobRecord*>(instance->clickedObject);
      return clicked && clicked->kind == GV_GOB_COLUMN
                 ? reinterpret_cast<const GVColumnGobRecord*>(clicked)->columnNumber
                 : 0;
    }
    case GV_MSG_CLICKED_ROW:
      return instance->clickedRow < 0 ? 0 : instance->clickedRow + 1;
    case GV_MSG_IS_ROW_SELECTED:
      return gvReportIsRowSelected(report, static_cast<int32_t>(lParam));
    case GV_MSG_ACCEPT_TEXT:
      if (lParam && gvReportSetEditText(report, textOf(lParam)) < 0) return -1;
      return gvReportAcceptText(report);
    case GV_MSG_GET_SELECT: {
      auto** out = reinterpret_cast<wchar_t**>(lParam);
      if (!out) return -1;
      return gvReportGetSQLSelect(report, out) == 0 ? 0 : -1;
    }
    case GV_MSG_LOCKED_NO_OP:
      return -1;
    case GV_MSG_SET_SELECT: {
      const int32_t result = gvReportSetSQLSelect(report, textOf(lParam));
      return result == 0 ? 1 : result;
    }
    case GV_MSG_RESELECT_ROW:
      return gvReportReselectRow(report, static_cast<int32_t>(lParam));
    case GV_MSG_COLUMN_STYLE_CODE:
      return sixteenBits(gvReportColumnStyleCode(report, static_cast<int32_t>(wParam)));
    case GV_MSG_SET_COLUMN_STYLE_CODE:
      return sixteenBits(
          gvReportSetColumnStyleCode(report, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam)));
    case GV_MSG_ROW_FOCUS_INDICATOR:
      return gvSetRowFocusIndicator(instance, static_cast<int32_t>(lParam), wParam, nullptr);
    case GV_MSG_HIDE:
      OnHide();
      return 0;
    case GV_MSG_PENDING_SYSCHAR:
      return instance->pendingSysChar;
    case GV_MSG_SYSKEY: {
      const int taken = OnSysKey(wParam);
      instance->stateFlags &= ~GV_STATE_SYSKEY_TAKEN;
      if (taken) SetFocus(window);
      return taken;
    }
    case GV_MSG_TRANSACTION_GONE:
      if (instance->rowData && lParam && reinterpret_cast<void*>(lParam) == instance->rowData->currentTransaction &&
          !instance->rowData->hostTransaction)
        gvReportResetTransaction(report);
      if (instance->presentationStyle == GV_PRESENTATION_COMPOSITE && (instance->modeFlags & GV_MODE_HAS_NESTED))
        ActivateRowReports(reinterpret_cast<HWND>(lParam));
      return 0;
    case GV_MSG_CANCEL_PRINT:  // cancel printing
      return gvCancelPrint(report);
    case GV_MSG_OLE_NOTICE:  // an OLE notification: a blob cell's object saved is stored into its row
      return gvBlobCellSavedNotice(instance, reinterpret_cast<const void*>(lParam));
    case GV_MSG_EDIT_CONTROL_WINDOW:
      return reinterpret_cast<LRESULT>(gvReportEditControlWindow(report));
    case GV_MSG_GRAPH_BY_NAME:  // a graph object by name
      return report && lParam ? reinterpret_cast<LRESULT>(report->GraphByName(textOf(lParam))) : 0;
    case GV_MSG_CHILD_WINDOW: {
      GVInstance* child = lParam ? gvReportGetChild(report, textOf(lParam)) : nullptr;
      return child ? reinterpret_cast<LRESULT>(child->window) : 0;
    }
    case GV_MSG_QUERY_CRITERIA:  // query-mode criteria
      return GV_ERR_NOT_BUILT;
    case GV_MSG_TAB_COLUMN_COUNT:
      return tabColumnCount(instance);
    case GV_MSG_ROW_DATA_WORD:  // a word of the row data's query state
      return 0;
    case GV_MSG_DEACTIVATE_OLE:  // no OLE object is active in place: nothing gives up its activation
      return 0;
    case GV_MSG_TEST_HOOK:
      return RunTestHook(static_cast<int>(wParam));
    case GV_MSG_LAST_OBJECT_NAME:
      copyLastObjectName(instance, reinterpret_cast<wchar_t*>(lParam), wParam);
      return instance->lastObjectRow + 1;
    case GV_MSG_IS_NESTED:
      return (instance->style & GV_STYLE_NESTED) ? 1 : 0;
    case GV_MSG_PRINT_DIALOG_JOB:
      if (instance->modeFlags & GV_MODE_NESTED_CHILD) return -1;
      if (PrintDialog() != 1) return 0;
      {
        const intptr_t result = gvPrintJob(report, static_cast<int>(wParam), reinterpret_cast<HDC>(lParam), 0);
        return instance->presentationStyle == GV_PRESENTATION_RICHTEXT ? static_cast<LRESULT>(result) : 0;
      }
    case GV_MSG_CLICKED_RICHTEXT_COLUMN: {
      const auto* clicked = static_cast<const GVGobRecord*>(instance->clickedObject);
      return clicked && clicked->kind == GV_GOB_COLUMN &&
                     (reinterpret_cast<const GVColumnGobRecord*>(clicked)->editStyle & 0x80)
                 ? 1
                 : 0;
    }
    case GV_MSG_ALTERNATE_VIEW:
      return 0;
    case GV_MSG_RETRIEVE_FROM_DATA_TABLE:
      return gvReportImportDataTable(report, static_cast<int32_t>(wParam),
                                     reinterpret_cast<GVDataTableRequest*>(lParam));
    case GV_MSG_READ_FROM_DATA_TABLE:
      return gvReportExportDataTable(report, static_cast<int32_t>(wParam),
                                     reinterpret_cast<GVDataTableRequest*>(lParam));
    case 2062:
      if (instance->renderer) instance->renderer->Invalidate(window, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  if ((message >= GV_MSG_SCROLL_TO_ROW && message <= GV_MSG_PRIOR_PAGE) ||
      (message >= GV_MSG_FIRST_ROW && message <= GV_MSG_LAST_COLUMN) || message == GV_MSG_SCROLL_TO_COLUMN)
    return ScrollMessage(message, wParam, lParam);
  return DefaultAnswer(message, wParam, lParam);
}
