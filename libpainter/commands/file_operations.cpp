/*
 * Carries the painter view's file commands from a menu id to the disk. Command ids map to handlers
 * that walk the selection and pass items on by kind, either to the view's own methods or to the
 * functions at the end. Those ask the developer, act on the file system and then tell the other
 * views through a notice. The tree delete works from a path alone and calls itself for subfolders.
 * Interface pointers taken here are released on the way out, and the process's current folder is
 * put back after the file dialog.
 */
#include "file_operations.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "browser/provider_item.h"
#include "entry_utilities.h"
#include "export_import.h"
#include "gitsvn/front_end.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

// Ignores case but compares text only: "C:\Lib" equals "c:\lib", while "C:\Lib\" does not.
bool Same(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The loaded text serves as the format string, so it may take at most one argument, a wide string.
// For "Delete %s?" (10) and "C:\a" (4) the buffer has 30 characters and the result is cut to 12. A
// result that does not fit gives a negative length and so an empty text.
std::wstring Format(UINT id, const std::wstring& argument) {
  const std::wstring pattern = PL_LoadText(id, 241);
  std::wstring text(pattern.size() + argument.size() + 16, L'\0');
  const int length = _snwprintf(text.data(), text.size(), pattern.c_str(), argument.c_str());
  text.resize(length < 0 ? 0 : static_cast<size_t>(length));
  return text;
}

// The plain box of the folder-tree delete: no owner, caption "Library".
int PlainBox(UINT id, const std::wstring& argument, UINT style) {
  // The tree delete has only a path and no view, so the context comes from the global getter.
  return SyMessageBoxText(SyGetIdeContext(), nullptr, PL_LoadText(30079, 81).c_str(), Format(id, argument).c_str(),
                          style);
}

// The painter's box over its window, caption "Library", with the formatted text.
int ViewBox(const CPL_View& view, UINT id, const std::wstring& argument, UINT style, UINT caption = 30079) {
  PL_PainterContext* record = view.Context();
  return SyMessageBoxText(view.IdeContext(), record ? record->painterWindow : nullptr, PL_LoadText(caption, 81).c_str(),
                          Format(id, argument).c_str(), style);
}

// The first call returns the size with the closing zero, the second the length without it: for
// "C:\Work" 8, then 7. A length not below the size means the folder changed to a longer one
// between the calls; that and a failure give an empty string, which callers must expect.
std::wstring CurrentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring text(size ? size : 1, L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(text.size()), text.data());
  text.resize(length < text.size() ? length : 0);
  return text;
}

// Adds a separator only where none stands: "C:\" and "a" give "C:\a", "C:\a" and "b" give
// "C:\a\b".
std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty()) return name;
  const wchar_t last = folder.back();
  return last == L'\\' || last == L'/' ? folder + name : folder + L"\\" + name;
}

// A link to a directory (a junction or a symbolic link): removed as the link itself.
bool IsDirectoryLink(DWORD attributes) {
  // Both bits are needed: a symbolic link to a file lacks the directory bit and is deleted like a
  // plain file.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Removes a directory link itself: as a directory, else through a handle on the link (not
// on what it points at) that deletes it when closed.
bool RemoveLink(const std::wstring& path) {
  if (RemoveDirectoryW(path.c_str())) return true;
  // Backup semantics are required to open a directory at all, and the reparse flag keeps the
  // handle on the link, so delete-on-close cannot reach the target.
  HANDLE link =
      CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (link == INVALID_HANDLE_VALUE) return false;
  CloseHandle(link);
  // Closing the handle reports nothing about the deletion, so success is read from the path no
  // longer being found.
  return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// The workspace's file and whether it may be written.
bool WorkspaceReadOnly(std::wstring* path) {
  wchar_t file[MAX_PATH + 1] = {};
  // False also when no workspace file is known; the path is then left untouched. True means the
  // read-only attribute is set.
  if (SyGetWorkspaceFileName(file, MAX_PATH + 1) <= 0) return false;
  *path = file;
  const DWORD attributes = GetFileAttributesW(file);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void RunNewFolder(CPL_View& view, UINT) {
  view.MakeOwningTargetCurrent(nullptr);
  IUB_Browser* browser = view.Browser();
  IKcEnumUnknown* items = view.GetSelection();
  if (!browser || !items) {
    // Either pointer may be missing without the other, so a selection already obtained is still
    // released.
    if (items) items->Release();
    return;
  }
  const bool inList = UB_PropertyText(browser, L"BrowserType") == L"List";
  items->Reset();
  IUnknown* member = nullptr;
  while (items->Next(1, &member, nullptr) == S_OK && member) {
    const bool web = view.IsWebTargetItem(member);
    if (CPL_View::IsFolderItem(member) || web) {
      std::wstring folder;
      if (web) view.GetFolderPath(member, &folder);
      IUB_ProviderItem* item = nullptr;
      if (SUCCEEDED(member->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item))) && item) {
        // A web target passes the path read from the view; a plain folder item passes null.
        browser->CreateNewFolder(item, inList ? 1 : 0, web ? folder.c_str() : nullptr);
        item->Release();
      }
    }
    member->Release();
    member = nullptr;
  }
  items->Release();
}

void RunAddTarget(CPL_View& view, UINT) { PL_OpenWorkspaceOrTarget(view, 1); }

// A library entry of the selection deleted (not one of a runtime library, nor one a
// painter window shows).
void DeleteEntryItem(CPL_View& view, IUnknown* item, int* cancelAll, int* mode) {
  // This is the last branch of the delete command, so items of unknown kind arrive here too and
  // are turned away.
  if (CPL_View::IsRuntimeLibraryItem(item) || !CUB_IsLibraryEntryItem(item)) return;
  PL_PainterContext* record = view.Context();
  if (!record) return;
  if (view.IsItemOpenInPainter(item)) {
    PL_MessageBox(record->painterWindow, 30661, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  PL_EntryRecord* entry = PL_NewEntryRecord(record->pool);
  if (!entry) return;
  // The order matters: the entry is refreshed before it is deleted, and the copy in the source
  // control folder goes only once the library delete succeeded and was not cancelled.
  if (view.RefreshEntryChain(item, entry) && view.DeleteEntry(entry, cancelAll, mode, 1) && !*cancelAll) {
    PL_DeleteObjectFile(view.IdeContext(), PL_RecordLibrary(entry).c_str(), entry->name);
    view.MakeOwningTargetCurrent(item);
    // The views drop the entry's item, and the IDE frame hears which object went.
    view.AnnounceDeletedEntry(item);
  }
  // Reached after a failed or cancelled delete as well, so the record goes back to its pool either
  // way.
  PL_FreeEntryRecords(record->pool, entry);
}

// Delete of the selection's items by their kind, in selection order, until the developer
// cancels the rest (items with .NET details are no files to delete).
void RunDelete(CPL_View& view, UINT) {
  IKcEnumUnknown* items = view.GetSelection();
  if (!items) return;
  // Several items ask with Yes to All.
  int mode = CPL_View::CountItems(items) > 1 ? 1 : 0;
  int cancelAll = 0;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  items->Reset();
  IUnknown* item = nullptr;
  // The cancel flag is tested before Next, so no further item is fetched that nobody would
  // release. The mode lives outside the loop, so DeleteEntry sees the same variable for each
  // entry.
  while (!cancelAll && items->Next(1, &item, nullptr) == S_OK && item) {
    if (!CPL_View::HasNetDetail(item)) {
      if (CPL_View::IsFileItem(item) || CPL_View::IsTargetItem(item)) view.RemoveFileOrTargetItem(item);
      else if (CPL_View::IsLibraryItem(item)) view.RemoveLibraryItem(item);
      else if (CPL_View::IsFolderItem(item)) PL_DeleteFolderItem(view, item);
      else DeleteEntryItem(view, item, &cancelAll, &mode);
    }
    item->Release();
    item = nullptr;
  }
  items->Release();
  // Sent once after the loop, even when the developer cancelled, since earlier items may already
  // be gone.
  PL_AnnounceContentsChanged(view);
  SetCursor(cursor);
  SyIdeContext* context = view.IdeContext();
  SyStatusText(context, nullptr, 150, 0);
  PL_PainterContext* record = view.Context();
  if (record && record->painterWindow) SyRefreshCommandUI(context, record->painterWindow);
}

// Three ids share the delete handler, so a change to RunDelete affects them all.
constexpr PL_ViewCommand kCommands[] = {
    {20111, 20111, RunNewFolder}, {20113, 20113, RunAddTarget}, {1266, 1266, RunDelete},
    {20012, 20012, RunDelete},    {20105, 20105, RunDelete},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace

void PL_OpenWorkspaceOrTarget(CPL_View& view, int flag) {
  if (!view.IsCommandView()) return;
  std::wstring workspaceFile;
  // Only adding a target is stopped by a read-only workspace file, and before the dialog is shown;
  // opening another workspace skips this test.
  if (flag == 1 && WorkspaceReadOnly(&workspaceFile)) {
    ViewBox(view, 30637, workspaceFile, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const std::wstring title = PL_LoadText(flag == 1 ? 30632 : 30633, 81);
  const wchar_t* filter = flag == 1 ? L"Target Files (*.kxt)|*.kxt" : L"Workspace Files (*.kxw)|*.kxw";
  // The dialog's folder change is undone: the painter's folder stays the process's.
  const std::wstring before = CurrentDirectory();
  KcFileDialogRequest request{};
  request.owner = view.Window();
  request.title = title.c_str();
  request.defaultExtension = flag == 1 ? L"kxt" : L"kxw";
  request.filter = filter;
  request.filterIndex = 1;
  wchar_t chosen[MAX_PATH + 1] = {};
  const int answered = KcFileDialog(&request, chosen, MAX_PATH + 1);
  // Must come before the early return below, so that a cancelled dialog restores the folder too.
  if (!before.empty()) SetCurrentDirectoryW(before.c_str());
  if (!answered || !chosen[0]) return;
  const std::wstring path = chosen;
  if (flag == 0) {
    // A name of another type can be typed in spite of the filter. "D:\a.kxw" has its last dot at 4
    // and gives ".kxw"; "D:\a" has none and is refused with 30645.
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || !Same(path.substr(dot), L".kxw")) {
      ViewBox(view, 30645, path, MB_OK, 30633);
      return;
    }
    wchar_t current[MAX_PATH + 1] = {};
    // Choosing the workspace that is already open ends quietly, without opening it again.
    if (SyGetWorkspaceFileName(current, MAX_PATH + 1) > 0 && Same(current, path)) return;
  }
  SyOpenDocument(path.c_str(), 1);
}

void PL_OpenFileItem(CPL_View& view, IUnknown* item) {
  if (!view.IsCommandView() || !item) return;
  std::wstring path = CPL_View::ItemPath(item);
  if (path.empty()) return;
  if (path.size() > MAX_PATH) {
    // Only the first 64 characters and three dots are shown, so a path of 300 characters appears
    // as 67.
    ViewBox(view, 30272, path.substr(0, 64) + L"...", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  SyOpenDocument(path.c_str(), 1);
}

int PL_DeleteDirectoryTree(const std::wstring& path) {
  if (path.empty()) return 0;
  // Recursion enters here again, so each real subfolder gets its own question.
  if (PlainBox(30558, path, MB_YESNO | MB_ICONHAND) != IDYES) return 0;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) {
    PlainBox(30559, path, MB_OK | MB_ICONHAND);
    return 0;
  }
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Joined(path, L"*.*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // In a do-while loop continue still runs FindNextFileW. Without this skip, "." would enter
      // the same folder again and ".." would climb to the parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring full = Joined(path, name);
      // Must precede the plain directory test: a link carries the directory bit too, and entering
      // it would delete the files of its target.
      if (IsDirectoryLink(found.dwFileAttributes)) {
        // The link goes, never what it points at.
        if (!RemoveLink(full)) {
          PlainBox(30545, full, MB_OK | MB_ICONHAND);
          FindClose(search);
          return 0;
        }
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // The result is not looked at. After a No for "D:\a\b" the loop goes on with the rest of
        // "D:\a"; removing "D:\a" then fails because it is not empty, and 30560 reports it.
        PL_DeleteDirectoryTree(full);
      } else if (!KcFileDelete(full.c_str())) {
        PlainBox(30545, full, MB_OK | MB_ICONHAND);
        FindClose(search);
        return 0;
      }
    } while (FindNextFileW(search, &found));
    // Closed before the directory is removed, since an open search handle keeps it in use.
    FindClose(search);
  }
  if (!RemoveDirectoryW(path.c_str())) {
    PlainBox(30560, path, MB_OK | MB_ICONHAND);
    return 0;
  }
  return 1;
}

void PL_DeleteFolderItem(CPL_View& view, IUnknown* item) {
  if (!view.IsCommandView() || !item) return;
  const std::wstring path = CPL_View::ItemPath(item);
  if (path.empty()) return;
  // Windows does not remove a process's current directory, so this case is explained before any
  // file is touched.
  if (Same(path, CurrentDirectory())) {
    SyMessageBox(view.IdeContext(), nullptr, PL_LoadText(30712, 81).c_str(), MB_ICONEXCLAMATION,
                 SourceControlNS::ThisModule(), 30713);
    return;
  }
  // A bare drive is no folder to delete.
  std::wstring full = path;
  if (full.size() == 2 && full[1] == L':') return;
  PL_DeleteDirectoryTree(full);
  // Sent whatever the tree delete returned, because a delete that stopped halfway may still have
  // removed files.
  PL_AnnounceContentsChanged(view);
}

void PL_RemoveFileOrTargetItem(CPL_View& view, IUnknown* item) {
  if (!view.IsCommandView() || !item) return;
  const std::wstring path = CPL_View::ItemPath(item);
  if (path.empty()) return;
  if (CPL_View::IsTargetItem(item)) {
    ISyWorkspace* workspace = nullptr;
    if (SUCCEEDED(view.GetWorkspace(&workspace)) && workspace) {
      IKcString* text = nullptr;
      ISyTarget* target = nullptr;
      // Only whether the target is found matters: a found one is released at once and the delete
      // refused. If the workspace or the string cannot be had, the question below is asked as for
      // a plain file.
      if (SUCCEEDED(KcStringCreate(path.c_str(), &text)) && FAILED(workspace->FindTarget(text, &target)))
        target = nullptr;
      if (text) text->Release();
      workspace->Release();
      if (target) {
        target->Release();
        ViewBox(view, 30647, path, MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
  }
  if (ViewBox(view, 30544, path, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  if (!KcFileDelete(path.c_str())) {
    ViewBox(view, 30545, path, MB_OK | MB_ICONHAND);
    return;
  }
  // Reached only after the file was deleted, so a No or a failure leaves the item in the views.
  view.Publish(nullptr, PL_NOTIFY_ITEM_REMOVED, item);
}

void PL_AnnounceContentsChanged(CPL_View& view, uintptr_t data) {
  SyIdeContext* context = view.IdeContext();
  ISyNotify* notify = nullptr;
  // The IDE's notifier comes first and the view's publisher is the fallback; one notice goes to
  // one of them, never to both.
  if (context && context->services &&
      SUCCEEDED(context->services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&notify))) && notify) {
    // The number travels in the pointer argument itself; receivers must read it as a value and not
    // follow it.
    notify->Broadcast(nullptr, PL_NOTIFY_CONTENTS_CHANGED, reinterpret_cast<void*>(data), nullptr);
    notify->Release();
    return;
  }
  view.Publish(nullptr, PL_NOTIFY_CONTENTS_CHANGED, reinterpret_cast<void*>(data));
}
