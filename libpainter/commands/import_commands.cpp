// The library painter's Import (1616): exported source files chosen in a file-open dialog
// that starts in the IDE's import-export folder, imported into the selected library (or,
// without one, the library chosen in the "Import File Into Library Entry" dialog) and
// compiled; a chosen file that does not exist stops the import before anything is
// imported (30337).
#include <windows.h>

#include <commdlg.h>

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

// The chosen paths of a multi-select buffer: "A;B" as an answered dialog leaves it, or the
// folder and the names each ended by a zero as the shown dialog leaves it.
std::vector<std::wstring> ChosenPaths(const std::vector<wchar_t>& buffer) {
  std::vector<std::wstring> paths;
  const std::wstring first(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
  if (first.empty()) return paths;
  const size_t next = first.size() + 1;
  if (next < buffer.size() && buffer[next]) {
    for (const wchar_t* name = buffer.data() + next; name < buffer.data() + buffer.size() && *name;
         name += wcslen(name) + 1)
      paths.push_back(first + (first.back() == L'\\' ? L"" : L"\\") + name);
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

void RunImport(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  if (!painter || !painter->context) return;
  SyIdeContext* own = painter->context;
  HWND owner = painter->painterWindow;
  const bool workspaceMode = (own->mode & 0x31) != 0;
  if (workspaceMode) {
    ISyWorkspace* workspace = nullptr;
    if (FAILED(view.GetWorkspace(&workspace)) || !workspace) {
      PL_MessageBox(owner, 30518, MB_OK | MB_ICONEXCLAMATION);
      return;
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
  if (!PL_CheckCommandContext(target, owner)) return;

  const std::wstring title = PL_LoadText(30214, 81);
  std::wstring filter = PL_LoadText(workspaceMode ? 30213 : 30222, 256);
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
  request.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY;

  const std::wstring remembered = PL_CurrentFolder();
  const std::wstring shared = PL_GetImportExportFolder(own);
  if (!shared.empty()) SetCurrentDirectoryW(shared.substr(0, MAX_PATH).c_str());
  const std::wstring start = PL_CurrentFolder();
  request.lpstrInitialDir = start.c_str();
  if (KcFileOpenDialog(start.c_str(), &request)) {
    const std::vector<std::wstring> paths = ChosenPaths(files);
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
      painter->importFileBuffer = files.data();
      if (!library.empty()) {
        PL_ImportFiles(painter, view.Window(), library.c_str(), paths);
      } else {
        // Without a selected library the developer picks one of the library list.
        PL_ImportDestination destination{painter, &paths};
        PL_DialogBox(&destination, GetActiveWindow() ? GetActiveWindow() : owner, 8116, PL_DlgImpBoxProc2);
      }
      painter->importFileBuffer = nullptr;
    }
  }
  // The folder the dialog ended in is offered by the next export or import.
  PL_SetImportExportFolder(own, PL_CurrentFolder());
  if (!remembered.empty()) SetCurrentDirectoryW(remembered.c_str());
  SyRefreshCommandUI(target, owner);
  painter->context = own;
}

constexpr PL_ViewCommand kCommands[] = {
    {1616, 1616, RunImport, 0},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
