// The painter's dialogs over the report's data definition: the filter and the sort.
#include "shell/report_dialogs.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_base.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"

namespace {

// State shared by pgvFilterDialog and FilterDlgProc: it lives on the caller's stack for the length
// of the modal dialog, and its address travels through the dialog's init parameter. The dialog
// procedure writes nothing but chosen; the data definition changes after the dialog has closed
// with OK.
struct FilterDialog {
  GvPainterContext* context;
  GvExpressionCheck* check;
  std::wstring chosen;
};

// Cuts white space from both ends; a text of white space alone becomes empty. Both dialogs rely on
// that, since an empty text means no filter or no sort key.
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
      // Later messages find the state through this slot. Messages that arrive before it is set see
      // a null pointer, which is why WM_COMMAND tests state first.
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
        // One character more than the text length leaves room for the terminator GetWindowTextW
        // writes. Passing c_str() on to Trimmed then drops that padding, so the string ends at the
        // text itself.
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
        text = Trimmed(text.c_str());
        // An empty text skips the check, because it is the way to remove the filter. For other
        // texts an answer different from 1 keeps the dialog open with the focus back in the field.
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

// Returns 1 when the stored filter was replaced or removed, and 0 on Cancel, without a data
// definition or when the text is unchanged, so the result can serve as a change mark.
int pgvFilterDialog(GvPainterContext* context, HWND owner) {
  GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if (!data) return 0;
  FilterDialog state{context, pgvNewExpressionCheck(context), L""};
  const INT_PTR answer =
      DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(3409), owner, FilterDlgProc, reinterpret_cast<LPARAM>(&state));
  if (state.check) pgvFreeExpressionCheck(context, state.check);
  if (answer != IDOK) return 0;
  // A null filter compares as an empty text, so OK on an empty field over a report without a
  // filter is no change.
  const std::wstring was = data->filter ? data->filter : L"";
  if (state.chosen == was) return 0;
  if (data->filter) KcPoolFree(context->pool, data->filter);
  // No filter is stored as null, not as an empty string. The copy comes from the context's pool,
  // the same pool the old text was returned to.
  data->filter = state.chosen.empty() ? nullptr : KcPoolStrDup(context->pool, state.chosen.c_str(), context->subPool);
  return 1;
}

// Writes the list as "name A,dept D": a direction other than 0 gives D, and keys without a column
// are left out. A null list gives an empty text. ParseSort builds the same form, which lets
// pgvSortDialog compare the two as strings.
std::wstring pgvSortText(const GvSortList* sort) {
  std::wstring text;
  for (int i = 0; sort && i < sort->count; ++i) {
    if (!sort->keys[i].column) continue;
    if (!text.empty()) text += L",";
    text += std::wstring(sort->keys[i].column) + (sort->keys[i].direction ? L" D" : L" A");
  }
  return text;
}

namespace {

struct SortDialog {
  GvPainterContext* context;
  std::wstring chosen;
};

// Whether the key names a column of the data definition: its name or "#n".
bool IsColumn(const GvDataDefinition* data, const std::wstring& key) {
  if (key.size() > 1 && key[0] == L'#') {
    wchar_t* end = nullptr;
    const long number = wcstol(key.c_str() + 1, &end, 10);
    // With five columns "#3" is accepted, while "#0", "#6" and "#2x" are not: the digits must run
    // to the end of the key and the number counts from 1. A lone "#" is looked up as a name.
    return end && !*end && number >= 1 && number <= data->columnCount;
  }
  for (int i = 0; i < data->columnCount; ++i)
    if (data->columns[i].name && _wcsicmp(data->columns[i].name, key.c_str()) == 0) return true;
  return false;
}

// The keys of a sort text in the written form, or the first key that names no column.
bool ParseSort(const GvDataDefinition* data, const std::wstring& text, std::wstring* made, std::wstring* bad) {
  made->clear();
  size_t start = 0;
  // The bound includes the text's size, so an empty text or a trailing comma gives one more empty
  // key, which is skipped. The step to end + 1 then passes the size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(L',', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring key = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (key.empty()) continue;
    wchar_t direction = L'A';
    // The last letter is a direction if white space stands before it and a name is left: "dept d"
    // becomes "dept" with D, while "data" stays whole and gets the default A.
    if (key.size() > 2 && iswspace(key[key.size() - 2]) &&
        (towupper(key.back()) == L'A' || towupper(key.back()) == L'D')) {
      direction = static_cast<wchar_t>(towupper(key.back()));
      key = Trimmed(key.substr(0, key.size() - 2));
    }
    if (!IsColumn(data, key)) {
      *bad = key;
      return false;
    }
    if (!made->empty()) *made += L",";
    *made += key + L" " + direction;
  }
  return true;
}

INT_PTR CALLBACK SortDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<SortDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      state = reinterpret_cast<SortDialog*>(lparam);
      std::wstring text = pgvSortText(state->context->layout->data->sort);
      // Shows "name A,dept D" as "name A, dept D". The search goes on two places further, behind
      // the comma and the new space; ParseSort trims the spaces away again.
      for (size_t at = text.find(L','); at != std::wstring::npos; at = text.find(L',', at + 2))
        text.insert(at + 1, L" ");
      SetDlgItemTextW(dialog, 110, text.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wparam) == IDOK) {
        HWND edit = GetDlgItem(dialog, 110);
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
        std::wstring made, bad;
        // A key that names no column is shown in the message, and the dialog stays open with the
        // text as typed.
        if (!ParseSort(state->context->layout->data, text.c_str(), &made, &bad)) {
          pgvMessageBox(state->context, dialog, MB_OK | MB_ICONWARNING, 3411, bad.c_str());
          SetFocus(edit);
          return TRUE;
        }
        state->chosen = made;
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

int pgvSortDialog(GvPainterContext* context, HWND owner) {
  GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if (!data) return 0;
  SortDialog state{context, L""};
  if (DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(3407), owner, SortDlgProc, reinterpret_cast<LPARAM>(&state)) !=
      IDOK)
    return 0;
  // Both sides are in the written form, so spacing or a direction typed in lower case does not
  // count as a change.
  if (state.chosen == pgvSortText(data->sort)) return 0;
  // The column names are separate pool blocks and go before the list that points to them. The new
  // list is made from the text in state, which does not depend on the old one.
  if (GvSortList* old = data->sort) {
    for (int i = 0; i < old->count; ++i)
      if (old->keys[i].column) KcPoolFree(context->pool, old->keys[i].column);
    KcPoolFree(context->pool, old);
  }
  data->sort = state.chosen.empty() ? nullptr : pgvCopySortList(context, state.chosen.c_str());
  return 1;
}
