// The publisher: a list of subscribers and two broadcast loops. PublishEx skips the
// sender and stops at the first subscriber that answers.
//
// The subscribers are kept in an immutable array holding one reference each, which every
// change replaces. A broadcast holds the array it started on: a subscriber that
// unsubscribes (or subscribes) during it changes nothing in that walk, and every member
// stays alive until the walk is over, without a reference taken per call.
#include <windows.h>

#include <new>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore.h"
#include "ui/service_object.h"

namespace {

class Members {
 public:
  // A new array of the subscribers (null when there is no memory).
  static Members* Make(std::vector<IKX_Subscriber*> items) {
    void* block = KcNew(sizeof(Members));
    if (!block) return nullptr;
    return new (block) Members(std::move(items));
  }
  void Hold() { InterlockedIncrement(&references_); }
  void Drop() {
    if (InterlockedDecrement(&references_) == 0) {
      this->~Members();
      KcDelete(this);
    }
  }
  const std::vector<IKX_Subscriber*>& Items() const { return items_; }

 private:
  explicit Members(std::vector<IKX_Subscriber*> items) : items_(std::move(items)) {
    for (IKX_Subscriber* item : items_) item->AddRef();
  }
  ~Members() {
    for (IKX_Subscriber* item : items_) item->Release();
  }
  LONG references_ = 1;
  std::vector<IKX_Subscriber*> items_;
};

// The array a walk holds until it is over.
class Walk {
 public:
  explicit Walk(Members* members) : members_(members) {
    if (members_) members_->Hold();
  }
  ~Walk() {
    if (members_) members_->Drop();
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  const std::vector<IKX_Subscriber*>* Items() const { return members_ ? &members_->Items() : nullptr; }

 private:
  Members* members_;
};

class Publisher final : public kxdv::ServiceObject<IKX_Publisher, IID_IKX_Publisher> {
 public:
  Publisher() : members_(Members::Make({})) {}
  ~Publisher() override {
    if (members_) members_->Drop();
  }

  STDMETHODIMP Subscribe(IKX_Subscriber* subscriber) override {
    if (!subscriber) return E_INVALIDARG;
    return Change([&](std::vector<IKX_Subscriber*>& items) {
      items.push_back(subscriber);
      return S_OK;
    });
  }
  STDMETHODIMP Unsubscribe(IKX_Subscriber* subscriber) override {
    if (!subscriber) return E_INVALIDARG;
    return Change([&](std::vector<IKX_Subscriber*>& items) {
      for (auto it = items.begin(); it != items.end(); ++it) {
        if (*it == subscriber) {
          items.erase(it);
          return S_OK;
        }
      }
      return S_FALSE;
    });
  }
  STDMETHODIMP Publish(uint32_t value) override {
    const Walk walk(members_);
    if (const auto* items = walk.Items())
      for (IKX_Subscriber* subscriber : *items) subscriber->OnPublish(value);
    return S_OK;
  }
  STDMETHODIMP PublishEx(IKX_Subscriber* sender, uint32_t code, void* data, int32_t* answer) override {
    if (answer) *answer = 0;
    const Walk walk(members_);
    const auto* items = walk.Items();
    if (!items) return S_OK;
    for (IKX_Subscriber* subscriber : *items) {
      if (subscriber == sender) continue;
      subscriber->OnNotify(code, data, answer);
      if (answer && *answer != 0) break;
    }
    return S_OK;
  }

 private:
  // A changed copy of the array takes the place of the one held now.
  template <class Edit>
  HRESULT Change(Edit edit) {
    if (!members_) return E_POINTER;
    Members* changed = nullptr;
    HRESULT hr = S_OK;
    try {
      std::vector<IKX_Subscriber*> items = members_->Items();
      hr = edit(items);
      if (hr != S_OK) return hr;
      changed = Members::Make(std::move(items));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    if (!changed) return E_OUTOFMEMORY;
    members_->Drop();
    members_ = changed;
    return S_OK;
  }

  Members* members_;
};

}  // namespace

KXDVAPI HRESULT KX_CreatePublisher(IKX_Publisher** out) {
  if (!out) return E_POINTER;
  *out = kxdv::MakeService<Publisher>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
