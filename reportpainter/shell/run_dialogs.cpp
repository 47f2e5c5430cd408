// The report run's dialogs: Find with find next and previous, Zoom, Describe Rows,
// Print and the rich-text band choice. Each is a dialog window of the painter's resources; its procedure keeps its
// parameter record as a window property and centres itself when it starts.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "kxcommon/kc_dialogs.h"
#include "shell/run_window.h"

namespace {

// Dialog templates.
constexpr int kZoomTemplate = 3500;
constexpr int kRowsTemplate = 3501;
constexpr int kPrintTemplate = 3502;
constexpr int kFindTemplate = 3503;
constexpr int kHeadFootTemplate = 5505;

// Messages sent to the report control with SendMessageW. gvFindIt reads the row count and the
// current row from the return values, and passes the row to scroll to in lParam.
constexpr UINT kScrollToRow = 1315;
constexpr UINT kCurrentRow = 1313;
constexpr UINT kRowCount = 1320;

const wchar_t kFindProperty[] = L"PFINDDLG";
const wchar_t kZoomProperty[] = L"PZOOMDLG";
const wchar_t kRowsProperty[] = L"PABOUTDLG";
const wchar_t kPrintProperty[] = L"PPRINTDLG";
const wchar_t kHeadFootProperty[] = L"HeadFoot";  // the value's pointer itself

// Lives on the stack of pgvtZoomDialog, which is enough because the dialog is modal. The result
// comes back as the dialog's return value, not in the record.
struct ZoomRecord {
  SyIdeContext* ide;
  int32_t zoom;
  int32_t which;  // 1 the report zoom, 0 the print-preview zoom
};

struct RowsRecord {
  SyIdeContext* ide;
  HWND control;
};

// The procedure writes toFile and preview. toFile is the answer that pgvtPrintDialog reads once
// the dialog has ended.
struct PrintRecord {
  GvReportRun* run;
  SyIdeContext* ide;
  HWND control;
  int32_t toFile;
  int16_t preview;
};

// Centres the dialog over its owner, or over the work area when it has none. With an owner from
// 100 to 900 and a dialog 300 wide, x is 100 + (800 - 300) / 2 = 350.
void Center(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT outer{}, inner{};
  if (owner) GetWindowRect(owner, &outer);
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &outer, 0);
  GetWindowRect(dialog, &inner);
  const int x = outer.left + ((outer.right - outer.left) - (inner.right - inner.left)) / 2;
  const int y = outer.top + ((outer.bottom - outer.top) - (inner.bottom - inner.top)) / 2;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The record pointer in a movable block kept as the dialog's property.
void Keep(HWND dialog, const wchar_t* property, void* record) {
  // The block holds only the pointer. The record itself stays with the caller and must outlive the
  // dialog. When the allocation fails no property is set, and Kept then returns null.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
  if (!block) return;
  if (auto* slot = static_cast<void**>(GlobalLock(block))) {
    *slot = record;
    GlobalUnlock(block);
  }
  SetPropW(dialog, property, block);
}

// The property carries no type, so Record must be the type that was handed to Keep under the same
// property name.
template <typename Record>
Record* Kept(HWND dialog, const wchar_t* property) {
  // Null before WM_INITDIALOG has stored the record and again after Drop, so commands arriving at
  // those times find no record. The procedures therefore test the pointer before using it.
  HGLOBAL block = static_cast<HGLOBAL>(GetPropW(dialog, property));
  if (!block) return nullptr;
  void* record = nullptr;
  if (auto* slot = static_cast<void**>(GlobalLock(block))) {
    record = *slot;
    GlobalUnlock(block);
  }
  return static_cast<Record*>(record);
}

void Drop(HWND dialog, const wchar_t* property) {
  // RemovePropW takes the handle off the window and returns it, so a second call finds nothing and
  // the block is freed once. Windows does not free the memory behind a property by itself.
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(dialog, property))) GlobalFree(block);
}

void End(HWND dialog, const wchar_t* property, INT_PTR result) {
  Drop(dialog, property);
  EndDialog(dialog, result);
}

// Runs the dialog modally. The record reaches the procedure as the lParam of WM_INITDIALOG, and
// the callers read their results from it or from the return value afterwards.
INT_PTR Run(int templateId, HWND owner, DLGPROC procedure, void* record) {
  return KcDialogBoxParam(kxgvd::Module(), static_cast<UINT>(templateId), owner, procedure,
                          reinterpret_cast<LPARAM>(record));
}

// size counts characters without the terminator. For 255 the buffer has 256 places, and the resize
// cuts the string to what was really read, or to nothing when the item is empty.
std::wstring ItemText(HWND dialog, int id, int size) {
  std::wstring text(static_cast<size_t>(size) + 1, L'\0');
  const int length = GetDlgItemTextW(dialog, id, text.data(), size + 1);
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

// Copies the engine's answer before freeing it. A null answer, "!" and "?" all become an empty
// string, so callers have a single test for "no value".
std::wstring DescribeControl(HWND control, const std::wstring& request) {
  wchar_t* answer = GveDescribeWindow(control, request.c_str());
  std::wstring value = answer ? answer : L"";
  GveFreeString(answer);
  if (value == L"!" || value == L"?") return L"";
  return value;
}

// Applies a modify text to the control, keeping "gridvale.syntax.modified" as it was.
void ModifyKeep(HWND control, const std::wstring& text) {
  // Read before the change, because afterwards the flag could already reflect the change itself.
  // Without putting it back, setting a print option could mark the report as modified.
  const std::wstring modified = DescribeControl(control, L"gridvale.syntax.modified");
  GveFreeString(GveModifyWindow(control, text.c_str()));
  const std::wstring back = L"gridvale.syntax.modified=" + (modified.empty() ? std::wstring(L"no") : modified);
  GveFreeString(GveModifyWindow(control, back.c_str()));
}

// The new text is a std::wstring apart from the pool string, so the old field can be freed before
// its replacement is made.
void SetText(GvFindState* find, wchar_t** field, const std::wstring& text) {
  if (*field) KcPoolFree(find->pool, *field);
  *field = KcPoolStrDup(find->pool, text.c_str(), find->sub);
}

// ---- Find

constexpr int kFindColumn = 211;
constexpr int kFindText = 212;
constexpr int kFindDirection = 213;
constexpr int kFindMatchCase = 214;

void FillFindDialog(HWND dialog, GvFindState* find) {
  CheckDlgButton(dialog, kFindMatchCase, find->matchCase ? BST_CHECKED : BST_UNCHECKED);
  HWND direction = GetDlgItem(dialog, kFindDirection);
  for (UINT id : {5446u, 5447u, 5448u})
    SendMessageW(direction, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pgvtString(id).c_str()));
  // Index 2 is the third string added, 5448, when the list keeps the order of insertion.
  // ReadFindDialog takes it as GV_FIND_ALL. The earlier direction is not restored, unlike the
  // column, the text and the case setting.
  SendMessageW(direction, CB_SETCURSEL, 2, 0);
  HWND columns = GetDlgItem(dialog, kFindColumn);
  const int count = _wtoi(DescribeControl(find->control, L"gridvale.column.count").c_str());
  const bool perDetail = _wtoi(DescribeControl(find->control, L"gridvale.rows_per_detail").c_str()) > 1;
  int selected = -1;
  for (int i = 1; i <= count; ++i) {
    std::wstring name = DescribeControl(find->control, L"#" + std::to_wstring(i) + L".name");
    if (name.empty()) continue;
    if (perDetail) {
      // With several rows per detail the column names end in a number, and the list shows the name
      // without it. For "name_1" the digits stop at end = 5, and substr(0, 4) gives "name". A name
      // such as "a1", with only one character before the digits, stays whole.
      size_t end = name.size();
      while (end > 0 && iswdigit(name[end - 1])) --end;
      // The separator before the digits goes too.
      if (end < name.size() && end > 1) name = name.substr(0, end - 1);
    }
    const LRESULT index = SendMessageW(columns, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (find->column && _wcsicmp(find->column, name.c_str()) == 0) selected = static_cast<int>(index);
  }
  // With selected still -1 the list shows no selection, as on a first search when no column is
  // remembered yet.
  SendMessageW(columns, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SetDlgItemTextW(dialog, kFindText, find->text ? find->text : L"");
}

// Every check comes before the first SetText, so a refused entry leaves the previous search intact
// for find next and previous. False keeps the dialog open.
bool ReadFindDialog(HWND dialog, GvFindState* find) {
  const std::wstring column = ItemText(dialog, kFindColumn, 255);
  const std::wstring text = ItemText(dialog, kFindText, 255);
  const bool matchCase = IsDlgButtonChecked(dialog, kFindMatchCase) == BST_CHECKED;
  if (column.empty() || text.empty()) return false;
  const std::wstring type = DescribeControl(find->control, column + L".coltype");
  if (type.empty()) return false;
  // Only the first four letters are compared, so a type with a length, such as "char(20)", counts
  // as a character type too.
  const bool character = _wcsnicmp(type.c_str(), L"char", 4) == 0;
  const std::wstring expression = pgvtFindExpression(column, character, matchCase, text);
  // A trial search over row 1 alone shows whether the engine accepts the expression. Only a
  // negative result refuses it; 0 passes, since the text need not occur in that row.
  if (GveFind(find->control, expression.c_str(), 1, 1) < 0) return false;
  SetText(find, &find->expression, expression);
  SetText(find, &find->text, text);
  SetText(find, &find->column, column);
  find->matchCase = matchCase ? 1 : 0;
  // Kept as a number because gvFindIt needs it to set the current cell in the row it finds.
  find->columnNumber = static_cast<int16_t>(_wtoi(DescribeControl(find->control, column + L".id").c_str()));
  const std::wstring direction = ItemText(dialog, kFindDirection, 40);
  // The choice is compared by its text with the strings that filled the list. Whatever matches
  // neither up nor down means all rows.
  find->direction = _wcsicmp(direction.c_str(), pgvtString(5447).c_str()) == 0   ? GV_FIND_UP
                    : _wcsicmp(direction.c_str(), pgvtString(5446).c_str()) == 0 ? GV_FIND_DOWN
                                                                                 : GV_FIND_ALL;
  return true;
}

}  // namespace

std::wstring pgvtFindExpression(const std::wstring& column, bool characterColumn, bool matchCase,
                                const std::wstring& text) {
  // The text of a non-character column goes in unquoted: column "salary" with text "100" gives
  // "salary = 100".
  if (!characterColumn) return column + L" = " + text;
  const size_t first = text.find_first_not_of(L" \t");
  // Text that already begins with a quote, after any blanks, is taken as a literal written by the
  // user and is not quoted again. With match case, column "name" and the entry 'Ann' give name =
  // 'Ann'. Without match case both sides are wrapped in upper().
  const bool quoted = first != std::wstring::npos && (text[first] == L'"' || text[first] == L'\'');
  const std::wstring value = quoted ? text : pgvtQuoted(text);
  if (matchCase) return column + L" = " + value;
  return L"upper(" + column + L") = upper(" + value + L")";
}

bool pgvtFindRange(int direction, long current, long count, long* from, long* to) {
  // The up and down ranges leave out the current row, so repeating a search moves on from the last
  // hit. With current 5 and count 20, down is 6 to 20 and up is 4 to 1, where from above to asks
  // for a backward search. All covers 1 to 20.
  switch (direction) {
    case GV_FIND_ALL:
      *from = 1;
      *to = count;
      return true;
    case GV_FIND_DOWN:
      *from = current + 1;
      *to = count;
      return true;
    case GV_FIND_UP:
      *from = current - 1;
      *to = 1;
      return true;
    default:
      return false;
  }
}

extern "C" INT_PTR CALLBACK PGVT_Find_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* find = reinterpret_cast<GvFindState*>(lParam);
    Keep(dialog, kFindProperty, find);
    if (find) FillFindDialog(dialog, find);
    Center(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* find = Kept<GvFindState>(dialog, kFindProperty);
  switch (LOWORD(wParam)) {
    case IDOK:
      // An entry that ReadFindDialog refuses leaves the dialog open with the user's input still in
      // it.
      if (find && ReadFindDialog(dialog, find)) End(dialog, kFindProperty, 0);
      return TRUE;
    case IDCANCEL:
      // Both buttons end the dialog with 0, so the direction is what tells gvFindIt about the
      // cancel.
      if (find) find->direction = GV_FIND_CANCELLED;
      End(dialog, kFindProperty, 0);
      return TRUE;
    case 210:
      if (find) SyShowHelp(find->ide, 373);
      return TRUE;
    default:
      return FALSE;
  }
}

// Returns -1 only for a null state or an unknown mode. A hit, a miss and a cancel all return 0, so
// the result does not tell whether a row was found.
extern "C" int __stdcall gvFindIt(HWND owner, GvFindState* find) {
  if (!find) return -1;
  if (find->mode == GV_FIND_ASK) {
    Run(kFindTemplate, owner, PGVT_Find_Proc, find);
    if (find->direction == GV_FIND_CANCELLED) return 0;
  } else if (find->mode == GV_FIND_NEXT) {
    find->direction = GV_FIND_DOWN;
  } else if (find->mode == GV_FIND_PREVIOUS) {
    find->direction = GV_FIND_UP;
  } else {
    return -1;
  }
  // Find next and previous reuse the stored expression. Before a first accepted Find there is
  // none, and the call ends here.
  if (!find->expression || !find->control) return 0;
  const long count = static_cast<long>(SendMessageW(find->control, kRowCount, 0, 0));
  const long current = static_cast<long>(SendMessageW(find->control, kCurrentRow, 0, 0));
  long from = 0, to = 0;
  if (!pgvtFindRange(find->direction, current, count, &from, &to)) return 0;
  const int32_t row = GveFind(find->control, find->expression, from, to);
  // When no row is found, the scroll position, the current cell and the focus stay as they are.
  if (row > 0) {
    SendMessageW(find->control, kScrollToRow, 0, row);
    GveSetCurrentCell(find->control, row, find->columnNumber);
    SetFocus(find->control);
  }
  return 0;
}

// ---- Zoom

int pgvtZoomButton(int zoom) {
  // Only the exact presets have a button of their own: 65 gives 113, while 66 gives 115, the
  // button that goes with the free entry field 116.
  switch (zoom) {
    case 200:
      return 111;
    case 100:
      return 112;
    case 65:
      return 113;
    case 30:
      return 114;
    default:
      return 115;
  }
}

// The entry field is meant for three digits, so a zoom of 1500 is shown as 999.
int pgvtZoomShown(int zoom) { return zoom > 1000 ? 999 : zoom; }

extern "C" INT_PTR CALLBACK PGVT_Zoom_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<ZoomRecord*>(lParam);
    Keep(dialog, kZoomProperty, record);
    // The limit applies to typing only; text set by the program is not cut, which is why the start
    // value goes through pgvtZoomShown.
    SendDlgItemMessageW(dialog, 116, EM_LIMITTEXT, 3, 0);
    const int zoom = record ? record->zoom : 100;
    SetDlgItemInt(dialog, 116, static_cast<UINT>(pgvtZoomShown(zoom)), FALSE);
    CheckRadioButton(dialog, 111, 115, pgvtZoomButton(zoom));
    Center(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* record = Kept<ZoomRecord>(dialog, kZoomProperty);
  const int id = LOWORD(wParam);
  switch (id) {
    case 111:
    case 112:
    case 113:
    case 114: {
      // The order must follow the button ids and agree with pgvtZoomButton: id 113 is index 2,
      // which is 65. Setting the number also raises EN_CHANGE on field 116, whose handler then
      // selects the same button.
      static const int kZooms[] = {200, 100, 65, 30};
      SetDlgItemInt(dialog, 116, static_cast<UINT>(kZooms[id - 111]), FALSE);
      CheckRadioButton(dialog, 111, 115, id);
      return TRUE;
    }
    case 115:
      SetFocus(GetDlgItem(dialog, 116));
      return TRUE;
    case 116:
      if (HIWORD(wParam) == EN_CHANGE) {
        BOOL number = FALSE;
        const UINT value = GetDlgItemInt(dialog, 116, &number, FALSE);
        // Keeps the buttons in step with typing: "100" selects 112, while an empty field or an
        // unlisted number selects 115.
        CheckRadioButton(dialog, 111, 115, number ? pgvtZoomButton(static_cast<int>(value)) : 115);
      }
      return TRUE;
    case IDOK: {
      BOOL number = FALSE;
      const UINT value = GetDlgItemInt(dialog, 116, &number, FALSE);
      // Zero cannot be accepted because pgvtZoomDialog reads a result of 0 as Cancel.
      if (!number || value == 0) {
        MessageBeep(0);
        return TRUE;
      }
      End(dialog, kZoomProperty, static_cast<INT_PTR>(value));
      return TRUE;
    }
    case IDCANCEL:
      End(dialog, kZoomProperty, 0);
      return TRUE;
    case 110:
      if (record) SyShowHelp(record->ide, record->which ? 165 : 166);
      return TRUE;
    default:
      return FALSE;
  }
}

int pgvtZoomDialog(HWND owner, HWND control, int whichZoom, SyIdeContext* ide) {
  const wchar_t* key = whichZoom ? L"gridvale.zoom" : L"gridvale.print.preview.zoom";
  const std::wstring value = DescribeControl(control, key).substr(0, 30);
  ZoomRecord record{ide, value.empty() ? 100 : _wtoi(value.c_str()), whichZoom};
  const INT_PTR result = Run(kZoomTemplate, owner, PGVT_Zoom_Proc, &record);
  // Covers Cancel (0) as well as a dialog that could not be opened (negative). The control's zoom
  // is left alone in both cases.
  if (result <= 0) return 0;
  GveFreeString(GveModifyWindow(control, (std::wstring(key) + L"=" + std::to_wstring(result)).c_str()));
  return static_cast<int>(result);
}

// ---- Describe Rows

extern "C" INT_PTR CALLBACK PGVT_AboutRows_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<RowsRecord*>(lParam);
    Keep(dialog, kRowsProperty, record);
    if (record) {
      // Pairs each text item with the message that returns its count. The counts are read once,
      // when the dialog starts, and do not follow later changes.
      static const struct {
        int item;
        UINT message;
      } kCounts[] = {{110, 1320}, {112, 1321}, {111, 1322}, {113, 1323}};
      for (const auto& count : kCounts) {
        wchar_t text[24] = L"";
        wsprintfW(text, L"%ld", static_cast<long>(SendMessageW(record->control, count.message, 0, 0)));
        SetDlgItemTextW(dialog, count.item, text);
      }
    }
    Center(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* record = Kept<RowsRecord>(dialog, kRowsProperty);
  switch (LOWORD(wParam)) {
    // The dialog only shows numbers, so both buttons close it with the same result.
    case IDOK:
    case IDCANCEL:
      End(dialog, kRowsProperty, 1);
      return TRUE;
    case 114:
      if (record) SyShowHelp(record->ide, 164);
      return TRUE;
    default:
      return FALSE;
  }
}

int pgvtDescribeRows(HWND owner, HWND control, SyIdeContext* ide) {
  RowsRecord record{ide, control};
  return static_cast<int>(Run(kRowsTemplate, owner, PGVT_AboutRows_Proc, &record));
}

// ---- Print

std::wstring pgvtPageRange(const std::wstring& text) {
  // Other characters are dropped without a replacement, so "p. 2-4, 7" becomes " 2-4, 7". Callers
  // put the result between single quotes in a modify text, where a quote from the input would end
  // the value early. Whether the range makes sense is not checked here.
  std::wstring kept;
  for (wchar_t c : text)
    if ((c >= L'0' && c <= L'9') || c == L',' || c == L'-' || c == L' ') kept += c;
  return kept;
}

extern "C" INT_PTR CALLBACK PGVT_Print_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<PrintRecord*>(lParam);
    Keep(dialog, kPrintProperty, record);
    if (record) {
      // Clears the file name left by an earlier print to a file. It is set again only when
      // pgvtPrintDialog gets a new name from the user.
      ModifyKeep(record->control, L"gridvale.print.filename=''");
      SetDlgItemTextW(dialog, 110, DescribeControl(record->control, L"gridvale.printer").c_str());
      SetDlgItemTextW(dialog, 111, L"1");
      CheckRadioButton(dialog, 112, 114, 112);
      CheckDlgButton(dialog, 120, BST_CHECKED);
      HWND include = GetDlgItem(dialog, 116);
      // IDOK writes the position in this list as the rangeinclude value, so the order of the
      // strings matters: 5430 is 0, 5432 is 1 and 5431 is 2.
      for (UINT id : {5430u, 5432u, 5431u})
        SendMessageW(include, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pgvtString(id).c_str()));
      SendMessageW(include, CB_SETCURSEL, 0, 0);
      const std::wstring preview = DescribeControl(record->control, L"gridvale.print.preview");
      // Any answer except an empty one or "no" counts as preview. Without a preview the choice of
      // the current page, button 113, is disabled.
      record->preview = !preview.empty() && _wcsicmp(preview.c_str(), L"no") != 0 ? 1 : 0;
      if (!record->preview) EnableWindow(GetDlgItem(dialog, 113), FALSE);
    }
    Center(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* record = Kept<PrintRecord>(dialog, kPrintProperty);
  switch (LOWORD(wParam)) {
    case 115:
      // Typing a page range selects the range button, so the entry is not ignored on OK.
      if (HIWORD(wParam) == EN_CHANGE) CheckRadioButton(dialog, 112, 114, 114);
      return TRUE;
    case 118:
      if (record) SyShowHelp(record->ide, 163);
      return TRUE;
    case IDOK: {
      // Without a record there is no control to set up, so OK ends like Cancel.
      if (!record) {
        End(dialog, kPrintProperty, 0);
        return TRUE;
      }
      BOOL number = FALSE;
      const UINT copies = GetDlgItemInt(dialog, 111, &number, FALSE);
      HWND control = record->control;
      // An empty or unreadable number of copies becomes 1.
      ModifyKeep(control, L"gridvale.print.copies=" + std::to_wstring(number ? copies : 1u));
      ModifyKeep(control, IsDlgButtonChecked(dialog, 120) == BST_CHECKED ? L"gridvale.print.collate=yes"
                                                                         : L"gridvale.print.collate=no");
      if (IsDlgButtonChecked(dialog, 113) == BST_CHECKED) {
        // The current page is found through its first row: if that row is 41, page() is evaluated
        // for row 41. Without an answer row 1 is used.
        const std::wstring first = DescribeControl(control, L"gridvale.firstrowonpage").substr(0, 30);
        const std::wstring page = DescribeControl(
            control, L"evaluate('page()', " + std::to_wstring(first.empty() ? 1 : _wtol(first.c_str())) + L")");
        ModifyKeep(control, L"gridvale.print.page.range='" + pgvtPageRange(page) + L"'");
      } else if (IsDlgButtonChecked(dialog, 114) == BST_CHECKED) {
        // Only the characters of a page range reach the modify text.
        ModifyKeep(control, L"gridvale.print.page.range='" + pgvtPageRange(ItemText(dialog, 115, 200)) + L"'");
      } else {
        // Printing everything must still write an empty range, or one set by an earlier print
        // would stay in force.
        ModifyKeep(control, L"gridvale.print.page.range=''");
      }
      record->toFile = IsDlgButtonChecked(dialog, 119) == BST_CHECKED ? 1 : 0;
      const LRESULT include = SendDlgItemMessageW(dialog, 116, CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL returns a negative value when nothing is selected, which is written as 0, the
      // first entry.
      ModifyKeep(control, L"gridvale.print.page.rangeinclude=" + std::to_wstring(include < 0 ? 0 : include));
      End(dialog, kPrintProperty, 1);
      return TRUE;
    }
    case IDCANCEL:
      End(dialog, kPrintProperty, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

int pgvtPrintDialog(GvReportRun* run) {
  PrintRecord record{run, run->ide, run->control, 0, 0};
  const INT_PTR result = Run(kPrintTemplate, run->owner, PGVT_Print_Proc, &record);
  if (result != 1) return 0;
  if (record.toFile) {
    wchar_t file[512] = L"";
    OPENFILENAMEW dialog{};
    wchar_t filter[64] = L"";
    // At most 62 of the 64 characters are filled, so two nulls always remain at the end, as the
    // filter list of the file dialog requires.
    wcsncpy(filter, pgvtString(5438).c_str(), 62);
    // The string resource separates descriptions and patterns with tabs, while the file dialog
    // expects nulls. The loop steps past each replaced character before testing the next one, so
    // it does not stop at a null it has just written.
    for (wchar_t* c = filter; *c; ++c)
      if (*c == L'\t') *c = L'\0';
    const std::wstring title = pgvtString(5433);
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    dialog.hwndOwner = run->owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 256;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    dialog.lpstrDefExt = L"prn";
    if (!GetSaveFileNameW(&dialog)) return 0;
    // The file name reaches the modify text with its quotes escaped.
    std::wstring quoted;
    // A name such as O'Neil.prn becomes O~'Neil.prn, and a tilde in the name is doubled, so the
    // quoted value ends only at its closing quote.
    for (wchar_t c : std::wstring(file)) {
      if (c == L'\'' || c == L'"' || c == L'~') quoted += L'~';
      quoted += c;
    }
    ModifyKeep(run->control, L"gridvale.print.filename='" + quoted + L"'");
  }
  return 1;
}

// ---- the band whose header or footer is edited

constexpr int kHeaderButton = 5506;
constexpr int kFooterButton = 5507;
constexpr int kHeadFootHelp = 5508;
constexpr UINT kHeadFootHelpTopic = 688;

INT_PTR CALLBACK pgvtHeadFootProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Center(dialog);
    auto* header = reinterpret_cast<int32_t*>(lParam);
    // The property is the caller's own pointer, with no memory block behind it, so Keep, Kept and
    // End must not be used with it. RemovePropW alone is enough to clean up.
    SetPropW(dialog, kHeadFootProperty, header);
    CheckRadioButton(dialog, kHeaderButton, kFooterButton, header && *header == 1 ? kHeaderButton : kFooterButton);
    return TRUE;
  }
  // Covers a window destroyed without OK or Cancel. After those buttons the property is already
  // gone and the call does nothing.
  if (message == WM_DESTROY) {
    RemovePropW(dialog, kHeadFootProperty);
    return FALSE;
  }
  // A high word of 0 is a button click; notifications with another code are ignored. Commands that
  // name no control have a null lParam and pass the visibility test below.
  if (message != WM_COMMAND || HIWORD(wParam) != 0) return FALSE;
  // Only clicks of controls that are shown count.
  HWND from = reinterpret_cast<HWND>(lParam);
  if (from && !IsWindowVisible(from)) return FALSE;
  auto* header = static_cast<int32_t*>(GetPropW(dialog, kHeadFootProperty));
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
      RemovePropW(dialog, kHeadFootProperty);
      EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
      return TRUE;
    case kHeaderButton:
    case kFooterButton:
      // The choice is stored in the caller's variable at the click, not at OK, so the caller has
      // to go by the dialog's result to recognise a Cancel.
      if (header) *header = LOWORD(wParam) == kHeaderButton ? 1 : 0;
      CheckRadioButton(dialog, kHeaderButton, kFooterButton, LOWORD(wParam));
      return TRUE;
    case kHeadFootHelp:
      SyShowHelp(SyGetIdeContext(), kHeadFootHelpTopic);
      return TRUE;
    default:
      return FALSE;
  }
}

int pgvtHeadFootDialog(HWND owner, int32_t* header) {
  // Returns 1 for OK, 0 for Cancel, and -1 without opening the dialog when there is nowhere to
  // store the choice.
  if (!header) return -1;
  return static_cast<int>(Run(kHeadFootTemplate, owner, pgvtHeadFootProc, header));
}
