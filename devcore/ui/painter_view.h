// The base of every dockable view a painter shows in its docking view service: a window
// wrapper over a child window of class "CKX_View", the IVS_ViewWindow the docking frame
// drives, and a subscriber on the painter's publisher that keeps the view's two marks
// (active, and current among the views of its id) in step with the other views. Derived
// views give their id, report command states through the four state hooks and take
// commands through the two command hooks.
//
// Each deliverable that shows painter views compiles this code with the window wrappers.
// User-interface thread only; only the reference count is changed with interlocked
// operations.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_views.h"
#include "ui/kxwnd.h"

class CKX_View : public KXWnd {
 public:
  // Takes a reference on the host and the frame and asks the host for its publisher.
  CKX_View(IUnknown* host, IVS_View* frame);
  ~CKX_View() override;

  // Binds an existing window (a control the derived view made), then runs OnCreate with
  // an all-zero creation record.
  HRESULT AttachView(HWND target);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnReflectedMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  // The window holds a reference on the view from attaching to its final message.
  int OnAttach() override;
  int OnFinalMessage() override;

  // A visible child of `parent`: 0, or E_FAIL when no window was made.
  virtual HRESULT Create(HWND parent);
  // Subscribes the view to the publisher; 0.
  virtual LRESULT OnCreate(CREATESTRUCTW* create);
  // Unsubscribes, tells the frame and hands the marks on to the other views.
  virtual void OnDestroy();
  // Whole notches (120) turn into scroll lines, vertical with no key, horizontal with
  // the middle button alone; 1.
  virtual LRESULT OnMouseWheel(UINT keys, int delta, int x, int y);
  virtual LRESULT OnCommand(UINT id, HWND control, UINT code);
  virtual void Activate();
  virtual void ActivateAndShow();
  virtual void AddActiveCommandStates(KX_CommandStates* states);
  virtual void AddCurrentCommandStates(KX_CommandStates* states);
  virtual void AddInactiveCommandStates(KX_CommandStates* states);
  virtual void AddNonCurrentCommandStates(KX_CommandStates* states);
  // Nonzero when the command was handled.
  virtual int OnActiveCommand(int32_t command);
  virtual int OnCurrentCommand(int32_t command);
  // What IVS_ViewWindow's GetViewId, GetState and SetState answer: the base gives empty
  // strings and keeps no state; derived views give their id and their own state.
  virtual HRESULT GetViewIdString(IKcString** id);
  virtual HRESULT GetStateString(IKcString** state);
  virtual HRESULT ApplyState(IKcString* state);

  // What every interface part answers: IUnknown and IVS_ViewWindow give the view-window
  // part, IKX_Subscriber the subscriber part; a successful answer takes a reference.
  virtual HRESULT QueryInterface(REFIID iid, void** object);
  // The view protocol; derived views handle their own codes first. Always 0.
  virtual HRESULT OnNotify(uint32_t code, void* data, int32_t* handled);
  ULONG AddRef();
  ULONG Release();
  IVS_ViewWindow* ViewWindow() { return &viewWindow_; }
  IKX_Subscriber* Subscriber() { return &subscriber_; }

  // Appends one entry; a full record takes no more.
  static void AddCommandState(KX_CommandStates* states, int32_t command, int32_t state);

 protected:
  // The view's kind, compared case-insensitively; set by derived constructors.
  void SetViewId(const wchar_t* id);
  const wchar_t* viewId() const { return viewId_; }
  bool HasViewId(const void* text) const;
  IKX_Publisher* publisher() const { return publisher_; }
  IVS_View* frame() const { return frame_; }
  bool active() const { return active_ != 0; }
  bool current() const { return current_ != 0; }
  // Publishes on the painter's publisher with the view as sender.
  void Publish(uint32_t code, void* data, int32_t* handled);

 private:
  class ViewWindowPart final : public IVS_ViewWindow {
   public:
    explicit ViewWindowPart(CKX_View* view) : view_(view) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return view_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return view_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return view_->Release(); }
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
    STDMETHODIMP SetState(IKcString* state) override;

   private:
    CKX_View* view_;
  };
  class SubscriberPart final : public IKX_Subscriber {
   public:
    explicit SubscriberPart(CKX_View* view) : view_(view) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return view_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return view_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return view_->Release(); }
    STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* handled) override {
      return view_->OnNotify(code, data, handled);
    }
    STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }

   private:
    CKX_View* view_;
  };

  void RedrawCaption();
  // Publishes the record when a hook added to it.
  void ReportStates(const KX_CommandStates& states);
  void Scroll(int32_t* remainder, int delta, UINT message, WORD towardsMinus, WORD towardsPlus);

  ViewWindowPart viewWindow_{this};
  SubscriberPart subscriber_{this};
  IUnknown* host_ = nullptr;
  IVS_View* frame_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  int32_t active_ = 0;
  int32_t current_ = 0;
  wchar_t viewId_[10] = {};
  volatile LONG references_ = 1;
  int32_t horizontalRemainder_ = 0;
  int32_t verticalRemainder_ = 0;
};
