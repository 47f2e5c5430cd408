// The reference counting every kxcommon value object shares: one global block per
// object (KcNew), so whichever module drops the last reference frees it.
#pragma once

#include "kxcommon/kc_pool.h"

#include <windows.h>

template <class Interface, const IID& Iid>
class KcSharedObject : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, Iid)) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~KcSharedObject();
      KcDelete(this);
    }
    return static_cast<ULONG>(left);
  }

 protected:
  virtual ~KcSharedObject() = default;

 private:
  LONG references_ = 1;
};
