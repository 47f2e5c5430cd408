// The common part of a generator-family object that answers one interface: its interface
// query (KXIUnknown and the interface's own id, anything else KX_GEN_FAIL with a null out
// value) and a thread-safe reference count that starts at 1 and deletes the object with
// its last reference. Header only: the run-time, the development core and plug-ins each
// build it into their own module.
#pragma once

#include <windows.h>

#include "kxruntime/rt_generator.h"

#ifdef __cplusplus

template <typename I>
class KxGenObject : public I {
 public:
  explicit KxGenObject(const GUID& own) : own_(own) {}
  virtual ~KxGenObject() = default;
  KxGenObject(const KxGenObject&) = delete;
  KxGenObject& operator=(const KxGenObject&) = delete;

  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, own_)) {
      *object = nullptr;
      return KX_GEN_FAIL;
    }
    this->AddRef();
    *object = static_cast<I*>(this);
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG __stdcall Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  GUID own_;
  LONG references_ = 1;
};

#endif
