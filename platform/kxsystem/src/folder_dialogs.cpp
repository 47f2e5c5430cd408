// The IDE's help-file path, its folder browser and its file-open dialog.
#include <windows.h>

#include <shlobj.h>

#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"

namespace {

// Copies the text into the buffer: 1, or 0 (an empty buffer) when it does not fit.
int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  // A null or zero-sized buffer cannot be written at all, so it is refused before the terminator
  // goes in.
  if (!buffer || size <= 0) return 0;
  buffer[0] = L'\0';
  // The size counts the terminator: a text of 5 characters needs a buffer of 6. A longer text is
  // refused whole, never cut short.
  if (text.size() >= static_cast<size_t>(size)) return 0;
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return 1;
}

}  // namespace

// Puts the name `file` behind the folder of the running program and gives the path's length. 0
// means no name, no program path or a buffer too small.
KXSAPI int SyGetHelpFilePath(const wchar_t* file, wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  if (!file || !*file) return 0;
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return 0;
    // A result as long as the buffer means the path was cut off, so the loop doubles the buffer
    // (260, then 520) until the length stays below its size.
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);
  }
  const size_t slash = program.find_last_of(L"\\/");
  // The substring keeps the slash: "C:\App\ide.exe" with "help.chm" gives "C:\App\help.chm".
  const std::wstring path = (slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1)) + file;
  return CopyOut(path, buffer, size) ? static_cast<int>(path.size()) : 0;
}

KXSAPI int SyBrowseForFolder(HWND owner, const wchar_t* prompt, const wchar_t* initial, UINT flags,
                             SyBrowseCallback callback, LPARAM data, wchar_t* path, int size) {
  if (!path || size <= 0) return 0;
  path[0] = L'\0';
  const std::wstring request = std::wstring(prompt ? prompt : L"") + L"|" + (initial ? initial : L"");
  std::wstring answer(32768, L'\0');
  int ok = 0;
  // A listener that takes the question answers in place of the shell's dialog. Its refusal (`ok`
  // of 0 or less) ends the call as a cancel, with no dialog shown.
  if (KcDialogAsk(L"browse-folder", request.c_str(), answer.data(), static_cast<int>(answer.size()), &ok))
    return ok > 0 ? CopyOut(answer.c_str(), path, size) : 0;
  wchar_t display[MAX_PATH] = L"";
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pszDisplayName = display;
  info.lpszTitle = prompt;
  info.ulFlags = flags;
  info.lpfn = callback;
  info.lParam = data;
  // The shell's folder dialog needs COM on this thread. A repeated initialization also succeeds
  // (S_FALSE) and must be balanced below, while a failed one must not be.
  const HRESULT com = CoInitialize(nullptr);
  int chosen = 0;
  if (LPITEMIDLIST item = SHBrowseForFolderW(&info)) {
    wchar_t folder[MAX_PATH] = L"";
    // A chosen item that has no file system path, such as a virtual folder, counts as nothing
    // chosen.
    if (SHGetPathFromIDListW(item, folder)) chosen = CopyOut(folder, path, size);
    // The item list belongs to the caller of the shell function and is freed whether or not it
    // gave a path.
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

KXSAPI int SyFileOpenDialog(SyIdeContext*, HWND owner, const wchar_t* title, const wchar_t* defaultExtension,
                            const wchar_t* filter, uint32_t flags, wchar_t* path, int size) {
  if (!path || size <= 0) return 0;
  path[0] = L'\0';
  // The IDE's filter pairs end each part with ","; the run time's dialog separates them by "|".
  std::wstring pairs = filter ? filter : L"";
  while (!pairs.empty() && pairs.back() == L',') pairs.pop_back();
  // With the trailing commas gone, "Libraries,*.kxl," becomes "Libraries|*.kxl". A comma inside a
  // part is turned into a separator too.
  for (wchar_t& c : pairs)
    if (c == L',') c = L'|';
  KcFileDialogRequest request{};
  request.owner = owner;
  request.title = title;
  request.defaultExtension = defaultExtension;
  request.filter = pairs.empty() ? nullptr : pairs.c_str();
  request.filterIndex = 1;
  request.multiple = (flags & OFN_ALLOWMULTISELECT) ? 1 : 0;
  std::wstring answer(32768, L'\0');
  if (!KcFileDialog(&request, answer.data(), static_cast<int>(answer.size()))) return 0;
  return CopyOut(answer.c_str(), path, size);
}
