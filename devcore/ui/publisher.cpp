// The publisher: a list of subscribers and two broadcast loops. PublishEx skips the
// sender and stops at the first subscriber that answers.
#include <windows.h>

#include <new>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore.h"
#include "ui/service_object.h"

namespace {

class Publisher final : public kxdv::ServiceObject<IKX_Publisher, IID_IKX_Publisher> {
 public:
  Publisher() { KcObjectListCreate(&subscribers_); }
  ~Publisher() override {
    if (subscribers_) subscribers_->Release();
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

  IKcObjectList* subscribers_ = nullptr;
};

}  // namespace

KXDVAPI HRESULT KX_CreatePublisher(IKX_Publisher** out) {
  if (!out) return E_POINTER;
  *out = kxdv::MakeService<Publisher>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
