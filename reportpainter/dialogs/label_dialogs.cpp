// The rows-in-detail dialog of the N-up style.
#include "dialogs/label_dialogs.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "dialogs/property_page.h"
#include "kxcommon/kc_dialogs.h"

namespace {

constexpr wchar_t kProperty[] = L"PNUPDLG";
constexpr UINT kTemplate = 3446;
constexpr int kRows = 110;
constexpr int kHelp = 111;

GvNupRecord* RecordOf(HWND dialog) { return static_cast<GvNupRecord*>(pgvDialogPropertyGet(dialog, kProperty)); }

}  // namespace

int pgvNupRowsOf(const wchar_t* text) {
  if (!text) return 0;
  while (iswspace(*text)) ++text;
  if (!iswdigit(*text)) return 0;
  long rows = 0;
  for (; iswdigit(*text); ++text) {
    rows = rows * 10 + (*text - L'0');
    // The record keeps the rows in 16 bits.
    if (rows > 32767) return 0;
  }
  while (iswspace(*text)) ++text;
  return *text || rows < 2 ? 0 : static_cast<int>(rows);
}

extern "C" INT_PTR CALLBACK PGV_NupDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  GvNupRecord* record = message == WM_INITDIALOG ? reinterpret_cast<GvNupRecord*>(lparam) : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      SetDlgItemTextW(dialog, kRows, std::to_wstring(record->rows > 1 ? record->rows : 2).c_str());
      KcDlgCenter(dialog);
      return TRUE;
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    case WM_COMMAND: {
      if (!record) return FALSE;
      const int id = LOWORD(wparam);
      if (id == IDOK) {
        wchar_t text[16] = {};
        GetDlgItemTextW(dialog, kRows, text, 16);
        const int rows = pgvNupRowsOf(text);
        if (rows) {
          record->rows = static_cast<int16_t>(rows);
          EndDialog(dialog, 1);
        } else {
          SetDlgItemTextW(dialog, kRows, L"2");
          MessageBeep(0);
        }
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kHelp && HIWORD(wparam) == BN_CLICKED) {
        SyShowHelp(record->ide, GV_HELP_ROWS_IN_DETAIL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

extern "C" int32_t __stdcall pgvNupDialog(HWND owner, SyIdeContext* ide, int32_t rows) {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GvNupRecord record{ide, static_cast<int16_t>(rows > 1 && rows <= 32767 ? rows : 2)};
  const int answer =
      KcDialogBoxParam(kxgvd::Module(), kTemplate, owner, PGV_NupDlgProc, reinterpret_cast<LPARAM>(&record));
  SetCursor(was);
  return answer > 0 ? record.rows : 0;
}
