// The service context: service objects by interface id, one reference held for each.
#include "kxcommon/kc_service_context.h"

#include <utility>
#include <vector>

#include "kxcommon/kc_shared_object.h"

namespace {

// Keeps a list of services with one entry per interface id and holds a reference on each until it
// is replaced, revoked or the context dies. QueryService hands out the stored pointer itself with
// a reference added, so a service must be registered as the interface its id names.
class ServiceContext final : public KcSharedObject<IKcServiceContext, IID_IKcServiceContext> {
 public:
  STDMETHODIMP QueryService(REFIID id, void** service) override {
    if (!service) return E_POINTER;
    *service = nullptr;
    for (const auto& entry : entries_) {
      if (IsEqualIID(entry.first, id)) {
        entry.second->AddRef();
        *service = entry.second;
        return S_OK;
      }
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP RegisterService(REFIID id, IUnknown* service) override {
    if (!service) return E_INVALIDARG;
    for (auto& entry : entries_) {
      if (IsEqualIID(entry.first, id)) {
        // Taken before the old reference is dropped: registering the same object again could
        // otherwise destroy it.
        service->AddRef();
        IUnknown* old = entry.second;
        entry.second = service;
        old->Release();
        return S_OK;
      }
    }
    try {
      entries_.emplace_back(id, service);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    // Follows the insertion, so a failed one leaves no reference behind.
    service->AddRef();
    return S_OK;
  }
  STDMETHODIMP RevokeService(REFIID id) override {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (IsEqualIID(it->first, id)) {
        IUnknown* service = it->second;
        // The entry goes first, so code run by the final Release no longer finds the service here.
        entries_.erase(it);
        service->Release();
        return S_OK;
      }
    }
    return S_FALSE;
  }

 private:
  ~ServiceContext() override {
    // A service may hold another: the last registered goes first.
    while (!entries_.empty()) {
      IUnknown* service = entries_.back().second;
      entries_.pop_back();
      service->Release();
    }
  }
  std::vector<std::pair<IID, IUnknown*>> entries_;
};

}  // namespace

KCAPI HRESULT KcServiceContextCreate(IKcServiceContext** out) {
  if (!out) return E_INVALIDARG;
  *out = KcMakeShared<ServiceContext>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
