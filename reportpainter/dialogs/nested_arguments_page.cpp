// The nested report arguments page.
#include "dialogs/nested_arguments_page.h"

#include <prsht.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_record.h"
#include "layout/layout_context.h"
#include "layout/nested_reports.h"
#include "layout/painter_utils.h"
#include "propertymodel/property_variable.h"

namespace {

// Shows the declared arguments of a nested report in a grid, takes one expression for each and
// stores the expressions on the nested report control. pgvNestedArgumentsSheet finds the control
// by name and runs a property sheet over a page record on its stack, which works on a copy of the
// expressions. The dialog procedure fills the grid from the record, Read checks the grid and
// replaces the record's list, and pgvInvokeNargsUpdate copies that list to the control. Grid rows
// follow the positions Shown returns, while the expression list is indexed by declared argument,
// so code that moves between them must translate.
constexpr UINT kTemplate = 3454;
constexpr UINT kTitle = 3579;
constexpr UINT kInvalid = 8207;
constexpr int kList = 111;
constexpr WORD kDoubleClicked = 1280;
constexpr int kName = 1, kType = 2, kExpression = 3;

GvNestedArgumentsPage* RecordOf(HWND page) { return reinterpret_cast<GvNestedArgumentsPage*>(pgvPageRecord(page)); }

// The length excludes the terminator, hence the buffer of one more character. A length of zero or
// less gives an empty text.
std::wstring Cell(HWND grid, int32_t row, int column) {
  const int32_t length = GveGetItemTextLength(grid, row, column, 0, 0);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(grid, row, column, text.data(), length + 1, 0, 0);
  return text.data();
}

// An empty text counts as blank too, so Read tests for empty first to tell the two cases apart.
bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

// The declared arguments that get a row (list arguments get none), in order.
std::vector<int> Shown(const GvArgumentList* definitions) {
  // Holds indexes into definitions->entries, empty for null definitions. Declared Number, Number
  // list, String give {0, 2}: grid row 1 is entry 0 and row 2 is entry 2.
  std::vector<int> shown;
  for (int i = 0; definitions && i < definitions->count; ++i)
    if (pgvNestedArgumentTypeName(definitions->entries[i].type)) shown.push_back(i);
  return shown;
}

// Frees the texts before the block that holds their pointers. The caller's pointer is left as it
// was, so it must be replaced afterwards.
void FreeList(GvPainterContext* painter, GvTextList* list) {
  if (!list) return;
  for (int i = 0; i < list->count; ++i)
    if (list->texts[i]) KcPoolFree(painter->pool, list->texts[i]);
  KcPoolFree(painter->pool, list);
}

// The struct already has room for one pointer, so a count of 3 adds two more. The block is zeroed
// so that slots not filled yet are null, which FreeList skips.
GvTextList* NewList(GvPainterContext* painter, int count) {
  const size_t size = sizeof(GvTextList) + sizeof(wchar_t*) * static_cast<size_t>(count > 1 ? count - 1 : 0);
  auto* list = static_cast<GvTextList*>(KcPoolAlloc(painter->pool, size, painter->subPool));
  if (!list) return nullptr;
  memset(list, 0, size);
  list->count = static_cast<int16_t>(count);
  return list;
}

void Fill(HWND page, GvNestedArgumentsPage* record) {
  HWND grid = GetDlgItem(page, kList);
  GveSendMessage(grid, GV_MSG_RESET, 0, 0);
  // A non-null result is a text that has to be given back with GveFreeString; its content is not
  // used.
  if (wchar_t* error = GveModifyWindow(grid, L"gridvale.color=67108864 gridvale.selected.mouse=no"))
    GveFreeString(error);
  const GvArgumentList* definitions = record->definitions;
  for (int index : Shown(definitions)) {
    // Rows have to stand in the order of Shown, because Read and Differs look for shown[i] in row
    // i + 1.
    const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0));
    if (row <= 0) break;
    const GvArgument& argument = definitions->entries[index];
    GveSetItemString(grid, row, kName, argument.name ? argument.name : L"");
    GveSetItemString(grid, row, kType, pgvNestedArgumentTypeName(argument.type));
    const GvTextList* list = record->expressions;
    // The list is indexed by declared argument, not by row, and may be absent or shorter than the
    // declarations; the cell is then left unset.
    if (list && index < list->count && list->texts[index]) GveSetItemString(grid, row, kExpression, list->texts[index]);
  }
  // With the filled flag set and the refill flag cleared, Activate returns early, so coming back
  // to the page does not overwrite what the user typed.
  record->head.flags = static_cast<uint8_t>((record->head.flags & ~GV_PAGE_REFILL) | GV_PAGE_LIST_FILLED);
}

void EditExpression(HWND page, GvNestedArgumentsPage* record) {
  HWND grid = GetDlgItem(page, kList);
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  GvPainterContext* painter = record->head.painter;
  if (row <= 0 || !painter) return;
  // Text still in the grid's editor is moved to its cell first; otherwise Cell would return the
  // value from before the current edit.
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  wchar_t* text = KcPoolStrDup(painter->pool, Cell(grid, row, kExpression).c_str(), painter->subPool);
  if (!text) return;
  // Starts as the same block as text, and the dialog may put another one in its place. Both are
  // freed below, the second only when it differs, which avoids freeing one block twice.
  wchar_t* edited = text;
  if (pgvModifyComputeDialog(painter, GetParent(page), record->check, &edited, 0, nullptr) == 1) {
    GveSetItemString(grid, row, kExpression, edited ? edited : L"");
    pgvPageChanged(page, 1);
  }
  if (edited && edited != text) KcPoolFree(painter->pool, edited);
  KcPoolFree(painter->pool, text);
}

void Refuse(HWND grid, int32_t row) {
  GveSetCurrentCell(grid, row, kExpression);
  SetFocus(grid);
}

// Returns 1 to accept the page and 0 to refuse it with the focus on the offending cell. The
// record's list is replaced only after all checks have passed, so a refusal leaves the earlier
// expressions in place.
int Read(HWND page, GvPropertyPage* head, int) {
  auto* record = reinterpret_cast<GvNestedArgumentsPage*>(head);
  GvPainterContext* painter = head->painter;
  if (!painter) return 1;
  HWND grid = GetDlgItem(page, kList);
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  const std::vector<int> shown = Shown(record->definitions);
  std::vector<std::wstring> texts;
  bool any = false;
  for (size_t i = 0; i < shown.size(); ++i) {
    texts.push_back(Cell(grid, static_cast<int32_t>(i + 1), kExpression));
    if (!texts.back().empty()) any = true;
  }
  // Leaving all rows empty is accepted and means no expressions; once one row has text, each row
  // needs one. Null definitions also end here, since they give no rows, and the code below relies
  // on that when it dereferences them.
  if (!any) {
    FreeList(painter, record->expressions);
    record->expressions = nullptr;
    return 1;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i + 1);
    if (texts[i].empty()) {
      Refuse(grid, row);
      return 0;
    }
    // A row of spaces counts as text in the test above, so it gets here; it is emptied before the
    // refusal so that the next attempt sees an empty row.
    if (Blank(texts[i])) {
      GveSetItemString(grid, row, kExpression, L"");
      Refuse(grid, row);
      return 0;
    }
    if (pgvCheckExpression(painter, record->check, texts[i].c_str(), GetParent(page), 0) != 1) {
      Refuse(grid, row);
      return 0;
    }
  }
  // Kinds are asked for in a second pass, when each expression has already passed
  // pgvCheckExpression.
  for (size_t i = 0; i < texts.size(); ++i) {
    int isString = 0, isNumber = 0;
    pgvCheckExpressionKinds(record->check, texts[i].c_str(), &isString, &isNumber);
    if (!pgvNestedArgumentFits(record->definitions->entries[shown[i]].type, isString, isNumber)) {
      pgvMessageBox(painter, GetParent(page), MB_OK | MB_ICONERROR, kInvalid);
      Refuse(grid, static_cast<int32_t>(i + 1));
      return 0;
    }
  }
  // One expression a declared argument: a list argument, which has no row, keeps its own.
  GvTextList* list = NewList(painter, record->definitions->count);
  if (!list) return 0;
  const GvTextList* old = record->expressions;
  // Shown rows are known to be non-empty here, so the fallback to the old text applies just to
  // arguments without a row. One that had no old text gets an empty string.
  for (int i = 0; i < record->definitions->count; ++i) {
    std::wstring text;
    for (size_t s = 0; s < shown.size(); ++s)
      if (shown[s] == i) text = texts[s];
    if (text.empty() && old && i < old->count && old->texts[i]) text = old->texts[i];
    list->texts[i] = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
  }
  // The old list has to live until this point because the loop above copies texts out of it.
  FreeList(painter, record->expressions);
  record->expressions = list;
  return 1;
}

// Whether the list shows other expressions than the record holds: an edit made by a program
// through the list's items sends no notice the page could mark changed by.
bool Differs(HWND page, const GvNestedArgumentsPage* record) {
  HWND grid = GetDlgItem(page, kList);
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  const std::vector<int> shown = Shown(record->definitions);
  const GvTextList* list = record->expressions;
  for (size_t i = 0; i < shown.size(); ++i) {
    // A missing expression compares as an empty text, so an untouched empty cell is not taken for
    // a change.
    const wchar_t* had = list && shown[i] < list->count && list->texts[shown[i]] ? list->texts[shown[i]] : L"";
    if (Cell(grid, static_cast<int32_t>(i + 1), kExpression) != had) return true;
  }
  return false;
}

int Skip(GvPropertyPage* page) { return (page->flags & GV_PAGE_NO_NESTED) != 0; }

void Activate(HWND page, GvPropertyPage* head) {
  auto* record = reinterpret_cast<GvNestedArgumentsPage*>(head);
  HWND grid = GetDlgItem(page, kList);
  // A page already filled is left alone unless a refill was requested.
  if ((head->flags & GV_PAGE_LIST_FILLED) && !(head->flags & GV_PAGE_REFILL)) return;
  if (head->flags & GV_PAGE_NO_NESTED) {
    GveSendMessage(grid, GV_MSG_RESET, 0, 0);
    EnableWindow(grid, FALSE);
    return;
  }
  EnableWindow(grid, TRUE);
  Fill(page, record);
}

const GvPageHandlers kHandlers = {GV_HELP_NESTED_ARGUMENTS, &Skip, &Read, 1, &Activate};

// The cast from the common head to the whole record holds because head is the first member of
// GvNestedArgumentsPage.
int PageUpdate(GvPropertyPage* page) {
  return pgvInvokeNargsUpdate(reinterpret_cast<GvNestedArgumentsPage*>(page)) ? 1 : 0;
}

}  // namespace

// The list bit is tested before the type, so a list of numbers gives null rather than "Number". An
// unknown type gives null as well, and Shown then leaves it out.
const wchar_t* pgvNestedArgumentTypeName(int type) {
  if (type & GV_ARGUMENT_LIST) return nullptr;
  switch (type) {
    case GV_ARGUMENT_NUMBER:
      return L"Number";
    case GV_ARGUMENT_DECIMAL:
      return L"Decimal";
    case GV_ARGUMENT_STRING:
      return L"String";
    case GV_ARGUMENT_DATETIME:
      return L"Datetime";
    case GV_ARGUMENT_DATE:
      return L"Date";
    case GV_ARGUMENT_TIME:
      return L"Time";
    default:
      return nullptr;
  }
}

// The list bit is masked off, so a list is judged by its element type. Decimal with isString 0 and
// isNumber 1 gives 1; Date with the same flags gives 0, as it needs both to be 0.
int pgvNestedArgumentFits(int type, int isString, int isNumber) {
  switch (type & ~GV_ARGUMENT_LIST) {
    case GV_ARGUMENT_NUMBER:
    case GV_ARGUMENT_DECIMAL:
      return isNumber && !isString;
    case GV_ARGUMENT_STRING:
      return isString;
    case GV_ARGUMENT_DATETIME:
    case GV_ARGUMENT_DATE:
    case GV_ARGUMENT_TIME:
      return !isString && !isNumber;
    default:
      return 0;
  }
}

extern "C" INT_PTR CALLBACK PGV_QFXnargsDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvNestedArgumentsPage*>(pgvPageAttach(page, lparam));
      if (!record) break;
      if (record->head.flags & GV_PAGE_NO_NESTED) {
        EnableWindow(GetDlgItem(page, kList), FALSE);
        break;
      }
      Fill(page, record);
      pgvPageChanged(page, 0);
      handled = TRUE;
      break;
    }
    case WM_COMMAND: {
      KcDlgCommand(page, message, wparam, lparam);
      GvNestedArgumentsPage* record = RecordOf(page);
      if (!record || LOWORD(wparam) != kList) break;
      if (HIWORD(wparam) == kDoubleClicked) {
        EditExpression(page, record);
      } else if (HIWORD(wparam) == GV_NOTIFY_ENTER) {
        GveSetActionCode(GetDlgItem(page, kList), 1, 0);
        // Enter in the grid works as the sheet's OK. The command is posted, not sent, so it runs
        // after this notification has returned.
        PostMessageW(GetParent(page), WM_COMMAND, IDOK, 0);
      } else if (HIWORD(wparam) == GV_NOTIFY_ITEM_CHANGED || HIWORD(wparam) == GV_NOTIFY_EDIT_CHANGED) {
        pgvPageChanged(page, 1);
      }
      handled = TRUE;
      break;
    }
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      GvNestedArgumentsPage* record = RecordOf(page);
      if (notice && record &&
          (notice->code == static_cast<UINT>(PSN_APPLY) || notice->code == static_cast<UINT>(PSN_KILLACTIVE)))
        if (!(record->head.flags & GV_PAGE_NO_NESTED) && Differs(page, record)) pgvPageChanged(page, 1);
      handled = pgvPageNotifyAnswer(page, notice, &kHandlers, handled);
      break;
    }
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

// A non-null result means the control was updated; PageUpdate turns it into 1 or 0. The control
// gets its own copy, since the page's list is freed when the sheet ends.
extern "C" void* __stdcall pgvInvokeNargsUpdate(GvNestedArgumentsPage* page) {
  GvPainterContext* painter = page ? page->head.painter : nullptr;
  if (!painter || !painter->canvas || !page->control) return nullptr;
  auto* control = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, page->control));
  if (!control || !control->nested) return nullptr;
  FreeList(painter, control->nested->arguments);
  control->nested->arguments = pgvCopyTextArray(page->expressions, painter);
  painter->modified = 1;
  page->head.flags |= GV_PAGE_SKIP_UNCHANGED;
  return control;
}

extern "C" int32_t __stdcall pgvNestedArgumentsSheet(HWND window, const wchar_t* object) {
  GvPainterContext* painter = nullptr;
  for (HWND at = window; at && !painter; at = GetParent(at)) painter = pgvContextOfWindow(at);
  if (!painter || !painter->canvas || !object) return -1;
  KXDrawGob* gob = nullptr;
  GvControlRecord* control = nullptr;
  // Takes the first control that has a nested report and whose name matches without regard to
  // case.
  for (KXDrawGob* at = kxDrawGetGobFirst(painter->canvas); at && !gob; at = kxDrawGetGobNext(painter->canvas, at)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, at));
    if (record && record->nested && record->name && _wcsicmp(record->name, object) == 0) {
      gob = at;
      control = record;
    }
  }
  if (!gob) return -1;
  KCSUBPOOL sub = KcSubPoolOpen(painter->pool);
  GvNestedArgumentsPage record{};
  record.head.painter = painter;
  record.head.ide = painter->ide;
  record.head.pool = painter->pool;
  record.head.subPool = sub;
  record.head.update = &PageUpdate;
  record.definitions = control->nested->declared;
  if (!record.definitions) record.head.flags |= GV_PAGE_NO_NESTED;
  // The page edits a copy, so cancelling leaves the control's arguments as they were.
  record.expressions = pgvCopyTextArray(control->nested->arguments, painter);
  record.check = pgvNewExpressionCheck(painter);
  record.control = gob;
  GveRegisterControlClass();
  PROPSHEETPAGEW page;
  wchar_t title[32];
  pgvFillPageDescription(&page, painter, kTemplate, PGV_QFXnargsDlgProc, &record.head, kTitle, title);
  PROPSHEETHEADERW header;
  wchar_t caption[128];
  pgvFillSheetHeader(&header, painter, kTitle, caption, &page, 1, 0);
  if (HWND root = header.hwndParent ? GetAncestor(header.hwndParent, GA_ROOT) : nullptr) header.hwndParent = root;
  const int result = KcPropertySheetShowHeader(&header) == 1 ? 1 : 0;
  // Read may have replaced the list, so the record's current pointer is freed, not the first copy.
  // Lists made by NewList come from the painter's subpool and would not go away with the sheet's
  // own subpool.
  FreeList(painter, record.expressions);
  if (record.check) pgvFreeExpressionCheck(painter, record.check);
  if (sub) KcSubPoolClose(painter->pool, sub);
  return result;
}
