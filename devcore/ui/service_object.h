// The reference counting every service object of the development core shares: one
// interface answered besides IUnknown, an interlocked count that starts at 1, and the
// global allocation (KcNew), so that whichever module drops the last reference frees
// the object.
#pragma once

#include <windows.h>

#include <new>

#include "kxcommon/kc_pool.h"

namespace kxdv {

// The interlocked count and the global allocation alone, for objects that answer
// several interfaces in their own QueryInterface.
template <class Interface>
class RefCountedObject : public Interface {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~RefCountedObject();
      KcDelete(this);
    }
    return left;
  }

 protected:
  virtual ~RefCountedObject() = default;

 private:
  LONG references_ = 1;
};

template <class Interface, const IID& Iid>
class ServiceObject : public RefCountedObject<Interface> {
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
};

// A new service object in the global allocation, or null.
template <class Object, class... Args>
Object* MakeService(Args&&... args) {
  void* block = KcNew(sizeof(Object));
  return block ? new (block) Object(static_cast<Args&&>(args)...) : nullptr;
}

}  // namespace kxdv
