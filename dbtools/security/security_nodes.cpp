// The users, groups and logins categories of the object tree.
#include "security/security_nodes.h"

#include <cwchar>
#include <new>

#include "base/db_support.h"

namespace kxdb {

namespace {

// Shows users, groups and logins as tree categories through one shared class, with a constant
// SecurityKind per kind supplying the request codes, resources and commands. PopulateChildren
// reads object lists through the connection and hangs one item per named entry, either straight
// under the category or in folders filled when they are opened. Items keep pointers into those
// lists, so a list goes back to the database interface after its items are gone. AddImages has to
// run before the tree is filled, because image indexes later tell object items from folders.
constexpr int kCommandRefresh = 8139;
constexpr int kCommandDeleteUser = 8219;
constexpr int kCommandDeleteGroup = 8224;
constexpr UINT kFolderBitmap = 8352;

// The values follow the field order of SecurityKind: users are listed with 300, the list is handed
// back with 302 and one user is dropped with 301. The fields are all plain integers, so a swapped
// pair would still compile.
const SecurityKind kUsers = {300, 302, 301, 13, 8053, 8285, 8215, 8217, 8218, 1698, 1, 774};
const SecurityKind kGroups = {304, 306, 305, 14, 8054, 8286, 8220, 8222, 8223, 1700, 1, 258};
// Logins have grouped set to 0, so they take the flat path in PopulateChildren and their folder
// offset is not read.
const SecurityKind kLogins = {308, 310, 309, 15, 8214, 8287, 8353, 8354, 8355, 1702, 0, 0};

// An entry of an object list: its datum first, its display name in the second word.
const wchar_t* EntryName(void* entry) {
  if (!entry) return nullptr;
  return static_cast<const KcDbObjectEntry*>(entry)->name;
}

// The mask picks which of the two images is asked for and returned; -1 means the tree could not
// read the item.
int ItemImage(HWND tree, HTREEITEM item, UINT mask) {
  TVITEMW tv = {};
  tv.mask = mask;
  tv.hItem = item;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return -1;
  return mask == TVIF_SELECTEDIMAGE ? tv.iSelectedImage : tv.iImage;
}

void DeleteChildren(HWND tree, HTREEITEM item) {
  // The first child is fetched anew after each deletion, because a deleted handle cannot lead to
  // its sibling.
  for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetChild(tree, item))
    TreeView_DeleteItem(tree, child);
}

}  // namespace

CKXDS_DriverObject::CKXDS_DriverObject(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                       KX_DBPainterContext* context, const SecurityKind& kind)
    : CKXDS_DBObjectView(connection, context), kind_(kind), registry_(registry) {
  if (registry_) {
    registry_->AddRef();
    void* publisher = nullptr;
    // publisher_ keeps its null default when there is no registry or the query fails, and the
    // destructor tests for that.
    if (SUCCEEDED(registry_->QueryService(IID_IKX_Publisher, &publisher)))
      publisher_ = static_cast<IKX_Publisher*>(publisher);
  }
}

CKXDS_DriverObject::~CKXDS_DriverObject() {
  // The lists go back first, while the base class still has the connection whose transaction
  // FreeObjects needs.
  FreeFolders();
  FreeObjects(objects_);
  objects_ = nullptr;
  if (publisher_) publisher_->Release();
  if (registry_) registry_->Release();
}

// Clears the result before anything can fail, so a caller may pass a member whose old list it has
// just handed back and is left with null, not a stale pointer. Success with a null list counts as
// false.
bool CKXDS_DriverObject::ReadObjects(const wchar_t* folder, KCLIST* out) {
  *out = nullptr;
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return false;
  // The folder name travels in ownerName for this one call and is cleared right after it, so a
  // later request does not pick it up.
  t->ownerName = const_cast<wchar_t*>(folder);
  void* list = nullptr;
  const HRESULT hr = connection_->GetObjectList(kind_.listItem, &list);
  t->ownerName = nullptr;
  if (FAILED(hr)) return false;
  *out = static_cast<KCLIST>(list);
  return *out != nullptr;
}

void CKXDS_DriverObject::FreeObjects(KCLIST list) {
  if (!list) return;
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return;
  t->requestCode = kind_.freeRequest;
  t->detail.pointer = list;
  KcDbRequest(t);
  t->detail.pointer = nullptr;
  // The reset keeps the outcome of this cleanup from looking like a failure of the next request.
  KcDbResetError(t);
}

void CKXDS_DriverObject::ListObjects(KCLIST list, HTREEITEM parent) {
  if (!list) return;
  for (void* entry = KcListFirst(list); entry; entry = KcListNext(list)) {
    const wchar_t* name = EntryName(entry);
    if (!name || !*name) continue;
    // The item carries the entry pointer itself as its data, so the list must outlive the item.
    InsertTreeItem(name, objectImage_, objectImage_, reinterpret_cast<LPARAM>(entry), parent, tree_, 1);
  }
}

void CKXDS_DriverObject::FreeFolders() {
  for (Folder& folder : folders_) FreeObjects(folder.objects);
  folders_.clear();
}

// Looks through the direct children of the category. The image test keeps a user who is named like
// a folder from matching.
HTREEITEM CKXDS_DriverObject::FindFolderItem(const std::wstring& name) const {
  if (!tree_ || !categoryItem_) return nullptr;
  for (HTREEITEM child = TreeView_GetChild(tree_, categoryItem_); child;
       child = TreeView_GetNextSibling(tree_, child)) {
    if (ItemImage(tree_, child, TVIF_IMAGE) == folderImage_ && ItemText(tree_, child, 148) == name) return child;
  }
  return nullptr;
}

STDMETHODIMP CKXDS_DriverObject::GetCategoryName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = NewString(LoadText(kind_.categoryText));
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_DriverObject::AddImages(HIMAGELIST images) {
  if (!images) return E_INVALIDARG;
  objectImage_ = AddMaskedBitmap(images, kind_.objectBitmap);
  if (kind_.grouped) folderImage_ = AddMaskedBitmap(images, kFolderBitmap);
  return S_OK;
}

// Fills one level by one of three routes. Logins are listed flat. A category of users or groups
// asks for folder names and makes the folders, and opening a folder reads that folder's own
// objects. When no folder names come back, grouped_ becomes 0 and the objects are listed flat
// under the item.
STDMETHODIMP CKXDS_DriverObject::PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) {
  if (!tree || !item) return E_INVALIDARG;
  tree_ = tree;
  if (!kind_.grouped) {
    categoryItem_ = item;
    if (reload || !objects_) {
      // The items refer to the entries of the list they were made from: they go first.
      DeleteChildren(tree, item);
      FreeObjects(objects_);
      ReadObjects(nullptr, &objects_);
    }
    ListObjects(objects_, item);
    return S_OK;
  }
  if (isCategory) {
    categoryItem_ = item;
    KcDbTransaction* t = Transaction(connection_);
    void* block = nullptr;
    if (t && SUCCEEDED(connection_->GetObjectList(20, &block)) && block) {
      DeleteChildren(tree, item);
      FreeFolders();
      FreeObjects(objects_);
      objects_ = nullptr;
      grouped_ = 1;
      // The block is a run of zero-terminated names closed by an empty one. With admin, staff and
      // the closing empty name, the pointer moves on 6 characters twice and stops after two
      // folders.
      for (const wchar_t* name = static_cast<const wchar_t*>(block); *name; name += wcslen(name) + 1) {
        HTREEITEM folder = InsertTreeItem(name, folderImage_, folderImage_, 0, item, tree, 1);
        // The placeholder gives the folder a child, so it can be expanded before its objects have
        // been read.
        if (folder) InsertTreeItem(L"<empty>", folderImage_, folderImage_, 0, folder, tree, 1);
        folders_.push_back(Folder{name, nullptr});
      }
      KcDbFreeList(t, block);
      return S_OK;
    }
    grouped_ = 0;
  }
  if (grouped_ && !isCategory) {
    const std::wstring name = ItemText(tree, item, 98);
    if (name.empty()) {
      DeleteChildren(tree, item);
      FreeObjects(objects_);
      ReadObjects(nullptr, &objects_);
      ListObjects(objects_, item);
      return S_OK;
    }
    for (Folder& folder : folders_) {
      if (folder.name != name) continue;
      HTREEITEM category = categoryItem_;
      // The category handle is saved before this call and put back after it, because
      // FindFolderItem and OnNotify look for folders under the category, not under the folder just
      // opened.
      SetParentItem(tree, item);  // clears the folder's items, which refer to its old list
      categoryItem_ = category;
      FreeObjects(folder.objects);
      ReadObjects(folder.name.c_str(), &folder.objects);
      ListObjects(folder.objects, item);
      break;
    }
    return S_OK;
  }
  DeleteChildren(tree, item);
  FreeObjects(objects_);
  ReadObjects(nullptr, &objects_);
  ListObjects(objects_, item);
  return S_OK;
}

STDMETHODIMP CKXDS_DriverObject::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  const int32_t value = (image == objectImage_ || image == -1) ? kind_.objectKind : 0;
  if (kind) *kind = value;
  if (kind2) *kind2 = value;
  return S_OK;
}

STDMETHODIMP CKXDS_DriverObject::InsertObjectItem(HWND, HTREEITEM, int32_t, void*) { return S_OK; }

// Returns 1 when no drop is attempted: no drop request for the kind, no connection or transaction,
// or an empty name. Once the request has run the result is S_OK, and *deleted alone tells whether
// it worked.
STDMETHODIMP CKXDS_DriverObject::DeleteObject(HWND, IKcString* text, int, void* record, int* deleted) {
  if (!text || !deleted) return E_INVALIDARG;
  *deleted = 0;
  if (!kind_.deleteRequest || !connection_) return 1;
  const std::wstring name = TextOf(text);
  if (name.empty()) return 1;
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return 1;
  t->requestCode = kind_.deleteRequest;
  t->detail.text = name.c_str();
  t->requestArg3 = record;
  KcDbRequest(t);
  // detail.text points into the local name, so it must be cleared before the function returns.
  t->detail.text = nullptr;
  t->requestArg3 = nullptr;
  *deleted = t->errorCode == 0 ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CKXDS_DriverObject::GetCategoryMenu(HMENU* menu) {
  if (!menu) return E_INVALIDARG;
  *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kind_.categoryMenu));
  if (!*menu) return E_HANDLE;
  EnableMenuItem(*menu, kind_.categoryProperties, MF_BYCOMMAND | MF_GRAYED);
  return S_OK;
}

// Tells items apart by image alone. An image that is neither an object nor a folder gives S_OK
// with a null menu, so the caller has to test the handle too.
STDMETHODIMP CKXDS_DriverObject::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (!item || !menu) return E_INVALIDARG;
  *menu = nullptr;
  if (item->iImage == objectImage_) {
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kind_.itemMenu));
    return *menu ? S_OK : E_HANDLE;
  }
  if (kind_.grouped && item->iImage == folderImage_) {
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kind_.categoryMenu));
    if (!*menu) return E_HANDLE;
    EnableMenuItem(*menu, kCommandRefresh, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(*menu, kind_.categoryProperties, MF_BYCOMMAND | MF_GRAYED);
  }
  return S_OK;
}

STDMETHODIMP CKXDS_DriverObject::OnCommand(int command, HWND tree, int32_t, int* handled) {
  if (handled) *handled = 1;
  if (command == kind_.newCommand) {
    HTREEITEM caret = tree ? TreeView_GetSelection(tree) : nullptr;
    if (!caret) return S_OK;
    KX_DBPainterRequest request = {KX_DBVIEW_OBJECT_DETAILS, nullptr, tree, nullptr};
    // Without an answering details view the command ends here, still marked as handled.
    if (!Publish(publisher_, SubscriberPart(), KX_DBN_REQUEST, &request)) return S_OK;
    std::wstring folder;
    if (kind_.grouped && ItemImage(tree, caret, TVIF_SELECTEDIMAGE) == folderImage_)
      folder = ItemText(tree, caret, 148);
    // With a folder selected, its name goes into the notice as a pointer into the local string, so
    // it is good only while Publish runs. Otherwise the field is null.
    KX_DBNotice notice = {connection_,      kind_.objectKind,
                          kind_.objectKind, folder.empty() ? nullptr : const_cast<wchar_t*>(folder.c_str()),
                          nullptr,          0};
    Publish(publisher_, nullptr, KX_DBN_NEW_OBJECT, &notice);
    return S_OK;
  }
  if (command == kCommandDeleteUser && kind_.objectKind == KX_DBKIND_USER) return S_OK;
  if (command == kCommandDeleteGroup && kind_.objectKind == KX_DBKIND_GROUP) return S_OK;
  if (handled) *handled = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_DriverObject::OnNotify(uint32_t code, void* data, int32_t*) {
  if (code != KX_DBN_CREATED || !data) return S_OK;
  const auto* notice = static_cast<const KX_DBNotice*>(data);
  if (notice->kind != kind_.objectKind) return S_OK;
  const auto* record = static_cast<const uint8_t*>(notice->second ? notice->second : notice->object);
  if (!record || !tree_ || !categoryItem_) return S_OK;
  // A category that was not expanded yet gets no item, because its first expansion reads the list
  // from the database.
  if (!(TreeView_GetItemState(tree_, categoryItem_, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)) return S_OK;
  const auto* name = reinterpret_cast<const wchar_t*>(record);
  if (!*name) return S_OK;
  HTREEITEM parent = categoryItem_;
  if (kind_.grouped && grouped_) {
    // The offset counts bytes, so it is added before the cast: the folder name of a user starts at
    // byte 774 of the record, that of a group at byte 258.
    const auto* folder = reinterpret_cast<const wchar_t*>(record + kind_.folderTextOffset);
    parent = FindFolderItem(folder);
    if (!parent) return S_OK;
  }
  // The item holds the record of the notice, which joins neither objects_ nor a folder's list, so
  // FreeObjects does not hand it back.
  InsertTreeItem(name, objectImage_, objectImage_, reinterpret_cast<LPARAM>(record), parent, tree_, 1);
  return S_OK;
}

CKXDS_User::CKXDS_User(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context)
    : CKXDS_DriverObject(registry, connection, context, kUsers) {}
CKXDS_Group::CKXDS_Group(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context)
    : CKXDS_DriverObject(registry, connection, context, kGroups) {}
CKXDS_Login::CKXDS_Login(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context)
    : CKXDS_DriverObject(registry, connection, context, kLogins) {}

}  // namespace kxdb

extern "C" {

IKX_DBObjectTreeView* __stdcall CreateUserNode(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                               KX_DBPainterContext* context) {
  return new (std::nothrow) kxdb::CKXDS_User(registry, connection, context);
}

IKX_DBObjectTreeView* __stdcall CreateGroupNode(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                KX_DBPainterContext* context) {
  return new (std::nothrow) kxdb::CKXDS_Group(registry, connection, context);
}

IKX_DBObjectTreeView* __stdcall CreateLoginNode(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                KX_DBPainterContext* context) {
  return new (std::nothrow) kxdb::CKXDS_Login(registry, connection, context);
}

}  // extern "C"
