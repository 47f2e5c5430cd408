// The "Match Pattern" dialog (5315): a pattern typed or picked from the list of common
// ones, tried on a test value before it is taken.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_pattern.h"
#include "kxdbtools/kxdbtools.h"
#include "profiles/dbtools_module.h"
#include "profiles/pattern_dialog.h"

namespace {

// Runs a modal dialog whose state lives on the stack of PDX_DoPattCreateDlg and reaches the dialog
// procedure through the creation parameter. Picking a listed pattern copies it into the edit
// field, and the test button compiles the field's text and matches it against the test value. OK
// copies the field into the state, from where the caller receives it as a pool string. Cancel and
// an empty pattern both give null.
std::wstring ModuleText(UINT id) {
  const wchar_t* chars = nullptr;
  // A size of 0 asks LoadStringW for a pointer to the resource text itself, which may lack a
  // closing null; hence the copy by length.
  const int length = LoadStringW(kxdb::ThisModule(), id, reinterpret_cast<LPWSTR>(&chars), 0);
  return length > 0 && chars ? std::wstring(chars, static_cast<size_t>(length)) : std::wstring();
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  // The buffer has one place more than the reported length for the closing null: two characters
  // need three places, and the resize brings the string back to two.
  text.resize(wcslen(text.c_str()));
  return text;
}

// The common patterns the list offers.
const wchar_t* const kPatterns[] = {
    L"^[0-9]+$",     L"^[A-Za-z]+$",           L"^[A-Za-z0-9]+$",
    L"^[A-Z]",       L"^[0-9]+\\.[0-9][0-9]$", L"^[0-9][0-9][0-9]-[0-9][0-9][0-9][0-9]$",
    L"^.+@.+\\..+$",
};

// The title is borrowed from the caller, which works because the dialog is modal and ends before
// the exported function returns.
struct DialogState {
  const wchar_t* title;
  std::wstring pattern;
};

// The test value against the pattern: the result text.
std::wstring TryPattern(const std::wstring& pattern, const std::wstring& value) {
  // The buffer is sized from the pattern's length and its full size is passed on, so the compiler
  // knows its limit. A pattern that does not compile yields the invalid text and is not matched.
  std::vector<wchar_t> compiled(KC_PATTERN_CAPACITY(pattern.size()) + 1);
  if (KcPatternCompile(compiled.data(), pattern.c_str(), static_cast<int>(compiled.size())) != KC_PATTERN_OK)
    return ModuleText(KXDB_PATTERN_INVALID);
  return ModuleText(KcPatternMatch(value.c_str(), compiled.data()) ? KXDB_PATTERN_MATCHES : KXDB_PATTERN_NO_MATCH);
}

INT_PTR CALLBACK PatternProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      // The state pointer is kept in the dialog itself; messages that arrive before this one find
      // null there.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<DialogState*>(lParam);
      if (state && state->title && *state->title) SetWindowTextW(dialog, state->title);
      HWND list = GetDlgItem(dialog, KXDB_PATTERN_LIST);
      for (const wchar_t* pattern : kPatterns) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pattern));
      // Typing is limited to 254 characters in both fields.
      SendDlgItemMessageW(dialog, KXDB_PATTERN_EDIT, EM_LIMITTEXT, 254, 0);
      SendDlgItemMessageW(dialog, KXDB_PATTERN_VALUE, EM_LIMITTEXT, 254, 0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case KXDB_PATTERN_LIST:
          if (HIWORD(wParam) == LBN_SELCHANGE) {
            HWND list = GetDlgItem(dialog, KXDB_PATTERN_LIST);
            const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
            // With no selection LB_GETCURSEL gives -1, the length becomes 0 and the edit field
            // keeps its text.
            const LRESULT length = at < 0 ? 0 : SendMessageW(list, LB_GETTEXTLEN, at, 0);
            if (length > 0 && length < 1024) {
              std::wstring text(static_cast<size_t>(length) + 1, L'\0');
              SendMessageW(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(text.data()));
              SetDlgItemTextW(dialog, KXDB_PATTERN_EDIT, text.c_str());
            }
          }
          return TRUE;
        case KXDB_PATTERN_TEST:
          SetDlgItemTextW(dialog, KXDB_PATTERN_RESULT,
                          TryPattern(WindowText(GetDlgItem(dialog, KXDB_PATTERN_EDIT)),
                                     WindowText(GetDlgItem(dialog, KXDB_PATTERN_VALUE)))
                              .c_str());
          return TRUE;
        case IDHELP:
          return TRUE;
        case IDOK:
          // The text must be read before the dialog ends, as the control is gone once
          // DialogBoxParamW returns.
          if (state) state->pattern = WindowText(GetDlgItem(dialog, KXDB_PATTERN_EDIT));
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

KXDBAPI wchar_t* __stdcall PDX_DoPattCreateDlg(KX_DBPainterContext* context, HWND owner, const wchar_t* title) {
  if (!context || !context->pool) return nullptr;
  DialogState state{title, std::wstring()};
  const INT_PTR answer = DialogBoxParamW(kxdb::ThisModule(), MAKEINTRESOURCEW(KXDB_PATTERN_DIALOG), owner, PatternProc,
                                         reinterpret_cast<LPARAM>(&state));
  if (answer != IDOK || state.pattern.empty()) return nullptr;
  // The copy is needed because the state's string dies with this function; the result belongs to
  // the context's pool.
  return KcPoolStrDup(context->pool, state.pattern.c_str(), context->subPool);
}
