// The library list in a multi-line edit: one library a line, each followed by ";",
// filled from a list or the session's, and checked before it is used.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxlibdir/kxlibmgr.h"
#include "kxruntime/rt_session.h"
#include "module/dv_module.h"

namespace {

bool SingleLibrary(const SyIdeContext* context) { return (context->mode & SY_MODE_SINGLE_LIBRARY) != 0; }
bool Workspace(const SyIdeContext* context) { return (context->mode & SY_MODE_WORKSPACE) != 0; }

std::wstring FileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring EditText(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  std::vector<wchar_t> text(length + 1, L'\0');
  GetWindowTextW(edit, text.data(), length + 1);
  return text.data();
}

void Fill(SyIdeContext* context, HWND edit, const wchar_t* list) {
  std::vector<std::wstring> items;
  if (list) {
    const std::wstring text = list;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(L';', start);
      if (end == std::wstring::npos) end = text.size();
      if (end > start) items.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  } else {
    int count = 0;
    wchar_t** paths = RtGetLibraryList(context->session, &count);
    for (int i = 0; i < count; ++i) {
      const std::wstring name = FileName(paths[i]);
      if (!Workspace(context) && (name == L"vlstylemodern.kxl" || name == L"vlstyleclassic.kxl")) continue;
      items.push_back(paths[i]);
    }
    if (paths) RtSessionFree(context->session, paths);
  }
  std::wstring text;
  for (const std::wstring& item : items) text += item + L";\r\n";
  SetWindowTextW(edit, text.c_str());
  const int end = GetWindowTextLengthW(edit);
  SendMessageW(edit, EM_SETSEL, end, end);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// Whether the library opens: one of the older form through the library reader.
bool LibraryOpens(SyIdeContext* context, IKX_LibraryManager* reader, const std::wstring& path) {
  if (KcLibCheckFile(context->pool, path.c_str()) == 1) {
    LM_LibraryHandle* handle = reader->OpenLibrary(path.c_str(), 1);
    if (!handle) return false;
    reader->CloseLibrary(handle);
    return true;
  }
  KCLIB lib = KcLibOpen(context->pool, path.c_str(), KC_LIB_READ, 0);
  if (!lib) return false;
  KcLibClose(lib);
  return true;
}

// Checks the edit's text; the checked list (a pool string), or null when it is invalid.
wchar_t* Validate(SyIdeContext* context, HWND edit, bool* ok) {
  *ok = false;
  KxlibdirModule reader;
  if (!reader) return nullptr;
  const auto* record = static_cast<const KxAppInfo*>(context->application);
  const std::wstring application = record ? record->library : L"";
  HWND owner = GetParent(edit);
  std::wstring text = EditText(edit);
  std::wstring result;
  bool found = false;
  if (!(SingleLibrary(context) && text.empty())) {
    for (wchar_t& c : text)
      if (c == L'\r' || c == L'\n') c = L' ';
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(L';', start);
      if (end == std::wstring::npos) end = text.size();
      // Blanks and tabs around an item are not part of it.
      size_t first = start, last = end;
      while (first < last && iswspace(text[first])) ++first;
      while (last > first && iswspace(text[last - 1])) --last;
      const std::wstring path = text.substr(first, last - first);
      const bool atEnd = end >= text.size();
      start = end + 1;
      // An empty item names no library: it ends the list (in workspace mode the items
      // after it are still checked).
      if (path.empty()) {
        if (!Workspace(context) || atEnd) break;
        continue;
      }
      if (!LibraryOpens(context, reader.get(), path)) {
        ProfileMessageBox(context, owner, 0, 50004, path.c_str(), MB_ICONWARNING);
        return nullptr;
      }
      result += path + L";";
      if (!SingleLibrary(context) && _wcsicmp(path.c_str(), application.c_str()) == 0) found = true;
      if (atEnd) break;
    }
  }
  if (!SingleLibrary(context) && !found) {
    ProfileMessageBox(context, owner, 0, 50016, application.c_str(), MB_ICONWARNING);
    return nullptr;
  }
  if (SingleLibrary(context) && text.empty()) result = EditText(edit);
  *ok = true;
  return KcPoolStrDup(context->pool, result.c_str(), nullptr);
}

// The folder of the last library in the edit: the text up to its last "\\" (or ":"), from
// after the last ";" before that, without leading ";", line breaks and blanks.
std::wstring LastFolder(const std::wstring& text) {
  const size_t slash = text.find_last_of(L"\\:");
  if (slash == std::wstring::npos) return {};
  const size_t semicolon = text.rfind(L';', slash);
  size_t start = semicolon == std::wstring::npos ? 0 : semicolon + 1;
  while (start < slash &&
         (text[start] == L';' || text[start] == L'\r' || text[start] == L'\n' || iswspace(text[start])))
    ++start;
  return text.substr(start, slash - start);
}

constexpr int kBrowseBuffer = 20000;

// Adds the libraries the user chooses at the edit's selection; true when any was added.
bool Browse(SyIdeContext* context, HWND owner, HWND edit) {
  std::wstring folder = LastFolder(EditText(edit));
  if (folder.empty()) {
    wchar_t library[MAX_PATH + 1] = {};
    ProfileGetDefLib(context, library);
    if (wchar_t* directory = library[0] ? KcPathDirectoryDup(library) : nullptr) {
      folder = directory;
      KcDelete(directory);
    }
  }
  DWORD selectionStart = 0, selectionEnd = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));
  std::vector<wchar_t> buffer(kBrowseBuffer + 2, L'\0');
  wcsncpy(buffer.data(), folder.c_str(), kBrowseBuffer - 1);
  if (!KcBrowseResourceDialog(owner, 14, buffer.data(), kBrowseBuffer, KC_BROWSE_MULTIPLE | KC_BROWSE_MUST_EXIST) ||
      !buffer[0])
    return false;
  // One path, or the folder, a zero and the names each ended by a zero.
  std::vector<std::wstring> paths;
  const std::wstring first = buffer.data();
  const wchar_t* name = buffer.data() + first.size() + 1;
  if (!*name) paths.push_back(first);
  for (; *name; name += wcslen(name) + 1) paths.push_back(first + L"\\" + name);
  std::wstring text;
  for (const std::wstring& path : paths) {
    wchar_t normal[MAX_PATH + 1] = {};
    if (KcPathNormalize(path.c_str(), normal, MAX_PATH) <= 0) wcsncpy(normal, path.c_str(), MAX_PATH - 1);
    text += std::wstring(normal) + L";\r\n";
  }
  SendMessageW(edit, EM_SETSEL, selectionStart, selectionEnd);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
  return true;
}

}  // namespace

KXDVAPI wchar_t* LibList(SyIdeContext* context, int request, HWND owner, HWND edit, const wchar_t* list, int* ok) {
  if (ok) *ok = 0;
  if (!context || !edit) return nullptr;
  try {
    if (request == 0) {
      Fill(context, edit, list);
      if (ok) *ok = 1;
      return nullptr;
    }
    if (request == 1) {
      if (!SendMessageW(edit, EM_GETMODIFY, 0, 0)) {
        if (ok) *ok = 1;
        return nullptr;
      }
      bool passed = false;
      wchar_t* result = Validate(context, edit, &passed);
      if (ok) *ok = passed ? 1 : 0;
      return result;
    }
    if (request == 2) {
      const bool added = Browse(context, owner ? owner : GetParent(edit), edit);
      if (ok) *ok = added ? 1 : 0;
      return nullptr;
    }
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}
