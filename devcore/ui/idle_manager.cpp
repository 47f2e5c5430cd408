// The idle manager: one request a turn, one-shot requests first, each recurring one
// once per idle period.
#include <windows.h>

#include <initializer_list>
#include <new>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore.h"
#include "ui/service_object.h"

namespace {

// A recurring request moves from recurring_ to done_ when it runs and comes back at the next turn
// 0.
class IdleManager final : public kxdv::ServiceObject<IKX_IdleManager, IID_IKX_IdleManager> {
 public:
  IdleManager() {
    KcObjectListCreate(&once_);
    KcObjectListCreate(&recurring_);
    KcObjectListCreate(&done_);
  }
  ~IdleManager() override {
    for (IKcObjectList* list : {once_, recurring_, done_})
      if (list) list->Release();
  }

  STDMETHODIMP AddRequest(IKX_IdleRequest* request) override { return once_ ? once_->Append(request) : E_POINTER; }
  STDMETHODIMP AddRecurringRequest(IKX_IdleRequest* request) override {
    return recurring_ ? recurring_->Append(request) : E_POINTER;
  }
  STDMETHODIMP RemoveRequest(IKX_IdleRequest* request) override {
    // done_ is searched too, so a recurring request that has already run in this period can still
    // be withdrawn.
    for (IKcObjectList* list : {once_, recurring_, done_})
      if (list && list->Find(request) == S_OK) return list->Remove(request);
    return E_FAIL;
  }
  // Runs one request per call; E_FAIL means that nothing is left. With A in once_ and B in
  // recurring_, turn 0 runs A, turn 1 runs B and turn 2 fails.
  STDMETHODIMP DoIdle(uint32_t turn) override {
    if (turn == 0 && done_ && recurring_) {
      IUnknown* request = nullptr;
      while (done_->RemoveFront(&request) == S_OK) {
        recurring_->Append(request);
        request->Release();
      }
    }
    IUnknown* request = nullptr;
    if (!once_ || once_->RemoveFront(&request) != S_OK) {
      request = nullptr;
      if (!recurring_ || recurring_->RemoveFront(&request) != S_OK) return E_FAIL;
      // Filed before OnIdle runs, so a request can remove itself from within its own call.
      if (done_) done_->Append(request);
    }
    static_cast<IKX_IdleRequest*>(request)->OnIdle();
    // RemoveFront handed over a reference, which kept the request alive through OnIdle.
    request->Release();
    return S_OK;
  }

 private:
  IKcObjectList* once_ = nullptr;
  IKcObjectList* recurring_ = nullptr;
  IKcObjectList* done_ = nullptr;
};

}  // namespace

// On failure the caller's pointer is set to null.
KXDVAPI HRESULT KX_CreateIdleManager(IKX_IdleManager** out) {
  if (!out) return E_POINTER;
  *out = kxdv::MakeService<IdleManager>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
