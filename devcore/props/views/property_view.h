// The base of the property views: a painter view that hosts a property list control
// over its whole client, keeps the list's display mode (stored under "PropertiesMode",
// bit 0 labels on the left) as its state and offers it on its context menu, and answers
// the notices that find, show and close a view by id.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_keyed.h"
#include "kxdevcore/kxdevcore_props.h"
#include "ui/painter_view.h"

class CKX_PropertyView : public CKX_View {
 public:
  CKX_PropertyView(IUnknown* host, IVS_View* frame);
  ~CKX_PropertyView() override;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The base's, then the list over the client with this view as its callback.
  LRESULT OnCreate(CREATESTRUCTW* create) override;
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT OnNotify(uint32_t code, void* data, int32_t* handled) override;
  HRESULT GetViewIdString(IKcString** id) override;
  HRESULT GetStateString(IKcString** state) override;
  HRESULT ApplyState(IKcString* state) override;

  virtual void OnSize(int width, int height);
  virtual void OnContextMenu(int x, int y);

  // The list's callback; the base answers the notices with 0 and expressions with
  // E_NOTIMPL.
  virtual HRESULT OnPropertyChanged(IKX_Property* row);
  virtual HRESULT OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command);
  virtual HRESULT OnPropertyFocus(IKX_Property* row);
  virtual HRESULT EditExpression(IKX_Property* row);
  virtual HRESULT GetExpression(IKX_Property* row, IUnknown** expression);

 protected:
  IKX_PropertyList* list() const { return list_; }
  // Links each row (the key) to the objects it shows; null when it could not be made.
  IKcKeyedTable* rowObjects() const { return rowObjects_; }
  uint16_t mode() const { return mode_; }
  // The help keyword of the shown objects (null: none; Help is greyed).
  void SetHelpKeyword(IKcString* keyword);
  IKcString* helpKeyword() const { return helpKeyword_; }

 private:
  class CallBackPart final : public IKX_PropertyCallBack {
   public:
    explicit CallBackPart(CKX_PropertyView* view) : view_(view) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return view_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return view_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return view_->Release(); }
    STDMETHODIMP OnPropertyChanged(IKX_Property* row) override { return view_->OnPropertyChanged(row); }
    STDMETHODIMP OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) override {
      return view_->OnPropertyCommand(row, code, command);
    }
    STDMETHODIMP OnPropertyFocus(IKX_Property* row) override { return view_->OnPropertyFocus(row); }
    STDMETHODIMP EditExpression(IKX_Property* row) override { return view_->EditExpression(row); }
    STDMETHODIMP GetExpression(IKX_Property* row, IUnknown** expression) override {
      return view_->GetExpression(row, expression);
    }

   private:
    CKX_PropertyView* view_;
  };

  CallBackPart callBack_{this};
  IKX_PropertyList* list_ = nullptr;
  IKcKeyedTable* rowObjects_ = nullptr;
  uint16_t mode_ = 0;
  IKcString* helpKeyword_ = nullptr;
};

// A property view of class View under `parent` in `frame`: constructed, its window made,
// asked for its view window (the result), and the creation reference dropped.
template <class View>
HRESULT MakePropertyView(IUnknown* host, IVS_View* frame, HWND parent, IVS_ViewWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  View* view = nullptr;
  try {
    view = new View(host, frame);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  view->Create(parent);
  const HRESULT status = view->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(out));
  view->Release();
  return status;
}
