// The "Validation Rules" and "Display Formats" categories of the extended-attributes view:
// the stored attributes of the catalogue cache as items, their menus, and the New,
// Properties and Delete commands.
#include <string>

#include <algorithm>

#include "attributes/attribute_nodes.h"
#include "attributes/attribute_support.h"
#include "base/db_support.h"
#include "kxcommon/kc_hash.h"

namespace kxdb {

using namespace attributes;

namespace {

// These ids must match the items of menus 8029 and 8033: the menu methods gray entries by them and
// OnCommand switches on them.
constexpr int kNew = 8031;
constexpr int kProperties = 1456;
constexpr int kDelete = 8034;
constexpr int kCategoryProperties = 8032;

}  // namespace

// One class serves both categories. `formats_` picks the cache and the texts, `kind_` marks the
// notices sent and filters those received, so both are set from the same argument and must agree.
CKXDS_AttributeTree::CKXDS_AttributeTree(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                         KX_DBPainterContext* context, bool formats)
    : CKXDS_DBObjectView(connection, context),
      formats_(formats),
      kind_(formats ? KX_DBKIND_DISPLAY_FORMAT : KX_DBKIND_VALIDATION_RULE) {
  // A publisher obtained here is held until the destructor releases it; a failed query leaves the
  // member null, which the destructor tests for.
  if (registry && FAILED(registry->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_))))
    publisher_ = nullptr;
}

CKXDS_AttributeTree::~CKXDS_AttributeTree() {
  if (publisher_) publisher_->Release();
}

// Falls back to read-only when in doubt: without a connection, or when the flag cannot be read,
// the answer is true. PopulateChildren then leaves the catalogue alone and the menus gray their
// editing commands.
bool CKXDS_AttributeTree::ReadOnly() const {
  uint8_t flag = 1;
  if (!connection_ || FAILED(connection_->GetFlag1(&flag))) return true;
  return flag != 0;
}

// The tree item carries the record's address, not a copy, so the record must stay in the cache as
// long as the item may be used. A record without a name gets no item and the result is null.
HTREEITEM CKXDS_AttributeTree::InsertRecord(HWND tree, HTREEITEM parent, KcDbAttribute* record) {
  if (!record || !record->name) return nullptr;
  const int image = ImageOf(record);
  return InsertTreeItem(record->name, image, image, reinterpret_cast<LPARAM>(record), parent, tree, 1);
}

// Fills the category from the cache. The category item and tree window are remembered first, even
// if nothing can be listed, because OnNotify later adds newly created records under them.
STDMETHODIMP CKXDS_AttributeTree::PopulateChildren(int reload, int, HWND tree, HTREEITEM item) {
  if (!tree || !item) return E_INVALIDARG;
  categoryItem_ = item;
  tree_ = tree;
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return S_OK;
  // The flag goes up before the attempt, so a refusal is not tried again at the next expansion. A
  // read-only database skips this and leaves the flag down.
  if (!catalogEnsured_ && !ReadOnly()) {
    // The catalogue's tables are made when the database lacks them; a database that
    // refuses them simply lists nothing.
    catalogEnsured_ = true;
    if (!KcDbEnsureCatalog(t)) KcDbResetError(t);
  }
  // An absent cache is read even without `reload`. A failed read clears the error on the
  // transaction, so that it does not linger there for the next operation.
  if (reload || !Cache(t, formats_)) {
    if (!LoadCache(t, formats_, true)) KcDbResetError(t);
  }
  KCHASH cache = Cache(t, formats_);
  if (!cache || KcHashCount(cache) == 0) return S_OK;
  // The position of the walk is kept in the table itself, since KcHashNext gets nothing but the
  // cache. Code called from this loop must therefore not search or walk the same cache.
  for (void* entry = KcHashFirst(cache); entry; entry = KcHashNext(cache))
    InsertRecord(tree, item, static_cast<KcDbAttribute*>(entry));
  return S_OK;
}

STDMETHODIMP CKXDS_AttributeTree::GetObjectKind(int, int32_t* kind, int32_t* kind2) {
  if (kind) *kind = kind_;
  if (kind2) *kind2 = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_AttributeTree::InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) {
  if (!record) return E_INVALIDARG;
  if (kind == kind_ && parent) InsertRecord(tree, parent, static_cast<KcDbAttribute*>(record));
  return S_OK;
}

// Deletes nothing and reports 0. The drop of a rule or format runs through OnCommand and Delete
// instead.
STDMETHODIMP CKXDS_AttributeTree::DeleteObject(HWND, IKcString* text, int, void*, int* deleted) {
  if (!text || !deleted) return E_INVALIDARG;
  *deleted = 0;
  return S_OK;
}

// The menu handed out is detached from its resource, so the caller has to destroy it.
STDMETHODIMP CKXDS_AttributeTree::GetCategoryMenu(HMENU* menu) {
  if (!menu) return E_INVALIDARG;
  *menu = LoadPopup(8029);
  if (!*menu) return E_FAIL;
  EnableMenuItem(*menu, kCategoryProperties, MF_BYCOMMAND | MF_GRAYED);
  if (ReadOnly()) EnableMenuItem(*menu, kNew, MF_BYCOMMAND | MF_GRAYED);
  return S_OK;
}

STDMETHODIMP CKXDS_AttributeTree::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (!item || !menu) return E_INVALIDARG;
  *menu = LoadPopup(8033);
  if (!*menu) return E_FAIL;
  if (ReadOnly()) {
    EnableMenuItem(*menu, kDelete, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(*menu, kProperties, MF_BYCOMMAND | MF_GRAYED);
  }
  return S_OK;
}

// Asks the subscribers for the details view on behalf of this tree. Zero means that the view is
// not to be had, and both callers then stop before sending their notice, which would find no view
// to show it.
bool CKXDS_AttributeTree::AskDetailsView(HWND tree) {
  KX_DBPainterRequest request{KX_DBVIEW_OBJECT_DETAILS, nullptr, tree, nullptr};
  return Publish(publisher_, SubscriberPart(), KX_DBN_REQUEST, &request) != 0;
}

void CKXDS_AttributeTree::ShowProperties(HWND tree) {
  std::wstring name;
  if (!CaretText(tree, 255, nullptr, &name)) return;
  if (!AskDetailsView(tree)) return;
  KCHASH cache = Cache(Transaction(connection_), formats_);
  // Looked up after the view request rather than before, so the pointer is current even if a
  // subscriber changed the cache meanwhile. A name that is not cached sends the notice with a null
  // record.
  void* record = cache ? KcHashFind(cache, name.c_str()) : nullptr;
  KX_DBNotice notice{connection_, kind_, 0, record, nullptr, 0};
  Publish(publisher_, nullptr, KX_DBN_SHOW_OBJECT, &notice);
}

void CKXDS_AttributeTree::StartNew(HWND tree) {
  if (!AskDetailsView(tree)) return;
  KX_DBNotice notice{connection_, kind_, 0, nullptr, nullptr, 0};
  Publish(publisher_, nullptr, KX_DBN_NEW_OBJECT, &notice);
}

void CKXDS_AttributeTree::Delete(HWND tree) {
  HTREEITEM item = nullptr;
  std::wstring name;
  // The name is a copy of at most 255 characters for a format and 254 for a rule. It serves the
  // question, the lookup and the removal, and does not depend on the record staying alive.
  if (!CaretText(tree, formats_ ? 256 : 255, &item, &name)) return;
  const std::wstring question = FormatText(formats_ ? 8348 : 8349, name.c_str());
  if (!AskDrop(context_, context_ ? context_->mainWindow : tree, question)) return;
  // Set after the question is answered, so the user does not see the wait cursor over the box.
  WaitCursor wait;
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return;
  KCHASH cache = Cache(t, formats_);
  auto* record = cache ? static_cast<KcDbAttribute*>(KcHashFind(cache, name.c_str())) : nullptr;
  if (!record) {
    // Nothing stored goes by that name any more (the list was read again since).
    StatusText(context_, formats_ ? 9074 : 9075, SY_STATUS_ERROR, name.c_str());
    MessageBeep(MB_OK);
    return;
  }
  // Writer mode 1 deletes the row. Anything but Done has already been reported by WriteRow, and
  // the item stays. After Stale the cache has been read again, so `record` must not be used beyond
  // this call unless the result is Done.
  const Written written = WriteRow({context_, connection_, publisher_, tree, transactionalDdl_}, record, formats_, 1);
  if (written == Written::Done) {
    // The notice goes out while the record is still in the cache, so subscribers can read it or
    // compare its address before it is taken out.
    KX_DBNotice notice{connection_, kind_, 0, record, nullptr, 0};
    Publish(publisher_, SubscriberPart(), KX_DBN_DROPPED, &notice);
    // KcHashRemoveCurrent takes no key: it removes the entry found last. The search is repeated
    // because subscribers may have moved that position, and the comparison keeps another record of
    // the same name from being removed.
    if (KcHashFind(cache, name.c_str()) == record) KcHashRemoveCurrent(cache);
    TreeView_DeleteItem(tree, item);
    StatusText(context_, 150, 0);
  }
  KcDbResetError(t);
}

STDMETHODIMP CKXDS_AttributeTree::OnCommand(int command, HWND tree, int32_t, int* handled) {
  int taken = 1;
  switch (command) {
    case kProperties:
      ShowProperties(tree);
      break;
    case kNew:
      StartNew(tree);
      break;
    case kDelete:
      Delete(tree);
      break;
    default:
      taken = 0;
      break;
  }
  // An unknown command still returns S_OK; 0 in `handled` is what tells the caller to look
  // elsewhere.
  if (handled) *handled = taken;
  return S_OK;
}

STDMETHODIMP CKXDS_AttributeTree::OnNotify(uint32_t code, void* data, int32_t*) {
  if (code != KX_DBN_CREATED || !data) return S_OK;
  const auto* notice = static_cast<const KX_DBNotice*>(data);
  // Other trees' notices arrive here too. A notice for the other category or for another
  // connection is ignored, as its record belongs to a different cache.
  if (notice->kind != kind_ || !notice->second || notice->connection != connection_) return S_OK;
  // Before the first PopulateChildren there is no category item to add to. Nothing is lost, since
  // that call lists the whole cache.
  if (tree_ && categoryItem_) InsertRecord(tree_, categoryItem_, static_cast<KcDbAttribute*>(notice->second));
  return S_OK;
}

// ---- validation rules

STDMETHODIMP CKXDS_ValidationRuleTree::GetCategoryName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = NewString(L"Validation Rules");
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_ValidationRuleTree::AddImages(HIMAGELIST images) {
  // A negative result is raised to 0, so items then show the first image of the list instead of
  // carrying an invalid index.
  ruleImage_ = std::max(0, AddMaskedBitmap(images, 8023));
  return S_OK;
}

// ---- display formats

STDMETHODIMP CKXDS_DisplayFormatTree::GetCategoryName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = NewString(L"Display Formats");
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_DisplayFormatTree::AddImages(HIMAGELIST images) {
  stringImage_ = std::max(0, AddMaskedBitmap(images, 4012));
  numberImage_ = std::max(0, AddMaskedBitmap(images, 4013));
  dateImage_ = std::max(0, AddMaskedBitmap(images, 4014));
  dateTimeImage_ = std::max(0, AddMaskedBitmap(images, 8028));
  timeImage_ = std::max(0, AddMaskedBitmap(images, 8027));
  return S_OK;
}

// Maps the data type to its image: type 83, for example, gives the time image. A null record
// counts as type 0 and, like any code outside 80 to 84, gets -1.
int CKXDS_DisplayFormatTree::ImageOf(const KcDbAttribute* record) const {
  switch (record ? record->type : 0) {
    case 80:
      return stringImage_;
    case 81:
      return numberImage_;
    case 82:
      return dateImage_;
    case 83:
      return timeImage_;
    case 84:
      return dateTimeImage_;
    default:
      return -1;
  }
}

}  // namespace kxdb

using kxdb::CKXDS_DisplayFormatTree;
using kxdb::CKXDS_ValidationRuleTree;

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateValidationRuleTree(ISyServiceProvider* registry,
                                                                 IKX_DBConnection* connection,
                                                                 KX_DBPainterContext* context, int) {
  // Null when memory is short, because the nothrow form of new is used; callers must test the
  // result.
  return new (std::nothrow) CKXDS_ValidationRuleTree(registry, connection, context);
}

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateDisplayFormatTree(ISyServiceProvider* registry,
                                                                IKX_DBConnection* connection,
                                                                KX_DBPainterContext* context, int) {
  return new (std::nothrow) CKXDS_DisplayFormatTree(registry, connection, context);
}
