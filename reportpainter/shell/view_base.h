// The base of the report painter's dockable views: a window of class "CKXWS_View" that is
// also the view service's view window and a subscriber of the painter's publisher.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxdevcore/kxdevcore_views.h"
#include "shell/kxwnd.h"

namespace gvd {

class CKXWS_View : public KXWnd, public IVS_ViewWindow, public IKX_Subscriber {
 public:
  CKXWS_View(IKcServiceSite* site, IVS_View* host);
  ~CKXWS_View() override;

  // KXWnd.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return 0; }
  int OnAttach() override;
  void OnFinalMessage() override;
  virtual HWND Create(HWND parent);
  virtual LRESULT OnCreate(CREATESTRUCTW* creation);
  virtual void OnDestroy();
  virtual LRESULT OnCommand(UINT command, HWND control, UINT code);
  virtual void Activate();
  virtual void ActivateAndBringForward();

  // IVS_ViewWindow (the IUnknown part is shared).
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetCapabilities(uint32_t* flags) override;
  STDMETHODIMP QueryClose() override { return S_OK; }
  STDMETHODIMP Destroy() override;
  STDMETHODIMP OnShow() override { return S_OK; }
  STDMETHODIMP Move(const RECT* rect) override;
  STDMETHODIMP GetRect(RECT* rect) override;
  STDMETHODIMP SetParent(HWND parent) override;
  STDMETHODIMP SetFocus() override;
  STDMETHODIMP BringToTop() override;
  STDMETHODIMP GetViewId(IKcString** id) override;
  STDMETHODIMP GetState(IKcString** state) override;
  STDMETHODIMP SetState(IKcString*) override { return S_OK; }

  // IKX_Subscriber.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }

  int32_t Publish(uint32_t code, void* data);
  IVS_View* host() const { return host_; }
  IKcServiceSite* site() const { return site_; }
  bool active() const { return active_ != 0; }
  bool current() const { return current_ != 0; }
  // The number of views alive (the window class lives while it is above 0).
  static int LiveViews();

 protected:
  void SetId(const wchar_t* id);
  const wchar_t* id() const { return viewId_; }
  void RefreshHost();

  IKcServiceSite* site_;
  IVS_View* host_;
  IKX_Publisher* publisher_ = nullptr;
  int32_t active_ = 0;
  int32_t current_ = 0;
  wchar_t viewId_[5] = L"";
  LONG references_ = 1;
  bool subscribed_ = false;
};

// A view that takes drops of the IDE's drag-and-drop service: its IKX_DropTarget part shares
// the view's references and answers entering, moving over and leaving with the effect of
// DropEffect (4 link, 0 none); Drop is the view's own.
class CKXWS_DropView : public CKXWS_View, public IKX_DropTarget {
 public:
  using CKXWS_View::CKXWS_View;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return CKXWS_View::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CKXWS_View::Release(); }
  STDMETHODIMP DragEnter(uint32_t kind, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override {
    return Effect(kind, effect);
  }
  STDMETHODIMP DragOver(uint32_t kind, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override {
    return Effect(kind, effect);
  }
  STDMETHODIMP DragLeave(uint32_t kind, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override {
    return Effect(kind, effect);
  }

 protected:
  virtual uint32_t DropEffect(uint32_t kind) const = 0;
  HRESULT Effect(uint32_t kind, uint32_t* effect) const {
    if (effect) *effect = DropEffect(kind);
    return S_OK;
  }
};

// The end of a factory's creation function: the view (null: out of memory) makes its window
// in `parent` and is handed out as its view window, the creator's reference dropped. A view
// whose window cannot be made is no view (E_FAIL) unless `windowless` allows it.
HRESULT pgvHandOutView(CKXWS_View* view, HWND parent, IVS_ViewWindow** out, bool windowless = false);

}  // namespace gvd
