// The stored-procedure update methods sheet: three pages over working copies of the
// report's update, insert and delete methods; a procedure picked on a page lists its
// arguments bound by name to a column, a computed field or nothing; the grid's value column
// rebinds an argument (an expression through the Modify Expression dialog); Apply stores the
// page's method on the data definition.
#include "dialogs/procedure_methods_sheet.h"

#include <prsht.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/procedure_picker.h"
#include "dialogs/property_page.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/report_names.h"
#include "propertymodel/property_variable.h"

namespace {

// Edits three stored-procedure methods as working copies, one to a page, and replaces a method on
// the data definition only when its page applies. The copy and the page's grid go together:
// argument i stands in grid row i + 1. Picking, resetting or rebinding changes both and clears the
// page's applied flag. The copy holds each argument's binding, while original and direction are
// taken from the grid when the page applies. Before a page is left or applied, cells that no
// longer match the copy are bound first. The records live on the stack of pgvStoredProcUpdateSheet
// for as long as the modal sheet runs.
constexpr int kGrid = 113, kProcedure = 112, kPick = 111, kReset = 114;
// Grid column numbers, counted from 1 like the rows.
constexpr int kName = 1, kValue = 2, kOriginal = 3, kDirection = 4;
constexpr UINT kCaption = 4067, kExpressionText = 4073, kUnusedText = 4074;
constexpr WORD kItemChanged = 256, kDoubleClicked = 1280;
// Messages to the property sheet, sent with the page's handle, that mark the page changed or
// unchanged.
constexpr UINT kChanged = 1128, kUnchanged = 1133;

std::wstring Loaded(UINT id) { return pgvFormatString(id); }

// The caller owns the result and returns it with Free. A null text stays null, so optional strings
// can be copied without a test.
wchar_t* Dup(GvPainterContext* painter, const wchar_t* text) {
  return text ? KcPoolStrDup(painter->pool, text, painter->subPool) : nullptr;
}

// Takes the pointer by reference and clears it, so freeing the same field again does nothing.
void Free(GvPainterContext* painter, wchar_t*& text) {
  if (text) KcPoolFree(painter->pool, text);
  text = nullptr;
}

// Gives a zeroed method of kind 1 with room for count arguments, or null when an allocation fails.
// With count 0 the list stays null.
GvProcedureMethod* NewMethod(GvPainterContext* painter, int count) {
  auto* method =
      static_cast<GvProcedureMethod*>(KcPoolAlloc(painter->pool, sizeof(GvProcedureMethod), painter->subPool));
  if (!method) return nullptr;
  // The zeroes matter: pgvFreeMethod looks at every pointer, including those of a method that was
  // only partly filled.
  memset(method, 0, sizeof(GvProcedureMethod));
  method->kind = 1;
  if (count > 0) {
    const size_t size = sizeof(GvMethodArgument) * static_cast<size_t>(count);
    method->argumentList = static_cast<GvMethodArgument*>(KcPoolAlloc(painter->pool, size, painter->subPool));
    if (!method->argumentList) {
      KcPoolFree(painter->pool, method);
      return nullptr;
    }
    memset(method->argumentList, 0, size);
    method->argumentCount = static_cast<int16_t>(count);
  }
  return method;
}

GvSPUpdatePage* RecordOf(HWND page) { return static_cast<GvSPUpdatePage*>(KcDlgGetData(page)); }

void SheetMessage(HWND page, UINT message) { pgvMethodPageMessage(page, message); }

std::wstring Cell(HWND grid, int32_t row, int column) { return pgvGridText(grid, row, column); }

void SetNumber(HWND grid, int32_t row, int column, double value) { pgvGridSetNumber(grid, row, column, value); }

int32_t Number(HWND grid, int32_t row, int column) { return pgvGridNumber(grid, row, column); }

// The name of the data definition's column that matches (exact or ignoring case), or null.
const wchar_t* ColumnNamed(GvPainterContext* painter, const std::wstring& name, bool ignoreCase) {
  const GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  for (int i = 0; data && data->columns && i < data->columnCount; ++i) {
    const wchar_t* column = data->columns[i].name;
    if (column && (ignoreCase ? _wcsicmp(column, name.c_str()) : wcscmp(column, name.c_str())) == 0) return column;
  }
  return nullptr;
}

// The computed field of the canvas that matches, or empty.
std::wstring ComputeNamed(GvPainterContext* painter, const std::wstring& name, bool ignoreCase) {
  for (const std::wstring& compute : pgvReportNames(painter, nullptr, GV_NAMES_COMPUTES))
    if ((ignoreCase ? _wcsicmp(compute.c_str(), name.c_str()) : wcscmp(compute.c_str(), name.c_str())) == 0)
      return compute;
  return L"";
}

// Expects an empty grid, since the argument index and the row number have to stay one apart for
// the other methods to find the right argument.
void FillGrid(HWND page, GvSPUpdatePage* record) {
  HWND grid = record->grid;
  const GvProcedureMethod* copy = record->copy;
  SetDlgItemTextW(page, kProcedure, copy && copy->procedure ? copy->procedure : L"");
  const std::wstring expression = Loaded(kExpressionText), unused = Loaded(kUnusedText);
  for (int i = 0; copy && copy->argumentList && i < copy->argumentCount; ++i) {
    const GvMethodArgument& a = copy->argumentList[i];
    const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0));
    // A failed insert ends the filling, because later arguments would land in the wrong rows.
    if (row <= 0) break;
    GveSetItemString(grid, row, kName, a.name ? a.name : L"");
    switch (a.source) {
      case GV_ARGUMENT_FROM_COLUMN:
        GveSetItemString(grid, row, kValue, a.item ? a.item : L"");
        SetNumber(grid, row, kOriginal, a.original);
        SetNumber(grid, row, kDirection, a.mode);
        break;
      case GV_ARGUMENT_FROM_COMPUTE:
        GveSetItemString(grid, row, kValue, a.item ? a.item : L"");
        SetNumber(grid, row, kOriginal, a.original);
        SetNumber(grid, row, kDirection, 0);
        break;
      // The cell shows a fixed text and not the expression itself, which is edited through the
      // dialog.
      case GV_ARGUMENT_FROM_EXPRESSION:
        GveSetItemString(grid, row, kValue, expression.c_str());
        SetNumber(grid, row, kDirection, 0);
        break;
      default:
        GveSetItemString(grid, row, kValue, unused.c_str());
        SetNumber(grid, row, kDirection, 0);
        break;
    }
  }
}

void Initialize(HWND page, GvSPUpdatePage* record) {
  record->grid = GetDlgItem(page, kGrid);
  // The procedure name is display only. It changes through Pick and Reset, which also replace the
  // copy.
  EnableWindow(GetDlgItem(page, kProcedure), FALSE);
  GvPainterContext* painter = record->sheet->painter;
  GveClearValues(record->grid, kValue);
  // The value list is numbered from 1, with the two fixed texts last: three names put the
  // expression entry at 4 and the unused entry at 5.
  int index = 1;
  for (const std::wstring& name : pgvReportNames(painter, nullptr, GV_NAMES_COLUMNS | GV_NAMES_COMPUTES))
    GveSetValue(record->grid, kValue, name.c_str(), index++);
  GveSetValue(record->grid, kValue, Loaded(kExpressionText).c_str(), index++);
  GveSetValue(record->grid, kValue, Loaded(kUnusedText).c_str(), index++);
  FillGrid(page, record);
  // Filling the grid is not an edit by the user, so the page starts out unchanged.
  SheetMessage(page, kUnchanged);
}

void Reset(HWND page, GvSPUpdatePage* record) {
  GvPainterContext* painter = record->sheet->painter;
  GveSendMessage(record->grid, GV_MSG_RESET, 0, 0);
  SetDlgItemTextW(page, kProcedure, L"");
  pgvFreeMethod(painter, record->copy);
  // The new method has no procedure name. Applying the page after a reset therefore empties the
  // stored slot.
  record->copy = NewMethod(painter, 0);
  record->applied = 0;
  SheetMessage(page, kChanged);
}

void Pick(HWND page, GvSPUpdatePage* record) {
  GvPainterContext* painter = record->sheet->painter;
  wchar_t* text = pgvPainterPickProc(painter, record->sheet->owner, 0);
  // With no procedure picked, the page keeps its copy and grid as they were.
  if (!text) return;
  GveSendMessage(record->grid, GV_MSG_RESET, 0, 0);
  pgvFreeMethod(painter, record->copy);
  record->copy = nullptr;
  // Taken after the picker has returned, as the list belongs to that pick. This method then owns
  // the list and frees it below, once the names have been copied out.
  GvRetrieveArgumentList* arguments = pgvTakePickedArguments(painter);
  const int count = arguments ? arguments->count : 0;
  record->copy = NewMethod(painter, count);
  const std::wstring unused = Loaded(kUnusedText);
  for (int i = 0; record->copy && i < count; ++i) {
    GvMethodArgument& a = record->copy->argumentList[i];
    const int32_t row = static_cast<int32_t>(GveSendMessage(record->grid, GV_MSG_INSERT_ROW, 0, 0));
    const std::wstring name = arguments->entries[i].name;
    a.name = Dup(painter, name.c_str());
    a.original = 0;
    GveSetItemString(record->grid, row, kName, name.c_str());
    SetNumber(record->grid, row, kOriginal, 0);
    // Names are compared ignoring case, and a column wins over a computed field of the same name.
    // Argument "ID" with a column "id" is bound and stored as "id", the column's spelling, because
    // Rebind later compares exactly.
    if (const wchar_t* column = ColumnNamed(painter, name, true)) {
      a.source = GV_ARGUMENT_FROM_COLUMN;
      a.mode = 1;
      a.item = Dup(painter, column);
      SetNumber(record->grid, row, kDirection, 1);
      GveSetItemString(record->grid, row, kValue, column);
    } else if (const std::wstring compute = ComputeNamed(painter, name, true); !compute.empty()) {
      a.source = GV_ARGUMENT_FROM_COMPUTE;
      a.mode = 0;
      a.item = Dup(painter, compute.c_str());
      SetNumber(record->grid, row, kDirection, 0);
      GveSetItemString(record->grid, row, kValue, compute.c_str());
    } else {
      // item stays null from the zeroed allocation, so Shown gives the same text as the cell and
      // Reconcile sees no change.
      a.source = GV_ARGUMENT_UNUSED;
      a.mode = 0;
      SetNumber(record->grid, row, kDirection, 0);
      GveSetItemString(record->grid, row, kValue, unused.c_str());
    }
  }
  if (arguments) KcPoolFree(painter->pool, arguments);
  const std::wstring procedure = pgvMethodProcedureText(text);
  KcPoolFree(painter->pool, text);
  if (record->copy) record->copy->procedure = Dup(painter, procedure.c_str());
  SetDlgItemTextW(page, kProcedure, procedure.c_str());
  record->applied = 0;
  SheetMessage(page, kChanged);
}

// The expression dialog for the argument of `row`: on OK its expression and kind change.
void EditExpression(HWND page, GvSPUpdatePage* record, int32_t row) {
  GvPainterContext* painter = record->sheet->painter;
  // Rows count from 1 and the argument list from 0. The check also covers a grid with no current
  // row.
  if (!record->copy || row < 1 || row > record->copy->argumentCount) return;
  GvMethodArgument& a = record->copy->argumentList[row - 1];
  if (pgvEditMethodExpression(painter, GetParent(page), &a.expression)) a.source = GV_ARGUMENT_FROM_EXPRESSION;
}

// Binds the argument of `row` to what its value cell names: an expression (through the
// dialog), nothing, a column, a computed field or, for any other text, nothing.
void Rebind(HWND page, GvSPUpdatePage* record, int32_t row, const std::wstring& text) {
  HWND grid = record->grid;
  GvPainterContext* painter = record->sheet->painter;
  GvMethodArgument& a = record->copy->argumentList[row - 1];
  // Handled before the old texts are freed, because the dialog starts from the argument's present
  // expression. The item is kept too, but an argument bound to an expression does not show it.
  if (text == Loaded(kExpressionText)) {
    EditExpression(page, record, row);
    SetNumber(grid, row, kDirection, 0);
    return;
  }
  Free(painter, a.item);
  Free(painter, a.expression);
  if (text == Loaded(kUnusedText)) {
    a.source = GV_ARGUMENT_UNUSED;
    SetNumber(grid, row, kDirection, 0);
    return;
  }
  // The comparison is exact here, unlike in Pick: typing "id" for a column "ID" does not bind to
  // that column.
  if (ColumnNamed(painter, text, false)) {
    SetNumber(grid, row, kOriginal, 0);
    a.source = GV_ARGUMENT_FROM_COLUMN;
    a.mode = 1;
    SetNumber(grid, row, kDirection, 1);
  } else if (!ComputeNamed(painter, text, false).empty()) {
    a.source = GV_ARGUMENT_FROM_COMPUTE;
    a.mode = 0;
    SetNumber(grid, row, kDirection, 0);
  } else {
    // Unknown text is kept as the item although the argument is unused. Shown then returns that
    // text, so Reconcile does not bind the same cell again each time.
    a.source = GV_ARGUMENT_UNUSED;
    a.mode = 0;
    SetNumber(grid, row, kDirection, 0);
  }
  a.item = Dup(painter, text.c_str());
}

void ItemChanged(HWND page, GvSPUpdatePage* record) {
  HWND grid = record->grid;
  const int column = static_cast<int>(GveSendMessage(grid, GV_MSG_CURRENT_COLUMN, 0, 0));
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  // The grid's edit text is read instead of the cell, and only its first 256 characters.
  wchar_t buffer[257] = {};
  GveGetEditText(grid, buffer, 257);
  // Cleared for a change in any column, because original and direction are also read from the grid
  // when the page applies.
  record->applied = 0;
  const std::wstring text = buffer;
  if (column != kValue || text.empty() || !record->copy || row < 1 || row > record->copy->argumentCount) return;
  Rebind(page, record, row, text);
}

// The text the value cell of an argument shows for its binding.
std::wstring Shown(const GvMethodArgument& a) {
  switch (a.source) {
    case GV_ARGUMENT_FROM_COLUMN:
    case GV_ARGUMENT_FROM_COMPUTE:
      return a.item ? a.item : L"";
    case GV_ARGUMENT_FROM_EXPRESSION:
      return Loaded(kExpressionText);
    default:
      return a.item && a.item[0] ? a.item : Loaded(kUnusedText);
  }
}

// Value cells changed without the grid's notice (an edit made through the grid's items
// sends none) are bound as the notice would have bound them: true when one was.
bool Reconcile(HWND page, GvSPUpdatePage* record) {
  if (!record->copy || !record->grid) return false;
  // Moves text still being typed into its cell, so that the comparison below sees it.
  GveSendMessage(record->grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  bool changed = false;
  for (int32_t row = 1; row <= record->copy->argumentCount; ++row) {
    const std::wstring text = Cell(record->grid, row, kValue);
    // If the argument is bound to "id" but its cell reads "name", the row is bound again. An empty
    // cell leaves the binding alone.
    if (text.empty() || text == Shown(record->copy->argumentList[row - 1])) continue;
    Rebind(page, record, row, text);
    record->applied = 0;
    changed = true;
  }
  return changed;
}

void Command(HWND page, GvSPUpdatePage* record, WORD id, WORD code) {
  switch (id) {
    case kPick:
      Pick(page, record);
      break;
    case kReset:
      Reset(page, record);
      break;
    case kGrid:
      if (code == kItemChanged) {
        ItemChanged(page, record);
        SheetMessage(page, kChanged);
      } else if (code == kDoubleClicked) {
        // Only the current row is looked at, so a double click in any column reopens the dialog
        // when that row's value cell shows the expression text.
        const int32_t row = static_cast<int32_t>(GveSendMessage(record->grid, GV_MSG_CURRENT_ROW, 0, 0));
        if (row > 0 && Cell(record->grid, row, kValue) == Loaded(kExpressionText)) {
          EditExpression(page, record, row);
          SheetMessage(page, kChanged);
        }
      }
      break;
    default:
      break;
  }
}

// Gives the sheet's apply pointer a function of the type it expects.
int ApplyPage(GvSPUpdatePage* page) { return pgvApplySPUpdatePage(page); }

}  // namespace

void pgvMethodPageMessage(HWND page, UINT message) {
  if (HWND sheet = GetParent(page)) SendMessageW(sheet, message, reinterpret_cast<WPARAM>(page), 0);
}

std::wstring pgvGridText(HWND grid, int32_t row, int column) {
  // The length excludes the terminator: a text of 5 characters needs a buffer of 6. Zero or a
  // negative answer gives an empty text.
  const int32_t length = GveGetItemTextLength(grid, row, column, 0, 0);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(grid, row, column, text.data(), length + 1, 0, 0);
  return text.data();
}

void pgvGridSetNumber(HWND grid, int32_t row, int column, double value) { GveSetItemNumber(grid, row, column, &value); }

int32_t pgvGridNumber(HWND grid, int32_t row, int column) {
  double value = 0;
  // A negative answer means there is no number to use, and 0 stands in for it. Fractions are cut.
  if (GveGetItemNumber(grid, row, column, &value, 0, 0) < 0) return 0;
  return static_cast<int32_t>(value);
}

// Returns 1 and replaces the caller's expression only when the dialog answers 1; otherwise the
// caller's string is left as it was.
int pgvEditMethodExpression(GvPainterContext* painter, HWND owner, wchar_t** expression) {
  if (!painter || !expression) return 0;
  wchar_t* start = KcPoolStrDup(painter->pool, *expression ? *expression : L"", painter->subPool);
  if (!start) return 0;
  // The dialog works through this pointer and may replace it with a string of its own. Comparing
  // it with start afterwards shows whether there is a second string to keep or free.
  wchar_t* edited = start;
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  int done = 0;
  if (pgvModifyComputeDialog(painter, owner, check, &edited, 0, nullptr) == 1) {
    // A replaced string is handed over without copying. An unreplaced one is duplicated, because
    // start is freed below in either case.
    Free(painter, *expression);
    *expression = edited && edited != start ? edited : Dup(painter, edited ? edited : L"");
    done = 1;
  } else if (edited && edited != start) {
    KcPoolFree(painter->pool, edited);
  }
  if (check) pgvFreeExpressionCheck(painter, check);
  KcPoolFree(painter->pool, start);
  return done;
}

int pgvShowMethodSheet(GvPainterContext* painter, UINT caption, const UINT resources[3], DLGPROC procedure,
                       void* const records[3]) {
  PROPSHEETPAGEW descriptions[3] = {};
  for (int i = 0; i < 3; ++i) {
    PROPSHEETPAGEW& d = descriptions[i];
    d.dwSize = PROPSHEETPAGEW_V1_SIZE;
    // Without flags the page title comes from the caption of its dialog template.
    d.dwFlags = 0;
    d.hInstance = kxgvd::Module();
    d.pszTemplate = MAKEINTRESOURCEW(resources[i]);
    d.pfnDlgProc = procedure;
    // Carries the page's record to the dialog procedure, so the records must outlive the sheet.
    d.lParam = reinterpret_cast<LPARAM>(records[i]);
  }
  PROPSHEETHEADERW header;
  wchar_t text[128];
  // The sheet steps through the descriptions by their size: they are packed at 40 bytes.
  alignas(PROPSHEETPAGEW) unsigned char packed[3 * PROPSHEETPAGEW_V1_SIZE];
  for (int i = 0; i < 3; ++i) memcpy(packed + i * PROPSHEETPAGEW_V1_SIZE, &descriptions[i], PROPSHEETPAGEW_V1_SIZE);
  pgvFillSheetHeader(&header, painter, caption, text, reinterpret_cast<PROPSHEETPAGEW*>(packed), 3, 0);
  // The sheet is owned by the painter's top-level window, as the painter's other sheets are.
  if (HWND root = header.hwndParent ? GetAncestor(header.hwndParent, GA_ROOT) : nullptr) header.hwndParent = root;
  return KcPropertySheetShowHeader(&header);
}

// Operation numbers and slots are ordered differently: operation 2 uses slot 2 and operation 3
// uses slot 1. An unknown operation gives -1, which has to be tested before indexing.
int pgvMethodSlot(int operation) {
  switch (operation) {
    case 1:
      return 0;
    case 2:
      return 2;
    case 3:
      return 1;
    default:
      return -1;
  }
}

// Cuts the tail at the procedure number and then drops the first nine characters, whatever they
// are. After those nine, "upd;0 x" gives "upd" and "upd;1 x" gives "upd;1". Without a semicolon
// nothing is cut from the end, so "upd x" stays whole. A text of nine characters or fewer gives an
// empty name.
std::wstring pgvMethodProcedureText(const wchar_t* executeText) {
  std::wstring text = executeText ? executeText : L"";
  const size_t semi = text.find(L';');
  if (semi != std::wstring::npos) {
    // Only a number of exactly 0 is removed. The digit test keeps ";01" out of this case, so its
    // number is kept up to the next blank.
    if (semi + 2 <= text.size() && _wcsnicmp(text.c_str() + semi, L";0", 2) == 0 &&
        (semi + 2 == text.size() || !iswdigit(text[semi + 2])))
      text.resize(semi);
    else if (const size_t blank = text.find(L' ', semi); blank != std::wstring::npos) text.resize(blank);
  }
  return text.size() > 9 ? text.substr(9) : L"";
}

GvProcedureMethod* pgvCopyMethod(GvPainterContext* painter, const GvProcedureMethod* method) {
  if (!method) return nullptr;
  // A method without a list is copied with count 0, whatever its own count says, so the loop below
  // never reads a missing list.
  GvProcedureMethod* copy = NewMethod(painter, method->argumentList ? method->argumentCount : 0);
  if (!copy) return nullptr;
  copy->kind = method->kind;
  copy->webService = pgvCopyWebServiceSource(painter, method->webService);
  copy->procedure = Dup(painter, method->procedure);
  copy->arguments = Dup(painter, method->arguments);
  for (int i = 0; i < copy->argumentCount; ++i) {
    const GvMethodArgument& from = method->argumentList[i];
    GvMethodArgument& to = copy->argumentList[i];
    // Takes over the plain values first. Each string is then replaced by its own duplicate, since
    // shared pointers would be freed twice by pgvFreeMethod.
    to = from;
    to.name = Dup(painter, from.name);
    to.item = Dup(painter, from.item);
    to.expression = Dup(painter, from.expression);
  }
  return copy;
}

// Frees the strings before the blocks that hold their pointers. The caller's own pointer is not
// cleared, so callers that go on using it set it anew.
void pgvFreeMethod(GvPainterContext* painter, GvProcedureMethod* method) {
  if (!method) return;
  for (int i = 0; method->argumentList && i < method->argumentCount; ++i) {
    GvMethodArgument& a = method->argumentList[i];
    Free(painter, a.name);
    Free(painter, a.item);
    Free(painter, a.expression);
  }
  if (method->argumentList) KcPoolFree(painter->pool, method->argumentList);
  pgvFreeWebServiceSource(painter, method->webService);
  Free(painter, method->procedure);
  Free(painter, method->arguments);
  KcPoolFree(painter->pool, method);
}

int pgvApplySPUpdatePage(GvSPUpdatePage* page) {
  if (!page || !page->sheet) return 0;
  GvPainterContext* painter = page->sheet->painter;
  GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  const int slot = pgvMethodSlot(page->operation);
  if (!data || slot < 0) return 0;
  // Makes pgvStoredProcUpdateSheet report a change even when the sheet is later cancelled.
  page->sheet->applied = 1;
  page->applied = 1;
  painter->modified = 1;
  pgvFreeMethod(painter, data->methods[slot]);
  // Cleared at once because the returns below can leave the slot without a new method.
  data->methods[slot] = nullptr;
  const GvProcedureMethod* copy = page->copy;
  // An empty procedure name removes the stored method, and that counts as a successful apply.
  if (!copy || !copy->procedure || !copy->procedure[0]) return 1;
  if (page->grid) GveSendMessage(page->grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  // The definition gets its own copy, as the page goes on editing its copy and the sheet frees
  // that one at the end.
  GvProcedureMethod* method = pgvCopyMethod(painter, copy);
  if (!method) return 1;
  method->kind = 1;
  Free(painter, method->arguments);
  for (int i = 0; i < method->argumentCount; ++i) {
    GvMethodArgument& a = method->argumentList[i];
    if (!page->grid) continue;
    // Edits to these two columns are not written to the page's copy, so the grid has the current
    // values. Argument 0 is read from row 1.
    a.original = Number(page->grid, i + 1, kOriginal);
    a.mode = static_cast<int16_t>(Number(page->grid, i + 1, kDirection));
  }
  data->methods[slot] = method;
  return 1;
}

extern "C" INT_PTR __stdcall pgvSPUpdatePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = static_cast<GvSPUpdatePage*>(KcDlgSetData(page, lparam));
      if (record && record->sheet) Initialize(page, record);
      handled = TRUE;
      break;
    }
    case WM_COMMAND: {
      KcDlgCommand(page, message, wparam, lparam);
      if (GvSPUpdatePage* record = RecordOf(page)) Command(page, record, LOWORD(wparam), HIWORD(wparam));
      handled = TRUE;
      break;
    }
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      GvSPUpdatePage* record = RecordOf(page);
      if (!notice || !record) break;
      const bool apply = notice->code == static_cast<UINT>(PSN_APPLY);
      // While the sheet is not visible, both notices pass without binding or applying anything.
      if ((apply || notice->code == static_cast<UINT>(PSN_KILLACTIVE)) && IsWindowVisible(GetParent(page))) {
        // Comes before the dirty test, because an edit found here marks the page changed and
        // clears its applied flag, which lets the apply below go ahead.
        if (Reconcile(page, record)) SheetMessage(page, kChanged);
        // A dirty page not applied yet applies; the page never refuses.
        if (apply && KcPropPageIsDirty(page) && !record->applied) {
          record->sheet->apply(record);
          SheetMessage(page, kUnchanged);
        }
        // Zero accepts the apply, or lets the page lose activation.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        handled = TRUE;
      }
      break;
    }
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

int pgvStoredProcUpdateSheet(GvPainterContext* painter) {
  if (!painter || !painter->layout || !painter->layout->data) return 0;
  GvDataDefinition* data = painter->layout->data;
  GvSPUpdateSheet sheet{};
  sheet.apply = &ApplyPage;
  sheet.module = kxgvd::Module();
  sheet.painter = painter;
  sheet.owner = painter->frame ? painter->frame : painter->viewWindow;
  sheet.pool = painter->pool;
  sheet.subPool = painter->subPool;
  // The grid's window class has to exist before the sheet creates pages that contain the control.
  GveRegisterControlClass();
  const struct {
    int16_t operation;
    UINT resource;
  } kinds[] = {{1, 3483}, {2, 3482}, {3, 3484}};
  GvSPUpdatePage pages[3] = {};
  UINT resources[3] = {};
  void* records[3] = {};
  for (int i = 0; i < 3; ++i) {
    pages[i].sheet = &sheet;
    pages[i].operation = kinds[i].operation;
    const GvProcedureMethod* stored = data->methods[pgvMethodSlot(kinds[i].operation)];
    // A stored method of kind 3 is not shown. Its page starts empty, and the stored one stays
    // unless that page applies.
    pages[i].copy = stored && stored->kind != 3 ? pgvCopyMethod(painter, stored) : NewMethod(painter, 0);
    resources[i] = kinds[i].resource;
    records[i] = &pages[i];
  }
  const int result =
      pgvShowMethodSheet(painter, kCaption, resources, reinterpret_cast<DLGPROC>(pgvSPUpdatePageProc), records);
  // The pointer is read from the page again, because Pick and Reset may have replaced the copy
  // made above. Applied methods are separate copies and are not touched.
  for (GvSPUpdatePage& page : pages) pgvFreeMethod(painter, page.copy);
  return result == 1 || sheet.applied ? 1 : 0;
}
