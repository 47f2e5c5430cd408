// The reference count and QueryInterface of the engine's own COM objects, which answer
// IUnknown and at most one interface of their own.
#pragma once

#include <windows.h>

// IUnknown and `own` (none when `own` is null): S_OK with `self` in `*out` and a
// reference added; any other interface `refused` with `*out` null; E_POINTER for a
// null `out`.
template <class Interface>
HRESULT gvQueryOwnInterface(Interface* self, REFIID iid, const IID* own, void** out, HRESULT refused = E_NOINTERFACE) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!own || (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, *own))) return refused;
  self->AddRef();
  *out = self;
  return S_OK;
}

// The reference count of one of the engine's own COM objects: one for its maker, and
// interlocked, since a host may pass the object to another thread. Add and Drop answer
// the count after the change; the object goes when Drop answers 0.
class GVRefCount {
 public:
  ULONG Add() { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  LONG Drop() { return InterlockedDecrement(&count_); }

 private:
  LONG count_ = 1;
};
