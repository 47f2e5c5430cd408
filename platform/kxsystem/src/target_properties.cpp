// A target's "Target Properties" dialog and a project's "Project Properties" dialog: the
// key file (shown), its title, its description and its library list, one library a line,
// edited in place; what OK changed is written to the file.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "file_properties.h"
#include "kxs_internal.h"

namespace {

using kxs::DialogTemplate;

// Shows a modal dialog built in memory and carries its edits back to a key file.
// ShowKeyFileProperties reads the three values into `before`, lets EditProperties work on a copy,
// and PropertiesProc fills that copy when OK is pressed. The two sets are then compared, changed
// values are set on the key, and one commit at the end writes them. The control ids tie the
// template items to the texts that PropertiesProc sets and reads.
constexpr WORD kFileText = 1001;
constexpr WORD kTitleEdit = 1002;
constexpr WORD kDescriptionEdit = 1003;
constexpr WORD kLibraryEdit = 1004;

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

std::wstring Trimmed(const std::wstring& text) {
  size_t start = 0, end = text.size();
  while (start < end && iswspace(text[start])) ++start;
  while (end > start && iswspace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The libraries of a ";"-separated list, each trimmed, empty ones left out.
std::vector<std::wstring> Libraries(const std::wstring& list, wchar_t separator) {
  std::vector<std::wstring> libraries;
  size_t start = 0;
  // The bound includes the list's size so that a last piece without a separator is taken. For
  // "a;;b" the pieces start at 0, 2 and 3, the empty one is dropped, and start becomes 5, past the
  // size of 4, which ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(separator, start);
    if (end == std::wstring::npos) end = list.size();
    // Trimming also takes off the carriage return that stays at the end of a line when the edit
    // box's text is split at line feeds.
    const std::wstring library = Trimmed(list.substr(start, end - start));
    if (!library.empty()) libraries.push_back(library);
    start = end + 1;
  }
  return libraries;
}

std::wstring ItemText(HWND dialog, int id) {
  const int length = GetWindowTextLengthW(GetDlgItem(dialog, id));
  // One character more than the length leaves room for the terminator, and a missing control gives
  // "".
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
  // GetWindowTextLengthW may report more than the text really has, so the string is cut at the
  // first null.
  text.resize(wcslen(text.c_str()));
  return text;
}

// What DialogBoxIndirectParamW hands to PropertiesProc; the texts are the caller's and are changed
// in place.
struct Editing {
  std::wstring path;
  kxs::TargetTexts* texts;
};

INT_PTR CALLBACK PropertiesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG has stored the pointer, as messages can arrive before it; WM_COMMAND
  // therefore checks it.
  auto* editing = reinterpret_cast<Editing*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      editing = reinterpret_cast<Editing*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      SetDlgItemTextW(dialog, kFileText, editing->path.c_str());
      SetDlgItemTextW(dialog, kTitleEdit, editing->texts->title.c_str());
      SetDlgItemTextW(dialog, kDescriptionEdit, editing->texts->description.c_str());
      std::wstring lines;
      for (const std::wstring& library : Libraries(editing->texts->libraries, L';'))
        lines += (lines.empty() ? L"" : L"\r\n") + library;
      SetDlgItemTextW(dialog, kLibraryEdit, lines.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (!editing) break;
      if (LOWORD(wparam) == IDOK) {
        // The texts are touched on OK alone, so Cancel leaves them as they were. The title is
        // trimmed, the description kept exactly as typed.
        editing->texts->title = Trimmed(ItemText(dialog, kTitleEdit));
        editing->texts->description = ItemText(dialog, kDescriptionEdit);
        std::wstring joined;
        for (const std::wstring& library : Libraries(ItemText(dialog, kLibraryEdit), L'\n'))
          joined += (joined.empty() ? L"" : L";") + library;
        editing->texts->libraries = joined;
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

// The dialog captioned `caption`; true on OK.
bool EditProperties(HWND owner, const std::wstring& path, kxs::TargetTexts* texts, const wchar_t* caption) {
  if (!texts) return false;
  try {
    DialogTemplate dialog(caption, 260, 176);
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 9, 50, 8, L"File:");
    dialog.Item(kStatic, kFileText, SS_LEFT | SS_PATHELLIPSIS, 60, 9, 193, 8, L"");
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 25, 50, 8, L"&Title:");
    dialog.Item(kEdit, kTitleEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 23, 193, 12, L"");
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 41, 50, 8, L"&Description:");
    dialog.Item(kEdit, kDescriptionEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 39, 193, 12, L"");
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 7, 57, 246, 8, L"&Libraries (one a line):");
    dialog.Item(kEdit, kLibraryEdit,
                WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, 7,
                68, 246, 82, L"");
    dialog.Item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 156, 50, 14, L"OK");
    dialog.Item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 203, 156, 50, 14, L"Cancel");
    // May live on the stack because the dialog is modal: the call returns after the dialog has
    // ended. A dialog that cannot be created returns something other than IDOK and so counts as
    // cancelled.
    Editing editing{path, texts};
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, PropertiesProc,
                                   reinterpret_cast<LPARAM>(&editing)) == IDOK;
  } catch (...) {
    return false;
  }
}

// A value that is missing or cannot be read gives "", the same as an empty one.
std::wstring KeyValue(ISySettingsKey* key, const wchar_t* name) {
  IKcString *valueName = nullptr, *value = nullptr;
  std::wstring text;
  if (SUCCEEDED(KcStringCreate(name, &valueName)) && SUCCEEDED(key->GetValue(valueName, &value)))
    text = kxs::Text(value);
  if (value) value->Release();
  if (valueName) valueName->Release();
  return text;
}

}  // namespace

namespace kxs {

bool EditTargetProperties(HWND owner, const std::wstring& path, TargetTexts* texts) {
  return EditProperties(owner, path, texts, L"Target Properties");
}

// S_OK means the file was written; S_FALSE covers both a cancelled dialog and one that changed
// nothing.
HRESULT ShowKeyFileProperties(HWND owner, const std::wstring& path, ISySettingsKey* key, const wchar_t* caption) {
  if (!key) return E_INVALIDARG;
  // A read-only file is not written over (the key file's commit would replace it).
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  try {
    TargetTexts before;
    before.title = KeyValue(key, L"title");
    before.description = KeyValue(key, L"description");
    before.libraries = KeyValue(key, L"liblist");
    TargetTexts after = before;
    if (!EditProperties(owner, path, &after, caption)) return S_FALSE;
    // The list as the file has it, a closing ";" kept; an equal list is not written again.
    std::wstring listed;
    for (const std::wstring& library : Libraries(before.libraries, L';'))
      listed += (listed.empty() ? L"" : L";") + library;
    // With "a;b;" in the file the dialog gives back "a;b", which equals `listed`, so the stored
    // text is put back and compares as unchanged. With c added, "a;b;c" gets the closing ";" and
    // becomes "a;b;c;".
    if (after.libraries == listed) after.libraries = before.libraries;
    else if (!after.libraries.empty() && !before.libraries.empty() && before.libraries.back() == L';')
      after.libraries += L';';
    const struct {
      const wchar_t* name;
      const std::wstring& was;
      const std::wstring& now;
    } values[] = {{L"title", before.title, after.title},
                  {L"description", before.description, after.description},
                  {L"liblist", before.libraries, after.libraries}};
    bool changed = false;
    for (const auto& value : values) {
      // Skipping equal values also keeps a value the file lacks from being added as an empty one.
      if (value.was == value.now) continue;
      IKcString *name = nullptr, *text = nullptr;
      HRESULT hr = KcStringCreate(value.name, &name);
      if (SUCCEEDED(hr)) hr = KcStringCreate(value.now.c_str(), &text);
      if (SUCCEEDED(hr)) hr = key->SetValue(name, text);
      if (text) text->Release();
      if (name) name->Release();
      if (FAILED(hr)) return hr;
      changed = true;
    }
    if (!changed) return S_FALSE;
    ISySettingsCommit* commit = nullptr;
    // Setting values changes the key; writing the file goes through the separate commit interface,
    // so a key without that interface makes the call fail.
    HRESULT hr = key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit));
    if (SUCCEEDED(hr)) {
      hr = commit->Commit();
      commit->Release();
    }
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace kxs
