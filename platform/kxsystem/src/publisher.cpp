// The IDE's publisher: subscribers in the order they subscribed, each held by a reference.
// Every publish reaches the host's listener (KXS_EVENT_PUBLISH) before the subscribers.
#include <windows.h>

#include <new>
#include <vector>

#include "kxpublisher.h"
#include "kxs_internal.h"

namespace {

// The object's identity: its IUnknown (no reference kept), or null.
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
  STDMETHODIMP GetSubscriberCount(int32_t* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int32_t>(subscribers_.size());
    return S_OK;
  }
  STDMETHODIMP PublishEx(IUnknown* sender, uint32_t code, const wchar_t* text, int32_t* result) override {
    if (result) *result = 0;
    kxs::Report(KXS_EVENT_PUBLISH, code, 0, 0, nullptr, text);
    // A subscriber may change the subscribers: walk a copy, each held for its call.
    std::vector<IKX_Subscriber*> subscribers;
    try {
      subscribers = subscribers_;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    for (IKX_Subscriber* subscriber : subscribers) subscriber->AddRef();
    IUnknown* from = Identity(sender);
    int32_t answer = 0;
    for (IKX_Subscriber* subscriber : subscribers) {
      if (!answer && (!from || Identity(subscriber) != from)) {
        subscriber->OnNotify(code, text, &answer);
        if (result) *result = answer;
      }
      subscriber->Release();
    }
    return S_OK;
  }

 private:
  std::vector<IKX_Subscriber*> subscribers_;
};

}  // namespace

namespace kxs {

IUnknown* MakePublisher() { return new (std::nothrow) Publisher; }

}  // namespace kxs
