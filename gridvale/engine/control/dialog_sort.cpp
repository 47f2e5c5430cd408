// The "Specify Sort Columns" dialog: criteria dragged from a list of the report's
// columns and computed fields into a sort list, reordered there by dragging, dropped
// off it to remove them, marked ascending ("a") or descending ("d") in their order
// column and edited as expressions. The result is a sort text of the form the row data parses: each
// criterion's expression, a blank, its order letter and a blank.
#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/dialog_drag_lists_internal.h"
#include "control/dialog_ids.h"
#include "control/dialog_lists_internal.h"
#include "control/report_ops.h"
#include "control/window_items.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "core/text.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_visitor.h"
#include "rowdata/visible_rows.h"

namespace {

constexpr wchar_t kProperty[] = L"PSORTDLG";
constexpr uint16_t kMsgSortInvalid = 66;  // "Sort statement is invalid."
constexpr uint16_t kMsgTitleError = 159;

struct Criterion {
  std::wstring text;
  wchar_t order;  // 'a' or 'd'
};

struct SortRecord {
  GVInstance* instance;
  GVGridvaleCtrl* control;
  std::vector<Criterion> criteria;  // in: the current sort; out: the chosen one
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
};

// The criteria of a sort text as describe gives it ("b D,a A"): split at the commas
// outside parentheses and quotes; a last word A or D is the order.
std::vector<Criterion> parseCurrent(const std::wstring& text) {
  std::vector<Criterion> criteria;
  if (text.empty() || text == L"?" || text == L"!") return criteria;
  int depth = 0;
  wchar_t quote = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const wchar_t c = i < text.size() ? text[i] : L',';
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == L'"' || c == L'\'') quote = c;
    else if (c == L'(') ++depth;
    else if (c == L')') --depth;
    else if (c == L',' && depth <= 0) {
      std::wstring part = gvTrim(text.substr(start, i - start));
      start = i + 1;
      if (part.empty()) continue;
      wchar_t order = L'a';
      const size_t blank = part.find_last_of(L' ');
      if (blank != std::wstring::npos && blank + 2 == part.size() && wcschr(L"aAdD", part.back())) {
        order = towlower(part.back());
        part = gvTrim(part.substr(0, blank));
      }
      criteria.push_back({part, order});
    }
  }
  return criteria;
}

// The two lists: the sort list ("sort" and its order letter "sort_order") and the
// Source Data list (one text column).
constexpr int kSourceFrame = GV_SRT_SOURCE_FRAME, kListFrame = GV_SRT_LIST_FRAME;

struct DragLists {
  HWND sort = nullptr, source = nullptr;
  GVInstance* sortList = nullptr;
  GVInstance* sourceList = nullptr;
  int resolution = 96;
  bool dragging = false;
  int dragList = 0;     // the id of the list the drag began in
  int32_t dragRow = 0;  // 1-based
};

GVInstance* listOf(const DragLists& lists, int id) {
  return id == GV_SRT_LIST ? lists.sortList : id == GV_SRT_SOURCE ? lists.sourceList : nullptr;
}

void hideMarker(GVInstance* list) { gvDragListHideMarker(list); }

// The drop target under a dialog point: the sort list (with the insertion row), or none.
bool overSortList(HWND dialog, const DragLists& lists, POINT point, int32_t* row) {
  return gvDragListTrack(dialog, lists.sort, lists.sortList, lists.resolution, point, row);
}

void track(HWND dialog, const DragLists& lists, POINT point) {
  int32_t row = 0;
  if (!overSortList(dialog, lists, point, &row)) hideMarker(lists.sortList);
}

void drop(HWND dialog, DragLists& lists, POINT point) {
  lists.dragging = false;
  ReleaseCapture();
  GVInstance* from = listOf(lists, lists.dragList);
  if (!from) return;
  gvReportSelectRow(from->report, lists.dragRow, 0, 1);
  int32_t row = 0;
  const bool onSort = overSortList(dialog, lists, point, &row);
  hideMarker(lists.sortList);
  if (onSort && lists.dragList == GV_SRT_LIST) {
    gvDragListMove(lists.sortList, lists.sort, lists.dragRow, row);
    return;
  }
  if (onSort) gvDragListInsert(lists.sortList, lists.sort, row, gvDragListItem(from, lists.dragRow, 1), L"a");
  // A criterion dragged off the sort list is removed; Source Data never loses items.
  if (lists.dragList == GV_SRT_LIST && !onSort) gvReportDeleteRow(lists.sortList->report, lists.dragRow, 0);
  gvDragListRefresh(lists.sortList, lists.sort);
}

// A double-click on a criterion edits its expression in Modify Expression.
void editRow(HWND dialog, SortRecord& record, DragLists& lists, int32_t row) {
  gvDragListEdit(dialog, record.control, record.instance, lists.sortList, lists.sort, row);
}

// OK: the criteria in list order; blank ones are dropped, every other one must compile.
bool confirm(HWND dialog, SortRecord& record, DragLists& lists) {
  if (SendMessageW(lists.sort, GV_MSG_ACCEPT_TEXT, 0, 0) < 0) return false;
  std::vector<Criterion> kept;
  const int32_t count = gvReportRowCount(lists.sortList->report);
  for (int32_t row = 1; row <= count; ++row) {
    const std::wstring text = gvTrim(gvDragListItem(lists.sortList, row, 1));
    if (text.empty()) continue;
    GVExprNode* tree = gvExprCompile(record.instance, text.c_str(), GV_EXPR_NO_KEYWORD, 0);
    if (!tree) {
      gvDialogWarning(record.instance, dialog, kMsgSortInvalid, kMsgTitleError);
      gvReportSetCurrentCell(lists.sortList->report, row, 1);
      SetFocus(lists.sort);
      return false;
    }
    gvExprFreeTree(record.instance->pool, tree);
    const std::wstring order = gvDragListItem(lists.sortList, row, 2);
    kept.push_back({text, !order.empty() && towlower(order[0]) == L'd' ? L'd' : L'a'});
  }
  record.criteria = kept;
  return true;
}

struct SortDialogState {
  SortRecord* record;
  DragLists lists;
};

// A clicked notification begins a drag of the clicked row; in the sort list only a click
// on the expression does, so that a click in the order column edits the letter.
bool beginDrag(HWND dialog, DragLists& lists, int id) {
  GVInstance* list = listOf(lists, id);
  if (!list) return false;
  const int32_t row = static_cast<int32_t>(list->eventArgs[2]);
  const auto* object = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(list->eventArgs[3]));
  if (row < 1 || row > gvReportRowCount(list->report)) return false;
  if (id == GV_SRT_LIST && !(object && _wcsicmp(object, L"sort") == 0)) return false;
  lists.dragging = true;
  lists.dragList = id;
  lists.dragRow = row;
  gvReportSelectRow(list->report, row, 1, 1);
  SetCapture(dialog);
  return true;
}

void fillLists(SortRecord& record, DragLists& lists) {
  for (const Criterion& criterion : record.criteria) {
    const wchar_t order[2] = {criterion.order, 0};
    gvDragListInsert(lists.sortList, lists.sort, gvReportRowCount(lists.sortList->report) + 1, criterion.text, order);
  }
  record.criteria.clear();
  for (const std::wstring& name : gvDialogColumnNames(record.instance, GV_DIALOG_COLUMNS_SORT))
    gvDragListInsert(lists.sourceList, lists.source, gvReportRowCount(lists.sourceList->report) + 1, name, nullptr);
  for (GVInstance* list : {lists.sortList, lists.sourceList}) {
    hideMarker(list);
    gvReportSetCurrentCell(list->report, 0, 1);
  }
  // The columns fill the lists' client width; the order column keeps to the right.
  RECT client{};
  GetClientRect(lists.source, &client);
  wchar_t text[160];
  swprintf(text, 160, L"sort.width=%ld", std::max(client.right * 1000L / lists.resolution - 40, 200L));
  gvDragListModify(lists.sourceList, text);
  GetClientRect(lists.sort, &client);
  const long width = client.right * 1000L / lists.resolution;
  swprintf(text, 160, L"r1.width=%ld r3.x=%ld sort.width=%ld sort_order.x=%ld", width,
           1000L / lists.resolution + width - 41, std::max(width - 400, 200L), std::max(width - 340, 260L));
  gvDragListModify(lists.sortList, text);
  gvDragListRefresh(lists.sortList, lists.sort);
  gvDragListRefresh(lists.sourceList, lists.source);
}

void closeLists(DragLists& lists) {
  if (lists.dragging) ReleaseCapture();
  lists.dragging = false;
  for (HWND window : {lists.sort, lists.source})
    if (window && IsWindow(window)) DestroyWindow(window);  // the window takes its instance with it
  lists = DragLists{};
}

bool command(HWND dialog, SortDialogState& state, int id, int code) {
  SortRecord& record = *state.record;
  DragLists& lists = state.lists;
  if (id == GV_SRT_LIST || id == GV_SRT_SOURCE) {
    if (code == GV_NOTIFY_CLICKED && beginDrag(dialog, lists, id)) {
      gvWindowSetOwnerValue(id == GV_SRT_LIST ? lists.sort : lists.source, 1, listOf(lists, id));
    } else if (code == GV_NOTIFY_DOUBLE_CLICKED && id == GV_SRT_LIST) {
      const int32_t row = static_cast<int32_t>(lists.sortList->eventArgs[2]);
      lists.dragging = false;
      ReleaseCapture();
      editRow(dialog, record, lists, row);
      if (lists.sort) gvWindowSetOwnerValue(lists.sort, 1, lists.sortList);
    }
    return true;
  }
  switch (id) {
    case IDOK:
      if (confirm(dialog, record, lists)) {
        closeLists(lists);
        EndDialog(dialog, IDOK);
      }
      return true;
    case IDCANCEL:
      closeLists(lists);
      EndDialog(dialog, IDCANCEL);
      return true;
    case GV_SRT_HELP:
      gvDialogShowHelp(record.instance, L"help.typeid.setsort");
      return true;
    default:
      return false;
  }
}

INT_PTR CALLBACK sortProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      auto* state = reinterpret_cast<SortDialogState*>(lParam);
      gvDialogBind(dialog, kProperty, state);
      SortRecord& record = *state->record;
      DragLists& lists = state->lists;
      gvDialogHelpButton(dialog, GV_SRT_HELP, record.instance, 1);
      lists.resolution = record.instance->screenResolutionY > 0 ? record.instance->screenResolutionY : 96;
      lists.sortList = gvDragListMake(dialog, kListFrame, GV_SRT_LIST, L"sort", true, &lists.sort, lists.resolution);
      lists.sourceList =
          gvDragListMake(dialog, kSourceFrame, GV_SRT_SOURCE, L"sort", false, &lists.source, lists.resolution);
      if (!lists.sortList || !lists.sourceList) {
        closeLists(lists);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      fillLists(record, lists);
      for (int hint : {GV_SRT_HINT_DRAG, GV_SRT_HINT_EDIT})
        if (record.font) SendDlgItemMessageW(dialog, hint, WM_SETFONT, reinterpret_cast<WPARAM>(record.font), FALSE);
      gvDialogPlace(dialog);
      return TRUE;
    }
    auto* state = static_cast<SortDialogState*>(gvDialogRecord(dialog, kProperty));
    if (!state) return FALSE;
    DragLists& lists = state->lists;
    switch (message) {
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
        return gvDialogColor(message, wParam, state->record->brush);
      case WM_COMMAND:
        return command(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      case WM_SETCURSOR:
        if (!lists.dragging) return FALSE;
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
      case WM_MOUSEMOVE:
        if (lists.dragging) track(dialog, lists, gvDragListPoint(lParam));
        return TRUE;
      case WM_LBUTTONUP:
        if (lists.dragging) drop(dialog, lists, gvDragListPoint(lParam));
        return TRUE;
      case WM_CAPTURECHANGED:
        if (lists.dragging && reinterpret_cast<HWND>(lParam) != dialog) {
          lists.dragging = false;
          hideMarker(lists.sortList);
        }
        return TRUE;
      case WM_DESTROY:
        closeLists(lists);
        gvDialogUnbind(dialog, kProperty);
        return FALSE;
      default:
        return FALSE;
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

}  // namespace

int GVGridvaleCtrl::SortDialog(wchar_t** text) {
  if (text) *text = nullptr;
  GVInstance* instance = instance_;
  if (!text || !gvDialogsAllowed(instance) || !report_) return 0;
  try {
    SortRecord record{instance, this, {}};
    wchar_t* current = gvReportDescribe(report_, L"gridvale.table.sort");
    if (current) {
      record.criteria = parseCurrent(current);
      KcPoolFree(instance->pool, current);
    }
    const int resolution = instance->screenResolutionY > 0 ? instance->screenResolutionY : 96;
    record.font = CreateFontW(-(resolution / 9), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0,
                              DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Tahoma");
    record.brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    SortDialogState state{&record, {}};
    const INT_PTR answer = gvRunDialog(instance, GV_DLG_SORT, nullptr, GV_DIALOG_HOURGLASS | GV_DIALOG_DISABLE_POPUP,
                                       sortProcedure, reinterpret_cast<LPARAM>(&state));
    if (record.font) DeleteObject(record.font);
    if (record.brush) DeleteObject(record.brush);
    if (answer != IDOK || !gvIsKnownInstance(instance)) return 0;
    std::wstring result;
    for (const Criterion& criterion : record.criteria) result += criterion.text + L" " + criterion.order + L" ";
    if (result.empty()) result = L" ";
    *text = gvInstanceStrDup(instance, result.c_str());
    return *text ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// The query sort's children: an edit (id 9) and a static (id 7) for the sort order, and
// the static's list pop-up offering "Ascending", "Descending" and "(not sorted)".
int GVGridvaleCtrl::CreateSortList(HINSTANCE module) {
  GVInstance* instance = instance_;
  if (!instance || !window_) return 0;
  constexpr UINT kBind = 1025;
  constexpr DWORD kChildStyle = WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL;
  if (!instance->childEdit)
    instance->childEdit =
        CreateWindowExW(0, L"EDIT", L"", kChildStyle, 0, 0, 0, 0, window_, reinterpret_cast<HMENU>(9), module, nullptr);
  if (!instance->childStatic)
    instance->childStatic = CreateWindowExW(0, L"kxgvstnet170", L"", kChildStyle, 0, 0, 0, 0, window_,
                                            reinterpret_cast<HMENU>(7), module, instance);
  for (HWND child : {instance->childEdit, instance->childStatic})
    if (child) SendMessageW(child, kBind, 0, 0);
  if (instance->childList && IsWindow(instance->childList)) DestroyWindow(instance->childList);
  instance->childList =
      CreateWindowExW(0, L"kxgvlbnet170", L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0, window_, nullptr, module, instance);
  if (!instance->childStatic || !instance->childList) return 0;
  SendMessageW(instance->childStatic, kBind, 0, reinterpret_cast<LPARAM>(instance->childList));
  wchar_t order[51] = {};
  for (UINT id : {281u, 282u, 283u}) {
    LoadStringW(gvDialogModule(), id, order, 51);
    SendMessageW(instance->childList, kBind, 0, reinterpret_cast<LPARAM>(order));
  }
  SetWindowTextW(instance->childStatic, order);
  return 1;
}

wchar_t* gvAskSortText(GVInstance* instance) {
  GVGridvaleCtrl* control = nullptr;
  wchar_t* text = nullptr;
  if (!gvDialogsAllowed(instance) || !gvControlOfInstance(instance, &control)) return nullptr;
  return control->SortDialog(&text) == 1 ? text : nullptr;
}
