// "Data Retained On Save" (template 3438): the rows a report keeps in its own source, in a
// spreadsheet grid made from the report's columns; rows are added, inserted, deleted,
// cleared or retrieved, and OK makes the grid's rows the report's stored rows.
#include "dialogs/retained_data_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "layout/data_definition.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"

namespace {

// The dialog template of this editor, run by pgvDataRetainedDialog below.
constexpr UINT kTemplate = 3438;
constexpr int kFrame = 114, kGrid = 115, kHelp = 116, kAdd = 110, kClearAll = 117, kDelete = 111, kInsert = 112,
              kRetrieve = 113;
constexpr UINT kHelpTopic = 108;
// The notification code from the grid that Command answers by posting OK, so that it ends the
// dialog like the button.
constexpr WORD kEnter = 2308;
constexpr const wchar_t* kProperty = L"PDATADLG";

// Null when there is no painter, no layout or no definition yet; callers test the result before
// using it.
GvDataDefinition* Data(GvPainterContext* painter) {
  return painter && painter->layout ? painter->layout->data : nullptr;
}

// The engine's argument type of a retrieval argument.
uint8_t ArgumentType(int16_t type) {
  // The list flag is split off first, so the switch sees the bare type and the flag picks the
  // array form: GV_ARGUMENT_STRING with GV_ARGUMENT_LIST gives GV_SQLARG_STRING_ARRAY. A type
  // without a case of its own counts as a number.
  const bool list = (type & GV_ARGUMENT_LIST) != 0;
  switch (type & ~GV_ARGUMENT_LIST) {
    case GV_ARGUMENT_DECIMAL:
      return list ? GV_SQLARG_DECIMAL_ARRAY : GV_SQLARG_DECIMAL;
    case GV_ARGUMENT_STRING:
      return list ? GV_SQLARG_STRING_ARRAY : GV_SQLARG_STRING;
    case GV_ARGUMENT_DATETIME:
      return list ? GV_SQLARG_DATETIME_ARRAY : GV_SQLARG_DATETIME;
    case GV_ARGUMENT_DATE:
      return list ? GV_SQLARG_DATE_ARRAY : GV_SQLARG_DATE;
    case GV_ARGUMENT_TIME:
      return list ? GV_SQLARG_TIME_ARRAY : GV_SQLARG_TIME;
    default:
      return list ? GV_SQLARG_NUMBER_ARRAY : GV_SQLARG_NUMBER;
  }
}

// The style text of the grid: the font of the dialog's OK button.
std::wstring StyleText(HWND dialog, HWND painterWindow) {
  // The painter window's device context serves only to measure the font. The font selected before
  // is put back ahead of ReleaseDC, because the dialog's font must not stay selected in a released
  // context.
  HDC dc = GetDC(painterWindow);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  wchar_t face[51] = {};
  GetTextFaceW(dc, 50, face);
  const int pixels = GetDeviceCaps(dc, LOGPIXELSY);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(painterWindow, dc);
  // Height without internal leading, in points: 16 pixels with 3 of leading at 96 dpi is 13 * 72 /
  // 96 = 9.75, rounded by MulDiv to 10 and written as font.height=-10.
  const int points = MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, pixels > 0 ? pixels : 96);
  // Despite its name, TMPF_FIXED_PITCH is set for fonts of variable pitch, so 2 stands for
  // variable and 1 for fixed.
  const int pitch = (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 2 : 1;
  int family = 0;
  // The high four bits hold the font family (0x10 roman to 0x50 decorative) and become 1 to 5;
  // anything else stays 0.
  switch (metrics.tmPitchAndFamily & 0xF0) {
    case 0x10:
      family = 1;
      break;
    case 0x20:
      family = 2;
      break;
    case 0x30:
      family = 3;
      break;
    case 0x40:
      family = 4;
      break;
    case 0x50:
      family = 5;
      break;
    default:
      break;
  }
  // A double quote cannot end the face early.
  std::wstring faceText;
  for (const wchar_t* p = face; *p; ++p)
    if (*p != L'"' && *p != L'~') faceText += *p;
  wchar_t fontText[400];
  _snwprintf(fontText, 399,
             L"font.height=%d font.weight=%d font.italic=%d font.underline=%d font.charset=%d font.pitch=%d "
             L"font.family=%d font.face=\"%ls\"",
             -points, static_cast<int>(metrics.tmWeight), metrics.tmItalic ? 1 : 0, metrics.tmUnderlined ? 1 : 0,
             static_cast<int>(metrics.tmCharSet), pitch, family, faceText.c_str());
  // _snwprintf writes no terminating zero when the text fills its limit, so the last element is
  // set by hand, here and for the head below.
  fontText[399] = 0;
  wchar_t head[64];
  _snwprintf(head, 63, L"gridvale(color= %ld units=%d) ", static_cast<long>(GetSysColor(COLOR_BTNFACE)), 2);
  head[63] = 0;
  return std::wstring(head) + L"text(" + fontText + L" color=0 border=6 alignment=0) column(" + fontText +
         L" color=0)  style(type=spreadsheet)";
}

// The grid's report: one column "column_N" per database column of the table record (N its
// position, computed columns counted), the retrieve text and its arguments, the stored rows.
std::wstring GridSource(GvPainterContext* painter, HWND dialog, std::wstring* error) {
  // An empty result means there is no grid to make: no columns, nothing but computed columns, or a
  // failed generation. The last case alone fills `error`.
  const GvDataDefinition* data = Data(painter);
  if (!data || !data->columns) return L"";
  std::vector<GVSyntaxDescColumn> columns;
  std::vector<std::wstring> labels;
  columns.reserve(static_cast<size_t>(data->columnCount) + 1);
  labels.reserve(static_cast<size_t>(data->columnCount));
  for (int i = 0; i < data->columnCount; ++i) {
    const GvColumnEntry& entry = data->columns[i];
    // Computed columns are skipped but still use up a position. With a computed column at 1, the
    // grid gets column_0 and column_2, so the names keep matching the report's column array.
    if (entry.compute) continue;
    GVSyntaxDescColumn column;
    std::memset(&column, 0, sizeof(column));
    _snwprintf(column.dbname, GV_SYNTAX_NAME_CHARS - 1, L"column_%d", i);
    labels.emplace_back(entry.name && entry.name[0] ? entry.name : (entry.dbName ? entry.dbName : L""));
    column.type = static_cast<uint8_t>(entry.type == GV_COLUMN_CHAR ? 1 : entry.type);
    column.length = entry.charLength;
    column.decimals = entry.decimals;
    columns.push_back(column);
  }
  if (columns.empty()) return L"";
  // The descriptions hold bare pointers into `labels`, so they are set once that vector is
  // complete, and it has to stay alive until the syntax is generated.
  for (size_t i = 0; i < columns.size(); ++i) columns[i].label = labels[i].c_str();
  GVSyntaxDescColumn end;
  std::memset(&end, 0, sizeof(end));
  // A zeroed entry ends the array; the count set below leaves it out.
  columns.push_back(end);
  GVSyntaxDescription description;
  std::memset(&description, 0, sizeof(description));
  description.count = static_cast<int16_t>(columns.size() - 1);
  description.columns = columns.data();
  std::vector<unsigned char> argumentBlock;
  GV_SqlArgumentList* arguments = nullptr;
  if (data->arguments && data->arguments->count > 0) {
    // The argument list has a variable length, so it is laid out in a zeroed byte block sized for
    // its count. The name copy below stops at 127 characters and relies on that zero fill for its
    // terminating zero. The block must outlive the generate call.
    argumentBlock.assign(GV_SQLARG_LIST_SIZE(data->arguments->count), 0);
    arguments = reinterpret_cast<GV_SqlArgumentList*>(argumentBlock.data());
    arguments->count = static_cast<uint16_t>(data->arguments->count);
    for (int i = 0; i < data->arguments->count; ++i) {
      const GvArgument& argument = data->arguments->entries[i];
      GV_SqlArgument& to = arguments->entries[i];
      if (argument.name) wcsncpy(to.name, argument.name, 127);
      to.type = ArgumentType(argument.type);
    }
  }
  const std::wstring style = StyleText(dialog, painter->viewWindow);
  // The source text is passed on only when it is a SELECT; for other source kinds the generator
  // gets null and works from the column descriptions.
  const wchar_t* retrieve =
      data->source && data->source[0] && data->sourceKind == GV_SOURCE_SELECT ? data->source : nullptr;
  wchar_t message[GV_SYNTAX_ERROR_CHARS] = {};
  wchar_t* generated = GveGenerateSyntax(&description, retrieve, arguments, style.c_str(), message);
  if (!generated) {
    if (error) *error = message;
    return L"";
  }
  // The generated text is copied before it goes back to the engine that allocated it.
  std::wstring source = generated;
  GveFreeString(generated);
  // The stored rows are appended to the syntax, so the grid is created with the rows the report
  // already keeps.
  if (data->trailing && data->trailing[0]) source += L" " + std::wstring(data->trailing);
  return source;
}

// Closes the connection the dialog's Retrieve opened (none when it opened none).
void SignOff(GvRetainedDataDialog* record) {
  // Clearing the flag first makes a second call do nothing. That matters because OK and Cancel
  // sign off and WM_DESTROY then does so again. A connection that was open before the dialog never
  // sets the flag and is left alone.
  if (!record->signedOnHere) return;
  record->signedOnHere = 0;
  if (record->painter->ide && record->painter->ide->transaction) PDX_Signoff(record->painter->ide);
}

// Makes the grid's report from GridSource and puts a control showing it where the template's frame
// stands. If either step fails, the dialog still opens without a grid, and the row commands then
// do nothing.
void Initialize(HWND dialog, GvRetainedDataDialog* record) {
  GvPainterContext* painter = record->painter;
  const GvDataDefinition* data = Data(painter);
  std::wstring error;
  const std::wstring source = GridSource(painter, dialog, &error);
  record->object = source.empty() ? nullptr : GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  if (record->object) {
    HWND frame = GetDlgItem(dialog, kFrame);
    RECT box{};
    GetWindowRect(frame, &box);
    // A null source window means screen coordinates; the rectangle is converted as two points into
    // the dialog's client area, where the child is created.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    record->grid = GveCreateControl(GVE_CONTROL_CLASS, L"", 0x56B00003, box.left, box.top, box.right - box.left,
                                    box.bottom - box.top, dialog, kGrid, kxgvd::Module(), record->object);
    if (record->grid) {
      // Inserted right after the frame in the z-order, the grid also takes its place in the tab
      // order.
      SetWindowPos(record->grid, frame, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      ShowWindow(frame, SW_HIDE);
      GveForwardNotifications(record->object);
    }
  }
  const bool rows = data && data->trailing && data->trailing[0];
  SetFocus(record->grid && rows ? record->grid : GetDlgItem(dialog, IDOK));
  if (!data || !data->source || !data->source[0]) ShowWindow(GetDlgItem(dialog, kRetrieve), SW_HIDE);
  KcDlgCenter(dialog);
}

// Uses the painter's connection if there is one and otherwise signs on, noting that in
// signedOnHere for SignOff. The connection stays open between retrieves, so a second Retrieve does
// not sign on again.
void Retrieve(HWND dialog, GvRetainedDataDialog* record) {
  GvPainterContext* painter = record->painter;
  if (!record->grid || !painter->ide) return;
  if (!painter->ide->transaction &&
      pgvSignon(painter, painter->ide, painter->painterName ? painter->painterName : L"", dialog, 0))
    record->signedOnHere = 1;
  auto* transaction = static_cast<KcDbTransaction*>(painter->ide->transaction);
  if (!transaction) return;
  GveSetTransObject(record->grid, transaction);
  GveSendMessage(record->grid, GV_MSG_RETRIEVE, 0, 0);
  GveResetData(record->grid);
  // The retrieve only reads, so its transaction is ended with a rollback and not left open while
  // the user edits.
  KcDbRollback(transaction);
}

// False keeps the dialog open. The value still being edited is accepted first; if the grid refuses
// it, nothing has been signed off or freed yet. Without a grid the result is true and the stored
// rows stay as they were.
bool Store(GvRetainedDataDialog* record) {
  if (record->grid && GveSendMessage(record->grid, GV_MSG_ACCEPT_TEXT, 0, 0) < 0) return false;
  SignOff(record);
  GvPainterContext* painter = record->painter;
  GvDataDefinition* data = Data(painter);
  if (!data || !record->grid) return true;
  if (data->trailing) KcPoolFree(painter->pool, data->trailing);
  // Cleared right after the free, so a grid without rows leaves the report with no stored rows
  // instead of a pointer to freed memory.
  data->trailing = nullptr;
  data->rowsChanged = 1;
  if (GveSendMessage(record->grid, GV_MSG_ROW_COUNT, 0, 0) > 0) {
    wchar_t* rows = GveDescribeWindow(record->grid, L"gridvale.syntax.data");
    // An empty answer and the engine's "!" and "?" are not row data and are not stored. The rows
    // are copied into the painter's pool because the described string is freed just below, while
    // the report keeps its text.
    if (rows && rows[0] && wcscmp(rows, L"!") != 0 && wcscmp(rows, L"?") != 0)
      data->trailing = KcPoolStrDup(painter->pool, rows, painter->subPool);
    GveFreeString(rows);
  }
  return true;
}

// The first switch holds the commands that work without a grid; those after the null test need
// one.
void Command(HWND dialog, GvRetainedDataDialog* record, WORD id, WORD code) {
  HWND grid = record->grid;
  switch (id) {
    case IDOK:
      if (Store(record)) EndDialog(dialog, 1);
      return;
    case IDCANCEL:
      SignOff(record);
      EndDialog(dialog, 0);
      return;
    case kHelp:
      SyShowHelp(record->painter->ide, kHelpTopic);
      return;
    case kGrid:
      if (code == kEnter && grid) {
        GveSetActionCode(grid, 1, 0);
        // Posted and not handled here: OK ends the dialog and so destroys the grid, which is still
        // inside its own notification at this point.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      }
      return;
    default:
      break;
  }
  if (!grid) return;
  switch (id) {
    case kAdd: {
      // Row 0 asks for the new row at the end. A result of 0 or less means no row was made, so
      // there is nothing to scroll to.
      const LRESULT row = GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0);
      if (row > 0) GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
      break;
    }
    case kInsert: {
      const LRESULT current = GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0);
      // The new row goes before the current one; when the grid reports 0 as current, this is the
      // same request as Add.
      const LRESULT row = GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, current);
      if (row > 0) GveSendMessage(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
      break;
    }
    case kDelete:
      GveSendMessage(grid, GV_MSG_DELETE_ROW, 0, 0);
      break;
    case kClearAll:
      GveSendMessage(grid, GV_MSG_RESET, 0, 0);
      break;
    case kRetrieve:
      Retrieve(dialog, record);
      break;
    default:
      return;
  }
  // The click moved the focus to a button; it returns to the grid so that typing goes on in the
  // rows. Unknown commands have returned before this.
  SetFocus(grid);
}

}  // namespace

extern "C" INT_PTR CALLBACK PGV_DataDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvRetainedDataDialog*>(lparam);
      if (!record || !record->painter || !pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      Initialize(dialog, record);
      // FALSE tells the dialog manager to keep the focus that Initialize has set.
      return FALSE;
    }
    case WM_COMMAND: {
      auto* record = static_cast<GvRetainedDataDialog*>(pgvDialogPropertyGet(dialog, kProperty));
      if (!record) return FALSE;
      Command(dialog, record, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    }
    case WM_DESTROY: {
      // A connection Retrieve opened is closed however the dialog ends.
      if (auto* record = static_cast<GvRetainedDataDialog*>(pgvDialogPropertyGet(dialog, kProperty))) {
        // The grid window is destroyed while its report object still exists; pgvDataRetainedDialog
        // destroys the object after the dialog has returned.
        SignOff(record);
        if (record->grid) DestroyWindow(record->grid);
        record->grid = nullptr;
      }
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// Needs a report with a data definition, otherwise 0. The record lives on this stack frame, which
// works because pgvDialogRun returns only once the dialog has ended.
int16_t pgvDataRetainedDialog(GvPainterContext* painter) {
  if (!painter || !Data(painter)) return 0;
  GveRegisterControlClass();
  GvRetainedDataDialog record{};
  record.painter = painter;
  HWND owner = painter->frame ? painter->frame : painter->viewWindow;
  const int result = pgvDialogRun(kTemplate, owner, PGV_DataDlgProc, &record);
  if (record.object) GveDestroyObject(record.object);
  if (result > 0) painter->modified = 1;
  return static_cast<int16_t>(result > 0 ? 1 : 0);
}
