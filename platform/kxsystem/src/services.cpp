// The IDE's service provider and the services a host without the IDE offers: the
// settings stores, the notification service and the output service.
#include <windows.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxdbprofiles.h"
#include "kxhostservices.h"
#include "kxprofiles.h"
#include "kxpublisher.h"
#include "kxs_internal.h"

namespace {

using kxs::Counted;

constexpr IID kServiceProviderId = {0x00E541B2, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};

class NotifyService final : public Counted<ISyNotify> {
 public:
  NotifyService() : Counted(IID_ISyNotify) {}
  ~NotifyService() override {
    for (ISyNotifyListener* listener : listeners_) listener->Release();
  }
  STDMETHODIMP AddListener(ISyNotifyListener* listener) override {
    if (!listener) return E_INVALIDARG;
    try {
      listeners_.push_back(listener);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    listener->AddRef();
    return S_OK;
  }
  STDMETHODIMP RemoveListener(ISyNotifyListener* listener) override {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (*it == listener) {
        listeners_.erase(it);
        listener->Release();
        return S_OK;
      }
    }
    return S_FALSE;
  }
  STDMETHODIMP GetListenerCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(listeners_.size());
    return S_OK;
  }
  STDMETHODIMP Broadcast(IUnknown* sender, uint32_t code, void* data, int32_t* answer) override {
    if (answer) *answer = 0;
    kxs::Report(KXS_EVENT_NOTIFY, code, reinterpret_cast<uintptr_t>(data), 0, nullptr, nullptr);
    // A listener may change the listeners: walk a copy, each held for its call.
    std::vector<ISyNotifyListener*> listeners;
    try {
      listeners = listeners_;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    for (ISyNotifyListener* listener : listeners) listener->AddRef();
    bool stop = false;
    for (ISyNotifyListener* listener : listeners) {
      if (!stop && static_cast<IUnknown*>(listener) != sender) {
        listener->OnNotify(sender, code, data, answer);
        stop = answer && *answer != 0;
      }
      listener->Release();
    }
    return S_OK;
  }

 private:
  std::vector<ISyNotifyListener*> listeners_;
};

// A tab of the host's output service: each operation reported on the tab's name.
class OutputTab final : public Counted<ISyOutputTab> {
 public:
  explicit OutputTab(std::wstring name) : Counted(IID_ISyOutputTab), name_(std::move(name)) {}
  const std::wstring& name() const { return name_; }
  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP AppendLine(IKcString* line) override {
    kxs::Report(KXS_EVENT_OUTPUT, 0, 0, 0, name_.c_str(), kxs::Text(line).c_str());
    return S_OK;
  }
  // The entry's text as a line, then its link as "@link LINK" when it has one.
  STDMETHODIMP AppendEntry(IKcString* text, IKcString* link, SyIdeContext*) override {
    try {
      kxs::Report(KXS_EVENT_OUTPUT, 0, 0, 0, name_.c_str(), kxs::Text(text).c_str());
      const std::wstring target = kxs::Text(link);
      if (!target.empty()) kxs::Report(KXS_EVENT_OUTPUT, 0, 0, 0, name_.c_str(), (L"@link " + target).c_str());
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP StopRequested(int32_t* flag) override { return Answer(flag, kxs::TheHost().outputStop); }
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP BeginSection(const wchar_t* caption, const wchar_t* title) override {
    return Step(L"@section ", caption, title);
  }
  STDMETHODIMP InUse(int32_t* flag) override { return Answer(flag, kxs::TheHost().outputInUse); }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP EndIdleRun() override { return Step(L"@end-idle", nullptr, nullptr); }
  STDMETHODIMP SetSectionTitle(const wchar_t* caption, const wchar_t* title) override {
    return Step(L"@title ", caption, title);
  }
  STDMETHODIMP TitleKept(int32_t* flag) override { return Answer(flag, kxs::TheHost().outputTitleKept); }
  STDMETHODIMP Reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP EndRun() override { return Step(L"@end", nullptr, nullptr); }

 private:
  static HRESULT Answer(int32_t* flag, int value) {
    if (!flag) return E_POINTER;
    *flag = value;
    return S_OK;
  }
  // "@OPERATION CAPTION|TITLE" ("null" for a missing title).
  HRESULT Step(const wchar_t* operation, const wchar_t* caption, const wchar_t* title) {
    try {
      std::wstring text = operation;
      if (caption) text += std::wstring(caption) + L"|" + (title ? title : L"null");
      kxs::Report(KXS_EVENT_OUTPUT, 0, 0, 0, name_.c_str(), text.c_str());
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  std::wstring name_;
};

class OutputService final : public Counted<ISyOutput> {
 public:
  OutputService() : Counted(IID_ISyOutput) {}
  ~OutputService() override {
    for (OutputTab* tab : tabs_) tab->Release();
  }
  STDMETHODIMP GetTab(const wchar_t* name, int32_t, ISyOutputTab** tab) override {
    if (!tab) return E_POINTER;
    *tab = nullptr;
    if (!name || !*name) return E_INVALIDARG;
    OutputTab* found = Find(name);
    if (!found) {
      const HRESULT hr = Make(name, &found);
      if (FAILED(hr)) return hr;
    }
    found->AddRef();
    *tab = found;
    return S_OK;
  }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP HasTab(IKcString* name, int32_t* has) override {
    if (!has) return E_POINTER;
    *has = 0;
    const std::wstring text = kxs::Text(name);
    if (text.empty()) return E_INVALIDARG;
    *has = Find(text.c_str()) ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP AddTab(IKcString* name) override {
    const std::wstring text = kxs::Text(name);
    if (text.empty()) return E_INVALIDARG;
    if (Find(text.c_str())) return S_FALSE;
    OutputTab* made = nullptr;
    const HRESULT hr = Make(text.c_str(), &made);
    if (FAILED(hr)) return hr;
    kxs::Report(KXS_EVENT_OUTPUT, 0, 0, 0, made->name().c_str(), L"@add");
    return S_OK;
  }

 private:
  OutputTab* Find(const wchar_t* name) const {
    for (OutputTab* known : tabs_)
      if (known->name() == name) return known;
    return nullptr;
  }
  // A new tab the service keeps (its own reference).
  HRESULT Make(const wchar_t* name, OutputTab** made) {
    *made = nullptr;
    auto* tab = new (std::nothrow) OutputTab(name);
    if (!tab) return E_OUTOFMEMORY;
    try {
      tabs_.push_back(tab);
    } catch (...) {
      tab->Release();
      return E_OUTOFMEMORY;
    }
    *made = tab;
    return S_OK;
  }
  std::vector<OutputTab*> tabs_;
};

// Which store an id is: its number, or -1.
int StoreOf(REFIID id) {
  for (int store = 0; store < 16; ++store) {
    IID storeId;
    SyStoreInterfaceId(store, &storeId);
    if (IsEqualIID(id, storeId)) return store;
  }
  return -1;
}

// The stores that are not registered by others: the product's root for the user
// (stores 0 and 1) and the machine (2 and 3), and "Stores\xx" for the rest. The
// application stores (4, 5) are bound when an application opens; the target's (8, 9)
// and the project's (14, 15) are key objects over the current target's or project's file.
HRESULT OpenStore(int store, ISySettingsKey** out) {
  static const wchar_t* const kCodes[16] = {L"AC", L"AB", L"AA", L"A9", L"BB", L"BA", L"C3", L"C2",
                                            L"C6", L"C7", L"C8", L"C9", L"DA", L"DB", L"DC", L"DD"};
  const std::wstring root = kxs::RegistryRoot();
  switch (store) {
    case 0:
      return kxs::OpenRegistryKey(HKEY_CURRENT_USER, root, KEY_READ, true, out);
    case 1:
      return kxs::OpenRegistryKey(HKEY_CURRENT_USER, root, KEY_ALL_ACCESS, true, out);
    case 2:
      return kxs::OpenRegistryKey(HKEY_LOCAL_MACHINE, root, KEY_READ, true, out);
    case 3:
      return kxs::OpenRegistryKey(HKEY_LOCAL_MACHINE, root, KEY_ALL_ACCESS, true, out);
    case 4:
    case 5:
      return E_NOINTERFACE;
    case 8:
    case 9:
    case 14:
    case 15: {
      const std::wstring file = store < 14 ? kxs::CurrentTargetPath() : kxs::TheHost().projectFile;
      if (file.empty()) return E_NOINTERFACE;
      return SyOpenKeyFile(file.c_str(), store % 2 ? KEY_ALL_ACCESS : KEY_READ, out);
    }
    default:
      return kxs::OpenRegistryKey(HKEY_CURRENT_USER, root + L"\\Stores\\" + kCodes[store], KEY_ALL_ACCESS, true, out);
  }
}

class ObjectCache final : public Counted<ISyObjectCache> {
 public:
  ObjectCache() : Counted(IID_ISyObjectCache) {}
  ~ObjectCache() override { Clear(); }
  STDMETHODIMP Lookup(REFGUID key, IUnknown** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    for (auto& entry : objects_) {
      if (IsEqualGUID(entry.first, key)) {
        entry.second->AddRef();
        *object = entry.second;
        return S_OK;
      }
    }
    return S_FALSE;
  }
  STDMETHODIMP Store(REFGUID key, IUnknown* object) override {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
      if (IsEqualGUID(it->first, key)) {
        IUnknown* old = it->second;
        if (object) {
          object->AddRef();
          it->second = object;
        } else {
          objects_.erase(it);
        }
        old->Release();
        return S_OK;
      }
    }
    if (!object) return S_FALSE;
    try {
      objects_.emplace_back(key, object);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    object->AddRef();
    return S_OK;
  }
  STDMETHODIMP Clear() override {
    while (!objects_.empty()) {
      IUnknown* object = objects_.back().second;
      objects_.pop_back();
      object->Release();
    }
    return S_OK;
  }

 private:
  std::vector<std::pair<GUID, IUnknown*>> objects_;
};

class ServiceProvider final : public Counted<ISyServiceProvider> {
 public:
  ServiceProvider() : Counted(kServiceProviderId) {}
  ~ServiceProvider() override {
    // Services may hold others: release the last registered first.
    while (!services_.empty()) {
      IUnknown* service = services_.back().second;
      services_.pop_back();
      service->Release();
    }
  }
  STDMETHODIMP QueryService(REFIID id, void** service) override {
    if (!service) return E_POINTER;
    *service = nullptr;
    for (auto& entry : services_) {
      if (IsEqualIID(entry.first, id)) {
        entry.second->AddRef();
        *service = entry.second;
        return S_OK;
      }
    }
    SyIdeContext* context = SyGetIdeContext();
    if (IsEqualIID(id, IID_ISyIdeContext) && context) {
      *service = context;
      return S_OK;
    }
    const int store = StoreOf(id);
    if (store >= 0) return OpenStore(store, reinterpret_cast<ISySettingsKey**>(service));
    return kxs::QueryHostService(id, context ? context->mode : 0, service);
  }
  STDMETHODIMP RegisterService(REFIID id, IUnknown* service) override {
    if (!service) return E_INVALIDARG;
    for (auto& entry : services_) {
      if (IsEqualIID(entry.first, id)) {
        service->AddRef();
        entry.second->Release();
        entry.second = service;
        return S_OK;
      }
    }
    try {
      services_.emplace_back(id, service);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    service->AddRef();
    return S_OK;
  }
  STDMETHODIMP RevokeService(REFIID id) override {
    for (auto it = services_.begin(); it != services_.end(); ++it) {
      if (IsEqualIID(it->first, id)) {
        IUnknown* service = it->second;
        services_.erase(it);
        service->Release();
        return S_OK;
      }
    }
    return S_FALSE;
  }

 private:
  std::vector<std::pair<IID, IUnknown*>> services_;
};

// The profile stores of the support library, when it is there: its kxhbx_InitContext
// registers them in the provider (whose lookup and registration are the operations its
// context takes). The library stays loaded for the process; without it the host works on
// without the stores.
void AddProfileStores(ISyServiceProvider* provider) {
  HMODULE library = LoadLibraryW(L"kxsrvsupport.dll");
  if (!library) return;
  auto init =
      reinterpret_cast<KxInitContextFunction>(reinterpret_cast<void*>(GetProcAddress(library, "kxhbx_InitContext")));
  if (init) init(provider);
}

}  // namespace

KXSAPI int SyStoreInterfaceId(int store, IID* id) {
  static const unsigned char kCodes[16] = {0xAC, 0xAB, 0xAA, 0xA9, 0xBB, 0xBA, 0xC3, 0xC2,
                                           0xC6, 0xC7, 0xC8, 0xC9, 0xDA, 0xDB, 0xDC, 0xDD};
  if (store < 0 || store > 15 || !id) return 0;
  *id = IID{0x00E54100u | kCodes[store], 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
  return 1;
}

KXSAPI ISyServiceProvider* KX_GetContext(void) {
  SyIdeContext* context = SyGetIdeContext();
  return context ? context->services : nullptr;
}

namespace kxs {

ISyServiceProvider* MakeServiceProvider() {
  auto* provider = new (std::nothrow) ServiceProvider;
  auto* notify = new (std::nothrow) NotifyService;
  auto* output = new (std::nothrow) OutputService;
  ISyWorkspace* workspace = MakeWorkspace();
  auto* cache = new (std::nothrow) ObjectCache;
  IUnknown* grid = MakeGridWindow();
  IUnknown* script = MakeScriptWindow();
  IUnknown* browsers = MakeBrowserServices();
  IUnknown* shell = MakeShellServices();
  IUnknown* publisher = MakePublisher();
  bool ok = provider && notify && output && workspace && cache && grid && script && browsers &&
            provider->RegisterService(IID_ISyBrowserServices, browsers) == S_OK && shell &&
            provider->RegisterService(IID_IKX_ShellServices, shell) == S_OK &&
            provider->RegisterService(IID_ISyNotify, notify) == S_OK &&
            provider->RegisterService(IID_ISyOutput, output) == S_OK &&
            provider->RegisterService(IID_ISyWorkspace, workspace) == S_OK &&
            provider->RegisterService(IID_ISyObjectCache, cache) == S_OK &&
            provider->RegisterService(IID_IKX_PropertyGridWindow, grid) == S_OK &&
            provider->RegisterService(IID_ISyScriptWindow, script) == S_OK && publisher &&
            provider->RegisterService(SID_IKX_Publisher, publisher) == S_OK &&
            provider->RegisterService(IID_IKX_Publisher, publisher) == S_OK;
  if (publisher) publisher->Release();
  if (browsers) browsers->Release();
  if (shell) shell->Release();
  if (script) script->Release();
  if (grid) grid->Release();
  if (cache) cache->Release();
  if (notify) notify->Release();
  if (output) output->Release();
  if (workspace) workspace->Release();
  if (!ok && provider) {
    provider->Release();
    provider = nullptr;
  }
  if (provider) AddProfileStores(provider);
  return provider;
}

}  // namespace kxs
