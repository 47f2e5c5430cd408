// A report button's action: the host's consent (2355), the action carried out through
// the report's own operations, and the host told the result (2356).
#include <string>

#include "control/control_object.h"
#include "control/report_ops.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "control/window_items.h"
#include "core/message_box.h"
#include "core/notify.h"
#include "expr/attr_eval.h"
#include "gobs/gob_objects.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/print_service.h"
#include "rowdata/retrieve_driver.h"
#include "layout/scroll_manager.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

enum : int32_t {
  kRetrieveYield = 1,
  kRetrieve = 2,
  kCancel = 3,
  kPageNext = 4,
  kPagePrior = 5,
  kPageFirst = 6,
  kPageLast = 7,
  kSort = 8,
  kFilter = 9,
  kDeleteRow = 10,
  kAppendRow = 11,
  kInsertRow = 12,
  kUpdate = 13,
  kSaveRowsAs = 14,
  kPrint = 15,
  kPreview = 16,
  kPreviewRulers = 17,
  kQueryMode = 18,
  kQuerySort = 19,
  kQueryClear = 20,
};

constexpr uint16_t kMessageNoUpdate = 87;
constexpr uint16_t kCaptionError = 159;
constexpr int32_t kLastRow = 99999999;

// The actions that redraw the whole report: the window's redraw is off while they run.
bool redraws(int32_t action) {
  switch (action) {
    case kRetrieveYield:
    case kRetrieve:
    case kSort:
    case kFilter:
    case kDeleteRow:
    case kAppendRow:
    case kInsertRow:
      return true;
    default:
      return false;
  }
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

std::wstring describe(GVInstance* instance, const wchar_t* request) {
  wchar_t* text = gvReportDescribe(instance->report, request);
  std::wstring value = text ? text : L"";
  if (text) KcPoolFree(instance->pool, text);
  return value;
}

bool isYes(const std::wstring& value) { return value == L"yes" || value == L"1"; }

}  // namespace

LRESULT GVGridvaleCtrl::ButtonAction(GVGob* button) {
  GVInstance* in = instance_;
  HWND window = window_;
  GVGobRecord* object = button ? button->Record() : nullptr;
  if (!in || !report_ || !object || object->kind != GV_GOB_BUTTON) return 0;
  auto* record = reinterpret_cast<GVButtonGobRecord*>(object);
  GVTableData* data = in->rowData;
  const int32_t current = data ? data->currentRow : -1;
  const bool inDetail = report_->BandOfObject(object) == in->detailBand;
  // The row the button acts for: its own in the detail band, else the current row.
  const int32_t row = inDetail && in->lastObject == object ? in->lastObjectRow : current;
  in->lastObject = object;
  in->lastObjectRow = row;
  int32_t action = 0;
  {
    GVEvalRowScope scope(in, row >= 0 ? row : 0);
    action = gvAttrLong(in, record->action);
  }
  if (!gvButtonIsEnabled(in, button)) return 0;
  const bool events = !(record->buttonFlags & GV_BUTTON_SUPPRESSEVENTS);

  auto setArgs = [&](int32_t result) {
    wchar_t* name = gvObjectNameCopy(in, object, 0);
    gvTakeEventText(in, name);
    in->eventArgs[0] = static_cast<uint32_t>(row + 1);
    in->eventArgs[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
    in->eventArgs[2] = static_cast<uint32_t>(result);
  };
  if (events) {
    setArgs(0);
    bool gone = false;
    const LRESULT answer = NotifyHost(GV_NOTIFY_BUTTON_CLICKING, &gone);
    if (gone || answer) return gone ? 0 : answer;
  }

  const bool redrawOff = redraws(action) && window && IsWindow(window);
  if (redrawOff) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  const bool query = (in->stateFlags & GV_STATE_QUERY_MODE) != 0;
  const int32_t actionRow = (inDetail && row >= 0 ? row : current) + 1;  // 1-based, 0 without a row
  LRESULT result = 0;
  switch (action) {
    case kRetrieveYield:
    case kRetrieve:
      if (!query) result = gvReportRetrieve(report_, action == kRetrieveYield ? 1 : 0, nullptr);
      break;
    case kCancel:
      if (gvReportRowCount(report_) > 0 || gvReportIsRetrieving(report_)) result = gvRetrieveCancel(in);
      break;
    case kPageNext:
      result = Dispatch(GV_MSG_NEXT_PAGE, 0, 0);
      break;
    case kPagePrior:
      result = Dispatch(GV_MSG_PRIOR_PAGE, 0, 0);
      break;
    case kPageFirst:
      if (scrollManager_) result = scrollManager_->ScrollToRow(1);
      break;
    case kPageLast:
      if (scrollManager_) result = scrollManager_->ScrollToRow(kLastRow);
      break;
    case kSort:
      if (gvReportSetSortText(report_, nullptr) == 1 && gvIsLiveInstance(in, window)) {
        result = gvReportSort(report_);
        gvReportGroupCalc(report_);
      }
      break;
    case kFilter:
      if (gvReportSetFilterText(report_, nullptr) == 0 && gvIsLiveInstance(in, window)) {
        result = gvReportFilter(report_);
        gvReportGroupCalc(report_);
      }
      break;
    case kDeleteRow:
      if (!tabColumnCount(in)) result = -2;
      else if (actionRow > 0) gvReportDeleteRow(report_, actionRow, 0);
      break;
    case kAppendRow:
    case kInsertRow:
      if (!tabColumnCount(in)) {
        result = -2;
        break;
      }
      result = gvReportInsertRow(report_, action == kAppendRow ? 0 : actionRow, 0);
      if (result > 0 && gvIsLiveInstance(in, window)) {
        gvReportGroupCalc(report_);
        if (scrollManager_) scrollManager_->ScrollToRow(static_cast<int32_t>(result));
        Dispatch(GV_MSG_FIRST_COLUMN, 0, 0);
      }
      break;
    case kUpdate: {
      if (!tabColumnCount(in)) {
        result = -2;
        break;
      }
      const std::wstring table = describe(in, L"gridvale.table.updatetable");
      if (!table.empty() && table != L"?") {
        gvReportAcceptText(report_);
        result = gvReportUpdate(report_, 1, 1) == 0 ? 1 : -1;
      } else {
        gvShowMessage(in, kMessageNoUpdate, kCaptionError, MB_OK | MB_ICONSTOP, IDOK);
      }
      break;
    }
    case kSaveRowsAs:
      if (gvReportAcceptText(report_) == 1 && gvIsLiveInstance(in, window)) {
        GVSaveAsRecord request = {};
        request.type = 0;
        result = report_->SaveAs(&request);
        if (result == -1 && gvIsLiveInstance(in, window))
          gvMessageBox(in, L"Save Rows As failed.", nullptr, MB_OK | MB_ICONSTOP, IDOK);
      }
      break;
    case kPrint:
      result = gvPrint(in, 1, nullptr);
      break;
    case kPreview:
      ModifyKeepingModified((in->stateFlags & GV_STATE_PRINT_PREVIEW) ? L"gridvale.print.preview=no"
                                                                      : L"gridvale.print.preview=yes");
      break;
    case kPreviewRulers:
      if (in->stateFlags & GV_STATE_PRINT_PREVIEW)
        ModifyKeepingModified(isYes(describe(in, L"gridvale.print.preview.rulers"))
                                  ? L"gridvale.print.preview.rulers=no"
                                  : L"gridvale.print.preview.rulers=yes");
      break;
    case kQueryMode:
      ModifyKeepingModified(query ? L"gridvale.querymode=no" : L"gridvale.querymode=yes");
      break;
    case kQuerySort: {
      const bool sorting = isYes(describe(in, L"gridvale.querysort"));
      if (query) {
        ModifyKeepingModified(sorting ? L"gridvale.querysort=no" : L"gridvale.querysort=yes");
      } else if (sorting) {
        ModifyKeepingModified(L"gridvale.querymode=yes");
        ModifyKeepingModified(L"gridvale.querysort=yes");
      }
      break;
    }
    case kQueryClear:
      ModifyKeepingModified(L"gridvale.querysort=no");
      ModifyKeepingModified(L"gridvale.queryclear=yes");
      break;
    default:
      break;
  }
  if (!gvIsLiveInstance(in, window)) return 0;
  if (redrawOff) {
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    if (in->renderer) in->renderer->Invalidate(window, nullptr, FALSE);
  }
  if (!events) return reinterpret_cast<LRESULT>(button);
  setArgs(static_cast<int32_t>(result));
  bool gone = false;
  return NotifyHost(GV_NOTIFY_BUTTON_CLICKED, &gone);
}
