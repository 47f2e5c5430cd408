// The reference counting of an object that answers IUnknown and one interface of its
// own, made in one global block (KcNew), so that whichever module drops the last
// reference frees it: kxcommon's value objects and the service objects of the modules
// above it. Header only; the allocation is kxcommon's.
#pragma once

#include <windows.h>

#include <new>

#include "kxcommon/kc_pool.h"

// The interlocked count and the global allocation alone, for objects that answer
// several interfaces in their own QueryInterface.
template <class Interface>
class KcCountedObject : public Interface {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~KcCountedObject();
      KcDelete(this);
    }
    return static_cast<ULONG>(left);
  }

 protected:
  virtual ~KcCountedObject() = default;

 private:
  LONG references_ = 1;
};

// The count with the interface query: IUnknown and Iid answered, anything else
// E_NOINTERFACE with a null out value.
template <class Interface, const IID& Iid>
class KcSharedObject : public KcCountedObject<Interface> {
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

// A new object of that kind in the global allocation with one reference, or null.
template <class Object, class... Args>
Object* KcMakeShared(Args&&... args) {
  void* block = KcNew(sizeof(Object));
  return block ? new (block) Object(static_cast<Args&&>(args)...) : nullptr;
}
