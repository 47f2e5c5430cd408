// The edit-style category node of the extended-attributes view.
#include "attributes/edit_style_node.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "base/db_support.h"

namespace kxdb {

namespace {

constexpr int kCommandNew = 8031;
constexpr int kCommandCategoryProperties = 8032;
constexpr int kCommandDelete = 8034;
constexpr int kCommandProperties = 1456;
constexpr UINT kCategoryMenu = 8029;
constexpr UINT kItemMenu = 8033;

// The run-time context a drop-down report style needs, kept between commands:
// {1412C760-3542-11D3-814E-00104BA05E59}
constexpr IID kRuntimeContextService = {0x1412C760, 0x3542, 0x11D3, {0x81, 0x4E, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};

// Bitmaps in the order they are added, and the kind (85-91) each one shows.
constexpr UINT kBitmaps[kStyleKindCount] = {8020, 8015, 8022, 8018, 8021, 8019, 9050};
constexpr int32_t kBitmapKinds[kStyleKindCount] = {85, 88, 87, 89, 90, 86, 91};

// The first item on the tree's second level (a child of a top-level item) named `name`,
// ignoring case; null when there is none.
HTREEITEM FindChildItem(HWND tree, const wchar_t* name) {
  for (HTREEITEM top = TreeView_GetRoot(tree); top; top = TreeView_GetNextSibling(tree, top)) {
    for (HTREEITEM child = TreeView_GetChild(tree, top); child; child = TreeView_GetNextSibling(tree, child))
      if (_wcsicmp(ItemText(tree, child, 4094).c_str(), name) == 0) return child;
  }
  return nullptr;
}

bool ReadOnly(IKX_DBConnection* connection) {
  uint8_t flag = 0;
  return connection && SUCCEEDED(connection->GetFlag1(&flag)) && flag != 0;
}

}  // namespace

CKXDS_EditStyleTree::CKXDS_EditStyleTree(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                         KX_DBPainterContext* context)
    : CKXDS_DBObjectView(connection, context), registry_(registry) {
  if (registry_) {
    registry_->AddRef();
    void* publisher = nullptr;
    if (SUCCEEDED(registry_->QueryService(IID_IKX_Publisher, &publisher)))
      publisher_ = static_cast<IKX_Publisher*>(publisher);
  }
}

CKXDS_EditStyleTree::~CKXDS_EditStyleTree() {
  if (registry_) registry_->Release();
  if (publisher_) publisher_->Release();
}

int CKXDS_EditStyleTree::EditStyleImage(int32_t kind) const {
  for (int i = 0; i < kStyleKindCount; ++i)
    if (kBitmapKinds[i] == kind) return images_[i];
  return 0;
}

STDMETHODIMP CKXDS_EditStyleTree::GetCategoryName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = NewString(LoadText(8281));
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_EditStyleTree::AddImages(HIMAGELIST images) {
  if (!images) return E_INVALIDARG;
  for (int i = 0; i < kStyleKindCount; ++i) images_[i] = std::max(0, AddMaskedBitmap(images, kBitmaps[i]));
  return S_OK;
}

HTREEITEM CKXDS_EditStyleTree::InsertStyleItem(const wchar_t* name, int32_t kind, LPARAM data, HTREEITEM parent) {
  if (!name || !*name || !tree_ || FindChildItem(tree_, name)) return nullptr;
  const int image = EditStyleImage(kind);
  return InsertTreeItem(name, image, image, data, parent, tree_, 1);
}

STDMETHODIMP CKXDS_EditStyleTree::PopulateChildren(int reload, int, HWND tree, HTREEITEM item) {
  if (!tree || !item) return E_INVALIDARG;
  categoryItem_ = item;
  tree_ = tree;
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return E_FAIL;
  if (reload) KcDbReloadEditStyles(t);
  else if (!KcDbEditStylesLoaded(t)) KcDbLoadEditStyles(t);
  const int32_t count = KcDbStoredEditStyleCount(t);
  for (int32_t i = 0; i < count; ++i) {
    const KcDbStoredEditStyle* style = KcDbStoredEditStyleAt(t, i);
    if (!style || style->sequence != 1) continue;
    InsertStyleItem(style->name, style->kindCode, reinterpret_cast<LPARAM>(style), item);
  }
  KcDbResetError(t);
  return S_OK;
}

STDMETHODIMP CKXDS_EditStyleTree::GetObjectKind(int, int32_t* kind, int32_t* kind2) {
  if (kind) *kind = KX_DBKIND_EDIT_STYLE;
  if (kind2) *kind2 = KX_DBKIND_EDIT_STYLE;
  return S_OK;
}

STDMETHODIMP CKXDS_EditStyleTree::InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) {
  if (!record) return E_INVALIDARG;
  if (kind != KX_DBKIND_EDIT_STYLE || !parent) return S_OK;
  if (tree) tree_ = tree;
  const auto* row = static_cast<const KcDbEditStyleRow*>(record);
  InsertStyleItem(row->name, row->typeCode, reinterpret_cast<LPARAM>(record), parent);
  return S_OK;
}

STDMETHODIMP CKXDS_EditStyleTree::DeleteObject(HWND, IKcString* text, int, void*, int* deleted) {
  if (!text || !deleted) return E_INVALIDARG;
  *deleted = 0;
  KcDbTransaction* t = Transaction(connection_);
  const std::wstring name = TextOf(text);
  if (!t || name.empty()) return S_OK;
  t->requestCode = KC_DB_REQ_DELETE_EDIT_STYLE;
  t->detail.text = name.c_str();
  KcDbRequest(t);
  t->detail.text = nullptr;
  *deleted = t->errorCode == 0 ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CKXDS_EditStyleTree::GetCategoryMenu(HMENU* menu) {
  if (!menu) return E_INVALIDARG;
  *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kCategoryMenu));
  if (!*menu) return E_HANDLE;
  EnableMenuItem(*menu, kCommandCategoryProperties, MF_BYCOMMAND | MF_GRAYED);
  if (ReadOnly(connection_)) EnableMenuItem(*menu, kCommandNew, MF_BYCOMMAND | MF_GRAYED);
  return S_OK;
}

STDMETHODIMP CKXDS_EditStyleTree::GetItemMenu(const TVITEMW*, HMENU* menu) {
  if (!menu) return E_INVALIDARG;
  *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kItemMenu));
  if (!*menu) return E_HANDLE;
  if (ReadOnly(connection_)) {
    EnableMenuItem(*menu, kCommandDelete, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(*menu, kCommandProperties, MF_BYCOMMAND | MF_GRAYED);
  }
  return S_OK;
}

SyIdeContext* CKXDS_EditStyleTree::RuntimeContext() {
  SyIdeContext* candidate = nullptr;
  void* service = nullptr;
  if (registry_ && SUCCEEDED(registry_->QueryService(kRuntimeContextService, &service)) && service) {
    candidate = static_cast<SyIdeContext*>(service);
    if (candidate->session) return candidate;
  }
  if (!candidate && registry_ && SUCCEEDED(registry_->QueryService(IID_ISyIdeContext, &service)) && service)
    candidate = static_cast<SyIdeContext*>(service);
  if (!candidate) candidate = context_ ? context_->ide : nullptr;
  if (!candidate) return nullptr;
  runtime_ = *candidate;
  if (!runtime_.session && context_) {
    // A context bound to the run time for the current target, found or made.
    KX_DBPainterContext* bound = PDT_FindRuntimeLibraryPath(context_, LoadText(8567).c_str(), 1);
    if (bound && bound->session) runtime_.session = bound->session;
  }
  return &runtime_;
}

void CKXDS_EditStyleTree::PrepareRequest(uint8_t mode) {
  request_ = GvEditStyleRequest{};
  SyIdeContext* runtime = RuntimeContext();
  if (runtime) {
    runtime_ = *runtime;
    // The editor writes the style through this connection.
    runtime_.transaction = Transaction(connection_);
    request_.context = &runtime_;
  }
  request_.pool = context_ ? context_->pool : nullptr;
  request_.callerKind = 1;  // the option word: bit 0
  request_.caption = context_ ? context_->title : nullptr;
  request_.style = nullptr;
  request_.flags = mode;
}

bool CKXDS_EditStyleTree::DeleteStyle(HWND tree, HTREEITEM item) {
  KcDbTransaction* t = Transaction(connection_);
  const std::wstring name = ItemText(tree, item, 30);
  if (!t || name.empty()) return false;
  if (!AskDrop(context_, context_ ? context_->mainWindow : nullptr, FormatText(8347, name.c_str()))) return false;
  WaitCursor wait;
  if (!KcDbEditStylesLoaded(t)) KcDbLoadEditStyles(t);
  // The record the painter's views may show, looked up before the catalogue forgets it.
  const KcDbStoredEditStyle* record = KcDbFindStoredEditStyle(t, name.c_str());
  t->requestCode = KC_DB_REQ_DELETE_EDIT_STYLE;
  t->detail.text = name.c_str();
  KcDbRequest(t);
  t->detail.text = nullptr;
  if (t->errorCode != 0) {
    StatusText(context_, 8330, SY_STATUS_ERROR, name.c_str(), t->message);
    MessageBeep(MB_ICONEXCLAMATION);
    KcDbResetError(t);
    return false;
  }
  KX_DBNotice notice = {connection_, KX_DBKIND_EDIT_STYLE, 0, const_cast<KcDbStoredEditStyle*>(record), nullptr, 0};
  Publish(publisher_, SubscriberPart(), KX_DBN_DROPPED, &notice);
  TreeView_DeleteItem(tree, item);
  return true;
}

STDMETHODIMP CKXDS_EditStyleTree::OnCommand(int command, HWND tree, int32_t, int* handled) {
  if (handled) *handled = 1;
  switch (command) {
    case kCommandDelete: {
      HTREEITEM caret = tree ? TreeView_GetSelection(tree) : nullptr;
      if (caret) DeleteStyle(tree, caret);
      return S_OK;
    }
    case kCommandProperties: {
      HTREEITEM caret = tree ? TreeView_GetSelection(tree) : nullptr;
      KcDbTransaction* t = Transaction(connection_);
      if (!caret || !t) return S_OK;
      const std::wstring name = ItemText(tree, caret, 30);
      if (name.empty()) return S_OK;
      PrepareRequest(GV_ES_CATALOGUE);
      KX_DBPainterRequest show = {KX_DBVIEW_OBJECT_DETAILS, nullptr, tree, nullptr};
      if (!Publish(publisher_, SubscriberPart(), KX_DBN_REQUEST, &show)) return S_OK;
      KcDbLoadEditStyles(t);
      const KcDbStoredEditStyle* record = KcDbFindStoredEditStyle(t, name.c_str());
      if (record) {
        wcsncpy(request_.styleName, record->name, 30);
        request_.styleName[30] = L'\0';
      }
      KX_DBNotice notice = {
          connection_, KX_DBKIND_EDIT_STYLE, 0, const_cast<KcDbStoredEditStyle*>(record), &request_, 0};
      Publish(publisher_, nullptr, KX_DBN_SHOW_OBJECT, &notice);
      return S_OK;
    }
    case kCommandNew: {
      PrepareRequest(GV_ES_CATALOGUE | GV_ES_NEW_STYLE);
      KX_DBPainterRequest show = {KX_DBVIEW_OBJECT_DETAILS, nullptr, tree, nullptr};
      if (!Publish(publisher_, SubscriberPart(), KX_DBN_REQUEST, &show)) return S_OK;
      KX_DBNotice notice = {connection_, KX_DBKIND_EDIT_STYLE, 0, nullptr, &request_, 0};
      Publish(publisher_, nullptr, KX_DBN_NEW_OBJECT, &notice);
      return S_OK;
    }
    default:
      if (handled) *handled = 0;
      return S_OK;
  }
}

STDMETHODIMP CKXDS_EditStyleTree::OnNotify(uint32_t code, void* data, int32_t*) {
  if (code != KX_DBN_CREATED || !data) return S_OK;
  const auto* notice = static_cast<const KX_DBNotice*>(data);
  if (notice->kind != KX_DBKIND_EDIT_STYLE || !notice->second || !categoryItem_) return S_OK;
  const auto* row = static_cast<const KcDbEditStyleRow*>(notice->second);
  InsertStyleItem(row->name, row->typeCode, reinterpret_cast<LPARAM>(row->name), categoryItem_);
  return S_OK;
}

}  // namespace kxdb

extern "C" IKX_DBObjectTreeView* __stdcall CreateEditStyleTree(ISyServiceProvider* registry,
                                                               IKX_DBConnection* connection,
                                                               KX_DBPainterContext* context) {
  return new (std::nothrow) kxdb::CKXDS_EditStyleTree(registry, connection, context);
}
