// The host entry point of an ActiveX control's properties: one property of a gob's
// control set and read by name through its automation interface.
#include <windows.h>
#include <oleauto.h>

#include <string.h>
#include <wchar.h>

#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "gobs/gob_ole_control.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "ole/call_guard.h"
#include "ole/ole_control.h"
#include "interfaces/window/named_ole_gob.h"

namespace {

// Sets (when `value` is given) and reads the named property as a text: 0 or the HRESULT.
HRESULT property(IOleObject* object, const wchar_t* name, const wchar_t* value, BSTR* text) {
  IDispatch* dispatch = nullptr;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
    return E_NOINTERFACE;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // From here on no step returns early: a failure is carried in hr and skips the later steps, so
  // that the clean-up and the Release at the end are still reached.
  HRESULT hr = kxGuarded([&] { return dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); });
  if (SUCCEEDED(hr) && value) {
    VARIANT given;
    VariantInit(&given);
    given.vt = VT_BSTR;
    given.bstrVal = SysAllocString(value);
    // Automation wants the new value of a property put passed as an argument named
    // DISPID_PROPERTYPUT, hence one argument and one named argument.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&given, &named, 1, 1};
    // A null string here means the allocation failed. An empty value still allocates, so it sets
    // the property to an empty text, while a null value only reads.
    hr = given.bstrVal ? kxGuarded([&] {
      return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                              nullptr);
    })
                       : E_OUTOFMEMORY;
    VariantClear(&given);
  }
  VARIANT result;
  VariantInit(&result);
  // The read follows a successful put too, so the text is what the control holds afterwards, which
  // can differ from the value given.
  if (SUCCEEDED(hr)) {
    DISPPARAMS none = {};
    hr = kxGuarded([&] {
      return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                              nullptr);
    });
  }
  // Converts in place: a VT_I4 of 42 becomes the text "42".
  if (SUCCEEDED(hr)) hr = VariantChangeType(&result, &result, 0, VT_BSTR);
  if (SUCCEEDED(hr)) {
    *text = result.bstrVal;
    // The string now belongs to the caller. Marked empty, the variant no longer frees it in
    // VariantClear.
    result.vt = VT_EMPTY;
  }
  VariantClear(&result);
  dispatch->Release();
  return hr;
}

}  // namespace

extern "C" {

int32_t GV_STDCALL gvOleControlProperty(GVInstance* instance, const wchar_t* object, const wchar_t* name,
                                        const wchar_t* value, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob || !name || !*name) return -1;
    KXOLECONTROL* control = gvOleGobControl(gob);
    if (!control || !control->object) return KX_OLE_NO_OBJECT;
    BSTR text = nullptr;
    const HRESULT hr = property(control->object, name, value, &text);
    // A failed HRESULT is negative, so it cannot be mistaken for a length.
    if (FAILED(hr)) return hr;
    // The whole text's length is returned even when the buffer is smaller: 10 characters with a
    // capacity of 4 copy 3 and return 10. A null buffer therefore just asks for the length.
    const int32_t length = text ? static_cast<int32_t>(SysStringLen(text)) : 0;
    if (buffer && capacity > 0 && text) {
      wcsncpy(buffer, text, static_cast<size_t>(capacity - 1));
      buffer[capacity - 1] = L'\0';
    }
    SysFreeString(text);
    return length;
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvOleControlProperty), GV_PFN_gvOleControlProperty>);
