// An enumerator (IEnumUnknown) over objects, each held with a reference: Next hands each
// out with a reference of its own (a count above 1 wants `fetched`), Skip and Reset move
// the position, Clone copies the list and the position. Made in the global allocation,
// like every shared object. Header only.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <utility>
#include <vector>

#include "kxcommon/kc_shared_object.h"

class KcObjectEnum final : public KcSharedObject<IEnumUnknown, IID_IEnumUnknown> {
 public:
  // Takes over the references `items` hold.
  explicit KcObjectEnum(std::vector<IUnknown*> items) : items_(std::move(items)) {}

  // A new enumerator, with one reference, over `items` whose references it takes over:
  // S_OK, or E_OUTOFMEMORY with a null out value and every item released.
  static HRESULT Hand(std::vector<IUnknown*> items, IEnumUnknown** out) {
    *out = KcMakeShared<KcObjectEnum>(std::move(items));
    if (*out) return S_OK;
    for (IUnknown* item : items) item->Release();
    return E_OUTOFMEMORY;
  }
  // The same over `items` that the caller keeps: the enumerator adds a reference of its
  // own to each.
  static HRESULT Share(const std::vector<IUnknown*>& items, IEnumUnknown** out) {
    *out = nullptr;
    std::vector<IUnknown*> copy;
    try {
      copy = items;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    for (IUnknown* item : copy) item->AddRef();
    return Hand(std::move(copy), out);
  }

  STDMETHODIMP Next(ULONG count, IUnknown** out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG given = 0;
    while (given < count && next_ < items_.size()) {
      out[given] = items_[next_++];
      out[given]->AddRef();
      ++given;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  // S_OK when `count` objects were passed over, S_FALSE when the end came first.
  STDMETHODIMP Skip(ULONG count) override {
    const size_t left = items_.size() - next_;
    next_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    next_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumUnknown** out) override {
    if (!out) return E_POINTER;
    const HRESULT status = Share(items_, out);
    if (SUCCEEDED(status)) static_cast<KcObjectEnum*>(*out)->next_ = next_;
    return status;
  }

 private:
  ~KcObjectEnum() override {
    for (IUnknown* item : items_) item->Release();
  }
  std::vector<IUnknown*> items_;
  size_t next_ = 0;
};
