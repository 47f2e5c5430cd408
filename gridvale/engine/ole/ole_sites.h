// The site objects an OLE control gives its object: the client site, the document site,
// the in-place frame, the in-place UI window and the in-place site, with the in-place
// state they keep on the control.
//
// The objects are members of the control's site set, embedded by value in the control;
// none is allocated apart or deletes itself. Each answers from its owner's state or asks
// the owner's host through IROIControlSite; without an owner (the control is gone or
// going) every method answers E_FAIL and AddRef and Release 0. QueryInterface on any of
// them goes to the owner's interface lookup, so that each answers for all; the own counts
// are bookkeeping only.
#pragma once

#include <docobj.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include "ole/control_site.h"

class KXOLECONTROL;

// The pop-ups merged into a shared menu, from the control's pool.
struct KXOLEMENUGROUP {
  HMENU windowPopup;
  int16_t count;
  KXOLEMENUENTRY* entries;
};

// An object busy in a call of its own: its in-place activation cannot end yet.
enum : int32_t { KX_OLE_OBJECT_BUSY = -4149 };

enum : int32_t { KX_OLE_DISPLAY_ICON = 0, KX_OLE_DISPLAY_CONTENT = 1, KX_OLE_DISPLAY_DOCUMENT = 2 };

#define KX_SITE_IUNKNOWN                                        \
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override; \
  STDMETHODIMP_(ULONG) AddRef() override;                       \
  STDMETHODIMP_(ULONG) Release() override;

class KXIOLECLIENTSITE final : public IOleClientSite {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP SaveObject() override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** out) override;
  STDMETHODIMP GetContainer(IOleContainer** out) override;
  STDMETHODIMP ShowObject() override;
  STDMETHODIMP OnShowWindow(BOOL show) override;
  STDMETHODIMP RequestNewObjectLayout() override;
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

class KXIOLEDOCUMENTSITE final : public IOleDocumentSite {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP ActivateMe(IOleDocumentView* view) override;
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

class KXIOLEINPLACEFRAME final : public IOleInPlaceFrame {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP GetWindow(HWND* out) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
  STDMETHODIMP GetBorder(LPRECT out) override;
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
  STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  STDMETHODIMP SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
  STDMETHODIMP RemoveMenus(HMENU shared) override;
  STDMETHODIMP SetStatusText(LPCOLESTR text) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;
  STDMETHODIMP TranslateAccelerator(LPMSG message, WORD id) override;
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

class KXIOLEINPLACEUIWINDOW final : public IOleInPlaceUIWindow {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP GetWindow(HWND* out) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
  STDMETHODIMP GetBorder(LPRECT out) override;
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

class KXIOLEINPLACESITE final : public IOleInPlaceSite {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP GetWindow(HWND* out) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
  STDMETHODIMP CanInPlaceActivate() override;
  STDMETHODIMP OnInPlaceActivate() override;
  STDMETHODIMP OnUIActivate() override;
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE extent) override;
  STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
  STDMETHODIMP OnInPlaceDeactivate() override;
  STDMETHODIMP DiscardUndoState() override;
  STDMETHODIMP DeactivateAndUndo() override;
  STDMETHODIMP OnPosRectChange(LPCRECT rect) override;
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

#undef KX_SITE_IUNKNOWN

// The embedding and in-place sites of one control and the state they keep.
struct KXOLESITESET {
  KXIOLECLIENTSITE client;
  KXIOLEDOCUMENTSITE document;
  KXIOLEINPLACEFRAME frame;
  KXIOLEINPLACEUIWINDOW uiWindow;
  KXIOLEINPLACESITE inPlaceSite;

  int32_t displayType = KX_OLE_DISPLAY_CONTENT;
  int32_t noInPlace = 0;
  int32_t sizeMode = 0;
  int32_t inPlaceActive = 0;
  int32_t uiActive = 0;
  int32_t inViewChange = 0;
  int32_t redrawNeeded = 0;
  int32_t sharedMenuInstalled = 0;
  int32_t comReferences = 0;
  IOleInPlaceObject* inPlaceObject = nullptr;
  IOleInPlaceActiveObject* activeObject = nullptr;
  LPCOLESTR activeName = nullptr;
  HWND activeWindow = nullptr;
  HMENU savedFrameMenu = nullptr;
  KXOLEMENUGROUP* menuGroup = nullptr;
  IOleDocumentView* documentView = nullptr;
  IStream* viewState = nullptr;
  RECT position = {};  // device pixels of the window the object shows in
  RECT clip = {};

  // Binds every site to the control.
  void Bind(KXOLECONTROL* owner);
  // Ends an in-place activation, releases what the sites hold and unbinds them.
  void Unbind();
  // Ends the object's in-place activation (UI deactivation first): 0, KX_OLE_OBJECT_BUSY
  // when the object is busy in a call, or KX_OLE_VERB_OTHER when it failed.
  int32_t InPlaceDeactivate();
  // Releases what an in-place activation left (the object's own interfaces).
  void ReleaseActivation();
};

// The control's interface lookup: the site objects, each with a reference added.
HRESULT kxOleControlQuery(KXOLECONTROL* control, REFIID iid, void** out);
// The ActiveX control sites' answer to the lookup (IOleControlSite, IPropertyNotifySink,
// IDispatch for the ambient properties, ISimpleFrameSite), or null.
void* kxOleControlSiteLookup(KXOLECONTROL* control, REFIID iid);
// The window the control's object shows in: the host's GetHostWindow, else the parent of
// its GetWindow window; null without a host.
HWND kxOleContainerWindow(KXOLECONTROL* control);
