// The database profile manager for automation hosts: a dual object over a store of its
// own, described by the library's type library.
#include <windows.h>

#include <new>

#include "kxsrvsupport/kxsrv_automation.h"
#include "profiles/db_profile_manager.h"
#include "services/dual_profile_manager.h"

namespace {

// The store is made when the manager is; without it every operation fails with E_FAIL.
IDBProfileManager* NewStore() {
  IDBProfileManager* store = nullptr;
  if (FAILED(kxsrv::KxsCreateDBProfileManager(&store))) store = nullptr;
  return store;
}

class GenericDBProfileManager final
    : public kxsrv::DualProfileManager<IGenericDBProfileManager, IID_IGenericDBProfileManager, IDBProfileManager> {
 public:
  GenericDBProfileManager() : DualProfileManager(NewStore()) {}

  STDMETHODIMP CreateProfile(BSTR name, IGenericProfile** profile) override { return Hand(name, profile, false); }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP GetProfileNames(long* count, BSTR** names) override {
    if (!names) return E_INVALIDARG;
    *names = nullptr;
    if (count) *count = 0;
    if (!store_) return E_FAIL;
    return ListNames(count, names);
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
};

}  // namespace

KXSRV_API HRESULT WINAPI KX_CreateGenericDBProfileManager(IGenericDBProfileManager** out) {
  if (!out) return E_INVALIDARG;
  *out = new (std::nothrow) GenericDBProfileManager;
  return *out ? S_OK : E_OUTOFMEMORY;
}
