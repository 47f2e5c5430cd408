// The Resource Files and Library Files pages of the web-service property sheet, and what all
// the pages over the settings record share.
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

namespace {

constexpr UINT_PTR kListSubclass = 0x5752;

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

std::wstring ListText(HWND list, int item) {
  wchar_t text[MAX_PATH + 1] = L"";
  ListView_GetItemText(list, item, 0, text, MAX_PATH + 1);
  return text;
}

LPARAM ItemData(HWND list, int item) {
  LVITEMW record{};
  record.mask = LVIF_PARAM;
  record.iItem = item;
  ListView_GetItem(list, &record);
  return record.lParam;
}

void SetItemData(HWND list, int item, LPARAM data) {
  LVITEMW record{};
  record.mask = LVIF_PARAM;
  record.iItem = item;
  record.lParam = data;
  ListView_SetItem(list, &record);
}

int FindText(HWND list, const wchar_t* text) {
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i)
    if (_wcsicmp(ListText(list, i).c_str(), text) == 0) return i;
  return -1;
}

void AddColumn(HWND list, int index, const wchar_t* text, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | (text ? LVCF_TEXT : 0);
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(text);
  ListView_InsertColumn(list, index, &column);
}

int ClientWidth(HWND list) {
  RECT box{};
  GetClientRect(list, &box);
  return box.right - box.left;
}

int AddIcon(HIMAGELIST images, UINT id) {
  HICON icon = static_cast<HICON>(LoadImageW(kxmg::Module(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
  const int index = icon ? ImageList_AddIcon(images, icon) : -1;
  if (icon) DestroyIcon(icon);
  return index;
}

// The folder browser of "Add Directory...": its title and selection when it opens; OK only
// for a drive path.
int CALLBACK ResourceFolderCallback(HWND window, UINT message, LPARAM parameter, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    SetWindowTextW(window, WsPageText(WS_IDS_RESOURCE_FOLDER_TITLE).c_str());
    const auto* folder = reinterpret_cast<const wchar_t*>(data);
    if (folder && *folder) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH] = L"";
    const bool drivePath = SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(parameter), path) &&
                           wcslen(path) >= 2 && iswalpha(path[0]) && path[1] == L':';
    SendMessageW(window, BFFM_ENABLEOK, 0, drivePath ? 1 : 0);
  }
  return 0;
}

bool EndsWithKxr(const std::wstring& path) {
  return path.size() >= 4 && _wcsicmp(path.c_str() + path.size() - 4, L".kxr") == 0;
}

// The paths a file-open record holds: a folder and names separated by NULs (the shown
// dialog) or full paths joined by ";" (an answered one).
std::vector<std::wstring> ChosenFiles(const wchar_t* buffer) {
  std::vector<std::wstring> paths;
  const std::wstring first = buffer;
  if (first.empty()) return paths;
  if (buffer[first.size() + 1]) {
    for (const wchar_t* name = buffer + first.size() + 1; *name; name += wcslen(name) + 1)
      paths.push_back(first + (first.back() == L'\\' ? L"" : L"\\") + name);
    return paths;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = first.find(L';', start);
    std::wstring piece = first.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!piece.empty()) paths.push_back(piece);
    if (end == std::wstring::npos) return paths;
    start = end + 1;
  }
}

}  // namespace

std::wstring WsPageText(UINT id) { return kxmg::LoadText(id); }

void NVOWebSettingsPage::SetItemText(UINT id, const wchar_t* text) const {
  SetDlgItemTextW(m_hWnd, static_cast<int>(id), text ? text : L"");
}

void NVOWebSettingsPage::SheetChanged() const {
  if (HWND sheet = GetParent(m_hWnd)) PropSheet_Changed(sheet, m_hWnd);
}

int NVOWebSettingsPage::Box(const std::wstring& caption, const std::wstring& text, UINT style) const {
  SyIdeContext* context = m_generator ? m_generator->GetPageContext() : SyGetIdeContext();
  return SyMessageBoxText(context, m_hWnd, caption.c_str(), text.c_str(), style);
}

// ---- Resource Files.

NVOWebResourceFilesPage::NVOWebResourceFilesPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : NVOWebSettingsPage(generator, settings, WS_IDD_RESOURCE_FILES, WS_HELP_RESOURCE_FILES) {}

NVOWebResourceFilesPage::~NVOWebResourceFilesPage() {
  if (m_images) ImageList_Destroy(m_images);
  if (m_marks) ImageList_Destroy(m_marks);
}

BOOL NVOWebResourceFilesPage::OnInitDialog() {
  HWND list = Item(kResourceList);
  ListView_SetExtendedListViewStyleEx(list, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  SetWindowSubclass(list, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
  const int width = ClientWidth(list);
  AddColumn(list, 0, WsPageText(WS_IDS_RESOURCE_COLUMN).c_str(), width * 19 / 24);
  AddColumn(list, 1, WsPageText(WS_IDS_SUBFOLDERS_COLUMN).c_str(), width * 5 / 24);
  m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  m_folderImage = AddIcon(m_images, WS_IDI_FOLDER);
  m_fileImage = AddIcon(m_images, WS_IDI_FILE);
  m_marks = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  m_offImage = AddIcon(m_marks, WS_IDI_SUBFOLDERS_OFF);
  m_onImage = AddIcon(m_marks, WS_IDI_SUBFOLDERS_ON);
  ListView_SetImageList(list, m_images, LVSIL_SMALL);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (size_t i = 0; i < m_settings->ResourceFiles.size(); ++i) {
    const wchar_t* path = m_settings->ResourceFiles[i].GetText();
    if (!path) continue;
    AddOneFileToListView(path, list, ResourceItemIsFolder(path) ? m_folderImage : m_fileImage);
    const int item = FindText(list, path);
    const bool subfolders = i < m_settings->resourceSubfolders.size() && m_settings->resourceSubfolders[i] == 1;
    if (item >= 0) SetItemData(list, item, subfolders ? 1 : 0);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  return TRUE;
}

LRESULT CALLBACK NVOWebResourceFilesPage::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                   DWORD_PTR data) {
  auto* page = reinterpret_cast<NVOWebResourceFilesPage*>(data);
  if (message == WM_LBUTTONDOWN) {
    LVHITTESTINFO hit{};
    hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (ListView_SubItemHitTest(list, &hit) >= 0 && hit.iItem >= 0 && hit.iSubItem == 1)
      page->ToggleSubfolders(hit.iItem);
  } else if (message == WM_NOTIFY) {
    // The add-subfolders column keeps its width.
    const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
    const UINT code = header->hdr.code;
    if ((code == HDN_BEGINTRACKW || code == HDN_BEGINTRACKA || code == HDN_TRACKW || code == HDN_TRACKA ||
         code == HDN_DIVIDERDBLCLICKW || code == HDN_DIVIDERDBLCLICKA) &&
        header->iItem == 1)
      return TRUE;
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(list, ListProc, kListSubclass);
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

void NVOWebResourceFilesPage::ToggleSubfolders(int item) {
  HWND list = Item(kResourceList);
  if (!ResourceItemIsFolder(ListText(list, item).c_str())) return;
  SetItemData(list, item, ItemData(list, item) ? 0 : 1);
  ListView_RedrawItems(list, item, item);
  SheetChanged();
  SetDirty();
}

LRESULT NVOWebResourceFilesPage::CustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      if (draw->iSubItem != 1) return CDRF_DODEFAULT;
      HWND list = draw->nmcd.hdr.hwndFrom;
      const int item = static_cast<int>(draw->nmcd.dwItemSpec);
      if (!ResourceItemIsFolder(ListText(list, item).c_str())) return CDRF_DODEFAULT;
      RECT box{};
      ListView_GetSubItemRect(list, item, 1, LVIR_BOUNDS, &box);
      FillRect(draw->nmcd.hdc, &box, GetSysColorBrush(COLOR_WINDOW));
      const int x = box.left + (box.right - box.left - 16) / 2;
      const int y = box.top + (box.bottom - box.top - 16) / 2;
      ImageList_Draw(m_marks, ItemData(list, item) ? m_onImage : m_offImage, draw->nmcd.hdc, x, y, ILD_TRANSPARENT);
      return CDRF_SKIPDEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

LRESULT NVOWebResourceFilesPage::OnPageNotify(NMHDR* header) {
  if (header->idFrom != kResourceList) return 0;
  if (header->code == NM_CUSTOMDRAW) return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
  if (header->code == LVN_ITEMCHANGED)
    EnableWindow(Item(kResourceDelete), ListView_GetSelectedCount(header->hwndFrom) > 0);
  return 0;
}

int NVOWebResourceFilesPage::OnCommand(UINT code, UINT id, HWND control) {
  HWND list = Item(kResourceList);
  if (code == BN_CLICKED) {
    if (id == kResourceDelete) {
      DeleteListViewSelectedItem(list);
      SheetChanged();
      SetDirty();
    } else if (id == kResourceAddFiles) {
      SelectFilesIntoListView(WsPageText(WS_IDS_SELECT_RESOURCES).c_str(), WsPageText(WS_IDS_RESOURCE_FILTER).c_str(),
                              kxmg::Module(), list, m_fileImage, nullptr);
      SetFocus(list);
    } else if (id == kResourceAddDirectory) {
      AddDirectory();
    } else if (id == kResourceSearchKxr) {
      SearchKxrFiles();
    }
  }
  return PropBasePage::OnCommand(code, id, control);
}

void NVOWebResourceFilesPage::AddDirectory() {
  HWND list = Item(kResourceList);
  if (!*GetLastFileOpenPath()) {
    wchar_t target[MAX_PATH] = L"";
    if (GetTargetPath(target, MAX_PATH)) SetLastFileOpenPath(target);
  }
  const std::wstring start = GetLastFileOpenPath();
  wchar_t chosen[MAX_PATH + 1] = L"";
  if (!SyBrowseForFolder(m_hWnd, WsPageText(WS_IDS_RESOURCE_FOLDER_TEXT).c_str(), start.c_str(),
                         BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NONEWFOLDERBUTTON, ResourceFolderCallback,
                         reinterpret_cast<LPARAM>(start.c_str()), chosen, MAX_PATH))
    return;
  SetLastFileOpenPath(chosen);
  std::wstring folder = chosen;
  if (folder.empty()) return;
  if (folder.back() != L'\\') folder += L'\\';
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  if (AddOneFileToListView(folder.c_str(), list, m_folderImage)) SetDirty();
  const int item = FindText(list, folder.c_str());
  if (item >= 0) SetItemData(list, item, 1);
  UnSelectAllItems(list);
  SetItemSelected(folder.c_str(), list);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  SetFocus(list);
}

void NVOWebResourceFilesPage::SearchKxrFiles() {
  HWND list = Item(kResourceList);
  std::wstring filter = WsPageText(WS_IDS_KXR_FILTER);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.append(2, L'\0');
  std::vector<wchar_t> buffer(32768, L'\0');
  const std::wstring title = WsPageText(WS_IDS_SELECT_KXR);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_hWnd;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!KcFileOpenDialog(nullptr, &dialog)) return;
  const std::vector<std::wstring> paths = ChosenFiles(buffer.data());
  if (paths.empty()) return;
  UnSelectAllItems(list);
  for (const std::wstring& path : paths) {
    if (!EndsWithKxr(path)) {
      Box(WsPageText(WS_IDS_ERROR), WsPageText(WS_IDS_KXR_EXTENSION), MB_OK | MB_ICONWARNING);
      return;
    }
  }
  wchar_t target[MAX_PATH] = L"";
  std::wstring targetFolder;
  if (GetTargetFullName(m_generator ? m_generator->GetPageContext() : nullptr, target, MAX_PATH)) {
    targetFolder = target;
    const size_t slash = targetFolder.rfind(L'\\');
    targetFolder.resize(slash == std::wstring::npos ? 0 : slash + 1);
  }
  for (const std::wstring& path : paths) ReadKxrFile(path, targetFolder);
  const std::wstring& first = paths.front();
  const size_t slash = first.rfind(L'\\');
  if (slash != std::wstring::npos) SetLastFileOpenPath(first.substr(0, slash).c_str());
  SetFocus(list);
}

void NVOWebResourceFilesPage::ReadKxrFile(const std::wstring& path, const std::wstring& targetFolder) {
  HWND list = Item(kResourceList);
  wchar_t* text = KcFileReadText(path.c_str(), nullptr, nullptr);
  if (!text) return;
  const std::wstring whole = text;
  KcDelete(text);
  size_t start = 0;
  while (start < whole.size()) {
    size_t end = whole.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = whole.size();
    const std::wstring line = whole.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.find(L".kxl(") != std::wstring::npos) continue;
    const std::wstring entry = line.find(L':') != std::wstring::npos ? line : targetFolder + line;
    // A path the list's entries cannot hold whole is left out, never cut.
    if (entry.size() >= MAX_PATH) continue;
    if (AddOneFileToListView(entry.c_str(), list, m_fileImage)) {
      SheetChanged();
      SetDirty();
    }
    SetItemSelected(entry.c_str(), list);
  }
}

int NVOWebResourceFilesPage::OnApply() {
  HWND list = Item(kResourceList);
  m_settings->ClearResourceFiles();
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) {
    m_settings->ResourceFiles.push_back(CKX_String(ListText(list, i).c_str()));
    m_settings->resourceFolders.push_back(CKX_String());
    m_settings->resourceSubfolders.push_back(ItemData(list, i) ? 1 : 0);
  }
  return 1;
}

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
