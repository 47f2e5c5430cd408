// The ActiveX control sites of an OLE control and the connection of its events.
#include "ole/activex_sites.h"

#include <string.h>
#include <wchar.h>

#include "ole/call_guard.h"
#include "ole/ole_control.h"
#include "ole/ole_sites.h"

namespace {

constexpr LCID kDefaultLocale = 0x400;
constexpr DISPID kUnknownName = -1;
constexpr UINT kCaptionString = 8010;

template <class Call>
bool host(KXOLECONTROL* control, Call&& call) {
  if (!control || !control->site) return false;
  int32_t failed = 1;
  call(control->site, &failed);
  return failed == 0;
}

ULONG ownerAddRef(KXOLECONTROL* owner) { return owner ? static_cast<ULONG>(++owner->sites.comReferences) : 0; }
ULONG ownerRelease(KXOLECONTROL* owner) {
  if (!owner) return 0;
  if (owner->sites.comReferences > 0) --owner->sites.comReferences;
  return static_cast<ULONG>(owner->sites.comReferences);
}
HRESULT ask(KXOLECONTROL* owner, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!owner) return E_FAIL;
  return kxOleControlQuery(owner, iid, out);
}

// The extended control's names (searched in order, without regard to case).
const struct {
  const wchar_t* name;
  DISPID id;
} kExtendedNames[] = {
    {L"name", static_cast<DISPID>(0x80010000)},    {L"visible", static_cast<DISPID>(0x80010007)},
    {L"parent", static_cast<DISPID>(0x80010008)},  {L"cancel", static_cast<DISPID>(0x80010025)},
    {L"default", static_cast<DISPID>(0x80010026)}, {L"x", static_cast<DISPID>(0x8001CC00)},
    {L"y", static_cast<DISPID>(0x8001CC01)},       {L"left", static_cast<DISPID>(0x8001CC00)},
    {L"top", static_cast<DISPID>(0x8001CC01)},     {L"width", static_cast<DISPID>(0x8001CC02)},
    {L"height", static_cast<DISPID>(0x8001CC03)},  {L"hwnd", static_cast<DISPID>(0x8001CC04)},
    {L"__eol__", static_cast<DISPID>(0x80020006)},
};

void setBool(VARIANT* result, bool value) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void setI4(VARIANT* result, LONG value) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_I4;
  result->lVal = value;
}

HRESULT noTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}
HRESULT noTypeInfo(ITypeInfo** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

// The host's colour of one kind, resolved; a failure counts as the window colour.
LONG hostColor(KXOLECONTROL* control, bool fore) {
  COLORREF value = 0x40000000;
  if (!host(control, [&](IROIControlSite* s, int32_t* f) {
        if (fore) s->vtbl->GetForeColor(s, &value, f);
        else s->vtbl->GetBackColor(s, &value, f);
      }))
    value = 0x40000000;
  return static_cast<LONG>(kxOleResolveColor(static_cast<int32_t>(value)) & 0xFFFFFF);
}

HWND inPlaceWindow(KXOLECONTROL* control) {
  HWND window = nullptr;
  if (IOleInPlaceObject* object = control->sites.inPlaceObject) kxGuarded([&] { return object->GetWindow(&window); });
  return window;
}

}  // namespace

COLORREF kxOleResolveColor(int32_t value) {
  if (value < 0) return GetSysColor(COLOR_BACKGROUND);
  if (value == 0x02000000) return GetSysColor(COLOR_WINDOWTEXT);
  if (value == 0x10000000) return GetSysColor(COLOR_APPWORKSPACE);
  if (value == 0x40000000) return GetSysColor(COLOR_WINDOW);
  if (value == 0x04000000) return GetSysColor(COLOR_BTNFACE);
  if ((value & 0xFF000000) == 0x08000000) return GetSysColor(value & 0xFFFF);
  return static_cast<COLORREF>(value);
}

void KXACTIVEXSITESET::Bind(KXOLECONTROL* owner) {
  controlSite.owner = propertySink.owner = ambient.owner = events.owner = extended.owner = simpleFrame.owner = owner;
}

void KXACTIVEXSITESET::Unbind() { Bind(nullptr); }

void KXACTIVEXSITESET::SetName(const wchar_t* name) {
  objectName[0] = L'\0';
  if (!name) return;
  wcsncpy(objectName, name, 127);
  objectName[127] = L'\0';
}

void* kxOleControlSiteLookup(KXOLECONTROL* control, REFIID iid) {
  if (!control) return nullptr;
  KXACTIVEXSITESET& sites = control->controlSites;
  if (IsEqualIID(iid, IID_IOleControlSite)) return static_cast<IUnknown*>(&sites.controlSite);
  if (IsEqualIID(iid, IID_IPropertyNotifySink)) return static_cast<IUnknown*>(&sites.propertySink);
  if (IsEqualIID(iid, IID_IDispatch)) return static_cast<IUnknown*>(&sites.ambient);
  if (IsEqualIID(iid, IID_ISimpleFrameSite)) return static_cast<IUnknown*>(&sites.simpleFrame);
  return nullptr;
}

int32_t kxOleRefreshControlInfo(KXOLECONTROL* control) {
  if (!control || !control->object) return 0;
  IOleControl* oleControl = nullptr;
  if (FAILED(control->object->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&oleControl))) || !oleControl)
    return 0;
  CONTROLINFO info = {sizeof(CONTROLINFO)};
  if (SUCCEEDED(kxGuarded([&] { return oleControl->GetControlInfo(&info); }))) {
    control->controlSites.controlInfo = info;
    control->controlSites.controlInfoValid = 1;
  }
  oleControl->Release();
  return 0;
}

int32_t kxOleFindEventInterface(KXOLECONTROL* control) {
  if (!control || !control->object) return KX_OLE_NO_CLASS_INFO;
  IProvideClassInfo* provider = nullptr;
  if (FAILED(control->object->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&provider))) || !provider)
    return KX_OLE_NO_CLASS_INFO;
  ITypeInfo* info = nullptr;
  const HRESULT got = kxGuarded([&] { return provider->GetClassInfo(&info); });
  provider->Release();
  if (FAILED(got) || !info) return KX_OLE_NO_CLASS_TYPE_INFO;
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes)) || !attributes) {
    info->Release();
    return KX_OLE_NO_TYPE_ATTRIBUTES;
  }
  int32_t result = 0;
  for (UINT i = 0; i < attributes->cImplTypes; ++i) {
    INT flags = 0;
    if (FAILED(info->GetImplTypeFlags(i, &flags))) continue;
    if ((flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
      continue;
    HREFTYPE reference = 0;
    ITypeInfo* source = nullptr;
    if (FAILED(info->GetRefTypeOfImplType(i, &reference)) || FAILED(info->GetRefTypeInfo(reference, &source)) ||
        !source) {
      result = KX_OLE_NO_EVENT_TYPE_INFO;
      break;
    }
    TYPEATTR* sourceAttributes = nullptr;
    if (FAILED(source->GetTypeAttr(&sourceAttributes)) || !sourceAttributes) {
      result = KX_OLE_NO_EVENT_TYPE_ATTRIBUTES;
    } else {
      control->controlSites.eventInterface = sourceAttributes->guid;
      source->ReleaseTypeAttr(sourceAttributes);
    }
    source->Release();
    break;
  }
  info->ReleaseTypeAttr(attributes);
  info->Release();
  return result;
}

int32_t kxOleConnectControlEvents(KXOLECONTROL* control) {
  if (!control || !control->object) return KX_OLE_NO_CONNECTION_POINTS;
  KXACTIVEXSITESET& sites = control->controlSites;
  kxOleRefreshControlInfo(control);
  control->sites.displayType = KX_OLE_DISPLAY_CONTENT;
  const int32_t found = kxOleFindEventInterface(control);
  if (found != 0) return found;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(control->object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      !container)
    return KX_OLE_NO_CONNECTION_POINTS;
  int32_t result = 0;
  IConnectionPoint* point = nullptr;
  if (FAILED(kxGuarded([&] { return container->FindConnectionPoint(sites.eventInterface, &point); })) || !point) {
    result = KX_OLE_EVENT_SINK_NOT_CONNECTED;
  } else {
    if (FAILED(kxGuarded([&] { return point->Advise(&sites.events, &sites.eventCookie); }))) {
      sites.eventCookie = 0;
      result = KX_OLE_EVENT_SINK_NOT_CONNECTED;
    }
    point->Release();
  }
  if (result == 0) {
    point = nullptr;
    if (FAILED(kxGuarded([&] { return container->FindConnectionPoint(IID_IPropertyNotifySink, &point); })) || !point) {
      result = KX_OLE_PROPERTY_SINK_NOT_CONNECTED;
    } else {
      if (FAILED(kxGuarded([&] { return point->Advise(&sites.propertySink, &sites.propertyCookie); }))) {
        sites.propertyCookie = 0;
        result = KX_OLE_PROPERTY_SINK_NOT_CONNECTED;
      }
      point->Release();
    }
  }
  container->Release();
  return result;
}

void kxOleDisconnectControlEvents(KXOLECONTROL* control) {
  if (!control) return;
  KXACTIVEXSITESET& sites = control->controlSites;
  IConnectionPointContainer* container = nullptr;
  if (control->object && (sites.eventCookie || sites.propertyCookie) &&
      SUCCEEDED(control->object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
      container) {
    const struct {
      const IID* iid;
      DWORD* cookie;
    } connections[] = {{&sites.eventInterface, &sites.eventCookie}, {&IID_IPropertyNotifySink, &sites.propertyCookie}};
    for (const auto& c : connections) {
      if (!*c.cookie) continue;
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(kxGuarded([&] { return container->FindConnectionPoint(*c.iid, &point); })) && point) {
        kxGuarded([&] { return point->Unadvise(*c.cookie); });
        point->Release();
      }
    }
    container->Release();
  }
  sites.eventCookie = sites.propertyCookie = 0;
  sites.eventInterface = IID{};
  sites.controlInfoValid = 0;
}

// --- control site ------------------------------------------------------------------

STDMETHODIMP KXIOLECONTROLSITE::QueryInterface(REFIID iid, void** out) { return ask(owner, iid, out); }
STDMETHODIMP_(ULONG) KXIOLECONTROLSITE::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIOLECONTROLSITE::Release() {
  if (refs > 0) --refs;
  return ownerRelease(owner);
}
STDMETHODIMP KXIOLECONTROLSITE::OnControlInfoChanged() {
  if (!owner) return E_FAIL;
  kxOleRefreshControlInfo(owner);
  return S_OK;
}
STDMETHODIMP KXIOLECONTROLSITE::LockInPlaceActive(BOOL lock) {
  if (!owner) return E_FAIL;
  KXACTIVEXSITESET& sites = owner->controlSites;
  if (lock) {
    ++sites.lockCount;
  } else if (sites.lockCount > 0) {
    --sites.lockCount;
    if (sites.lockCount == 0 && sites.deferredDeactivation && owner->sites.InPlaceDeactivate() == 0)
      sites.deferredDeactivation = 0;
  }
  return S_OK;
}
STDMETHODIMP KXIOLECONTROLSITE::GetExtendedControl(IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!owner) return E_FAIL;
  if (owner->RefreshDesignMode()) return E_FAIL;
  owner->controlSites.extended.AddRef();
  *out = &owner->controlSites.extended;
  return S_OK;
}
STDMETHODIMP KXIOLECONTROLSITE::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) {
  if (!owner) return E_FAIL;
  if (!himetric || !container) return E_POINTER;
  HWND window = kxOleContainerWindow(owner);
  HDC dc = GetDC(window);
  const int across = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96, down = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(window, dc);
  if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
    container->x = static_cast<float>(MulDiv(himetric->x, across, 2540));
    container->y = static_cast<float>(MulDiv(himetric->y, down, 2540));
  } else {
    himetric->x = MulDiv(static_cast<int>(container->x), 2540, across);
    himetric->y = MulDiv(static_cast<int>(container->y), 2540, down);
  }
  return S_OK;
}
STDMETHODIMP KXIOLECONTROLSITE::TranslateAccelerator(MSG*, DWORD) { return owner ? E_NOTIMPL : E_FAIL; }
STDMETHODIMP KXIOLECONTROLSITE::OnFocus(BOOL) { return owner ? S_OK : E_FAIL; }
STDMETHODIMP KXIOLECONTROLSITE::ShowPropertyFrame() {
  if (!owner) return E_NOTIMPL;
  KXACTIVEXSITESET& sites = owner->controlSites;
  wchar_t caption[128] = {};
  // The caption is the engine's own string 8010, from the module this code is in.
  HMODULE engine = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&kxOleResolveColor), &engine);
  if (!engine || LoadStringW(engine, kCaptionString, caption, 128) <= 0) {
    sites.lastPageCode = KX_OLE_NO_CAPTION_MEMORY;
    return E_FAIL;
  }
  ISpecifyPropertyPages* specify = nullptr;
  if (!owner->object ||
      FAILED(owner->object->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify))) ||
      !specify) {
    sites.lastPageCode = KX_OLE_NO_PROPERTY_PAGES;
    return E_FAIL;
  }
  CAUUID pages = {};
  if (FAILED(kxGuarded([&] { return specify->GetPages(&pages); }))) {
    specify->Release();
    sites.lastPageCode = KX_OLE_PAGES_UNAVAILABLE;
    return E_FAIL;
  }
  HWND window = kxOleContainerWindow(owner);
  if (!window) window = GetActiveWindow();
  IUnknown* objects[1] = {owner->object};
  kxGuarded([&] {
    return OleCreatePropertyFrame(window, 0, 0, caption, 1, objects, pages.cElems, pages.pElems,
                                  sites.locale ? sites.locale : kDefaultLocale, 0, nullptr);
  });
  CoTaskMemFree(pages.pElems);
  specify->Release();
  return S_OK;
}

// --- property sink -----------------------------------------------------------------

STDMETHODIMP KXIPROPERTYNOTIFYSINK::QueryInterface(REFIID iid, void** out) { return ask(owner, iid, out); }
STDMETHODIMP_(ULONG) KXIPROPERTYNOTIFYSINK::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIPROPERTYNOTIFYSINK::Release() {
  --refs;
  return ownerRelease(owner);
}
STDMETHODIMP KXIPROPERTYNOTIFYSINK::OnChanged(DISPID) { return S_OK; }
STDMETHODIMP KXIPROPERTYNOTIFYSINK::OnRequestEdit(DISPID) { return S_OK; }

// --- ambient properties ------------------------------------------------------------

STDMETHODIMP KXIAMBIENTDISPATCH::QueryInterface(REFIID iid, void** out) { return ask(owner, iid, out); }
STDMETHODIMP_(ULONG) KXIAMBIENTDISPATCH::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIAMBIENTDISPATCH::Release() {
  if (refs > 0) --refs;
  return ownerRelease(owner);
}
STDMETHODIMP KXIAMBIENTDISPATCH::GetTypeInfoCount(UINT* count) { return noTypeInfoCount(count); }
STDMETHODIMP KXIAMBIENTDISPATCH::GetTypeInfo(UINT, LCID, ITypeInfo** out) { return noTypeInfo(out); }
STDMETHODIMP KXIAMBIENTDISPATCH::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) {
  if (ids) ids[0] = 0;
  return E_NOTIMPL;
}
STDMETHODIMP KXIAMBIENTDISPATCH::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                        EXCEPINFO*, UINT*) {
  if (!IsEqualIID(iid, IID_NULL)) return E_INVALIDARG;
  if (!owner) return E_FAIL;
  if (flags & DISPATCH_METHOD) return DISP_E_MEMBERNOTFOUND;
  KXACTIVEXSITESET& sites = owner->controlSites;
  if (sites.releasing || sites.deactivating) return S_OK;
  switch (id) {
    case DISPID_AMBIENT_BACKCOLOR:
      setI4(result, hostColor(owner, false));
      return S_OK;
    case DISPID_AMBIENT_FORECOLOR:
      setI4(result, hostColor(owner, true));
      return S_OK;
    case DISPID_AMBIENT_DISPLAYNAME:
      if (!sites.objectName[0]) return DISP_E_MEMBERNOTFOUND;
      if (result) {
        VariantInit(result);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(sites.objectName);
        if (!result->bstrVal) {
          result->vt = VT_EMPTY;
          return E_OUTOFMEMORY;
        }
      }
      return S_OK;
    case DISPID_AMBIENT_LOCALEID:
      setI4(result, static_cast<LONG>(sites.locale ? sites.locale : kDefaultLocale));
      return S_OK;
    case DISPID_AMBIENT_MESSAGEREFLECT:
    case DISPID_AMBIENT_SUPPORTSMNEMONICS:
    case DISPID_AMBIENT_AUTOCLIP:
      setBool(result, true);
      return S_OK;
    case DISPID_AMBIENT_SCALEUNITS:
      return DISP_E_MEMBERNOTFOUND;
    case DISPID_AMBIENT_TEXTALIGN: {
      int32_t align = 0;
      if (!host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetTextAlign(s, &align, f); }))
        return DISP_E_MEMBERNOTFOUND;
      if (result) {
        VariantInit(result);
        result->vt = VT_I2;
        result->iVal = align == 1 ? 2 : align == 2 ? 3 : 1;
      }
      return S_OK;
    }
    case DISPID_AMBIENT_USERMODE:
      setBool(result, owner->RefreshDesignMode() == 0);
      return S_OK;
    case DISPID_AMBIENT_UIDEAD:
      setBool(result, owner->RefreshDesignMode() != 0);
      return S_OK;
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
      setBool(result, false);
      return S_OK;
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
      setBool(result, sites.displayAsDefault != 0);
      return S_OK;
    default:
      setBool(result, false);
      return DISP_E_MEMBERNOTFOUND;
  }
}

// --- event sink ----------------------------------------------------------------------

STDMETHODIMP KXIEVENTDISPATCH::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      (owner && IsEqualIID(iid, owner->controlSites.eventInterface))) {
    AddRef();
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}
STDMETHODIMP_(ULONG) KXIEVENTDISPATCH::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIEVENTDISPATCH::Release() {
  if (refs > 0) --refs;
  return ownerRelease(owner);
}
STDMETHODIMP KXIEVENTDISPATCH::GetTypeInfoCount(UINT* count) { return noTypeInfoCount(count); }
STDMETHODIMP KXIEVENTDISPATCH::GetTypeInfo(UINT, LCID, ITypeInfo** out) { return noTypeInfo(out); }
STDMETHODIMP KXIEVENTDISPATCH::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) {
  if (ids) ids[0] = 0;
  return E_NOTIMPL;
}
STDMETHODIMP KXIEVENTDISPATCH::Invoke(DISPID, REFIID iid, LCID, WORD flags, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  if (!IsEqualIID(iid, IID_NULL)) return E_INVALIDARG;
  if (!owner) return E_FAIL;
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  return S_OK;  // the event is dropped
}

// --- extended control --------------------------------------------------------------

STDMETHODIMP KXEXTENDEDCONTROL::QueryInterface(REFIID iid, void** out) { return ask(owner, iid, out); }
STDMETHODIMP_(ULONG) KXEXTENDEDCONTROL::AddRef() { return ownerAddRef(owner); }
STDMETHODIMP_(ULONG) KXEXTENDEDCONTROL::Release() { return ownerRelease(owner); }
STDMETHODIMP KXEXTENDEDCONTROL::GetTypeInfoCount(UINT* count) { return noTypeInfoCount(count); }
STDMETHODIMP KXEXTENDEDCONTROL::GetTypeInfo(UINT, LCID, ITypeInfo** out) { return noTypeInfo(out); }
STDMETHODIMP KXEXTENDEDCONTROL::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  HRESULT result = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = kUnknownName;
    for (const auto& entry : kExtendedNames) {
      if (names[i] && _wcsicmp(names[i], entry.name) == 0) {
        ids[i] = entry.id;
        break;
      }
    }
    if (ids[i] == kUnknownName) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}
STDMETHODIMP KXEXTENDEDCONTROL::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return DISP_E_MEMBERNOTFOUND;
}

// --- simple frame site -------------------------------------------------------------

STDMETHODIMP KXISIMPLEFRAMESITE::QueryInterface(REFIID iid, void** out) { return ask(owner, iid, out); }
STDMETHODIMP_(ULONG) KXISIMPLEFRAMESITE::AddRef() { return ownerAddRef(owner); }
STDMETHODIMP_(ULONG) KXISIMPLEFRAMESITE::Release() { return ownerRelease(owner); }
STDMETHODIMP KXISIMPLEFRAMESITE::PreMessageFilter(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result,
                                                  DWORD*) {
  if (!owner) return E_FAIL;
  const bool reflected = message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_DELETEITEM ||
                         message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_COMPAREITEM ||
                         message == WM_NOTIFY || message == WM_COMMAND || message == WM_HSCROLL ||
                         message == WM_VSCROLL || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
                         message == WM_PARENTNOTIFY;
  if (reflected) {
    LRESULT answer = 0;
    if (HWND window = inPlaceWindow(owner)) answer = SendMessageW(window, message + 0x2000, wparam, lparam);
    if (result) *result = answer;
  }
  return S_OK;
}
STDMETHODIMP KXISIMPLEFRAMESITE::PostMessageFilter(HWND, UINT, WPARAM, LPARAM, LRESULT*, DWORD) {
  return owner ? S_FALSE : E_FAIL;
}
