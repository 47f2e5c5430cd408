// What the two dual profile managers for automation hosts share: a store of their own (one
// reference, released at the end), IUnknown and IDispatch over the type information of their
// interface, the profiles they hand out by name, and their stores' names as arrays of BSTR.
#pragma once

#include <windows.h>

#include "kxsrvsupport/kxsrv_automation.h"
#include "services/automation_dispatch.h"

namespace kxsrv {

// `Face` is the manager's dual interface (id `kIid`); `Store` is its store's interface.
template <class Face, const IID& kIid, class Store>
class DualProfileManager : public Face {
 public:
  DualProfileManager(const DualProfileManager&) = delete;
  DualProfileManager& operator=(const DualProfileManager&) = delete;

  // IUnknown, IDispatch and `kIid` answer the manager's table; another interface is what
  // Extra gives (with no reference yet), else E_NOINTERFACE.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kIid)) {
      *out = static_cast<Face*>(this);
    } else if (IUnknown* extra = Extra(iid)) {
      *out = extra;
    } else {
      return E_NOINTERFACE;
    }
    this->AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return dispatch_.GetTypeInfoCount(count); }
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return dispatch_.GetTypeInfo(index, locale, info);
  }
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return dispatch_.GetIDsOfNames(iid, names, count, locale, ids);
  }
  STDMETHODIMP Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                      EXCEPINFO* exception, UINT* argumentError) override {
    return dispatch_.Invoke(static_cast<Face*>(this), member, iid, flags, parameters, result, exception, argumentError);
  }

 protected:
  // Takes `store` (may be null: every store operation then fails with E_FAIL).
  explicit DualProfileManager(Store* store) : store_(store), dispatch_(kIid) {}
  virtual ~DualProfileManager() {
    if (store_) store_->Release();
  }

  // An interface besides the manager's own, or null.
  virtual IUnknown* Extra(REFIID) { return nullptr; }

  // The store's profile of the name, opened or newly made, as its automation face.
  HRESULT Hand(BSTR name, IGenericProfile** profile, bool open) {
    if (!name || !name[0] || !profile) return E_INVALIDARG;
    *profile = nullptr;
    if (!store_) return E_FAIL;
    IKX_Profile* made = nullptr;
    HRESULT hr = open ? store_->OpenProfile(name, &made) : store_->CreateProfile(name, &made);
    if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_FAIL;
    hr = made->QueryInterface(IID_IGenericProfile, reinterpret_cast<void**>(profile));
    made->Release();
    return hr;
  }

  // The store's names into `names` (and their number into `count`, when given); the
  // store is there and the results are already cleared.
  HRESULT ListNames(long* count, BSTR** names) {
    IKcEnumUnknown* list = nullptr;
    if (FAILED(store_->GetProfileNames(&list)) || !list) return E_FAIL;
    long n = 0;
    const HRESULT hr = NamesToBstrArray(list, &n, names);
    list->Release();
    if (SUCCEEDED(hr) && count) *count = n;
    return hr;
  }

  Store* store_ = nullptr;

 private:
  LONG refs_ = 1;
  DispatchFace dispatch_;
};

}  // namespace kxsrv
