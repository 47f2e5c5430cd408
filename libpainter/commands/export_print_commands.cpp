// The library painter's Export (1614), Print (20016), Print Directory (20027) and the IDE's
// print command (1438): each selected entry's export file written where the developer
// chooses, the selected entries' source texts and a library's directory printed through
// kxentryprint on the default printer. Without a workspace model that holds a target an
// application entry is printed only when it is the current application (30271 otherwise).
#include <windows.h>

#include <winspool.h>

#include <cwchar>
#include <string>
#include <vector>

#include "entry_utilities.h"
#include "export_import.h"
#include "kxcommon/kc_list.h"
#include "kxdevcore/kxdevcore.h"
#include "kxentryprint/kxentryprint.h"
#include "sourcecontrol/library_module.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

// The selection's members in order, each with a reference.
std::vector<IUnknown*> Selected(const CPL_View& view) {
  std::vector<IUnknown*> members;
  IKcEnumUnknown* items = view.GetSelection();
  if (!items) return members;
  items->Reset();
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
    members.push_back(member);
    member = nullptr;
  }
  items->Release();
  return members;
}

void ReleaseAll(std::vector<IUnknown*>& members) {
  for (IUnknown* member : members)
    if (member) member->Release();
  members.clear();
}

void EndCommand(const CPL_View& view, HCURSOR cursor) {
  SetCursor(cursor);
  SyIdeContext* context = view.IdeContext();
  SyStatusText(context, PL_LibraryModule(), 150, 0);
  SyRefreshCommandUI(context, view.Context() ? view.Context()->painterWindow : nullptr);
}

void RunExport(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  if (!painter || !painter->pool) return;
  HWND owner = painter->painterWindow;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  wchar_t* savedLast =
      painter->lastExportFolder ? KcPoolStrDup(painter->pool, painter->lastExportFolder, nullptr) : nullptr;
  std::vector<IUnknown*> members = Selected(view);
  for (size_t i = 0; i < members.size(); ++i) {
    IUnknown* item = members[i];
    if (!CUB_IsLibraryEntryItem(item)) continue;
    PL_EntryRecord* record = PL_NewEntryRecord(painter->pool);
    if (!record) break;
    view.RefreshEntryChain(item, record);
    PL_ShowEntryStatus(painter->context, record, 30092, nullptr);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const std::wstring library = PL_RecordLibrary(record);
    KCLIB open = library.empty() ? nullptr : KcLibOpen(painter->pool, library.c_str(), KC_LIB_READ, 0);
    if (!open) {
      PL_FreeEntryRecords(painter->pool, record);
      if (PL_MessageBox(owner, 30255, MB_YESNOCANCEL | MB_ICONQUESTION) == IDCANCEL) break;
      continue;
    }
    KcLibClose(open);
    wchar_t* entryName = KcPoolStrDup(painter->pool, record->name ? record->name : L"", nullptr);
    wchar_t* libraryText = KcPoolStrDup(painter->pool, library.c_str(), nullptr);
    painter->exportEntryName = entryName;
    painter->exportLibrary = libraryText;
    const std::wstring remembered = PL_CurrentFolder();
    const std::wstring shared = PL_GetImportExportFolder(painter->context);
    if (!shared.empty()) {
      if (painter->exportFolder) KcPoolFree(painter->pool, painter->exportFolder);
      painter->exportFolder = KcPoolStrDup(painter->pool, shared.substr(0, MAX_PATH).c_str(), nullptr);
      SetCurrentDirectoryW(shared.c_str());
    }
    const int answer = PL_ExportEntryDialog(painter);
    PL_SetImportExportFolder(painter->context, PL_CurrentFolder());
    if (!remembered.empty()) SetCurrentDirectoryW(remembered.c_str());
    painter->exportEntryName = nullptr;
    painter->exportLibrary = nullptr;
    if (entryName) KcPoolFree(painter->pool, entryName);
    if (libraryText) KcPoolFree(painter->pool, libraryText);
    PL_FreeEntryRecords(painter->pool, record);
    if (answer == 2) break;
    view.MakeOwningTargetCurrent(item);
  }
  ReleaseAll(members);
  EndCommand(view, cursor);
  if (painter->lastExportFolder) KcPoolFree(painter->pool, painter->lastExportFolder);
  painter->lastExportFolder = savedLast;
}

bool HasDefaultPrinter() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (!size) return false;
  std::wstring name(size, L'\0');
  return GetDefaultPrinterW(name.data(), &size) && name[0] != L'\0';
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH + 1] = {};
  const DWORD length = path.empty() ? 0 : GetFullPathNameW(path.c_str(), MAX_PATH + 1, full, nullptr);
  return length && length <= MAX_PATH ? std::wstring(full, length) : path;
}

// True when the application entry ("a_app.apl" of the library) is the context's current
// application: its name and its library, compared without case.
bool IsCurrentApplication(SyIdeContext* context, const std::wstring& entry, const std::wstring& library) {
  const auto* application = context ? static_cast<const KxAppInfo*>(context->application) : nullptr;
  if (!application) return false;
  const std::wstring name = entry.substr(0, entry.find_last_of(L'.'));
  const std::wstring current(application->name, wcsnlen(application->name, 256));
  const std::wstring currentLibrary(application->library, wcsnlen(application->library, 260));
  return !name.empty() && _wcsicmp(name.c_str(), current.c_str()) == 0 && !library.empty() &&
         _wcsicmp(FullPath(library).c_str(), FullPath(currentLibrary).c_str()) == 0;
}

void RunPrint(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  if (!painter || !painter->pool) return;
  HWND owner = painter->painterWindow;
  SyIdeContext* target = painter->context;
  if (!PL_CheckCommandContext(target, owner)) return;
  // The targets of a workspace model hold the applications; without a model that holds a
  // target only the current application may be printed.
  ISyWorkspace* workspace = nullptr;
  int targets = 0;
  const bool modelUsed = SUCCEEDED(view.GetWorkspace(&workspace)) && workspace &&
                         SUCCEEDED(workspace->GetTargetCount(&targets)) && targets > 0;
  if (workspace) workspace->Release();
  KCLIST list = KcListCreate(painter->pool, nullptr);
  if (!list) return;
  std::vector<IUnknown*> members = Selected(view);
  IUnknown* first = nullptr;
  for (IUnknown* item : members) {
    if (!CUB_IsLibraryEntryItem(item)) continue;
    PL_EntryRecord* record = PL_NewEntryRecord(painter->pool);
    if (!record) break;
    view.RefreshEntryChain(item, record);
    const std::wstring library = PL_RecordLibrary(record);
    const std::wstring name = record->name ? record->name : L"";
    if (record->type == PL_ENTRY_APPLICATION && !modelUsed && !IsCurrentApplication(target, name, library)) {
      PL_MessageBox(owner, 30271, MB_OK | MB_ICONEXCLAMATION);
      PL_FreeEntryRecords(painter->pool, record);
      continue;
    }
    const std::wstring extension = PL_SourceExtensionOf(name);
    if (!library.empty() && !extension.empty()) {
      const std::wstring source = name.substr(0, name.find_last_of(L'.') + 1) + extension;
      auto* entry = static_cast<EpPrintItem*>(KcPoolAlloc(painter->pool, sizeof(EpPrintItem), nullptr));
      if (entry) {
        entry->library = KcPoolStrDup(painter->pool, library.c_str(), nullptr);
        entry->entry = KcPoolStrDup(painter->pool, source.c_str(), nullptr);
        KcListAppend(list, entry);
        if (!first) first = item;
      }
    }
    PL_FreeEntryRecords(painter->pool, record);
  }
  HCURSOR cursor = GetCursor();
  bool printed = false;
  if (KcListCount(list) > 0) {
    if (!HasDefaultPrinter()) {
      const std::wstring text = PL_LoadText(30502, 85);
      SyMessageBoxText(painter->context, owner, L"Printer Error", text.c_str(), MB_OK);
    } else if (PL_DialogBox(painter, owner, 8120, PL_UtilPrtBoxProc) == 1 && painter->printOptions) {
      cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      const auto* options = static_cast<PL_PrintOptions*>(painter->printOptions);
      EpPrintEntries(target, target->mainWindow, list, options->copies);
      KcPoolFree(painter->pool, painter->printOptions);
      painter->printOptions = nullptr;
      if (first) view.MakeOwningTargetCurrent(first);
      printed = true;
    }
  }
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    auto* entry = static_cast<EpPrintItem*>(item);
    if (entry->library) KcPoolFree(painter->pool, entry->library);
    if (entry->entry) KcPoolFree(painter->pool, entry->entry);
    KcPoolFree(painter->pool, entry);
  }
  KcListDestroy(list);
  ReleaseAll(members);
  if (printed) SetCursor(cursor);
  EndCommand(view, GetCursor());
}

void PrintDirectoryOf(CPL_View& view, IUnknown* item) {
  PL_PainterContext* painter = view.Context();
  if (!painter) return;
  const std::wstring library = CPL_View::ItemPath(item);
  SyIdeContext* target = painter->context;
  if (library.empty() || !target || !PL_CheckCommandContext(target, painter->painterWindow)) return;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  SyStatusText(target, PL_LibraryModule(), 30116, 0);
  EpPrintLibraryDirectory(target, painter->painterWindow, library.c_str());
  view.MakeOwningTargetCurrent(item);
  SyStatusText(target, PL_LibraryModule(), 150, 0);
  SetCursor(cursor);
}

void RunPrintDirectory(CPL_View& view, UINT) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  if (CPL_View::IsLibraryItem(item)) PrintDirectoryOf(view, item);
  item->Release();
}

void RunPrintCommand(CPL_View& view, UINT id) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  const bool library = CPL_View::IsLibraryItem(item);
  const bool entry = !library && CUB_IsLibraryEntryItem(item);
  if (library) PrintDirectoryOf(view, item);
  item->Release();
  if (entry) RunPrint(view, id);
}

constexpr PL_ViewCommand kCommands[] = {
    {1614, 1614, RunExport, 0},
    {20016, 20016, RunPrint, 0},
    {20027, 20027, RunPrintDirectory, 0},
    {1438, 1438, RunPrintCommand, 0},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
