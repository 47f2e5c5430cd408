// Modify checks and the error position of an edit control.
#include "layout/painter_checks.h"

#include <string>

#include "kxsystem.h"

// Shows the user what is wrong with a text: pgvModifyCheck tries a modify text on the report and
// displays the engine's message, and pgvSelectErrorPosition puts a text into an edit control and
// selects the position it names. Both take a null text as empty. The engine's error string belongs
// to pgvModifyCheck, which frees it after the boxes close.
int pgvModifyCheck(GveObject* report, const wchar_t* text) {
  if (!report) return 0;
  wchar_t* error = GveModify(report, text ? text : L"");
  if (!error) return 1;
  HWND owner = GetActiveWindow();
  SyIdeContext* ide = SyGetIdeContext();
  SyMessageBoxText(ide, owner, L"gvModify Error", error, MB_OK);
  SyMessageBoxText(ide, owner, L"gvModify Syntax", text ? text : L"", MB_OK);
  GveFreeString(error);
  return 0;
}

void pgvSelectErrorPosition(HWND dialog, int control, const wchar_t* text) {
  HWND edit = dialog ? GetDlgItem(dialog, control) : nullptr;
  if (!edit) return;
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text ? text : L""));
  const int length = GetWindowTextLengthW(edit);
  std::wstring all(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(edit, all.data(), length + 1);
  all.resize(static_cast<size_t>(length));
  size_t start = std::wstring::npos, end = std::wstring::npos;
  const size_t hash = all.find(L'#');
  if (hash != std::wstring::npos) {
    // In "Error #12, x" the hash is at 6, so 5 to 9 is selected, which is " #12".
    start = hash ? hash - 1 : 0;
    end = all.find_first_of(L" ,", hash);
    if (end == std::wstring::npos) end = all.size();
  } else {
    const size_t open = all.find(L'(');
    const size_t close = open == std::wstring::npos ? std::wstring::npos : all.find(L')', open);
    // "Line (3)" selects 5 to 8, as the end is exclusive; without a closing bracket nothing is
    // selected.
    if (close != std::wstring::npos) start = open, end = close + 1;
  }
  if (start != std::wstring::npos) SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  SetFocus(edit);
}
