// The "Specify Sort Columns" dialog: the report's row sort or a group's sort.
#include "dialogs/sort_dialog.h"

#include <cwctype>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvdesign/gvdesign.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "layout/registered_services.h"
#include "layout/report_names.h"
#include "propertymodel/property_variable.h"

namespace {

constexpr wchar_t kProperty[] = L"PSORTDLG";
constexpr UINT kTemplate = 3407;
constexpr int kHelp = 116;
constexpr UINT kHelpTopic = 131;

// Null until WM_INITDIALOG has stored the record, and again after WM_DESTROY has removed it; the
// dialog procedure tests for this.
GvSortDialog* RecordOf(HWND dialog) { return static_cast<GvSortDialog*>(pgvDialogPropertyGet(dialog, kProperty)); }

// True for the empty text too; Read tests for that first, to tell an empty cell from one holding
// just white space.
bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

// A source column dropped on a group's sort: its sum for the group, or its count when the
// report refuses the sum.
std::wstring GroupSortItem(GvPainterContext* painter, int group, const std::wstring& name) {
  // For group 2 and the column salary the texts are "sum(salary for group 2)" and, if that is not
  // valid, "count(salary for group 2)". The count is returned without a check of its own.
  const std::wstring tail = L" for group " + std::to_wstring(group) + L")";
  const std::wstring sum = L"sum(" + name + tail;
  if (pgvIsExpressionValid(painter, sum.c_str()) != GV_EXPR_INVALID) return sum;
  return L"count(" + name + tail;
}

// The report's row sort (group 0) takes a dropped column as it is, so no transform is given. The
// function returned holds the record's pointer and must not outlive the dialog.
GvDropTransform TransformOf(GvSortDialog* record) {
  if (!record->group) return nullptr;
  return [record](const std::wstring& name) { return GroupSortItem(record->painter, record->group, name); };
}

// Moves the record's entries into the target list, one row each with the expression in cell 1 and
// the order letter in cell 2, and fills the source list with the names that can be dragged.
void Fill(HWND dialog, GvSortDialog* record) {
  pgvDragListsOpen(&record->lists, dialog, record->painter);
  pgvDragListsBegin(&record->lists);
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  for (size_t i = 0; i < record->expressions.size(); ++i) {
    const int32_t row = pgvAppendListRow(target, record->expressions[i]);
    // Rows count from 1; a row that was not added is given no order.
    if (row > 0) pgvSetListCell(target, row, 2, std::wstring(1, record->orders[i]));
  }
  pgvFillColumnList(record->painter, GetDlgItem(dialog, GV_LIST_SOURCE), nullptr,
                    GV_NAMES_REPORT | GV_NAMES_COMPUTES | GV_NAMES_COLUMNS);
  // The texts stay with the old list until OK stores the new one.
  record->expressions.clear();
  record->orders.clear();
  pgvDragListsFinish(&record->lists);
}

// OK: every expression checked; the entries collected. False keeps the dialog open.
bool Read(HWND dialog, GvSortDialog* record) {
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  // Makes the control take over a cell still being edited. Without it the last typing would be
  // missing from the texts read below.
  SendMessageW(target, GV_MSG_ACCEPT_TEXT, 0, 0);
  const int32_t count = pgvListRowCount(target);
  // Entries are collected in local vectors and moved to the record at the end, so a refused
  // expression leaves the record as it was.
  std::vector<std::wstring> expressions;
  std::vector<wchar_t> orders;
  for (int32_t row = 1; row <= count; ++row) {
    const std::wstring text = pgvListCell(target, row, 1);
    if (text.empty()) continue;
    if (Blank(text)) {
      // A cell of mere white space is emptied, so it shows as unused if a later row keeps the
      // dialog open.
      pgvSetListCell(target, row, 1, L"");
      continue;
    }
    if (pgvCheckExpression(record->painter, record->check, text.c_str(), dialog, 0) == 0) {
      // The user is put back on the cell that failed, and the rows after it are not checked until
      // the next OK.
      GveSetCurrentCell(target, row, 1);
      SetFocus(target);
      return false;
    }
    const std::wstring order = pgvListCell(target, row, 2, 8);
    expressions.push_back(text);
    // Just the first letter counts, in either case: "desc" gives D, while "asc", an empty cell or
    // any other text gives A.
    orders.push_back(!order.empty() && towupper(order[0]) == L'D' ? L'D' : L'A');
  }
  record->expressions = std::move(expressions);
  record->orders = std::move(orders);
  return true;
}

// The keys lie in the same block as the list's head, so just the column texts need freeing before
// the block itself.
void FreeSortList(GvPainterContext* painter, GvSortList* sort) {
  if (!sort) return;
  for (int i = 0; i < sort->count; ++i)
    if (sort->keys[i].column) KcPoolFree(painter->pool, sort->keys[i].column);
  KcPoolFree(painter->pool, sort);
}

HWND OwnerOf(GvPainterContext* painter) { return painter->frame ? painter->frame : painter->viewWindow; }

// Runs when the module's static objects are set up and enters pgvSortDialog as the runner for sort
// dialogs. The constant exists for this side effect.
const int kRegistered = (pgvSetSortDialogRunner(&pgvSortDialog), 1);

}  // namespace

// Gives "salary D,name A" for a descending and an ascending key. A key without a column is skipped
// together with its comma, and a null list gives an empty text.
std::wstring pgvSortText(const GvSortList* sort) {
  std::wstring text;
  for (int i = 0; sort && i < sort->count; ++i) {
    if (!sort->keys[i].column) continue;
    if (!text.empty()) text += L",";
    text += std::wstring(sort->keys[i].column) + (sort->keys[i].direction ? L" D" : L" A");
  }
  return text;
}

extern "C" INT_PTR CALLBACK PGV_SortDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_INITDIALOG brings the record in its parameter; later messages read it from the window's
  // property. Messages that arrive before it, such as WM_SETFONT, find no record.
  GvSortDialog* record = message == WM_INITDIALOG ? reinterpret_cast<GvSortDialog*>(lparam) : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      Fill(dialog, record);
      KcDlgCenter(dialog);
      return TRUE;
    case WM_DESTROY:
      // The lists are closed while the record can still be reached; the property goes after that.
      // The record itself is freed by pgvSortDialog.
      if (record) pgvDragListsClose(&record->lists);
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return record && pgvDragMouse(&record->lists, message, lparam, TransformOf(record), nullptr) ? TRUE : FALSE;
    case WM_COMMAND: {
      if (!record) return FALSE;
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if ((id == GV_LIST_TARGET || id == GV_LIST_SOURCE) && code == GV_NOTIFY_ENTER) {
        GveSetActionCode(GetDlgItem(dialog, id), 1, 0);
        // OK is posted rather than handled here, so the list control finishes its own notification
        // before the dialog may close. The upper word is 0, which equals BN_CLICKED, so the IDOK
        // case below accepts it.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
      }
      if ((id == GV_LIST_TARGET || id == GV_LIST_SOURCE) && code == GV_NOTIFY_CLICKED) {
        pgvDragBegin(&record->lists, id);
        return TRUE;
      }
      if (id == GV_LIST_TARGET && code == GV_NOTIFY_DOUBLE_CLICKED) {
        pgvEditClickedRow(dialog, record->painter, record->check, record->group, false);
        return TRUE;
      }
      if (id == IDOK && code == BN_CLICKED) {
        // The dialog stays open when Read refuses a row. Its new entries are in the record by the
        // time EndDialog is called.
        if (Read(dialog, record)) EndDialog(dialog, 1);
        return TRUE;
      }
      // The notification code is not tested, so Escape, which also arrives as IDCANCEL, closes the
      // dialog as well.
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kHelp && code == BN_CLICKED) {
        SyShowHelp(record->painter->ide, kHelpTopic);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// Replaces the list behind `sort` by one built from the dialog's entries; with no entries the
// pointer stays null, which means no sort. The dialog's expressions and orders must have the same
// length.
void pgvStoreSortList(GvSortList** sort, GvSortDialog* dialog, GvPainterContext* painter) {
  FreeSortList(painter, *sort);
  *sort = nullptr;
  const size_t count = dialog->expressions.size();
  // The count is stored in 16 signed bits, so 32767 entries are the most a list can hold; more
  // leave the sort null.
  if (count > 0 && count < 32768) {
    // The list is one block: the head up to `keys`, then one key per entry. Three entries take the
    // offset of `keys` plus three times the size of a key.
    const size_t bytes = offsetof(GvSortList, keys) + sizeof(GvSortKey) * count;
    auto* list = static_cast<GvSortList*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
    if (list) {
      memset(list, 0, bytes);
      list->count = list->count2 = static_cast<int16_t>(count);
      for (size_t i = 0; i < count; ++i) {
        list->keys[i].column = KcPoolStrDup(painter->pool, dialog->expressions[i].c_str(), painter->subPool);
        list->keys[i].direction = dialog->orders[i] == L'D' ? 1 : 0;
      }
      *sort = list;
    }
  }
  // Just the report's own sort is announced to the frame, not a group's. A sort that was removed
  // is sent as an empty text.
  if (dialog->group == 0 && painter->frame) {
    const std::wstring text = pgvSortText(*sort);
    GvModifyRecord record{};
    record.kind = 2;
    record.text = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
    record.context = painter;
    if (record.text) {
      // SendMessageW returns after the frame has handled the message, so the record on the stack
      // and the text freed next are valid during that call and no longer.
      SendMessageW(painter->frame, 3202, 0, reinterpret_cast<LPARAM>(&record));
      KcPoolFree(painter->pool, const_cast<wchar_t*>(record.text));
    }
  }
}

// Runs the dialog modally over a record it owns. With any answer but OK the caller's list and the
// modified mark are left as they were.
int pgvSortDialog(GvPainterContext* painter, GvSortList** sort, int group) {
  (void)kRegistered;
  if (!painter || !sort) return 0;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  auto* record = new GvSortDialog{};
  record->painter = painter;
  record->group = static_cast<int16_t>(group);
  // The entries the list holds: its second count, within the first (the block's size).
  if (const GvSortList* list = *sort)
    for (int i = 0; i < list->count2 && i < list->count; ++i) {
      record->expressions.push_back(list->keys[i].column ? list->keys[i].column : L"");
      record->orders.push_back(list->keys[i].direction ? L'D' : L'A');
    }
  record->check = pgvNewExpressionCheck(painter);
  GveRegisterControlClass();
  const int answer =
      KcDialogBoxParam(kxgvd::Module(), kTemplate, OwnerOf(painter), PGV_SortDlgProc, reinterpret_cast<LPARAM>(record));
  // Both 0 for Cancel and a negative answer count as not accepted, so nothing is stored.
  const int result = answer > 0 ? 1 : 0;
  if (result) {
    painter->modified = 1;
    // Read has refilled the record's entries by now; Fill emptied them when the dialog opened.
    pgvStoreSortList(sort, record, painter);
  }
  if (record->check) pgvFreeExpressionCheck(painter, record->check);
  delete record;
  SetCursor(was);
  return result;
}
