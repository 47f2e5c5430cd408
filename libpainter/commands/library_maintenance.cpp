// The library painter view's maintenance of source libraries: Optimize (20014) compacts a
// library into a new file that replaces it, keeping the old one as a backup when the
// painter's option asks for it; the IDE's rebuild request (20121) makes the library's
// runtime library after a full rebuild of the application; Remove Library (20116) takes a
// library out of its target's library list. A runtime library (".kxd") is never touched.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "entry_utilities.h"
#include "export_import.h"
#include "file_operations.h"
#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "sourcecontrol/library_module.h"
#include "view/command_table.h"
#include "view/library_view.h"

extern "C" int PL_LibraryBuildKXD(SyIdeContext* context, HWND owner, const wchar_t* library, const wchar_t* reserved);
// 0 when the library was compacted (its failures are told in a box).
extern "C" int WINAPI PL_OptimizeLibrary(PL_PainterContext* painter, HWND owner, const wchar_t* library);
// IDYES (6) when the library left the list, IDCANCEL (2) when it was refused, else the answer.
extern "C" int WINAPI PL_RemoveLibraryFromList(PL_PainterContext* painter, const wchar_t* library);

namespace {

std::wstring Text(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(PL_LibraryModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring Formatted(UINT id, const wchar_t* argument) {
  const std::wstring pattern = Text(id);
  std::wstring text(pattern.size() + wcslen(argument) + 16, L'\0');
  const int length = _snwprintf(text.data(), text.size(), pattern.c_str(), argument);
  text.resize(length < 0 ? wcsnlen(text.c_str(), text.size()) : static_cast<size_t>(length));
  return text;
}

bool IsWritableLibraryItem(IUnknown* item) {
  return item && CPL_View::IsLibraryItem(item) && !CPL_View::IsRuntimeLibraryItem(item);
}

// The library path with its extension replaced ("app.kxl" -> "app.bak").
std::wstring WithExtension(const std::wstring& path, const std::wstring& extension) {
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring stem =
      dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? path : path.substr(0, dot);
  return stem + L"." + extension;
}

int CollectName(KcLibEntryRecord* record, void* data) {
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

// One entry copied from the open source into the open target with its comment, time stamp
// and bytes; false when any step failed.
bool CopyEntry(KCLIB source, KCLIB target, const std::wstring& name) {
  KcLibEntryRecord description{};
  if (KcLibEntryGetComment(source, name.c_str(), &description) != 0) return false;
  std::string body;
  if (KcLibEntryOpen(source, name.c_str(), KC_LIB_READ, nullptr) != 0) return false;
  char chunk[65536];
  int read = 0;
  while ((read = KcLibEntryRead(source, chunk, sizeof chunk)) > 0) body.append(chunk, static_cast<size_t>(read));
  KcLibEntryClose(source);
  if (read < 0 || body.size() != description.size) return false;
  description.name = nullptr;
  if (KcLibEntryOpen(target, name.c_str(), KC_LIB_READWRITE, &description) != 0) return false;
  const bool written = body.empty() || KcLibEntryWrite(target, body.data(), static_cast<uint32_t>(body.size())) ==
                                           static_cast<int>(body.size());
  return KcLibEntryClose(target) == 0 && written;
}

// The compacted copy of the library at `path` written to `copy`: every entry with its
// comment, time stamp and bytes, the library's comment and form. False when the library
// has no entries or any entry did not copy.
bool WriteCompactCopy(const std::wstring& path, const std::wstring& copy, HWND list) {
  KCLIB source = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  if (!source) return false;
  std::vector<std::wstring> names;
  const int walked = KcLibEnumEntriesMatching(source, L".*", &CollectName, &names);
  KcLibInfo info{};
  std::wstring comment;
  if (KcLibGetInfo(source, &info) == 0 && info.comment) comment = info.comment;
  bool copied = walked > 0 && !names.empty();
  // The sorted scratch list gives the order the entries are written in.
  if (copied && list) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& name : names) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (count == static_cast<LRESULT>(names.size())) {
      std::vector<std::wstring> sorted;
      for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        std::wstring name(length > 0 ? static_cast<size_t>(length) : 0, L'\0');
        if (length > 0) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name.data()));
        sorted.push_back(name);
      }
      names.swap(sorted);
    }
  }
  const int form = KcLibGetForm(nullptr, path.c_str());
  KCLIB target = nullptr;
  if (copied && KcLibCreateEx(nullptr, copy.c_str(), comment.empty() ? nullptr : comment.c_str(),
                              form > 0 ? form : KC_LIB_FORM_UNICODE) == 0)
    target = KcLibOpen(nullptr, copy.c_str(), KC_LIB_READWRITE, 0);
  if (!target) copied = false;
  for (size_t i = 0; copied && i < names.size(); ++i) copied = CopyEntry(source, target, names[i]);
  if (target && KcLibClose(target) != 0) copied = false;
  KcLibClose(source);
  return copied;
}

void RunOptimize(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  IUB_ProviderItem* item = nullptr;
  if (!painter || FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  if (IsWritableLibraryItem(item)) {
    const std::wstring path = CPL_View::ItemPath(item);
    HWND list = CreateWindowExW(0, L"listbox", L"", 0x40000002, 0, 0, 0, 0, painter->painterWindow,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(10060)), PL_LibraryModule(), nullptr);
    painter->scratchListBox = list;
    PL_OptimizeLibrary(painter, painter->painterWindow, path.c_str());
    // The target becomes current whether or not the optimiser succeeded.
    view.MakeOwningTargetCurrent(item);
    painter->scratchListBox = nullptr;
    if (list) DestroyWindow(list);
  }
  item->Release();
}

// 20121: after the application's full rebuild, the runtime library of the selected library.
void RunRebuildRuntimeLibrary(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  IUB_ProviderItem* item = nullptr;
  if (!painter || FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  SyIdeContext* target = painter->context;
  if (IsWritableLibraryItem(item) && target && target->session) {
    const std::wstring path = CPL_View::ItemPath(item);
    painter->runtimeLibraryPath = const_cast<wchar_t*>(path.c_str());
    if (MigrateRebuildApplication(target, 1, 1)) {
      HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      PL_LibraryBuildKXD(target, target->mainWindow, path.c_str(), nullptr);
      SetCursor(cursor);
    }
    painter->runtimeLibraryPath = nullptr;
  }
  item->Release();
}

// 1 when a painter window of the IDE's client window works in the context (it answers
// message 1096 with the context).
int TargetPainterOpen(SyIdeContext* context) {
  if (!context || !context->clientWindow) return 0;
  for (HWND child = GetWindow(context->clientWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindow(child, GW_OWNER)) continue;
    void* answer = nullptr;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(child, WM_USER + 72, 0, reinterpret_cast<LPARAM>(&answer), SMTO_ABORTIFHUNG, 2000, &result);
    if (answer == context) return 1;
  }
  return 0;
}

// The application library a target file names ("applib"), made full against the target
// file's folder; empty when the file names none.
std::wstring TargetApplicationLibrary(ISyTarget* target) {
  IKcString* path = nullptr;
  std::wstring file;
  if (target && SUCCEEDED(target->GetPath(&path)) && path) {
    const wchar_t* text = nullptr;
    if (SUCCEEDED(path->GetText(&text)) && text) file = text;
    path->Release();
  }
  if (file.empty()) return std::wstring();
  HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::wstring();
  std::string bytes(65536, '\0');
  DWORD read = 0;
  if (!ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
  CloseHandle(handle);
  bytes.resize(read);
  const size_t key = bytes.find("applib \"");
  if (key == std::string::npos) return std::wstring();
  const size_t start = key + 8, end = bytes.find('"', start);
  if (end == std::string::npos) return std::wstring();
  const std::string name = bytes.substr(start, end - start);
  std::wstring wide(name.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                                      wide.data(), static_cast<int>(wide.size()))));
  if (wide.find(L':') != std::wstring::npos || (!wide.empty() && (wide[0] == L'\\' || wide[0] == L'/'))) return wide;
  const size_t slash = file.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1)) + wide;
}

// 20116: the selected library taken out of the library list of its target.
void RunRemoveLibrary(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  IUB_ProviderItem* item = nullptr;
  if (!painter || FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  if (CPL_View::IsLibraryItem(item)) {
    HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const std::wstring path = CPL_View::ItemPath(item);
    SyIdeContext* context = view.IdeContext();
    ISyTarget* target = view.ResolveItemTarget(item, nullptr, nullptr, nullptr);
    if (!target) {
      SyMessageBoxText(context, painter->painterWindow, Text(30690).c_str(), Text(30693).c_str(),
                       MB_OK | MB_ICONEXCLAMATION);
    } else {
      const std::wstring main = TargetApplicationLibrary(target);
      target->Release();
      if (!main.empty() && _wcsicmp(main.c_str(), path.c_str()) == 0) {
        // The target's application library stays in its list.
        const std::wstring text = Formatted(30691, path.c_str());
        SyMessageBoxText(context, painter->painterWindow, Text(30690).c_str(), text.c_str(),
                         MB_OK | MB_ICONEXCLAMATION);
        SetCursor(cursor);
        item->Release();
        return;
      }
      if (!PL_CheckCommandContext(context, painter->painterWindow)) {
        SetCursor(cursor);
        item->Release();
        return;
      }
      if (TargetPainterOpen(context)) {
        SyMessageBoxText(context, painter->painterWindow, Text(30690).c_str(), Text(30692).c_str(),
                         MB_OK | MB_ICONEXCLAMATION);
        SetCursor(cursor);
        item->Release();
        return;
      }
      SyIdeContext* saved = painter->context;
      painter->context = context;
      if (PL_RemoveLibraryFromList(painter, path.c_str()) == IDYES) view.MakeOwningTargetCurrent(item);
      painter->context = saved;
    }
    SetCursor(cursor);
  }
  item->Release();
}

constexpr PL_ViewCommand kCommands[] = {
    {20014, 20014, RunOptimize},
    {20116, 20116, RunRemoveLibrary},
    {20121, 20121, RunRebuildRuntimeLibrary},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace

extern "C" int WINAPI PL_OptimizeLibrary(PL_PainterContext* painter, HWND owner, const wchar_t* library) {
  if (!painter || !library || !*library) return -1;
  try {
    SyIdeContext* context = painter->context ? painter->context : SyGetIdeContext();
    const std::wstring path = library;
    SyStatusText(context, PL_LibraryModule(), 30098, 0, library);
    // The compacted copy is written beside the library and replaces it only when every
    // entry copied; the library is left as it was on any failure.
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
    wchar_t copy[MAX_PATH] = {};
    int result = -1;
    if (GetTempFileNameW(folder.c_str(), L"kxo", 0, copy)) {
      DeleteFileW(copy);
      bool replaced = false;
      if (WriteCompactCopy(path, copy, painter->scratchListBox)) {
        if (painter->saveBackupsOnOptimize) {
          const std::wstring backup = WithExtension(path, Text(30099));
          bool keep = true;
          if (GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES)
            keep = SyMessageBoxText(context, owner, Text(30079).c_str(), Text(30100).c_str(),
                                    MB_YESNO | MB_ICONQUESTION) == IDYES;
          // Without the developer's Yes the old backup stays and the library is not
          // replaced: nothing is lost either way.
          if (keep && MoveFileExW(path.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            replaced = MoveFileExW(copy, path.c_str(), 0) != 0;
            if (!replaced) MoveFileExW(backup.c_str(), path.c_str(), 0);
          }
          if (!keep) {
            DeleteFileW(copy);
            SyStatusText(context, PL_LibraryModule(), 150, 0);
            return 1;
          }
        } else {
          replaced = MoveFileExW(copy, path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        }
      }
      if (!replaced) DeleteFileW(copy);
      result = replaced ? 0 : -1;
    }
    SyStatusText(context, PL_LibraryModule(), 150, 0);
    if (result != 0) PL_MessageBox(owner, 30264, MB_OK | MB_ICONEXCLAMATION);
    return result;
  } catch (...) {
    return -1;
  }
}

extern "C" int WINAPI PL_RemoveLibraryFromList(PL_PainterContext* painter, const wchar_t* library) {
  if (!painter || !library || !*library) return IDNO;
  try {
    SyIdeContext* context = painter->context ? painter->context : SyGetIdeContext();
    HWND owner = painter->painterWindow;
    wchar_t application[MAX_PATH + 1] = {}, applicationLibrary[MAX_PATH + 1] = {};
    ProfileGetAppName(context, application);
    ProfileGetAppLib(context, applicationLibrary);
    // The application's library may be named without its folder: then a library of that
    // name counts as the main one (a refusal removes nothing).
    const std::wstring main = applicationLibrary;
    const std::wstring path = library;
    const size_t slash = path.find_last_of(L"\\/");
    const bool bare = main.find_first_of(L"\\/") == std::wstring::npos;
    if (!main.empty() &&
        (_wcsicmp(main.c_str(), library) == 0 ||
         (bare && slash != std::wstring::npos && _wcsicmp(main.c_str(), path.c_str() + slash + 1) == 0))) {
      SyMessageBoxText(context, owner, Text(30690).c_str(), Formatted(30691, library).c_str(),
                       MB_OK | MB_ICONEXCLAMATION);
      return IDCANCEL;
    }
    const int answer = SyMessageBoxText(context, owner, Text(30688).c_str(), Formatted(30689, library).c_str(),
                                        MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
    if (answer != IDYES) return answer;
    // The list without the library, each remaining library followed by ";".
    std::wstring list;
    if (wchar_t* current = ProfileGetPath(context, applicationLibrary, application)) {
      const std::wstring text = current;
      KcPoolFree(context ? context->pool : nullptr, current);
      size_t start = 0;
      while (start <= text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring part = text.substr(start, end - start);
        if (!part.empty() && _wcsicmp(part.c_str(), library) != 0) list += part + L";";
        start = end + 1;
      }
    }
    ProfilePutPath(context, applicationLibrary, application, list.c_str());
    ProfileSetLibList(context, applicationLibrary, application, list.c_str(), 1);
    return IDYES;
  } catch (...) {
    return IDCANCEL;
  }
}
