// The control's message switch: the private messages, each routed to one operation of
// the report object, the scroll manager or the control object. An operation that
// comes with a later part of the engine (printing, save-as, import, query mode, OLE,
// graphs, data tables) answers GV_ERR_NOT_BUILT, or 0 where the message's answer is a
// window, an object or a count.
#include "control/control_object.h"
#include "control/editor_service.h"
#include "control/report_ops.h"
#include "gobs/gob_record.h"
#include "gvnetengine.h"
#include "layout/print_service.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "rowdata/table_data.h"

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

// The row focus indicator: 0 none, 1 a focus rectangle, 2 the hand; any other value is
// a bitmap of the host's, shown as it is and not deleted with the report.
void setRowFocusIndicator(GVInstance* instance, WPARAM kindOrBitmap, LPARAM offset) {
  if (instance->rowFocusKind == 2 && instance->rowFocusBitmap) DeleteObject(instance->rowFocusBitmap);
  instance->rowFocusBitmap = nullptr;
  if (kindOrBitmap <= 2) {
    instance->rowFocusKind = static_cast<int16_t>(kindOrBitmap);
  } else {
    instance->rowFocusKind = 3;
    instance->rowFocusBitmap = reinterpret_cast<HBITMAP>(kindOrBitmap);
  }
  instance->rowFocusOffset = static_cast<int16_t>(offset == -1 ? 0 : offset);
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
    case 1302:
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
    case 1321:
      return gvReportDeletedCount(report);
    case 1322:
      return gvReportFilteredCount(report);
    case 1323:
      return gvReportModifiedCount(report);
    case 1328:  // import
      return GV_ERR_NOT_BUILT;
    case 1329:
      return gvReportReset(report);
    case 1330:
      return gvReportSetTabOrder(report, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    case 1333:
      return sixteenBits(gvReportSelectRow(report, static_cast<int32_t>(lParam), wParam ? 1 : 0, 1));
    case 1334:
      return gvReportNextSelectedRow(report, static_cast<int32_t>(lParam));
    case 1335: {
      const auto* clicked = static_cast<const GVGobRecord*>(instance->clickedObject);
      return clicked && clicked->kind == GV_GOB_COLUMN
                 ? reinterpret_cast<const GVColumnGobRecord*>(clicked)->columnNumber
                 : 0;
    }
    case 1336:
      return instance->clickedRow < 0 ? 0 : instance->clickedRow + 1;
    case 1337:
      return gvReportIsRowSelected(report, static_cast<int32_t>(lParam));
    case GV_MSG_ACCEPT_TEXT:
      if (lParam && gvReportSetEditText(report, textOf(lParam)) < 0) return -1;
      return gvReportAcceptText(report);
    case 1339: {
      auto** out = reinterpret_cast<wchar_t**>(lParam);
      if (!out) return -1;
      return gvReportGetSQLSelect(report, out) == 0 ? 0 : -1;
    }
    case 1340:
      return -1;
    case 1341: {
      const int32_t result = gvReportSetSQLSelect(report, textOf(lParam));
      return result == 0 ? 1 : result;
    }
    case 1342:
      return gvReportReselectRow(report, static_cast<int32_t>(lParam));
    case 1343:
      return sixteenBits(gvReportColumnStyleCode(report, static_cast<int32_t>(wParam)));
    case 1344:
      return sixteenBits(gvReportSetColumnStyleCode(report, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam)));
    case 1345:
      setRowFocusIndicator(instance, wParam, lParam);
      if (instance->renderer) instance->renderer->Invalidate(window, nullptr, FALSE);
      return 1;
    case 1346:
      OnHide();
      return 0;
    case 1347:
      return instance->pendingSysChar;
    case 1349: {
      const int taken = OnSysKey(wParam);
      instance->stateFlags &= ~GV_STATE_SYSKEY_TAKEN;
      if (taken) SetFocus(window);
      return taken;
    }
    case 1350:
      if (instance->rowData && lParam && reinterpret_cast<void*>(lParam) == instance->rowData->currentTransaction &&
          !instance->rowData->hostTransaction)
        gvReportResetTransaction(report);
      if (instance->presentationStyle == 5 && (instance->modeFlags & GV_MODE_HAS_NESTED))
        ActivateRowReports(reinterpret_cast<HWND>(lParam));
      return 0;
    case 1351:  // cancel printing
      return gvCancelPrint(report);
    case 1352:  // an OLE notification
      return 0;
    case 1353:
      return reinterpret_cast<LRESULT>(gvReportEditControlWindow(report));
    case 1354:  // a graph object by name
      return 0;
    case 1355: {
      GVInstance* child = lParam ? gvReportGetChild(report, textOf(lParam)) : nullptr;
      return child ? reinterpret_cast<LRESULT>(child->window) : 0;
    }
    case 1356:  // query-mode criteria
      return GV_ERR_NOT_BUILT;
    case 1357:
      return tabColumnCount(instance);
    case 1358:  // a word of the row data's query state
      return 0;
    case 1360:  // no OLE object is active in place: nothing gives up its activation
      return 0;
    case GV_MSG_TEST_HOOK:
      return RunTestHook(static_cast<int>(wParam));
    case GV_MSG_LAST_OBJECT_NAME:
      copyLastObjectName(instance, reinterpret_cast<wchar_t*>(lParam), wParam);
      return instance->lastObjectRow + 1;
    case 1365:
      return (instance->style & GV_STYLE_NESTED) ? 1 : 0;
    case 1366:
      if (instance->modeFlags & GV_MODE_NESTED_CHILD) return -1;
      if (PrintDialog() != 1) return 0;
      {
        const intptr_t result = gvPrintJob(report, static_cast<int>(wParam), reinterpret_cast<HDC>(lParam), 0);
        return instance->presentationStyle == GV_PRESENTATION_RICHTEXT ? static_cast<LRESULT>(result) : 0;
      }
    case 1371: {
      const auto* clicked = static_cast<const GVGobRecord*>(instance->clickedObject);
      return clicked && clicked->kind == GV_GOB_COLUMN &&
                     (reinterpret_cast<const GVColumnGobRecord*>(clicked)->editStyle & 0x80)
                 ? 1
                 : 0;
    }
    case 1372:
      return 0;
    case 1373:
    case 1374:  // data tables
      return GV_ERR_NOT_BUILT;
    case 2062:
      if (instance->renderer) instance->renderer->Invalidate(window, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  if ((message >= 1315 && message <= 1319) || (message >= 1324 && message <= 1327) || message == 1348)
    return ScrollMessage(message, wParam, lParam);
  return DefaultAnswer(message, wParam, lParam);
}
