// The component generator's Libraries, Advanced, Web Service and Run pages.
#include "pages/ocg_pages_more.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>

#include "base/ocg_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_images.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxframework/kxg_file_request.h"
#include "kxsystem.h"
#include "pages/ocg_sheet.h"

namespace {

// The IDE's bitmaps of a library and of an object.
constexpr int kLibraryBitmap = 4011;
constexpr int kObjectBitmap = 4501;
// At most this many characters of a property row's cell are read.
constexpr int kCellLimit = 256;
// Posted by the Advanced page to itself to start editing a row's name again (wparam the row).
constexpr UINT kRestartEdit = WM_APP + 61;

// Sets each of the first count rows' item data to its position.
void NumberRows(HWND list, int count) {
  for (int i = 0; i < count; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    item.lParam = i;
    ListView_SetItem(list, &item);
  }
}

// Reads a cell through a zero-filled buffer of limit characters plus a terminator, then cuts the
// string at the first null. A cell that yields no text therefore comes back as an empty string,
// not as a run of nulls.
std::wstring ListCell(HWND list, int row, int column, int limit = kCellLimit) {
  std::wstring text(static_cast<size_t>(limit) + 1, L'\0');
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = limit + 1;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  text.resize(wcslen(text.c_str()));
  return text;
}

// The cast is needed because LVITEMW carries a non-const pointer. The list copies the text while
// the message is handled, so a temporary string is enough.
void SetListCell(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void SelectRow(HWND list, int row) {
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, row, FALSE);
}

// The Advanced page's module-wide state: its list, the two replaced procedures and the
// position forced on the in-place edit control.
HWND g_propertyList = nullptr;
// The static window procedures get no page pointer, so the procedure they forward to is kept here.
// There is one slot for the module, which presumes a single open Advanced page at a time.
WNDPROC g_listProc = nullptr;
// The list creates a new edit control for each label edit, so BeginEdit sets this again every time
// it finds one. It isn't put back afterwards, since the control is destroyed when the edit ends.
WNDPROC g_editProc = nullptr;
// In client coordinates of the list, the parent of the edit control. BeginEdit sets it before it
// moves the editor, because EditProc applies it to every move.
POINT g_editPosition = {};

// Ignores case: "Timeout" and "TIMEOUT" are the same name, both for property rows and for matching
// components.
bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The texts of a column as they stood before a sort, by the rows' former positions.
struct SortedTexts {
  std::vector<std::wstring> texts;
};

// a and b are the rows' item data, used as indexes into the saved texts, so NumberRows must have
// run just before the sort. With the texts "b" and "a", rows 0 and 1 compare as greater and row 1
// moves up. Numbers compare as text too: "10" comes before "9".
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM data) {
  const auto* rows = reinterpret_cast<const SortedTexts*>(data);
  return lstrcmpW(rows->texts[static_cast<size_t>(a)].c_str(), rows->texts[static_cast<size_t>(b)].c_str());
}

std::wstring ClassNameOf(const KXGOCGComponentInfo& entry) { return KXGOCGText(entry.objectName); }

}  // namespace

// ---- Texts.

std::vector<KXGOCGProperty> KXGOCGSplitProperties(const std::wstring& text) {
  // Cuts the text at each separator and pairs the parts as name, value, name, value. Writing | for
  // the separator, "a|1|b" gives the parts a, 1, b and the rows (a, 1) and (b, empty).
  std::vector<std::wstring> parts;
  size_t start = 0;
  // A separator at the very end adds no empty part, because start then equals the size and the
  // loop stops. The text that KXGOCGJoinProperties writes ends that way.
  while (start < text.size()) {
    const size_t end = text.find(kOcgPropertySeparator, start);
    if (end == std::wstring::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<KXGOCGProperty> rows;
  for (size_t i = 0; i < parts.size(); i += 2) {
    rows.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : std::wstring()});
  }
  return rows;
}

// The counterpart of KXGOCGSplitProperties: each name and each value is followed by a separator.
// With | for the separator, the rows (" a ", "1"), ("", "2") and ("b", "") become "a|1|b| |":
// names are trimmed, a row without a name is dropped, and an empty value is written as one space,
// which is also how it reads back.
std::wstring KXGOCGJoinProperties(const std::vector<KXGOCGProperty>& rows) {
  std::wstring text;
  for (const KXGOCGProperty& row : rows) {
    const std::wstring name = KXGOCGTrim(row.name);
    if (name.empty()) continue;
    text += name;
    text += kOcgPropertySeparator;
    text += row.value.empty() ? std::wstring(L" ") : row.value;
    text += kOcgPropertySeparator;
  }
  return text;
}

// Removes only the CR and LF characters and puts nothing in their place, so "a;\r\nb" becomes
// "a;b". Separators already in the text survive.
std::wstring KXGOCGRemoveLineBreaks(const std::wstring& text) {
  std::wstring result;
  for (wchar_t c : text) {
    if (c != L'\r' && c != L'\n') result += c;
  }
  return result;
}

std::wstring KXGOCGListToLines(const std::wstring& list) {
  KXIString* lines = nullptr;
  // A failed conversion yields an empty text. On success the returned string belongs to this
  // function, which copies its text before releasing it.
  if (ConvertListSemitoCRLF(list.c_str(), &lines) != 0) return std::wstring();
  const std::wstring text = KXGOCGText(lines);
  lines->Release();
  return text;
}

// An index is overwritten only when its lookup succeeds with a value of zero or more, so the
// caller's earlier numbers stand otherwise. The two services are asked independently, and either
// may be absent.
void KXGOCGSharedImages(HWND tree, int* libraryImage, int* objectImage) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services) return;
  IKX_SysImageService* system = nullptr;
  if (SUCCEEDED(context->services->QueryService(IID_IKX_SysImageService, reinterpret_cast<void**>(&system))) &&
      system) {
    int index = -1;
    if (SUCCEEDED(system->GetImageIndex(kLibraryBitmap, &index)) && index >= 0) *libraryImage = index;
    index = -1;
    if (SUCCEEDED(system->GetImageIndex(kObjectBitmap, &index)) && index >= 0) *objectImage = index;
    system->Release();
  }
  IKX_ImageService* images = nullptr;
  if (SUCCEEDED(context->services->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images))) && images) {
    HIMAGELIST list = nullptr;
    // A tree view does not destroy the image list it is given, so the IDE's shared list outlives
    // the page's tree.
    if (SUCCEEDED(images->GetSmallImageList(&list)) && list && tree) TreeView_SetImageList(tree, list, TVSIL_NORMAL);
    images->Release();
  }
}

std::vector<std::wstring> KXGOCGClassesOf(const wchar_t* library, KXIString* ancestor) {
  std::vector<std::wstring> classes;
  KXIString* path = nullptr;
  KXIClassNameIterator* names = nullptr;
  if (library) CreateKXIString(library, &path);
  if (path && ancestor) CreateKXIClassNameIterator(ancestor, path, &names);
  KXIString* name = nullptr;
  // Without a library, an ancestor or an iterator the loop starts with a failure code and the
  // result is empty. Each name is released and reset to null before the next call, so a success
  // that delivers no name also ends the loop.
  for (HRESULT hr = names ? names->First(&name) : KX_GEN_FAIL; hr == S_OK && name; hr = names->Next(&name)) {
    classes.push_back(KXGOCGText(name));
    name->Release();
    name = nullptr;
  }
  if (names) names->Release();
  if (path) path->Release();
  return classes;
}

// ---- Libraries.

KXGOCGLibraryPage::KXGOCGLibraryPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId, KXGOCGDialogTraits traits,
                                     bool markUnchanged)
    : KXGOCGDialog(owner, templateId, helpId, traits), markUnchanged_(markUnchanged) {}

// The image list is normally gone already, as OnDestroy frees it and clears the pointer. The two
// strings live as long as the page, not its window, so that they can still be read after the sheet
// closes.
KXGOCGLibraryPage::~KXGOCGLibraryPage() {
  if (images) KcImageListDestroy(images);
  if (consolidatedName) consolidatedName->Release();
  if (resourceFile) resourceFile->Release();
}

// Fills the options first, then the list with one ticked or unticked row per library. Row i stands
// for libraries[i] and notConsolidated[i]; IsAllowChanges reads the ticks back by that position,
// so the rows must keep the order of the vector.
INT_PTR KXGOCGLibraryPage::OnInitDialog() {
  filled_ = 0;
  // The options and names first: a page whose icon list cannot be made shows no libraries,
  // but its apply still stores what the page shows.
  SetChecked(KXOCG_IDC_LIB_INCLUDE_UNREFERENCED, includeUnreferenced != 0);
  SetChecked(KXOCG_IDC_LIB_CONSOLIDATE_NEW, consolidateNew != 0);
  SetItemString(KXOCG_IDC_LIB_CONSOLIDATED_NAME, KXGOCGText(consolidatedName));
  SetItemString(KXOCG_IDC_LIB_RESOURCE_FILE, KXGOCGText(resourceFile));
  HWND list = GetDlgItem(Window(), KXOCG_IDC_LIB_LIST);
  if (images) KcImageListDestroy(images);
  images = KcImageListCreate(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
  if (images) {
    HICON icon = static_cast<HICON>(
        LoadImageW(kxocg::Module(), MAKEINTRESOURCEW(KXOCG_IDI_LIBRARY), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (icon) {
      KcImageListAddIcon(images, -1, icon);
      DestroyIcon(icon);
    }
  }
  // A count of exactly one means that the icon was loaded and added. Leaving here keeps filled_ at
  // 0, which tells IsAllowChanges not to take the flags from the list.
  if (!list || KcImageListCount(images) != 1) return 1;

  ListView_SetImageList(list, images, LVSIL_SMALL);
  // Must come before the rows are inserted and ticked: the check boxes are state images that this
  // style creates.
  ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES);
  RECT client = {};
  GetWindowRect(list, &client);
  // The column starts at the list's width less 27 and grows with the longest name. For a list 400
  // pixels wide it starts at 373; a name measuring 320 pixels widens it to 421.
  int width = client.right - client.left - 27;
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH;
  column.cx = width;
  ListView_InsertColumn(list, 0, &column);

  HDC dc = GetDC(list);
  // A fresh device context has the system font selected, so the list's own font is selected for
  // the measuring. The former font goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  // Without the flag array there is nothing to tick or store, so no library is listed even if the
  // vector holds some.
  const int count = notConsolidated ? static_cast<int>(libraries.size()) : 0;
  for (int i = 0; i < count; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    item.pszText = const_cast<wchar_t*>(libraries[static_cast<size_t>(i)].c_str());
    item.iImage = 0;
    const int index = ListView_InsertItem(list, &item);
    // The flag is the inverse of the tick: 0 in notConsolidated shows as a ticked row.
    // IsAllowChanges inverts it again when it stores.
    ListView_SetCheckState(list, index, notConsolidated[i] == 0);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, item.pszText, static_cast<int>(wcslen(item.pszText)), &extent);
    width = std::max(width, static_cast<int>(extent.cx) + 101);
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  ListView_SetColumnWidth(list, 0, width);
  filled_ = 1;
  return KXGOCGDialog::OnInitDialog();
}

INT_PTR KXGOCGLibraryPage::OnNotify(NMHDR* header) {
  if (header && header->idFrom == static_cast<UINT_PTR>(KXOCG_IDC_LIB_LIST)) {
    // The space bar toggles the tick of the focused row. The notification only marks the page as
    // modified; the new state is read from the list at the apply.
    if (header->code == LVN_KEYDOWN && reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_SPACE) {
      NotifyModified();
      return 0;
    }
    if (header->code == static_cast<UINT>(NM_CLICK)) {
      LVHITTESTINFO hit = {};
      GetCursorPos(&hit.pt);
      ScreenToClient(header->hwndFrom, &hit.pt);
      // A click on the icon or the name merely selects the row, so only a hit on the check box
      // counts as a change.
      if (ListView_HitTest(header->hwndFrom, &hit) >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) NotifyModified();
      return 0;
    }
  }
  return KXGOCGDialog::OnNotify(header);
}

INT_PTR KXGOCGLibraryPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == static_cast<UINT>(KXOCG_IDC_LIB_RESOURCE_BROWSE) && code == BN_CLICKED) {
    const std::wstring extension = LoadText(KXOCG_IDS_KXR_EXTENSION);
    const std::wstring pattern = kxocg::Fill(LoadText(KXOCG_IDS_KXR_PATTERN), {extension});
    const std::wstring title = LoadText(KXOCG_IDS_KXR_TITLE);
    std::wstring filter = pattern;
    // A file dialog filter is a list of null-terminated pairs, description then pattern, ended by
    // one more null. Here the pattern serves as both, and the string's own terminator closes the
    // list.
    filter += L'\0';
    filter += pattern;
    filter += L'\0';
    wchar_t file[MAX_PATH] = {};
    // Copying one character less than the zeroed buffer holds guarantees a terminator. The pattern
    // thus appears as the initial file name.
    wcsncpy(file, pattern.c_str(), MAX_PATH - 1);
    OPENFILENAMEW request = KXGFileRequest(Window(), filter, title, extension, file);
    if (KcFileOpenDialog(nullptr, &request)) SetItemString(KXOCG_IDC_LIB_RESOURCE_FILE, file);
  }
  return KXGOCGDialog::OnCommand(code, id, control);
}

// Moves the controls' state into the page's members and returns 1 in all cases, so this page does
// not refuse an apply.
int KXGOCGLibraryPage::IsAllowChanges() {
  if (markUnchanged_) MarkUnchanged();
  HWND list = GetDlgItem(Window(), KXOCG_IDC_LIB_LIST);
  // A list that was never filled (no icon) holds no items: the flags stay as they were.
  if (filled_ && list && notConsolidated) {
    // Takes the smaller of the two counts, so that neither the flags nor the rows are indexed past
    // their end.
    const int count = std::min(static_cast<int>(libraries.size()), ListView_GetItemCount(list));
    for (int i = 0; i < count; ++i) notConsolidated[i] = ListView_GetCheckState(list, i) ? 0 : 1;
  }
  includeUnreferenced = IsChecked(KXOCG_IDC_LIB_INCLUDE_UNREFERENCED) ? 1 : 0;
  consolidateNew = IsChecked(KXOCG_IDC_LIB_CONSOLIDATE_NEW) ? 1 : 0;
  KXGOCGSetString(&consolidatedName, ItemString(KXOCG_IDC_LIB_CONSOLIDATED_NAME));
  KXGOCGSetString(&resourceFile, ItemString(KXOCG_IDC_LIB_RESOURCE_FILE));
  return 1;
}

INT_PTR KXGOCGLibraryPage::OnDestroy() {
  // A list view without the shared-image style destroys its image lists together with itself.
  // Detaching the list first leaves the page as the sole owner, so it is destroyed once.
  if (HWND list = GetDlgItem(Window(), KXOCG_IDC_LIB_LIST)) ListView_SetImageList(list, nullptr, LVSIL_SMALL);
  if (images) KcImageListDestroy(images);
  images = nullptr;
  filled_ = 0;
  return KXGOCGDialog::OnDestroy();
}

// ---- Advanced.

KXGOCGAdvancedPage::KXGOCGAdvancedPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId)
    : KXGOCGDialog(owner, templateId, helpId, kComponentPageTraits) {}

// Releases the two strings the page owns. The component entries are borrowed from another page and
// are not freed here.
KXGOCGAdvancedPage::~KXGOCGAdvancedPage() {
  if (liveEditLibraries) liveEditLibraries->Release();
  if (packageProperties) packageProperties->Release();
  if (g_propertyList == list_) g_propertyList = nullptr;
}

// Only switches the pointers. The selection is cleared because selectedEntry points into the
// former block. The tree items still carry addresses from that block until BuildTree runs, so an
// open page needs a rebuild right after this call.
void KXGOCGAdvancedPage::SetEntries(KXGOCGComponentInfo* newEntries, int32_t count) {
  entries = newEntries;
  entryCount = newEntries ? count : 0;
  selectedEntry = nullptr;
  selectedItem = nullptr;
}

// Switches to a newly collected block without losing the properties entered for components that
// are still in it. The former block must still be alive: the rows on screen are first stored into
// it, then copied from it by class name.
void KXGOCGAdvancedPage::TakeOverEntries(KXGOCGComponentInfo* newEntries, int32_t count) {
  if (Window()) StoreRows();
  const int32_t newCount = newEntries ? count : 0;
  for (int32_t i = 0; i < newCount; ++i) {
    const std::wstring name = ClassNameOf(newEntries[i]);
    for (int32_t j = 0; j < entryCount; ++j) {
      if (SameName(ClassNameOf(entries[j]), name)) {
        // The first entry with the same name wins. A component without a counterpart in the former
        // block keeps the properties text it arrived with.
        KXGOCGSetString(&newEntries[i].additionalProperties, KXGOCGText(entries[j].additionalProperties));
        break;
      }
    }
  }
  SetEntries(newEntries, newCount);
  if (Window()) BuildTree();
}

INT_PTR KXGOCGAdvancedPage::OnInitDialog() {
  tree_ = GetDlgItem(Window(), KXOCG_IDC_ADV_TREE);
  list_ = GetDlgItem(Window(), KXOCG_IDC_ADV_LIST);
  // Must precede BuildTree, which passes these image indexes to the items it inserts.
  KXGOCGSharedImages(tree_, &libraryImage, &objectImage);
  if (list_) {
    RECT client = {};
    GetClientRect(list_, &client);
    const int half = (client.right - client.left) / 2;
    const std::wstring names[2] = {LoadText(KXOCG_IDS_PROPERTY_NAME), LoadText(KXOCG_IDS_PROPERTY_VALUE)};
    for (int i = 0; i < 2; ++i) {
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.pszText = const_cast<wchar_t*>(names[i].c_str());
      column.cx = half;
      column.iSubItem = i;
      ListView_InsertColumn(list_, i, &column);
    }
    // Minus one means that no column has been chosen; BeginEdit then finds the column from the
    // cursor.
    editColumn = -1;
    sortColumn = -1;
    // With the owner-draw style the list asks the dialog to paint each row, which arrives as
    // WM_DRAWITEM and ends in DrawRow. The label-editing style is what allows ListView_EditLabel
    // to open an editor.
    SetWindowLongPtrW(list_, GWL_STYLE,
                      GetWindowLongPtrW(list_, GWL_STYLE) | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                          LVS_EDITLABELS | LVS_OWNERDRAWFIXED);
    g_propertyList = list_;
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KXGOCGAdvancedPage::ListProc)));
  }
  // Stands in until OnSetActive has composed the title with the package name. A title set earlier
  // is kept.
  if (packageTitle.empty()) packageTitle = L"Package:";
  BuildTree();
  SetItemString(KXOCG_IDC_ADV_LIVE_LIBRARIES, KXGOCGListToLines(KXGOCGText(liveEditLibraries)));
  SetChecked(KXOCG_IDC_ADV_BIND_THREAD, info.bindThread != 0);
  SetChecked(KXOCG_IDC_ADV_RUNTIME_ERRORS, info.supportRuntimeErrors != 0);
  return KXGOCGDialog::OnInitDialog();
}

// Rebuilds the package root with one child per named component and ends with the root shown.
// Callers store the visible rows beforehand, because the selection is dropped here without saving.
void KXGOCGAdvancedPage::BuildTree() {
  if (!tree_) return;
  // The node is forgotten first, so the selection changes of the rebuild store nothing.
  selectedItem = nullptr;
  selectedEntry = nullptr;
  TreeView_DeleteAllItems(tree_);
  // The root's item data is 0, which ShowNode turns into a null entry; that null stands for the
  // package throughout this page.
  HTREEITEM root = TreeInsert(tree_, packageTitle.c_str(), libraryImage, 0, nullptr, 0);
  for (int32_t i = 0; i < entryCount; ++i) {
    const std::wstring name = ClassNameOf(entries[i]);
    if (name.empty()) continue;
    // The item data is the entry's address, so the block must neither move nor be freed while the
    // tree shows it.
    TreeInsert(tree_, name.c_str(), objectImage, reinterpret_cast<LPARAM>(&entries[i]), root, 1);
  }
  TreeView_Expand(tree_, root, TVE_EXPAND);
  // Selecting an item that is already selected sends no notification, so the root's rows are then
  // shown directly.
  if (TreeView_GetSelection(tree_) == root) {
    ShowNode(root);
  } else {
    TreeView_SelectItem(tree_, root);
  }
  // Covers the case where the selection sent no notification that reached ShowNode.
  if (!selectedItem) ShowNode(root);
}

// Makes the node current and fills the list from its text. It overwrites the visible rows without
// saving them, so StoreRows has to run first when the former node's rows matter.
void KXGOCGAdvancedPage::ShowNode(HTREEITEM item) {
  selectedItem = item;
  selectedEntry = item ? reinterpret_cast<KXGOCGComponentInfo*>(TreeItemData(tree_, item)) : nullptr;
  if (!list_) return;
  // Every node shows its own rows: one without a properties text shows none.
  ListView_DeleteAllItems(list_);
  KXIString* text = selectedEntry ? selectedEntry->additionalProperties : packageProperties;
  if (!text) return;
  int row = 0;
  for (const KXGOCGProperty& property : KXGOCGSplitProperties(KXGOCGText(text))) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(property.name.c_str());
    item.lParam = row;
    const int index = ListView_InsertItem(list_, &item);
    // A row that could not be inserted is skipped and row is not advanced, so positions and item
    // data stay without gaps.
    if (index < 0) continue;
    SetListCell(list_, index, 1, property.value);
    ++row;
  }
}

// Writes the visible rows back to the node they belong to: the component's entry, or the package
// when selectedEntry is null. Without a current node it does nothing, which is what keeps a
// rebuild from overwriting stored texts.
void KXGOCGAdvancedPage::StoreRows() {
  if (!selectedItem || !list_) return;
  std::vector<KXGOCGProperty> rows;
  const int count = ListView_GetItemCount(list_);
  for (int i = 0; i < count; ++i) rows.push_back({ListCell(list_, i, 0), ListCell(list_, i, 1)});
  const std::wstring text = KXGOCGJoinProperties(rows);
  if (selectedEntry) {
    KXGOCGSetString(&selectedEntry->additionalProperties, text);
  } else {
    KXGOCGSetString(&packageProperties, text);
  }
}

void KXGOCGAdvancedPage::AddRow() {
  if (!list_) return;
  // A list view opens a label editor only while it has the focus, and after the click that focus
  // is on the button.
  SetFocus(list_);
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = ListView_GetItemCount(list_);
  item.pszText = const_cast<wchar_t*>(L"");
  item.lParam = item.iItem;
  const int row = ListView_InsertItem(list_, &item);
  if (row < 0) return;
  SelectRow(list_, row);
  // Chosen in advance because the cursor is over the Add button, from which BeginEdit could not
  // work out a column. If the row never gets a name, KXGOCGJoinProperties leaves it out.
  editColumn = 0;
  ListView_EditLabel(list_, row);
}

void KXGOCGAdvancedPage::DeleteRow() {
  if (!list_) return;
  const int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
  // The page counts as modified only when a row was really removed; with no selection nothing
  // happens.
  if (row >= 0 && ListView_DeleteItem(list_, row)) NotifyModified();
}

// Returns the first other row with the name, ignoring case, or -1. Leaving out the edited row lets
// a property keep its own name or change just its case.
int KXGOCGAdvancedPage::FindRow(const std::wstring& name, int except) const {
  const int count = ListView_GetItemCount(list_);
  for (int i = 0; i < count; ++i) {
    if (i != except && SameName(ListCell(list_, i, 0), name)) return i;
  }
  return -1;
}

// The list view itself edits only the first column. This takes the editor it has just created,
// fills it with the chosen cell's text and moves it over that cell, so that values can be edited
// too.
void KXGOCGAdvancedPage::BeginEdit(NMLVDISPINFOW* edit) {
  const int row = edit->item.iItem;
  if (editColumn < 0) {
    // The column under the cursor: the name inside the label, else the value column whose
    // extent, counted from the label's right edge, holds it.
    POINT cursor = {};
    GetCursorPos(&cursor);
    ScreenToClient(list_, &cursor);
    RECT label = {};
    ListView_GetItemRect(list_, row, &label, LVIR_LABEL);
    if (PtInRect(&label, cursor)) {
      editColumn = 0;
    } else {
      // Walks the value columns from the label's right edge. With that edge at 100 and column 1
      // being 120 wide, a cursor at x 150 lies between 100 and 220 and picks column 1.
      int left = label.right;
      const int columns = Header_GetItemCount(ListView_GetHeader(list_));
      for (int column = 1; column < columns; ++column) {
        const int width = ListView_GetColumnWidth(list_, column);
        if (cursor.x >= left && cursor.x < left + width) {
          editColumn = column;
          break;
        }
        left += width;
      }
    }
  }
  // The cursor is over no column. editColumn stays -1, so EndEdit will discard whatever is typed.
  if (editColumn < 0) return;
  RECT cell = {};
  // For column 0 the bounds of the subitem cover the entire row, so the name cell is taken from
  // the label rectangle instead.
  if (editColumn == 0) {
    ListView_GetItemRect(list_, row, &cell, LVIR_LABEL);
  } else {
    ListView_GetSubItemRect(list_, row, editColumn, LVIR_BOUNDS, &cell);
  }
  g_editPosition = {cell.left, cell.top - 1};
  if (HWND editor = ListView_GetEditControl(list_)) {
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KXGOCGAdvancedPage::EditProc)));
    // The list has put the row's name into the editor; for a value column that has to be replaced
    // by the value.
    SetWindowTextW(editor, ListCell(list_, row, editColumn).c_str());
    SetWindowPos(editor, nullptr, g_editPosition.x, g_editPosition.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

// Writes the typed text into the edited column itself and returns FALSE in every case, so that the
// list doesn't also store it as the row's label. Otherwise an edited value would replace the
// property's name. A cancelled edit arrives with a null text and changes nothing.
INT_PTR KXGOCGAdvancedPage::EndEdit(NMLVDISPINFOW* edit) {
  const int row = edit->item.iItem;
  const int column = editColumn;
  if (edit->item.pszText && column >= 0) {
    const std::wstring text = edit->item.pszText;
    if (column == 0 && FindRow(text, row) >= 0) {
      MessageBoxText(LoadText(KXOCG_IDS_PROPERTY_DUPLICATE), LoadText(KXOCG_IDS_PROPERTY_ERROR), MB_ICONWARNING);
      SetFocus(list_);
      SelectRow(list_, row);
      editColumn = 0;
      // Posted because a new edit cannot begin while the list is still ending this one. The row
      // keeps its former name, and the restarted editor shows that name again.
      PostMessageW(Window(), kRestartEdit, static_cast<WPARAM>(row), 0);
      return FALSE;
    }
    SetListCell(list_, row, column, text);
  }
  // The next edit must find its column from the cursor again.
  editColumn = -1;
  SelectRow(list_, row);
  // DrawRow left the edited cell blank, so the list has to be painted again to show its text.
  InvalidateRect(list_, nullptr, TRUE);
  return FALSE;
}

// Sorts in ascending order by the clicked column. The second numbering makes the item data match
// the new positions again.
void KXGOCGAdvancedPage::SortRows(int column) {
  if (!list_) return;
  sortColumn = column;
  SortedTexts sorted;
  const int count = ListView_GetItemCount(list_);
  // Each row's item data is its position; the comparison reads the texts kept from before
  // the sort, as the list may move its rows while it sorts.
  NumberRows(list_, count);
  for (int i = 0; i < count; ++i) sorted.texts.push_back(ListCell(list_, i, column));
  ListView_SortItems(list_, CompareRows, reinterpret_cast<LPARAM>(&sorted));
  NumberRows(list_, count);
}

// Paints a row cell by cell, following each column's alignment. The edited cell is left out so
// that its old text doesn't show around the smaller editor.
void KXGOCGAdvancedPage::DrawRow(const DRAWITEMSTRUCT* draw) const {
  const int row = static_cast<int>(draw->itemID);
  HDC dc = draw->hDC;
  FillRect(dc, &draw->rcItem, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const int columns = Header_GetItemCount(ListView_GetHeader(list_));
  // Three conditions must hold together: a column is chosen, the editor exists, and this is the
  // focused row. Otherwise the same column would go blank in the other rows.
  const bool editing =
      editColumn >= 0 && ListView_GetEditControl(list_) && ListView_GetNextItem(list_, -1, LVNI_FOCUSED) == row;
  for (int column = 0; column < columns; ++column) {
    if (editing && column == editColumn) continue;
    RECT cell = {};
    if (column == 0) {
      ListView_GetItemRect(list_, row, &cell, LVIR_LABEL);
    } else {
      ListView_GetSubItemRect(list_, row, column, LVIR_BOUNDS, &cell);
    }
    LVCOLUMNW format = {};
    format.mask = LVCF_FMT;
    ListView_GetColumn(list_, column, &format);
    UINT align = DT_LEFT;
    if ((format.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
    if ((format.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
    std::wstring text = ListCell(list_, row, column);
    DrawTextW(dc, text.c_str(), -1, &cell, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

void KXGOCGAdvancedPage::OnSetActive() {
  std::wstring package;
  KXGOCGProperties* sheet = KXGOCGSheetOf(this);
  KXGOCGDialog* general = sheet ? sheet->PageAt(kOcgGeneralPage) : nullptr;
  // Reads the field rather than the stored record, so a name not yet applied already shows. 1014
  // is the package field only within the General page's window; the Components page uses the same
  // number for another control. If the General page has no window yet, the title has no name.
  if (general && general->Window()) package = general->ItemString(1014);
  packageTitle = L"Package:" + package;
  if (!tree_) return;
  if (HTREEITEM root = TreeView_GetRoot(tree_)) {
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = root;
    item.pszText = const_cast<wchar_t*>(packageTitle.c_str());
    TreeView_SetItem(tree_, &item);
  }
}

LRESULT CALLBACK KXGOCGAdvancedPage::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    LVHITTESTINFO hit = {};
    // The casts to short keep negative coordinates negative, which occur when the point lies left
    // of or above the client area.
    hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const int row = ListView_SubItemHitTest(window, &hit);
    // The list handles the click first, so the row is selected and focused before its editor
    // opens. One click on any cell thus starts an edit, and BeginEdit picks the column from the
    // cursor.
    const LRESULT result = CallWindowProcW(g_listProc, window, message, wParam, lParam);
    if (row >= 0 && hit.iItem >= 0) ListView_EditLabel(window, hit.iItem);
    return result;
  }
  return CallWindowProcW(g_listProc, window, message, wParam, lParam);
}

LRESULT CALLBACK KXGOCGAdvancedPage::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The list moves its editor back to the label as it sizes it to the text. Overriding the
  // position here holds it over the cell chosen in BeginEdit, while the new size is let through.
  if (message == WM_WINDOWPOSCHANGING) {
    auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
    position->x = g_editPosition.x;
    position->y = g_editPosition.y;
  }
  return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

INT_PTR KXGOCGAdvancedPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (draw && draw->CtlID == static_cast<UINT>(KXOCG_IDC_ADV_LIST) && list_) {
      DrawRow(draw);
      // A dialog procedure passes its message result through DWLP_MSGRESULT; returning TRUE only
      // says that the message was handled.
      SetWindowLongPtrW(Window(), DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
  }
  if (message == kRestartEdit && list_) {
    SetFocus(list_);
    // Set before the edit starts, so that BeginEdit returns to the name column wherever the cursor
    // is.
    editColumn = 0;
    ListView_EditLabel(list_, static_cast<int>(wParam));
    return TRUE;
  }
  return KXGOCGDialog::DialogProc(message, wParam, lParam);
}

INT_PTR KXGOCGAdvancedPage::OnNotify(NMHDR* header) {
  if (!header) return 0;
  if (header->idFrom == static_cast<UINT_PTR>(KXOCG_IDC_ADV_TREE) && header->code == TVN_SELCHANGEDW) {
    const auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
    if (change->itemNew.hItem) {
      // The order matters: StoreRows saves to the node that is still current, and ShowNode then
      // replaces both the node and the rows.
      StoreRows();
      ShowNode(change->itemNew.hItem);
    }
    return 0;
  }
  if (header->idFrom == static_cast<UINT_PTR>(KXOCG_IDC_ADV_LIST)) {
    switch (header->code) {
      case LVN_BEGINLABELEDITW:
        BeginEdit(reinterpret_cast<NMLVDISPINFOW*>(header));
        // FALSE lets the edit go ahead; TRUE would cancel it.
        SetWindowLongPtrW(Window(), DWLP_MSGRESULT, FALSE);
        return TRUE;
      case LVN_ENDLABELEDITW: {
        const INT_PTR result = EndEdit(reinterpret_cast<NMLVDISPINFOW*>(header));
        SetWindowLongPtrW(Window(), DWLP_MSGRESULT, result);
        return TRUE;
      }
      case LVN_COLUMNCLICK:
        SortRows(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
      default:
        break;
    }
  }
  if (header->code == static_cast<UINT>(PSN_SETACTIVE)) {
    OnSetActive();
    SetWindowLongPtrW(Window(), DWLP_MSGRESULT, 0);
    return TRUE;
  }
  if (header->code == static_cast<UINT>(PSN_KILLACTIVE)) {
    // Saves the rows when the user leaves the page, so the entries are up to date for the other
    // pages. The FALSE result permits the change of page.
    StoreRows();
    SetWindowLongPtrW(Window(), DWLP_MSGRESULT, FALSE);
    return TRUE;
  }
  return KXGOCGDialog::OnNotify(header);
}

INT_PTR KXGOCGAdvancedPage::OnCommand(UINT code, UINT id, HWND control) {
  if (code == BN_CLICKED && id == static_cast<UINT>(KXOCG_IDC_ADV_ADD)) AddRow();
  if (code == BN_CLICKED && id == static_cast<UINT>(KXOCG_IDC_ADV_DELETE)) DeleteRow();
  return KXGOCGDialog::OnCommand(code, id, control);
}

int KXGOCGAdvancedPage::IsAllowChanges() {
  MarkUnchanged();
  KXGOCGSetString(&liveEditLibraries, KXGOCGRemoveLineBreaks(ItemString(KXOCG_IDC_ADV_LIVE_LIBRARIES)));
  // Only the current node needs storing here, since the others were stored when the selection left
  // them.
  StoreRows();
  info.bindThread = IsChecked(KXOCG_IDC_ADV_BIND_THREAD) ? 1 : 0;
  info.supportRuntimeErrors = IsChecked(KXOCG_IDC_ADV_RUNTIME_ERRORS) ? 1 : 0;
  return 1;
}

INT_PTR KXGOCGAdvancedPage::OnDestroy() {
  // Restores the list's own procedure before the window goes. Clearing the handles and the
  // selection afterwards turns a later StoreRows or BuildTree into a no-op.
  if (list_ && g_listProc) SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
  if (g_propertyList == list_) g_propertyList = nullptr;
  list_ = nullptr;
  tree_ = nullptr;
  selectedItem = nullptr;
  selectedEntry = nullptr;
  return KXGOCGDialog::OnDestroy();
}

// ---- Web Service.

KXGOCGWebServicePage::KXGOCGWebServicePage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId)
    : KXGOCGDialog(owner, templateId, helpId, kComponentPageTraits) {}

// Without a sheet the page behaves as for the non-generic server, with the expose box in use.
bool KXGOCGWebServicePage::Generic() const {
  const KXGOCGProperties* sheet = KXGOCGSheetOf(this);
  return sheet && sheet->genericServer;
}

// Resets both indexes because they refer to the former block and its list. The list box is not
// refilled here.
void KXGOCGWebServicePage::SetEntries(KXGOCGComponentInfo* newEntries, int32_t count) {
  entries = newEntries;
  entryCount = newEntries ? count : 0;
  editedEntry = -1;
  lastSelection = -1;
}

// Carries the web service settings over by class name. FindEntry still searches the former block,
// as SetEntries has not run yet; that block must therefore stay alive until this loop is done.
void KXGOCGWebServicePage::TakeOverEntries(KXGOCGComponentInfo* newEntries, int32_t count) {
  if (Window()) StoreEdited();
  const int32_t newCount = newEntries ? count : 0;
  for (int32_t i = 0; i < newCount; ++i) {
    const int at = FindEntry(ClassNameOf(newEntries[i]));
    if (at < 0) continue;
    const KXGOCGComponentInfo& old = entries[at];
    newEntries[i].ejbWebService = old.ejbWebService;
    newEntries[i].serverWebService = old.serverWebService;
    newEntries[i].adminPort = old.adminPort;
    KXGOCGSetString(&newEntries[i].webApplication, KXGOCGText(old.webApplication));
    KXGOCGSetString(&newEntries[i].serviceName, KXGOCGText(old.serviceName));
  }
  SetEntries(newEntries, newCount);
  if (Window()) {
    // OnInitDialog only appends names, so the list box is emptied first. SetEntries has already
    // cleared editedEntry, which stops the fields on screen from being stored into the new block.
    SendDlgItemMessageW(Window(), KXOCG_IDC_WS_LIST, LB_RESETCONTENT, 0, 0);
    OnInitDialog();
  }
}

int KXGOCGWebServicePage::FindEntry(const std::wstring& className) const {
  if (className.empty()) return -1;
  for (int32_t i = 0; i < entryCount; ++i) {
    if (SameName(ClassNameOf(entries[i]), className)) return i;
  }
  return -1;
}

INT_PTR KXGOCGWebServicePage::OnInitDialog() {
  // Filling the controls sends change notifications; with tracking off they don't count as edits
  // by the user.
  SetTrackChanges(0);
  lastSelection = -1;
  editedEntry = -1;
  HWND list = GetDlgItem(Window(), KXOCG_IDC_WS_LIST);
  for (int32_t i = 0; i < entryCount; ++i) {
    const std::wstring name = ClassNameOf(entries[i]);
    // Entries without a name are skipped, so a list position need not equal an entry index.
    // LoadSelected therefore looks the entry up by its text.
    if (!name.empty()) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  // Setting the selection by message sends no LBN_SELCHANGE, hence the direct call that follows.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  LoadSelected();
  UpdateEnabling();
  SetTrackChanges(1);
  return KXGOCGDialog::OnInitDialog();
}

// Saves the entry being edited, then shows the selected one. StoreEdited must come before
// editedEntry changes, or the old fields would land in the new entry. Selecting the same row again
// does nothing, so unsaved fields aren't reloaded.
void KXGOCGWebServicePage::LoadSelected() {
  HWND list = GetDlgItem(Window(), KXOCG_IDC_WS_LIST);
  const int selection = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (selection < 0 || selection == lastSelection) return;
  StoreEdited();
  const int length = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(selection), 0));
  // A failed length query gives -1, which is raised to 0, so the buffer has room for at least the
  // terminator.
  std::wstring name(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(name.data()));
  name.resize(wcslen(name.c_str()));
  editedEntry = FindEntry(name);
  if (editedEntry >= 0) ShowEntry(entries[editedEntry]);
  UpdateEnabling();
  lastSelection = selection;
}

void KXGOCGWebServicePage::ShowEntry(const KXGOCGComponentInfo& entry) {
  const bool generic = Generic();
  if (!generic) SetChecked(KXOCG_IDC_WS_EXPOSE, entry.ejbWebService || entry.serverWebService);
  // Outside the generic server an entry with neither flag shows the EJB choice marked while the
  // expose box is clear. StoreEdited still writes 0 for both flags, as it first looks at the
  // expose box.
  SetChecked(KXOCG_IDC_WS_EJB, entry.ejbWebService != 0 || (!generic && !entry.serverWebService));
  SetChecked(KXOCG_IDC_WS_SERVER, entry.serverWebService != 0);
  SetItemString(KXOCG_IDC_WS_PORT, std::to_wstring(entry.adminPort));
  SetItemString(KXOCG_IDC_WS_APPLICATION, KXGOCGText(entry.webApplication));
  SetItemString(KXOCG_IDC_WS_SERVICE, KXGOCGText(entry.serviceName));
}

// The port, application and service fields depend on two conditions: the component is exposed and
// the server choice is marked. The generic server has no expose step, so there it counts as
// exposed.
void KXGOCGWebServicePage::UpdateEnabling() const {
  const bool generic = Generic();
  const bool exposed = generic || IsChecked(KXOCG_IDC_WS_EXPOSE);
  if (!generic) {
    EnableItem(KXOCG_IDC_WS_EJB, exposed);
    EnableItem(KXOCG_IDC_WS_SERVER, exposed);
  }
  const bool server = exposed && IsChecked(KXOCG_IDC_WS_SERVER);
  for (int id : {KXOCG_IDC_WS_PORT, KXOCG_IDC_WS_APPLICATION, KXOCG_IDC_WS_SERVICE, KXOCG_IDC_WS_PORT_LABEL,
                 KXOCG_IDC_WS_APPLICATION_LABEL, KXOCG_IDC_WS_SERVICE_LABEL}) {
    EnableItem(id, server);
  }
}

// Writes the fields to the edited entry; without a valid index or a window it does nothing.
// Clearing the expose box zeroes both flags, but the port and the names are kept.
void KXGOCGWebServicePage::StoreEdited() {
  if (editedEntry < 0 || editedEntry >= entryCount || !Window()) return;
  KXGOCGComponentInfo& entry = entries[editedEntry];
  const bool exposed = Generic() || IsChecked(KXOCG_IDC_WS_EXPOSE);
  entry.ejbWebService = exposed && IsChecked(KXOCG_IDC_WS_EJB) ? 1 : 0;
  entry.serverWebService = exposed && IsChecked(KXOCG_IDC_WS_SERVER) ? 1 : 0;
  KXGOCGSetString(&entry.webApplication, ItemString(KXOCG_IDC_WS_APPLICATION));
  KXGOCGSetString(&entry.serviceName, ItemString(KXOCG_IDC_WS_SERVICE));
  // Text that doesn't start with a number gives 0, and trailing characters are ignored: "80x"
  // stores 80.
  entry.adminPort = static_cast<int32_t>(wcstol(ItemString(KXOCG_IDC_WS_PORT).c_str(), nullptr, 10));
}

INT_PTR KXGOCGWebServicePage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == KXOCG_IDC_WS_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
    // Showing another entry changes the fields, which must not count as a modification. The former
    // tracking state is put back, not simply switched on, in case it was already off.
    const int track = TrackChanges();
    SetTrackChanges(0);
    const INT_PTR result = KXGOCGDialog::DialogProc(message, wParam, lParam);
    SetTrackChanges(track);
    return result;
  }
  return KXGOCGDialog::DialogProc(message, wParam, lParam);
}

INT_PTR KXGOCGWebServicePage::OnCommand(UINT code, UINT id, HWND control) {
  const int controlId = static_cast<int>(id);
  if (code == BN_CLICKED &&
      (controlId == KXOCG_IDC_WS_EXPOSE || controlId == KXOCG_IDC_WS_EJB || controlId == KXOCG_IDC_WS_SERVER)) {
    UpdateEnabling();
  } else if (controlId == KXOCG_IDC_WS_LIST && code == LBN_SELCHANGE) {
    LoadSelected();
  }
  return KXGOCGDialog::OnCommand(code, id, control);
}

int KXGOCGWebServicePage::IsAllowChanges() {
  MarkUnchanged();
  // The other entries were stored when the selection moved away from them, so the one on screen is
  // all that is left.
  StoreEdited();
  return 1;
}

// ---- Run.

KXGOCGRunPage::KXGOCGRunPage(KXGOCGPageOwner* owner, UINT templateId, UINT helpId, KXGOCGDialogTraits traits,
                             const KXGOCGRunIds& runIds)
    : KXGOCGDialog(owner, templateId, helpId, traits), ids(runIds) {}

INT_PTR KXGOCGRunPage::OnInitDialog() {
  // The limit of 255 applies to what the user types or pastes; a longer stored text is still shown
  // in full.
  for (int id : {ids.application, ids.arguments, ids.startIn}) SendDlgItemMessageW(Window(), id, EM_LIMITTEXT, 255, 0);
  if (run) {
    SetItemString(ids.application, KXGOCGText(run->application));
    SetItemString(ids.arguments, KXGOCGText(run->arguments));
    SetItemString(ids.startIn, KXGOCGText(run->startIn));
  }
  return KXGOCGDialog::OnInitDialog();
}

INT_PTR KXGOCGRunPage::OnCommand(UINT code, UINT id, HWND control) {
  if (code == BN_CLICKED && static_cast<int>(id) == ids.applicationBrowse) {
    const std::wstring filter = KXGFileFilter(LoadText(ids.filter)), extension = LoadText(ids.extension);
    const std::wstring title = LoadText(ids.fileTitle);
    wchar_t file[MAX_PATH] = {};
    // Offers the current field as the initial file, cut to fit the zeroed buffer with its
    // terminator. If the dialog is cancelled, the field stays as it was.
    wcsncpy(file, ItemString(ids.application).c_str(), MAX_PATH - 1);
    OPENFILENAMEW request = KXGFileRequest(Window(), filter, title, extension, file);
    if (KcFileOpenDialog(nullptr, &request)) SetItemString(ids.application, file);
  } else if (code == BN_CLICKED && static_cast<int>(id) == ids.startInBrowse) {
    wchar_t path[MAX_PATH] = {};
    if (BrowseForStartFolder(Window(), LoadText(ids.folderTitle).c_str(), LoadText(ids.folderPrompt).c_str(),
                             ItemString(ids.startIn).c_str(), path)) {
      SetItemString(ids.startIn, path);
    }
  }
  return KXGOCGDialog::OnCommand(code, id, control);
}

// Writes straight into the record that run points to. Without a record there is nothing to store,
// and the page still accepts the apply.
int KXGOCGRunPage::IsAllowChanges() {
  if (run) {
    KXGOCGSetString(&run->application, ItemString(ids.application));
    KXGOCGSetString(&run->arguments, ItemString(ids.arguments));
    KXGOCGSetString(&run->startIn, ItemString(ids.startIn));
  }
  return 1;
}
