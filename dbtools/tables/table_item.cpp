// The column level below a table item: folders, columns, keys, indexes and triggers.
#include "tables/table_item.h"

#include <oleauto.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "base/db_support.h"

namespace kxdb {

namespace {

// Builds and serves the tree level below a table: folders for columns, indexes, foreign keys, the
// primary key and triggers, with their items. PopulateChildren has the table manager describe the
// table, then hangs the records on the items as data and points them back to their table, which
// the menus and DeleteObject rely on. Item kinds are recognized by image index, so AddImages must
// come first; folders share one image and are told apart by their label. After a drop the table
// record is brought in line, and notices from the painter update the items.
constexpr UINT kColumnsText = 8263, kIndexesText = 8278, kIndicesText = 8279, kForeignKeysText = 8277,
               kPrimaryKeyText = 8271, kEntityKeyText = 8276, kTriggersText = 8579;
constexpr UINT kAskDropPrimaryKey = 8329, kAskDropForeignKey = 8328, kAskDropIndex = 8327, kAskDropTrigger = 8585;
constexpr UINT kOpeningReferenced = 5915, kSearchingDependents = 5916, kIdle = 150;
constexpr size_t kColumnChars = 179;
constexpr size_t kFolderCompareChars = 99;

// A null tree or item gives a zeroed result, so callers that read lParam as a record see null.
TVITEMW ItemOf(HWND tree, HTREEITEM item) {
  TVITEMW data = {};
  data.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  data.hItem = item;
  if (tree && item) SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return data;
}

// The length limit is for names held in fixed arrays: reading stops at the array's size even if no
// terminator is found. A null pointer gives an empty string.
std::wstring Inline(const wchar_t* text, size_t chars) {
  return text ? std::wstring(text, wcsnlen(text, chars)) : std::wstring();
}

template <typename T>
std::vector<T*> Items(KCLIST list) {
  std::vector<T*> items;
  if (!list) return items;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    if (item) items.push_back(static_cast<T*>(item));
  return items;
}

// Takes `object` out of `list`; whether it was there.
bool TakeOut(KCLIST list, const void* object) {
  if (!list) return false;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    if (item == object) {
      // The entry just reached is the current one, so this removes it and leaves the object itself
      // allocated. Comparison is by address, not by name.
      KcListRemoveCurrent(list);
      return true;
    }
  }
  return false;
}

// A request that finds no row counts as success.
bool Failed(KcDbTransaction* t) { return t->errorCode != KC_DB_OK && t->errorCode != KC_DB_NO_ROW; }

bool DetailsViewAnswers(IKX_Publisher* publisher, IKX_Subscriber* sender, int32_t kind, HWND window) {
  KX_DBPainterRequest request = {kind, nullptr, window, nullptr};
  return Publish(publisher, sender, KX_DBN_REQUEST, &request) != 0;
}

}  // namespace

// Asks the host program whether a command applies to an object. It fails with E_FAIL when the
// painter is not hosted or the host lacks the service, so callers can tell no answer from an
// answer of disabled; *enabled is 0 in both cases.
HRESULT QueryHostCommand(KX_DBPainterContext* context, IKX_DBConnection* connection, int32_t command,
                         const wchar_t* objectName, const wchar_t* owner, const wchar_t* tableName, bool withDatabase,
                         int32_t* enabled) {
  if (enabled) *enabled = 0;
  if (!context || !context->registry || !(context->flags & KX_DBPAINTER_HOSTED)) return E_FAIL;
  IKX_HostDBCommands* host = nullptr;
  if (FAILED(context->registry->QueryService(IID_IKX_HostDBCommands, reinterpret_cast<void**>(&host))) || !host)
    return E_FAIL;
  IKcString* profile = nullptr;
  IKcString* database = nullptr;
  PDX_GetProfileAndDatabase(connection, &profile, &database);
  BSTR profileText = SysAllocString(TextOf(profile).c_str());
  // Optional texts stay null BSTRs when not given, and SysFreeString accepts null, so the loop at
  // the end can free all five alike.
  BSTR databaseText = withDatabase ? SysAllocString(TextOf(database).c_str()) : nullptr;
  BSTR nameText = objectName ? SysAllocString(objectName) : nullptr;
  BSTR ownerText = owner ? SysAllocString(owner) : nullptr;
  BSTR tableText = tableName ? SysAllocString(tableName) : nullptr;
  IKX_HostDBCommand* answer = nullptr;
  HRESULT hr =
      host->QueryCommand(command, profileText, databaseText, 0, 0, 0, 0, nameText, ownerText, tableText, &answer);
  if (SUCCEEDED(hr) && answer) {
    if (enabled) answer->GetEnabled(enabled);
    answer->Release();
  } else if (SUCCEEDED(hr)) {
    // Success without an answer object becomes a failure, so a success code means that a command
    // object was there to be asked.
    hr = E_FAIL;
  }
  for (BSTR text : {profileText, databaseText, nameText, ownerText, tableText}) SysFreeString(text);
  if (profile) profile->Release();
  if (database) database->Release();
  host->Release();
  return hr;
}

// Reads the driver items once, so that menus and folders need not ask for them again. The
// connection is held here with a reference of its own, which the destructor gives back.
CKXDS_TableItem::CKXDS_TableItem(int columnsOnly, ISyServiceProvider* registry, IKX_DBConnection* connection,
                                 KX_DBPainterContext* context, int folderImage)
    : CKXDS_DBObjectView(connection, context), registry_(registry), folderImage_(folderImage) {
  if (connection) {
    connection->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tableManager_));
    connectionHeld_ = connection;
    connectionHeld_->AddRef();
  }
  if (registry) registry->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_));
  primaryKeyDrop_ = DriverItem(connection, 197);
  primaryKeysSupported_ = DriverItem(connection, 195);
  foreignKeyDrop_ = DriverItem(connection, 198);
  foreignKeysSupported_ = DriverItem(connection, 196);
  caseSensitiveIds_ = DriverItem(connection, 101);
  columnsOnly_ = columnsOnly;
  noColumnAdd_ = DriverItem(connection, 181);
  triggersSupported_ = DriverItem(connection, 354);
  int32_t enabled = 0;
  // What counts is that the host answered at all; the enabled value is not looked at here. The
  // driver's trigger drop item is read only in that case.
  triggersOffered_ =
      SUCCEEDED(QueryHostCommand(context, connection, 8813, nullptr, nullptr, nullptr, false, &enabled)) ? 1 : 0;
  if (triggersOffered_) triggerDrop_ = DriverItem(connection, 357);
}

CKXDS_TableItem::~CKXDS_TableItem() {
  if (tableManager_) tableManager_->Release();
  if (connectionHeld_) connectionHeld_->Release();
  if (publisher_) publisher_->Release();
}

STDMETHODIMP CKXDS_TableItem::GetCategoryName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = NewString(L"TableInfo");
  return *name ? S_OK : E_OUTOFMEMORY;
}

// Succeeds with a null menu, since this level has no category menu of its own.
STDMETHODIMP CKXDS_TableItem::GetCategoryMenu(HMENU* menu) {
  if (menu) *menu = nullptr;
  return S_OK;
}

// The indexes stored here serve as type tags afterwards: GetObjectKind, GetItemMenu and OnCommand
// compare an item's image with them to learn what it stands for.
STDMETHODIMP CKXDS_TableItem::AddImages(HIMAGELIST images) {
  if (!images) return E_INVALIDARG;
  columnImage_ = AddMaskedBitmap(images, 8155);
  primaryKeyImage_ = AddMaskedBitmap(images, 8156);
  keyColumnImage_ = AddMaskedBitmap(images, 8294);
  foreignKeyImage_ = AddMaskedBitmap(images, 8161);
  indexImage_ = AddMaskedBitmap(images, 8162);
  triggerImage_ = AddMaskedBitmap(images, 8583);
  return S_OK;
}

STDMETHODIMP CKXDS_TableItem::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  int32_t value = 0, link = 0;
  // An unknown image of -1 is taken as a column. A folder image matches none of the branches and
  // gives kind 0, which DeleteObject then ignores.
  if (image == -1 || image == columnImage_ || image == keyColumnImage_) {
    value = KX_DBKIND_COLUMN;
  } else if (image == primaryKeyImage_) {
    value = KX_DBKIND_PRIMARY_KEY;
  } else if (image == foreignKeyImage_) {
    value = KX_DBKIND_FOREIGN_KEY;
  } else if (image == indexImage_) {
    value = KX_DBKIND_INDEX;
  } else if (image == triggerImage_) {
    // A trigger of a table: its table link is set (the notices' link flag).
    value = KX_DBKIND_PROCEDURE;
    link = 1;
  }
  if (kind) *kind = value;
  if (kind2) *kind2 = link;
  return S_OK;
}

KcDbTable* CKXDS_TableItem::TableOfItem(HWND tree, HTREEITEM item, HTREEITEM* tableItem) {
  if (tableItem) *tableItem = nullptr;
  if (!tree || !item) return nullptr;
  // The category is the topmost item of the path; the table item is the one below it.
  HTREEITEM at = item;
  HTREEITEM parent = TreeView_GetNextItem(tree, at, TVGN_PARENT);
  if (!parent) return nullptr;
  // For a column on the path category, table, folder, column, the loop starts with the column and
  // its folder. It moves up to folder and table, then to table and category, and stops because the
  // category has no parent, leaving the table item in at. The category itself has no table and
  // returns null earlier.
  while (HTREEITEM above = TreeView_GetNextItem(tree, parent, TVGN_PARENT)) {
    at = parent;
    parent = above;
  }
  if (tableItem) *tableItem = at;
  return reinterpret_cast<KcDbTable*>(ItemOf(tree, at).lParam);
}

// The labels double as search keys: FindFolder compares folder items with the text returned here,
// so a folder inserted under other text is not found by its kind. An unknown kind gives an empty
// label, which FindFolder rejects.
std::wstring CKXDS_TableItem::FolderLabel(int32_t kind) const {
  switch (kind) {
    case KX_DBKIND_COLUMN:
      return LoadText(kColumnsText);
    case KX_DBKIND_INDEX:
      // User language 1033 gets one spelling and other languages the other, which is why
      // GetItemMenu accepts both.
      return LoadText(GetUserDefaultLangID() == 1033 ? kIndexesText : kIndicesText);
    case KX_DBKIND_FOREIGN_KEY:
      return LoadText(kForeignKeysText);
    case KX_DBKIND_PRIMARY_KEY:
      return LoadText(kPrimaryKeyText);
    case KX_DBKIND_PROCEDURE:
      return LoadText(kTriggersText);
    default:
      return std::wstring();
  }
}

int CKXDS_TableItem::ImageOfKind(int32_t kind) const {
  switch (kind) {
    case KX_DBKIND_COLUMN:
      return columnImage_;
    case KX_DBKIND_INDEX:
      return indexImage_;
    case KX_DBKIND_FOREIGN_KEY:
      return foreignKeyImage_;
    case KX_DBKIND_PRIMARY_KEY:
      return primaryKeyImage_;
    case KX_DBKIND_PROCEDURE:
      return triggerImage_;
    default:
      // -2 stays apart from -1, which GetObjectKind would read as a column.
      return -2;
  }
}

// Looks through the direct children of the table item. Both texts are cut to 99 characters and
// compared without regard to case, so a label of 120 characters matches on its first 99. Null
// means that the folder is not shown.
HTREEITEM CKXDS_TableItem::FindFolder(HWND tree, HTREEITEM tableItem, int32_t kind) const {
  const std::wstring label = FolderLabel(kind).substr(0, kFolderCompareChars);
  if (label.empty() || !tree || !tableItem) return nullptr;
  for (HTREEITEM child = TreeView_GetNextItem(tree, tableItem, TVGN_CHILD); child;
       child = TreeView_GetNextItem(tree, child, TVGN_NEXT)) {
    // The folder image is tested first, so an item of another sort with the same text cannot
    // match.
    if (ItemOf(tree, child).iImage != folderImage_) continue;
    if (_wcsicmp(ItemText(tree, child, 511).substr(0, kFolderCompareChars).c_str(), label.c_str()) == 0) return child;
  }
  return nullptr;
}

std::wstring CKXDS_TableItem::DisplayText(int32_t kind, const void* object) const {
  if (!object) return std::wstring();
  // A column holds a pointer to its name, which may be null, while the other records begin with
  // the characters themselves. Passing the wrong kind would read a record as text.
  if (kind == KX_DBKIND_COLUMN) {
    const auto* column = static_cast<const KcDbTableColumn*>(object);
    return column->name ? std::wstring(column->name) : std::wstring();
  }
  // Keys, indexes and triggers have their name inline at their start.
  return Inline(static_cast<const wchar_t*>(object), KC_DB_OBJECT_NAME_CHARS);
}

// Rebuilds the level below one table item. It describes the table first and stops on an error
// before adding a folder. Then it adds the columns, which are shown in every case, and the other
// folders as far as the driver and the table allow.
STDMETHODIMP CKXDS_TableItem::PopulateChildren(int reload, int, HWND tree, HTREEITEM item) {
  if (!item || !tree) return E_INVALIDARG;
  tree_ = tree;
  categoryItem_ = item;
  auto* table = reinterpret_cast<KcDbTable*>(ItemOf(tree, item).lParam);
  if (!table) return S_OK;
  // Removes just the first child, so the item is expected to hold nothing but its placeholder at
  // this point.
  if (HTREEITEM placeholder = TreeView_GetNextItem(tree, item, TVGN_CHILD))
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(placeholder));
  HRESULT hr = tableManager_ ? tableManager_->DescribeTable(reload, &table) : E_FAIL;
  int32_t error = 0;
  // A successful result is not enough: the connection's error code is checked too, and an error
  // there with a good result is returned as E_FAIL.
  if (connectionHeld_) connectionHeld_->GetErrorCode(&error);
  if (FAILED(hr) || error != KC_DB_OK) return FAILED(hr) ? hr : E_FAIL;
  // Some folders below are conditional, so all handles are cleared first; a handle from the last
  // filling would otherwise remain for a folder not made this time.
  columnsFolder_ = indexesFolder_ = foreignKeysFolder_ = primaryKeyFolder_ = triggersFolder_ = nullptr;

  const int32_t noIndexes = DriverItem(connection_, 284);
  const std::wstring columnsLabel = FolderLabel(KX_DBKIND_COLUMN);
  columnsFolder_ = InsertTreeItem(columnsLabel.c_str(), folderImage_, folderImage_,
                                  reinterpret_cast<LPARAM>(table->columns), item, tree, 1);
  // Type names are added only in a hosted painter. While types is null, an item shows the bare
  // column name.
  const KcDbTypeList* types = nullptr;
  if (context_ && (context_->flags & KX_DBPAINTER_HOSTED) && connectionHeld_) {
    void* list = nullptr;
    if (SUCCEEDED(connectionHeld_->GetObjectList(KC_DB_REQ_TYPE_LIST, &list))) types = static_cast<KcDbTypeList*>(list);
  }
  const KcDbPrimaryKey* key = table->primaryKey;
  for (KcDbTableColumn* column : Items<KcDbTableColumn>(table->columns)) {
    // GetItemMenu goes from the column to its table to see whether it belongs to a web service.
    column->table = table;
    bool inKey = false;
    // The key lists column numbers, not positions. With key columns 3 and 1, the columns numbered
    // 3 and 1 get the key image. The second bound keeps the loop inside the array even if
    // columnCount is larger.
    if (key && !columnsOnly_)
      for (int32_t i = 0; i < key->columnCount && i < KC_DB_KEY_COLUMNS; ++i)
        if (key->columns[i] == column->number) inKey = true;
    std::wstring text = Inline(column->name, kColumnChars);
    if (types) {
      for (int32_t i = 0; i < types->count; ++i) {
        if (types->entries[i].typeId != column->typeNumber) continue;
        text += L" - ";
        text += Inline(types->entries[i].name, 128);
        break;
      }
      // Appends the size to the text. A column price of type decimal with dataType 4, length 10
      // and scale 2 reads "price - decimal(10,2)"; another type of length 30 ends in "(30)". Types
      // -2 and -3 use the declared size and show none when it is 0.
      if (column->lengthKind) {
        wchar_t size[48] = {};
        // The limit of 47 leaves the last of the 48 zeroed characters alone, so the text stays
        // terminated even when it is cut off.
        if (column->dataType == 4) _snwprintf(size, 47, L"(%ld,%d)", static_cast<long>(column->length), column->scale);
        else if (column->typeNumber == -2 || column->typeNumber == -3) {
          if (column->declaredSize) _snwprintf(size, 47, L"(%ld)", static_cast<long>(column->declaredSize));
        } else _snwprintf(size, 47, L"(%ld)", static_cast<long>(column->length));
        text += size;
      }
    }
    const int image = inKey ? keyColumnImage_ : columnImage_;
    InsertTreeItem(text.c_str(), image, image, reinterpret_cast<LPARAM>(column), columnsFolder_, tree, 0);
  }

  // Views opened for columns only and web service tables stop at the columns folder.
  const bool tableLike = !columnsOnly_ && !table->webService;
  if (!noIndexes && tableLike) {
    const std::wstring label = FolderLabel(KX_DBKIND_INDEX);
    indexesFolder_ = InsertTreeItem(label.c_str(), folderImage_, folderImage_, reinterpret_cast<LPARAM>(table->indexes),
                                    item, tree, 1);
    // A temporary table still gets the folder, but no index items in it.
    if (!table->temporary) {
      for (KcDbIndex* index : Items<KcDbIndex>(table->indexes)) {
        index->table = table;
        const std::wstring name = DisplayText(KX_DBKIND_INDEX, index);
        InsertTreeItem(name.c_str(), indexImage_, indexImage_, reinterpret_cast<LPARAM>(index), indexesFolder_, tree,
                       1);
      }
    }
  }
  // One reason is enough to show the folder: the driver supports foreign keys, can drop them, or
  // the table already has some. An empty folder is thus possible, and it gives the user a place to
  // add the first key.
  if (tableLike &&
      (foreignKeysSupported_ || foreignKeyDrop_ || (table->foreignKeys && KcListCount(table->foreignKeys)))) {
    const std::wstring label = FolderLabel(KX_DBKIND_FOREIGN_KEY);
    foreignKeysFolder_ = InsertTreeItem(label.c_str(), folderImage_, folderImage_,
                                        reinterpret_cast<LPARAM>(table->foreignKeys), item, tree, 1);
    for (KcDbForeignKey* foreign : Items<KcDbForeignKey>(table->foreignKeys)) {
      // DeleteObject finds the table through this pointer and gives up when it is null.
      foreign->table = table;
      const std::wstring name = DisplayText(KX_DBKIND_FOREIGN_KEY, foreign);
      InsertTreeItem(name.c_str(), foreignKeyImage_, foreignKeyImage_, reinterpret_cast<LPARAM>(foreign),
                     foreignKeysFolder_, tree, 1);
    }
  }
  if (tableLike && (primaryKeysSupported_ || primaryKeyDrop_ || key)) {
    // A driver without indexes gets a different label for the key folder; GetItemMenu recognizes
    // both.
    const std::wstring label = LoadText(noIndexes ? kEntityKeyText : kPrimaryKeyText);
    primaryKeyFolder_ = InsertTreeItem(label.c_str(), folderImage_, folderImage_,
                                       reinterpret_cast<LPARAM>(table->columns), item, tree, 1);
    if (key) {
      // key is a pointer to const, so the link back is written through the table.
      table->primaryKey->table = table;
      // Where the driver does not name its keys, the item repeats the folder label instead of
      // showing a name.
      const std::wstring name = DriverItem(connection_, 212) ? DisplayText(KX_DBKIND_PRIMARY_KEY, key) : label;
      InsertTreeItem(name.c_str(), primaryKeyImage_, primaryKeyImage_, reinterpret_cast<LPARAM>(key), primaryKeyFolder_,
                     tree, 1);
    }
  }
  if (tableLike && triggersSupported_) {
    const std::wstring label = FolderLabel(KX_DBKIND_PROCEDURE);
    triggersFolder_ = InsertTreeItem(label.c_str(), folderImage_, folderImage_,
                                     reinterpret_cast<LPARAM>(table->triggers), item, tree, 1);
    for (KcDbTrigger* trigger : Items<KcDbTrigger>(table->triggers)) {
      trigger->table = table;
      const std::wstring name = DisplayText(KX_DBKIND_PROCEDURE, trigger);
      InsertTreeItem(name.c_str(), triggerImage_, triggerImage_, reinterpret_cast<LPARAM>(trigger), triggersFolder_,
                     tree, 1);
    }
  }
  return hr;
}

// Describes the table again into a scratch record, so the shared record and the items pointing
// into it stay untouched, and tells whether the database now reports a primary key. False also
// covers a description that failed. With adopt set, the new key replaces table->primaryKey without
// freeing an old one, so call it that way only for a table that has none.
bool CKXDS_TableItem::FreshPrimaryKey(KcDbTable* table, bool adopt) {
  KcDbTransaction* t = Transaction(connection_);
  if (!t || !table) return false;
  auto* scratch = static_cast<KcDbTable*>(KcPoolAlloc(t->pool, sizeof(KcDbTable), nullptr));
  if (!scratch) return false;
  memset(scratch, 0, sizeof(*scratch));
  // The record was zeroed, so copying one character less than the array holds leaves a terminator.
  wcsncpy(scratch->name, table->name, KC_DB_OBJECT_NAME_CHARS - 1);
  // The owner is copied because the scratch record is freed as a whole; sharing the string would
  // free the table's own.
  if (table->owner) scratch->owner = KcPoolStrDup(t->pool, table->owner, nullptr);
  const bool described = KcDbDescribeTable(t, scratch, 0) != 0;
  // Clears what the description left behind, so the caller's next check of the transaction does
  // not see it.
  KcDbResetError(t);
  const bool hasKey = described && scratch->primaryKey != nullptr;
  if (hasKey && adopt) {
    table->primaryKey = scratch->primaryKey;
    table->primaryKey->table = table;
    table->keyInfo = scratch->keyInfo;
    // Ownership of the key has passed to the table. Without this line, freeing the scratch record
    // would free the key the table now uses.
    scratch->primaryKey = nullptr;
  }
  // The scratch record goes with a one-item list.
  KCLIST list = KcListCreate(t->pool, nullptr);
  if (list && KcListAppend(list, scratch)) {
    KcDbFreeResult(t, list);
  } else {
    if (list) KcListDestroy(list);
    // Fallback when the list cannot be built: the record is freed directly.
    KcDbFreeTable(t->pool, scratch);
  }
  return hasKey;
}

// Adds a tree item for a record that was just created and brings the table record up to date. A
// new index can also bring a primary key to light, and a new trigger is put into the table's own
// list.
STDMETHODIMP CKXDS_TableItem::InsertObjectItem(HWND tree, HTREEITEM tableItem, int32_t kind, void* record) {
  if (!record) return E_INVALIDARG;
  auto* table = reinterpret_cast<KcDbTable*>(ItemOf(tree, tableItem).lParam);
  HTREEITEM folder = FindFolder(tree, tableItem, kind);
  std::wstring text = DisplayText(kind, record);
  if (kind == KX_DBKIND_PRIMARY_KEY && !DriverItem(connection_, 212)) text = LoadText(kPrimaryKeyText);
  // The order of the tests matters: the database is asked again only for a new index on a table
  // with no known key, which is also what adopting a key requires.
  if (kind == KX_DBKIND_INDEX && table && !table->primaryKey && FreshPrimaryKey(table, true)) {
    // The database made the new index the table's primary key.
    HTREEITEM keyFolder = FindFolder(tree, tableItem, KX_DBKIND_PRIMARY_KEY);
    // The folder can be missing when the table had no key and the driver offered none, so it is
    // made on demand.
    if (!keyFolder) {
      const std::wstring label = LoadText(kPrimaryKeyText);
      keyFolder = InsertTreeItem(label.c_str(), folderImage_, folderImage_, reinterpret_cast<LPARAM>(table->columns),
                                 tableItem, tree, 1);
    }
    // The key arrived as a side effect of the index, so no one else has announced it; the notice
    // tells the other views.
    KX_DBNotice created = {connection_, KX_DBKIND_PRIMARY_KEY, 0, table->primaryKey, table->primaryKey, 0};
    Publish(publisher_, SubscriberPart(), KX_DBN_CREATED, &created);
    const std::wstring keyText = DriverItem(connection_, 212) ? DisplayText(KX_DBKIND_PRIMARY_KEY, table->primaryKey)
                                                              : LoadText(kPrimaryKeyText);
    if (keyFolder)
      InsertTreeItem(keyText.c_str(), primaryKeyImage_, primaryKeyImage_, reinterpret_cast<LPARAM>(table->primaryKey),
                     keyFolder, tree, 1);
  }
  if (kind == KX_DBKIND_PROCEDURE && table) {
    auto* trigger = static_cast<KcDbTrigger*>(record);
    KcDbTransaction* t = Transaction(connection_);
    // A table without triggers may have no list yet. It is created from the transaction's pool.
    if (!table->triggers && t) table->triggers = KcListCreate(t->pool, nullptr);
    bool listed = false;
    // The trigger may already be in the list, so it is looked for by address and added once at
    // most.
    for (void* item : Items<void>(table->triggers)) listed = listed || item == trigger;
    if (!listed && table->triggers) KcListAppend(table->triggers, trigger);
    trigger->table = table;
  }
  // A missing folder is no error: the level may not have been filled yet, and the table record has
  // been updated above.
  if (!folder) return S_OK;
  const int image = ImageOfKind(kind);
  return InsertTreeItem(text.c_str(), image, image, reinterpret_cast<LPARAM>(record), folder, tree, 1) ? S_OK : E_FAIL;
}

// Renames the item of a changed index, or of a primary key where the driver names its keys. Other
// kinds get E_FAIL, as do a missing folder and a missing new text.
HRESULT CKXDS_TableItem::ObjectChanged(const KX_DBItemNotice& notice) {
  const KX_DBNotice* request = notice.request;
  const bool named = DriverItem(connection_, 212) != 0;
  if (request->kind != KX_DBKIND_INDEX && !(request->kind == KX_DBKIND_PRIMARY_KEY && named)) return E_FAIL;
  HTREEITEM folder = FindFolder(notice.tree, notice.tableItem, request->kind);
  if (!folder || !request->second) return E_FAIL;
  for (HTREEITEM child = TreeView_GetNextItem(notice.tree, folder, TVGN_CHILD); child;
       child = TreeView_GetNextItem(notice.tree, child, TVGN_NEXT)) {
    // Matching goes by the record address stored in the item, since the old text may no longer
    // equal the record's name.
    if (reinterpret_cast<void*>(ItemOf(notice.tree, child).lParam) != request->object) continue;
    SendMessageW(notice.tree, WM_SETREDRAW, FALSE, 0);
    TVITEMW change = {};
    change.mask = TVIF_HANDLE | TVIF_TEXT;
    change.hItem = child;
    // The new record is used as text directly, which works because indexes and keys begin with
    // their name.
    change.pszText = static_cast<wchar_t*>(request->second);
    SendMessageW(notice.tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
    SendMessageW(notice.tree, WM_SETREDRAW, TRUE, 0);
    return S_OK;
  }
  return S_OK;
}

// Removes the item of a dropped object from its folder. Items are matched by displayed text here,
// not by address, so the record must still be readable when the notice arrives. No match is still
// S_OK.
HRESULT CKXDS_TableItem::ObjectDeleted(const KX_DBItemNotice& notice) {
  const KX_DBNotice* request = notice.request;
  if (request->kind == KX_DBKIND_PROCEDURE && request->object) {
    auto* trigger = static_cast<KcDbTrigger*>(request->object);
    // After DeleteObject has taken a trigger out of the list, this test fails and the code goes on
    // to remove the tree item.
    if (trigger->table && TakeOut(trigger->table->triggers, trigger)) {
      // A trigger its table still listed is only taken out of the list, its text freed.
      if (KcDbTransaction* t = Transaction(connection_); t && trigger->text) KcPoolFree(t->pool, trigger->text);
      // Cleared after the free, so a second notice for the same trigger does not free the text
      // again.
      trigger->text = nullptr;
      return S_OK;
    }
  }
  HTREEITEM folder = FindFolder(notice.tree, notice.tableItem, request->kind);
  const std::wstring text = DisplayText(request->kind, request->object);
  if (!folder || text.empty()) return E_FAIL;
  const int image = ImageOfKind(request->kind);
  // An unnamed key is shown under a label, so its text cannot be compared with the record's name.
  // A table has at most one primary key, which makes the image sufficient.
  const bool byImage = request->kind == KX_DBKIND_PRIMARY_KEY && !DriverItem(connection_, 212);
  for (HTREEITEM child = TreeView_GetNextItem(notice.tree, folder, TVGN_CHILD); child;
       child = TreeView_GetNextItem(notice.tree, child, TVGN_NEXT)) {
    if (ItemOf(notice.tree, child).iImage != image) continue;
    if (byImage || _wcsicmp(ItemText(notice.tree, child, 511).c_str(), text.c_str()) == 0) {
      SendMessageW(notice.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
      return S_OK;
    }
  }
  return S_OK;
}

// Sorts the item notices by code. A created object is taken from request->second, while a deleted
// one is read from request->object; a changed one uses object to find the item and second for the
// new text.
STDMETHODIMP CKXDS_TableItem::OnNotify(uint32_t code, void* data, int32_t*) {
  auto* notice = static_cast<KX_DBItemNotice*>(data);
  if (!notice || !notice->request) return S_OK;
  switch (code) {
    case KX_DBN_ITEM_DELETED:
      return ObjectDeleted(*notice);
    case KX_DBN_ITEM_CREATED:
      return InsertObjectItem(notice->tree, notice->tableItem, notice->request->kind, notice->request->second);
    case KX_DBN_ITEM_CHANGED:
      return ObjectChanged(*notice);
    default:
      return S_OK;
  }
}

// Drops a key, index or trigger in stages: ask the user, have the driver prepare the statement,
// run it, then adjust the table record. Most failures are reported to the user and still return
// S_OK, so the caller must go by *deleted, which becomes 1 only after the commit. The tree item is
// not removed here.
STDMETHODIMP CKXDS_TableItem::DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) {
  if (!text || !deleted) return E_INVALIDARG;
  *deleted = 0;
  int32_t kind = 0;
  GetObjectKind(image, &kind, nullptr);
  // Columns and folders end here without a question, because their kinds have no drop in this
  // method.
  if (!record || (kind != KX_DBKIND_PRIMARY_KEY && kind != KX_DBKIND_FOREIGN_KEY && kind != KX_DBKIND_INDEX &&
                  kind != KX_DBKIND_PROCEDURE))
    return S_OK;
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return E_FAIL;
  const std::wstring name = DisplayText(kind, record);
  const UINT ask = kind == KX_DBKIND_PRIMARY_KEY   ? kAskDropPrimaryKey
                   : kind == KX_DBKIND_FOREIGN_KEY ? kAskDropForeignKey
                   : kind == KX_DBKIND_INDEX       ? kAskDropIndex
                                                   : kAskDropTrigger;
  // Declining is not an error: the result is S_OK with nothing deleted.
  if (!AskDrop(context_, tree, FormatText(ask, name.c_str()))) return S_OK;

  KcDbTable* table = nullptr;
  switch (kind) {
    case KX_DBKIND_PRIMARY_KEY:
      table = static_cast<KcDbPrimaryKey*>(record)->table;
      break;
    case KX_DBKIND_FOREIGN_KEY:
      table = static_cast<KcDbForeignKey*>(record)->table;
      break;
    case KX_DBKIND_INDEX:
      table = static_cast<KcDbIndex*>(record)->table;
      break;
    default:
      table = static_cast<KcDbTrigger*>(record)->table;
      break;
  }
  // The link back to the table is set when the item is made; without it neither the owner nor the
  // lists can be reached.
  if (!table) return E_FAIL;
  WaitCursor wait;
  KcDbResetError(t);
  t->ownerName = table->owner;
  t->requestArg2 = tree;
  t->requestArg4 = nullptr;
  t->hookError.value = 0;
  KCLIST scratchList = nullptr, indexList = nullptr, remaining = nullptr;
  KcDbTable* copy = nullptr;
  // Gives back the helpers and clears the request arguments on every way out after this point.
  // Destroying the lists leaves their entries alone, and the copy is freed as one plain block
  // because its members still belong to the real table.
  auto release = [&]() {
    if (indexList) KcListDestroy(indexList);
    if (scratchList) KcListDestroy(scratchList);
    if (remaining) KcListDestroy(remaining);
    if (copy) KcPoolFree(t->pool, copy);
    t->requestArg3 = nullptr;
    t->requestArg2 = nullptr;
    t->ownerName = nullptr;
    t->hookError.value = 0;
  };
  bool queued = false;
  switch (kind) {
    case KX_DBKIND_PRIMARY_KEY:
      // The key is set to none: its constraint is dropped.
      t->requestArg3 = nullptr;
      t->hookError.pointer = record;
      t->requestCode = 206;
      queued = KcDbRequest(t) != 0;
      break;
    case KX_DBKIND_FOREIGN_KEY:
      remaining = KcListCreate(t->pool, nullptr);
      // The request gets the keys that are to remain together with the present list. With keys A,
      // B and C and B dropped, remaining holds A and C and hookError points to all three.
      for (void* item : Items<void>(table->foreignKeys))
        if (item != record && remaining) KcListAppend(remaining, item);
      t->requestArg3 = remaining;
      t->hookError.pointer = table->foreignKeys;
      t->requestCode = 209;
      queued = remaining && KcDbRequest(t) != 0;
      break;
    case KX_DBKIND_INDEX: {
      copy = static_cast<KcDbTable*>(KcPoolAlloc(t->pool, sizeof(KcDbTable), nullptr));
      if (copy) {
        // A shallow copy lets the request see a table whose only index is the one to drop, while
        // the real index list stays unchanged.
        memcpy(copy, table, sizeof(KcDbTable));
        indexList = KcListCreate(t->pool, nullptr);
        if (indexList) KcListAppend(indexList, record);
        copy->indexes = indexList;
        t->requestArg3 = copy;
        t->requestCode = 332;
        // Asks which form the driver takes. A nonzero answer means a list of tables, so the copy
        // goes with 331; otherwise the bare index record goes with 145. The error is reset in
        // between, so a refused question does not spoil the drop.
        const bool listForm = KcDbRequest(t) && t->answer.value != 0;
        KcDbResetError(t);
        if (listForm) {
          scratchList = KcListCreate(t->pool, nullptr);
          if (scratchList) KcListAppend(scratchList, copy);
          t->requestArg3 = scratchList;
          t->requestCode = 331;
        } else {
          t->requestArg3 = record;
          t->requestCode = 145;
        }
        // requestArg3 is null if the scratch list could not be made, and then no request is sent.
        queued = t->requestArg3 && indexList && KcDbRequest(t) != 0;
      }
      break;
    }
    default:
      t->requestArg3 = record;
      t->requestCode = 353;
      queued = KcDbRequest(t) != 0;
      break;
  }
  if (!queued || Failed(t)) {
    // A request can be refused without an error code, for example when a list could not be
    // created. Setting one gives the report a failure to show.
    if (!Failed(t)) t->errorCode = KC_DB_ERROR;
    ReportDbError(context_, connection_, tree);
    release();
    return S_OK;
  }
  // The helpers were needed just to prepare the statement, so they go before it is run.
  release();
  KcDbResetError(t);
  if (transactionalDdl_ && !KcDbBeginTransaction(t)) {
    ReportDbError(context_, connection_, tree);
    return S_OK;
  }
  PDT_ExecuteDBIRequest(publisher_, connection_, context_, tree);
  if (Failed(t)) {
    ReportDbError(context_, connection_, tree);
    RollbackIfTransactional(t, transactionalDdl_);
    // Statements left over from a failed run are thrown away, or the next request would run them
    // too.
    if (t->statementList) {
      KcListDestroyWithItems(t->statementList);
      t->statementList = nullptr;
    }
    KcDbResetError(t);
    return S_OK;
  }
  CommitIfTransactional(t, transactionalDdl_);
  *deleted = 1;
  // The table record follows the database.
  switch (kind) {
    case KX_DBKIND_PRIMARY_KEY: {
      // The record is now unlinked from the table but still readable, and its name is needed just
      // below.
      table->primaryKey = nullptr;
      table->keyInfo = -1;
      // The index the database made for the key went with it.
      const std::wstring keyName = DisplayText(KX_DBKIND_PRIMARY_KEY, record);
      for (KcDbIndex* index : Items<KcDbIndex>(table->indexes)) {
        // Only an index that is marked not editable and has the same name as the key is taken to
        // belong to it. An index that the user made under another name stays.
        if (!index->notEditable || DisplayText(KX_DBKIND_INDEX, index) != keyName) continue;
        // Removing entries inside the loop works because Items has already copied the pointers.
        TakeOut(table->indexes, index);
        KX_DBNotice gone = {connection_, KX_DBKIND_INDEX, 0, index, nullptr, 0};
        Publish(publisher_, SubscriberPart(), KX_DBN_DROPPED, &gone);
      }
      break;
    }
    case KX_DBKIND_FOREIGN_KEY:
      TakeOut(table->foreignKeys, record);
      break;
    case KX_DBKIND_INDEX:
      TakeOut(table->indexes, record);
      // Dropping an index can take the primary key with it, so the database is asked again. The
      // key is not adopted, since the table still has its own record.
      if (table->primaryKey && !FreshPrimaryKey(table, false)) {
        // The notice is filled in before the pointer is cleared, because it has to carry the old
        // key.
        KX_DBNotice dropped = {connection_, KX_DBKIND_PRIMARY_KEY, 0, table->primaryKey, nullptr, 0};
        table->primaryKey = nullptr;
        table->keyInfo = -1;
        Publish(publisher_, SubscriberPart(), KX_DBN_DROPPED, &dropped);
      }
      break;
    default:
      TakeOut(table->triggers, record);
      break;
  }
  KcDbResetError(t);
  return S_OK;
}

// Chooses the menu by image, and for folders also by label, then grays what the driver or the
// table does not allow. S_OK with a null menu is possible for an unknown image or folder text, so
// the caller tests the handle.
STDMETHODIMP CKXDS_TableItem::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (!item || !menu) return E_INVALIDARG;
  *menu = nullptr;
  HWND tree = tree_;
  const int image = item->iImage;
  // menu is read when the lambda is called, so gray may be used only after a menu has been loaded.
  auto gray = [&](UINT id) { EnableMenuItem(*menu, id, MF_BYCOMMAND | MF_GRAYED); };
  if (image == folderImage_) {
    const std::wstring text = tree ? ItemText(tree, item->hItem, 511) : std::wstring();
    HTREEITEM tableItem = tree ? TreeView_GetNextItem(tree, item->hItem, TVGN_PARENT) : nullptr;
    auto* table = tableItem ? reinterpret_cast<KcDbTable*>(ItemOf(tree, tableItem).lParam) : nullptr;
    const bool webService = table && table->webService;
    auto is = [&](UINT id) { return _wcsicmp(text.c_str(), LoadText(id).c_str()) == 0; };
    if (is(kColumnsText)) {
      *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8342));
      if (*menu && (columnsOnly_ || noColumnAdd_ || webService)) gray(1694);
    } else if (is(kPrimaryKeyText) || is(kEntityKeyText)) {
      *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8310));
      // A second primary key is not offered, nor a first one where the driver does not support
      // them.
      if (*menu && ((table && table->primaryKey) || !primaryKeysSupported_)) gray(1696);
    } else if (is(kForeignKeysText)) {
      *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8309));
      if (*menu && !foreignKeysSupported_) gray(1692);
    } else if (is(kIndexesText) || is(kIndicesText)) {
      *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8311));
      if (*menu && DriverItem(connection_, 284)) gray(1678);
    } else if (is(kTriggersText)) {
      *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8584));
      if (*menu && !triggersOffered_) {
        HMENU popup = GetSubMenu(*menu, 0);
        // Both calls name position 0 because the remaining entries move up: the first two entries
        // of the popup are removed.
        DeleteMenu(popup, 0, MF_BYPOSITION);
        DeleteMenu(popup, 0, MF_BYPOSITION);
      }
    } else {
      return S_OK;
    }
    if (!*menu) return E_HANDLE;
    // Grayed in all of the folder menus, whichever was loaded above.
    gray(8067);
    return S_OK;
  }
  if (image == primaryKeyImage_) {
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8332));
    if (!*menu) return E_HANDLE;
    if (!primaryKeyDrop_) gray(1704);
    if (DriverItem(connection_, 284)) gray(5543);
  } else if (image == foreignKeyImage_) {
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8333));
    if (!*menu) return E_HANDLE;
    if (!foreignKeyDrop_) gray(1704);
  } else if (image == indexImage_) {
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8334));
    if (!*menu) return E_HANDLE;
    if (DriverItem(connection_, 284)) gray(1704);
  } else if (image == columnImage_ || image == keyColumnImage_) {
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8343));
    if (!*menu) return E_HANDLE;
    if (!DriverItem(connection_, 129) || columnsOnly_) gray(8350);
    if (columnsOnly_) gray(8346);
    const auto* column = reinterpret_cast<const KcDbTableColumn*>(item->lParam);
    // The link to the table, set in PopulateChildren, is what lets a single column show that it
    // comes from a web service.
    if (column && column->table && column->table->webService) gray(8346);
  } else if (image == triggerImage_) {
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(8582));
    if (!*menu) return E_HANDLE;
    const auto* trigger = reinterpret_cast<const KcDbTrigger*>(item->lParam);
    const KcDbTable* table = trigger ? trigger->table : nullptr;
    const std::wstring name = trigger ? Inline(trigger->name, KC_DB_OBJECT_NAME_CHARS) : std::wstring();
    const std::wstring tableName = table ? Inline(table->name, KC_DB_OBJECT_NAME_CHARS) : std::wstring();
    int32_t editable = 0;
    // The host is asked about this particular trigger. With an answer, the commands stay in the
    // menu and are grayed if it says no; without one, they are removed.
    const bool answered = SUCCEEDED(QueryHostCommand(
        context_, connection_, 8814, name.c_str(), table ? table->owner : nullptr, tableName.c_str(), true, &editable));
    if (answered) {
      if (!editable) {
        for (UINT id : {8814u, 8857u, 8815u, 8816u}) gray(id);
      }
      // Dropping needs both the driver's support and a trigger that the host lets the user edit.
      if (!triggerDrop_ || !editable) gray(1704);
    } else {
      HMENU popup = GetSubMenu(*menu, 0);
      // Deleting at position 0 six times removes the first six entries, since the rest move up
      // after each call.
      for (int i = 0; i < 6; ++i) DeleteMenu(popup, 0, MF_BYPOSITION);
    }
  }
  return S_OK;
}

// Works on the selected item. The three commands for new objects go out as notices, and 5543 opens
// the layouts of tables joined by a key. Other commands leave *handled at 0, so the caller can
// pass them on.
STDMETHODIMP CKXDS_TableItem::OnCommand(int command, HWND tree, int32_t, int* handled) {
  if (!handled) return E_INVALIDARG;
  *handled = 0;
  HTREEITEM selected = tree ? TreeView_GetNextItem(tree, nullptr, TVGN_CARET) : nullptr;
  if (!selected) return S_OK;
  const TVITEMW data = ItemOf(tree, selected);
  switch (command) {
    case 1678:
    case 1692:
    case 1696: {
      const int32_t kind = command == 1678   ? KX_DBKIND_INDEX
                           : command == 1692 ? KX_DBKIND_FOREIGN_KEY
                                             : KX_DBKIND_PRIMARY_KEY;
      HTREEITEM tableItem = nullptr;
      // The selection may be a folder or an item in it, so the table is found by walking up the
      // tree.
      KcDbTable* table = TableOfItem(tree, selected, &tableItem);
      if (table && DetailsViewAnswers(publisher_, SubscriberPart(), KX_DBVIEW_OBJECT_DETAILS, tree)) {
        KX_DBNotice notice = {connection_, kind, 0, table, nullptr, 0};
        Publish(publisher_, SubscriberPart(), KX_DBN_NEW_OBJECT, &notice);
      }
      *handled = 1;
      return S_OK;
    }
    case 5543: {
      WaitCursor wait;
      // A foreign key leads to the one table it refers to; a primary key leads to all the tables
      // that depend on its own.
      if (data.iImage == foreignKeyImage_ && data.lParam) {
        const auto* key = reinterpret_cast<const KcDbForeignKey*>(data.lParam);
        StatusText(context_, kOpeningReferenced, 0);
        IKcString* owner =
            key->referencedOwner[0] ? NewString(Inline(key->referencedOwner, KC_DB_OBJECT_NAME_CHARS)) : nullptr;
        IKcString* name = NewString(Inline(key->referencedTable, KC_DB_OBJECT_NAME_CHARS));
        KcDbTable* referenced = nullptr;
        if (tableManager_ && name) tableManager_->FindTable(owner, name, &referenced);
        if (owner) owner->Release();
        if (name) name->Release();
        // The painter is asked for a view only after the referenced table has been found, so a
        // failed search opens nothing.
        if (referenced && DetailsViewAnswers(publisher_, SubscriberPart(), KX_DBVIEW_OBJECT_TREE, tree)) {
          KX_DBNotice own = {connection_, KX_DBKIND_TABLE, 0, key->table, nullptr, 0};
          Publish(publisher_, SubscriberPart(), KX_DBN_OPEN_LAYOUT, &own);
          KX_DBNotice other = {connection_, KX_DBKIND_TABLE, 0, referenced, nullptr, 0};
          Publish(publisher_, SubscriberPart(), KX_DBN_OPEN_LAYOUT, &other);
        }
      } else if (data.iImage == primaryKeyImage_ && data.lParam) {
        const auto* key = reinterpret_cast<const KcDbPrimaryKey*>(data.lParam);
        StatusText(context_, kSearchingDependents, 0);
        KcDbTransaction* t = Transaction(connection_);
        if (key->table && t && DetailsViewAnswers(publisher_, SubscriberPart(), KX_DBVIEW_OBJECT_TREE, tree)) {
          KX_DBNotice own = {connection_, KX_DBKIND_TABLE, 0, key->table, nullptr, 0};
          Publish(publisher_, SubscriberPart(), KX_DBN_OPEN_LAYOUT, &own);
          KCLIST dependents = nullptr;
          if (KcDbListDependentTables(t, key->table, &dependents) && dependents) {
            for (KcDbTable* dependent : Items<KcDbTable>(dependents)) {
              IKcString* owner = dependent->owner ? NewString(dependent->owner) : nullptr;
              IKcString* name = NewString(Inline(dependent->name, KC_DB_OBJECT_NAME_CHARS));
              KcDbTable* found = nullptr;
              // The dependent records belong to the result list freed below. The table manager's
              // own record is looked up and put into the notice instead, and a table it does not
              // find is skipped.
              if (tableManager_ && name) tableManager_->FindTable(owner, name, &found);
              if (owner) owner->Release();
              if (name) name->Release();
              if (!found) continue;
              KX_DBNotice open = {connection_, KX_DBKIND_TABLE, 0, found, nullptr, 0};
              Publish(publisher_, SubscriberPart(), KX_DBN_OPEN_LAYOUT, &open);
            }
            // Frees the dependent records together with the list, so none of them may be used
            // after this.
            KcDbFreeResult(t, dependents);
          }
          KcDbResetError(t);
        }
      }
      // Puts back the idle text on each path through this command, including those that opened
      // nothing.
      StatusText(context_, kIdle, 0);
      *handled = 1;
      return S_OK;
    }
    default:
      return S_OK;
  }
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateTableItem(int columnsOnly, ISyServiceProvider* registry,
                                                        IKX_DBConnection* connection, KX_DBPainterContext* context,
                                                        int folderImage) {
  // Callers see a plain C-style factory, so an exception from the constructor is turned into null
  // and does not cross the module boundary.
  try {
    return new kxdb::CKXDS_TableItem(columnsOnly, registry, connection, context, folderImage);
  } catch (...) {
    return nullptr;
  }
}
