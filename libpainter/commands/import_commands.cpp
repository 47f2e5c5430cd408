// The library painter's Import (1616) and Import KX Extension (1642): files chosen in a
// file-open dialog that starts in the IDE's import-export folder. Import takes exported
// source files into the selected library (or, without one, the library chosen in the
// "Import File Into Library Entry" dialog) and compiles them; Import KX Extension makes the
// objects that native extensions describe in the selected library (without one it imports
// nothing). A chosen file that does not exist stops either before anything is imported
// (30337). The file dialogs' hooks keep a large choice whole and refuse a missing file in
// the dialog.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cwchar>
#include <string>
#include <vector>

#include "entry_utilities.h"
#include "export_import.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

constexpr DWORD kFileBufferSize = 4000;

// The chosen paths of a multi-select buffer of `size` characters: "A;B" as an answered
// dialog leaves it, or the folder and the names each ended by a zero as the shown dialog
// leaves it.
std::vector<std::wstring> ChosenPaths(const wchar_t* buffer, size_t size) {
  std::vector<std::wstring> paths;
  if (!buffer || !size) return paths;
  const std::wstring first(buffer, wcsnlen(buffer, size));
  if (first.empty()) return paths;
  const size_t next = first.size() + 1;
  if (next < size && buffer[next]) {
    for (const wchar_t* name = buffer + next; name < buffer + size && *name;) {
      const size_t length = wcsnlen(name, static_cast<size_t>(buffer + size - name));
      paths.push_back(first + (first.back() == L'\\' ? L"" : L"\\") + std::wstring(name, length));
      name += length + 1;
    }
    return paths;
  }
  size_t start = 0;
  while (start <= first.size()) {
    const size_t semicolon = first.find(L';', start);
    const std::wstring path =
        first.substr(start, semicolon == std::wstring::npos ? std::wstring::npos : semicolon - start);
    if (!path.empty()) paths.push_back(path);
    if (semicolon == std::wstring::npos) break;
    start = semicolon + 1;
  }
  return paths;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The compiler's import of one native extension into the library (0 imported, else its
// failure code).
int ImportExtension(RtSession* session, const wchar_t* library, const wchar_t* extension) {
  using ImportFn = int(__stdcall*)(RtSession*, const wchar_t*, const wchar_t*);
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto import =
      compiler ? reinterpret_cast<ImportFn>(reinterpret_cast<void*>(GetProcAddress(compiler, "cm_import_kx_extension")))
               : nullptr;
  return import ? import(session, library, extension) : static_cast<int>(E_FAIL);
}

// The box of a failed extension import: the reason the compiler's code gives.
UINT ExtensionFailure(int code) {
  switch (code) {
    case 1:
      return 30339;  // it cannot be loaded
    case 2:
      return 30340;  // it does not describe itself
    case 3:
      return 30341;  // its description is refused
    default:
      return 30342;  // its objects cannot be written or compiled
  }
}

// ---- The file dialogs' hooks.

// The buffer of the dialog's record holds what the file name box names in its folder (each
// name no longer than it stands in the box, quotes and blanks counted): it grows when not.
void FitChoice(HWND dialog, OPENFILENAMEW* request) {
  auto* record = request ? reinterpret_cast<PL_ImportHookRecord*>(request->lCustData) : nullptr;
  if (!record || !record->buffer) return;
  const LRESULT folder = SendMessageW(dialog, CDM_GETFOLDERPATH, 0, 0);
  const LRESULT names = SendMessageW(dialog, CDM_GETSPEC, 0, 0);
  const size_t needed = static_cast<size_t>(folder > 0 ? folder : 0) + static_cast<size_t>(names > 0 ? names : 0) + 8;
  if (needed <= request->nMaxFile) return;
  const std::wstring kept(request->lpstrFile, wcsnlen(request->lpstrFile, request->nMaxFile));
  record->buffer->assign(needed + 1, L'\0');
  kept.copy(record->buffer->data(), kept.size());
  request->lpstrFile = record->buffer->data();
  request->nMaxFile = static_cast<DWORD>(needed);
}

// The dialog's OK fits the buffer to the names typed before the dialog takes them; its Help
// shows the command's help.
LRESULT CALLBACK OkSubclass(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data) {
  auto* request = reinterpret_cast<OPENFILENAMEW*>(data);
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    FitChoice(dialog, request);
  } else if (message == WM_COMMAND && LOWORD(wparam) == pshHelp && HIWORD(wparam) == BN_CLICKED) {
    if (auto* record = reinterpret_cast<PL_ImportHookRecord*>(request->lCustData))
      SyHelpCommand(record->target, HELP_CONTEXT, record->command);
    return 0;
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(dialog, OkSubclass, id);
  }
  return DefSubclassProc(dialog, message, wparam, lparam);
}

UINT_PTR ImportHook(HWND hook, UINT message, LPARAM lparam) {
  try {
    if (message == WM_INITDIALOG) {
      auto* request = reinterpret_cast<OPENFILENAMEW*>(lparam);
      SetWindowLongPtrW(hook, DWLP_USER, lparam);
      if (request) SetWindowSubclass(GetParent(hook), OkSubclass, 1, reinterpret_cast<DWORD_PTR>(request));
      return TRUE;
    }
    auto* request = reinterpret_cast<OPENFILENAMEW*>(GetWindowLongPtrW(hook, DWLP_USER));
    if (message != WM_NOTIFY || !request || !lparam) return 0;
    auto* record = reinterpret_cast<PL_ImportHookRecord*>(request->lCustData);
    HWND dialog = GetParent(hook);
    switch (reinterpret_cast<const NMHDR*>(lparam)->code) {
      case CDN_SELCHANGE:
        FitChoice(dialog, request);
        break;
      case CDN_FILEOK:
        for (const std::wstring& path : ChosenPaths(request->lpstrFile, request->nMaxFile)) {
          if (FileExists(path)) continue;
          // The developer chooses again: the dialog stays.
          std::wstring text = PL_LoadText(30337, 256);
          const size_t at = text.find(L"%s");
          if (at != std::wstring::npos) text.replace(at, 2, path);
          SyMessageBoxText(record ? record->target : nullptr, dialog, request->lpstrTitle, text.c_str(),
                           MB_OK | MB_ICONEXCLAMATION);
          SetWindowLongPtrW(hook, DWLP_MSGRESULT, 1);
          return 1;
        }
        break;
      default:
        break;
    }
  } catch (...) {
  }
  return 0;
}

// Both commands; `extensions` chooses Import KX Extension. The result: 1 when the files
// were imported.
int RunImportCommand(CPL_View& view, bool extensions) {
  PL_PainterContext* painter = view.Context();
  if (!painter || !painter->context) return 0;
  SyIdeContext* own = painter->context;
  HWND owner = painter->painterWindow;
  const bool workspaceMode = (own->mode & 0x31) != 0;
  if (workspaceMode) {
    ISyWorkspace* workspace = nullptr;
    if (FAILED(view.GetWorkspace(&workspace)) || !workspace) {
      PL_MessageBox(owner, 30518, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    workspace->Release();
  }
  std::wstring library;
  IUB_ProviderItem* item = nullptr;
  if (SUCCEEDED(view.GetFirstSelectedItem(&item)) && item) {
    if (CPL_View::IsLibraryItem(item)) library = CPL_View::ItemPath(item).substr(0, MAX_PATH);
    item->Release();
  }
  SyIdeContext* target = own;
  if (!PL_CheckCommandContext(target, owner)) return 0;

  const std::wstring title = PL_LoadText(extensions ? 30731 : 30214, 81);
  std::wstring filter = PL_LoadText(extensions ? 30732 : workspaceMode ? 30213 : 30222, 256);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  std::vector<wchar_t> files(kFileBufferSize + 1, L'\0');
  wchar_t fileTitle[256] = {};
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.hInstance = view.Instance();
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = files.data();
  request.nMaxFile = kFileBufferSize;
  request.lpstrFileTitle = fileTitle;
  request.nMaxFileTitle = 256;
  request.lpstrTitle = title.c_str();
  request.Flags =
      OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_ENABLESIZING;
  PL_ImportHookRecord hook{target, target->pool, painter, extensions ? 1642u : 1616u, &files};
  request.lpfnHook = extensions ? PL_ImportExtensionHookProc : PL_DlgImpBoxProc;
  request.lCustData = reinterpret_cast<LPARAM>(&hook);

  const std::wstring remembered = PL_CurrentFolder();
  const std::wstring shared = PL_GetImportExportFolder(own);
  if (!shared.empty()) SetCurrentDirectoryW(shared.substr(0, MAX_PATH).c_str());
  const std::wstring start = PL_CurrentFolder();
  request.lpstrInitialDir = start.c_str();
  int result = 0;
  if (KcFileOpenDialog(start.c_str(), &request)) {
    // The hook may have grown the buffer: the record names it.
    const std::vector<std::wstring> paths = ChosenPaths(request.lpstrFile, request.nMaxFile);
    const std::wstring* missing = nullptr;
    for (const std::wstring& path : paths)
      if (!FileExists(path)) {
        missing = &path;
        break;
      }
    if (missing) {
      std::wstring text = PL_LoadText(30337, 256);
      const size_t at = text.find(L"%s");
      if (at != std::wstring::npos) text.replace(at, 2, *missing);
      SyMessageBoxText(own, owner, title.c_str(), text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    } else if (!paths.empty()) {
      painter->importFileBuffer = request.lpstrFile;
      if (extensions) {
        // Without a selected library there is no library to import into.
        if (!library.empty())
          result = PL_ImportExtensions(view.Services(), painter, target, library.c_str(), paths) == 1 ? 1 : 0;
      } else if (!library.empty()) {
        result = PL_ImportFiles(painter, view.Window(), library.c_str(), paths) == 1 ? 1 : 0;
      } else {
        // Without a selected library the developer picks one of the library list.
        PL_ImportDestination destination{painter, &paths};
        result = PL_DialogBox(&destination, GetActiveWindow() ? GetActiveWindow() : owner, 8116, PL_DlgImpBoxProc2) == 1
                     ? 1
                     : 0;
      }
      painter->importFileBuffer = nullptr;
    }
  }
  // The folder the dialog ended in is offered by the next export or import.
  PL_SetImportExportFolder(own, PL_CurrentFolder());
  if (!remembered.empty()) SetCurrentDirectoryW(remembered.c_str());
  SyRefreshCommandUI(target, owner);
  painter->context = own;
  return result;
}

void RunImport(CPL_View& view, UINT) { RunImportCommand(view, false); }

// An import that made objects makes the target of the selected library current.
void RunImportExtension(CPL_View& view, UINT) {
  if (RunImportCommand(view, true)) view.MakeOwningTargetCurrent(nullptr);
}

}  // namespace

int PL_ImportExtensions(IUnknown*, PL_PainterContext* painter, SyIdeContext* target, const wchar_t* library,
                        const std::vector<std::wstring>& files) {
  if (!painter || !target || !target->session || !library || !*library || files.empty()) return 0;
  try {
    HWND owner = painter->painterWindow;
    int all = 1;
    for (const std::wstring& file : files) {
      HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      const int code = ImportExtension(target->session, library, file.c_str());
      SetCursor(cursor);
      if (code == 0) continue;
      all = 0;
      PL_MessageBoxWith(owner, ExtensionFailure(code), MB_OK | MB_ICONEXCLAMATION, file.c_str());
    }
    return all;
  } catch (...) {
    return 0;
  }
}

extern "C" UINT_PTR CALLBACK PL_DlgImpBoxProc(HWND hook, UINT message, WPARAM, LPARAM lparam) {
  return ImportHook(hook, message, lparam);
}

extern "C" UINT_PTR CALLBACK PL_ImportExtensionHookProc(HWND hook, UINT message, WPARAM, LPARAM lparam) {
  return ImportHook(hook, message, lparam);
}

namespace {

constexpr PL_ViewCommand kCommands[] = {
    {1616, 1616, RunImport, 0},
    {1642, 1642, RunImportExtension, 0},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
