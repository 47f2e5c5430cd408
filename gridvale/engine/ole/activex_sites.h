// The ActiveX control sites of an OLE control: the control site, the property-change
// sink, the ambient properties, the event sink, the extended control and the simple
// frame site, with the state they keep and the connection of the control's events.
//
// Like the in-place sites (ole/ole_sites.h) they are members of the control, answer from
// its state or ask its host, and refuse everything once unbound. The report takes no
// events from a control: the event sink is connected so that controls needing a listener
// work, and drops every event.
#pragma once

#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <stdint.h>

class KXOLECONTROL;

enum : int32_t {
  KX_OLE_NO_CONNECTION_POINTS = -6149,
  KX_OLE_PROPERTY_SINK_NOT_CONNECTED = -6150,
  KX_OLE_EVENT_SINK_NOT_CONNECTED = -6151,
  KX_OLE_NO_CLASS_INFO = -6152,
  KX_OLE_NO_CLASS_TYPE_INFO = -6153,
  KX_OLE_NO_TYPE_ATTRIBUTES = -6154,
  KX_OLE_NO_EVENT_TYPE_INFO = -6155,
  KX_OLE_NO_EVENT_TYPE_ATTRIBUTES = -6156,
  KX_OLE_NO_PROPERTY_PAGES = -6176,
  KX_OLE_PAGES_UNAVAILABLE = -6177,
  KX_OLE_NO_CAPTION_MEMORY = -6179,
};

#define KX_SITE_IUNKNOWN                                        \
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override; \
  STDMETHODIMP_(ULONG) AddRef() override;                       \
  STDMETHODIMP_(ULONG) Release() override;

class KXIOLECONTROLSITE final : public IOleControlSite {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP OnControlInfoChanged() override;
  STDMETHODIMP LockInPlaceActive(BOOL lock) override;
  STDMETHODIMP GetExtendedControl(IDispatch** out) override;
  STDMETHODIMP TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
  STDMETHODIMP TranslateAccelerator(MSG* message, DWORD modifiers) override;
  STDMETHODIMP OnFocus(BOOL gotFocus) override;
  STDMETHODIMP ShowPropertyFrame() override;
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

class KXIPROPERTYNOTIFYSINK final : public IPropertyNotifySink {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP OnChanged(DISPID) override;
  STDMETHODIMP OnRequestEdit(DISPID) override;
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

#define KX_DISPATCH_METHODS                                                                                \
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;                                                     \
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** out) override;                             \
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;  \
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result, \
                      EXCEPINFO* exception, UINT* argument) override;

class KXIAMBIENTDISPATCH final : public IDispatch {
 public:
  KX_SITE_IUNKNOWN
  KX_DISPATCH_METHODS
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

class KXIEVENTDISPATCH final : public IDispatch {
 public:
  KX_SITE_IUNKNOWN
  KX_DISPATCH_METHODS
  LONG refs = 0;
  KXOLECONTROL* owner = nullptr;
};

class KXEXTENDEDCONTROL final : public IDispatch {
 public:
  KX_SITE_IUNKNOWN
  KX_DISPATCH_METHODS
  KXOLECONTROL* owner = nullptr;
};

class KXISIMPLEFRAMESITE final : public ISimpleFrameSite {
 public:
  KX_SITE_IUNKNOWN
  STDMETHODIMP PreMessageFilter(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result,
                                DWORD* cookie) override;
  STDMETHODIMP PostMessageFilter(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result,
                                 DWORD cookie) override;
  KXOLECONTROL* owner = nullptr;
};

#undef KX_DISPATCH_METHODS
#undef KX_SITE_IUNKNOWN

// The ActiveX sites of one control and the state they keep.
struct KXACTIVEXSITESET {
  KXIOLECONTROLSITE controlSite;
  KXIPROPERTYNOTIFYSINK propertySink;
  KXIAMBIENTDISPATCH ambient;
  KXIEVENTDISPATCH events;
  KXEXTENDEDCONTROL extended;
  KXISIMPLEFRAMESITE simpleFrame;

  CONTROLINFO controlInfo = {};
  int32_t controlInfoValid = 0;
  int32_t lockCount = 0;
  int32_t deferredDeactivation = 0;
  int32_t releasing = 0;
  int32_t deactivating = 0;
  int32_t displayAsDefault = 0;
  IID eventInterface = {};
  DWORD eventCookie = 0;
  DWORD propertyCookie = 0;
  LCID locale = 0;  // 0: the user's default (0x400)
  wchar_t objectName[128] = {};
  int32_t lastPageCode = 0;  // the code of the last refused property frame

  void Bind(KXOLECONTROL* owner);
  void Unbind();
  // The object name the ambient display name answers (cut to 127 characters).
  void SetName(const wchar_t* name);
};

// Asks the control's IOleControl for its control information: always 0.
int32_t kxOleRefreshControlInfo(KXOLECONTROL* control);
// The identifier of the control's default source interface into its state: 0 (the
// identifier stays zero without one) or one of the codes above.
int32_t kxOleFindEventInterface(KXOLECONTROL* control);
// Connects the event sink and the property sink to the control's connection points: 0 or
// a code.
int32_t kxOleConnectControlEvents(KXOLECONTROL* control);
// Takes both sinks off again (the control's release of its object).
void kxOleDisconnectControlEvents(KXOLECONTROL* control);
// The engine colour rule: system colours by their marks, anything else an RGB value.
COLORREF kxOleResolveColor(int32_t value);
