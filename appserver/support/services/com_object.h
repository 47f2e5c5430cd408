// The IUnknown of the library's small COM objects that show one interface besides
// IUnknown: QueryInterface answers IUnknown and `kIid` with the `Face` table, the reference
// count is interlocked, and the last Release deletes the object (its destructor frees what
// it holds). An object starts with one reference.
#pragma once

#include <windows.h>

namespace kxsrv {

template <class Face, const IID& kIid>
class ComObject : public Face {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, kIid)) return E_NOINTERFACE;
    *out = static_cast<Face*>(this);
    this->AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  LONG refs_ = 1;
};

}  // namespace kxsrv
