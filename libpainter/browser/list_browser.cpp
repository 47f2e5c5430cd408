// The list browser (`CUB_ListBrowser`): the entries below one item as the rows of a report
// list ("KXListView32_100") whose columns each show one property, set and read as texts.
#include "browser.h"

#include <cwchar>
#include <cwctype>
#include <new>

#include "kxcommon/kc_controls.h"
#include "kxdevcore/kxdevcore_images.h"
#include "sourcecontrol/library_module.h"

namespace {

// Fills a report list view from a provider item and turns what the user does there into published
// notifications. CreateControl must succeed before SetRootEx can list anything; SetRootEx then
// replaces the root, lists its entries through ListEntries and sorts them. Each row's lParam holds
// its item object, which is how sorting, hit tests and notifications get back from a row to its
// provider item. Messages from the control arrive in WindowProc and are answered in
// OnControlNotify. The column list mirrors the control's columns, with a column's id equal to its
// index there.
const wchar_t* const kSortCodes[4] = {L"a", L"d", L"tna", L"tnd"};
// Position matters in both tables: the index of a matching text is the number stored in a column's
// sortCode or valueType.
const wchar_t* const kValueTypes[3] = {L"string", L"numeric", L"date"};

// One column as the control shows it. The id is its index in the control, so the two must be added
// and removed together.
struct CUB_ListBrowserColumn {
  int id = 0;
  std::wstring header;
  int valueType = 0;  // 0 string, 1 numeric, 2 date
  int sortCode = 0;   // 0 a, 1 d, 2 tna, 3 tnd, 4 keep the provider's order
  std::wstring property;
  // Non-zero once the column counts as sorted. Until then a header click sorts with the present
  // code instead of moving on to the next one.
  int sortedOnce = 0;
};

class CUB_ListBrowser;

// Stands for a row, or for the root, which has no row. Row objects belong to the list view and die
// in LVN_DELETEITEM; the root object belongs to the browser and dies in Clear.
class CUB_ListBrowserItem final : public CUB_BrowserItem {
 public:
  CUB_ListBrowserItem(CUB_ListBrowser* browser, IUB_ProviderItem* item, CUB_ListBrowserItem* parent);
  int Select(int keepScroll) override;
  int Deselect() override;
  int IsSelected() override;
  int Populate(int toggle, int refresh) override;
  // Set by ListEntries once it has added at least one row.
  int IsExpanded() override { return loaded; }
  CUB_BrowserItem* GetParent() override { return parent; }
  int Row() const;

  // Not owned; null for the root, which is how IsSelected recognises it.
  CUB_ListBrowserItem* parent;
  int loaded = 0;
  UB_LiveCount m_live{L"CUB_ListBrowserItem"};

 private:
  CUB_ListBrowser* List() const;
};

// Keeps the root, the columns and the control in step. Row objects are reached through the control
// and are not stored here a second time.
class CUB_ListBrowser final : public CUB_Browser {
 public:
  CUB_ListBrowser(IUnknown* host, HINSTANCE module, HWND parent, int defaultColumns)
      : CUB_Browser(host, module, parent), m_defaultColumns(defaultColumns) {}
  ~CUB_ListBrowser() override { m_columns.clear(); }

  bool IsList() const override { return true; }
  CUB_BrowserItem* GetRootBrowserItem() override { return m_root; }
  int CreateControl() override;
  STDMETHODIMP SetRootEx(IUB_ProviderItem* item, int32_t addToHistory, int32_t populate, int32_t notify) override;
  STDMETHODIMP GoUp() override;
  STDMETHODIMP CanGoUp(int32_t* flag) override;
  STDMETHODIMP SelectAll() override;
  int RemoveItem(IUB_ProviderItem* item) override;
  void Clear() override;
  void Refresh(int whole, IUB_ProviderItem* item) override;
  HRESULT HitTest(int x, int y, UINT* flags, IUB_ProviderItem** item) override;
  // The control asks back with LVN_BEGINLABELEDITW, which is refused unless m_renameArmed is set,
  // so arming has to come first.
  void BeginLabelEdit(CUB_BrowserItem* item) override {
    const int row = static_cast<CUB_ListBrowserItem*>(item)->Row();
    if (row >= 0) ListView_EditLabel(m_control, row);
  }
  bool HandleNotify(uint32_t code, void* data, int32_t* answer) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override;
  STDMETHODIMP GetPropertyAsLong(IKcString*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override;

  int ListEntries(CUB_ListBrowserItem* root);
  void SortBy(int id, bool toggle);
  // The pointer stays good while other columns are added, since list nodes do not move, but not
  // past RemoveAllColumns.
  CUB_ListBrowserColumn* Column(int id) {
    for (auto& column : m_columns)
      if (column.id == id) return &column;
    return nullptr;
  }
  void CreateStateImageList();
  bool KeepsProviderOrder();

 protected:
  void OnDestroy() override;

 private:
  bool InsertRow(IUB_ProviderItem* item);
  void FillCells(int row, IUB_ProviderItem* item);
  void RefreshCells();
  void AddColumn(int position, const std::wstring& header, int valueType, int sortCode, const std::wstring& property);
  void RemoveAllColumns();
  bool SetLayout(const std::wstring& text);
  bool SetWidths(const std::wstring& text);
  bool SetSortingInfo(const std::wstring& text);
  CUB_ListBrowserItem* RowItem(int row) const;
  LRESULT OnControlNotify(NMHDR* header);
  void Rename(const wchar_t* text);

  int m_defaultColumns;
  // Owned, and null while nothing is shown.
  CUB_ListBrowserItem* m_root = nullptr;
  std::wstring m_layout;
  // Id of the column last clicked or set through ColumnSortingInfo; SetRootEx sorts a new root by
  // it.
  int m_sortColumn = 0;
  std::list<CUB_ListBrowserColumn> m_columns;
  // True from an accepted start of a label edit to its end; text that arrives outside that span is
  // not used for a rename.
  bool m_editing = false;
  UB_LiveCount m_live{L"CUB_ListBrowser"};
};

CUB_ListBrowserItem::CUB_ListBrowserItem(CUB_ListBrowser* browser, IUB_ProviderItem* item,
                                         CUB_ListBrowserItem* parentItem)
    : CUB_BrowserItem(browser, item), parent(parentItem) {}

CUB_ListBrowser* CUB_ListBrowserItem::List() const { return static_cast<CUB_ListBrowser*>(m_browser); }

// Searches for the row by its lParam each time, because sorting and deleting change row numbers.
// Gives -1 for the root and for an item no longer in the list.
int CUB_ListBrowserItem::Row() const {
  LVFINDINFOW find = {};
  find.flags = LVFI_PARAM;
  find.lParam = reinterpret_cast<LPARAM>(this);
  return ListView_FindItem(m_browser->GetControlWindow(), -1, &find);
}

// Adds the row to the selection and leaves other rows alone, which SelectAll and the reselection
// in Refresh depend on. Returns 0 when the item has no row.
int CUB_ListBrowserItem::Select(int keepScroll) {
  const int row = Row();
  if (row < 0) return 0;
  HWND list = m_browser->GetControlWindow();
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (!keepScroll) ListView_EnsureVisible(list, row, TRUE);
  return 1;
}

// Clears the selected state but leaves the focus where it is. An item without a row counts as
// success.
int CUB_ListBrowserItem::Deselect() {
  const int row = Row();
  if (row >= 0) ListView_SetItemState(m_browser->GetControlWindow(), row, 0, LVIS_SELECTED);
  return 1;
}

int CUB_ListBrowserItem::IsSelected() {
  if (!parent) return 0;
  const int row = Row();
  return row >= 0 && (ListView_GetItemState(m_browser->GetControlWindow(), row, LVIS_SELECTED) & LVIS_SELECTED) ? 1 : 0;
}

// Both arguments are ignored: a root that is already loaded is left as it is, and listing again
// takes a Clear and a new root.
int CUB_ListBrowserItem::Populate(int, int) { return List()->ListEntries(this); }

// Accepts -1, so the results of ListView_GetNextItem and ListView_HitTest can be passed in
// unchecked. The pointer is valid while the row exists.
CUB_ListBrowserItem* CUB_ListBrowser::RowItem(int row) const {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (row < 0 || !ListView_GetItem(m_control, &item)) return nullptr;
  return reinterpret_cast<CUB_ListBrowserItem*>(item.lParam);
}

// The window classes have to be registered before the list is created, and m_window, its parent,
// comes from CreateBrowserWindow. A 0 return means there is no usable control.
int CUB_ListBrowser::CreateControl() {
  KcControlsRegisterClasses();
  if (!CreateBrowserWindow()) return 0;
  m_control = CreateWindowExW(
      0, KC_LISTVIEW_CLASS, L"",
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS, 0, 0,
      0, 0, m_window, reinterpret_cast<HMENU>(1), m_module, nullptr);
  if (!m_control) return 0;
  if (auto* images = static_cast<IKX_ImageService*>(Service(IID_IKX_ImageService))) {
    HIMAGELIST list = nullptr;
    if (SUCCEEDED(images->GetSmallImageList(&list)) && list) ListView_SetImageList(m_control, list, LVSIL_SMALL);
    images->Release();
  }
  if (m_defaultColumns) {
    // The same string serves as header and as property name, so the providers are asked for the
    // property by the loaded text.
    AddColumn(0, UB_String(30006, L"Name"), 0, 0, UB_String(30006, L"Name"));
    AddColumn(1, UB_String(30003, L"Size"), 0, 0, UB_String(30003, L"Size"));
    AddColumn(2, UB_String(30562, L"Type"), 0, 0, UB_String(30562, L"Type"));
    AddColumn(3, UB_String(30001, L"Modification Date"), 0, 0, UB_String(30001, L"Modification Date"));
    AddColumn(4, UB_String(30563, L"Attributes"), 0, 0, UB_String(30563, L"Attributes"));
    // Replaces the widths that AddColumn measured from the headers.
    SetWidths(L"250,100,150,150,100");
    // Name and Type count as sorted from the start, so the first click on either turns "a" into
    // "d", while a first click on Size sorts it ascending.
    if (auto* column = Column(0)) column->sortedOnce = 1;
    if (auto* column = Column(2)) column->sortedOnce = 1;
  } else {
    // This column has no entry in m_columns, so it cannot be sorted or given a width by property
    // until a ColumnLayout replaces it.
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    std::wstring name = UB_String(30006, L"Name");
    column.pszText = name.data();
    column.cx = 100;
    ListView_InsertColumn(m_control, 0, &column);
  }
  return 1;
}

// Made when the first row with a state image needs it; later calls return at once.
void CUB_ListBrowser::CreateStateImageList() {
  if (m_stateImages) return;
  m_stateImages = ImageList_Create(7, 16, ILC_COLOR24 | ILC_MASK, 10, 10);
  if (!m_stateImages) return;
  // The order is fixed by the state numbers, which count from one: state 1 shows the first bitmap,
  // 8030, and state 3 the third, 8165.
  static const UINT bitmaps[] = {8030, 8031, 8165, 8029, 8166, 8171, 8172, 8183, 8182, 8184, 8187, 8188, 8189, 8190};
  for (UINT id : bitmaps) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(m_module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    // A bitmap that cannot be loaded still takes up its place, or every later state number would
    // show the wrong image.
    if (!bitmap) {
      HDC screen = GetDC(nullptr);
      bitmap = CreateCompatibleBitmap(screen, 7, 16);
      ReleaseDC(nullptr, screen);
    }
    // Magenta pixels become transparent. The image list keeps its own copy, so the bitmap is
    // deleted afterwards.
    ImageList_AddMasked(m_stateImages, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
  }
  ListView_SetImageList(m_control, m_stateImages, LVSIL_STATE);
}

// The position becomes the column's id. If the control refuses the column nothing is recorded, so
// m_columns never names a column the control lacks.
void CUB_ListBrowser::AddColumn(int position, const std::wstring& header, int valueType, int sortCode,
                                const std::wstring& property) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  std::wstring text = header;
  column.pszText = text.data();
  // A header 30 pixels wide gives a column of 42, or of 58 at position 0.
  column.cx = ListView_GetStringWidth(m_control, text.c_str()) + 12 + (position == 0 ? 16 : 0);
  column.fmt = header == UB_String(30003, L"Size") ? LVCFMT_RIGHT : LVCFMT_LEFT;
  if (ListView_InsertColumn(m_control, position, &column) < 0) return;
  CUB_ListBrowserColumn added;
  added.id = position;
  added.header = header;
  added.valueType = valueType;
  added.sortCode = sortCode;
  added.property = property;
  m_columns.push_back(added);
}

// Puts an empty column at index 0 and deletes index 1 until that fails, so column zero itself is
// never deleted, which some list views refuse. The empty column remains, and SetLayout removes it.
void CUB_ListBrowser::RemoveAllColumns() {
  LVCOLUMNW empty = {};
  empty.mask = LVCF_WIDTH;
  empty.cx = 0;
  ListView_InsertColumn(m_control, 0, &empty);
  while (ListView_DeleteColumn(m_control, 1)) {
  }
  m_columns.clear();
}

// Takes groups of four fields, each ended by a comma: header, value type, sort code, property.
// "Name,string,a,Label,Size,numeric,d,Size," makes two columns; without the last comma the second
// group is incomplete and dropped. Reading stops at the first bad group and keeps the columns
// before it. With no good group the result is false, and the old columns are gone by then.
bool CUB_ListBrowser::SetLayout(const std::wstring& text) {
  if (text.empty()) return false;
  m_layout = text;
  RemoveAllColumns();
  size_t start = 0;
  int position = 0;
  for (;;) {
    std::wstring fields[4];
    bool complete = true;
    for (auto& field : fields) {
      const size_t comma = text.find(L',', start);
      if (comma == std::wstring::npos) {
        complete = false;
        break;
      }
      field = text.substr(start, comma - start);
      start = comma + 1;
    }
    if (!complete || fields[0].empty()) break;
    int valueType = -1, sortCode = -1;
    for (int i = 0; i < 3; ++i)
      if (fields[1] == kValueTypes[i]) valueType = i;
    for (int i = 0; i < 4; ++i)
      if (fields[2] == kSortCodes[i]) sortCode = i;
    if (valueType < 0 || sortCode < 0) break;
    AddColumn(position, fields[0], valueType, sortCode, fields[3]);
    ++position;
  }
  if (m_columns.empty()) return false;
  // Each insertion pushed the empty column one place right, so after two new columns it stands at
  // index 2, which is the value of position.
  ListView_DeleteColumn(m_control, position);  // the empty column the removal kept
  // Sorts the rows already there and fills their cells for the new columns. Without toggle,
  // m_sortColumn keeps its value.
  SortBy(0, false);
  return true;
}

// Empty pieces are dropped, so "250,100," gives two tokens and the texts written by
// GetPropertyAsString can be read back.
std::vector<std::wstring> Tokens(const std::wstring& text) {
  std::vector<std::wstring> tokens;
  std::wstring token;
  for (wchar_t c : text) {
    if (c == L',' || c == L'\n') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

// Widths go to the columns in order: "250,100" sets the first two and leaves the rest, and surplus
// tokens are ignored. One refused width makes the result false, but the others are still applied.
bool CUB_ListBrowser::SetWidths(const std::wstring& text) {
  const std::vector<std::wstring> tokens = Tokens(text);
  bool ok = true;
  int index = 0;
  for (auto& column : m_columns) {
    if (static_cast<size_t>(index) >= tokens.size()) break;
    if (!ListView_SetColumnWidth(m_control, column.id, _wtoi(tokens[index].c_str()))) ok = false;
    ++index;
  }
  return ok;
}

// "2,d" sorts column 2 descending. Column and code are both checked before anything changes, so a
// bad text leaves the sorting alone.
bool CUB_ListBrowser::SetSortingInfo(const std::wstring& text) {
  const std::vector<std::wstring> tokens = Tokens(text);
  if (tokens.size() < 2) return false;
  CUB_ListBrowserColumn* column = Column(_wtoi(tokens[0].c_str()));
  if (!column) return false;
  int code = -1;
  for (int i = 0; i < 4; ++i)
    if (tokens[1] == kSortCodes[i]) code = i;
  if (code < 0) return false;
  column->sortCode = code;
  m_sortColumn = column->id;
  // Makes the next click on this column move on from the code just set.
  column->sortedOnce = 1;
  SortBy(column->id, false);
  return true;
}

// Lists end in a comma, as in "250,100,". ColumnSortingInfo fails when the remembered column does
// not exist, for example before any layout is set.
STDMETHODIMP CUB_ListBrowser::GetPropertyAsString(IKcString* name, IKcString** value) {
  if (!value) return E_INVALIDARG;
  *value = nullptr;
  const std::wstring key = UB_Text(name);
  if (key == L"BrowserType") return KcStringCreate(L"List", value);
  std::wstring text;
  if (key == L"ColumnWidths") {
    for (auto& column : m_columns) {
      const int width = ListView_GetColumnWidth(m_control, column.id);
      if (width < 0) return E_FAIL;
      text += std::to_wstring(width) + L",";
    }
  } else if (key == L"ColumnSortingInfo") {
    CUB_ListBrowserColumn* column = Column(m_sortColumn);
    if (!column) return E_FAIL;
    // Code 4 has no text in kSortCodes, so it must not be used as an index.
    text = std::to_wstring(column->id) + L"," + kSortCodes[column->sortCode < 4 ? column->sortCode : 0] + L",";
  } else {
    return E_FAIL;
  }
  return KcStringCreate(text.c_str(), value);
}

// Widths and sorting address the columns of the current layout, so ColumnLayout has to be set
// before them.
STDMETHODIMP CUB_ListBrowser::SetPropertyAsString(IKcString* name, IKcString* value) {
  const std::wstring key = UB_Text(name), text = UB_Text(value);
  if (key == L"ColumnLayout") return SetLayout(text) ? S_OK : E_FAIL;
  if (key == L"ColumnWidths") return SetWidths(text) ? S_OK : E_FAIL;
  if (key == L"ColumnSortingInfo") return SetSortingInfo(text) ? S_OK : E_FAIL;
  return E_FAIL;
}

// The value is a column id. Other names go to the base class.
STDMETHODIMP CUB_ListBrowser::SetPropertyAsLong(IKcString* name, int32_t value) {
  if (UB_Text(name) == L"AutoFitColumnWidth") {
    if (!Column(value)) return E_FAIL;
    ListView_SetColumnWidth(m_control, value, LVSCW_AUTOSIZE);
    return S_OK;
  }
  return CUB_Browser::SetPropertyAsLong(name, value);
}

// ---- Sorting.

// "MM/DD/YYYY HH:MM:SS" (the time optional) as a comparable number; false when unreadable.
bool DateKey(const std::wstring& text, long long& key) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  // Three numbers are a date alone and six a date with a time; a time that breaks off after the
  // hour or minute is rejected.
  const int read = swscanf(text.c_str(), L"%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second);
  if (read != 3 && read != 6) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59)
    return false;
  // Each factor exceeds the largest value of the field it makes room for, so a later date always
  // gives a larger key. For the date part, 01/31/2024 gives 842047 and 02/01/2024 gives 842049.
  // The key is good for ordering, not for measuring spans.
  key = ((((static_cast<long long>(year) * 13 + month) * 32 + day) * 24 + hour) * 60 + minute) * 60 + second;
  return true;
}

// Negative puts a first. Codes 2 and 3 sort by type name and then by text, codes 0 and 1 by the
// value alone or, in text columns, by type rank first. Code 4 makes rows equal in every value
// type.
int32_t Compare(CUB_ListBrowserItem* a, CUB_ListBrowserItem* b, CUB_ListBrowserColumn* column) {
  if (!a || !b || !column) return 0;
  std::wstring va = UB_PropertyText(a->Item(), column->property.c_str());
  std::wstring vb = UB_PropertyText(b->Item(), column->property.c_str());
  const std::wstring typeA = a->Type(), typeB = b->Type();
  const std::wstring parentType = a->parent ? a->parent->Type() : L"";
  const int code = column->sortCode;
  if (code >= 2) {
    // Drives are ordered by their SortOn text instead of the column's property in these modes.
    if (typeA == ub_type::kDrive) va = UB_PropertyText(a->Item(), L"SortOn");
    if (typeB == ub_type::kDrive) vb = UB_PropertyText(b->Item(), L"SortOn");
    // Putting the type in front groups rows by type in one text comparison.
    va = typeA + va;
    vb = typeB + vb;
  } else if (typeA != ub_type::kDrive && parentType != ub_type::kLibrary && column->valueType == 0 && typeA != typeB) {
    // Different types are settled here without looking at the texts, and a descending sort turns
    // the groups round as well.
    const int result = UB_TypeRank(typeA) < UB_TypeRank(typeB) ? -1 : 1;
    return code == 1 ? -result : result;
  }
  switch (column->valueType) {
    case 0: {
      if (code == 4 || va.empty()) return 0;
      // Compares by character code, so "B" comes before "a".
      const int result = wcscmp(va.c_str(), vb.c_str());
      const int sign = result < 0 ? -1 : result > 0 ? 1 : 0;
      return code == 1 || code == 3 ? -sign : sign;
    }
    case 1: {
      // Compared as numbers, 9 comes before 10, which a text comparison would reverse. Text
      // without leading digits counts as 0.
      const long x = wcstol(va.c_str(), nullptr, 10), y = wcstol(vb.c_str(), nullptr, 10);
      if (code == 0) return x < y ? -1 : x > y ? 1 : 0;
      if (code == 1) return y < x ? -1 : y > x ? 1 : 0;
      return 0;
    }
    case 2: {
      long long x = 0, y = 0;
      // A date that cannot be read makes the pair equal.
      if (code > 1 || !DateKey(va, x) || !DateKey(vb, y)) return 0;
      const int sign = x < y ? -1 : x > y ? 1 : 0;
      return code == 1 ? -sign : sign;
    }
  }
  return 0;
}

int CALLBACK SortRows(LPARAM a, LPARAM b, LPARAM column) {
  return Compare(reinterpret_cast<CUB_ListBrowserItem*>(a), reinterpret_cast<CUB_ListBrowserItem*>(b),
                 reinterpret_cast<CUB_ListBrowserColumn*>(column));
}

// True for a list of workspaces and for the targets of a workspace target; SortBy then does not
// impose the column's order.
bool CUB_ListBrowser::KeepsProviderOrder() {
  if (!m_root) return false;
  const std::wstring type = m_root->Type();
  return type == ub_type::kWorkspaces || (type == ub_type::kTargets && IsWorkspaceTarget(m_root->Item()));
}

// With toggle, as on a header click, moves to the next code first. Column 0 goes a, d, tna, tnd
// and back to a; other columns switch between a and d. Without toggle it sorts again by the
// present code and leaves m_sortColumn alone.
void CUB_ListBrowser::SortBy(int id, bool toggle) {
  CUB_ListBrowserColumn* column = Column(id);
  if (!column) return;
  if (toggle && column->sortedOnce) {
    switch (column->sortCode) {
      case 0:
        column->sortCode = 1;
        break;
      case 1:
        column->sortCode = id == 0 ? 2 : 0;
        break;
      case 2:
        column->sortCode = 3;
        break;
      default:
        column->sortCode = 0;
    }
  }
  // Code 4 is put in for the duration of the sort and then taken out, so the column still has its
  // own code when another kind of root is shown.
  const int saved = column->sortCode;
  if (KeepsProviderOrder()) column->sortCode = 4;
  ListView_SortItems(m_control, SortRows, reinterpret_cast<LPARAM>(column));
  column->sortCode = saved;
  if (toggle) {
    column->sortedOnce = 1;
    m_sortColumn = id;
  }
  RefreshCells();
}

// ---- Rows.

void CUB_ListBrowser::FillCells(int row, IUB_ProviderItem* item) {
  for (auto& column : m_columns) {
    // Column 0 shows the label, which InsertRow sets.
    if (column.id <= 0) continue;
    const std::wstring text = UB_PropertyText(item, column.property.c_str());
    if (text.empty()) continue;
    // The control's structure takes a non-const pointer, hence a writable copy.
    std::wstring copy = text;
    ListView_SetItemText(m_control, row, column.id, copy.data());
  }
}

void CUB_ListBrowser::RefreshCells() {
  const int count = ListView_GetItemCount(m_control);
  for (int row = 0; row < count; ++row)
    if (CUB_ListBrowserItem* item = RowItem(row)) FillCells(row, item->Item());
}

// Until the insertion succeeds the new object belongs to this method, which deletes it on failure;
// afterwards the row owns it. Rows are appended, and the caller sorts them later.
bool CUB_ListBrowser::InsertRow(IUB_ProviderItem* item) {
  std::wstring label = UB_PropertyText(item, L"Label");
  if (label.empty()) label = UB_String(30076, L"No Label Found!");
  auto* row = new (std::nothrow) CUB_ListBrowserItem(this, item, m_root);
  if (!row) return false;
  LVITEMW entry = {};
  entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  entry.iItem = ListView_GetItemCount(m_control);
  entry.pszText = label.data();
  entry.iImage = UB_PropertyLong(item, L"ImageIndex", -1);
  entry.lParam = reinterpret_cast<LPARAM>(row);
  const int32_t state = UB_PropertyLong(item, L"StateImageIndex", -1);
  if (state >= 1) {
    CreateStateImageList();
    entry.mask |= LVIF_STATE;
    // The state image number has four bits in the item state, hence the mask with 15; number 3
    // becomes 0x3000.
    entry.state = INDEXTOSTATEIMAGEMASK(state & 15);
    entry.stateMask = LVIS_STATEIMAGEMASK;
  }
  const int index = ListView_InsertItem(m_control, &entry);
  if (index < 0) {
    delete row;
    return false;
  }
  FillCells(index, item);
  return true;
}

// Goes down two levels: the root's children are headings, and the children of those are the
// entries that become rows. A heading that cannot be listed is skipped, while an entry without a
// type under a files heading, or a row that cannot be added, ends the listing with 0. Rows added
// before that stay.
int CUB_ListBrowser::ListEntries(CUB_ListBrowserItem* root) {
  if (root->loaded) return 1;
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  IKcEnumUnknown* children = nullptr;
  if (FAILED(root->Item()->EnumChildren(&children)) || !children) {
    SetCursor(old);
    return 0;
  }
  const std::wstring type = root->Type();
  int result = 1, added = 0;
  std::vector<IUnknown*> headings = UB_TakeAll(children);
  for (IUnknown* heading : headings) {
    if (!result) break;
    // These headings lead to the root's parents; RootParent uses them.
    if (UB_PropertyLong(heading, L"IsDefaultParents", 0)) continue;
    const std::wstring headingType = UB_PropertyText(heading, L"Type");
    // A files heading is always opened because its entries can be of several types, each checked
    // on its own below.
    if (headingType != ub_type::kFiles && !IsChildTypeShown(type, headingType)) continue;
    IUB_ProviderItem* asked = nullptr;
    if (FAILED(heading->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked))) || !asked) continue;
    IKcEnumUnknown* entries = nullptr;
    const HRESULT listed = asked->EnumChildren(&entries);
    asked->Release();
    if (FAILED(listed) || !entries) continue;
    std::vector<IUnknown*> all = UB_TakeAll(entries);
    for (IUnknown* entry : all) {
      const std::wstring label = UB_PropertyText(entry, L"Label");
      bool shown = true;
      if (headingType == ub_type::kLibraries) {
        shown = IsChildTypeShown(type, ub_type::kLibraries) && FileFilterPasses(label);
      } else if (headingType == ub_type::kFiles) {
        const std::wstring entryType = UB_PropertyText(entry, L"Type");
        if (entryType.empty()) {
          result = 0;
          break;
        }
        // Entries of these five types are shown by the setting of their heading type and must also
        // pass the file filter; other types are checked under their own name and skip the filter.
        const wchar_t* needs = entryType == ub_type::kFile         ? ub_type::kFiles
                               : entryType == ub_type::kAssembly   ? ub_type::kAssemblies
                               : entryType == ub_type::kLibrary    ? ub_type::kLibraries
                               : entryType == ub_type::kTargets    ? ub_type::kTargets
                               : entryType == ub_type::kWorkspaces ? ub_type::kWorkspaces
                                                                   : nullptr;
        shown = needs ? IsChildTypeShown(type, needs) && FileFilterPasses(label) : IsChildTypeShown(type, entryType);
      }
      if (!shown) continue;
      IUB_ProviderItem* item = nullptr;
      if (FAILED(entry->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item))) || !item) continue;
      if (IsItemShown(item)) {
        if (InsertRow(item)) ++added;
        else result = 0;
      }
      item->Release();
      if (!result) break;
    }
    // Reached after a break as well, so the entries are released however the loop ends.
    UB_ReleaseAll(all);
  }
  UB_ReleaseAll(headings);
  SetCursor(old);
  // A root that gave no rows is not marked as loaded, so a later Populate asks the provider again.
  if (result && added) {
    root->loaded = 1;
    return 1;
  }
  return 0;
}

// Setting the root already shown, judged by its URL keys, does nothing and succeeds; library lists
// and projects are rebuilt even then. Otherwise the old root is cleared, the new one entered in
// the history and listed as asked, and the rows sorted.
STDMETHODIMP CUB_ListBrowser::SetRootEx(IUB_ProviderItem* item, int32_t addToHistory, int32_t populate,
                                        int32_t notify) {
  if (!item || !m_control) return E_INVALIDARG;
  // Holds the item through Clear, which may delete the object that was keeping it alive.
  item->AddRef();
  if (m_root) {
    const std::wstring type = UB_PropertyText(item, L"Type");
    if (m_root->Keys() == UB_ItemUrlKeys(item) && type != ub_type::kLibraryList && type != ub_type::kProject) {
      item->Release();
      return S_OK;
    }
    Clear();
  }
  m_root = new (std::nothrow) CUB_ListBrowserItem(this, item, nullptr);
  if (!m_root) {
    item->Release();
    return E_FAIL;
  }
  m_history.SetCurrent(item);
  if (addToHistory) m_history.Add(item);
  // The result is not used: a root with no entries is still a valid root.
  if (populate) ListEntries(m_root);
  if (notify) PublishNotification(UB_LIST_ROOT_SET, item);
  SortBy(m_sortColumn, false);
  // Gives the keyboard a starting row without selecting it.
  if (ListView_GetItemCount(m_control) > 0 && ListView_GetNextItem(m_control, -1, LVNI_FOCUSED) < 0)
    ListView_SetItemState(m_control, 0, LVIS_FOCUSED, LVIS_FOCUSED);
  item->Release();
  return S_OK;
}

// The root's parent: the first entry of its first parents heading.
IUB_ProviderItem* RootParent(IUB_ProviderItem* root) {
  IKcEnumUnknown* children = nullptr;
  if (!root || FAILED(root->EnumChildren(&children)) || !children) return nullptr;
  std::vector<IUnknown*> headings = UB_TakeAll(children);
  IUB_ProviderItem* parent = nullptr;
  for (IUnknown* heading : headings) {
    // The first heading that passes decides: the loop ends after it even if it yields no parent.
    if (UB_PropertyLong(heading, L"IsDefaultParents", 0) != 1) continue;
    IUB_ProviderItem* asked = nullptr;
    IKcEnumUnknown* entries = nullptr;
    if (SUCCEEDED(heading->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked))) && asked &&
        SUCCEEDED(asked->EnumChildren(&entries)) && entries) {
      std::vector<IUnknown*> all = UB_TakeAll(entries);
      // The reference obtained here goes to the caller, who must release it.
      if (!all.empty()) all[0]->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&parent));
      UB_ReleaseAll(all);
    }
    if (asked) asked->Release();
    break;
  }
  UB_ReleaseAll(headings);
  return parent;
}

// Enters the parent in the history, lists it and announces it, just as for a root chosen directly.
STDMETHODIMP CUB_ListBrowser::GoUp() {
  if (!m_root) return E_FAIL;
  IUB_ProviderItem* parent = RootParent(m_root->Item());
  if (!parent) return E_FAIL;
  const HRESULT result = SetRootEx(parent, 1, 1, 1);
  parent->Release();
  return FAILED(result) ? E_FAIL : S_OK;
}

// Looks for the parent the same way GoUp does, so it costs two enumerations. No root gives 0 with
// S_OK.
STDMETHODIMP CUB_ListBrowser::CanGoUp(int32_t* flag) {
  if (!flag) return E_INVALIDARG;
  IUB_ProviderItem* parent = m_root ? RootParent(m_root->Item()) : nullptr;
  *flag = parent ? 1 : 0;
  if (parent) parent->Release();
  return S_OK;
}

// Selects row by row without scrolling; each newly selected row sends its own LVN_ITEMCHANGED, and
// so its own UB_LIST_SELECTED. An empty list gives E_FAIL.
STDMETHODIMP CUB_ListBrowser::SelectAll() {
  const int count = ListView_GetItemCount(m_control);
  if (!count) return E_FAIL;
  for (int row = 0; row < count; ++row)
    if (CUB_ListBrowserItem* item = RowItem(row)) item->Select(1);
  return S_OK;
}

// Removing the root's item empties the whole browser. For a row, the deletion also destroys its
// item object, so shown must not be used after it.
int CUB_ListBrowser::RemoveItem(IUB_ProviderItem* item) {
  if (m_root && m_root->Keys() == UB_ItemUrlKeys(item)) {
    Clear();
    return 1;
  }
  CUB_BrowserItem* shown = BrowserItemOf(item);
  if (!shown) return 0;
  const int row = static_cast<CUB_ListBrowserItem*>(shown)->Row();
  return row >= 0 && ListView_DeleteItem(m_control, row) ? 1 : 0;
}

void CUB_ListBrowser::Clear() {
  const int32_t enabled = m_notificationsEnabled;
  m_notificationsEnabled = 0;
  // The control sends LVN_DELETEITEM for each row, which deletes the row objects. They go before
  // the root because their parent pointers refer to it.
  ListView_DeleteAllItems(m_control);
  m_notificationsEnabled = enabled;
  if (m_root) {
    CUB_ListBrowserItem* root = m_root;
    // Cleared before the notification, so a handler that calls back finds no root. The object
    // itself is deleted after the call, which still needs its item.
    m_root = nullptr;
    PublishNotification(UB_LIST_ROOT_REMOVED, root->Item());
    delete root;
  }
}

// Rebuilds everything, whatever the arguments. Clear destroys the row objects, so the selection is
// remembered as URLs and made again on the new rows.
void CUB_ListBrowser::Refresh(int, IUB_ProviderItem*) {
  if (!m_root) return;
  std::vector<IUB_ProviderItem*> selected;
  CollectSelectedItems(selected);
  std::vector<IKX_PropertySet*> urls;
  for (IUB_ProviderItem* item : selected)
    if (IKX_PropertySet* url = UB_ItemUrl(item)) urls.push_back(url);
  IUB_ProviderItem* root = m_root->Item();
  root->AddRef();
  SendMessageW(m_control, WM_SETREDRAW, FALSE, 0);
  m_refreshing = 1;
  Clear();
  // Clear has removed the old root, so the check for an unchanged root does not stop the reload.
  SetRootEx(root, 1, 1, 0);
  root->Release();
  for (IKX_PropertySet* url : urls) {
    SelectItem(url, 0);
    url->Release();
  }
  m_refreshing = 0;
  SendMessageW(m_control, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(m_control, nullptr, TRUE);
  UpdateWindow(m_control);
}

// Takes screen coordinates. A point outside the rows gives a null item and still S_OK; otherwise
// the caller gets a reference to release.
HRESULT CUB_ListBrowser::HitTest(int x, int y, UINT* flags, IUB_ProviderItem** item) {
  *item = nullptr;
  LVHITTESTINFO hit = {};
  hit.pt = {x, y};
  ScreenToClient(m_control, &hit.pt);
  const int row = ListView_HitTest(m_control, &hit);
  *flags = hit.flags;
  if (CUB_ListBrowserItem* shown = RowItem(row)) {
    *item = shown->Item();
    (*item)->AddRef();
  }
  return S_OK;
}

void CUB_ListBrowser::OnDestroy() {
  if (m_control) {
    // A list view without LVS_SHAREIMAGELISTS destroys the image lists it still holds. The small
    // one came from the image service and the state one is destroyed below, so both are detached
    // first.
    ListView_SetImageList(m_control, nullptr, LVSIL_SMALL);
    ListView_SetImageList(m_control, nullptr, LVSIL_STATE);
    if (m_stateImages) ImageList_Destroy(m_stateImages);
    m_stateImages = nullptr;
    // Has to run while the control exists, because the row objects are freed through its
    // notifications.
    Clear();
    RemoveAllColumns();
  }
  CUB_Browser::OnDestroy();
}

// Renames the file behind the first selected row. Empty text, or a new path that already exists,
// changes nothing. After a successful move a refresh request is published, and the row is not
// altered here.
void CUB_ListBrowser::Rename(const wchar_t* text) {
  if (!text || !*text) return;
  const int row = ListView_GetNextItem(m_control, -1, LVNI_SELECTED);
  CUB_ListBrowserItem* selected = RowItem(row);
  std::wstring old, renamed;
  if (!selected || !RenamedPath(selected, text, old, renamed)) return;
  if (GetFileAttributesW(renamed.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  if (MoveFileW(old.c_str(), renamed.c_str())) PublishRefreshRequest();
}

LRESULT CUB_ListBrowser::OnControlNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_BEGINLABELEDITW: {
      // A non-zero answer stops the control from opening its edit box.
      if (!m_renameArmed) return 1;
      wchar_t text[81] = {};
      if (HWND edit = ListView_GetEditControl(m_control)) GetWindowTextW(edit, text, 81);
      m_editLabel = text;
      m_editing = true;
      return 0;
    }
    case LVN_ENDLABELEDITW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
      // The text is null when the user cancels the edit.
      if (m_editing && info->item.pszText) {
        m_editing = false;
        Rename(info->item.pszText);
      }
      m_editing = false;
      m_renameArmed = 0;
      // Zero makes the control put the old label back; a new name appears when the list is
      // refreshed.
      return 0;
    }
    case LVN_KEYDOWN: {
      auto* info = reinterpret_cast<NMLVKEYDOWN*>(header);
      if (info->wVKey == VK_RETURN) {
        CUB_ListBrowserItem* item = RowItem(ListView_GetNextItem(m_control, -1, LVNI_SELECTED));
        if (!item) return 0;
        PublishNotification(UB_LIST_ENTER, item->Item());
        return 1;
      }
      // Only reported; the list is not rebuilt here.
      if (info->wVKey == VK_F5) PublishNotification(UB_LIST_F5, nullptr);
      return 0;
    }
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG: {
      auto* info = reinterpret_cast<NMLISTVIEW*>(header);
      CUB_ListBrowserItem* item = RowItem(info->iItem);
      return item && PublishNotification(header->code == LVN_BEGINDRAG ? UB_LIST_DRAG : UB_LIST_RIGHT_DRAG,
                                         item->Item())
                 ? 1
                 : 0;
    }
    case LVN_COLUMNCLICK:
      // For a header click iSubItem is the column's index, which is also its id.
      SortBy(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem, true);
      return 1;
    case LVN_DELETEITEM: {
      auto* info = reinterpret_cast<NMLISTVIEW*>(header);
      // The row's object ends with the row, whether one row or all of them are deleted.
      delete reinterpret_cast<CUB_ListBrowserItem*>(info->lParam);
      return 1;
    }
    case LVN_ITEMCHANGED: {
      auto* info = reinterpret_cast<NMLISTVIEW*>(header);
      // Reports just the change from unselected to selected, not focus changes or deselection.
      if ((info->uChanged & LVIF_STATE) && (info->uNewState & LVIS_SELECTED) && !(info->uOldState & LVIS_SELECTED))
        if (CUB_ListBrowserItem* item = RowItem(info->iItem)) PublishNotification(UB_LIST_SELECTED, item->Item());
      return 0;
    }
    case NM_SETFOCUS:
      PublishNotification(UB_LIST_FOCUS, nullptr);
      return 0;
    case NM_RCLICK: {
      LVHITTESTINFO hit = {};
      GetCursorPos(&hit.pt);
      const POINT screen = hit.pt;
      ScreenToClient(m_control, &hit.pt);
      const int row = ListView_HitTest(m_control, &hit);
      CUB_ListBrowserItem* item = (hit.flags & LVHT_ONITEM) ? RowItem(row) : nullptr;
      // Selected before the menu opens. Beside the rows the item is null, and the menu is shown
      // without one.
      if (item) item->Select(0);
      if (m_displayContextMenu) ShowContextMenu(item, screen);
      return 1;
    }
    case NM_DBLCLK: {
      auto* info = reinterpret_cast<NMITEMACTIVATE*>(header);
      CUB_ListBrowserItem* item = RowItem(info->iItem);
      // Entries inside an executable library do not open on a double click.
      if (!item || InExecutableLibrary(item)) return 0;
      PublishNotification(UB_LIST_OPEN, item->Item());
      return 1;
    }
    case NM_CLICK: {
      auto* info = reinterpret_cast<NMITEMACTIVATE*>(header);
      CUB_ListBrowserItem* item = RowItem(info->iItem);
      // A click beside the rows is published too, with a null item.
      PublishClick(UB_LIST_CLICK, item ? item->Item() : nullptr);
      return 0;
    }
  }
  return 0;
}

// The code decides what data points to, so each cast holds for its own case alone. True means the
// code was handled, even where nothing had to be done.
bool CUB_ListBrowser::HandleNotify(uint32_t code, void* data, int32_t*) {
  switch (code) {
    case 0x70000052:
      Refresh(0, nullptr);
      return true;
    case 0x70000053:
      RefreshForChangedFile(static_cast<ISyTarget*>(data));
      return true;
    case 0x70000055:
      if (data) {
        *static_cast<int32_t*>(data) =
            m_root && m_root->Keys().values[3] == std::optional<std::wstring>(ub_type::kTargets) &&
                    IsWorkspaceTarget(m_root->Item())
                ? 1
                : 0;
      }
      return true;
    case 0x70000059:
      // Rebuilds the list only if the item is among those shown.
      if (data && BrowserItemOf(static_cast<IUB_ProviderItem*>(data))) Refresh(0, nullptr);
      return true;
  }
  return false;
}

// Takes over WM_NOTIFY from the list control itself; other messages and senders go to the base
// class.
LRESULT CUB_ListBrowser::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header && header->hwndFrom == m_control) return OnControlNotify(header);
  }
  return CUB_Browser::WindowProc(message, wparam, lparam);
}

}  // namespace

// The same order as the list's own sort, for callers outside. The first two arguments must be row
// item pointers and the third a column pointer of the types above; a null gives 0.
extern "C" int32_t CALLBACK UBListViewCompareFunction(LPARAM a, LPARAM b, LPARAM column) {
  return Compare(reinterpret_cast<CUB_ListBrowserItem*>(a), reinterpret_cast<CUB_ListBrowserItem*>(b),
                 reinterpret_cast<CUB_ListBrowserColumn*>(column));
}

// Creates the object without its window and returns null when memory runs out.
CUB_Browser* UB_NewListBrowser(IUnknown* host, HINSTANCE module, HWND parent, int defaultColumns) {
  return new (std::nothrow) CUB_ListBrowser(host, module, parent, defaultColumns);
}

// The output is cleared first, so a failure or an exception leaves the caller with null and an
// error code.
extern "C" HRESULT WINAPI PL_CreateListBrowser(IUnknown* host, REFIID iid, HWND parent, int32_t defaultColumns,
                                               void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    return UB_OpenBrowser(UB_NewListBrowser(host, PL_LibraryModule(), parent, defaultColumns), iid, out);
  } catch (...) {
    return E_FAIL;
  }
}
