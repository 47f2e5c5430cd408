// Ordered object lists. The members are kept in an immutable array that every change
// replaces; an enumerator shares the array it started on, so walks are cheap and a
// change during a walk touches neither the walk nor the members it will still hand out.
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_shared_object.h"

#include <new>
#include <vector>

namespace {

// An array of members holding one reference each, shared by the list and its
// enumerators.
class Members {
 public:
  static Members* make(std::vector<IUnknown*> items) {
    void* block = KcNew(sizeof(Members));
    if (!block) return nullptr;
    try {
      return new (block) Members(std::move(items));
    } catch (...) {
      KcDelete(block);
      return nullptr;
    }
  }
  void hold() { InterlockedIncrement(&references_); }
  void drop() {
    if (InterlockedDecrement(&references_) == 0) {
      this->~Members();
      KcDelete(this);
    }
  }
  const std::vector<IUnknown*>& items() const { return items_; }
  // The holders of the array (the list, enumerators).
  LONG holders() const { return references_; }
  // Appends a member in place (with its reference); only while nobody walks the array.
  HRESULT append(IUnknown* item) {
    try {
      items_.push_back(item);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    item->AddRef();
    return S_OK;
  }

 private:
  explicit Members(std::vector<IUnknown*> items) : items_(std::move(items)) {
    for (IUnknown* item : items_) item->AddRef();
  }
  ~Members() {
    for (IUnknown* item : items_) item->Release();
  }
  LONG references_ = 1;
  std::vector<IUnknown*> items_;
};

class Enumerator final : public KcSharedObject<IKcEnumUnknown, IID_IKcEnumUnknown> {
 public:
  explicit Enumerator(Members* members) : members_(members) { members_->hold(); }
  ~Enumerator() override { members_->drop(); }

  // Starts again over another array (the list reuses an enumerator nobody else holds).
  void restart(Members* members) {
    members->hold();
    members_->drop();
    members_ = members;
    next_ = 0;
  }
  bool onlyHeldByList() {
    // One reference: the list's own.
    AddRef();
    return Release() == 1;
  }
  bool walks(const Members* members) const { return members_ == members; }

  STDMETHODIMP Next(ULONG count, IUnknown** out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    const std::vector<IUnknown*>& items = members_->items();
    ULONG given = 0;
    while (given < count && next_ < items.size()) {
      out[given] = items[next_++];
      out[given]->AddRef();
      ++given;
    }
    for (ULONG i = given; i < count; ++i) out[i] = nullptr;
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  Members* members_;
  size_t next_ = 0;
};

class ObjectList final : public KcSharedObject<IKcObjectList, IID_IKcObjectList> {
 public:
  explicit ObjectList(Members* empty) : members_(empty) {}
  ~ObjectList() override {
    if (spare_) spare_->Release();
    members_->drop();
  }

  STDMETHODIMP InsertFront(IUnknown* member) override {
    if (!member) return E_INVALIDARG;
    return change([&](std::vector<IUnknown*>& items) {
      items.insert(items.begin(), member);
      return S_OK;
    });
  }
  STDMETHODIMP Append(IUnknown* member) override {
    if (!member) return E_INVALIDARG;
    // Nobody walks the array (the spare enumerator is idle): it grows in place, so that
    // filling a list costs no copy per member. The idle spare lets go of an older array
    // first, as after any change.
    const bool idle = spare_ && spare_->onlyHeldByList();
    if (idle && !spare_->walks(members_)) spare_->restart(members_);
    const LONG holders = members_->holders();
    if (holders == 1 || (holders == 2 && idle)) return members_->append(member);
    return change([&](std::vector<IUnknown*>& items) {
      items.push_back(member);
      return S_OK;
    });
  }
  STDMETHODIMP RemoveFront(IUnknown** member) override {
    if (!member) return E_POINTER;
    *member = nullptr;
    if (members_->items().empty()) return S_FALSE;
    IUnknown* front = members_->items().front();
    front->AddRef();
    const HRESULT hr = change([](std::vector<IUnknown*>& items) {
      items.erase(items.begin());
      return S_OK;
    });
    if (FAILED(hr)) {
      front->Release();
      return hr;
    }
    *member = front;
    return S_OK;
  }
  STDMETHODIMP Remove(IUnknown* member) override {
    if (!member) return E_INVALIDARG;
    return change([&](std::vector<IUnknown*>& items) {
      for (auto it = items.begin(); it != items.end(); ++it) {
        if (*it == member) {
          items.erase(it);
          return S_OK;
        }
      }
      return S_FALSE;
    });
  }
  STDMETHODIMP Find(IUnknown* member) override {
    for (IUnknown* item : members_->items())
      if (item == member) return S_OK;
    return S_FALSE;
  }
  // The enumerator of the last walk is reused once its caller released it, so that a
  // walk costs no allocation.
  STDMETHODIMP GetEnumerator(IKcEnumUnknown** out) override {
    if (!out) return E_POINTER;
    if (spare_ && spare_->onlyHeldByList()) {
      spare_->restart(members_);
      spare_->AddRef();
      *out = spare_;
      return S_OK;
    }
    void* block = KcNew(sizeof(Enumerator));
    auto* made = block ? new (block) Enumerator(members_) : nullptr;
    *out = made;
    if (!made) return E_OUTOFMEMORY;
    if (!spare_) {
      made->AddRef();
      spare_ = made;
    }
    return S_OK;
  }
  STDMETHODIMP GetCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(members_->items().size());
    return S_OK;
  }
  STDMETHODIMP IsEmpty() override { return members_->items().empty() ? S_OK : S_FALSE; }
  STDMETHODIMP RemoveAll() override {
    return change([](std::vector<IUnknown*>& items) {
      items.clear();
      return S_OK;
    });
  }

 private:
  // Applies `edit` to a copy of the members; the copy replaces the array when the edit
  // answers S_OK. A failure leaves the list as it was.
  template <class Edit>
  HRESULT change(Edit edit) {
    std::vector<IUnknown*> items;
    try {
      items = members_->items();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    HRESULT hr;
    try {
      hr = edit(items);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    if (hr != S_OK) return hr;
    Members* next = Members::make(std::move(items));
    if (!next) return E_OUTOFMEMORY;
    members_->drop();
    members_ = next;
    // The spare enumerator nobody holds lets go of the array it walked last, so that a
    // removed member is released at once.
    if (spare_ && spare_->onlyHeldByList()) spare_->restart(members_);
    return S_OK;
  }
  Members* members_;
  Enumerator* spare_ = nullptr;
};

}  // namespace

KCAPI HRESULT KcObjectListCreate(IKcObjectList** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Members* empty = Members::make({});
  if (!empty) return E_OUTOFMEMORY;
  void* block = KcNew(sizeof(ObjectList));
  if (!block) {
    empty->drop();
    return E_OUTOFMEMORY;
  }
  *out = new (block) ObjectList(empty);
  return S_OK;
}
