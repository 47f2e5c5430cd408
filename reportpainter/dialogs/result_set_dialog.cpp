// The "Result Set Description" dialog: rows added at the end or inserted before the current
// row (at most 1,000), deleted down to one; OK checks each name (a valid control name used
// by no later row, else 3619 and the row shown) and makes the column description.
#include "dialogs/result_set_dialog.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "layout/painter_utils.h"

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
enum Column { kName = 1, kType, kIndex, kLength, kDecimals };
constexpr WORD kTabbedPast = 2304;
constexpr WORD kTabbedBack = 2305;
constexpr WORD kEnterLastRow = 2307;
constexpr WORD kEnter = 2308;
constexpr WORD kScrolled = 7;
constexpr WORD kRowFocusChanging = 512;

void SetNumber(HWND grid, int32_t row, int column, double value) { GveSetItemNumber(grid, row, column, &value); }

std::wstring Cell(HWND grid, int32_t row, int column, int32_t limit) {
  const int32_t length = GveGetItemTextLength(grid, row, column, 0, 0);
  if (length <= 0) return L"";
  const int32_t size = (length < limit ? length : limit) + 1;
  std::vector<wchar_t> text(static_cast<size_t>(size), L'\0');
  GveGetItemString(grid, row, column, text.data(), size, 0, 0);
  return text.data();
}

int32_t Number(HWND grid, int32_t row, int column) {
  double value = 0;
  if (GveGetItemNumber(grid, row, column, &value, 0, 0) != 0) return 0;
  if (value > 2147483647.0) return INT32_MAX;
  if (value < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t Rows(HWND grid) { return static_cast<int32_t>(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0)); }

void EnableButtons(HWND dialog, HWND grid) {
  const int32_t rows = Rows(grid);
  EnableWindow(GetDlgItem(dialog, kDelete), rows >= 2);
  EnableWindow(GetDlgItem(dialog, kAdd), rows < GV_RESULT_SET_ROWS);
  EnableWindow(GetDlgItem(dialog, kInsert), rows < GV_RESULT_SET_ROWS);
}

void Apply(HWND grid, const wchar_t* text) {
  if (wchar_t* error = GveModifyWindow(grid, text)) GveFreeString(error);
}

// A new row at the end (before 0) or before a row: its defaults, the name "col_N" when the
// painter generates names.
void AddRow(HWND dialog, GvResultSetDialogRecord* record, int32_t before) {
  HWND grid = record->grid;
  if (Rows(grid) >= GV_RESULT_SET_ROWS) return;
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, before));
  if (row > 0) {
    const bool generated = record->painter && (record->painter->flags & kGeneratedNames);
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
  record->busy = 1;
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  GveSendMessage(grid, GV_MSG_DELETE_ROW, 0, row);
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
  const size_t bytes =
      offsetof(GvColumnListRequest, entries) + sizeof(GvColumnListEntry) * static_cast<size_t>(rows + 1);
  auto* request = static_cast<GvColumnListRequest*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
  if (!request) return nullptr;
  memset(request, 0, bytes);
  request->count = static_cast<int16_t>(rows);
  for (int32_t row = 1; row <= rows; ++row) {
    const std::wstring name = Cell(grid, row, kName, 512);
    bool good = !name.empty() && pgvIsValidControlName(painter, name.c_str(), 0);
    if (good && row < rows) {
      const std::wstring find = L"#1 = \"" + Quoted(name) + L"\"";
      good = GveFind(grid, find.c_str(), row + 1, rows) <= 0;
    }
    if (!good) {
      pgvMessageBox(painter, dialog, MB_OK | MB_ICONERROR, kBadName, name.c_str());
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
    if (entry.type == GV_COLTYPE_DECIMAL) entry.decimals = static_cast<int16_t>(Number(grid, row, kDecimals));
  }
  return request;
}

bool Ok(HWND dialog, GvResultSetDialogRecord* record) {
  if (GveSendMessage(record->grid, GV_MSG_ACCEPT_TEXT, 0, 0) < 0) return false;
  GvColumnListRequest* request = Describe(dialog, record);
  if (!request) return false;
  record->result = request;
  pgvDialogPropertyRemove(dialog, kProperty);
  EndDialog(dialog, 1);
  return true;
}

void Start(HWND dialog, GvResultSetDialogRecord* record) {
  HWND grid = GetDlgItem(dialog, kGrid);
  record->grid = grid;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0));
  if (font) {
    SendMessageW(grid, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    LOGFONTW logical{};
    if (GetObjectW(font, sizeof logical, &logical))
      Apply(grid, (L"*.font.weight=" + std::to_wstring(logical.lfWeight)).c_str());
  }
  Apply(grid, L"gridvale.color=67108864");
  GveSendMessage(grid, GV_MSG_ROW_FOCUS_INDICATOR, 2, 0);
  Apply(grid, L"#4.visible=\"1\tif(#2 = 'string',1,0)\"");
  Apply(grid, L"#5.visible=\"1\tif(#2 = 'decimal',1,0)\"");
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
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

int pgvRunResultSetDescription(GvResultSetDialogRecord* record) {
  if (!record || !record->painter) return 0;
  record->result = nullptr;
  GveRegisterControlClass();
  const int ended = KcDialogBoxParam(kxgvd::Module(), kTemplate, record->painter->viewWindow, PGV_RsltDlgProc,
                                     reinterpret_cast<LPARAM>(record));
  return ended > 0 && record->result ? 1 : 0;
}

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
