// The property list's value editors: the code table of a column, the retrieval arguments of
// a composite report and the arguments of a nested report, each a grid of rows filled from
// the value's text and read back into it on OK.
#include "dialogs/value_editors.h"

#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/column_lists.h"
#include "layout/expression_check.h"
#include "layout/registered_services.h"
#include "propertymodel/property_variable.h"

namespace {

// Codes the grid sends in the high word of a WM_COMMAND's wParam; ValueEditorProc heeds them only
// when the low word is the grid's own ID.
constexpr WORD kTabbedPast = 2304;
constexpr WORD kEnterOnLast = 2307;
constexpr WORD kEditExpression = 1280;
constexpr int kClearArguments = 3350;

// One editor's resources. Run picks the entry with editor - 1 and the dialog procedures with a
// fixed index, so kKinds, kProcedures and those indexes must keep one order.
struct EditorKind {
  UINT dialog;
  int grid;
  // Also the number of text entries a row takes in Fill and gives in ReadBack.
  int width;  // cells a row
  // The window property under which the dialog keeps its ValueEditor.
  const wchar_t* property;
};
const EditorKind kKinds[] = {{3344, 3345, 2, L"VSCTDLG"}, {3346, 3347, 2, L"VSRADLG"}, {3348, 3349, 3, L"VSNADLG"}};

// The state of one open editor. It lives on Run's stack, which is enough because the dialog is
// modal; the procedure reaches it through the window property.
struct ValueEditor {
  GvPainterContext* painter;
  const EditorKind* kind;
  int editor;  // GV_VALUE_EDITOR_*
  const wchar_t* input;
  // Pool text made by ReadBack on OK, or null when the grid gave nothing; Run hands it to its
  // caller.
  wchar_t* output;
  // Made and freed by Run, for the nested arguments only; null in the other two editors.
  GvExpressionCheck* check;
};

// A cell's text, with rows and columns counted from 1. A length of zero or less gives the empty
// text, so callers cannot tell an empty cell from one that could not be read.
std::wstring Cell(HWND grid, int row, int column) {
  const int32_t length = GveGetItemTextLength(grid, row, column, 0, 0);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(grid, row, column, text.data(), length + 1, 0, 0);
  return text.data();
}

int32_t Rows(HWND grid) { return static_cast<int32_t>(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0)); }

// A new row after the last (row 0 appends): its number, or 0.
int32_t AppendRow(HWND grid) { return static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0)); }

// Lays the input text out in the grid. Without a text one blank row is added, so there is
// something to type into.
void Fill(HWND dialog, ValueEditor* record) {
  HWND grid = GetDlgItem(dialog, record->kind->grid);
  const wchar_t* text = record->input;
  if (!text || !text[0]) {
    GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0);
    return;
  }
  std::vector<std::wstring> entries;
  // Pairs are flattened to display, data, display, data, so the loop below serves all three
  // editors.
  if (record->editor == GV_VALUE_EDITOR_CODE_TABLE) {
    for (const GvCodePair& pair : pgvParseCodeTable(text)) {
      entries.push_back(pair.first);
      entries.push_back(pair.second);
    }
  } else {
    entries = pgvSplitBars(text);
  }
  int32_t row = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // A new row starts at every multiple of the width: with width 3, entry 4 (i = 3) opens row 2
    // and goes to its column 1. If the row was refused, row is 0 and the entries meant for it are
    // skipped.
    if (i % record->kind->width == 0) row = AppendRow(grid);
    if (row > 0) GveSetItemString(grid, row, static_cast<int32_t>(i % record->kind->width) + 1, entries[i].c_str());
  }
}

// The grid read back into the record's output text (none for no rows).
void ReadBack(HWND dialog, ValueEditor* record) {
  HWND grid = GetDlgItem(dialog, record->kind->grid);
  // Text still being typed in a cell is not in the rows until it is accepted, so this comes before
  // any cell is read.
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  int32_t rows = Rows(grid);
  if (rows <= 0) return;
  std::wstring text;
  if (record->editor == GV_VALUE_EDITOR_CODE_TABLE) {
    std::vector<GvCodePair> pairs;
    for (int32_t row = 1; row <= rows; ++row) pairs.emplace_back(Cell(grid, row, 1), Cell(grid, row, 2));
    while (!pairs.empty() && pairs.back().first.empty() && pairs.back().second.empty()) pairs.pop_back();
    // Blank pairs have been dropped from the end only; one between filled pairs is kept. With none
    // left the output stays null.
    if (pairs.empty()) return;
    text = pgvCodeTableText(pairs);
  } else {
    if (record->editor == GV_VALUE_EDITOR_RETRIEVAL_ARGUMENTS) {
      // Retrieval arguments need both cells, so incomplete rows are removed. Going from the last
      // row up keeps the numbers of the rows still to be checked unchanged by a deletion.
      for (int32_t row = rows; row >= 1; --row)
        if (Cell(grid, row, 1).empty() || Cell(grid, row, 2).empty()) GveSendMessage(grid, GV_MSG_DELETE_ROW, 0, row);
      rows = Rows(grid);
      if (rows <= 0) return;
    }
    // Cells are taken row by row, the order Fill expects: rows (a, b) and (c, d) give "a|b|c|d".
    std::vector<std::wstring> cells;
    for (int32_t row = 1; row <= rows; ++row)
      for (int column = 1; column <= record->kind->width; ++column) cells.push_back(Cell(grid, row, column));
    text = pgvJoinBars(cells);
  }
  record->output = KcPoolStrDup(record->painter->pool, text.c_str(), record->painter->subPool);
}

// Adds a row when the user leaves the last one by keyboard, and moves there. Drawing is off
// meanwhile to avoid flicker; turning it on again paints nothing by itself, hence the explicit
// redraw.
void AppendFromKeyboard(HWND dialog, ValueEditor* record) {
  HWND grid = GetDlgItem(dialog, record->kind->grid);
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  const int32_t row = AppendRow(grid);
  if (row > 0) {
    GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
    GveSendMessage(grid, GV_MSG_FIRST_COLUMN, 0, row);
  }
  SetFocus(grid);
  SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Opens the expression dialog on column 3 of the clicked row, or of the current row when no row
// was clicked.
void EditExpression(HWND dialog, ValueEditor* record) {
  HWND grid = GetDlgItem(dialog, record->kind->grid);
  int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CLICKED_ROW, 0, 0));
  if (row <= 0) row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  if (row <= 0) return;
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  wchar_t* text = KcPoolStrDup(record->painter->pool, Cell(grid, row, 3).c_str(), record->painter->subPool);
  if (!text) return;
  // The dialog may put another pointer here. The original is kept apart so that each text is freed
  // once, whether or not it was replaced.
  wchar_t* edited = text;
  if (pgvModifyComputeDialog(record->painter, dialog, record->check, &edited, 0, nullptr) == 1)
    GveSetItemString(grid, row, 3, edited ? edited : L"");
  if (edited && edited != text) KcPoolFree(record->painter->pool, edited);
  KcPoolFree(record->painter->pool, text);
}

// Empties column 3 of every row and leaves the rows and their other columns. Pending text is
// accepted first, so that it cannot land in a cell after it was cleared.
void ClearArguments(HWND dialog, ValueEditor* record) {
  HWND grid = GetDlgItem(dialog, record->kind->grid);
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  const int32_t rows = Rows(grid);
  for (int32_t row = 1; row <= rows; ++row) GveSetItemString(grid, row, 3, L"");
}

INT_PTR CALLBACK ValueEditorProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, int index) {
  const EditorKind& kind = kKinds[index];
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<ValueEditor*>(lparam);
    if (!pgvDialogPropertyOpen(dialog, kind.property, record)) return FALSE;
    Fill(dialog, record);
    KcDlgCenter(dialog);
    // FALSE tells Windows not to set the default focus itself.
    return FALSE;
  }
  if (message == WM_DESTROY) {
    // Window properties have to be removed before their window is gone.
    pgvDialogPropertyRemove(dialog, kind.property);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  // Controls can send commands while no record is attached; those are swallowed.
  auto* record = static_cast<ValueEditor*>(pgvDialogPropertyGet(dialog, kind.property));
  if (!record) return TRUE;
  const int id = LOWORD(wparam);
  const WORD code = HIWORD(wparam);
  if (id == IDOK) {
    // The grid must be read while the dialog and its controls still exist.
    ReadBack(dialog, record);
    EndDialog(dialog, 1);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  } else if (id == kind.grid && record->editor == GV_VALUE_EDITOR_NESTED_ARGUMENTS && code == kEditExpression) {
    EditExpression(dialog, record);
  } else if (id == kind.grid && record->editor != GV_VALUE_EDITOR_NESTED_ARGUMENTS &&
             (code == kTabbedPast || code == kEnterOnLast)) {
    AppendFromKeyboard(dialog, record);
  } else if (id == kClearArguments && record->editor == GV_VALUE_EDITOR_NESTED_ARGUMENTS) {
    ClearArguments(dialog, record);
  } else {
    return FALSE;
  }
  return TRUE;
}

// Runs one editor modally: 1 after OK, with *out a pool text the caller owns or null when the grid
// gave none; 0 after Cancel, a failure or bad arguments, with *out null.
int Run(GvPainterContext* painter, int editor, const wchar_t* text, wchar_t** out) {
  if (out) *out = nullptr;
  if (!painter || !out || editor < 1 || editor > 3) return 0;
  static DLGPROC const kProcedures[] = {PGV_CodeTableDlgProc, PGV_RetrievalArgsDlgProc, PGV_NestArgsDlgProc};
  ValueEditor record{painter, &kKinds[editor - 1], editor, text, nullptr, nullptr};
  if (editor == GV_VALUE_EDITOR_NESTED_ARGUMENTS) record.check = pgvNewExpressionCheck(painter);
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  GveRegisterControlClass();
  HWND owner = painter->viewWindow ? painter->viewWindow : painter->frame;
  const int ended = KcDialogBoxParam(kxgvd::Module(), record.kind->dialog, owner, kProcedures[editor - 1],
                                     reinterpret_cast<LPARAM>(&record));
  ShowCursor(FALSE);
  SetCursor(was);
  if (record.check) pgvFreeExpressionCheck(painter, record.check);
  if (ended != 1) {
    if (record.output) KcPoolFree(painter->pool, record.output);
    return 0;
  }
  // OK counts as a change even when the text came back the same.
  painter->modified = 1;
  *out = record.output;
  return 1;
}

// Static initialization installs Run as the runner, so no explicit call is needed; the comma only
// gives the constant a value.
const int kRegistered = (pgvSetValueEditorRunner(&Run), 1);

}  // namespace

// "a||b" gives "a", "" and "b"; a null or empty text gives one empty entry, not none.
std::vector<std::wstring> pgvSplitBars(const wchar_t* text) {
  std::vector<std::wstring> parts(1);
  for (const wchar_t* at = text ? text : L""; *at; ++at) {
    if (*at == L'|') parts.emplace_back();
    else parts.back() += *at;
  }
  return parts;
}

// The reverse of pgvSplitBars for entries that hold no bar themselves.
std::wstring pgvJoinBars(const std::vector<std::wstring>& parts) {
  std::wstring text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += L'|';
    text += parts[i];
  }
  return text;
}

extern "C" INT_PTR CALLBACK PGV_CodeTableDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  (void)kRegistered;
  return ValueEditorProc(dialog, message, wparam, lparam, 0);
}

extern "C" INT_PTR CALLBACK PGV_RetrievalArgsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return ValueEditorProc(dialog, message, wparam, lparam, 1);
}

extern "C" INT_PTR CALLBACK PGV_NestArgsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return ValueEditorProc(dialog, message, wparam, lparam, 2);
}
