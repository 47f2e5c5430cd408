// The Select Column dialog (3445): the data definition's columns in a list, the first one
// without a column control preselected, and the row of a detail of several rows.
#include "layout/column_dialog.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"

namespace {

// A modal dialog fills its list from the data definition, checks what was picked and writes the
// result into the request its caller passed in. That request travels as the creation parameter.
// Init stores its address in a window property, RequestOf reads it back for later commands, and
// Release drops the property before the dialog ends. Take fills the result fields just before the
// dialog ends with 1, so they count only when pgvSelectColumnDialog returns 1.
constexpr wchar_t kProperty[] = L"COLDILOG";
constexpr int kList = 110, kRowLabel = 112, kRowEdit = 113, kHelp = 111;

// Gives null before Init has set the property and after Release has removed it, so callers must
// check the result.
GvSelectColumnRequest* RequestOf(HWND dialog) {
  HGLOBAL block = static_cast<HGLOBAL>(GetPropW(dialog, kProperty));
  if (!block) return nullptr;
  auto** held = static_cast<GvSelectColumnRequest**>(GlobalLock(block));
  // The pointer is copied out while the block is locked, because a moveable block's address holds
  // only until the unlock.
  GvSelectColumnRequest* request = held ? *held : nullptr;
  GlobalUnlock(block);
  return request;
}

const GvDataDefinition* DataOf(const GvSelectColumnRequest* request) {
  const GvPainterContext* context = request ? request->context : nullptr;
  return context && context->layout ? context->layout->data : nullptr;
}

// The request must not be null here, unlike in DataOf. Without a context or layout the detail
// counts as one row, which hides the row field and skips its check.
int DetailRows(const GvSelectColumnRequest* request) {
  const GvPainterContext* context = request->context;
  return context && context->layout ? context->layout->rowsPerDetail : 1;
}

// Whether a column control of the canvas shows the column.
bool HasControl(const GvPainterContext* context, int column) {
  HWND canvas = context->canvas;
  if (!canvas) return false;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    // Gobs without a painter record, or with a record of another kind, are passed over.
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && record->kind == GV_KIND_COLUMN && record->columnIndex == column) return true;
  }
  return false;
}

// Half the spare room goes on each side: over an owner from 100 to 900, a dialog 300 wide starts
// at 100 + (800 - 300) / 2 = 350. Without an owner the desktop's work area is used.
void Center(HWND dialog) {
  RECT box{}, area{};
  GetWindowRect(dialog, &box);
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner) GetWindowRect(owner, &area);
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int width = box.right - box.left, height = box.bottom - box.top;
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Init(HWND dialog, GvSelectColumnRequest* request) {
  // The block holds just the request's address, not a copy, so results land directly in the
  // caller's structure.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GvSelectColumnRequest*));
  if (block) {
    if (auto** held = static_cast<GvSelectColumnRequest**>(GlobalLock(block))) {
      *held = request;
      GlobalUnlock(block);
    }
    SetPropW(dialog, kProperty, block);
  }
  HWND list = GetDlgItem(dialog, kList);
  const GvDataDefinition* data = DataOf(request);
  int widest = 0, preselect = -1;
  if (data && data->columns) {
    HDC dc = GetDC(list);
    // The texts are measured in the list's own font, since the device context starts with another
    // one and the widths would not match what is drawn.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    for (int i = 0; i < data->columnCount; ++i) {
      // An unnamed column is still listed, as an empty line, but Take matches no such column and
      // refuses it.
      const wchar_t* name = data->columns[i].name ? data->columns[i].name : L"";
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SIZE size{};
      GetTextExtentPoint32W(dc, name, static_cast<int>(wcslen(name)), &size);
      if (size.cx > widest) widest = size.cx;
      // Once a column is found the canvas is not walked again. If every column has a control,
      // nothing is preselected and OK starts disabled.
      if (preselect < 0 && !HasControl(request->context, i)) preselect = i;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
  }
  // A list box does not work out its scroll width from its strings, so the widest name plus 8
  // pixels is set here.
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
  if (preselect >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(preselect), 0);
  if (DetailRows(request) < 2) {
    ShowWindow(GetDlgItem(dialog, kRowLabel), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kRowEdit), SW_HIDE);
  }
  EnableWindow(GetDlgItem(dialog, IDOK), SendMessageW(list, LB_GETCURSEL, 0, 0) != LB_ERR);
  Center(dialog);
}

// OK: the selected column and row; the dialog stays open for a name that matches no column
// or a row outside the detail.
bool Take(HWND dialog, GvSelectColumnRequest* request) {
  HWND list = GetDlgItem(dialog, kList);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  const GvDataDefinition* data = DataOf(request);
  if (selected == LB_ERR || !data || !data->columns) return false;
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length < 0) return false;
  // One extra character leaves room for the terminator that LB_GETTEXT writes; the resize below
  // then trims the string to its real length.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  int column = -1;
  // The column is found by its text, not its list position; of several columns with the same name,
  // the first is taken.
  for (int i = 0; i < data->columnCount && column < 0; ++i)
    if (data->columns[i].name && text == data->columns[i].name) column = i;
  if (column < 0) return false;
  int row = 0;
  const int rows = DetailRows(request);
  if (rows >= 2) {
    BOOL translated = FALSE;
    const UINT typed = GetDlgItemInt(dialog, kRowEdit, &translated, FALSE);
    // An empty or non-numeric entry fails to translate. With 3 rows, 1 to 3 pass and 0 or 4 keeps
    // the dialog open.
    if (!translated || typed < 1 || typed > static_cast<UINT>(rows)) return false;
    row = static_cast<int>(typed);
  }
  // The request is written only after all checks have passed, so a refused OK leaves it unchanged.
  request->column = static_cast<int16_t>(column);
  request->row = static_cast<int16_t>(row);
  std::wstring name;
  // Column "amount" in row 2 gives "amount_2"; in a detail of one row, row stays 0 and the name is
  // plain "amount".
  if (!text.empty() && iswalpha(text[0])) name = row ? text + L"_" + std::to_wstring(row) : text;
  // Cutting to 389 characters keeps the terminator copied below inside the 390-character field.
  if (name.size() > GV_COLUMN_NAME_ROOM - 1) name.resize(GV_COLUMN_NAME_ROOM - 1);
  wmemcpy(request->name, name.c_str(), name.size() + 1);
  return true;
}

// Can be called repeatedly: once the property is gone RemovePropW returns null, so the block is
// freed once although both closing and WM_DESTROY come here.
void Release(HWND dialog) {
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(dialog, kProperty))) GlobalFree(block);
}

}  // namespace

extern "C" INT_PTR CALLBACK PGV_ColumnDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, reinterpret_cast<GvSelectColumnRequest*>(lparam));
      return TRUE;
    case WM_COMMAND: {
      GvSelectColumnRequest* request = RequestOf(dialog);
      // Cancel is handled before the request is checked, so the dialog can be closed even when no
      // request could be stored.
      if (LOWORD(wparam) == IDCANCEL) {
        Release(dialog);
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (!request) return FALSE;
      switch (LOWORD(wparam)) {
        case kList:
          if (HIWORD(wparam) == LBN_SELCHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0) != LB_ERR);
          return TRUE;
        case IDOK:
          if (Take(dialog, request)) {
            Release(dialog);
            EndDialog(dialog, 1);
          }
          return TRUE;
        case kHelp:
          SyShowHelp(request->context ? request->context->ide : nullptr, 124);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      Release(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

int pgvSelectColumnDialog(GvPainterContext* context, HWND owner, GvSelectColumnRequest* request) {
  if (!context || !request) return 0;
  // Clearing also wipes results of an earlier run, so after Cancel the column reads 0, which is a
  // valid index; go by the return value.
  memset(request, 0, sizeof(GvSelectColumnRequest));
  request->context = context;
  if (!owner) owner = context->viewWindow;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const INT_PTR result = DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(3445), owner, PGV_ColumnDlgProc,
                                         reinterpret_cast<LPARAM>(request));
  SetCursor(previous);
  // DialogBoxParamW gives -1 when the dialog cannot be created, which is reported as 0, just like
  // Cancel.
  return result >= 1 ? 1 : 0;
}
