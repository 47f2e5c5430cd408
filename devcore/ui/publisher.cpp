// The publisher: a list of subscribers and two broadcast loops. PublishEx skips the
// sender and stops at the first subscriber that answers.
#include <windows.h>

#include <new>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore.h"

namespace {

class Publisher final : public IKX_Publisher {
 public:
  Publisher() { KcObjectListCreate(&subscribers_); }
  ~Publisher() {
    if (subscribers_) subscribers_->Release();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Publisher)) {
      *object = static_cast<IKX_Publisher*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~Publisher();
      KcDelete(this);
    }
    return left;
  }

  STDMETHODIMP Subscribe(IKX_Subscriber* subscriber) override {
    if (!subscribers_) return E_POINTER;
    return subscribers_->Append(subscriber);
  }
  STDMETHODIMP Unsubscribe(IKX_Subscriber* subscriber) override {
    if (!subscribers_) return E_POINTER;
    return subscribers_->Remove(subscriber);
  }
  STDMETHODIMP Publish(uint32_t value) override {
    IKcEnumUnknown* members = Members();
    if (!members) return S_OK;
    IUnknown* member = nullptr;
    while (members->Next(1, &member, nullptr) == S_OK) {
      static_cast<IKX_Subscriber*>(member)->OnPublish(value);
      member->Release();
    }
    members->Release();
    return S_OK;
  }
  STDMETHODIMP PublishEx(IKX_Subscriber* sender, uint32_t code, void* data, int32_t* answer) override {
    if (answer) *answer = 0;
    IKcEnumUnknown* members = Members();
    if (!members) return S_OK;
    // The members come in batches, each held until its call is over.
    IUnknown* batch[16];
    ULONG fetched = 0;
    bool stop = false;
    do {
      members->Next(16, batch, &fetched);
      for (ULONG i = 0; i < fetched; ++i) {
        auto* subscriber = static_cast<IKX_Subscriber*>(batch[i]);
        if (!stop && subscriber != sender) subscriber->OnNotify(code, data, answer);
        batch[i]->Release();
        stop = stop || (answer && *answer != 0);
      }
    } while (fetched == 16 && !stop);
    members->Release();
    return S_OK;
  }

 private:
  // The members are the subscriber pointers as subscribed.
  IKcEnumUnknown* Members() {
    IKcEnumUnknown* members = nullptr;
    if (subscribers_ && FAILED(subscribers_->GetEnumerator(&members))) members = nullptr;
    return members;
  }

  LONG references_ = 1;
  IKcObjectList* subscribers_ = nullptr;
};

}  // namespace

KXDVAPI HRESULT KX_CreatePublisher(IKX_Publisher** out) {
  if (!out) return E_POINTER;
  void* block = KcNew(sizeof(Publisher));
  *out = block ? new (block) Publisher : nullptr;
  return *out ? S_OK : E_OUTOFMEMORY;
}
