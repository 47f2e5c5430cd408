// The "Tables" category node of the database painter's object tree.
#include "tables/table_node.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/db_support.h"

namespace kxdb {

// Keeps a category of table items in step with the connection's table manager. PopulateChildren
// reads the user name and has FillCategory turn the manager's records into tree items, each
// holding a bare KcDbTable pointer as its parameter. Subscribe connects the node to the manager,
// whose change notices come in through OnNotify and add, remove or replace items with
// OnTablesChanged. An item's image number decides who answers for it: table images are handled
// here, others pass to columns_. AddImages must therefore run before items are recognised, and a
// first filling must set tree_ and categoryItem_ before change notices have an effect.
const wchar_t kEmptyItemText[] = L"<empty>";

namespace {

constexpr UINT kTablesText = 8282, kRetrieving = 8057, kIdle = 150, kServerPending = 9065;
constexpr UINT kTableBitmap = 8050, kSystemBitmap = 8371, kWsBitmap = 8600;
constexpr UINT kCategoryMenu = 8060, kTableMenu = 8068;
// Limits the owner and the name separately, so a joined "owner.name" text has at most 199 + 1 +
// 199 = 399 characters.
constexpr size_t kShownChars = 199;

// With a null tree or item no message is sent and image and parameter stay zero. Callers check the
// image before casting lParam, because items below a table carry other record types or none.
TVITEMW ItemOf(HWND tree, HTREEITEM item) {
  TVITEMW data = {};
  data.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  data.hItem = item;
  if (tree && item) SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return data;
}

// The table of an object of kinds 3, 4, 5 and 7 (a trigger only with its link flag), or
// null.
KcDbTable* TableOfObject(int32_t kind, int32_t linkFlag, void* object) {
  if (!object) return nullptr;
  switch (kind) {
    case KX_DBKIND_INDEX:
      return static_cast<KcDbIndex*>(object)->table;
    case KX_DBKIND_FOREIGN_KEY:
      return static_cast<KcDbForeignKey*>(object)->table;
    case KX_DBKIND_PRIMARY_KEY:
      return static_cast<KcDbPrimaryKey*>(object)->table;
    case KX_DBKIND_PROCEDURE:
      // The procedure kind does not by itself say that the object is a trigger; the cast is valid
      // only with link flag 1.
      return linkFlag == 1 ? static_cast<KcDbTrigger*>(object)->table : nullptr;
    default:
      return nullptr;
  }
}

// Null gives an empty string, and wcsnlen reads no further than the limit when the text is longer.
std::wstring Cut(const wchar_t* text, size_t chars) {
  return text ? std::wstring(text, wcsnlen(text, chars)) : std::wstring();
}

struct Listed {
  std::wstring name;
  KcDbTable* table;
};

// Sorts the records in the order lstrcmpiW gives their names; names that compare equal
// keep the list's order, as sorted insertion keeps them. Each name's sort key (letter case
// ignored) is made once, all of them kept one after the other (comparing two keys gives
// what comparing the two names gives), and the small entries naming them are sorted, the
// records moved into that order after; should a key not be made, the names are compared.
void SortByName(std::vector<Listed>& listed) {
  // Holds offsets instead of pointers, because the string of keys may move in memory while it
  // grows.
  struct Keyed {
    uint32_t at;    // where the key starts among the keys
    uint32_t size;  // its size in bytes
    uint32_t index;
  };
  // Keys can be compared with each other only when made under the same locale and flags, so the
  // locale is read once for the whole list.
  const LCID locale = GetThreadLocale();
  constexpr DWORD kKeyFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
  std::string keys;
  // The 24 bytes per name are only a starting size; longer keys make the string grow.
  keys.reserve(listed.size() * 24);
  std::vector<Keyed> order;
  order.reserve(listed.size());
  wchar_t buffer[256];
  for (const Listed& entry : listed) {
    // A key is measured in bytes; most fit the buffer, a longer one is measured first.
    const size_t at = keys.size();
    // With LCMAP_SORTKEY the output size and the result count bytes even though the parameter is a
    // wide string pointer, hence sizeof: 256 two-byte characters give room for 512 bytes. The
    // length -1 means the name is read up to its terminator.
    int size = LCMapStringW(locale, kKeyFlags, entry.name.c_str(), -1, buffer, static_cast<int>(sizeof buffer));
    if (size > 0) {
      keys.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
    } else if (GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
               (size = LCMapStringW(locale, kKeyFlags, entry.name.c_str(), -1, nullptr, 0)) > 0) {
      // The key is written straight into the string, so the room is made first; the address is
      // taken after the resize, which may move the data. A result that differs from the measured
      // size sends the whole list to the fallback.
      keys.resize(at + static_cast<size_t>(size));
      if (LCMapStringW(locale, kKeyFlags, entry.name.c_str(), -1, reinterpret_cast<wchar_t*>(&keys[at]), size) != size)
        size = 0;
    }
    // One missing key is enough to give up on keys, as a key cannot be compared with a name. No
    // record has been moved at this point, so the list can still be sorted in place.
    if (size <= 0) {
      std::stable_sort(listed.begin(), listed.end(),
                       [](const Listed& a, const Listed& b) { return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0; });
      return;
    }
    // Before the push, order.size() equals the position of the entry in the list. Two keys of 10
    // and 14 bytes give {0, 10, 0} and {10, 14, 1}.
    order.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(size), static_cast<uint32_t>(order.size())});
  }
  // Taken after the last key is stored, since an earlier append could have moved the buffer.
  const char* base = keys.data();
  std::sort(order.begin(), order.end(), [base](const Keyed& a, const Keyed& b) {
    const int c = std::string_view(base + a.at, a.size).compare(std::string_view(base + b.at, b.size));
    // std::sort does not keep the order of equal elements, so the list position breaks the tie: of
    // two equal keys at positions 2 and 5, the one at 2 comes first.
    return c != 0 ? c < 0 : a.index < b.index;
  });
  std::vector<Listed> sorted;
  sorted.reserve(listed.size());
  // The positions in the entries are distinct, so no record is moved from twice.
  for (const Keyed& entry : order) sorted.push_back(std::move(listed[entry.index]));
  listed.swap(sorted);
}

}  // namespace

CKXDS_TableTreeView::CKXDS_TableTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                         KX_DBPainterContext* context, int folderImage)
    : CKXDS_DBObjectView(connection, context), folderImage_(folderImage) {
  // The value is not -1 because GetObjectKind accepts -1 as a request for the table kind.
  tableImage_ = systemImage_ = wsImage_ = -2;  // none until AddImages
  if (registry) {
    IKX_DBPainter* painter = nullptr;
    // The painter is needed only for its frame window, so its reference is given back at once.
    if (SUCCEEDED(registry->QueryService(IID_IKX_DBPainter, reinterpret_cast<void**>(&painter))) && painter) {
      painter->GetFrameWindow(&painterWindow_);
      painter->Release();
    }
    registry_ = registry;
    registry_->AddRef();
    registry_->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_));
  }
  // Without a table manager there is no column node either, which is why the other methods test
  // columns_ before passing anything on.
  if (connection_ &&
      SUCCEEDED(connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tableManager_))) &&
      tableManager_) {
    columns_ = static_cast<CKXDS_TableItem*>(CreateTableItem(0, registry, connection, context, folderImage));
  }
  // Runs after publisher_ has been queried, since the actions object is given that pointer. A
  // failed allocation leaves null, and the callers test for it.
  actions_ = new (std::nothrow) TableActions(context, connection, publisher_, context ? context->mainWindow : nullptr);
  primaryKeysSupported_ = DriverItem(connection_, 195);
  foreignKeysSupported_ = DriverItem(connection_, 196);
  noColumnAdd_ = DriverItem(connection_, 181);
  tableSecurity_ = DriverItem(connection_, 311);
  // The shell is asked only in hosted mode and when the driver reports item 354. A successful
  // answer is what counts; the enabled value is not used. Without it GetItemMenu removes command
  // 8813.
  if (context && (context->flags & KX_DBPAINTER_HOSTED) && DriverItem(connection_, 354)) {
    int32_t enabled = 0;
    triggersOffered_ =
        SUCCEEDED(QueryHostCommand(context, connection_, 8813, nullptr, nullptr, nullptr, false, &enabled)) ? 1 : 0;
  }
}

CKXDS_TableTreeView::~CKXDS_TableTreeView() {
  // Must come before the table manager is released, because Unsubscribe reaches the manager's
  // publisher through it.
  if (subscribed_) Unsubscribe();
  if (tableManager_) tableManager_->Release();
  if (columns_) columns_->Release();
  if (publisher_) publisher_->Release();
  delete actions_;
  // Released after columns_, which keeps the same pointer without holding a reference.
  if (registry_) registry_->Release();
}

STDMETHODIMP CKXDS_TableTreeView::Subscribe() {
  if (subscribed_) return S_OK;
  IKX_Publisher* tables = nullptr;
  if (tableManager_ && SUCCEEDED(tableManager_->QueryInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&tables))) &&
      tables) {
    tables->Subscribe(SubscriberPart());
    tables->Release();
  }
  // Set even when the manager offers no publisher, so a repeated call returns early in that case
  // too.
  subscribed_ = 1;
  return S_OK;
}

STDMETHODIMP CKXDS_TableTreeView::Unsubscribe() {
  subscribed_ = 0;
  IKX_Publisher* tables = nullptr;
  if (tableManager_ && SUCCEEDED(tableManager_->QueryInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&tables))) &&
      tables) {
    tables->Unsubscribe(SubscriberPart());
    tables->Release();
  }
  return S_OK;
}

STDMETHODIMP CKXDS_TableTreeView::GetCategoryName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = NewString(LoadText(kTablesText).substr(0, 49));
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_TableTreeView::AddImages(HIMAGELIST images) {
  if (!images) return E_INVALIDARG;
  tableImage_ = AddMaskedBitmap(images, kTableBitmap);
  systemImage_ = AddMaskedBitmap(images, kSystemBitmap);
  wsImage_ = AddMaskedBitmap(images, kWsBitmap);
  // Until this is set IsTableImage answers false, whatever image it is given.
  imagesAdded_ = true;
  // The column node adds its images to the same list, so one image number is enough to tell whose
  // item it is.
  return columns_ ? columns_->AddImages(images) : S_OK;
}

// Depends on userName_, which PopulateChildren fills; while it is empty, a table with an owner is
// shown with that owner.
std::wstring CKXDS_TableTreeView::DisplayName(const KcDbTable& table) const {
  const std::wstring name = Cut(table.name, std::min<size_t>(kShownChars, KC_DB_OBJECT_NAME_CHARS));
  if (!table.owner || !*table.owner) return name;
  // With user "DBO" and a table orders owned by "dbo", identifiers that ignore case give "orders",
  // while case-sensitive ones give "dbo.orders".
  const bool mine = caseSensitive_ ? userName_ == table.owner : _wcsicmp(userName_.c_str(), table.owner) == 0;
  if (mine) return name;
  return Cut(table.owner, kShownChars) + L"." + name;
}

bool CKXDS_TableTreeView::Lists(const KcDbTable& table, bool added) const {
  if (table.view || table.synonym || table.temporary) return false;
  // The filling leaves web-service tables out, but one announced by an add notice is listed.
  if (table.webService && !added) return false;
  if (table.system && !showSystem_) return false;
  return true;
}

int CKXDS_TableTreeView::ImageOf(const KcDbTable& table) const {
  // Tested before the system flag, so a record with both flags gets the web-service image.
  if (table.webService) return wsImage_;
  return table.system ? systemImage_ : tableImage_;
}

// Leaves wsImage_ out on purpose of its callers' logic: dropping, previewing and the table
// commands do not apply to web-service items, and code that accepts them tests wsImage_ as well.
bool CKXDS_TableTreeView::IsTableImage(int image) const {
  return imagesAdded_ && (image == tableImage_ || image == systemImage_);
}

HTREEITEM CKXDS_TableTreeView::InsertTableItem(const wchar_t* displayName, KcDbTable* table, int image, int sorted) {
  if (!tree_ || !categoryItem_) return nullptr;
  HTREEITEM item =
      InsertTreeItem(displayName, image, image, reinterpret_cast<LPARAM>(table), categoryItem_, tree_, sorted);
  // The placeholder has parameter 0, so it refers to no record.
  if (item) InsertTreeItem(kEmptyItemText, folderImage_, folderImage_, 0, item, tree_, 0);
  return item;
}

// Looks at the direct children of the category only and compares pointers without reading the
// record, so it does not depend on the record's contents.
HTREEITEM CKXDS_TableTreeView::FindTableItem(const KcDbTable* table) const {
  if (!tree_ || !categoryItem_ || !table) return nullptr;
  for (HTREEITEM child = TreeView_GetNextItem(tree_, categoryItem_, TVGN_CHILD); child;
       child = TreeView_GetNextItem(tree_, child, TVGN_NEXT)) {
    const TVITEMW data = ItemOf(tree_, child);
    if ((IsTableImage(data.iImage) || data.iImage == wsImage_) &&
        reinterpret_cast<const KcDbTable*>(data.lParam) == table)
      return child;
  }
  return nullptr;
}

// An error is shown only when the transaction carries an error code. A bare failure, such as
// E_FAIL for a missing table manager, just restores the idle text.
void CKXDS_TableTreeView::ReportResult(HRESULT hr) {
  KcDbTransaction* t = Transaction(connection_);
  if (FAILED(hr) && t && t->errorCode != KC_DB_OK) {
    ReportDbError(context_, connection_, context_ ? context_->mainWindow : nullptr);
    return;
  }
  StatusText(context_, kIdle, 0);
}

// A non-null column list marks a table as already loaded. Nothing is returned, so a caller
// continues after a failed load with the record as it is.
void CKXDS_TableTreeView::EnsureDescribed(KcDbTable* table) {
  if (!table || table->columns || !tableManager_) return;
  WaitCursor wait;
  StatusText(context_, kRetrieving, 0);
  if (FAILED(tableManager_->DescribeTable(0, &table))) {
    ReportDbError(context_, connection_, context_ ? context_->mainWindow : nullptr);
    return;
  }
  StatusText(context_, kIdle, 0);
}

HRESULT CKXDS_TableTreeView::FillCategory(int reload, HWND tree, HTREEITEM item) {
  // Stored before the manager is tested, because later notices and the system-table toggle work on
  // these two members.
  categoryItem_ = item;
  tree_ = tree;
  if (!tableManager_) return E_FAIL;
  StatusText(context_, kRetrieving, 0);
  // A failure does not end the filling: whatever the manager still lists is inserted and the
  // status is returned at the end.
  const HRESULT hr = reload ? tableManager_->Refresh(SubscriberPart(), showSystem_)
                            : tableManager_->EnsureListed(SubscriberPart(), showSystem_);
  int count = 0;
  // The count only sizes the vector; the loop ends at the first failure or null record.
  tableManager_->GetCount(&count);
  // The position is kept in the manager, so it has to be reset before the records are read from
  // the start.
  tableManager_->ResetEnumeration();
  std::vector<Listed> listed;
  listed.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (;;) {
    KcDbTable* table = nullptr;
    if (FAILED(tableManager_->NextTable(&table)) || !table) break;
    if (!Lists(*table, false)) continue;
    listed.push_back({ItemName(*table), table});
  }
  // An empty category is filled in order at its end: the tree control would compare each
  // new item with all those before it.
  const bool empty = !TreeView_GetNextItem(tree, item, TVGN_CHILD);
  // Sorted insertion of 1000 names could take up to 1000 * 999 / 2 = 499500 comparisons, so here
  // the list is sorted first and inserted with the sorted argument 0. When children already exist,
  // that argument is 1 and each new item finds its own place.
  if (empty) SortByName(listed);
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  for (const Listed& entry : listed) InsertTableItem(entry.name.c_str(), entry.table, ImageOf(*entry.table), !empty);
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  return hr;
}

STDMETHODIMP CKXDS_TableTreeView::PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) {
  if (!item) return E_INVALIDARG;
  if (!connection_) return E_FAIL;
  IKcString* user = nullptr;
  connection_->GetUserId(&user);
  // Read before the filling, as DisplayName compares owners with it.
  userName_ = TextOf(user);
  if (user) user->Release();
  populated_ = 1;
  tree_ = tree;
  HRESULT hr = S_OK;
  if (isCategory) {
    WaitCursor wait;
    hr = FillCategory(reload, tree, item);
  } else {
    const TVITEMW data = ItemOf(tree, item);
    // To the column node a table item is the top of its own part of the tree, so it is passed with
    // isCategory 1.
    if ((IsTableImage(data.iSelectedImage) || data.iSelectedImage == wsImage_) && columns_)
      hr = columns_->PopulateChildren(reload, 1, tree, item);
  }
  ReportResult(hr);
  return hr;
}

STDMETHODIMP CKXDS_TableTreeView::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  // Image -1 stands for no particular item and yields the category's own kind. Images unknown here
  // go to the column node, or to the base class when there is none.
  if (image == -1 || IsTableImage(image)) {
    if (kind) *kind = KX_DBKIND_TABLE;
    if (kind2) *kind2 = 0;
    return S_OK;
  }
  if (imagesAdded_ && image == wsImage_) {
    if (kind) *kind = KX_DBKIND_WS_TABLE;
    if (kind2) *kind2 = 0;
    return S_OK;
  }
  if (columns_) return columns_->GetObjectKind(image, kind, kind2);
  return CKXDS_DBObjectView::GetObjectKind(image, kind, kind2);
}

// Takes only the table kind; other kinds succeed without inserting anything. Unlike
// InsertTableItem it adds no placeholder child.
STDMETHODIMP CKXDS_TableTreeView::InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) {
  if (!record) return E_INVALIDARG;
  if (kind != KX_DBKIND_TABLE || !parent) return S_OK;
  auto* table = static_cast<KcDbTable*>(record);
  const std::wstring name = DisplayName(*table);
  const int image = table->system ? systemImage_ : tableImage_;
  return InsertTreeItem(name.c_str(), image, image, reinterpret_cast<LPARAM>(table), parent, tree, 1) ? S_OK : E_FAIL;
}

STDMETHODIMP CKXDS_TableTreeView::DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) {
  if (!text || !deleted) return E_INVALIDARG;
  *deleted = 0;
  // The image is what makes the cast of the record to KcDbTable valid. The tree item is not
  // removed here; that happens when KXN_TABLE_REMOVED arrives.
  if (IsTableImage(image)) {
    if (!actions_) return E_OUTOFMEMORY;
    return actions_->DropTable(SubscriberPart(), static_cast<KcDbTable*>(record), deleted);
  }
  return columns_ ? columns_->DeleteObject(tree, text, image, record, deleted) : S_OK;
}

STDMETHODIMP CKXDS_TableTreeView::CanPreviewData(int image, int* flag) {
  if (!flag) return E_INVALIDARG;
  *flag = IsTableImage(image) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CKXDS_TableTreeView::GetCategoryMenu(HMENU* menu) {
  if (!menu) return E_INVALIDARG;
  *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kCategoryMenu));
  if (!*menu) return E_HANDLE;
  CheckMenuItem(*menu, 8116, MF_BYCOMMAND | (showSystem_ ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(*menu, 8062, MF_BYCOMMAND | MF_GRAYED);
  // Driver item 284 turns off both creating a table and the system-table toggle, while a read-only
  // connection turns off only the creation.
  if (DriverItem(connection_, 284)) {
    EnableMenuItem(*menu, 1676, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(*menu, 8116, MF_BYCOMMAND | MF_GRAYED);
  }
  if (!tableSecurity_) EnableMenuItem(*menu, 8320, MF_BYCOMMAND | MF_GRAYED);
  uint8_t readOnly = 0;
  if (connection_) connection_->GetFlag1(&readOnly);
  if (readOnly) EnableMenuItem(*menu, 1676, MF_BYCOMMAND | MF_GRAYED);
  return S_OK;
}

STDMETHODIMP CKXDS_TableTreeView::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (!item || !menu) return E_INVALIDARG;
  *menu = nullptr;
  if (!IsTableImage(item->iImage) && !(imagesAdded_ && item->iImage == wsImage_))
    return columns_ ? columns_->GetItemMenu(item, menu) : S_OK;
  auto* table = reinterpret_cast<KcDbTable*>(item->lParam);
  if (!table) return E_INVALIDARG;
  *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kTableMenu));
  if (!*menu) return E_HANDLE;
  HMENU popup = GetSubMenu(*menu, 0);
  // Done before the entries at positions 0 and 2 are addressed, so those positions count the menu
  // without 1794.
  if (context_ && (context_->flags & KX_DBPAINTER_NO_PIPELINE)) DeleteMenu(*menu, 1794, MF_BYCOMMAND);
  const bool webService = table->webService != 0;
  // A web-service table loses positions 0 and 2 plus 1630 and 1704. Another table under driver
  // item 284 loses position 0, 1438, 5523, 1630 and 1704.
  if (webService || DriverItem(connection_, 284)) {
    EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
    if (webService) {
      EnableMenuItem(popup, 2, MF_BYPOSITION | MF_GRAYED);
    } else {
      EnableMenuItem(*menu, 1438, MF_BYCOMMAND | MF_GRAYED);
      EnableMenuItem(*menu, 5523, MF_BYCOMMAND | MF_GRAYED);
    }
    EnableMenuItem(*menu, 1630, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(*menu, 1704, MF_BYCOMMAND | MF_GRAYED);
  }
  // The key is known only once the table is described; without this step a table not yet loaded
  // would look as if it had no primary key.
  EnsureDescribed(table);
  if (table->primaryKey || !primaryKeysSupported_) EnableMenuItem(*menu, 1696, MF_BYCOMMAND | MF_GRAYED);
  if (!foreignKeysSupported_) EnableMenuItem(*menu, 1692, MF_BYCOMMAND | MF_GRAYED);
  if (noColumnAdd_) EnableMenuItem(*menu, 1694, MF_BYCOMMAND | MF_GRAYED);
  // Removed instead of grayed, unlike the entries above.
  if (!triggersOffered_) DeleteMenu(*menu, 8813, MF_BYCOMMAND);
  return S_OK;
}

STDMETHODIMP CKXDS_TableTreeView::OnCommand(int command, HWND tree, int32_t extra, int* handled) {
  if (!handled) return E_INVALIDARG;
  *handled = 1;
  HTREEITEM selected = tree ? TreeView_GetNextItem(tree, nullptr, TVGN_CARET) : nullptr;
  if (!selected) return S_OK;
  const TVITEMW data = ItemOf(tree, selected);
  // Stays null for a column, folder or web-service item, and the commands that need a table then
  // do nothing.
  KcDbTable* table = IsTableImage(data.iImage) ? reinterpret_cast<KcDbTable*>(data.lParam) : nullptr;
  KcDbTransaction* t = Transaction(connection_);
  switch (command) {
    case 1438: {
      if (!table) return S_OK;
      KX_DBTableRequest request = {};
      if (table->owner) wcsncpy(request.owner, table->owner, 128);
      wcsncpy(request.name, table->name, 129);
      request.mode = 1;
      request.window = tree;
      PT_Create(&request, 0, 0, 0, &request, context_);
      return S_OK;
    }
    case 1630:
      if (table && actions_) {
        WaitCursor wait;
        actions_->RequestTableAction(nullptr, table, 0, nullptr);
      }
      return S_OK;
    case 1676:
      if (actions_) actions_->RequestNewTable(nullptr, 0);
      return S_OK;
    case 1682:
    case 1688:
    case 1690: {
      *handled = 0;
      // A transaction that is still working cannot take the request, so only the status line
      // changes and the command stays unhandled.
      if (t && t->busy) {
        StatusText(context_, kServerPending, 0x20000000u);
        return S_OK;
      }
      if (!table || !context_) return S_OK;
      EnsureDescribed(table);
      // Allocated from the pool because whoever accepts the request keeps it after this method has
      // returned.
      auto* request = static_cast<KX_DBDataRequest*>(KcPoolAlloc(context_->pool, sizeof(KX_DBDataRequest), nullptr));
      if (!request) return E_OUTOFMEMORY;
      memset(request, 0, sizeof(*request));
      // The user's setting is changed for the hand-over and put back on both ways out. A stored 1
      // is written as 0 during the preparation, then 1, then 1 again; a stored 0 is left alone at
      // first, then becomes 1 and finally 0.
      const int retrieve = SyProfileGetInt(context_->ide, L"gridvale", L"PreviewRetrieve", 1);
      if (retrieve) SyProfileWriteString(context_->ide, L"gridvale", L"PreviewRetrieve", L"0");
      if (!PDT_PrepareDataEdit(context_, connection_, table, tree, command, request)) {
        KcPoolFree(context_->pool, request);
        SyProfileWriteString(context_->ide, L"gridvale", L"PreviewRetrieve", retrieve ? L"1" : L"0");
        return S_OK;
      }
      // This reference belongs to the request and goes with it to the receiver; it is released
      // here only when nobody accepts.
      connection_->AddRef();
      request->connection = connection_;
      KX_DBPainterRequest handOver = {KX_DBVIEW_PREVIEW_REQUEST, connection_, tree, request};
      if (!Publish(publisher_, nullptr, KX_DBN_REQUEST, &handOver)) {
        // Nobody took the request: it is not left behind.
        if (request->select) KcPoolFree(context_->pool, request->select);
        request->connection->Release();
        KcPoolFree(context_->pool, request);
      }
      SyProfileWriteString(context_->ide, L"gridvale", L"PreviewRetrieve", L"1");
      // Posted, so the command does not wait for the frame to refresh.
      if (painterWindow_) PostMessageW(painterWindow_, WM_COMMAND, KX_DBCOMMAND_REFRESH_FRAME, 0);
      SyProfileWriteString(context_->ide, L"gridvale", L"PreviewRetrieve", retrieve ? L"1" : L"0");
      *handled = 1;
      return S_OK;
    }
    case 1694: {
      HTREEITEM tableItem = nullptr;
      // The selection may be any item below the table, as the search climbs to the table item. The
      // image test that follows keeps out items such as web-service tables.
      KcDbTable* owner = CKXDS_TableItem::TableOfItem(tree, selected, &tableItem);
      if (owner && tableItem && IsTableImage(ItemOf(tree, tableItem).iImage) && actions_) {
        WaitCursor wait;
        actions_->RequestTableAction(nullptr, owner, 1694, nullptr);
      }
      return S_OK;
    }
    case 1794:
      if (!table) return S_OK;
      EnsureDescribed(table);
      PDT_StartTablePipeline(context_, t, table, tree);
      return S_OK;
    case 8067:
      return S_OK;
    case 8116: {
      WaitCursor wait;
      showSystem_ = showSystem_ ? 0 : 1;
      // When the category has not been filled yet only the flag changes, and the first filling
      // picks it up.
      if (populated_ && categoryItem_) {
        HWND view = tree_ ? tree_ : tree;
        SendMessageW(view, WM_SETREDRAW, FALSE, 0);
        SetParentItem(view, categoryItem_);
        PopulateChildren(0, 1, view, categoryItem_);
        SendMessageW(view, WM_SETREDRAW, TRUE, 0);
      }
      return S_OK;
    }
    case 8320:
      if (t) {
        // The transaction is shared with later requests, so the window is set for this call only
        // and cleared afterwards.
        t->requestArg2 = painterWindow_;
        t->requestCode = 314;
        if (!KcDbRequest(t) || t->errorCode != KC_DB_OK) ReportDbError(context_, connection_, painterWindow_);
        t->requestArg2 = nullptr;
      }
      return S_OK;
    case 8346:
    case 8350: {
      WaitCursor wait;
      HTREEITEM tableItem = nullptr;
      KcDbTable* owner = CKXDS_TableItem::TableOfItem(tree, selected, &tableItem);
      const wchar_t* column = nullptr;
      // The parameter is a column record only under a column image; for other items the column
      // name stays null.
      if (columns_ && columns_->IsColumnImage(data.iImage) && data.lParam)
        column = reinterpret_cast<KcDbTableColumn*>(data.lParam)->name;
      if (owner && actions_) actions_->RequestTableAction(nullptr, owner, command, column);
      return S_OK;
    }
    default:
      return columns_ ? columns_->OnCommand(command, tree, extra, handled) : (*handled = 0, S_OK);
  }
}

void CKXDS_TableTreeView::OnTablesChanged(uint32_t code, void* data) {
  // Before the first filling there are no items to update, and that filling will read the current
  // list anyway.
  if (!tree_ || !categoryItem_) return;
  switch (code) {
    case KXN_TABLES_LISTED: {
      KX_DBNotice refreshed = {connection_, KX_DBKIND_TABLE, 0, nullptr, nullptr, 0};
      Publish(publisher_, SubscriberPart(), KX_DBN_REFRESHED, &refreshed);
      // The records are gone with the old list.
      for (HTREEITEM child = TreeView_GetNextItem(tree_, categoryItem_, TVGN_CHILD); child;
           child = TreeView_GetNextItem(tree_, child, TVGN_NEXT)) {
        // With parameter 0, GetItemMenu refuses the item and OnCommand sees no table, so neither
        // reads a record that no longer exists while the tree is being rebuilt.
        TVITEMW clear = {};
        clear.mask = TVIF_HANDLE | TVIF_PARAM;
        clear.hItem = child;
        clear.lParam = 0;
        SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&clear));
      }
      HTREEITEM category = categoryItem_;
      HWND tree = tree_;
      SetParentItem(tree, category);
      // Passes reload 0, because the manager has just listed the tables and a reload would start
      // another refresh.
      PopulateChildren(0, 1, tree, category);
      break;
    }
    case KXN_TABLE_REMOVED:
      if (HTREEITEM item = FindTableItem(static_cast<KcDbTable*>(data)))
        SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
      break;
    case KXN_TABLE_ADDED: {
      auto* table = static_cast<KcDbTable*>(data);
      if (!table || !Lists(*table, true)) break;
      const std::wstring name = ItemName(*table);
      InsertTableItem(name.c_str(), table, ImageOf(*table));
      break;
    }
    case KXN_TABLE_CHANGED: {
      auto* pair = static_cast<KX_TablePair*>(data);
      if (!pair) break;
      // Replaced by removing and adding, since the name, image and sort position may all differ.
      // The new item starts with just its placeholder, and a replacement that Lists refuses is not
      // added back.
      OnTablesChanged(KXN_TABLE_REMOVED, pair->find);
      OnTablesChanged(KXN_TABLE_ADDED, pair->replace);
      break;
    }
    default:
      break;
  }
}

STDMETHODIMP CKXDS_TableTreeView::OnNotify(uint32_t code, void* data, int32_t*) {
  switch (code) {
    case KX_DBN_DROPPED:
    case KX_DBN_CREATED:
    case KX_DBN_CHANGED: {
      auto* notice = static_cast<KX_DBNotice*>(data);
      if (!notice || !columns_ || !tree_) return S_OK;
      // A creation notice carries the new object in its second pointer, the other two in the
      // first.
      void* object = code == KX_DBN_CREATED ? notice->second : notice->object;
      // The values 1 and -1 are markers and not addresses, so they must be turned away before
      // TableOfObject reads the object.
      if (code == KX_DBN_CREATED && notice->kind == KX_DBKIND_PROCEDURE &&
          (object == reinterpret_cast<void*>(1) || object == reinterpret_cast<void*>(-1)))
        return S_OK;
      if (code == KX_DBN_CHANGED && notice->kind != KX_DBKIND_INDEX && notice->kind != KX_DBKIND_PRIMARY_KEY)
        return S_OK;
      // Gives null for a table object itself, so such notices end here; table items follow the
      // manager's own notices instead.
      KcDbTable* table = TableOfObject(notice->kind, notice->extra, object);
      if (!table) return S_OK;
      WaitCursor wait;
      HTREEITEM item = FindTableItem(table);
      if (!item) return S_OK;
      const uint32_t down = code == KX_DBN_DROPPED   ? KX_DBN_ITEM_DELETED
                            : code == KX_DBN_CREATED ? KX_DBN_ITEM_CREATED
                                                     : KX_DBN_ITEM_CHANGED;
      // Lives on the stack, so the column node may use it only during the call.
      KX_DBItemNotice itemNotice = {tree_, item, notice};
      int32_t answer = 0;
      columns_->OnNotify(down, &itemNotice, &answer);
      return S_OK;
    }
    case KXN_TABLES_LISTED:
    case KXN_TABLE_REMOVED:
    case KXN_TABLE_ADDED:
    case KXN_TABLE_CHANGED:
      OnTablesChanged(code, data);
      return S_OK;
    default:
      return S_OK;
  }
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateTableTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                            KX_DBPainterContext* context, int folderImage) {
  // No exception may leave this exported function; a failed construction is reported as null.
  try {
    return new kxdb::CKXDS_TableTreeView(registry, connection, context, folderImage);
  } catch (...) {
    return nullptr;
  }
}
