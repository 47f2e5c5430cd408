// Providers and the provider manager: a URL's "service" names its provider in the host's
// table of browser services; the provider, made once per host, creates the item.
#include "provider.h"

#include <new>

#include "item_url.h"
#include "provider_item.h"
#include "kxsystem.h"

namespace {

// The cast is a reinterpretation, not a query, so the host passed around here must really point at
// an ISyServiceProvider. A different interface of the same object would send the calls through the
// wrong method table.
ISyServiceProvider* Services(IUnknown* host) { return reinterpret_cast<ISyServiceProvider*>(host); }

class CUB_ProviderManager final : public IUB_ProviderManager {
 public:
  // The host holds the manager once it is registered, so the manager does not hold the
  // host (no cycle keeps either alive).
  explicit CUB_ProviderManager(IUnknown* host) : m_host(host) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IUB_ProviderManager) {
      *object = static_cast<IUB_ProviderManager*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP ReservedOperation(void*) override { return E_NOTIMPL; }
  STDMETHODIMP CreateItem(IKX_PropertySet* url, IUB_ProviderItem** item) override {
    if (!url) return E_INVALIDARG;
    if (!item) return E_POINTER;
    if (!m_host) return E_FAIL;
    try {
      ISyBrowserServices* table = nullptr;
      HRESULT result = Services(m_host)->QueryService(IID_ISyBrowserServices, reinterpret_cast<void**>(&table));
      // Success without a table still has to reach the caller as a failure, hence the E_FAIL.
      if (FAILED(result) || !table) return FAILED(result) ? result : E_FAIL;
      IKX_PropertySet* copy = nullptr;
      result = KcPropBagEdit(url, &copy);
      const std::optional<std::wstring> service = SUCCEEDED(result) ? UB_UrlValue(copy, L"service") : std::nullopt;
      // GetServiceId below dereferences the optional, which is sound only because a missing
      // service has become a failure here.
      if (SUCCEEDED(result) && !service) result = E_FAIL;
      IID id{};
      if (SUCCEEDED(result)) result = table->GetServiceId(L"Browser", service->c_str(), &id);
      IUB_Provider* provider = nullptr;
      if (SUCCEEDED(result)) {
        IUnknown* registered = nullptr;
        // A failed lookup is no error: it means the provider has not been made yet, so its code is
        // dropped and the other branch sets result anew.
        if (SUCCEEDED(Services(m_host)->QueryService(id, reinterpret_cast<void**>(&registered))) && registered) {
          result = registered->QueryInterface(IID_IUB_Provider, reinterpret_cast<void**>(&provider));
          registered->Release();
        } else {
          SyCreateServiceFn create = nullptr;
          // This method does not register the provider it makes. The lookup above finds it next
          // time only if the create function registers it with the host.
          result = table->GetFunction(id, L"CreateFunc", &create);
          if (SUCCEEDED(result) && create)
            result = create(m_host, IID_IUB_Provider, reinterpret_cast<void**>(&provider));
        }
      }
      // The provider gets the caller's own url; the set from KcPropBagEdit served just to read the
      // service.
      if (SUCCEEDED(result) && provider) result = provider->CreateItem(url, item);
      else if (SUCCEEDED(result)) result = E_FAIL;
      if (provider) provider->Release();
      if (copy) copy->Release();
      table->Release();
      return result;
    } catch (...) {
      // A C++ exception must not cross a COM method, so it becomes a failure code.
      return E_FAIL;
    }
  }

 private:
  // The private destructor leaves Release as the way to destroy a manager and rules out one on the
  // stack.
  ~CUB_ProviderManager() = default;
  // The count starts at one: that reference belongs to whoever created the object and must be
  // released by them.
  LONG m_references = 1;
  IUnknown* m_host;
};

// {C025C048-...} is also the manager's service id with the host.
constexpr IID kManagerService = IID_IUB_ProviderManager;

LONG g_liveProviders = 0;

}  // namespace

// A provider is registered with its host, which holds it: the provider does not hold the
// host.
CUB_Provider::CUB_Provider(IUnknown* host) : m_host(host) { InterlockedIncrement(&g_liveProviders); }

CUB_Provider::~CUB_Provider() { InterlockedDecrement(&g_liveProviders); }

// IUnknown is refused too, unlike in the manager above, so callers must ask for IID_IUB_Provider
// itself.
STDMETHODIMP CUB_Provider::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUB_Provider) {
    *object = static_cast<IUB_Provider*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CUB_Provider::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CUB_Provider::Release() {
  const LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT UB_RegisterService(IUnknown* host, REFIID id, IUnknown* service) {
  if (!host || !service) return E_INVALIDARG;
  return Services(host)->RegisterService(id, service);
}

// Uses the manager registered with the host or makes one, which registers itself on creation, so
// that a later call can find it.
HRESULT UB_CreateItemFromUrl(IUnknown* host, IKX_PropertySet* url, IUB_ProviderItem** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!host) return E_INVALIDARG;
  IUB_ProviderManager* manager = nullptr;
  IUnknown* registered = nullptr;
  HRESULT result = S_OK;
  if (SUCCEEDED(Services(host)->QueryService(kManagerService, reinterpret_cast<void**>(&registered))) && registered) {
    // A registered service that refuses the manager interface ends the call with that failure; no
    // second manager is made beside it.
    result = registered->QueryInterface(IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager));
    registered->Release();
  } else {
    result = PL_CreateProviderManager(host, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager));
  }
  if (FAILED(result) || !manager) return FAILED(result) ? result : E_FAIL;
  result = manager->CreateItem(url, out);
  manager->Release();
  return result;
}

extern "C" HRESULT WINAPI PL_CreateProviderManager(IUnknown* host, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* manager = new (std::nothrow) CUB_ProviderManager(host);
  if (!manager) return E_OUTOFMEMORY;
  // The outcome of the registration is not passed on: the caller gets a working manager even if
  // the host did not take it.
  if (host) UB_RegisterService(host, kManagerService, static_cast<IUB_ProviderManager*>(manager));
  const HRESULT result = manager->QueryInterface(iid, out);
  // Gives up the creation reference. If the query failed and the host holds no reference, this
  // destroys the manager.
  manager->Release();
  return result;
}
