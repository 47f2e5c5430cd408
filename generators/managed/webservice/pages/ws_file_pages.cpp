// The Resource Files and Library Files pages of the web-service property sheet, and the
// shared pages' view of its settings record.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "kxsystem.h"
#include "mg_module.h"
#include "pages/ws_file_pages.h"

using namespace kxmgpages;

namespace {

enum : UINT {
  kResourceList = 1068,
  kResourceDelete = 1083,
  kResourceAddDirectory = 1084,
  kResourceAddFiles = 1085,
  kResourceSearchKxr = 1103,
  kLibraryList = 1068,
  kNativeList = 1102,
  kNativeDelete = 1086,
  kNativeAdd = 1087,
  kSelectAll = 1109,
  kUnselectAll = 1110,
};

}  // namespace

std::wstring WsPageText(UINT id) { return kxmg::LoadText(id); }

KXGPageRecord WsPageRecord(NVOWebSettings* settings) {
  return KXGPageRecordOf(settings, [settings]() {
    return std::wstring(settings->InitialCurrentDirectory.GetText() ? settings->InitialCurrentDirectory.GetText()
                                                                    : L"");
  });
}

// ---- Resource Files.

namespace {
constexpr KXGResourcePageLayout kResourceLayout = {
    WS_IDD_RESOURCE_FILES,
    WS_HELP_RESOURCE_FILES,
    kResourceList,
    kResourceDelete,
    kResourceAddDirectory,
    kResourceAddFiles,
    kResourceSearchKxr,
    WS_IDI_FOLDER,
    WS_IDI_FILE,
    WS_IDI_SUBFOLDERS_ON,
    WS_IDI_SUBFOLDERS_OFF,
    WS_IDS_RESOURCE_COLUMN,
    WS_IDS_SUBFOLDERS_COLUMN,
    WS_IDS_SELECT_RESOURCES,
    WS_IDS_RESOURCE_FILTER,
    WS_IDS_RESOURCE_FOLDER_TEXT,
    WS_IDS_RESOURCE_FOLDER_TITLE,
    WS_IDS_SELECT_KXR,
    WS_IDS_KXR_FILTER,
    WS_IDS_KXR_EXTENSION,
    WS_IDS_ERROR,
};
}  // namespace

NVOWebResourceFilesPage::NVOWebResourceFilesPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : KXGResourceFilesPage(generator, WsPageRecord(settings), kResourceLayout) {}

// ---- Library Files.

NVOWebKXLibraryFilesPage::NVOWebKXLibraryFilesPage(KXGPageGenerator* generator, NVOWebSettings* settings,
                                                   std::function<std::wstring()> libraryPath,
                                                   std::function<int()> checkLibraries)
    : NVOWebSettingsPage(generator, settings, WS_IDD_LIBRARY_FILES, WS_HELP_LIBRARY_FILES),
      m_libraryPath(std::move(libraryPath)),
      m_checkLibraries(std::move(checkLibraries)) {}

BOOL NVOWebKXLibraryFilesPage::OnInitDialog() {
  HWND libraries = Item(kLibraryList);
  AddColumn(libraries, 0, nullptr, ClientWidth(libraries));
  ListView_SetExtendedListViewStyleEx(libraries, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  const std::wstring path = m_libraryPath ? m_libraryPath() : std::wstring();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring library = path.substr(start, end - start);
    if (!library.empty()) AppendToListView(library.c_str(), libraries);
    start = end + 1;
  }
  for (const CKX_String& chosen : m_settings->KXLibraryFiles) {
    if (!chosen.GetText()) continue;
    const int item = FindText(libraries, chosen.GetText());
    if (item >= 0) ListView_SetCheckState(libraries, item, TRUE);
  }
  ListView_SetColumnWidth(libraries, 0, LVSCW_AUTOSIZE);
  HWND natives = Item(kNativeList);
  ListView_SetExtendedListViewStyleEx(natives, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  AddColumn(natives, 0, nullptr, ClientWidth(natives));
  for (const CKX_String& native : m_settings->Win32DllFiles)
    if (native.GetText()) AppendToListView(native.GetText(), natives);
  ListView_SetColumnWidth(natives, 0, LVSCW_AUTOSIZE);
  m_filled = 1;
  if (m_checkLibraries && m_checkLibraries()) SetDirty();
  return TRUE;
}

int NVOWebKXLibraryFilesPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == kSelectAll || id == kUnselectAll) {
    HWND libraries = Item(kLibraryList);
    const int count = ListView_GetItemCount(libraries);
    for (int i = 0; i < count; ++i) ListView_SetCheckState(libraries, i, id == kSelectAll ? TRUE : FALSE);
    SheetChanged();
  } else if (code == BN_CLICKED && id == kNativeAdd) {
    HWND natives = Item(kNativeList);
    SelectFilesIntoListView(WsPageText(WS_IDS_SELECT_DLLS).c_str(), WsPageText(WS_IDS_DLL_FILTER).c_str(),
                            kxmg::Module(), natives, -1, nullptr);
    ListView_SetColumnWidth(natives, 0, LVSCW_AUTOSIZE);
    SetFocus(natives);
  } else if (code == BN_CLICKED && id == kNativeDelete) {
    HWND natives = Item(kNativeList);
    DeleteListViewSelectedItem(natives);
    ListView_SetColumnWidth(natives, 0, LVSCW_AUTOSIZE);
    SheetChanged();
    SetDirty();
  }
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT NVOWebKXLibraryFilesPage::OnPageNotify(NMHDR* header) {
  if (!m_filled || header->code != LVN_ITEMCHANGED) return 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (header->idFrom == kLibraryList) {
    if ((change->uChanged & LVIF_STATE) &&
        (change->uOldState & LVIS_STATEIMAGEMASK) != (change->uNewState & LVIS_STATEIMAGEMASK)) {
      SheetChanged();
      SetDirty();
    }
  } else if (header->idFrom == kNativeList) {
    EnableWindow(Item(kNativeDelete), ListView_GetSelectedCount(header->hwndFrom) > 0);
  }
  return 0;
}

int NVOWebKXLibraryFilesPage::OnApply() {
  HWND libraries = Item(kLibraryList);
  m_settings->ClearKXLibraryFiles();
  const int count = ListView_GetItemCount(libraries);
  for (int i = 0; i < count; ++i) {
    const UINT image = (ListView_GetItemState(libraries, i, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12;
    if (image != 1) m_settings->KXLibraryFiles.push_back(CKX_String(ListText(libraries, i).c_str()));
  }
  HWND natives = Item(kNativeList);
  m_settings->ClearWin32DllFiles();
  const int natives_count = ListView_GetItemCount(natives);
  for (int i = 0; i < natives_count; ++i) m_settings->Win32DllFiles.push_back(CKX_String(ListText(natives, i).c_str()));
  return 1;
}
