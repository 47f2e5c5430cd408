// The toolbar's aggregate functions and the dialog that binds one to a custom button.
#include "dialogs/toolbar_aggregates.h"

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"

const wchar_t* const kGvAggregateFunctions[13] = {L"avg",  L"count", L"first",  L"last", L"max", L"median", L"min",
                                                  L"mode", L"stdev", L"stdevp", L"sum",  L"var", L"varp"};

namespace {

constexpr wchar_t kProperty[] = L"CMPDILOG";
constexpr UINT kTemplate = 3450;
constexpr int kList = 110;
constexpr int kHelpButton = 111;
constexpr UINT kHelpTopic = 121;

}  // namespace

extern "C" INT_PTR CALLBACK PGV_ToolFunctionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<GvToolFunctionDialog*>(lparam);
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      HWND list = GetDlgItem(dialog, kList);
      for (const wchar_t* name : kGvAggregateFunctions)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendMessageW(list, LB_SETCURSEL, 0, 0);
      record->index = 0;
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* record = static_cast<GvToolFunctionDialog*>(pgvDialogPropertyGet(dialog, kProperty));
      if (!record) return FALSE;
      const int id = LOWORD(wparam);
      if (id == kList && HIWORD(wparam) == LBN_SELCHANGE) {
        const LRESULT index = SendMessageW(GetDlgItem(dialog, kList), LB_GETCURSEL, 0, 0);
        if (index >= 0 && index < 13) record->index = static_cast<int16_t>(index);
        return TRUE;
      }
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        SyShowHelp(record->ide, kHelpTopic);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

extern "C" wchar_t* __stdcall pgvToolFunctionDlg(HWND owner, SyIdeContext* ide) {
  if (!ide) ide = SyGetIdeContext();
  if (!ide || !ide->pool) return nullptr;
  GvToolFunctionDialog record{ide, 0};
  const int ended = pgvDialogRun(kTemplate, owner, PGV_ToolFunctionDlgProc, &record);
  if (ended != 1 || record.index < 0 || record.index >= 13) return nullptr;
  return KcPoolStrDup(ide->pool, kGvAggregateFunctions[record.index], nullptr);
}
