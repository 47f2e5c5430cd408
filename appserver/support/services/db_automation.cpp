// The database profile manager for automation hosts: a dual object over a store of its
// own, described by the library's type library.
#include <windows.h>

#include <new>

#include "kxsrvsupport/kxsrv_automation.h"
#include "profiles/db_profile_manager.h"
#include "services/automation_dispatch.h"

namespace {

class GenericDBProfileManager final : public IGenericDBProfileManager {
 public:
  GenericDBProfileManager() : dispatch_(IID_IGenericDBProfileManager) {
    if (FAILED(kxsrv::KxsCreateDBProfileManager(&store_))) store_ = nullptr;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) &&
        !IsEqualIID(iid, IID_IGenericDBProfileManager))
      return E_NOINTERFACE;
    *out = static_cast<IGenericDBProfileManager*>(this);
    AddRef();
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
    return dispatch_.Invoke(static_cast<IGenericDBProfileManager*>(this), member, iid, flags, parameters, result,
                            exception, argumentError);
  }
  STDMETHODIMP CreateProfile(BSTR name, IGenericProfile** profile) override { return Hand(name, profile, false); }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP GetProfileNames(long* count, BSTR** names) override {
    if (!names) return E_INVALIDARG;
    *names = nullptr;
    if (count) *count = 0;
    if (!store_) return E_FAIL;
    IKcEnumUnknown* list = nullptr;
    if (FAILED(store_->GetProfileNames(&list)) || !list) return E_FAIL;
    long n = 0;
    const HRESULT hr = kxsrv::NamesToBstrArray(list, &n, names);
    list->Release();
    if (SUCCEEDED(hr) && count) *count = n;
    return hr;
  }
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP OpenProfile(BSTR name, IGenericProfile** profile) override { return Hand(name, profile, true); }
  STDMETHODIMP Reserved12() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved14() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved15() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved16() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved18() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved19() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved20() override { return E_NOTIMPL; }

 private:
  ~GenericDBProfileManager() {
    if (store_) store_->Release();
  }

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

  LONG refs_ = 1;
  kxsrv::DispatchFace dispatch_;
  IDBProfileManager* store_ = nullptr;
};

}  // namespace

KXSRV_API HRESULT WINAPI KX_CreateGenericDBProfileManager(IGenericDBProfileManager** out) {
  if (!out) return E_INVALIDARG;
  *out = new (std::nothrow) GenericDBProfileManager;
  return *out ? S_OK : E_OUTOFMEMORY;
}
