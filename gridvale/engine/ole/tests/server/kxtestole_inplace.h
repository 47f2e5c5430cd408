// The in-place activation of the test server's drawing: a child window of the site's
// window, filled with the drawing's colour, with the in-place and in-place active
// object interfaces. The drawing owns it and forwards its QueryInterface, AddRef and
// Release. UI activation asks the frame as an object with tools and a menu does: its
// border, border space for a tool bar, a status text, and a shared menu with a pop-up
// of its own, which UI deactivation takes off again. Each answer is a line of the log
// KX_TESTOLE_LOG names: "InPlace GetBorder HR L T R B", "InPlace RequestBorderSpace HR",
// "InPlace SetBorderSpace HR", "InPlace SetStatusText HR", "InPlace InsertMenus HR
// FILE CONTAINER WINDOW ITEMS", "InPlace SetMenu HR", "InPlace RestoreMenu HR",
// "InPlace RemoveMenus HR ITEMS" (HRESULTs as 0x%08X, ITEMS the shared menu's count).
#pragma once

#include <ole2.h>
#include <windows.h>

// The class of the window an in-place drawing shows.
constexpr wchar_t kKxTestInPlaceClass[] = L"KxTestInPlace";

class InPlaceDrawing final : public IOleInPlaceObject, public IOleInPlaceActiveObject {
 public:
  InPlaceDrawing(IUnknown* outer, const COLORREF* color) : outer_(outer), color_(color) {}
  ~InPlaceDrawing();

  // Runs an activating verb (in-place -5, UI -4): true when it was one, with its result.
  bool Verb(LONG verb, IOleClientSite* site, HWND parent, LPCRECT rect, HRESULT* result);
  bool Active() const { return site_ != nullptr; }
  bool UiActive() const { return uiActive_; }
  HWND Window() const { return window_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return outer_->QueryInterface(iid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* out) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // IOleInPlaceObject
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
  STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }
  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

 private:
  // The frame's tools and menus while UI-active.
  void ShowTools();
  void HideTools();

  IUnknown* outer_;
  const COLORREF* color_;
  IOleInPlaceSite* site_ = nullptr;
  IOleInPlaceFrame* frame_ = nullptr;
  IOleInPlaceUIWindow* document_ = nullptr;
  HWND window_ = nullptr;
  bool uiActive_ = false;
  HMENU sharedMenu_ = nullptr;
  HOLEMENU menuDescriptor_ = nullptr;
};

// The height of the tool bar the drawing asks border space for, in pixels.
constexpr LONG kKxTestToolHeight = 4;
