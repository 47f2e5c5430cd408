// The service site: service objects by interface id, one reference held for each.
#include "kxcommon/kc_site.h"

#include <utility>
#include <vector>

#include "kxcommon/kc_shared_object.h"

namespace {

// Keeps one object per service id and lets the object itself answer for the interface asked for.
// QueryService passes the request to the object's QueryInterface, which supplies the caller's
// reference, so an id may be registered under any of the object's interfaces.
class ServiceSite final : public KcSharedObject<IKcServiceSite, IID_IKcServiceSite> {
 public:
  STDMETHODIMP QueryService(REFIID service, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    for (const auto& entry : entries_)
      if (IsEqualIID(entry.first, service)) return entry.second->QueryInterface(iid, object);
    return E_NOINTERFACE;
  }
  STDMETHODIMP RegisterService(REFIID service, IUnknown* object) override {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!IsEqualIID(it->first, service)) continue;
      IUnknown* old = it->second;
      entries_.erase(it);
      old->Release();
      break;
    }
    // A null object registers nothing, which makes this call the way to remove a service.
    if (object) {
      object->AddRef();
      entries_.emplace_back(service, object);
    }
    return S_OK;
  }
  STDMETHODIMP Clear() override {
    std::vector<std::pair<IID, IUnknown*>> entries;
    // The list is emptied before the releases, so a service that calls back while it goes finds no
    // entries.
    entries.swap(entries_);
    for (auto& entry : entries) entry.second->Release();
    return S_OK;
  }

 private:
  ~ServiceSite() { Clear(); }
  std::vector<std::pair<IID, IUnknown*>> entries_;
};

}  // namespace

KCAPI HRESULT KcServiceSiteCreate(IKcServiceSite** out) {
  if (!out) return E_INVALIDARG;
  *out = KcMakeShared<ServiceSite>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
