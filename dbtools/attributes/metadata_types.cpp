// The "Metadata Types" category of the object tree: the data types the database lists, and
// the read-only editor that shows one with its default length and, where the type has
// them, its maximum length and scale.
#include <cwchar>
#include <string>

#include "attributes/attribute_nodes.h"
#include "attributes/attribute_support.h"
#include "base/db_support.h"

namespace kxdb {

using namespace attributes;

namespace {

constexpr int kCategoryProperties = 8067;

// Asks request `code` of the type; 0 when the database does not tell.
int32_t TypeAnswer(KcDbTransaction* t, int32_t code, int32_t typeId) {
  t->requestCode = code;
  t->requestArg2 = reinterpret_cast<void*>(static_cast<intptr_t>(typeId));
  if (!KcDbRequest(t)) {
    KcDbResetError(t);
    return 0;
  }
  return t->answer.value;
}

}  // namespace

CKXDS_MetadataType::~CKXDS_MetadataType() { FreeTypes(); }

void CKXDS_MetadataType::FreeTypes() {
  if (types_) KcListDestroyWithItems(types_);
  types_ = nullptr;
}

STDMETHODIMP CKXDS_MetadataType::GetCategoryName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = NewString(LoadText(8288).substr(0, 49));
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_MetadataType::AddImages(HIMAGELIST images) {
  const int index = AddMaskedBitmap(images, 8052);
  if (index >= 0) typeImage_ = index;
  return S_OK;
}

STDMETHODIMP CKXDS_MetadataType::PopulateChildren(int, int, HWND tree, HTREEITEM item) {
  if (!tree || !item) return E_INVALIDARG;
  categoryItem_ = item;
  tree_ = tree;
  StatusText(context_, 8056, 0);
  // The items refer to records of the list: they go before the list is read again.
  while (HTREEITEM child = TreeView_GetChild(tree, item)) TreeView_DeleteItem(tree, child);
  FreeTypes();
  void* answer = nullptr;
  KCPOOL pool = context_ ? context_->pool : nullptr;
  if (connection_ && pool && SUCCEEDED(connection_->GetObjectList(252, &answer)) && answer) {
    const auto* list = static_cast<const KcDbTypeList*>(answer);
    types_ = KcListCreate(pool, nullptr);
    for (int32_t i = 0; types_ && i < list->count; ++i) {
      const KcDbTypeEntry& entry = list->entries[i];
      if (!entry.name[0]) continue;
      auto* record = static_cast<KX_DBMetadataType*>(KcPoolAlloc(pool, sizeof(KX_DBMetadataType), nullptr));
      if (!record) break;
      memset(record, 0, sizeof(*record));
      wcsncpy(record->name, entry.name, 128);
      record->typeId = i + 1;
      record->sqlType = entry.typeId;
      record->hasMaxLength = entry.takesLength;
      record->hasScale = entry.takesDecimals;
      if (!KcListAppend(types_, record)) {
        KcPoolFree(pool, record);
        break;
      }
    }
  } else if (KcDbTransaction* t = Transaction(connection_)) {
    KcDbResetError(t);
  }
  for (void* entry = types_ ? KcListFirst(types_) : nullptr; entry; entry = KcListNext(types_)) {
    auto* record = static_cast<KX_DBMetadataType*>(entry);
    bool shown = false;
    for (HTREEITEM child = TreeView_GetChild(tree, item); child && !shown; child = TreeView_GetNextSibling(tree, child))
      shown = ItemText(tree, child, 129) == record->name;
    if (!shown) InsertTreeItem(record->name, typeImage_, typeImage_, reinterpret_cast<LPARAM>(record), item, tree, 1);
  }
  StatusText(context_, 150, 0);
  return S_OK;
}

STDMETHODIMP CKXDS_MetadataType::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  if (kind) *kind = image == typeImage_ || image == -1 ? KX_DBKIND_METADATA_TYPE : 0;
  if (kind2) *kind2 = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_MetadataType::InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) {
  if (!record) return E_INVALIDARG;
  if (kind == KX_DBKIND_METADATA_TYPE && parent) {
    const auto* type = static_cast<const KX_DBMetadataType*>(record);
    InsertTreeItem(type->name, typeImage_, typeImage_, reinterpret_cast<LPARAM>(record), parent, tree, 1);
  }
  return S_OK;
}

STDMETHODIMP CKXDS_MetadataType::DeleteObject(HWND, IKcString* text, int, void*, int* deleted) {
  if (!text || !deleted) return E_INVALIDARG;
  *deleted = 0;
  return 1;
}

STDMETHODIMP CKXDS_MetadataType::CanEditData(int, int* flag) {
  if (flag) *flag = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_MetadataType::GetCategoryMenu(HMENU* menu) {
  if (!menu) return E_INVALIDARG;
  *menu = LoadPopup(8146);
  if (!*menu) return E_FAIL;
  EnableMenuItem(*menu, kCategoryProperties, MF_BYCOMMAND | MF_GRAYED);
  return S_OK;
}

STDMETHODIMP CKXDS_MetadataType::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (!item || !menu) return E_INVALIDARG;
  *menu = item->iImage == typeImage_ ? LoadPopup(8147) : nullptr;
  return S_OK;
}

STDMETHODIMP CKXDS_MetadataType::OnCommand(int command, HWND, int32_t, int* handled) {
  if (handled) *handled = command == kCategoryProperties ? 1 : 0;
  return S_OK;
}

// ---- the editor

CKXDS_MetadataEditor::~CKXDS_MetadataEditor() { ReleaseProperty(name_); }

STDMETHODIMP CKXDS_MetadataEditor::GetTitle(IKcString** title) {
  if (!title) return E_INVALIDARG;
  *title = nullptr;
  if (!name_) return E_FAIL;
  IKcString* profile = nullptr;
  std::wstring connection;
  if (connection_ && SUCCEEDED(connection_->GetProfile(&profile)) && profile) {
    connection = TextOf(profile);
    profile->Release();
  }
  *title = NewString(FormatText(8167, connection.c_str(), ValueOf(name_).c_str()).substr(0, 199));
  return *title ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_MetadataEditor::Load(const KX_DBNotice* request) {
  if (!request) return E_INVALIDARG;
  auto* type = static_cast<KX_DBMetadataType*>(request->object);
  WaitCursor wait;
  if (KcDbTransaction* t = Transaction(connection_); t && type) {
    type->defaultLength = TypeAnswer(t, KC_DB_REQ_TYPE_DEFAULT_LENGTH, type->typeId);
    if (type->hasMaxLength) type->maxLength = TypeAnswer(t, KC_DB_REQ_TYPE_MAX_LENGTH, type->typeId);
    if (type->hasScale) type->maxScale = TypeAnswer(t, KC_DB_REQ_TYPE_MAX_SCALE, type->typeId);
  }
  ReleaseProperty(name_);
  if (list_) {
    list_->SetRedraw(0);
    list_->Clear();
  }
  modified_ = 0;
  if (type) {
    const std::wstring group = LoadText(8236).substr(0, 24);
    auto describe = [&](const wchar_t* format, UINT label) {
      std::wstring text(512, L'\0');
      const int n = _snwprintf(text.data(), 511, format, group.c_str(), Label(label).c_str());
      text.resize(n < 0 ? 0 : static_cast<size_t>(n));
      return text;
    };
    name_ = AddProperty(list_, L"MetaName",
                        describe(L"DataType=String\tGroup=%s\tStyle=EditText\tReadOnly=true\tLabel=%s:", 8289));
    SetValue(name_, type->name);
    const wchar_t* number = L"DataType=Long\tGroup=%s\tStyle=Number\tReadOnly=true\tLabel=%s:";
    auto add = [&](const wchar_t* name, UINT label, int32_t value) {
      if (IKX_Property* property = AddProperty(list_, name, describe(number, label))) {
        property->SetEnabled(0);
        property->SetValueAsLong(value);
        property->Release();
      }
    };
    add(L"DefLength", 8290, type->defaultLength);
    if (type->hasMaxLength) add(L"MaxLength", 8291, type->maxLength);
    if (type->hasScale) add(L"MaxScale", 8292, type->maxScale);
  }
  if (list_) list_->SetRedraw(1);
  return S_OK;
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateMetadataType(ISyServiceProvider*, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int) {
  return new (std::nothrow) kxdb::CKXDS_MetadataType(connection, context);
}

KXDBAPI IKX_DBObjectEditor* __stdcall CreateMetadataEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                           IKX_PropertyList* list, IKX_Publisher* publisher,
                                                           HWND parent) {
  return new (std::nothrow) kxdb::CKXDS_MetadataEditor(context, connection, list, publisher, parent);
}
