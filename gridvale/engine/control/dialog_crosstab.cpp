// The "Crosstab Definition" dialog: the source columns of a crosstab report listed in
// Source Data, dragged with the mouse into the Columns, Rows and Values lists, moved
// within a list, dropped off a list to remove them and edited as expressions. A column
// dragged into Values becomes "sum(x for crosstab)" (a number) or "count(x for
// crosstab)" (anything else); a value dragged out of Values gives its argument back. OK
// writes the three lists back into the crosstab definition and rebuilds the report in
// place into the crosstab they compute (from the source rows a generated crosstab keeps,
// or from a plain report's own rows); when they do not compute, a message says so and
// the previous definition and report stay.
#include <windows.h>

#include <wchar.h>
#include <wctype.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/dialog_drag_lists_internal.h"
#include "control/dialog_ids.h"
#include "control/report_ops.h"
#include "control/window_items.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "core/text.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_visitor.h"
#include "model/gridvale.h"
#include "rowdata/visible_rows.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_rebuild.h"
#include "styles/crosstab_retrieve.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_source_rows.h"
#include "styles/crosstab_in_place.h"
#include "styles/crosstab_template.h"
#include "styles/report_styles.h"
#include "rowdata/filter_sort.h"
#include "expr/agg_recalc.h"
#include "layout/paint_entry.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_define.h"

namespace {

constexpr wchar_t kProperty[] = L"CRFDILOG";
constexpr int kMsgRecreate = 38;  // "Cannot recreate the base environment. ..."
constexpr wchar_t kColumn[] = L"item";
constexpr int kFirstList = GV_CRS_COLUMNS, kListCount = 4;  // 111 columns, 112 rows, 113 values, 114 source

struct CrosstabRecord {
  GVInstance* instance;
  GVGridvaleCtrl* control;
  // The report whose table holds the source rows the definition reads: the instance
  // itself, or for a generated crosstab a report of the source rows it keeps.
  GVInstance* definer = nullptr;
  // In: the definition's lists and the source names; out (after OK): the collected
  // lists, each list's items joined with ", ".
  std::vector<std::wstring> source, columns, rows, values;
  std::wstring columnsText, rowsText, valuesText;
  HBRUSH brush = nullptr;
  HCURSOR dragCursor = nullptr;
  HWND windows[kListCount] = {};
  GVInstance* lists[kListCount] = {};
  int resolution = 96;
  bool dragging = false;
  int dragList = 0;     // the id of the list the drag began in
  int32_t dragRow = 0;  // 1-based
};

bool isList(int id) { return id >= kFirstList && id < kFirstList + kListCount; }
GVInstance* listOf(const CrosstabRecord& record, int id) {
  return isList(id) ? record.lists[id - kFirstList] : nullptr;
}
HWND windowOf(const CrosstabRecord& record, int id) { return isList(id) ? record.windows[id - kFirstList] : nullptr; }
int32_t rowsOf(const CrosstabRecord& record, int id) {
  GVInstance* list = listOf(record, id);
  return list && list->report ? gvReportRowCount(list->report) : 0;
}

void hideMarkers(const CrosstabRecord& record) {
  for (int id : {GV_CRS_COLUMNS, GV_CRS_ROWS, GV_CRS_VALUES}) gvDragListHideMarker(listOf(record, id));
}

// OK is enabled exactly when Columns, Rows and Values all hold items.
void enableOk(HWND dialog, const CrosstabRecord& record) {
  const bool full =
      rowsOf(record, GV_CRS_COLUMNS) > 0 && rowsOf(record, GV_CRS_ROWS) > 0 && rowsOf(record, GV_CRS_VALUES) > 0;
  EnableWindow(GetDlgItem(dialog, IDOK), full ? TRUE : FALSE);
}

// The list under a dialog point and the row a drop there is inserted before: Columns,
// Rows or Values (with the marker shown at the row), Source Data (no marker), or 0.
int targetAt(HWND dialog, const CrosstabRecord& record, POINT point, int32_t* row) {
  *row = 0;
  int target = 0;
  for (int id : {GV_CRS_COLUMNS, GV_CRS_ROWS, GV_CRS_VALUES}) {
    if (!target && gvDragListTrack(dialog, windowOf(record, id), listOf(record, id), record.resolution, point, row))
      target = id;
    else gvDragListHideMarker(listOf(record, id));
  }
  if (target) return target;
  HWND source = windowOf(record, GV_CRS_SOURCE);
  POINT local = point;
  MapWindowPoints(dialog, source, &local, 1);
  RECT client{};
  GetClientRect(source, &client);
  return PtInRect(&client, local) ? GV_CRS_SOURCE : 0;
}

std::wstring lowered(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The argument of a value "f(x for crosstab)": what follows the first "(" and the
// blanks after it, up to the final " for crosstab)" (in any case); false without them.
bool valueArgument(const std::wstring& value, std::wstring* argument) {
  static const std::wstring kEnding = L" for crosstab)";
  const size_t open = value.find(L'(');
  if (open == std::wstring::npos || value.size() < kEnding.size() ||
      lowered(value.substr(value.size() - kEnding.size())) != kEnding)
    return false;
  size_t start = value.find_first_not_of(L' ', open + 1);
  const size_t end = value.size() - kEnding.size();
  if (start == std::wstring::npos || start > end) start = end;
  *argument = value.substr(start, end - start);
  return true;
}

void drop(HWND dialog, CrosstabRecord& record, POINT point) {
  record.dragging = false;
  ReleaseCapture();
  GVInstance* from = listOf(record, record.dragList);
  if (!from) return;
  gvReportSelectRow(from->report, record.dragRow, 0, 1);
  int32_t row = 0;
  const int target = targetAt(dialog, record, point, &row);
  hideMarkers(record);
  if (target == record.dragList) {
    if (target != GV_CRS_SOURCE) gvDragListMove(from, windowOf(record, target), record.dragRow, row);
  } else {
    const std::wstring text = gvDragListItem(from, record.dragRow, 1);
    GVInstance* to = listOf(record, target);
    HWND toWindow = windowOf(record, target);
    if (target == GV_CRS_VALUES) {
      const wchar_t* function = gvCrosstabNumericExpression(record.definer, text.c_str()) ? L"sum(" : L"count(";
      gvDragListInsert(to, toWindow, row, function + text + L" for crosstab)");
    } else if (target == GV_CRS_COLUMNS || target == GV_CRS_ROWS) {
      std::wstring argument = text;
      if (record.dragList != GV_CRS_VALUES || valueArgument(text, &argument))
        gvDragListInsert(to, toWindow, row, argument);
    }
    // An item dragged out of its list leaves it; Source Data never loses items.
    if (record.dragList != GV_CRS_SOURCE) gvReportDeleteRow(from->report, record.dragRow, 0);
    gvDragListRefresh(to, toWindow);
    gvDragListRefresh(from, windowOf(record, record.dragList));
  }
  enableOk(dialog, record);
}

// A clicked notification begins a drag of the clicked row.
bool beginDrag(HWND dialog, CrosstabRecord& record, int id) {
  GVInstance* list = listOf(record, id);
  if (!list || !list->report) return false;
  const int32_t row = static_cast<int32_t>(list->eventArgs[2]);
  if (row < 1 || row > gvReportRowCount(list->report)) return false;
  record.dragging = true;
  record.dragList = id;
  record.dragRow = row;
  gvReportSelectRow(list->report, row, 1, 1);
  SetCapture(dialog);
  return true;
}

// A double-click on an item of Columns, Rows or Values edits it in Modify Expression.
void editRow(HWND dialog, CrosstabRecord& record, int id, int32_t row) {
  GVInstance* list = listOf(record, id);
  if (!list || row < 1 || row > gvReportRowCount(list->report)) return;
  gvReportSelectRow(list->report, row, 1, 1);
  gvDragListEdit(dialog, record.control, record.instance, list, windowOf(record, id), row);
  // The lists are gone when the dialog ended meanwhile.
  if (GVInstance* still = listOf(record, id)) gvReportSelectRow(still->report, row, 0, 1);
}

// A list's items joined with ", " in row order, blank items left out.
std::wstring collect(const CrosstabRecord& record, int id) {
  std::wstring text;
  GVInstance* list = listOf(record, id);
  for (int32_t row = 1; row <= rowsOf(record, id); ++row) {
    const std::wstring item = gvTrim(gvDragListItem(list, row, 1));
    if (item.empty()) continue;
    if (!text.empty()) text += L", ";
    text += item;
  }
  return text;
}

bool confirm(CrosstabRecord& record) {
  for (int id : {GV_CRS_COLUMNS, GV_CRS_ROWS, GV_CRS_VALUES})
    if (HWND window = windowOf(record, id)) SendMessageW(window, GV_MSG_ACCEPT_TEXT, 0, 0);
  record.columnsText = collect(record, GV_CRS_COLUMNS);
  record.rowsText = collect(record, GV_CRS_ROWS);
  record.valuesText = collect(record, GV_CRS_VALUES);
  if (record.columnsText.empty() || record.rowsText.empty() || record.valuesText.empty()) {
    MessageBeep(MB_OK);
    return false;
  }
  return true;
}

void closeLists(CrosstabRecord& record) {
  if (record.dragging) ReleaseCapture();
  record.dragging = false;
  for (int i = 0; i < kListCount; ++i) {
    if (record.windows[i] && IsWindow(record.windows[i])) DestroyWindow(record.windows[i]);  // with its instance
    record.windows[i] = nullptr;
    record.lists[i] = nullptr;
  }
}

bool makeLists(HWND dialog, CrosstabRecord& record) {
  static const int kFrames[kListCount] = {GV_CRS_COLUMNS_FRAME, GV_CRS_ROWS_FRAME, GV_CRS_VALUES_FRAME,
                                          GV_CRS_SOURCE_FRAME};
  for (int i = 0; i < kListCount; ++i) {
    record.lists[i] =
        gvDragListMake(dialog, kFrames[i], kFirstList + i, kColumn, false, &record.windows[i], record.resolution, true);
    if (!record.lists[i]) return false;
  }
  const std::vector<std::wstring>* fills[kListCount] = {&record.columns, &record.rows, &record.values, &record.source};
  for (int i = 0; i < kListCount; ++i) {
    for (const std::wstring& text : *fills[i]) {
      // Source Data shows at most 149 characters of a name listed as "#name".
      const bool numbered = fills[i] == &record.source && !text.empty() && text[0] == L'#';
      gvDragListInsert(record.lists[i], record.windows[i], gvReportRowCount(record.lists[i]->report) + 1,
                       numbered ? text.substr(0, 150) : text);
    }
    gvDragListHideMarker(record.lists[i]);
    gvReportSetCurrentCell(record.lists[i]->report, 0, 1);
  }
  // The marker spans the Rows list's client width; the texts fill each list.
  RECT client{};
  GetClientRect(windowOf(record, GV_CRS_ROWS), &client);
  const long width = client.right * 1000L / record.resolution;
  wchar_t text[160];
  swprintf(text, 160, L"r1.width=%ld r3.x=%ld item.width=%ld", width, 1000L / record.resolution + width - 41,
           width > 240 ? width - 40 : 200L);
  for (int id : {GV_CRS_COLUMNS, GV_CRS_ROWS, GV_CRS_VALUES}) gvDragListModify(listOf(record, id), text);
  for (int i = 0; i < kListCount; ++i) gvDragListRefresh(record.lists[i], record.windows[i]);
  return true;
}

bool command(HWND dialog, CrosstabRecord& record, int id, int code) {
  if (isList(id)) {
    GVInstance* list = listOf(record, id);
    if (code == GV_NOTIFY_CLICKED && beginDrag(dialog, record, id)) {
      gvWindowSetOwnerValue(windowOf(record, id), 1, list);
    } else if (code == GV_NOTIFY_DOUBLE_CLICKED && id != GV_CRS_SOURCE && list) {
      const int32_t row = static_cast<int32_t>(list->eventArgs[2]);
      if (record.dragging) ReleaseCapture();
      record.dragging = false;
      editRow(dialog, record, id, row);
      if (HWND window = windowOf(record, id)) gvWindowSetOwnerValue(window, 1, list);
    } else if (code == GV_NOTIFY_ENTER && list) {
      gvWindowSetOwnerValue(windowOf(record, id), 1, list);
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    return true;
  }
  switch (id) {
    case IDOK:
      if (IsWindowEnabled(GetDlgItem(dialog, IDOK)) && confirm(record)) {
        closeLists(record);
        EndDialog(dialog, IDOK);
      }
      return true;
    case IDCANCEL:
      closeLists(record);
      EndDialog(dialog, IDCANCEL);
      return true;
    case GV_CRS_HELP:
      gvDialogShowHelp(record.instance, L"help.typeid.setcrosstab");
      return true;
    default:
      return false;
  }
}

INT_PTR CALLBACK crosstabProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      auto* record = reinterpret_cast<CrosstabRecord*>(lParam);
      gvDialogBind(dialog, kProperty, record);
      gvDialogHelpButton(dialog, GV_CRS_HELP, record->instance, 0);
      record->resolution = record->instance->screenResolutionY > 0 ? record->instance->screenResolutionY : 96;
      if (!makeLists(dialog, *record)) {
        closeLists(*record);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      CheckDlgButton(dialog, GV_CRS_REBUILD, BST_CHECKED);
      enableOk(dialog, *record);
      gvDialogPlace(dialog);
      return TRUE;
    }
    auto* record = static_cast<CrosstabRecord*>(gvDialogRecord(dialog, kProperty));
    if (!record) return FALSE;
    switch (message) {
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
        return gvDialogColor(message, wParam, record->brush);
      case WM_COMMAND:
        return command(dialog, *record, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      case WM_SETCURSOR:
        SetCursor(record->dragging && record->dragCursor ? record->dragCursor : LoadCursorW(nullptr, IDC_ARROW));
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
      case WM_MOUSEMOVE:
        if (record->dragging) {
          SetCursor(record->dragCursor ? record->dragCursor : LoadCursorW(nullptr, IDC_ARROW));
          int32_t row = 0;
          targetAt(dialog, *record, gvDragListPoint(lParam), &row);
        }
        return TRUE;
      case WM_LBUTTONUP:
        if (record->dragging) drop(dialog, *record, gvDragListPoint(lParam));
        return TRUE;
      case WM_CAPTURECHANGED:
        if (record->dragging && reinterpret_cast<HWND>(lParam) != dialog) {
          record->dragging = false;
          hideMarkers(*record);
        }
        return TRUE;
      case WM_DESTROY:
        closeLists(*record);
        gvDialogUnbind(dialog, kProperty);
        return FALSE;
      default:
        return FALSE;
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

const wchar_t* keptText(const GVExprNode* list) { return gvAttrKeptText(list); }

struct DestroyInstance {
  void operator()(GVInstance* instance) const { gvDestroyInstance(instance); }
};
using HeldInstance = std::unique_ptr<GVInstance, DestroyInstance>;

// Sets or clears one of the crosstab's run-time flags.
void markCrosstab(GVInstance* instance, uint32_t flag, bool on) {
  uint32_t& flags = static_cast<GVCrosstabGV*>(instance->report)->CrosstabFlags();
  flags = on ? flags | flag : flags & ~flag;
}

}  // namespace

int GVGridvaleCtrl::CrosstabDialog() {
  GVInstance* instance = instance_;
  if (!window_ || !IsWindow(window_) || !instance || !report_ ||
      instance->presentationStyle != GV_PRESENTATION_CROSSTAB || !gvDialogsAllowed(instance))
    return 0;
  auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(report_->FindCrosstabObject());
  if (!crosstab || !instance->rowData) return 0;
  try {
    // A generated crosstab is defined over the source rows it keeps, read back into a
    // report of their own (with the crosstab's definition as it is now).
    const bool generated = gvCrosstabHoldsComputedRows(instance);
    HeldInstance source;
    if (generated) {
      source.reset(gvCrosstabReadSource(instance));
      if (!source || !gvCrosstabTakeDefinition(instance, source.get())) return 0;
    }
    struct Cached {
      GVInstance* instance;
      bool on;
      ~Cached() {
        if (on && gvIsKnownInstance(instance)) markCrosstab(instance, GVCrosstabGV::SourceFromCache, false);
      }
    } cached{instance, generated};
    if (generated) markCrosstab(instance, GVCrosstabGV::SourceFromCache, true);
    CrosstabRecord record{instance, this};
    record.definer = generated ? source.get() : instance;
    const int lists =
        gvCrosstabDefinitionLists(instance, &record.source, &record.rows, &record.columns, &record.values);
    if (lists == GV_CROSSTAB_LISTS_NO_SOURCE) return 0;
    if (lists != GV_CROSSTAB_LISTS_DONE ||
        !gvCrosstabListsCompile(record.definer, keptText(crosstab->columns), keptText(crosstab->rows),
                                keptText(crosstab->values))) {
      gvCrosstabShowMessage(instance, kMsgRecreate);
      return 0;
    }
    record.brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    record.dragCursor = LoadCursorW(nullptr, IDC_HAND);
    const INT_PTR answer =
        gvRunDialog(instance, GV_DLG_CROSSTAB, nullptr, GV_DIALOG_HOURGLASS | GV_DIALOG_DISABLE_POPUP,
                    crosstabProcedure, reinterpret_cast<LPARAM>(&record));
    if (record.brush) DeleteObject(record.brush);
    if (!gvIsKnownInstance(instance) || !IsWindow(window_)) return 0;
    if (answer != IDOK) {
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    }
    // The report stays as it was when the lists are refused; the refusal says why.
    return CrosstabDefine(record.columnsText.c_str(), record.rowsText.c_str(), record.valuesText.c_str(),
                          record.definer != instance ? record.definer : nullptr) == 0
               ? 1
               : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int GVGridvaleCtrl::CrosstabDefine(const wchar_t* columns, const wchar_t* rows, const wchar_t* values,
                                   GVInstance* source) {
  GVInstance* instance = instance_;
  if (!instance || !report_) return -1;
  try {
    const int refused = gvCrosstabApplyDefinition(instance, columns, rows, values, source);
    if (!gvIsKnownInstance(instance)) return refused ? refused : -1;
    const bool shown = window_ && IsWindow(window_);
    if (refused) {
      if (shown) InvalidateRect(window_, nullptr, TRUE);
      return refused;
    }
    if (!shown) return 0;
    gvRunLayout(report_, nullptr, 0);
    gvComputeVisibleRows(instance, 1);
    gvUpdateScrollBars(report_);
    SendMessageW(window_, WM_VSCROLL, SB_TOP, 0);
    gvComputeVisibleRows(instance, 1);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    return 0;
  } catch (const std::bad_alloc&) {
    return GV_CROSSTAB_MESSAGE_REFRESH;
  }
}
