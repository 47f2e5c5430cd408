// Named-value sets (kc_propset.h).
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_propset.h"

namespace {

class PropertySet final : public IKX_PropertySet {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertySet)) {
      *object = static_cast<IKX_PropertySet*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const int at = Find(name);
    if (at < 0) return S_FALSE;
    *value = items_[static_cast<size_t>(at)].value;
    (*value)->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override {
    if (!name || !value) return E_INVALIDARG;
    value->AddRef();
    const int at = Find(name);
    if (at >= 0) {
      items_[static_cast<size_t>(at)].value->Release();
      items_[static_cast<size_t>(at)].value = value;
      return S_OK;
    }
    try {
      items_.push_back({name, value});
    } catch (...) {
      value->Release();
      return E_OUTOFMEMORY;
    }
    name->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(items_.size());
    return S_OK;
  }
  STDMETHODIMP GetNameAt(int position, IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (position < 0 || static_cast<size_t>(position) >= items_.size()) return E_INVALIDARG;
    *name = items_[static_cast<size_t>(position)].name;
    (*name)->AddRef();
    return S_OK;
  }

 private:
  struct Item {
    IKcString* name;
    IKcString* value;
  };
  ~PropertySet() {
    for (Item& item : items_) {
      item.name->Release();
      item.value->Release();
    }
  }
  int Find(IKcString* name) {
    if (!name) return -1;
    for (size_t i = 0; i < items_.size(); ++i) {
      int result = 1;
      if (SUCCEEDED(items_[i].name->CompareNoCase(name, &result)) && result == 0) return static_cast<int>(i);
    }
    return -1;
  }
  std::atomic<ULONG> references_{1};
  std::vector<Item> items_;
};

}  // namespace

KCAPI HRESULT KcCreatePropertySet(IKX_PropertySet** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) PropertySet;
  return *out ? S_OK : E_OUTOFMEMORY;
}
