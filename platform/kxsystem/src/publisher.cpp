// The IDE's publisher: subscribers in the order they subscribed, each held by a reference.
// Every PublishEx reaches the host's listener (KXS_EVENT_PUBLISH) before the subscribers.
#include "kxpublisher.h"

#include <windows.h>

#include <new>
#include <vector>

#include "kxs_internal.h"

namespace {

// The object's identity: its IUnknown (no reference kept), or the pointer itself.
IUnknown* Identity(IUnknown* object) {
  IUnknown* identity = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
    return object;
  identity->Release();
  return identity;
}

class Publisher final : public kxs::Counted<IKX_Publisher> {
 public:
  Publisher() : Counted(IID_IKX_Publisher) {}
  ~Publisher() override {
    for (IKX_Subscriber* subscriber : subscribers_) subscriber->Release();
  }
  // S_FALSE for a subscriber that is subscribed already; E_INVALIDARG for null.
  STDMETHODIMP Subscribe(IKX_Subscriber* subscriber) override {
    if (!subscriber) return E_INVALIDARG;
    for (IKX_Subscriber* known : subscribers_)
      if (known == subscriber) return S_FALSE;
    try {
      subscribers_.push_back(subscriber);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    subscriber->AddRef();
    return S_OK;
  }
  // S_FALSE for one that was not subscribed.
  STDMETHODIMP Unsubscribe(IKX_Subscriber* subscriber) override {
    for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
      if (*it == subscriber) {
        subscribers_.erase(it);
        subscriber->Release();
        return S_OK;
      }
    }
    return S_FALSE;
  }
  STDMETHODIMP Publish(uint32_t value) override {
    std::vector<IKX_Subscriber*> subscribers;
    if (!Hold(&subscribers)) return E_OUTOFMEMORY;
    for (IKX_Subscriber* subscriber : subscribers) {
      subscriber->OnPublish(value);
      subscriber->Release();
    }
    return S_OK;
  }
  STDMETHODIMP PublishEx(IKX_Subscriber* sender, uint32_t code, void* data, int32_t* result) override {
    if (result) *result = 0;
    kxs::Report(KXS_EVENT_PUBLISH, code, 0, 0, nullptr, nullptr);
    std::vector<IKX_Subscriber*> subscribers;
    if (!Hold(&subscribers)) return E_OUTOFMEMORY;
    IUnknown* from = Identity(sender);
    int32_t answer = 0;
    for (IKX_Subscriber* subscriber : subscribers) {
      if (!answer && (!from || Identity(subscriber) != from)) {
        subscriber->OnNotify(code, data, &answer);
        if (result) *result = answer;
      }
      subscriber->Release();
    }
    return S_OK;
  }

 private:
  // A subscriber may change the subscribers: callers walk a copy, each held for its call.
  bool Hold(std::vector<IKX_Subscriber*>* copy) {
    try {
      *copy = subscribers_;
    } catch (...) {
      return false;
    }
    for (IKX_Subscriber* subscriber : *copy) subscriber->AddRef();
    return true;
  }
  std::vector<IKX_Subscriber*> subscribers_;
};

}  // namespace

namespace kxs {

IUnknown* MakePublisher() { return new (std::nothrow) Publisher; }

}  // namespace kxs
