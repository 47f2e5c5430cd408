// The application-server profile manager for automation hosts: a dual object over a store
// of its own, connectable (one point, the profile events), told by the IDE's publisher when
// the profiles dialog of any manager has closed.
//
// The publisher keeps its subscribers for good. So that its subscription does not keep the
// manager alive, the manager subscribes a small listener that points back to it; the
// manager's end cuts that pointer and takes the listener off the publisher.
#include <windows.h>

#include <new>

#include "base/module_state.h"
#include "kxpublisher.h"
#include "kxsrvsupport/kxsrv_automation.h"
#include "services/com_object.h"
#include "services/dual_profile_manager.h"

namespace {

// The notice handed to the connection point: operation 7 of each sink's events interface.
class NotifyOclProfilesChanged final : public kxsrv::ComObject<IKX_ConnNotification, IID_IKX_ConnNotification> {
 public:
  STDMETHODIMP Notify(IUnknown* sink) override {
    if (!sink) return E_POINTER;
    IKX_ProfileEvents* events = nullptr;
    const HRESULT hr = sink->QueryInterface(IID_IKX_ProfileEvents, reinterpret_cast<void**>(&events));
    if (FAILED(hr) || !events) return FAILED(hr) ? hr : E_NOINTERFACE;
    const HRESULT told = events->ProfilesChanged();
    events->Release();
    return told;
  }

 private:
  ~NotifyOclProfilesChanged() override = default;
};

class GenericOclProfileManager;

// The publisher's subscriber: forwards notices to the manager while it lives.
class PublisherListener final : public kxsrv::ComObject<IKX_Subscriber, IID_IKX_Subscriber> {
 public:
  explicit PublisherListener(GenericOclProfileManager* manager) : manager_(manager) {}
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* result) override;
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  void Detach() { manager_ = nullptr; }

 private:
  ~PublisherListener() override = default;
  GenericOclProfileManager* manager_;
};

// The store is made when the manager is; without it every store operation fails with
// E_FAIL.
IOclProfileManager* NewStore() {
  IOclProfileManager* store = nullptr;
  if (FAILED(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&store)))) store = nullptr;
  return store;
}

class GenericOclProfileManager final
    : public kxsrv::DualProfileManager<IGenericOclProfileManager, IID_IGenericOclProfileManager, IOclProfileManager> {
 public:
  GenericOclProfileManager() : DualProfileManager(NewStore()) {
    if (SUCCEEDED(KX_CreateConnPtContainer(&container_)) && container_) {
      container_->SetOwner(static_cast<IGenericOclProfileManager*>(this));
      IKX_ConnPt* point = nullptr;
      if (SUCCEEDED(KX_CreateConnPt(IID_IKX_ProfileEvents, container_, &point)) && point) {
        if (SUCCEEDED(container_->AddConnectionPoint(IID_IKX_ProfileEvents, point))) point_ = point;
        point->Release();
      }
    }
    IKX_Publisher* publisher = nullptr;
    if (SUCCEEDED(kxsrv::GetHostInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) && publisher) {
      listener_ = new (std::nothrow) PublisherListener(this);
      if (listener_) publisher->Subscribe(listener_);
      publisher->Release();
    }
  }

  STDMETHODIMP CreateProfile(BSTR name, IGenericProfile** profile) override { return Hand(name, profile, false); }
  STDMETHODIMP GetProfileNames(long* count, BSTR** names) override {
    if (!names) return E_INVALIDARG;
    if (!store_) return E_FAIL;
    if (count) *count = 0;
    *names = nullptr;
    return ListNames(count, names);
  }
  STDMETHODIMP OpenProfile(BSTR name, IGenericProfile** profile) override { return Hand(name, profile, true); }
  STDMETHODIMP Reserved10(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP Reserved12(BSTR, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP Reserved13(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP ShowProfilesDialog() override {
    IOclProfileDialog* dialog = nullptr;
    if (!store_ || FAILED(store_->QueryInterface(IID_IOclProfileDialog, reinterpret_cast<void**>(&dialog))) || !dialog)
      return E_FAIL;
    dialog->ShowDialog(nullptr);
    dialog->Release();
    return S_OK;
  }

  // The publisher's notice: the profiles may have changed.
  void OnProfilesChanged() {
    if (!point_) return;
    auto* notifier = new (std::nothrow) NotifyOclProfilesChanged;
    if (!notifier) return;
    // The sinks may release the manager while they are told.
    AddRef();
    point_->Fire(notifier);
    notifier->Release();
    Release();
  }

 private:
  ~GenericOclProfileManager() override {
    if (listener_) {
      listener_->Detach();
      IKX_Publisher* publisher = nullptr;
      if (SUCCEEDED(kxsrv::GetHostInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) && publisher) {
        publisher->Unsubscribe(listener_);
        publisher->Release();
      }
      listener_->Release();
    }
    if (container_) {
      container_->SetOwner(nullptr);
      container_->Release();
    }
  }

  // The container answers IConnectionPointContainer.
  IUnknown* Extra(REFIID iid) override {
    if (IsEqualIID(iid, IID_IConnectionPointContainer) && container_)
      return static_cast<IConnectionPointContainer*>(container_);
    return nullptr;
  }

  IKX_ConnPtContainer* container_ = nullptr;
  IKX_ConnPt* point_ = nullptr;  // the container's collection holds it
  PublisherListener* listener_ = nullptr;
};

STDMETHODIMP PublisherListener::OnNotify(uint32_t code, void*, int32_t*) {
  if (code == KX_NOTICE_OCL_PROFILES_CHANGED && manager_) manager_->OnProfilesChanged();
  return S_OK;
}

}  // namespace

KXSRV_API HRESULT WINAPI KX_CreateGenericOclProfileManager(IGenericOclProfileManager** out) {
  if (!out) return E_INVALIDARG;
  *out = new (std::nothrow) GenericOclProfileManager;
  return *out ? S_OK : E_OUTOFMEMORY;
}
