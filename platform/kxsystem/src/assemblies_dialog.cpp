// A .NET target's ".NET Assemblies" dialog: the target file (shown) and its assembly
// entries, one a line, edited in place.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "file_properties.h"

namespace {

using kxs::DialogTemplate;

constexpr WORD kFileText = 1001;
constexpr WORD kAssemblyEdit = 1002;

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

std::wstring Trimmed(const std::wstring& text) {
  size_t start = 0, end = text.size();
  while (start < end && iswspace(text[start])) ++start;
  while (end > start && iswspace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::wstring ItemText(HWND dialog, int id) {
  const int length = GetWindowTextLengthW(GetDlgItem(dialog, id));
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
  text.resize(wcslen(text.c_str()));
  return text;
}

struct Editing {
  std::wstring path;
  std::vector<std::wstring>* entries;
};

INT_PTR CALLBACK AssembliesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* editing = reinterpret_cast<Editing*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      editing = reinterpret_cast<Editing*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      SetDlgItemTextW(dialog, kFileText, editing->path.c_str());
      std::wstring lines;
      for (const std::wstring& entry : *editing->entries) lines += (lines.empty() ? L"" : L"\r\n") + entry;
      SetDlgItemTextW(dialog, kAssemblyEdit, lines.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (!editing) break;
      if (LOWORD(wparam) == IDOK) {
        *editing->entries = kxs::AssemblyLines(ItemText(dialog, kAssemblyEdit));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

namespace kxs {

std::vector<std::wstring> AssemblyLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = Trimmed(text.substr(start, end - start));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool EditAssemblies(HWND owner, const std::wstring& path, std::vector<std::wstring>* entries) {
  if (!entries) return false;
  try {
    DialogTemplate dialog(L".NET Assemblies", 260, 160);
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 9, 50, 8, L"File:");
    dialog.Item(kStatic, kFileText, SS_LEFT | SS_PATHELLIPSIS, 60, 9, 193, 8, L"");
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 25, 246, 8, L"&Assemblies (one a line):");
    dialog.Item(kEdit, kAssemblyEdit,
                WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, 7,
                36, 246, 98, L"");
    dialog.Item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 140, 50, 14, L"OK");
    dialog.Item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 203, 140, 50, 14, L"Cancel");
    std::vector<std::wstring> edited = *entries;
    Editing editing{path, &edited};
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, AssembliesProc,
                                reinterpret_cast<LPARAM>(&editing)) != IDOK)
      return false;
    *entries = std::move(edited);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace kxs
