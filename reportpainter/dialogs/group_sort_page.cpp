// The group sort page.
#include "dialogs/group_sort_page.h"

#include <cstring>
#include <cwctype>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/drag_lists.h"
#include "dialogs/property_page.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/report_names.h"

namespace {

// Lets the user edit an ordered list of sort expressions as rows of a target list and turns them
// into a pool-allocated GvSortList. WM_INITDIALOG creates the page data and shows the current
// list; drops and double-click edits change the target rows and mark the page changed. Read checks
// the rows and copies them into the page data, and pgvInvokeGroupSortUpdate builds the new list
// from that copy, not from the windows. The update therefore has to come after a successful Read
// and before WM_DESTROY, which frees the page data.
constexpr int kCellLimit = 4096;

// The page's private data: the rows it read last and the lists' drag state.
struct SortPageData {
  GvPainterContext* painter = nullptr;
  // Owned by the page: made in WM_INITDIALOG and released through the same painter in WM_DESTROY.
  GvExpressionCheck* check = nullptr;
  GvDragLists lists{};
  int16_t group = 0;
  // texts and orders run in parallel: orders[i] belongs to texts[i]. Read replaces both together,
  // so their sizes stay equal.
  std::vector<std::wstring> texts;
  std::vector<wchar_t> orders;
};

SortPageData* DataOf(GvPropertyPage* record) { return record ? static_cast<SortPageData*>(record->data) : nullptr; }

// An empty text counts as blank too, so Read tests for emptiness first and clears just the cells
// that hold white space.
bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

std::vector<std::wstring> Column1(HWND list) {
  std::vector<std::wstring> texts;
  const int32_t count = pgvListRowCount(list);
  for (int32_t row = 1; row <= count; ++row) texts.push_back(pgvListCell(list, row, 1, kCellLimit));
  return texts;
}

void Fill(HWND page, GvGroupPage* record, SortPageData* data) {
  pgvDragListsOpen(&data->lists, page, data->painter);
  record->dragCursor = data->lists.cursor;
  pgvDragListsBegin(&data->lists);
  HWND target = GetDlgItem(page, GV_LIST_TARGET);
  // A null location and a null list both mean no sort and leave the target empty. The loop stops
  // at the smaller of count and count2, and a key without a column becomes a row with empty text,
  // which Read later skips.
  if (const GvSortList* list = record->sort ? *record->sort : nullptr)
    for (int i = 0; i < list->count2 && i < list->count; ++i) {
      const int32_t row = pgvAppendListRow(target, list->keys[i].column ? list->keys[i].column : L"");
      if (row > 0) pgvSetListCell(target, row, 2, list->keys[i].direction ? L"D" : L"A");
    }
  pgvFillColumnList(data->painter, GetDlgItem(page, GV_LIST_SOURCE), nullptr,
                    GV_NAMES_REPORT | GV_NAMES_COMPUTES | GV_NAMES_COLUMNS | GV_NAMES_ARGUMENTS);
  pgvDragListsFinish(&data->lists);
}

// Every non-empty row checked and read (a blank one cleared and left out): false keeps the
// user on the page with the bad cell current.
int Read(HWND page, GvPropertyPage* head, int) {
  SortPageData* data = DataOf(head);
  if (!data) return 1;
  HWND target = GetDlgItem(page, GV_LIST_TARGET);
  const int32_t count = pgvListRowCount(target);
  // The rows are gathered in locals and moved into the page data once the whole list has passed,
  // so a failed check leaves the previous copy intact.
  std::vector<std::wstring> texts;
  std::vector<wchar_t> orders;
  for (int32_t row = 1; row <= count; ++row) {
    const std::wstring text = pgvListCell(target, row, 1, kCellLimit);
    if (text.empty()) continue;
    if (Blank(text)) {
      pgvSetListCell(target, row, 1, L"");
      continue;
    }
    if (pgvCheckExpression(data->painter, data->check, text.c_str(), page, 0) == 0) {
      GveSetCurrentCell(target, row, 1);
      SetFocus(target);
      return 0;
    }
    const std::wstring order = pgvListCell(target, row, 2, 1);
    texts.push_back(text);
    // Order cells "", "A" and "d" are kept as A, A and d; the update settles upper and lower case.
    orders.push_back(order.empty() ? L'A' : order[0]);
  }
  data->texts = std::move(texts);
  data->orders = std::move(orders);
  return 1;
}

const GvPageHandlers kHandlers = {GV_HELP_GROUP_SORT, nullptr, &Read, 0, nullptr};

}  // namespace

// Any answer but GV_EXPR_INVALID keeps the sum. For the name salary and group 2 the text tried is
// "sum(salary for group 2)"; when that is refused, "count(salary for group 2)" is returned without
// a check of its own.
std::wstring pgvGroupSortItem(GvPainterContext* painter, int group, const std::wstring& name) {
  if (group == 0) return name;
  const std::wstring tail = L" for group " + std::to_wstring(group) + L")";
  const std::wstring sum = L"sum(" + name + tail;
  if (pgvIsExpressionValid(painter, sum.c_str()) != GV_EXPR_INVALID) return sum;
  return L"count(" + name + tail;
}

extern "C" INT_PTR CALLBACK PGV_QFXsortgDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvGroupPage*>(pgvPageAttach(page, lparam));
      // Leaving here keeps the page without data, and the mouse, command and destroy cases then
      // skip their work on the lists.
      if (!record || !record->head.painter) break;
      auto* data = new SortPageData{};
      data->painter = record->head.painter;
      data->group = record->group;
      data->check = pgvNewExpressionCheck(data->painter);
      record->head.data = data;
      GveRegisterControlClass();
      Fill(page, record, data);
      pgvPageChanged(page, 0);
      handled = TRUE;
      break;
    }
    case WM_DESTROY: {
      GvPropertyPage* head = pgvPageRecord(page);
      if (SortPageData* data = DataOf(head)) {
        pgvDragListsClose(&data->lists);
        // The cursor handle was copied from the drag lists in Fill, so it is dropped along with
        // them. The cast relies on head being the first member of GvGroupPage.
        reinterpret_cast<GvGroupPage*>(head)->dragCursor = nullptr;
        if (data->check) pgvFreeExpressionCheck(data->painter, data->check);
        delete data;
        // A later message or update then finds no page data instead of a freed pointer.
        head->data = nullptr;
      }
      break;
    }
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      SortPageData* data = DataOf(pgvPageRecord(page));
      if (!data) break;
      GvDropResult dropped = GV_DROP_NONE;
      const int group = data->group;
      GvPainterContext* painter = data->painter;
      if (pgvDragMouse(
              &data->lists, message, lparam,
              [painter, group](const std::wstring& name) { return pgvGroupSortItem(painter, group, name); },
              &dropped)) {
        if (dropped != GV_DROP_NONE) pgvPageChanged(page, 1);
        handled = TRUE;
      }
      break;
    }
    case WM_COMMAND: {
      KcDlgCommand(page, message, wparam, lparam);
      SortPageData* data = DataOf(pgvPageRecord(page));
      if (!data) break;
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (pgvDragListCommand(page, &data->lists, id, code, &handled)) break;
      if (id == GV_LIST_TARGET && code == GV_NOTIFY_DOUBLE_CLICKED) {
        HWND target = GetDlgItem(page, GV_LIST_TARGET);
        // The expressions are compared before and after the edit, so a double-click that changes
        // nothing does not mark the page changed.
        const std::vector<std::wstring> before = Column1(target);
        pgvEditClickedRow(page, data->painter, data->check, data->group, false);
        if (Column1(target) != before) pgvPageChanged(page, 1);
        handled = TRUE;
      }
      break;
    }
    case WM_NOTIFY:
      handled = pgvPageNotifyAnswer(page, reinterpret_cast<const NMHDR*>(lparam), &kHandlers, handled);
      break;
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

extern "C" int32_t __stdcall pgvInvokeGroupSortUpdate(GvGroupPage* page) {
  if (!page || !page->sort || !page->head.painter) return 0;
  GvPainterContext* painter = page->head.painter;
  // The column strings are pool blocks of their own, so they are freed before the list that holds
  // their pointers.
  if (GvSortList* old = *page->sort) {
    for (int i = 0; i < old->count; ++i)
      if (old->keys[i].column) KcPoolFree(painter->pool, old->keys[i].column);
    KcPoolFree(painter->pool, old);
  }
  *page->sort = nullptr;
  // Missing page data counts as no rows, which leaves the location null.
  const SortPageData* data = static_cast<const SortPageData*>(page->head.data);
  const size_t count = data ? data->texts.size() : 0;
  // The list stores its count as int16_t, so 32767 is the largest that fits. The location is
  // already null here and no longer points to the freed list.
  if (count == 0 || count > 32767) return 1;
  // keys is a trailing array: for 3 rows the block is the part before keys plus 3 times
  // sizeof(GvSortKey).
  const size_t bytes = offsetof(GvSortList, keys) + sizeof(GvSortKey) * count;
  auto* list = static_cast<GvSortList*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
  if (!list) return 1;
  memset(list, 0, bytes);
  list->count = list->count2 = static_cast<int16_t>(count);
  for (size_t i = 0; i < count; ++i) {
    list->keys[i].column = KcPoolStrDup(painter->pool, data->texts[i].c_str(), painter->subPool);
    // D or d gives direction 1 and other characters give 0; Fill shows them as D and A again.
    list->keys[i].direction = towupper(data->orders[i]) == L'D' ? 1 : 0;
  }
  *page->sort = list;
  return 1;
}

int pgvGroupSortPageUpdate(GvPropertyPage* page) {
  return pgvInvokeGroupSortUpdate(reinterpret_cast<GvGroupPage*>(page));
}
