// The pages both managed generators share, and the Resource Files page.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxsystem.h"
#include "mg_module.h"
#include "mg_pages.h"

namespace kxmgpages {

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

HICON IdeIcon(SyIdeContext* context, int imageId) {
  if (!context || !context->services) return nullptr;
  int index = -1;
  IKX_SysImageService* system = nullptr;
  if (SUCCEEDED(context->services->QueryService(IID_IKX_SysImageService, reinterpret_cast<void**>(&system))) &&
      system) {
    if (FAILED(system->GetImageIndex(imageId, &index))) index = -1;
    system->Release();
  }
  if (index < 0) return nullptr;
  HICON icon = nullptr;
  IKX_ImageService* images = nullptr;
  if (SUCCEEDED(context->services->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images))) && images) {
    HIMAGELIST list = nullptr;
    if (SUCCEEDED(images->GetSmallImageList(&list)) && list) icon = ImageList_GetIcon(list, index, ILD_NORMAL);
    images->Release();
  }
  return icon;
}

HTREEITEM InsertLibraryItem(HWND tree, const std::wstring& path, int image, LPARAM data) {
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
  insert.item.pszText = name.data();
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.cChildren = 1;
  insert.item.lParam = data;
  return TreeView_InsertItem(tree, &insert);
}

LPARAM TreeItemData(HWND tree, HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  TreeView_GetItem(tree, &data);
  return data.lParam;
}

}  // namespace kxmgpages

using namespace kxmgpages;

namespace {

constexpr UINT_PTR kListSubclass = 0x5752;

// The folder browser of "Add Directory...": its title and selection when it opens; OK only
// for a drive path.
struct FolderBrowse {
  std::wstring title;
  std::wstring start;
};
int CALLBACK ResourceFolderCallback(HWND window, UINT message, LPARAM parameter, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    const auto* browse = reinterpret_cast<const FolderBrowse*>(data);
    SetWindowTextW(window, browse->title.c_str());
    if (!browse->start.empty())
      SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(browse->start.c_str()));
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

std::wstring KXGFolderOf(const wchar_t* path) {
  const std::wstring text = path ? path : L"";
  const size_t slash = text.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : text.substr(0, slash);
}

void KXGSettingsPage::SetItemText(UINT id, const wchar_t* text) const {
  SetDlgItemTextW(m_hWnd, static_cast<int>(id), text ? text : L"");
}

void KXGSettingsPage::SheetChanged() const {
  if (HWND sheet = GetParent(m_hWnd)) PropSheet_Changed(sheet, m_hWnd);
}

int KXGSettingsPage::Box(const std::wstring& caption, const std::wstring& text, UINT style) const {
  SyIdeContext* context = m_generator ? m_generator->GetPageContext() : SyGetIdeContext();
  return SyMessageBoxText(context, m_hWnd, caption.c_str(), text.c_str(), style);
}

// ---- Resource Files.

KXGResourceFilesPage::KXGResourceFilesPage(KXGPageGenerator* generator, KXGPageRecord record,
                                           const KXGResourcePageLayout& layout)
    : KXGSettingsPage(generator, layout.templateId, layout.helpId), m_record(std::move(record)), m_layout(layout) {}

KXGResourceFilesPage::~KXGResourceFilesPage() {
  if (m_images) ImageList_Destroy(m_images);
  if (m_marks) ImageList_Destroy(m_marks);
}

BOOL KXGResourceFilesPage::OnInitDialog() {
  HWND list = Item(m_layout.list);
  ListView_SetExtendedListViewStyleEx(list, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  SetWindowSubclass(list, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
  const int width = ClientWidth(list);
  AddColumn(list, 0, kxmg::LoadText(m_layout.resourceColumn).c_str(), width * 19 / 24);
  AddColumn(list, 1, kxmg::LoadText(m_layout.subfoldersColumn).c_str(), width * 5 / 24);
  m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  m_folderImage = AddIcon(m_images, m_layout.iconFolder);
  m_fileImage = AddIcon(m_images, m_layout.iconFile);
  m_marks = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  m_offImage = AddIcon(m_marks, m_layout.iconSubfoldersOff);
  m_onImage = AddIcon(m_marks, m_layout.iconSubfoldersOn);
  ListView_SetImageList(list, m_images, LVSIL_SMALL);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (size_t i = 0; i < m_record.ResourceFiles->size(); ++i) {
    const wchar_t* path = (*m_record.ResourceFiles)[i].GetText();
    if (!path) continue;
    AddOneFileToListView(path, list, ResourceItemIsFolder(path) ? m_folderImage : m_fileImage);
    const int item = FindText(list, path);
    const bool subfolders = i < m_record.resourceSubfolders->size() && (*m_record.resourceSubfolders)[i] == 1;
    if (item >= 0) SetItemData(list, item, subfolders ? 1 : 0);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  return TRUE;
}

LRESULT CALLBACK KXGResourceFilesPage::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR data) {
  auto* page = reinterpret_cast<KXGResourceFilesPage*>(data);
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

void KXGResourceFilesPage::ToggleSubfolders(int item) {
  HWND list = Item(m_layout.list);
  if (!ResourceItemIsFolder(ListText(list, item).c_str())) return;
  SetItemData(list, item, ItemData(list, item) ? 0 : 1);
  ListView_RedrawItems(list, item, item);
  SheetChanged();
  SetDirty();
}

LRESULT KXGResourceFilesPage::CustomDraw(NMLVCUSTOMDRAW* draw) {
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

LRESULT KXGResourceFilesPage::OnPageNotify(NMHDR* header) {
  if (header->idFrom != m_layout.list) return 0;
  if (header->code == NM_CUSTOMDRAW) return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
  if (header->code == LVN_ITEMCHANGED)
    EnableWindow(Item(m_layout.remove), ListView_GetSelectedCount(header->hwndFrom) > 0);
  return 0;
}

int KXGResourceFilesPage::OnCommand(UINT code, UINT id, HWND control) {
  HWND list = Item(m_layout.list);
  if (code == BN_CLICKED) {
    if (id == m_layout.remove) {
      DeleteListViewSelectedItem(list);
      SheetChanged();
      SetDirty();
    } else if (id == m_layout.addFiles) {
      SelectFilesIntoListView(kxmg::LoadText(m_layout.selectResources).c_str(),
                              kxmg::LoadText(m_layout.resourceFilter).c_str(), kxmg::Module(), list, m_fileImage,
                              nullptr);
      SetFocus(list);
    } else if (id == m_layout.addDirectory) {
      AddDirectory();
    } else if (id == m_layout.searchKxr) {
      SearchKxrFiles();
    }
  }
  return PropBasePage::OnCommand(code, id, control);
}

void KXGResourceFilesPage::AddDirectory() {
  HWND list = Item(m_layout.list);
  if (!*GetLastFileOpenPath()) {
    wchar_t target[MAX_PATH] = L"";
    if (GetTargetPath(target, MAX_PATH)) SetLastFileOpenPath(target);
  }
  const FolderBrowse browse{kxmg::LoadText(m_layout.folderTitle), GetLastFileOpenPath()};
  wchar_t chosen[MAX_PATH + 1] = L"";
  if (!SyBrowseForFolder(m_hWnd, kxmg::LoadText(m_layout.folderText).c_str(), browse.start.c_str(),
                         BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NONEWFOLDERBUTTON, ResourceFolderCallback,
                         reinterpret_cast<LPARAM>(&browse), chosen, MAX_PATH))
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

void KXGResourceFilesPage::SearchKxrFiles() {
  HWND list = Item(m_layout.list);
  std::wstring filter = kxmg::LoadText(m_layout.kxrFilter);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.append(2, L'\0');
  std::vector<wchar_t> buffer(32768, L'\0');
  const std::wstring title = kxmg::LoadText(m_layout.selectKxr);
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
      Box(kxmg::LoadText(m_layout.error), kxmg::LoadText(m_layout.kxrExtension), MB_OK | MB_ICONWARNING);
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

void KXGResourceFilesPage::ReadKxrFile(const std::wstring& path, const std::wstring& targetFolder) {
  HWND list = Item(m_layout.list);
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

int KXGResourceFilesPage::OnApply() {
  HWND list = Item(m_layout.list);
  KXGTextList().swap(*m_record.ResourceFiles);
  KXGTextList().swap(*m_record.resourceFolders);
  std::vector<int32_t>().swap(*m_record.resourceSubfolders);
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) {
    m_record.ResourceFiles->push_back(CKX_String(ListText(list, i).c_str()));
    m_record.resourceFolders->push_back(CKX_String());
    m_record.resourceSubfolders->push_back(ItemData(list, i) ? 1 : 0);
  }
  return 1;
}
