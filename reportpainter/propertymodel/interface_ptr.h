// CKX_InterfacePtr: a holder of one interface reference, as the settings writers use it.
#pragma once

#include <objbase.h>

class CKX_InterfacePtr {
 public:
  CKX_InterfacePtr() = default;
  CKX_InterfacePtr(const CKX_InterfacePtr&) = delete;
  CKX_InterfacePtr& operator=(const CKX_InterfacePtr&) = delete;
  ~CKX_InterfacePtr() {
    if (held_) held_->Release();
  }
  // Holds `object` (one reference added; the one held before released) and hands the held
  // interface out through `out` with a further reference: `out`. A null object empties the
  // holder and gives null.
  IUnknown** Assign(IUnknown** out, IUnknown* object) {
    if (object) object->AddRef();
    if (held_) held_->Release();
    held_ = object;
    if (out) {
      *out = held_;
      if (held_) held_->AddRef();
    }
    return out;
  }
  IUnknown* get() const { return held_; }

 private:
  IUnknown* held_ = nullptr;
};
