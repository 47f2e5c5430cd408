// "Column Specifications" (template 3440): one grid row per listed column of the data
// source with its name, type and database name, and its initial value, validation
// expression and validation message to edit; OK checks every expression and message before
// any column changes.
#include "dialogs/column_settings_dialog.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "dialogs/property_page.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/layout_writer.h"
#include "layout/painter_utils.h"

namespace {

constexpr UINT kTemplate = 3440;
constexpr int kGrid = 111;
constexpr int kHelp = 112;
constexpr UINT kNotAString = 3787;
// Window property that leads the dialog procedure back to its record on later messages; it is set
// on WM_INITDIALOG and removed on WM_DESTROY.
constexpr const wchar_t* kProperty = L"PIVDLG";
// The grid's columns (gvobjtypes' column-fields grid).
constexpr int kName = 1, kType = 2, kInitial = 6, kValidation = 7, kMessage = 8, kDbName = 9;

// Lives on the stack of pgvColumnSpecsDialogMode while the modal dialog runs. readOnly selects the
// layout in Fill and help topic 102 instead of 103.
struct ColumnSpecs {
  GvPainterContext* painter;
  int readOnly;
};

// Null when the painter, its layout or the layout's data is missing, so callers test one pointer
// instead of three.
GvDataDefinition* Data(GvPainterContext* painter) {
  return painter && painter->layout ? painter->layout->data : nullptr;
}

// The columns the dialog lists: those of the data source (computed columns stay out).
std::vector<GvColumnEntry*> Listed(GvPainterContext* painter) {
  // Computed columns are skipped, so a grid row is not an index into data->columns: with a,
  // computed b, and c, grid row 2 is c. Fill and Store both use this list and rely on its order,
  // as grid row n is entry n - 1 here.
  std::vector<GvColumnEntry*> columns;
  GvDataDefinition* data = Data(painter);
  if (!data || !data->columns) return columns;
  for (int i = 0; i < data->columnCount; ++i)
    if (!data->columns[i].compute) columns.push_back(&data->columns[i]);
  return columns;
}

// Asks for the length first and sizes the buffer for it plus the terminator. A length of 0 or less
// gives an empty string, so a failed request and an empty cell look the same to callers.
std::wstring Cell(HWND grid, int32_t row, int column) {
  const int32_t length = GveGetItemTextLength(grid, row, column, 0, 0);
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(grid, row, column, text.data(), length + 1, 0, 0);
  return text.data();
}

// True for the empty string as well, which is why Store tests for empty before it asks for blank.
bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

// A non-null answer is an error text that the caller has to free. Here it is freed without being
// shown, so a refused setting passes silently.
void Apply(HWND grid, const wchar_t* text) {
  if (wchar_t* error = GveModifyWindow(grid, text)) GveFreeString(error);
}

// Gives -1 when the answer does not begin with a digit: "250" becomes 250, "!" becomes -1.
// Negative answers also end as -1, so this suits widths but not values that may be below zero.
int32_t Describe(HWND grid, const wchar_t* request) {
  wchar_t* answer = GveDescribeWindow(grid, request);
  const int32_t value = answer && answer[0] >= L'0' && answer[0] <= L'9' ? _wtoi(answer) : -1;
  GveFreeString(answer);
  return value;
}

void Fill(HWND dialog, ColumnSpecs* record) {
  HWND grid = GetDlgItem(dialog, kGrid);
  wchar_t text[256];
  // _snwprintf writes no terminator when the text fills the count, so index 255 is zeroed by hand.
  // The later prints into this buffer also stop at 255 characters and leave that zero in place.
  _snwprintf(text, 255, L"gridvale.color=%ld gridvale.selected.mouse=no", 67108864L);
  text[255] = 0;
  Apply(grid, text);
  for (GvColumnEntry* column : Listed(record->painter)) {
    // Inserting at 0 appends, which keeps the rows in the order of Listed. A failed insert ends
    // the filling and leaves fewer rows than columns; Store allows for that by taking the smaller
    // count.
    const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0));
    if (row <= 0) break;
    GveSetItemString(grid, row, kName, column->name ? column->name : L"");
    if (column->dbName) GveSetItemString(grid, row, kDbName, column->dbName);
    GveSetItemString(grid, row, kType,
                     pgvColumnSpecTypeText(column->type, column->charLength, column->decimals).c_str());
    GveSetItemString(grid, row, kInitial, column->initial ? column->initial : L"");
    GveSetItemString(grid, row, kValidation, column->validation ? column->validation : L"");
    GveSetItemString(grid, row, kMessage, column->validationMessage ? column->validationMessage : L"");
  }
  // Besides locking the grid, this mode hides the initial value, validation and message columns.
  if (record->readOnly) {
    _snwprintf(text, 255, L"gridvale.readonly=yes #%d.visible=0 #%d.visible=0 #%d.visible=0", kInitial, kValidation,
               kMessage);
    Apply(grid, text);
    // Help takes Cancel's place.
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    RECT box{};
    GetWindowRect(cancel, &box);
    // GetWindowRect answers in screen coordinates while a child window is placed in those of its
    // parent, so both corners are mapped before Help is moved.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    ShowWindow(cancel, SW_HIDE);
    SetWindowPos(GetDlgItem(dialog, kHelp), nullptr, box.left, box.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // The name column stays in a left pane.
  const int32_t rowWidth = Describe(grid, L"get_row.width");
  const int32_t nameWidth = Describe(grid, L"name.width");
  // The split lies past the name column: a row width of 60 and a name width of 300 give 300 + 60 +
  // 2 = 362. Without a name width it is 2 * 60 + 2 = 122; without a row width it is 0, which
  // leaves the grid unsplit.
  const int32_t split = rowWidth < 0 ? 0 : (nameWidth >= 0 ? nameWidth + rowWidth + 2 : 2 * rowWidth + 2);
  if (split != 0) {
    _snwprintf(text, 255, L"gridvale.HORIZONTALSCROLLSPLIT=%ld gridvale.HORIZONTALSCROLLPOSITION2=%ld",
               static_cast<long>(split), static_cast<long>(split));
    Apply(grid, text);
  }
}

// A pool copy of a cell's text, none for an empty one.
wchar_t* Copy(GvPainterContext* painter, const std::wstring& text) {
  return text.empty() ? nullptr : KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
}

// The old text is freed before the copy is made, so `text` must not refer to the slot's own
// storage; the callers pass strings read from the grid. An empty text leaves null in the slot.
void Replace(GvPainterContext* painter, wchar_t** slot, const std::wstring& text) {
  if (*slot) KcPoolFree(painter->pool, *slot);
  *slot = Copy(painter, text);
}

// The kept source with `text` applied: true when the report took it (the kept source is
// then the changed one); else the engine's message is shown and nothing changes.
bool ApplyToKeptSource(GvPainterContext* painter, HWND dialog, const std::wstring& text) {
  // Without a kept source there is nothing to bring in line, and one the engine cannot load is
  // left alone. Both count as success, so Store goes on to the column records.
  if (!painter->syntax) return true;
  // The change is tried on a scratch object, so a refused modify cannot leave the kept source half
  // changed.
  GveObject* scratch = GveCreateFromSyntax(painter->syntax, nullptr, nullptr, 0);
  if (!scratch) return true;
  wchar_t* source = nullptr;
  if (wchar_t* error = GveModify(scratch, text.c_str())) {
    MessageBoxW(dialog, error, L"gvModify Error", MB_ICONERROR | MB_OK);
    GveFreeString(error);
  } else {
    source = GveDescribe(scratch, L"gridvale.syntax");
  }
  GveDestroyObject(scratch);
  // The new syntax is copied into the pool before the old one is freed; if describing or copying
  // fails, the old source stays and the answer is false.
  wchar_t* kept = source ? KcPoolStrDup(painter->pool, source, painter->subPool) : nullptr;
  GveFreeString(source);
  if (!kept) return false;
  KcPoolFree(painter->pool, painter->syntax);
  painter->syntax = kept;
  return true;
}

// OK: every validation expression and message checked first; then the texts stored.
bool Store(HWND dialog, ColumnSpecs* record) {
  GvPainterContext* painter = record->painter;
  HWND grid = GetDlgItem(dialog, kGrid);
  // Commits a cell that is still being edited, so that the reads below see its text.
  GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  const std::vector<GvColumnEntry*> columns = Listed(painter);
  // The smaller of the two counts keeps columns[row - 1] in range when the grid holds fewer rows
  // than there are columns.
  const int32_t rows = std::min<int32_t>(static_cast<int32_t>(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0)),
                                         static_cast<int32_t>(columns.size()));
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  bool stopped = false;
  for (int32_t row = 1; row <= rows && !stopped; ++row) {
    const std::wstring validation = Cell(grid, row, kValidation);
    if (!validation.empty()) {
      // A cell of nothing but white space counts as -1 and is emptied, as is one for which the
      // check answers below zero. An answer of 0 stops the run with the cursor on the cell; a
      // positive one passes.
      const int valid = Blank(validation) ? -1 : pgvCheckExpression(painter, check, validation.c_str(), dialog, 2);
      if (valid < 0) {
        GveSetItemString(grid, row, kValidation, L"");
      } else if (valid == 0) {
        GveSetCurrentCell(grid, row, kValidation);
        stopped = true;
        break;
      }
    }
    const std::wstring message = Cell(grid, row, kMessage);
    if (message.empty()) continue;
    const int valid = Blank(message) ? -1 : pgvCheckExpression(painter, check, message.c_str(), dialog, 0);
    if (valid < 0) {
      GveSetItemString(grid, row, kMessage, L"");
    } else if (valid == 0) {
      GveSetCurrentCell(grid, row, kMessage);
      stopped = true;
    } else if (check && check->resultType != GV_EXPR_TYPE_STRING) {
      // A valid message expression must also yield a string; resultType was left in `check` by the
      // call just above.
      pgvMessageBox(painter, dialog, MB_ICONWARNING | MB_OK, kNotAString);
      GveSetCurrentCell(grid, row, kMessage);
      stopped = true;
    }
  }
  if (check) pgvFreeExpressionCheck(painter, check);
  if (stopped) {
    SetFocus(grid);
    return false;
  }
  // The changed texts go into the kept source first: a text the report refuses changes
  // nothing.
  std::wstring modify;
  for (int32_t row = 1; row <= rows; ++row) {
    const GvColumnEntry* column = columns[static_cast<size_t>(row - 1)];
    // A column with no name or a default one is kept out of the modify text; its texts go into the
    // column records alone.
    if (!column->name || !column->name[0] || pgvIsColumnDefaultName(column->name)) continue;
    const struct {
      const wchar_t* attribute;
      const wchar_t* had;
      int cell;
    } fields[] = {{L"initial", column->initial, kInitial},
                  {L"validation", column->validation, kValidation},
                  {L"validationmsg", column->validationMessage, kMessage}};
    for (const auto& field : fields) {
      const std::wstring now = Cell(grid, row, field.cell);
      // An absent text and an empty cell compare equal, so untouched fields add nothing. A changed
      // initial value of column qty adds "qty.initial=", the quoted value and a space that parts
      // it from the next entry.
      if (now == (field.had ? field.had : L"")) continue;
      modify += std::wstring(column->name) + L"." + field.attribute + L"=" + pgvQuotedValue(now.c_str()) + L" ";
    }
  }
  if (!modify.empty() && !ApplyToKeptSource(painter, dialog, modify)) {
    SetFocus(grid);
    return false;
  }
  // Comes after ApplyToKeptSource has agreed; storing earlier would leave the records changed
  // after a refusal.
  for (int32_t row = 1; row <= rows; ++row) {
    GvColumnEntry* column = columns[static_cast<size_t>(row - 1)];
    Replace(painter, &column->initial, Cell(grid, row, kInitial));
    Replace(painter, &column->validation, Cell(grid, row, kValidation));
    Replace(painter, &column->validationMessage, Cell(grid, row, kMessage));
  }
  return true;
}

}  // namespace

// The buffer starts zeroed and at most 47 of its 48 characters are printed, so the text stays
// terminated. Length matters for type 1 alone and decimals for type 10 alone.
std::wstring pgvColumnSpecTypeText(int16_t type, int32_t length, int16_t decimals) {
  wchar_t text[48] = {};
  switch (type) {
    case 1:
      _snwprintf(text, 47, L"char(%ld)", static_cast<long>(length));
      return text;
    case 10:
      _snwprintf(text, 47, L"decimal(%d)", static_cast<int>(decimals));
      return text;
    case 2:
      return L"number";
    case 3:
      return L"datetime";
    case 4:
      return L"date";
    case 5:
      return L"time";
    case 6:
      return L"timestamp";
    case 11:
      return L"real";
    case 12:
      return L"long";
    case 13:
      return L"ulong";
    default:
      return L"???";
  }
}

extern "C" INT_PTR CALLBACK PGV_IVDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<ColumnSpecs*>(lparam);
      if (!record || !record->painter || !pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      Fill(dialog, record);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* record = static_cast<ColumnSpecs*>(pgvDialogPropertyGet(dialog, kProperty));
      if (!record) return FALSE;
      switch (LOWORD(wparam)) {
        case IDOK:
          // A refused Store leaves the dialog open with the cursor on the grid for correction.
          if (Store(dialog, record)) EndDialog(dialog, 1);
          return TRUE;
        default:
          return pgvDialogCancelOrHelp(dialog, LOWORD(wparam), kHelp, record->painter->ide,
                                       record->readOnly ? 102 : 103);
      }
    }
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

int16_t pgvColumnSpecsDialogMode(GvPainterContext* painter, int readOnly) {
  if (!painter || !Data(painter)) return 0;
  // The grid is a report control of the painter's class.
  GveRegisterControlClass();
  ColumnSpecs record{painter, readOnly ? 1 : 0};
  // The frame owns the dialog where there is one, otherwise the view window does.
  HWND owner = painter->frame ? painter->frame : painter->viewWindow;
  const int result = pgvDialogRun(kTemplate, owner, PGV_IVDlgProc, &record);
  // Cancel and a dialog that could not run both give 0 and leave `modified` as it was.
  if (result > 0 && !readOnly) painter->modified = 1;
  return static_cast<int16_t>(result > 0 ? 1 : 0);
}

int16_t pgvColumnSpecsDialog(GvPainterContext* painter) { return pgvColumnSpecsDialogMode(painter, 0); }
