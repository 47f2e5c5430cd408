// The service site: service objects by interface id, one reference held for each.
#include "kxcommon/kc_site.h"

#include <new>
#include <utility>
#include <vector>

#include "kxcommon/kc_pool.h"

namespace {

class ServiceSite final : public IKcServiceSite {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKcServiceSite)) {
      *object = static_cast<IKcServiceSite*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~ServiceSite();
      KcDelete(this);
    }
    return static_cast<ULONG>(left);
  }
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
    if (object) {
      object->AddRef();
      entries_.emplace_back(service, object);
    }
    return S_OK;
  }
  STDMETHODIMP Clear() override {
    std::vector<std::pair<IID, IUnknown*>> entries;
    entries.swap(entries_);
    for (auto& entry : entries) entry.second->Release();
    return S_OK;
  }

 private:
  ~ServiceSite() { Clear(); }
  LONG references_ = 1;
  std::vector<std::pair<IID, IUnknown*>> entries_;
};

}  // namespace

KCAPI HRESULT KcServiceSiteCreate(IKcServiceSite** out) {
  if (!out) return E_INVALIDARG;
  void* block = KcNew(sizeof(ServiceSite));
  *out = block ? new (block) ServiceSite() : nullptr;
  return *out ? S_OK : E_OUTOFMEMORY;
}
