// The control name dialog, the rename and the zoom dialog.
#include "layout/painter_dialogs.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"

namespace {

// Runs two modal dialogs and applies their results. For a rename, pgvRenameControl hands a copy of
// the name to pgvNameDialog, whose dialog procedure reaches it through a NameDialog record kept as
// a window property, and OnNameOk writes the accepted name back. For the zoom, the percentage
// itself travels as the dialog's parameter and result, and pgvZoom sets it on the canvas. In both
// dialogs a result of 0 means that nothing is to change.
struct NameDialog {
  GvPainterContext* context;
  wchar_t* name;  // in: the current name; out: the new one
};

std::wstring Lower(const wchar_t* text) {
  std::wstring lower = text ? text : L"";
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  return lower;
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[GV_NAME_DIALOG_ROOM + 1] = L"";
  GetDlgItemTextW(dialog, id, text, GV_NAME_DIALOG_ROOM + 1);
  return text;
}

void OnNameOk(HWND dialog, NameDialog* record) {
  const std::wstring typed = ItemText(dialog, 110);
  // The comparison ignores case, so retyping Amount as AMOUNT closes with 0. As it comes before
  // the validity check, an unchanged name is not checked at all.
  if (Lower(typed.c_str()) == Lower(record->name)) {
    EndDialog(dialog, 0);
    return;
  }
  // A refused name keeps the dialog open, with the focus back in the field and record->name
  // untouched.
  if (typed.empty() || !pgvIsValidControlName(record->context, typed.c_str(), 1)) {
    pgvMessageBox(record->context, dialog, MB_ICONERROR | MB_OK, 3619, typed.c_str());
    SetFocus(GetDlgItem(dialog, 110));
    return;
  }
  wcsncpy(record->name, typed.c_str(), GV_NAME_DIALOG_ROOM - 1);
  record->name[GV_NAME_DIALOG_ROOM - 1] = L'\0';
  EndDialog(dialog, 1);
}

const int kPresets[] = {200, 100, 65, 30};

// The radio button of a zoom value: 111 to 114 for the presets, 115 for any other.
int ZoomButton(int percent) {
  // 65 is at index 2 and gives 113; 75 matches no preset and gives 115.
  for (int i = 0; i < 4; ++i)
    if (kPresets[i] == percent) return 111 + i;
  return 115;
}

}  // namespace

extern "C" INT_PTR CALLBACK PGV_ModifyXgobDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* record = static_cast<NameDialog*>(GetPropW(dialog, L"PGOBDLG"));
  switch (message) {
    case WM_INITDIALOG:
      // The record lives on pgvNameDialog's stack, which works because the dialog is modal and
      // ends before that function returns. Later messages fetch it from the window property.
      record = reinterpret_cast<NameDialog*>(lparam);
      SetPropW(dialog, L"PGOBDLG", record);
      SendDlgItemMessageW(dialog, 110, EM_LIMITTEXT, GV_NAME_DIALOG_ROOM - 1, 0);
      SetDlgItemTextW(dialog, 110, record && record->name ? record->name : L"");
      return TRUE;
    case WM_COMMAND:
      if (!record) return FALSE;
      switch (LOWORD(wparam)) {
        case IDOK:
          OnNameOk(dialog, record);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case 111:
          SyShowHelp(record->context ? record->context->ide : nullptr, 98);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      // A window property has to be removed before its window is gone.
      RemovePropW(dialog, L"PGOBDLG");
      return FALSE;
    default:
      return FALSE;
  }
}

int pgvNameDialog(GvPainterContext* context, HWND owner, wchar_t* name) {
  if (!name) return 0;
  NameDialog record{context, name};
  if (!owner && context) owner = context->viewWindow;
  // Only OnNameOk ends the dialog with 1; the 0 of Cancel and the -1 of a dialog that could not be
  // created both become 0.
  return DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(3429), owner, PGV_ModifyXgobDlgProc,
                         reinterpret_cast<LPARAM>(&record)) == 1
             ? 1
             : 0;
}

int pgvRenameControl(GvPainterContext* context, wchar_t* name, HWND owner, int) {
  if (!context || !name) return 0;
  // The dialog edits a copy, so Cancel leaves the caller's name intact.
  wchar_t chosen[GV_NAME_DIALOG_ROOM] = L"";
  wcsncpy(chosen, name, GV_NAME_DIALOG_ROOM - 1);
  if (!pgvNameDialog(context, owner, chosen)) return 0;
  context->modified = 1;
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  // A match with a column, ignoring case, keeps the caller's name, yet still returns 1 with
  // modified set.
  if (data && data->columns)
    for (int i = 0; i < data->columnCount; ++i)
      if (data->columns[i].name && _wcsicmp(data->columns[i].name, chosen) == 0) return 1;
  // The caller's buffer must have room for 41 characters, as chosen can hold 40 and the
  // terminator.
  wcscpy(name, chosen);
  return 1;
}

INT_PTR CALLBACK pgvZoomDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetPropW(dialog, L"PZOOMDLG", reinterpret_cast<HANDLE>(lparam));
      int percent = static_cast<int>(lparam);
      if (percent > 1000) percent = 999;
      SendDlgItemMessageW(dialog, 116, EM_LIMITTEXT, 3, 0);
      SetDlgItemInt(dialog, 116, static_cast<UINT>(percent), FALSE);
      CheckRadioButton(dialog, 111, 115, ZoomButton(percent));
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id >= 111 && id <= 114 && HIWORD(wparam) == BN_CLICKED) {
        // Writing the number raises EN_CHANGE, whose branch below picks the same button again.
        SetDlgItemInt(dialog, 116, static_cast<UINT>(kPresets[id - 111]), FALSE);
        CheckRadioButton(dialog, 111, 115, id);
        return TRUE;
      }
      if (id == 116 && HIWORD(wparam) == EN_CHANGE) {
        BOOL read = FALSE;
        const int value = static_cast<int>(GetDlgItemInt(dialog, 116, &read, FALSE));
        // An empty field leaves read FALSE and selects 115; typing 100 selects 112.
        CheckRadioButton(dialog, 111, 115, read ? ZoomButton(value) : 115);
        return TRUE;
      }
      if (id == IDOK) {
        BOOL read = FALSE;
        const int value = static_cast<int>(GetDlgItemInt(dialog, 116, &read, FALSE));
        // Zero is refused because the dialog returns 0 for Cancel; it stays open for another try.
        if (!read || value <= 0) {
          MessageBeep(MB_OK);
          return TRUE;
        }
        EndDialog(dialog, value);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == 110) {
        SyShowHelp(SyGetIdeContext(), 99);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      RemovePropW(dialog, L"PZOOMDLG");
      return FALSE;
    default:
      return FALSE;
  }
}

int pgvZoomDialog(GvPainterContext* context, HWND owner) {
  if (!context || !context->canvas) return 0;
  const int current = kxDrawZoom(context->canvas, 0);
  if (!owner) owner = context->viewWindow;
  const INT_PTR chosen = DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(3434), owner, pgvZoomDlgProc, current);
  return chosen > 0 ? static_cast<int>(chosen) : 0;
}

int pgvZoom(GvPainterContext* context, HWND owner) {
  if (!context || !context->canvas) return 0;
  const int chosen = pgvZoomDialog(context, owner);
  if (chosen) kxDrawZoom(context->canvas, chosen);
  // The zoom is read back instead of returning chosen, so Cancel also yields the current zoom.
  return kxDrawZoom(context->canvas, 0);
}
