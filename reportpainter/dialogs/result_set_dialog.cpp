// The "Result Set Description" dialog: rows added at the end or inserted before the current
// row (at most 1,000), deleted down to one; OK checks each name (a valid control name used
// by no later row, else 3619 and the row shown) and makes the column description. The
// "Modify Result Set Description" dialog edits a procedure's result set description the
// same way, with its call, result-set number and retrieval arguments below "More >>"; for
// a pipeline the types are the database's own.
#include "dialogs/result_set_dialog.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/argument_dialog.h"
#include "dialogs/dialog_property.h"
#include "dialogs/expression_dialog.h"
#include "dialogs/procedure_picker.h"
#include "gvengine/gve_control.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "layout/column_lists.h"
#include "layout/painter_utils.h"
#include "layout/table_section.h"

namespace {

constexpr wchar_t kProperty[] = L"PRSLTDLG";
constexpr UINT kTemplate = 3416;
constexpr int kGrid = 113;
constexpr int kAdd = 110;
constexpr int kDelete = 111;
constexpr int kInsert = 112;
constexpr int kHelp = 114;
constexpr UINT kHelpTopic = 130;
constexpr UINT kBadName = 3619;
constexpr uint32_t kGeneratedNames = 0x1000000;  // the painter option command 3001 switches
// Columns count from 1, and the expression strings in this code use the same numbers: #1 is the
// name in the duplicate search, #2 the type, #4 and #5 the length and decimals in the visibility
// rules. Moving a column means changing those strings too.
enum Column { kName = 1, kType, kIndex, kLength, kDecimals };
// Grid notification codes; they arrive in the high word of WM_COMMAND's wparam when the low word
// is kGrid.
constexpr WORD kTabbedPast = 2304;
constexpr WORD kTabbedBack = 2305;
constexpr WORD kEnterLastRow = 2307;
constexpr WORD kEnter = 2308;
constexpr WORD kScrolled = 7;
constexpr WORD kRowFocusChanging = 512;

void SetNumber(HWND grid, int32_t row, int column, double value) { GveSetItemNumber(grid, row, column, &value); }

// The limit counts characters without the terminator: a 600-character text read with limit 512
// gets a buffer of 513. An empty cell, or a length the grid reports as zero or less, gives an
// empty string.
std::wstring Cell(HWND grid, int32_t row, int column, int32_t limit) {
  const int32_t length = GveGetItemTextLength(grid, row, column, 0, 0);
  if (length <= 0) return L"";
  const int32_t size = (length < limit ? length : limit) + 1;
  std::vector<wchar_t> text(static_cast<size_t>(size), L'\0');
  GveGetItemString(grid, row, column, text.data(), size, 0, 0);
  return text.data();
}

// A failed read counts as 0. The bounds are tested before the cast because converting a double
// outside the int range is undefined; inside it the fraction is dropped, so 2.9 becomes 2.
int32_t Number(HWND grid, int32_t row, int column) {
  double value = 0;
  if (GveGetItemNumber(grid, row, column, &value, 0, 0) != 0) return 0;
  if (value > 2147483647.0) return INT32_MAX;
  if (value < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t Rows(HWND grid) { return static_cast<int32_t>(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0)); }

// Has to run after each change in the number of rows: with one row Delete goes grey, and at
// GV_RESULT_SET_ROWS both Add and Insert do. The modify dialog uses the same control ids and
// shares this function.
void EnableButtons(HWND dialog, HWND grid) {
  const int32_t rows = Rows(grid);
  EnableWindow(GetDlgItem(dialog, kDelete), rows >= 2);
  EnableWindow(GetDlgItem(dialog, kAdd), rows < GV_RESULT_SET_ROWS);
  EnableWindow(GetDlgItem(dialog, kInsert), rows < GV_RESULT_SET_ROWS);
}

// A returned string belongs to the caller, so it is freed here; its text is not shown and a
// refused change goes unreported.
void Apply(HWND grid, const wchar_t* text) {
  if (wchar_t* error = GveModifyWindow(grid, text)) GveFreeString(error);
}

// A new row at the end (before 0) or before a row: its defaults, the name "col_N" when the
// painter generates names.
void AddRow(HWND dialog, GvResultSetDialogRecord* record, int32_t before) {
  HWND grid = record->grid;
  // The buttons are disabled at the limit, but a grid notification (kEnterLastRow) also leads
  // here, so the limit is tested again.
  if (Rows(grid) >= GV_RESULT_SET_ROWS) return;
  // Drawing stays off while the row is inserted and its cells are filled. Turning it on again does
  // not repaint by itself, which is why InvalidateRect follows.
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, before));
  if (row > 0) {
    const bool generated = record->painter && (record->painter->flags & kGeneratedNames);
    // The generated name comes from the new row's position, so a row that lands at 4 is called
    // col_4. It is not compared with the other names here; Describe does that on OK.
    GveSetItemString(grid, row, kName, generated ? (L"col_" + std::to_wstring(row)).c_str() : L"");
    GveSetItemString(grid, row, kType, L"string");
    SetNumber(grid, row, kIndex, -1);
    SetNumber(grid, row, kLength, 10);
    SetNumber(grid, row, kDecimals, 2);
    GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
    GveSendMessage(grid, GV_MSG_FIRST_COLUMN, 0, 0);
  }
  SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(grid, nullptr, TRUE);
  SetFocus(grid);
  EnableButtons(dialog, grid);
}

void DeleteRow(HWND dialog, GvResultSetDialogRecord* record) {
  HWND grid = record->grid;
  if (Rows(grid) <= 1) return;
  // While busy is set, the dialog procedure answers the grid's row-focus notification with action
  // code 3. The flag therefore spans both the delete and the move of the current cell, and is
  // cleared once they are done.
  record->busy = 1;
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  GveSendMessage(grid, GV_MSG_DELETE_ROW, 0, row);
  // The current row is asked for again because the delete has renumbered the rows after it; the
  // number read before no longer names the same row.
  const int32_t current = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  if (current > 0) GveSetCurrentCell(grid, current, kName);
  SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
  record->busy = 0;
  InvalidateRect(grid, nullptr, TRUE);
  SetFocus(grid);
  EnableButtons(dialog, grid);
}

// The name's text as an expression's string: its quotes and tildes escaped.
std::wstring Quoted(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'"' || c == L'~') out += L'~';
    out += c;
  }
  return out;
}

// The column description of every row, or null at the first bad name (shown with 3619, the
// grid on its row).
GvColumnListRequest* Describe(HWND dialog, GvResultSetDialogRecord* record) {
  HWND grid = record->grid;
  GvPainterContext* painter = record->painter;
  const int32_t rows = Rows(grid);
  if (rows < 1 || !painter) return nullptr;
  // Room for one entry more than there are rows: 3 rows get 4 entries, and the memset below leaves
  // the last one zero.
  const size_t bytes =
      offsetof(GvColumnListRequest, entries) + sizeof(GvColumnListEntry) * static_cast<size_t>(rows + 1);
  auto* request = static_cast<GvColumnListRequest*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
  if (!request) return nullptr;
  memset(request, 0, bytes);
  request->count = static_cast<int16_t>(rows);
  for (int32_t row = 1; row <= rows; ++row) {
    const std::wstring name = Cell(grid, row, kName, 512);
    bool good = !name.empty() && pgvIsValidControlName(painter, name.c_str(), 0);
    // Looking only at later rows is enough to catch each pair once. With the names id, total, id,
    // row 1 searches rows 2 to 3, finds row 3, and the message and scroll go to row 1. The last
    // row has nothing after it to search.
    if (good && row < rows) {
      const std::wstring find = L"#1 = \"" + Quoted(name) + L"\"";
      good = GveFind(grid, find.c_str(), row + 1, rows) <= 0;
    }
    if (!good) {
      pgvMessageBox(painter, dialog, MB_OK | MB_ICONERROR, kBadName, name.c_str());
      // Nothing else points to the request yet, so it goes back to the pool before the early
      // return.
      KcPoolFree(painter->pool, request);
      GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
      SetFocus(grid);
      return nullptr;
    }
    GvColumnListEntry& entry = request->entries[row - 1];
    wcsncpy(entry.name, name.c_str(), 512);
    const std::wstring word = Cell(grid, row, kType, 32);
    entry.type = static_cast<uint8_t>(pgvColumnTypeCode(word.c_str()));
    // Only the word "string" takes its length (another word is a string of length 8).
    entry.lengthOrKind = word == L"string" ? Number(grid, row, kLength) : 8;
    // For other types the decimals keep the zero from the memset, whatever the hidden cell holds.
    if (entry.type == GV_COLTYPE_DECIMAL) entry.decimals = static_cast<int16_t>(Number(grid, row, kDecimals));
  }
  return request;
}

// The checks read the grid's items, so the cell still being edited is accepted first; a negative
// answer means the grid refused it and the dialog stays open. On success the description passes to
// the record, and from there to whoever ran the dialog.
bool Ok(HWND dialog, GvResultSetDialogRecord* record) {
  if (GveSendMessage(record->grid, GV_MSG_ACCEPT_TEXT, 0, 0) < 0) return false;
  GvColumnListRequest* request = Describe(dialog, record);
  if (!request) return false;
  record->result = request;
  pgvDialogPropertyRemove(dialog, kProperty);
  EndDialog(dialog, 1);
  return true;
}

// The grid takes the dialog's font and its weight, the dialog's colour and the hand row
// indicator.
void PrepareGrid(HWND dialog, HWND grid) {
  // The OK button stands in for the dialog here: whatever font it uses is given to the grid.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0));
  if (font) {
    SendMessageW(grid, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The weight is also written into the grid's own objects, as text: a font of weight 700 gives
    // *.font.weight=700.
    LOGFONTW logical{};
    if (GetObjectW(font, sizeof logical, &logical))
      Apply(grid, (L"*.font.weight=" + std::to_wstring(logical.lfWeight)).c_str());
  }
  Apply(grid, L"gridvale.color=67108864");
  GveSendMessage(grid, GV_MSG_ROW_FOCUS_INDICATOR, 2, 0);
}

void Start(HWND dialog, GvResultSetDialogRecord* record) {
  HWND grid = GetDlgItem(dialog, kGrid);
  // The other helpers take the grid from the record, so it is stored before anything can send a
  // command that needs it.
  record->grid = grid;
  PrepareGrid(dialog, grid);
  // The part after the tab is an expression on the row's own cells, so visibility follows the
  // type: a string row shows its length, a decimal row its decimals, and other rows neither.
  Apply(grid, L"#4.visible=\"1\tif(#2 = 'string',1,0)\"");
  Apply(grid, L"#5.visible=\"1\tif(#2 = 'decimal',1,0)\"");
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  // The first row gets the same defaults as AddRow, except that its name stays empty even when the
  // painter generates names.
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0));
  if (row > 0) {
    GveSetItemString(grid, row, kName, L"");
    GveSetItemString(grid, row, kType, L"string");
    SetNumber(grid, row, kIndex, -1);
    SetNumber(grid, row, kLength, 10);
    SetNumber(grid, row, kDecimals, 2);
  }
  SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
  EnableButtons(dialog, grid);
  KcDlgCenter(dialog);
}

}  // namespace

// Gives 1 only when the dialog ended through OK with a description in record->result, which the
// caller then owns. The field is cleared first so that a description from an earlier run cannot be
// taken for a new one.
int pgvRunResultSetDescription(GvResultSetDialogRecord* record) {
  if (!record || !record->painter) return 0;
  record->result = nullptr;
  // Windows cannot create a dialog whose template names an unknown control class, so the grid's
  // class is registered before the template is loaded.
  GveRegisterControlClass();
  const int ended = KcDialogBoxParam(kxgvd::Module(), kTemplate, record->painter->viewWindow, PGV_RsltDlgProc,
                                     reinterpret_cast<LPARAM>(record));
  return ended > 0 && record->result ? 1 : 0;
}

// The record arrives in lparam with WM_INITDIALOG and is kept as a window property for later
// messages. OK, Cancel and WM_DESTROY each remove the property; a command that comes after that
// finds no record and is ignored.
extern "C" INT_PTR __stdcall PGV_RsltDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<GvResultSetDialogRecord*>(lparam);
    if (!record || !pgvDialogPropertyOpen(dialog, kProperty, record)) {
      EndDialog(dialog, 0);
      return FALSE;
    }
    Start(dialog, record);
    return FALSE;
  }
  if (message == WM_DESTROY) {
    pgvDialogPropertyRemove(dialog, kProperty);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* record = static_cast<GvResultSetDialogRecord*>(pgvDialogPropertyGet(dialog, kProperty));
  if (!record) return FALSE;
  const int id = LOWORD(wparam);
  const WORD code = HIWORD(wparam);
  switch (id) {
    case IDOK:
      // The outcome is not needed here: after a failed check the dialog simply stays open, and the
      // command counts as handled either way.
      Ok(dialog, record);
      return TRUE;
    case IDCANCEL:
      pgvDialogPropertyRemove(dialog, kProperty);
      EndDialog(dialog, 0);
      return TRUE;
    case kAdd:
      AddRow(dialog, record, 0);
      return TRUE;
    case kInsert:
      // A current row of 0 makes this the same as Add, with the new row at the end.
      AddRow(dialog, record, static_cast<int32_t>(GveSendMessage(record->grid, GV_MSG_CURRENT_ROW, 0, 0)));
      return TRUE;
    case kDelete:
      DeleteRow(dialog, record);
      return TRUE;
    case kHelp:
      SyShowHelp(record->painter ? record->painter->ide : nullptr, kHelpTopic);
      return TRUE;
    case kGrid:
      switch (code) {
        case kScrolled:
          GveSendMessage(record->grid, GV_MSG_FIRST_ROW, 0, 0);
          GveSendMessage(record->grid, GV_MSG_FIRST_COLUMN, 0, 0);
          break;
        case kTabbedPast:
        case kTabbedBack:
          SetFocus(GetDlgItem(dialog, IDOK));
          break;
        case kEnterLastRow:
          AddRow(dialog, record, 0);
          break;
        // This notification does what the OK button does, with the same checks, while the one
        // above adds a row instead.
        case kEnter:
          GveSetActionCode(record->grid, 1, 0);
          Ok(dialog, record);
          break;
        case kRowFocusChanging:
          if (record->busy) GveSetActionCode(record->grid, 3, 0);
          break;
        default:
          break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- "Modify Result Set Description" (template 3428) --------------------------------------

namespace {

constexpr wchar_t kModifyProperty[] = L"PMRESULTDLG";
constexpr UINT kModifyTemplate = 3428;
constexpr UINT kModifyHelpTopic = 109;
constexpr UINT kNoColumnsCaption = 3843;
constexpr UINT kUndefinedArgument = 3789;
// The ids from kArguments to kResultSet (115 to 122) form one unbroken run, which StartModify
// hides and More shows by looping over the numbers. A control added to the lower part has to fall
// within that run, and one outside it must not. kMore reuses 114, which is Help in the other
// template.
enum ModifyControl {
  kMore = 114,
  kArguments = 115,
  kPaste = 116,
  kCall = 117,
  kProcedures = 118,
  kPasteLabel = 119,
  kCallLabel = 120,
  kResultSetLabel = 121,
  kResultSet = 122,
  kModifyHelp = 123
};
// Two extra grid columns that hold the flags of the row's type. The pipeline's visibility rules
// read them as #6 and #7.
enum PipelineColumn { kHasLength = 6, kHasDecimals = 7 };
constexpr WORD kValueChanged = 256;
constexpr size_t kCallLimit = 32000;

// The rules test for greater than 0, so 1 shows a cell and -1 hides it.
int Flag(bool on) { return on ? 1 : -1; }

// A box of string `id` (formatted with `text`) over the dialog, under the context's caption.
void Box(GvModifyResultSetContext* context, HWND dialog, UINT style, UINT id, const wchar_t* text) {
  if (context->painter) {
    pgvMessageBox(context->painter, dialog, style, id, text);
    return;
  }
  // Without a painter the string is formatted here and shown through the IDE, whose context is
  // looked up when the caller supplied none.
  const std::wstring message = pgvFormatString(id, text);
  SyMessageBoxText(context->ide ? context->ide : SyGetIdeContext(), dialog,
                   context->caption ? context->caption : L"Gridvale", message.c_str(), style);
}

// The type's flags in columns 6 and 7 of a row.
void SetTypeFlags(HWND grid, int32_t row, const KcDbTypeEntry* type) {
  SetNumber(grid, row, kHasLength, Flag(type && type->takesLength));
  SetNumber(grid, row, kHasDecimals, Flag(type && type->takesDecimals));
}

void EnableModifyButtons(HWND dialog, HWND grid) { EnableButtons(dialog, grid); }

// A new row at the end (before 0) or before a row, with the default type.
void AddModifyRow(HWND dialog, GvModifyResultSetContext* context, int32_t before) {
  HWND grid = context->grid;
  if (Rows(grid) >= GV_RESULT_SET_ROWS) return;
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, before));
  if (row > 0) {
    // A report uses the painter's fixed type words. A pipeline takes a type from the database's
    // list, and its flags must be set along with it, because the visibility of length and decimals
    // hangs on them.
    if (context->painter) {
      GveSetItemString(grid, row, kType, L"string");
    } else {
      const KcDbTypeEntry* type = pgvResultSetDefaultType(context->types);
      GveSetItemString(grid, row, kType, type ? type->name : L"");
      SetTypeFlags(grid, row, type);
    }
    // Index -1 marks a row that was no column before, so ModifyOk carries nothing over to it from
    // the old description.
    SetNumber(grid, row, kIndex, -1);
    SetNumber(grid, row, kLength, 10);
    SetNumber(grid, row, kDecimals, 2);
    GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
    GveSendMessage(grid, GV_MSG_FIRST_COLUMN, 0, 0);
  }
  SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(grid, nullptr, TRUE);
  SetFocus(grid);
  EnableModifyButtons(dialog, grid);
}

void DeleteModifyRow(HWND dialog, GvModifyResultSetContext* context) {
  HWND grid = context->grid;
  if (Rows(grid) <= 1) return;
  // The flag covers the delete alone, since here the current cell is left wherever the grid puts
  // it.
  context->busy = 1;
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  GveSendMessage(grid, GV_MSG_DELETE_ROW, 0, row);
  context->busy = 0;
  SetFocus(grid);
  EnableModifyButtons(dialog, grid);
}

// The paste list: ":name" of each working argument, shown only when there are some.
void FillPasteList(HWND dialog, GvModifyResultSetContext* context) {
  HWND list = GetDlgItem(dialog, kPaste);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const GvRetrieveArgumentList* arguments = context->arguments;
  const bool any = arguments && arguments->count > 0;
  // Testing any in the loop condition keeps a null argument list from being read.
  for (int i = 0; any && i < arguments->count; ++i) {
    const std::wstring item = L":" + std::wstring(arguments->entries[i].name);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  // Shown only while the lower part is.
  const bool open = IsWindowVisible(GetDlgItem(dialog, kCall)) != FALSE;
  // The call box tells whether the lower part is open, so this has to run after those controls
  // have been shown or hidden. IsWindowVisible also answers no while the dialog itself is still
  // hidden.
  ShowWindow(GetDlgItem(dialog, kPasteLabel), any && open ? SW_SHOW : SW_HIDE);
  ShowWindow(list, any && open ? SW_SHOW : SW_HIDE);
}

// The stored text is one string, such as "2 execute p", and is shown as 2 in the result-set box
// and "execute p" in the call box. Without a leading number the box stays empty, which ModifyOk
// reads as 1.
void ShowProcedure(HWND dialog, const std::wstring& text) {
  std::wstring call;
  const int number = pgvSplitProcedureText(text, &call);
  SetDlgItemTextW(dialog, kResultSet, number >= 0 ? std::to_wstring(number).c_str() : L"");
  SetDlgItemTextW(dialog, kCall, call.c_str());
}

// Takes ownership of the list: the next replacement, or the end of the run, frees it from
// context->pool, so it must be a block that pool can free. The old list is freed unless the same
// block has come back.
void ReplaceArguments(GvModifyResultSetContext* context, GvRetrieveArgumentList* list) {
  if (context->arguments && context->arguments != list) KcPoolFree(context->pool, context->arguments);
  context->arguments = list;
  // A report's table takes the working list at once (its arguments editor starts from it);
  // the list it had when the dialog opened is the caller's.
  GvDataDefinition* data = context->tableCell ? *context->tableCell : nullptr;
  if (!context->painter || !data) return;
  GvArgumentList* made = pgvArgumentsFromBlock(context->painter, list);
  // The table's current list is freed only if an earlier call here made it. On a second edit the
  // list from the first goes, while previousArguments, the one present at the start, is left
  // alone.
  if (data->arguments && data->arguments != context->previousArguments)
    pgvFreeArgumentList(context->painter, data->arguments);
  data->arguments = made;
}

// The type list's names as column 2's value list (each name its own data value); names
// that the list syntax cannot hold are left out.
std::wstring TypeValues(const KcDbTypeList* types) {
  std::wstring values;
  for (int i = 0; types && i < types->count; ++i) {
    const std::wstring name = types->entries[i].name;
    if (name.empty() || name.find_first_of(L"/\t\r\n") != std::wstring::npos) continue;
    std::wstring quoted;
    for (wchar_t c : name) {
      if (c == L'~' || c == L'"') quoted += L'~';
      quoted += c;
    }
    values += quoted + L"~t" + quoted + L"/";
  }
  return values;
}

// Fills the grid from the context's table and sets up the lower part. A context without a painter
// means a pipeline, and that decides the caption, the type list, the visibility rules and the
// starting row.
void StartModify(HWND dialog, GvModifyResultSetContext* context) {
  HWND grid = GetDlgItem(dialog, kGrid);
  context->grid = grid;
  const bool pipeline = !context->painter;
  GvResultSetDescription* table = context->table;
  if (pipeline && table->columns.empty()) {
    const std::wstring caption = pgvFormatString(kNoColumnsCaption);
    SetWindowTextW(dialog, caption.c_str());
  }
  PrepareGrid(dialog, grid);
  // A changed type is heard of (its flags follow it).
  if (pipeline) GveSetEventMask(grid, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
  if (pipeline) {
    Apply(grid, (L"#2.values=\"" + TypeValues(context->types) + L"\"").c_str());
    // A database's type names are not known in advance, so these rules test the flags in columns 6
    // and 7 rather than the name, as the report's rules do.
    Apply(grid, L"#4.visible=\"1\tif(#6>0,1,0)\"");
    Apply(grid, L"#5.visible=\"1\tif(#7>0,1,0)\"");
  } else {
    Apply(grid, L"#4.visible=\"1\tif(#2 = 'string',1,0)\"");
    Apply(grid, L"#5.visible=\"1\tif(#2 = 'decimal',1,0)\"");
  }
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  for (size_t i = 0; i < table->columns.size() && i < GV_RESULT_SET_ROWS; ++i) {
    const GvResultSetColumn& column = table->columns[i];
    const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0));
    if (row <= 0) break;
    // Each row remembers which column it came from, counted from 0, so ModifyOk can find it again
    // after rows are inserted, deleted or renamed. A third column with no source of its own gets
    // 2.
    SetNumber(grid, row, kIndex, static_cast<double>(column.source >= 0 ? column.source : static_cast<int32_t>(i)));
    GveSetItemString(grid, row, kName, column.name.c_str());
    GveSetItemString(grid, row, kType, column.typeName.c_str());
    SetTypeFlags(grid, row, pgvResultSetType(context->types, column.typeName.c_str()));
    SetNumber(grid, row, kLength, column.length);
    SetNumber(grid, row, kDecimals, column.decimals);
  }
  SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
  // An empty pipeline description starts with one new row of the default type, ready to be filled
  // in.
  if (pipeline && table->columns.empty()) AddModifyRow(dialog, context, 0);
  EnableModifyButtons(dialog, grid);
  // Typing is held to the length that ModifyOk's buffer can take.
  SendDlgItemMessageW(dialog, kCall, EM_LIMITTEXT, kCallLimit, 0);
  ShowProcedure(dialog, table->procedure);
  // The lower part starts closed, and the paste list is filled only after this so that it stays
  // hidden as well.
  for (int id = kArguments; id <= kResultSet; ++id) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  // Only a procedure has a call to edit.
  if (table->kind != GV_SOURCE_PROCEDURE) ShowWindow(GetDlgItem(dialog, kMore), SW_HIDE);
  FillPasteList(dialog, context);
  KcDlgCenter(dialog);
}

// Opens the lower part once: hiding the More button keeps the dialog from growing again. The
// height rises by half, from 400 to 600 for instance, while the width and position stay.
// FillPasteList comes last because the loop has also shown the paste controls, which must go again
// when there are no arguments.
void More(HWND dialog, GvModifyResultSetContext* context) {
  for (int id = kArguments; id <= kResultSet; ++id) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  ShowWindow(GetDlgItem(dialog, kMore), SW_HIDE);
  RECT r{};
  GetWindowRect(dialog, &r);
  SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, (r.bottom - r.top) * 3 / 2, SWP_NOMOVE | SWP_NOZORDER);
  FillPasteList(dialog, context);
}

void EditArguments(HWND dialog, GvModifyResultSetContext* context) {
  int ok = 0;
  GvRetrieveArgumentList* edited = context->painter
                                       ? pgvEditReportArguments(dialog, context->painter, &ok)
                                       : pgvEditArguments(dialog, context->ide, context->caption, context->arguments,
                                                          context->pool, context->subPool, &ok);
  // The flag, not the returned pointer, tells whether the edit was confirmed; otherwise the
  // working list stays as it was.
  if (!ok) return;
  ReplaceArguments(context, edited);
  FillPasteList(dialog, context);
}

void PickProcedure(HWND dialog, GvModifyResultSetContext* context) {
  if (GvPainterContext* painter = context->painter) {
    // The painter's picker signs on when needed and leaves the parameters in its hand-off.
    wchar_t* text = pgvPainterPickProc(painter, dialog, 0);
    if (!text) return;
    ShowProcedure(dialog, text);
    // ShowProcedure has put the text into the controls by now, so the painter's string can be
    // freed.
    KcPoolFree(painter->pool, text);
    GvRetrieveArgumentList* picked = pgvTakePickedArguments(painter);
    // The picked list lives in the painter's pool but the working list is freed from
    // context->pool, so a copy is handed over and the original goes back to its own pool.
    ReplaceArguments(context, pgvCopyArgumentBlock(picked, context->pool, context->subPool, 6));
    if (picked) KcPoolFree(painter->pool, picked);
    FillPasteList(dialog, context);
    return;
  }
  SyIdeContext* ide = context->ide;
  wchar_t* text = nullptr;
  GvRetrieveArgumentList* picked = nullptr;
  // The pipeline's picker returns both text and arguments through pointers. With no IDE, a
  // cancelled picker or no text, the call and the arguments stay unchanged.
  if (!ide || !pgvPickProc(ide, ide, dialog, context->caption, &text, &picked, 0) || !text) return;
  ShowProcedure(dialog, text);
  KcPoolFree(ide->pool, text);
  ReplaceArguments(context, pgvCopyArgumentBlock(picked, context->pool, context->subPool, 6));
  if (picked) KcPoolFree(ide->pool, picked);
  FillPasteList(dialog, context);
}

void Paste(HWND dialog) {
  HWND list = GetDlgItem(dialog, kPaste);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, at, 0);
  if (length <= 0) return;
  // CB_GETLBTEXTLEN leaves out the terminator, hence the extra element.
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text.data()));
  pgvInsertAtSelection(GetDlgItem(dialog, kCall), text.data());
  // With the selection cleared, the same argument can be chosen again as a new selection.
  // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not lead back into Paste.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(list, L"");
}

// A name cannot start with a digit, so the 30 in a text like 12:30 does not begin one. Digits, $
// and # are accepted from the second character on.
bool ArgumentNameStart(wchar_t c) { return iswalpha(c) || c == L'_'; }
bool ArgumentNamePart(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#'; }

// The first ":name" of the call outside quotes that names no working argument, or empty.
std::wstring UndefinedArgument(const std::wstring& call, const GvRetrieveArgumentList* arguments) {
  return pgvFirstUnknownArgument(call, arguments, ArgumentNameStart, ArgumentNamePart);
}

// Names are checked first, then the call, and only then is a new description built and put in the
// table's place. A failed check returns before the table is touched and leaves the dialog open.
bool ModifyOk(HWND dialog, GvModifyResultSetContext* context) {
  HWND grid = context->grid;
  if (GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0) < 0) return false;
  const int32_t rows = Rows(grid);
  for (int32_t row = 1; row <= rows; ++row) {
    const std::wstring name = Cell(grid, row, kName, 389);
    // A report's column names become control names and must pass the painter's rule; a pipeline's
    // need only not be empty. The search for duplicates applies to both.
    bool good = context->painter ? pgvIsValidControlName(context->painter, name.c_str(), 0) != 0 : !name.empty();
    if (good && row < rows) good = GveFind(grid, (L"#1 = \"" + Quoted(name) + L"\"").c_str(), row + 1, rows) <= 0;
    if (!good) {
      Box(context, dialog, MB_OK | MB_ICONERROR, kBadName, name.c_str());
      GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
      SetFocus(grid);
      return false;
    }
  }
  wchar_t number[32] = {};
  GetDlgItemTextW(dialog, kResultSet, number, 32);
  wchar_t* end = nullptr;
  long resultSet = wcstol(number, &end, 10);
  // An empty box, text that does not start with a number, and numbers below 1 all mean the first
  // result set: "3" gives 3, while "abc" and "-2" give 1.
  if (end == number || resultSet < 1) resultSet = 1;
  std::vector<wchar_t> call(kCallLimit + 1, L'\0');
  GetDlgItemTextW(dialog, kCall, call.data(), static_cast<int>(call.size()));
  const bool procedureKind = context->table->kind == GV_SOURCE_PROCEDURE;
  // Joined in the form that pgvSplitProcedureText takes apart: 2 and "execute p" become "2 execute
  // p". Other kinds of source get an empty text.
  const std::wstring procedure = procedureKind ? std::to_wstring(resultSet) + L" " + call.data() : L"";
  // Undefined arguments are looked for only with a database transaction at hand; without one the
  // call is taken as typed.
  const bool connected = context->ide && context->ide->transaction;
  if (connected && procedureKind) {
    const std::wstring undefined = UndefinedArgument(call.data(), context->arguments);
    if (!undefined.empty()) {
      Box(context, dialog, MB_OK | MB_ICONERROR, kUndefinedArgument, undefined.c_str());
      return false;
    }
  }
  GvResultSetDescription made;
  made.procedure = procedure;
  made.kind = context->table->kind;
  // This refers to the table itself, not to a copy, so the table may be replaced only after the
  // loop has read the old lengths and decimals.
  const GvResultSetDescription& old = *context->table;
  for (int32_t row = 1; row <= rows; ++row) {
    GvResultSetColumn column;
    column.name = Cell(grid, row, kName, 389);
    column.typeName = Cell(grid, row, kType, 127);
    const int32_t index = Number(grid, row, kIndex);
    if (context->painter) {
      // A report's row: its type word, the column it was (-1 new) and the grid's length
      // and decimals; the report's own columns are made from them by `apply`.
      column.source = index;
      column.length = Number(grid, row, kLength);
      column.decimals = Number(grid, row, kDecimals);
      made.columns.push_back(column);
      continue;
    }
    // A pipeline column first takes over its old length and decimals, and the grid's values then
    // replace those its type uses. A column of length 20 changed to a type without a length thus
    // keeps 20 rather than the value of a hidden cell.
    const bool kept = index >= 0 && static_cast<size_t>(index) < old.columns.size();
    if (kept) {
      column.length = old.columns[static_cast<size_t>(index)].length;
      column.decimals = old.columns[static_cast<size_t>(index)].decimals;
    }
    const KcDbTypeEntry* type = pgvResultSetType(context->types, column.typeName.c_str());
    if (type && type->takesLength) column.length = Number(grid, row, kLength);
    if (type && type->takesDecimals) column.decimals = Number(grid, row, kDecimals);
    made.columns.push_back(column);
  }
  *context->table = std::move(made);
  // For a report, apply gets its input through the context, so the table has to hold the new
  // description before the call. If it refuses, the dialog stays open.
  if (context->painter && context->apply && !context->apply(context, dialog)) return false;
  pgvDialogPropertyRemove(dialog, kModifyProperty);
  EndDialog(dialog, 1);
  return true;
}

}  // namespace

// Compares names without regard to case; the first match wins. The result points into the list and
// is not to be freed, and null stands for an unknown type or no list.
const KcDbTypeEntry* pgvResultSetType(const KcDbTypeList* types, const wchar_t* name) {
  if (!types || !name) return nullptr;
  for (int i = 0; i < types->count; ++i)
    if (_wcsicmp(types->entries[i].name, name) == 0) return &types->entries[i];
  return nullptr;
}

// Prefers the first type of class 1, then the last of class 2, then the first entry of the list.
// Classes 3, 2, 2 give the third type; classes 3, 1, 2 give the second.
const KcDbTypeEntry* pgvResultSetDefaultType(const KcDbTypeList* types) {
  if (!types || types->count <= 0) return nullptr;
  for (int i = 0; i < types->count; ++i)
    if (types->entries[i].typeClass == 1) return &types->entries[i];
  for (int i = types->count - 1; i >= 0; --i)
    if (types->entries[i].typeClass == 2) return &types->entries[i];
  return &types->entries[0];
}

// Takes up to 30 leading digits and spaces off the text: "  3 execute p" gives 3 and "execute p".
// Without a digit the result is -1 and the call merely loses its leading spaces. A text of digits
// alone, such as "12", gives 12 and is also returned whole as the call.
int pgvSplitProcedureText(const std::wstring& text, std::wstring* call) {
  size_t lead = 0;
  while (lead < text.size() && lead < 30 && (iswdigit(text[lead]) || text[lead] == L' ')) ++lead;
  const std::wstring digits = text.substr(0, lead);
  if (call) *call = lead < text.size() ? text.substr(lead) : text;
  size_t first = digits.find_first_not_of(L' ');
  if (first == std::wstring::npos) return -1;
  return static_cast<int>(wcstol(digits.c_str() + first, nullptr, 10));
}

// Gives 1 after OK, with context->table holding the new description, and 0 after Cancel or when
// the dialog could not be started. The working arguments may have been replaced in either case, so
// the caller must read them from the context afterwards.
int pgvRunResultSetDialog(GvModifyResultSetContext* context) {
  if (!context || !context->table) return 0;
  GveRegisterControlClass();
  const int ended = KcDialogBoxParam(kxgvd::Module(), kModifyTemplate, context->owner, PGV_ModifyResultSetProc,
                                     reinterpret_cast<LPARAM>(context));
  return ended > 0 ? 1 : 0;
}

extern "C" INT_PTR __stdcall PGV_ModifyResultSetProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<GvModifyResultSetContext*>(lparam);
    // A missing table ends the dialog here, so the handlers further down use context->table
    // without testing it.
    if (!context || !context->table || !pgvDialogPropertyOpen(dialog, kModifyProperty, context)) {
      EndDialog(dialog, 0);
      return FALSE;
    }
    StartModify(dialog, context);
    return FALSE;
  }
  if (message == WM_DESTROY) {
    pgvDialogPropertyRemove(dialog, kModifyProperty);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* context = static_cast<GvModifyResultSetContext*>(pgvDialogPropertyGet(dialog, kModifyProperty));
  if (!context) return FALSE;
  const int id = LOWORD(wparam);
  const WORD code = HIWORD(wparam);
  HWND grid = context->grid;
  switch (id) {
    case IDOK:
      ModifyOk(dialog, context);
      return TRUE;
    case IDCANCEL:
      pgvDialogPropertyRemove(dialog, kModifyProperty);
      EndDialog(dialog, 0);
      return TRUE;
    case kAdd:
      AddModifyRow(dialog, context, 0);
      return TRUE;
    case kInsert:
      AddModifyRow(dialog, context, static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0)));
      return TRUE;
    case kDelete:
      DeleteModifyRow(dialog, context);
      return TRUE;
    case kMore:
      More(dialog, context);
      return TRUE;
    case kArguments:
      EditArguments(dialog, context);
      return TRUE;
    case kProcedures:
      PickProcedure(dialog, context);
      return TRUE;
    case kPaste:
      // Other notifications from the list count as handled but do nothing.
      if (code == CBN_SELCHANGE) Paste(dialog);
      return TRUE;
    case kModifyHelp:
      SyShowHelp(context->ide, kModifyHelpTopic);
      return TRUE;
    case kGrid:
      switch (code) {
        case kScrolled:
          GveSendMessage(grid, GV_MSG_FIRST_ROW, 0, 0);
          GveSendMessage(grid, GV_MSG_FIRST_COLUMN, 0, 0);
          break;
        case kTabbedPast:
        case kTabbedBack:
          SetFocus(GetDlgItem(dialog, IDOK));
          break;
        case kEnterLastRow:
          AddModifyRow(dialog, context, 0);
          break;
        case kEnter:
          GveSetActionCode(grid, 1, 0);
          ModifyOk(dialog, context);
          break;
        case kValueChanged:
          // The new type is still in the edit box and not yet in the item, so the text is read
          // from there. The row's flags follow it at once, and the repaint lets the length and
          // decimals cells appear or vanish. A name not in the list hides both.
          if (!context->painter && GveSendMessage(grid, GV_MSG_CURRENT_COLUMN, 0, 0) == kType) {
            wchar_t text[128] = {};
            GveGetEditText(grid, text, 128);
            const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
            if (row > 0) SetTypeFlags(grid, row, pgvResultSetType(context->types, text));
            InvalidateRect(grid, nullptr, TRUE);
          }
          break;
        case kRowFocusChanging:
          if (context->busy) GveSetActionCode(grid, 3, 0);
          break;
        default:
          break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- The pipeline painter's entry ---------------------------------------------------------

namespace {

// The copy belongs to the state's pool, so it outlives the local description it was made from.
wchar_t* StateText(GvPipelineState* state, const std::wstring& text) {
  return KcPoolStrDup(static_cast<KCPOOL>(state->pool), text.c_str(), static_cast<KCSUBPOOL>(state->subPool));
}

// The new description in the state's pool: count, procedure text, arguments and per column
// its name, type name, length and decimals (type id 0).
GvPipelineTable* PipelineTable(GvPipelineState* state, const GvResultSetDescription& table,
                               const GvRetrieveArgumentList* arguments) {
  auto pool = static_cast<KCPOOL>(state->pool);
  auto sub = static_cast<KCSUBPOOL>(state->subPool);
  const size_t count = table.columns.size();
  // The columns share one block with the table, while each text and the argument block are
  // allocations of their own.
  const size_t bytes = 422 + sizeof(GvPipelineColumn) * count;
  auto* made = static_cast<GvPipelineTable*>(KcPoolAlloc(pool, bytes, sub));
  if (!made) return nullptr;
  // Fields not set below stay zero, the type id among them.
  memset(made, 0, bytes);
  made->columnCount = static_cast<int16_t>(count);
  made->procedure = StateText(state, table.procedure);
  made->arguments = pgvCopyArgumentBlock(arguments, pool, sub, 0);
  for (size_t i = 0; i < count; ++i) {
    const GvResultSetColumn& column = table.columns[i];
    GvPipelineColumn& out = made->columns[i];
    out.name = StateText(state, column.name);
    out.typeName = StateText(state, column.typeName);
    out.length = column.length;
    out.decimals = column.decimals;
  }
  return made;
}

}  // namespace

// Turns the state's source into a description, runs the dialog on it and, after OK, leaves a new
// table in state->result. The source is only read, so after Cancel it stands as it was and the
// result is null.
extern "C" int32_t __stdcall pgvModifyResultSet(SyIdeContext* ide, HWND owner, const wchar_t* caption,
                                                GvPipelineState* state) {
  if (!state || !state->pool) return 0;
  state->result = nullptr;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const KcDbTypeList* types = nullptr;
  if (auto* t = static_cast<KcDbTransaction*>(state->connection)) {
    // Without a connection, or when the request fails, types stays null: the type list is then
    // empty, no type is recognised, and length and decimals stay hidden. The list comes from the
    // transaction's answer and is not freed here.
    t->requestCode = KC_DB_REQ_TYPE_LIST;
    if (KcDbRequest(t) == 1) types = static_cast<const KcDbTypeList*>(t->answer.pointer);
    else KcDbResetError(t);
  }
  GvResultSetDescription table;
  const GvPipelineTable* source = state->source;
  if (source) {
    if (source->procedure) table.procedure = source->procedure;
    for (int i = 0; i < source->columnCount && i < GV_RESULT_SET_ROWS; ++i) {
      const GvPipelineColumn& in = source->columns[i];
      GvResultSetColumn column;
      column.name = in.name ? in.name : L"";
      column.typeName = in.typeName ? in.typeName : L"";
      // A type id found in the database's list replaces the stored name with the database's own.
      // An id of 0 matches nothing, and without a match the stored name stands.
      for (int k = 0; types && k < types->count; ++k)
        if (types->entries[k].typeId == in.typeId && in.typeId != 0) {
          column.typeName = types->entries[k].name;
          break;
        }
      column.length = in.length;
      column.decimals = static_cast<int16_t>(in.decimals);
      table.columns.push_back(column);
    }
  }
  // The empty braces leave painter null, and that is what makes the dialog act as the pipeline's.
  GvModifyResultSetContext context{};
  context.ide = ide;
  context.caption = caption;
  context.table = &table;
  context.types = types;
  context.owner = owner;
  context.pool = static_cast<KCPOOL>(state->pool);
  context.subPool = static_cast<KCSUBPOOL>(state->subPool);
  // The dialog works on its own copy of the arguments, so edits followed by Cancel do not reach
  // the source.
  context.arguments =
      pgvCopyArgumentBlock(source ? static_cast<const GvRetrieveArgumentList*>(source->arguments) : nullptr,
                           context.pool, context.subPool, 6);
  const int result = pgvRunResultSetDialog(&context);
  // PipelineTable copies the arguments once more, so the working list can be freed right after,
  // whatever the outcome. It is read from the context because the dialog may have replaced the
  // block allocated above.
  if (result) state->result = PipelineTable(state, table, context.arguments);
  if (context.arguments) KcPoolFree(context.pool, context.arguments);
  SetCursor(was);
  return static_cast<int16_t>(result);
}
