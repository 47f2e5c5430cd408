// "Web Services": the node that lists the connection's database web services, drops one
// (its SOAP and its DISH service), drops those of a dropped procedure, and hands saving,
// testing, publishing and SOAP-service creation to the outside shell.
#include <cwchar>
#include <initializer_list>
#include <new>
#include <vector>

#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"
#include "procedures/web_services.h"

namespace kxdb {

using namespace procedures;

namespace {

constexpr UINT kCategoryText = 8917;
constexpr UINT kAskDrop = 8909;
constexpr UINT kRetrieving = 8910;
constexpr UINT kServiceBitmap = 8584;
constexpr UINT kCategoryMenu = 8833;
constexpr UINT kItemMenu = 8834;

KcDbWebService* SelectedService(HWND tree) {
  auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (caret == nullptr) return nullptr;
  TVITEMW item = {};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = caret;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<KcDbWebService*>(item.lParam);
}

}  // namespace

CKXDS_WSTreeView::CKXDS_WSTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                   KX_DBPainterContext* context)
    : CKXDS_DBObjectView(connection, context) {
  painterWindow_ = PainterWindow(registry);
  publisher_ = RegistryService<IKX_Publisher>(registry, IID_IKX_Publisher);
}

CKXDS_WSTreeView::~CKXDS_WSTreeView() {
  FreeServiceList(context_, services_);
  if (publisher_ != nullptr) publisher_->Release();
}

STDMETHODIMP CKXDS_WSTreeView::GetCategoryName(IKcString** name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = NewString(LoadText(kCategoryText).substr(0, 50));
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_WSTreeView::AddImages(HIMAGELIST images) {
  serviceImage_ = AddMaskedBitmap(images, kServiceBitmap);
  return S_OK;
}

int32_t CKXDS_WSTreeView::ListWebServices() {
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return KC_DB_ERROR;
  StatusText(context_, kRetrieving, 0);
  KcDbResetError(t);
  t->requestArg3 = nullptr;
  t->requestCode = KC_DB_REQ_LIST_WEB_SERVICES;
  KcDbRequestEx(t);
  const int32_t code = t->errorCode;
  services_ = code < 0 ? nullptr : static_cast<KCLIST>(t->answer.pointer);
  t->answer.pointer = nullptr;
  if (code < 0) {
    ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);
  } else {
    StatusText(context_, 150, 0);
  }
  return code;
}

STDMETHODIMP CKXDS_WSTreeView::PopulateChildren(int reload, int, HWND tree, HTREEITEM item) {
  if (item == nullptr) return E_INVALIDARG;
  categoryItem_ = item;
  tree_ = tree;
  if (reload || services_ == nullptr) {
    FreeServiceList(context_, services_);
    services_ = nullptr;
    ListWebServices();
  }
  if (services_ == nullptr) return S_OK;
  std::vector<void*> entries;
  for (void* entry = KcListFirst(services_); entry != nullptr; entry = KcListNext(services_)) entries.push_back(entry);
  for (void* entry : entries) InsertObjectItem(tree, item, KX_DBKIND_WEB_SERVICE, entry);
  return S_OK;
}

STDMETHODIMP CKXDS_WSTreeView::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  if (kind == nullptr) return E_INVALIDARG;
  *kind = (image == -1 || image == serviceImage_) ? KX_DBKIND_WEB_SERVICE : 0;
  if (kind2 != nullptr) *kind2 = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_WSTreeView::InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) {
  if (record == nullptr) return E_INVALIDARG;
  if (kind != KX_DBKIND_WEB_SERVICE || parent == nullptr) return S_OK;
  auto* entry = static_cast<KcDbWebService*>(record);
  const std::wstring text = Inline(entry->name, 129);
  InsertTreeItem(text.c_str(), serviceImage_, serviceImage_, reinterpret_cast<LPARAM>(entry), parent, tree, 1);
  return S_OK;
}

bool CKXDS_WSTreeView::DropService(const KcDbWebService* entry, HWND owner) {
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return false;
  KcDbResetError(t);
  const std::wstring name = Inline(entry->name, 129);
  const std::wstring procedure = entry->procedure != nullptr ? entry->procedure : L"";
  if (RunServiceStatement(t, DropServiceText(name + L"/" + procedure)) && RunServiceStatement(t, DropServiceText(name)))
    return true;
  ReportDbError(context_, connection_, owner);
  return false;
}

STDMETHODIMP CKXDS_WSTreeView::DeleteObject(HWND owner, IKcString* text, int image, void* record, int* deleted) {
  if (text == nullptr || deleted == nullptr) return E_INVALIDARG;
  *deleted = 0;
  auto* entry = static_cast<KcDbWebService*>(record);
  if (image != serviceImage_ || entry == nullptr) return E_FAIL;
  std::wstring message = FormatText(kAskDrop, Inline(entry->name, 129).c_str());
  if (message.size() > 250) message.resize(250);
  if (!AskDrop(context_, owner, message)) return E_FAIL;
  WaitCursor wait;
  if (!DropService(entry, context_ != nullptr ? context_->mainWindow : owner)) return E_FAIL;
  if (services_ != nullptr) {
    for (void* item = KcListFirst(services_); item != nullptr; item = KcListNext(services_)) {
      if (item == entry) {
        KcListRemoveCurrent(services_);
        break;
      }
    }
  }
  // The procedure it called is shown again without it when the details view shows it.
  KCLIST procedures = nullptr;
  KX_DBNotice ask{connection_, 0, 0, &procedures, nullptr, 0};
  Publish(publisher_, SubscriberPart(), KX_DBN_LIST_PROCEDURES, &ask);
  if (procedures != nullptr && entry->procedure != nullptr) {
    for (void* item = KcListFirst(procedures); item != nullptr; item = KcListNext(procedures)) {
      auto* procedure = static_cast<KcDbProcedure*>(item);
      if (procedure->name == nullptr || wcscmp(procedure->name, entry->procedure) != 0) continue;
      KX_DBNotice shown{connection_, KX_DBKIND_PROCEDURE, 0, procedure, nullptr, 0};
      const int32_t object = Publish(publisher_, SubscriberPart(), KX_DBN_IS_SHOWN, &shown);
      if (object != 0) {
        Publish(publisher_, SubscriberPart(), KX_DBN_NEW_OBJECT, &shown);
        reinterpret_cast<IUnknown*>(static_cast<intptr_t>(object))->Release();
      }
      break;
    }
  }
  FreeServiceTexts(context_, entry);
  *deleted = 1;
  return S_OK;
}

STDMETHODIMP CKXDS_WSTreeView::CanPreviewData(int, int* flag) {
  if (flag == nullptr) return E_INVALIDARG;
  *flag = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_WSTreeView::GetCategoryMenu(HMENU* menu) {
  if (menu == nullptr) return E_INVALIDARG;
  HMENU popup = LoadPopup(kCategoryMenu);
  if (popup == nullptr) return E_FAIL;
  Gray(popup, kCmdCategoryProperties);
  *menu = popup;
  return S_OK;
}

STDMETHODIMP CKXDS_WSTreeView::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (item == nullptr || menu == nullptr) return E_INVALIDARG;
  if (item->iImage != serviceImage_) return S_OK;
  *menu = LoadPopup(kItemMenu);
  return *menu != nullptr ? S_OK : E_FAIL;
}

void CKXDS_WSTreeView::HostCommand(int command, HWND tree) {
  IKX_HostDBCommands* host = HostCommands(context_);
  KcDbWebService* entry = tree != nullptr ? SelectedService(tree) : nullptr;
  KcDbTransaction* t = Transaction(connection_);
  if (host == nullptr || entry == nullptr || t == nullptr) {
    if (host != nullptr) host->Release();
    return;
  }
  const std::wstring name = Inline(entry->name, 129);
  const std::wstring url = ServiceUrl(t, entry->secure != 0, name);
  if (!url.empty()) {
    std::wstring profile, database;
    ProfileAndDatabase(connection_, profile, database);
    const bool authorized = entry->authorization && entry->user != nullptr && wcscmp(entry->user, L"NULL") != 0;
    Bstr bProfile(profile), bName(name), bUrl(url), bOn(authorized ? L"ON" : L"OFF"),
        bAuth(entry->authorization ? L"ON" : L"OFF");
    int32_t result = 1;
    switch (command) {
      case kCmdSaveServiceAs:
        host->NotifyChange(kHostSaveService, bProfile.get(), bName.get(), bUrl.get(), bOn.get(), nullptr, nullptr,
                           nullptr, nullptr, nullptr, &result);
        break;
      case kCmdTestService:
        host->NotifyChange(kHostTestService, nullptr, nullptr, bUrl.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, &result);
        break;
      case kCmdPublishService:
        host->NotifyChange(kHostPublishService, nullptr, bName.get(), bUrl.get(), nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, &result);
        break;
      case kCmdSoapService:
        host->NotifyChange(kHostSoapService, nullptr, bName.get(), bUrl.get(), bAuth.get(), nullptr, nullptr, nullptr,
                           nullptr, nullptr, &result);
        break;
      default:
        break;
    }
  }
  host->Release();
}

STDMETHODIMP CKXDS_WSTreeView::OnCommand(int command, HWND tree, int32_t, int* handled) {
  if (handled != nullptr) *handled = 0;
  switch (command) {
    case kCmdCreateWebService: {
      if (handled != nullptr) *handled = 1;
      if (tree == nullptr || SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) == 0) break;
      KX_DBPainterRequest request{KX_DBVIEW_OBJECT_DETAILS, nullptr, tree, nullptr};
      if (Publish(publisher_, SubscriberPart(), KX_DBN_REQUEST, &request) == 0) break;
      auto* entry = static_cast<KcDbWebService*>(PoolZeroed(context_, sizeof(KcDbWebService)));
      if (entry == nullptr) break;
      KX_DBNotice notice{connection_, KX_DBKIND_WEB_SERVICE, 0, entry, nullptr, 0};
      Publish(publisher_, nullptr, KX_DBN_NEW_OBJECT, &notice);
      break;
    }
    case kCmdSaveServiceAs:
    case kCmdTestService:
    case kCmdPublishService:
    case kCmdSoapService:
      if (handled != nullptr) *handled = 1;
      HostCommand(command, tree);
      break;
    default:
      break;
  }
  return S_OK;
}

void CKXDS_WSTreeView::DropDependents(KcDbProcedure* procedure) {
  if (services_ == nullptr || procedure == nullptr || procedure->name == nullptr) return;
  std::vector<KcDbWebService*> dependents;
  for (void* item = KcListFirst(services_); item != nullptr; item = KcListNext(services_)) {
    auto* entry = static_cast<KcDbWebService*>(item);
    if (entry->procedure != nullptr && wcscmp(entry->procedure, procedure->name) == 0) dependents.push_back(entry);
  }
  for (KcDbWebService* entry : dependents) {
    if (!DropService(entry, painterWindow_)) continue;
    if (tree_ != nullptr && categoryItem_ != nullptr) {
      for (auto child = reinterpret_cast<HTREEITEM>(
               SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(categoryItem_)));
           child != nullptr; child = reinterpret_cast<HTREEITEM>(
                                 SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
        TVITEMW tv = {};
        tv.mask = TVIF_PARAM | TVIF_HANDLE;
        tv.hItem = child;
        if (SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) &&
            tv.lParam == reinterpret_cast<LPARAM>(entry)) {
          SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
          break;
        }
      }
    }
    KX_DBNotice dropped{connection_, KX_DBKIND_WEB_SERVICE, 0, entry, nullptr, 0};
    Publish(publisher_, SubscriberPart(), KX_DBN_DROPPED, &dropped);
    for (void* item = KcListFirst(services_); item != nullptr; item = KcListNext(services_)) {
      if (item == entry) {
        KcListRemoveCurrent(services_);
        break;
      }
    }
    FreeServiceTexts(context_, entry);
    KcPoolFree(context_ != nullptr ? context_->pool : nullptr, entry);
  }
}

STDMETHODIMP CKXDS_WSTreeView::OnNotify(uint32_t code, void* data, int32_t* answer) {
  auto* notice = static_cast<KX_DBNotice*>(data);
  if (notice == nullptr) return S_OK;
  switch (code) {
    case KX_DBN_CREATED:
      if (notice->kind != KX_DBKIND_WEB_SERVICE || notice->second == nullptr) break;
      InsertObjectItem(tree_, categoryItem_, KX_DBKIND_WEB_SERVICE, notice->second);
      if (services_ == nullptr) {
        KcDbTransaction* t = Transaction(connection_);
        if (t != nullptr) services_ = KcListCreate(t->pool, t->subPool);
      }
      if (services_ != nullptr) KcListAppend(services_, notice->second);
      if (answer != nullptr) *answer = 1;
      break;
    case KX_DBN_LIST_WEB_SERVICES:
      if (services_ == nullptr) ListWebServices();
      if (notice->object != nullptr) *static_cast<KCLIST*>(notice->object) = services_;
      if (answer != nullptr) *answer = 1;
      break;
    case KX_DBN_DROP_DEPENDENT_WS:
      DropDependents(static_cast<KcDbProcedure*>(notice->object));
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateWSTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                         KX_DBPainterContext* context, int) {
  return new (std::nothrow) kxdb::CKXDS_WSTreeView(registry, connection, context);
}
