// The "Specify Sort Columns" dialog: criteria taken from the report's columns and
// computed fields into a sort list, marked ascending or descending and edited as
// expressions. The result is a sort text of the form the row data parses: each
// criterion's expression, a blank, its order letter and a blank.
#include <windows.h>

#include <wchar.h>

#include <new>
#include <string>
#include <vector>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/dialog_lists_internal.h"
#include "control/instance_api.h"
#include "control/report_ops.h"
#include "expr/expr_node.h"
#include "kxcommon/kc_pool.h"
#include "model/instance.h"
#include "model/syntax_context.h"
#include "module/dialog_ids.h"

namespace {

constexpr wchar_t kProperty[] = L"PSORTDLG";
constexpr uint16_t kMsgSortInvalid = 66;  // "Sort statement is invalid."
constexpr uint16_t kMsgTitleError = 159;
constexpr size_t kItemChars = 389;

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

std::wstring trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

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
      std::wstring part = trimmed(text.substr(start, i - start));
      start = i + 1;
      if (part.empty()) continue;
      wchar_t order = L'a';
      const size_t blank = part.find_last_of(L' ');
      if (blank != std::wstring::npos && blank + 2 == part.size() && wcschr(L"aAdD", part.back())) {
        order = towlower(part.back());
        part = trimmed(part.substr(0, blank));
      }
      criteria.push_back({part, order});
    }
  }
  return criteria;
}

std::wstring rowText(const Criterion& criterion) { return criterion.text + L"\t" + criterion.order; }

void showCriteria(HWND dialog, const SortRecord& record, int select) {
  HWND list = GetDlgItem(dialog, GV_SRT_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const Criterion& criterion : record.criteria)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rowText(criterion).c_str()));
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  const bool chosen = select >= 0 && static_cast<size_t>(select) < record.criteria.size();
  EnableWindow(GetDlgItem(dialog, GV_SRT_ASCENDING), chosen);
  EnableWindow(GetDlgItem(dialog, GV_SRT_REMOVE), chosen);
  CheckDlgButton(dialog, GV_SRT_ASCENDING,
                 chosen && record.criteria[static_cast<size_t>(select)].order == L'a' ? BST_CHECKED : BST_UNCHECKED);
}

int selectedRow(HWND dialog) {
  return static_cast<int>(SendDlgItemMessageW(dialog, GV_SRT_LIST, LB_GETCURSEL, 0, 0));
}

void editRow(HWND dialog, SortRecord& record, int row) {
  if (row < 0 || static_cast<size_t>(row) >= record.criteria.size()) return;
  wchar_t* text = gvInstanceStrDup(record.instance, record.criteria[static_cast<size_t>(row)].text.c_str());
  if (!text) return;
  wchar_t* edited = text;
  if (record.control->ModifyExpressionDialog(dialog, nullptr, &edited, 0) > 0 && gvIsKnownInstance(record.instance)) {
    record.criteria[static_cast<size_t>(row)].text = edited ? edited : L"";
    if (edited && edited != text) KcPoolFree(record.instance->pool, edited);
    showCriteria(dialog, record, row);
  }
  if (gvIsKnownInstance(record.instance)) KcPoolFree(record.instance->pool, text);
}

// OK: blank criteria are dropped, every other one must compile.
bool confirm(HWND dialog, SortRecord& record) {
  std::vector<Criterion> kept;
  for (size_t row = 0; row < record.criteria.size(); ++row) {
    const std::wstring text = trimmed(record.criteria[row].text);
    if (text.empty()) continue;
    GVExprNode* tree = gvExprCompile(record.instance, text.c_str(), GV_EXPR_NO_KEYWORD, 0);
    if (!tree) {
      gvDialogWarning(record.instance, dialog, kMsgSortInvalid, kMsgTitleError);
      showCriteria(dialog, record, static_cast<int>(row));
      SetFocus(GetDlgItem(dialog, GV_SRT_LIST));
      return false;
    }
    gvExprFreeTree(record.instance->pool, tree);
    kept.push_back({text, record.criteria[row].order});
  }
  record.criteria = kept;
  return true;
}

void command(HWND dialog, SortRecord& record, int id, int code) {
  switch (id) {
    case GV_SRT_SOURCE: {
      // Taking a source item adds it as the last criterion.
      std::wstring item;
      if (code != LBN_SELCHANGE || gvDialogTakeChoice(dialog, GV_SRT_SOURCE, &item) < 0) return;
      record.criteria.push_back({item.substr(0, kItemChars), L'a'});
      showCriteria(dialog, record, static_cast<int>(record.criteria.size()) - 1);
      return;
    }
    case GV_SRT_LIST:
      if (code == LBN_SELCHANGE) showCriteria(dialog, record, selectedRow(dialog));
      else if (code == LBN_DBLCLK) editRow(dialog, record, selectedRow(dialog));
      return;
    case GV_SRT_ASCENDING: {
      const int row = selectedRow(dialog);
      if (code != BN_CLICKED || row < 0 || static_cast<size_t>(row) >= record.criteria.size()) return;
      record.criteria[static_cast<size_t>(row)].order =
          IsDlgButtonChecked(dialog, GV_SRT_ASCENDING) == BST_CHECKED ? L'a' : L'd';
      showCriteria(dialog, record, row);
      return;
    }
    case GV_SRT_REMOVE: {
      const int row = selectedRow(dialog);
      if (row < 0 || static_cast<size_t>(row) >= record.criteria.size()) return;
      record.criteria.erase(record.criteria.begin() + row);
      showCriteria(dialog, record, row < static_cast<int>(record.criteria.size()) ? row : row - 1);
      return;
    }
    case IDOK:
      if (confirm(dialog, record)) EndDialog(dialog, IDOK);
      return;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return;
    case GV_SRT_HELP: gvDialogShowHelp(record.instance, L"help.typeid.setsort"); return;
    default: return;
  }
}

INT_PTR CALLBACK sortProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      auto* record = reinterpret_cast<SortRecord*>(lParam);
      gvDialogBind(dialog, kProperty, record);
      gvDialogHelpButton(dialog, GV_SRT_HELP, record->instance, 1);
      gvDialogFillColumns(GetDlgItem(dialog, GV_SRT_SOURCE), record->instance, GV_DIALOG_COLUMNS_SORT);
      const INT tabStop = 120;
      SendDlgItemMessageW(dialog, GV_SRT_LIST, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
      for (int hint : {GV_SRT_HINT_DRAG, GV_SRT_HINT_EDIT})
        if (record->font) SendDlgItemMessageW(dialog, hint, WM_SETFONT, reinterpret_cast<WPARAM>(record->font), FALSE);
      showCriteria(dialog, *record, record->criteria.empty() ? -1 : 0);
      gvDialogPlace(dialog);
      return TRUE;
    }
    auto* record = static_cast<SortRecord*>(gvDialogRecord(dialog, kProperty));
    if (!record) return FALSE;
    switch (message) {
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC: return gvDialogColor(message, wParam, record->brush);
      case WM_COMMAND: command(dialog, *record, LOWORD(wParam), HIWORD(wParam)); return TRUE;
      case WM_DESTROY: gvDialogUnbind(dialog, kProperty); return FALSE;
      default: return FALSE;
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
    const INT_PTR answer = gvRunDialog(instance, GV_DLG_SORT, nullptr, GV_DIALOG_HOURGLASS | GV_DIALOG_DISABLE_POPUP,
                                       sortProcedure, reinterpret_cast<LPARAM>(&record));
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
    instance->childEdit = CreateWindowExW(0, L"EDIT", L"", kChildStyle, 0, 0, 0, 0, window_,
                                          reinterpret_cast<HMENU>(9), module, nullptr);
  if (!instance->childStatic)
    instance->childStatic = CreateWindowExW(0, L"kxgvstnet170", L"", kChildStyle, 0, 0, 0, 0, window_,
                                            reinterpret_cast<HMENU>(7), module, instance);
  for (HWND child : {instance->childEdit, instance->childStatic})
    if (child) SendMessageW(child, kBind, 0, 0);
  if (instance->childList && IsWindow(instance->childList)) DestroyWindow(instance->childList);
  instance->childList = CreateWindowExW(0, L"kxgvlbnet170", L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0, window_,
                                        nullptr, module, instance);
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
