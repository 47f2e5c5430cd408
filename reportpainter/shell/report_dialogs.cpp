// The painter's dialogs over the report's data definition: the filter.
#include "shell/report_dialogs.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_base.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"

namespace {

struct FilterDialog {
  GvPainterContext* context;
  GvExpressionCheck* check;
  std::wstring chosen;
};

std::wstring Trimmed(std::wstring text) {
  while (!text.empty() && iswspace(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && iswspace(text[start])) ++start;
  return text.substr(start);
}

INT_PTR CALLBACK FilterDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<FilterDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      state = reinterpret_cast<FilterDialog*>(lparam);
      const GvDataDefinition* data = state->context->layout ? state->context->layout->data : nullptr;
      SetDlgItemTextW(dialog, 110, data && data->filter ? data->filter : L"");
      return TRUE;
    }
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wparam) == IDOK) {
        HWND edit = GetDlgItem(dialog, 110);
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
        text = Trimmed(text.c_str());
        if (!text.empty() && pgvCheckExpression(state->context, state->check, text.c_str(), dialog, 2) != 1) {
          SetFocus(edit);
          return TRUE;
        }
        state->chosen = text;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int pgvFilterDialog(GvPainterContext* context, HWND owner) {
  GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if (!data) return 0;
  FilterDialog state{context, pgvNewExpressionCheck(context), L""};
  const INT_PTR answer =
      DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(3409), owner, FilterDlgProc, reinterpret_cast<LPARAM>(&state));
  if (state.check) pgvFreeExpressionCheck(context, state.check);
  if (answer != IDOK) return 0;
  const std::wstring was = data->filter ? data->filter : L"";
  if (state.chosen == was) return 0;
  if (data->filter) KcPoolFree(context->pool, data->filter);
  data->filter = state.chosen.empty() ? nullptr : KcPoolStrDup(context->pool, state.chosen.c_str(), context->subPool);
  return 1;
}
