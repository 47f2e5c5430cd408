// The browsers' common base: lifetime and window, the registry of shown items, navigation,
// notifications and the browser's own properties.
#include "browser.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <string_view>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "sourcecontrol/library_module.h"

namespace {

constexpr wchar_t kParentClass[] = L"_UBBrowserViewParentClass_";
long g_liveBrowsers = 0;
const wchar_t* const kUrlKeys[8] = {L"service", L"path", L"object", L"type", L"target", L"browse", L"subitem", L"text"};

IKcString* NewString(const std::wstring& text) {
  IKcString* string = nullptr;
  if (FAILED(KcStringCreate(text.c_str(), &string))) return nullptr;
  return string;
}

// The property names the browsers read, each made once (the browsers read them for every
// node they show).
class NameCache {
 public:
  ~NameCache() {
    for (auto& entry : m_names)
      if (entry.second) entry.second->Release();
  }
  // Looked up by a view of the key: no copy of it for a name made already.
  IKcString* Get(const wchar_t* key) {
    const std::wstring_view text(key);
    auto found = m_names.find(text);
    if (found != m_names.end()) return found->second;
    IKcString* name = NewString(key);
    m_names.emplace(std::wstring(text), name);
    return name;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
  };
  std::unordered_map<std::wstring, IKcString*, Hash, std::equal_to<>> m_names;
};

IKcString* Name(const wchar_t* key) {
  static NameCache cache;
  return cache.Get(key);
}

// A text property of a property set ("" when it has none).
std::wstring SetText(IKX_PropertySet* set, const wchar_t* key) {
  IKcString* name = Name(key);
  IKcString* value = nullptr;
  std::wstring text;
  if (name && SUCCEEDED(set->GetPropertyAsString(name, &value)) && value) text = UB_Text(value);
  if (value) value->Release();
  return text;
}

bool SameNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

class NotificationData final : public IUB_BrowserNotificationData {
 public:
  NotificationData(IUB_Browser* browser, IUB_ProviderItem* item) : m_browser(browser), m_item(item) {
    m_browser->AddRef();
    if (m_item) m_item->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IUB_BrowserNotificationData)) return E_NOINTERFACE;
    *object = static_cast<IUB_BrowserNotificationData*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_references); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP GetBrowser(IUB_Browser** browser) override {
    if (!browser) return E_INVALIDARG;
    *browser = m_browser;
    m_browser->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetItem(IUB_ProviderItem** item) override {
    if (!item) return E_INVALIDARG;
    *item = m_item;
    if (!m_item) return E_FAIL;
    m_item->AddRef();
    return S_OK;
  }

 private:
  ~NotificationData() {
    m_browser->Release();
    if (m_item) m_item->Release();
  }
  IUB_Browser* m_browser;
  IUB_ProviderItem* m_item;
  LONG m_references = 1;
};

// The "Browser Options" dialog: it shows its controls and changes nothing; Cancel (also
// Escape and the close box) ends it.
INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    RECT owner = {}, own = {};
    if (HWND parent = GetParent(dialog)) {
      GetWindowRect(parent, &owner);
      GetWindowRect(dialog, &own);
      SetWindowPos(dialog, nullptr, owner.left + ((owner.right - owner.left) - (own.right - own.left)) / 2,
                   owner.top + ((owner.bottom - owner.top) - (own.bottom - own.top)) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
    }
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wparam) == 0) {
    const UINT id = LOWORD(wparam);
    if (id == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    return id == IDOK || (id >= 10144 && id <= 10146);
  }
  return FALSE;
}

}  // namespace

// ---- Helpers.

bool UB_UrlKeys::operator==(const UB_UrlKeys& other) const {
  for (int i = 0; i < 8; ++i) {
    if (values[i].has_value() != other.values[i].has_value()) return false;
    if (values[i] && *values[i] != *other.values[i]) return false;
  }
  return true;
}

UB_UrlKeys UB_ReadUrlKeys(IKX_PropertySet* url) {
  UB_UrlKeys keys;
  if (!url) return keys;
  for (int i = 0; i < 8; ++i) {
    IKcString* name = Name(kUrlKeys[i]);
    IKcString* value = nullptr;
    if (name && SUCCEEDED(url->GetPropertyAsString(name, &value)) && value) keys.values[i] = UB_Text(value);
    if (value) value->Release();
  }
  return keys;
}

IKX_PropertySet* UB_ItemUrl(IUnknown* item) {
  if (!item) return nullptr;
  IKX_PropertySet* set = nullptr;
  if (FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return nullptr;
  IKcString* name = Name(L"URL");
  IKcString* value = nullptr;
  IKX_PropertySet* url = nullptr;
  if (name && SUCCEEDED(set->GetPropertyAsString(name, &value)) && value)
    value->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&url));
  if (value) value->Release();
  set->Release();
  return url;
}

UB_UrlKeys UB_ItemUrlKeys(IUnknown* item) {
  IKX_PropertySet* url = UB_ItemUrl(item);
  UB_UrlKeys keys = UB_ReadUrlKeys(url);
  if (url) url->Release();
  return keys;
}

std::wstring UB_BrowserPropertyText(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return {};
  std::wstring text = SetText(set, key);
  set->Release();
  return text;
}

int32_t UB_PropertyLong(IUnknown* object, const wchar_t* key, int32_t fallback) {
  if (!object) return fallback;
  IKX_PropertySet* set = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return fallback;
  IKcString* name = Name(key);
  int32_t value = fallback;
  if (!name || FAILED(set->GetPropertyAsLong(name, &value))) value = fallback;
  set->Release();
  return value;
}

int UB_ItemHasChildren(IUB_ProviderItem* item) {
  int32_t flag = 0;
  if (!item || FAILED(item->HasChildren(&flag))) return 0;
  return flag ? 1 : 0;
}

std::vector<IUnknown*> UB_TakeAll(IKcEnumUnknown* members) {
  std::vector<IUnknown*> all;
  if (!members) return all;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (members->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
    all.push_back(member);
    member = nullptr;
  }
  members->Release();
  return all;
}

void UB_ReleaseAll(std::vector<IUnknown*>& members) {
  for (IUnknown* member : members)
    if (member) member->Release();
  members.clear();
}

std::wstring UB_String(UINT id, const wchar_t* fallback) {
  wchar_t text[512] = {};
  if (LoadStringW(PL_LibraryModule(), id, text, 512) > 0) return text;
  return fallback;
}

int UB_TypeRank(const std::wstring& type) {
  if (type == ub_type::kFolders) return 0;
  if (type == ub_type::kWorkspaces) return 1;
  if (type == ub_type::kTargets) return 2;
  if (type == ub_type::kLibrary) return 3;
  return 4;
}

HRESULT UB_CreateBrowserNotificationData(REFIID iid, IUB_Browser* browser, IUB_ProviderItem* item, void** out) {
  if (!browser || !out) return E_INVALIDARG;
  *out = nullptr;
  NotificationData* data = new (std::nothrow) NotificationData(browser, item);
  if (!data) return E_OUTOFMEMORY;
  const HRESULT result = data->QueryInterface(iid, out);
  data->Release();
  return result;
}

// ---- Browser items.

CUB_BrowserItem::CUB_BrowserItem(CUB_Browser* browser, IUB_ProviderItem* item) : m_browser(browser), m_item(item) {
  m_item->AddRef();
  IKX_PropertySet* set = nullptr;
  if (SUCCEEDED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) && set) {
    m_type = SetText(set, L"Type");
    m_label = SetText(set, L"Label");
    set->Release();
  }
  m_browser->RegisterItem(this);
}

CUB_BrowserItem::CUB_BrowserItem(CUB_Browser* browser, IUB_ProviderItem* item, std::wstring type, std::wstring label)
    : m_browser(browser), m_item(item), m_type(std::move(type)), m_label(std::move(label)) {
  m_item->AddRef();
  m_browser->RegisterItem(this);
}

CUB_BrowserItem::~CUB_BrowserItem() {
  m_browser->UnregisterItem(this);
  m_item->Release();
}

const UB_UrlKeys& CUB_BrowserItem::Keys() const {
  if (!m_keys) m_keys = UB_ItemUrlKeys(m_item);
  return *m_keys;
}

std::wstring CUB_BrowserItem::GetKeyValue(bool byObject) const {
  const auto& value = Keys().values[byObject ? 2 : 1];
  return value ? *value : L" ";
}

// ---- The browser.

CUB_Browser::CUB_Browser(IUnknown* host, HINSTANCE module, HWND parent)
    : m_parent(parent), m_module(module), m_host(host) {
  m_listener.browser = this;
  if (m_host) {
    m_host->AddRef();
    auto* services = reinterpret_cast<ISyServiceProvider*>(m_host);
    services->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&m_publisher));
    services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&m_notify));
  }
  if (g_liveBrowsers++ == 0) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = BrowserWndProc;
    windowClass.hInstance = m_module;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.cbWndExtra = sizeof(void*);
    windowClass.lpszClassName = kParentClass;
    RegisterClassExW(&windowClass);
  }
}

CUB_Browser::~CUB_Browser() {
  ClearShowCommands();
  ReleaseActionCommands();
  m_history.Clear();
  m_loaded.clear();
  m_runtime.clear();
  if (m_publisher) m_publisher->Release();
  if (m_notify) m_notify->Release();
  if (m_host) m_host->Release();
  // The last window of the class may still be ending (its WM_NCDESTROY releases the last
  // reference); the class then stays for the next browser.
  if (--g_liveBrowsers == 0) UnregisterClassW(kParentClass, m_module);
}

CUB_Browser* CUB_Browser::FromWindow(HWND window) {
  return reinterpret_cast<CUB_Browser*>(GetWindowLongPtrW(window, 0));
}

bool CUB_Browser::CreateBrowserWindow() {
  m_window = CreateWindowExW(
      0, kParentClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP | WS_TABSTOP,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_parent, nullptr, m_module, this);
  return m_window != nullptr;
}

LRESULT CALLBACK CUB_Browser::BrowserWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CUB_Browser* browser = FromWindow(window);
  if (message == WM_NCCREATE) {
    browser = static_cast<CUB_Browser*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(browser));
    browser->m_window = window;
    browser->AddRef();  // the window's reference
  }
  if (!browser) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_CREATE) browser->OnCreate();
  if (message == WM_DESTROY) browser->OnDestroy();
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, 0, 0);
    browser->m_window = nullptr;
    browser->m_control = nullptr;
    browser->Release();
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return browser->WindowProc(message, wparam, lparam);
}

LRESULT CUB_Browser::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFOCUS:
      SetFocus();
      return 0;
    case WM_SIZE:
      if (m_control) MoveWindow(m_control, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_COMMAND:
      if (HandleCommand(LOWORD(wparam))) return 0;
      break;
    case WM_PAINT:
      if (m_refreshing) {
        ValidateRect(m_window, nullptr);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (m_refreshing) return 0;
      break;
  }
  return DefWindowProcW(m_window, message, wparam, lparam);
}

void CUB_Browser::OnCreate() {
  if (m_notify) m_notify->AddListener(&m_listener);
  if (m_publisher) m_publisher->Subscribe(this);
}

void CUB_Browser::OnDestroy() {
  m_closing = 1;
  if (m_publisher) m_publisher->Unsubscribe(this);
  if (m_notify) m_notify->RemoveListener(&m_listener);
}

STDMETHODIMP CUB_Browser::Listener::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *object = static_cast<ISyNotifyListener*>(this);
  return S_OK;
}

STDMETHODIMP CUB_Browser::Listener::OnNotify(IUnknown* sender, uint32_t code, void* data, int32_t* answer) {
  if (sender == static_cast<IUB_Browser*>(browser)) return S_OK;
  int32_t scratch = 0;
  return browser->OnNotify(code, data, answer ? answer : &scratch);
}

STDMETHODIMP CUB_Browser::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IUB_Browser)) *object = static_cast<IUB_Browser*>(this);
  else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(this);
  else if (IsEqualIID(iid, IID_IKX_Subscriber)) *object = static_cast<IKX_Subscriber*>(this);
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CUB_Browser::AddRef() { return InterlockedIncrement(&m_references); }

STDMETHODIMP_(ULONG) CUB_Browser::Release() {
  const LONG left = InterlockedDecrement(&m_references);
  if (!left) delete this;
  return left;
}

void* CUB_Browser::Service(REFIID id) const {
  if (!m_host) return nullptr;
  void* service = nullptr;
  if (FAILED(reinterpret_cast<ISyServiceProvider*>(m_host)->QueryService(id, &service))) return nullptr;
  return service;
}

SyIdeContext* CUB_Browser::Context() const {
  SyIdeContext* context = SyGetIdeContext();
  return context;
}

bool CUB_Browser::DevelopmentEnvironment() const {
  SyIdeContext* context = Context();
  return context && (context->mode & 0x31);
}

// ---- The registry.

void CUB_Browser::RegisterItem(CUB_BrowserItem* browserItem) {
  browserItem->m_order = m_order.insert(m_order.end(), browserItem);
  auto& shown = m_items[browserItem->Item()];
  shown.first = browserItem;
  if (++shown.second > 1) return;
  IUnknown* owner = nullptr;
  browserItem->Item()->GetOwner(&owner);
  if (owner) owner->Release();
  if (!owner) browserItem->Item()->SetOwner(&m_listener);
}

void CUB_Browser::UnregisterItem(CUB_BrowserItem* browserItem) {
  m_order.erase(browserItem->m_order);
  auto found = m_items.find(browserItem->Item());
  if (found == m_items.end()) return;
  if (--found->second.second > 0) {
    // Another node of this item keeps it shown.
    if (found->second.first == browserItem)
      for (CUB_BrowserItem* other : m_order)
        if (other->Item() == browserItem->Item()) {
          found->second.first = other;
          break;
        }
    return;
  }
  m_items.erase(found);
  IUnknown* owner = nullptr;
  browserItem->Item()->GetOwner(&owner);
  if (owner) owner->Release();
  if (owner == static_cast<IUnknown*>(&m_listener)) browserItem->Item()->SetOwner(nullptr);
}

CUB_BrowserItem* CUB_Browser::BrowserItemOf(IUB_ProviderItem* item) const {
  auto found = m_items.find(item);
  if (found != m_items.end()) return found->second.first;
  // An interface pointer of another part of the item.
  if (!item) return nullptr;
  IUB_ProviderItem* asked = nullptr;
  if (FAILED(item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked))) || !asked) return nullptr;
  found = m_items.find(asked);
  asked->Release();
  return found == m_items.end() ? nullptr : found->second.first;
}

IUB_ProviderItem* CUB_Browser::FindItemByKeys(const UB_UrlKeys& keys) const {
  for (CUB_BrowserItem* shown : m_order)
    if (shown->Keys() == keys) return shown->Item();
  return nullptr;
}

IUB_ProviderItem* CUB_Browser::FindItemByURL(IKX_PropertySet* url) const { return FindItemByKeys(UB_ReadUrlKeys(url)); }

CUB_BrowserItem* CUB_Browser::FindBrowserItem(IKX_PropertySet* url) {
  IUB_ProviderItem* item = FindItemByURL(url);
  return item ? BrowserItemOf(item) : nullptr;
}

CUB_BrowserItem* CUB_Browser::FindBrowserItemByKey(const std::wstring& key, bool byObject) const {
  std::wstring variant = key;
  while (!variant.empty() && variant.back() == L'\\') variant.pop_back();
  while (!variant.empty() && variant.front() == L'\\') variant.erase(variant.begin());
  for (CUB_BrowserItem* shown : m_order) {
    const std::wstring value = shown->GetKeyValue(byObject);
    if (value == key || value == variant) return shown;
  }
  return nullptr;
}

void CUB_Browser::CollectSelectedItems(std::vector<IUB_ProviderItem*>& items) const {
  for (CUB_BrowserItem* shown : m_order)
    if (shown->IsSelected()) items.push_back(shown->Item());
}

// ---- Publishing.

int CUB_Browser::PublishNotification(uint32_t code, IUB_ProviderItem* item) {
  if (!m_notificationsEnabled || !m_publisher) return 0;
  IUB_BrowserNotificationData* data = nullptr;
  if (FAILED(UB_CreateBrowserNotificationData(IID_IUB_BrowserNotificationData, this, item,
                                              reinterpret_cast<void**>(&data))) ||
      !data)
    return 0;
  int32_t handled = 0;
  const HRESULT result = m_publisher->PublishEx(this, code, data, &handled);
  data->Release();
  return SUCCEEDED(result) ? 1 : 0;
}

void CUB_Browser::PublishRefreshRequest() {
  int32_t answer = 0;
  if (DevelopmentEnvironment() && m_notify) {
    m_notify->Broadcast(nullptr, UB_NOTIFY_REFRESH_ALL, nullptr, &answer);
  } else if (m_publisher) {
    m_publisher->PublishEx(nullptr, UB_NOTIFY_REFRESH_ALL, nullptr, &answer);
  }
}

// ---- IUB_Browser.

STDMETHODIMP CUB_Browser::SetRoot(IUB_ProviderItem* item) {
  if (!item) return E_INVALIDARG;
  return SetRootEx(item, 1, 1, 1);
}

STDMETHODIMP CUB_Browser::GetRoot(IUB_ProviderItem** item) {
  if (!item) return E_INVALIDARG;
  *item = nullptr;
  CUB_BrowserItem* root = GetRootBrowserItem();
  if (!root) return E_FAIL;
  *item = root->Item();
  (*item)->AddRef();
  return S_OK;
}

STDMETHODIMP CUB_Browser::GetParentItem(IUB_ProviderItem* item, IUB_ProviderItem** parent) {
  if (!item || !parent) return E_INVALIDARG;
  *parent = nullptr;
  CUB_BrowserItem* shown = BrowserItemOf(item);
  if (!shown) return E_FAIL;
  CUB_BrowserItem* up = shown->GetParent();
  if (!up) return E_FAIL;
  *parent = up->Item();
  (*parent)->AddRef();
  return S_OK;
}

STDMETHODIMP CUB_Browser::IsItemExpanded(IUB_ProviderItem* item, int32_t* expanded) {
  if (!item || !expanded) return E_INVALIDARG;
  CUB_BrowserItem* shown = BrowserItemOf(item);
  if (!shown) return E_FAIL;
  *expanded = shown->IsExpanded();
  return S_OK;
}

STDMETHODIMP CUB_Browser::HasVisibleChildren(IUB_ProviderItem* item, int32_t* flag) {
  if (!item || !flag) return E_INVALIDARG;
  *flag = AnyChildShown(item) ? 1 : 0;
  return S_OK;
}

bool CUB_Browser::AnyChildShown(IUB_ProviderItem* item) const {
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const std::wstring type = UB_PropertyText(item, L"Type");
  IKcEnumUnknown* children = nullptr;
  bool shown = false;
  if (SUCCEEDED(item->EnumChildren(&children)) && children) {
    std::vector<IUnknown*> all = UB_TakeAll(children);
    for (IUnknown* child : all) {
      if (UB_PropertyLong(child, L"IsDefaultParents", 0)) continue;
      if (IsChildTypeShown(type, UB_PropertyText(child, L"Type"))) {
        shown = true;
        break;
      }
    }
    UB_ReleaseAll(all);
  }
  SetCursor(old);
  return shown;
}

STDMETHODIMP CUB_Browser::RemoveItemAndHistory(IUB_ProviderItem* item) {
  if (!item) return E_INVALIDARG;
  m_history.Clear();
  const int removed = RemoveItem(item);
  if (CUB_BrowserItem* root = GetRootBrowserItem()) {
    m_history.SetCurrent(root->Item());
    m_history.Add(root->Item());
  }
  return removed ? S_OK : E_FAIL;
}

STDMETHODIMP CUB_Browser::GoBack() {
  IUB_ProviderItem* entry = m_history.GetPrevious(m_history.Current());
  if (!entry) return E_FAIL;
  return SetRootEx(entry, 0, 1, 1);
}

STDMETHODIMP CUB_Browser::GoForward() {
  IUB_ProviderItem* entry = m_history.GetNext(m_history.Current());
  if (!entry) return E_FAIL;
  return SetRootEx(entry, 0, 1, 1);
}

STDMETHODIMP CUB_Browser::CanGoBack(int32_t* flag, IUB_ProviderItem** item) { return m_history.CanGoBack(flag, item); }

STDMETHODIMP CUB_Browser::CanGoForward(int32_t* flag, IUB_ProviderItem** item) {
  return m_history.CanGoForward(flag, item);
}

STDMETHODIMP CUB_Browser::Move(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!m_window || !MoveWindow(m_window, left, top, right - left, bottom - top, TRUE)) return E_FAIL;
  RECT client = {};
  GetClientRect(m_window, &client);
  if (!m_control || !MoveWindow(m_control, 0, 0, client.right, client.bottom, TRUE)) return E_FAIL;
  return S_OK;
}

STDMETHODIMP CUB_Browser::Close() {
  Release();
  return S_OK;
}

STDMETHODIMP CUB_Browser::RefreshAll(int32_t keepScroll) {
  m_keepScroll = keepScroll;
  const int32_t enabled = m_notificationsEnabled;
  m_notificationsEnabled = 0;
  Refresh(0, nullptr);
  m_notificationsEnabled = enabled;
  m_keepScroll = 0;
  return S_OK;
}

STDMETHODIMP CUB_Browser::GetSelectedItems(IKcEnumUnknown** items) {
  if (!items) return E_INVALIDARG;
  *items = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  std::vector<IUB_ProviderItem*> selected;
  CollectSelectedItems(selected);
  for (IUB_ProviderItem* item : selected) list->Append(item);
  const HRESULT result = list->GetEnumerator(items);
  list->Release();
  return result;
}

STDMETHODIMP CUB_Browser::SelectItem(IKX_PropertySet* url, int32_t expand) {
  if (!url) return E_INVALIDARG;
  url->AddRef();
  HRESULT result = E_FAIL;
  if (CUB_BrowserItem* shown = FindBrowserItem(url)) {
    const std::wstring type = shown->Type();
    if (SameNoCase(type, L"category") || SameNoCase(type, L"textitem")) {
      if (expand) shown->Populate(0, 0);
      result = S_OK;
    } else if (shown->Select(m_keepScroll)) {
      if (expand) shown->Populate(0, 0);
      result = S_OK;
    }
    url->Release();
    return result;
  }
  CUB_BrowserItem* root = GetRootBrowserItem();
  const std::wstring rootType = root ? root->Type() : L"";
  if (SameNoCase(rootType, ub_type::kWorkspaces) || SameNoCase(rootType, ub_type::kTargets)) {
    url->Release();
    return E_FAIL;
  }
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const UB_UrlKeys keys = UB_ReadUrlKeys(url);
  if (keys.values[1]) {
    const std::wstring& path = *keys.values[1];
    std::wstring prefix;
    size_t start = 0;
    while (start <= path.size() && result != S_OK) {
      const size_t end = path.find(L'\\', start);
      prefix += path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start) + L"\\";
      CUB_BrowserItem* step = FindBrowserItemByKey(prefix, false);
      if (step && !step->IsExpanded() && step->Populate(0, 0)) {
        if (CUB_BrowserItem* shown = FindBrowserItem(url)) {
          shown->Select(m_keepScroll);
          if (expand) shown->Populate(0, 0);
          result = S_OK;
        }
      }
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
  }
  SetCursor(old);
  url->Release();
  return result;
}

STDMETHODIMP CUB_Browser::RevealItem(IKX_PropertySet* url, int32_t libraryOnly) {
  if (!url) return E_INVALIDARG;
  const UB_UrlKeys keys = UB_ReadUrlKeys(url);
  const std::wstring path = keys.values[1].value_or(L""), object = keys.values[2].value_or(L""),
                     target = keys.values[4].value_or(L"");
  CUB_BrowserItem* root = GetRootBrowserItem();
  const std::wstring rootType = root ? root->Type() : L"";
  if (rootType != ub_type::kWorkspaces && rootType != ub_type::kTargets) {
    SelectItem(url, 0);
    if (CUB_BrowserItem* entry = FindBrowserItemByKey(object, true)) entry->Select(0);
    return S_OK;
  }
  root->Populate(0, 0);
  if (rootType == ub_type::kWorkspaces) {
    CUB_BrowserItem* owner = FindBrowserItemByKey(target, false);
    if (!owner) return S_OK;
    owner->Populate(0, 0);
  }
  if (libraryOnly) {
    if (CUB_BrowserItem* entry = FindBrowserItemByKey(object, false)) entry->Select(0);
    return S_OK;
  }
  CUB_BrowserItem* library = FindBrowserItemByKey(path, false);
  if (!library) return S_OK;
  library->Populate(0, 0);
  if (CUB_BrowserItem* entry = FindBrowserItemByKey(object, true)) entry->Select(0);
  return S_OK;
}

STDMETHODIMP CUB_Browser::DeselectAll() {
  std::vector<CUB_BrowserItem*> shown(m_order.begin(), m_order.end());
  for (CUB_BrowserItem* item : shown)
    if (item->IsSelected()) item->Deselect();
  return S_OK;
}

STDMETHODIMP CUB_Browser::ItemFromPoint(int32_t x, int32_t y, UINT* flags, IUB_ProviderItem** item) {
  if (!flags || !item) return E_INVALIDARG;
  return HitTest(x, y, flags, item);
}

STDMETHODIMP CUB_Browser::SetDragging(int32_t flag) {
  m_dragging = flag;
  return S_OK;
}

STDMETHODIMP CUB_Browser::GetDragging(int32_t* flag) {
  if (!flag) return E_INVALIDARG;
  *flag = m_dragging;
  return S_OK;
}

STDMETHODIMP CUB_Browser::SelectDuringDrag(IUB_ProviderItem* item) {
  SetDragging(1);
  if (IKX_PropertySet* url = UB_ItemUrl(item)) {
    SelectItem(url, 0);
    url->Release();
  }
  return S_OK;
}

STDMETHODIMP CUB_Browser::SetFocus() {
  if (m_control) ::SetFocus(m_control);
  return S_OK;
}

STDMETHODIMP CUB_Browser::EditLabel(IUB_ProviderItem* item) {
  m_renameArmed = 1;
  if (CUB_BrowserItem* shown = BrowserItemOf(item)) BeginLabelEdit(shown);
  return S_OK;
}

STDMETHODIMP CUB_Browser::GetWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = m_window;
  return S_OK;
}

STDMETHODIMP CUB_Browser::GetItemPropertyText(IUB_ProviderItem* item, const wchar_t* name, wchar_t** buffer,
                                              int32_t size) {
  if (!buffer || !*buffer || size <= 0) return S_OK;
  (*buffer)[0] = L'\0';
  if (!item || !name) return S_OK;
  const std::wstring text = UB_PropertyText(item, name);
  const size_t count = std::min<size_t>(text.size(), static_cast<size_t>(size) - 1);
  wmemcpy(*buffer, text.c_str(), count);
  (*buffer)[count] = L'\0';
  return S_OK;
}

STDMETHODIMP CUB_Browser::GetControl(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = m_control;
  return S_OK;
}

STDMETHODIMP CUB_Browser::CreateNewFolder(IUB_ProviderItem* item, int32_t inList, const wchar_t* directory) {
  if (!item) return S_OK;
  const UB_UrlKeys keys = UB_ItemUrlKeys(item);
  if (!keys.values[1]) return S_OK;
  const std::wstring path = *keys.values[1];
  if (!inList) {
    if (CUB_BrowserItem* shown = FindBrowserItemByKey(path, false)) shown->Populate(shown->IsExpanded() ? 0 : 1, 0);
  }
  std::wstring folder = directory && *directory ? directory : path;
  if (folder.size() > 259) folder.resize(259);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  std::wstring name = L"New Folder", full = folder + L"\\" + name;
  for (int n = 2; GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES && n < 10000; ++n) {
    name = L"New Folder (" + std::to_wstring(n) + L")";
    full = folder + L"\\" + name;
  }
  if (full.size() > 260) return S_OK;
  if (!CreateDirectoryW(full.c_str(), nullptr)) return S_OK;
  // The request comes back to this browser too; without a publisher it refreshes itself.
  PublishRefreshRequest();
  if (!m_publisher && !m_notify) RefreshAll(0);
  DeselectAll();
  CUB_BrowserItem* created = nullptr;
  if (!inList) {
    if (CUB_BrowserItem* shown = FindBrowserItemByKey(path, false))
      if (!shown->IsExpanded()) shown->Populate(1, 0);
  }
  created = FindBrowserItemByKey(full, false);
  if (!created) return S_OK;
  created->Select(0);
  SetFocus();
  EditLabel(created->Item());
  return S_OK;
}

STDMETHODIMP CUB_Browser::SetFileFilter(const wchar_t* filter) {
  if (filter) m_fileFilter = std::wstring(filter);
  else m_fileFilter.reset();
  return S_OK;
}

bool CUB_Browser::FileFilterPasses(const std::wstring& label) const {
  if (!m_fileFilter || *m_fileFilter == L"*.*") return true;
  const size_t dot = label.find_last_of(L'.');
  if (dot == std::wstring::npos) return false;
  const std::wstring extension = label.substr(dot);
  size_t start = 0;
  const std::wstring& filter = *m_fileFilter;
  while (start <= filter.size()) {
    const size_t end = filter.find(L';', start);
    std::wstring pattern = filter.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!pattern.empty() && pattern[0] == L'*') pattern.erase(0, 1);
    if (_wcsicmp(pattern.c_str(), extension.c_str()) == 0) return true;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return false;
}

STDMETHODIMP CUB_Browser::ContainsItem(IUB_ProviderItem* item, int32_t* flag) {
  if (!flag) return E_INVALIDARG;
  *flag = BrowserItemOf(item) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CUB_Browser::SetContext(void* value) {
  m_context = value;
  return S_OK;
}

STDMETHODIMP CUB_Browser::GetContext(void** value) {
  if (!value) return E_INVALIDARG;
  *value = m_context;
  return S_OK;
}

STDMETHODIMP CUB_Browser::FindWorkspaceItem(IKcString* path, IUB_ProviderItem** item) {
  if (!path || !item) return E_INVALIDARG;
  path->AddRef();
  CUB_BrowserItem* root = GetRootBrowserItem();
  if (root) {
    root->Populate(0, 0);
    if (root->Type() == ub_type::kWorkspaces)
      if (CUB_BrowserItem* found = FindBrowserItemByKey(UB_Text(path), false)) *item = found->Item();
  }
  path->Release();
  return S_OK;
}

// ---- Properties.

STDMETHODIMP CUB_Browser::GetPropertyAsString(IKcString* name, IKcString** value) {
  if (!value) return E_INVALIDARG;
  *value = nullptr;
  if (UB_Text(name) != L"BrowserType") return E_FAIL;
  return KcStringCreate(IsList() ? L"List" : L"Tree", value);
}

STDMETHODIMP CUB_Browser::SetPropertyAsLong(IKcString* name, int32_t value) {
  const std::wstring key = UB_Text(name);
  if (key == L"DisplayContextMenu") {
    m_displayContextMenu = value;
    return S_OK;
  }
  if (key == L"EnableNotifications") {
    m_notificationsEnabled = value;
    return S_OK;
  }
  return E_FAIL;
}

// ---- Notifications heard.

STDMETHODIMP CUB_Browser::OnNotify(uint32_t code, void* data, int32_t* answer) {
  int32_t scratch = 0;
  if (!answer) answer = &scratch;
  switch (code) {
    case UB_NOTIFY_ITEM_PARENT: {
      // Data: the item and where its parent goes.
      auto* query = static_cast<UB_ItemQuery*>(data);
      if (!query || !query->parent || !query->item) return S_OK;
      IUB_ProviderItem* item = nullptr;
      if (FAILED(query->item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item))) || !item)
        return S_OK;
      CUB_BrowserItem* shown = BrowserItemOf(item);
      item->Release();
      if (!shown) return S_OK;
      if (CUB_BrowserItem* parent = shown->GetParent()) {
        parent->Item()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(query->parent));
        *answer = 1;
      }
      return S_OK;
    }
    case UB_NOTIFY_SELECTED_LIBRARIES: {
      if (!data) return S_OK;
      std::vector<IUB_ProviderItem*> selected;
      CollectSelectedItems(selected);
      int32_t count = 0;
      for (IUB_ProviderItem* item : selected)
        if (UB_PropertyText(item, L"Type") == ub_type::kLibrary) ++count;
      if (count) {
        *static_cast<int32_t*>(data) = count > 2 ? 2 : count;
        *answer = 1;
      }
      return S_OK;
    }
    case UB_NOTIFY_DRAG_DONE:
      SetDragging(0);
      return S_OK;
    case UB_NOTIFY_REFRESH_ALL:
      RefreshAll(data != nullptr);
      return S_OK;
  }
  HandleNotify(code, data, answer);
  return S_OK;
}

// ---- The owning target of a clicked item.

int CUB_Browser::IsWorkspaceTarget(IUB_ProviderItem* item) const {
  auto* workspace = static_cast<ISyWorkspace*>(Service(IID_ISyWorkspace));
  if (!workspace) return 0;
  IKcString* path = NewString(UB_UrlText(item, L"path"));
  ISyTarget* target = nullptr;
  const bool found = path && SUCCEEDED(workspace->FindTarget(path, &target)) && target;
  if (target) target->Release();
  if (path) path->Release();
  workspace->Release();
  return found ? 1 : 0;
}

void CUB_Browser::LoadOwningTarget(IUB_ProviderItem* item) {
  if (m_fileRefresh || !item) return;
  auto* workspace = static_cast<ISyWorkspace*>(Service(IID_ISyWorkspace));
  if (!workspace) return;
  const std::wstring type = UB_PropertyText(item, L"Type");
  CUB_BrowserItem* root = GetRootBrowserItem();
  const std::wstring rootType = root ? root->Type() : L"";
  std::wstring label;
  if (!SameNoCase(type, ub_type::kWorkspaces) &&
      (SameNoCase(rootType, ub_type::kWorkspaces) || SameNoCase(rootType, ub_type::kTargets))) {
    for (CUB_BrowserItem* step = BrowserItemOf(item); step; step = step->GetParent())
      if (SameNoCase(step->Type(), ub_type::kTargets)) {
        label = step->GetKeyValue(false);
        break;
      }
  }
  if (!label.empty()) {
    // The owning target of the workspace is loaded (the workspace model finds it by path).
    IKcString* path = NewString(label);
    ISyTarget* target = nullptr;
    if (path && SUCCEEDED(workspace->FindTarget(path, &target)) && target) {
      ISyTarget* loaded = nullptr;
      if (SUCCEEDED(SyLoadTarget(reinterpret_cast<ISyServiceProvider*>(m_host), path, &loaded, nullptr)) && loaded)
        loaded->Release();
      target->Release();
    }
    if (path) path->Release();
  }
  workspace->Release();
}

void CUB_Browser::PublishClick(uint32_t code, IUB_ProviderItem* item) {
  if (item) item->AddRef();
  PublishNotification(code, item);
  if (item) {
    LoadOwningTarget(item);
    item->Release();
  }
}

bool CUB_Browser::InExecutableLibrary(const CUB_BrowserItem* item) const {
  const std::wstring path = item->GetKeyValue(false);
  SyIdeContext* context = Context();
  return path != L" " && !path.empty() && KcLibFileKind(context ? context->pool : nullptr, path.c_str()) == 2;
}

void CUB_Browser::RefreshForChangedFile(ISyTarget* file) {
  IKcString* path = nullptr;
  if (!file || FAILED(file->GetPath(&path)) || !path) return;
  const DWORD attributes = GetFileAttributesW(UB_Text(path).c_str());
  path->Release();
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return;
  m_fileRefresh = 1;
  Refresh(0, nullptr);
  m_fileRefresh = 0;
}

bool CUB_Browser::RenamedPath(const CUB_BrowserItem* item, const wchar_t* text, std::wstring& old,
                              std::wstring& renamed) const {
  old = item->GetKeyValue(false);
  if (old.size() > 260) old.resize(260);
  if (m_editLabel.size() > old.size()) return false;
  renamed = old.substr(0, old.size() - m_editLabel.size()) + text;
  return renamed.size() <= 260 && !wcspbrk(text, L"\\/:*?\"<>|");
}

HRESULT UB_OpenBrowser(CUB_Browser* browser, REFIID iid, void** out) {
  if (!browser) return E_OUTOFMEMORY;
  const HRESULT result = browser->QueryInterface(iid, out);
  if (FAILED(result)) {
    browser->Release();
    return result;
  }
  if (!browser->CreateControl()) {
    static_cast<IUnknown*>(*out)->Release();
    *out = nullptr;
    if (HWND window = browser->Window()) DestroyWindow(window);
    browser->Release();
    return E_FAIL;
  }
  browser->Release();
  return result;
}

// ---- Commands of the browser window.

bool CUB_Browser::HandleCommand(UINT id) {
  if (id >= 5200 && id <= 5229) {
    InvokeShowCommand(id);
    return true;
  }
  if (id >= 5230 && id <= 5259) {
    InvokeActionCommand(id);
    return true;
  }
  switch (id) {
    case 20069:
      SyMessageBoxText(Context(), m_window, L"Browser", L"Not yet implemented", MB_ICONINFORMATION);
      return true;
    case 20071:
      if (IsList()) return false;
      {
        std::vector<IUB_ProviderItem*> selected;
        CollectSelectedItems(selected);
        if (!selected.empty()) SetRootEx(selected.front(), 1, 1, 1);
      }
      return true;
    case 20073:
      DialogBoxParamW(m_module, MAKEINTRESOURCEW(3300), m_window, OptionsDialogProc, 0);
      return true;
    case 20075:
      Close();
      return true;
    case 20077:
      GoBack();
      return true;
    case 20079:
      GoForward();
      return true;
    case 20081:
      if (!IsList()) return false;
      GoUp();
      return true;
    case 20083:
      PublishNotification(IsList() ? UB_LIST_SET_ROOT : UB_TREE_SET_ROOT, nullptr);
      return true;
    case 20088:
      PublishRefreshRequest();
      return true;
  }
  return false;
}
