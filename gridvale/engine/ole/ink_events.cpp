// The ink picture's event sink and the hand-back of a cell's ink.
#include "ole/ink_events.h"

#include <stdio.h>
#include <string.h>

#include "ole/call_guard.h"
#include "ole/control_site.h"
#include "ole/ole_control.h"
#include "ole/ole_sites.h"

namespace {

// The ink's Save method: format, compression, out data.
constexpr DISPID kInkSave = 12;

// Late-bound read of a property without arguments: the name is turned into a DISPID, then fetched
// with DISPATCH_PROPERTYGET. On success the caller owns what `value` holds and has to clear it.
HRESULT getProperty(IDispatch* object, const wchar_t* name, VARIANT* value) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS none = {};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value, nullptr, nullptr);
}

}  // namespace

// Reads the Ink property, calls Save on it and copies the resulting byte array into a counted
// block. Any step that fails leaves the result null; a returned block belongs to the caller.
void* KXInkPictureSource::SaveInk(int32_t persistenceFormat, int32_t compression) {
  if (!picture_) return nullptr;
  IDispatch* picture = nullptr;
  if (FAILED(picture_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&picture))) || !picture) return nullptr;
  void* block = nullptr;
  kxGuarded([&] {
    VARIANT ink;
    VariantInit(&ink);
    // Save can only be called on an object, so a value of another type is cleared and the block
    // stays null.
    if (FAILED(getProperty(picture, L"Ink", &ink)) || ink.vt != VT_DISPATCH || !ink.pdispVal) {
      VariantClear(&ink);
      return;
    }
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Save")};
    DISPID save = kInkSave;
    ink.pdispVal->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &save);
    VARIANT arguments[2];  // last first
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    arguments[0].vt = arguments[1].vt = VT_I4;
    // Automation passes arguments in reverse, so the first declared one, the format, sits at index
    // 1 and the compression at index 0.
    arguments[1].lVal = persistenceFormat;
    arguments[0].lVal = compression;
    DISPPARAMS call = {arguments, nullptr, 2, 0};
    VARIANT data;
    VariantInit(&data);
    if (SUCCEEDED(ink.pdispVal->Invoke(save, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call, &data, nullptr,
                                       nullptr)) &&
        data.vt == (VT_ARRAY | VT_UI1) && data.parray) {
      const LONG length = static_cast<LONG>(data.parray->rgsabound[0].cElements);
      void* bytes = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(data.parray, &bytes))) {
        // The block starts with the 32-bit count, then the data: 10 bytes of ink give a 14-byte
        // block whose first four bytes hold 10. kxInkCellKeep reads the count from the same place.
        block = CoTaskMemAlloc(sizeof(int32_t) + static_cast<size_t>(length));
        if (block) {
          const int32_t count = length;
          memcpy(block, &count, sizeof count);
          memcpy(static_cast<char*>(block) + sizeof count, bytes, static_cast<size_t>(length));
        }
        SafeArrayUnaccessData(data.parray);
      }
    }
    // Clearing frees the byte array and releases the ink object, so it has to come after the copy.
    VariantClear(&data);
    VariantClear(&ink);
  });
  picture->Release();
  return block;
}

// The ink picture holds this sink without a real reference count, so the connection must be cut
// before the memory goes. Unadvise and Release are guarded separately, so a fault in the first
// does not skip the second.
KXInkPictureEvents::~KXInkPictureEvents() {
  if (point_) {
    IConnectionPoint* point = point_;
    const DWORD cookie = cookie_;
    kxGuarded([&] { return point->Unadvise(cookie); });
    kxGuarded([&] { point->Release(); });
  }
  point_ = nullptr;
  cookie_ = 0;
}

STDMETHODIMP KXInkPictureEvents::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_KXIInkPictureEvents)) {
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

// Index 0 is the last element of rgvarg: in a call with four arguments, index 0 reads rgvarg[3]
// and index 3 reads rgvarg[0].
int32_t KXInkPictureEvents::Argument(const DISPPARAMS* params, UINT index) {
  if (!params || !params->rgvarg || index >= params->cArgs) return 0;
  VARIANT value;
  VariantInit(&value);
  const VARIANT& given = params->rgvarg[params->cArgs - 1 - index];
  // Some callers pass a reference to another VARIANT; it is followed one level so that the
  // conversion works on the value itself.
  const VARIANT& plain = given.vt == (VT_VARIANT | VT_BYREF) && given.pvarVal ? *given.pvarVal : given;
  // Converts into a separate VARIANT, leaving the caller's argument untouched. A value that cannot
  // become a 32-bit integer counts as 0.
  if (FAILED(VariantChangeType(&value, const_cast<VARIANT*>(&plain), 0, VT_I4))) return 0;
  return value.lVal;
}

STDMETHODIMP KXInkPictureEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                        UINT*) {
  switch (id) {
    case KX_INK_EVENT_STROKE:
      OnStroke(Argument(params, 0), Argument(params, 1), Argument(params, 2));
      break;
    case KX_INK_EVENT_ONE_ARGUMENT:
      OnOneArgument(Argument(params, 0));
      break;
    case KX_INK_EVENT_NO_ARGUMENT:
      OnNoArgument();
      break;
    case KX_INK_EVENT_FOUR_ARGUMENTS:
      OnFourArguments(Argument(params, 0), Argument(params, 1), Argument(params, 2), Argument(params, 3));
      break;
    default:
      break;
  }
  return S_OK;
}

bool KXInkPictureEvents::Connect(IUnknown* inkPicture) {
  if (point_ || !inkPicture) return false;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(inkPicture->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      !container)
    return false;
  IConnectionPoint* point = nullptr;
  bool connected = false;
  if (SUCCEEDED(kxGuarded([&] { return container->FindConnectionPoint(DIID_KXIInkPictureEvents, &point); })) && point) {
    DWORD cookie = 0;
    if (SUCCEEDED(kxGuarded([&] { return point->Advise(static_cast<IDispatch*>(this), &cookie); }))) {
      // On success the reference from FindConnectionPoint is kept together with the cookie,
      // because the destructor needs both. A refused Advise releases the point at once, and a
      // later Connect may try again.
      point_ = point;
      cookie_ = cookie;
      connected = true;
    } else {
      point->Release();
    }
  }
  container->Release();
  return connected;
}

// Handles the two mouse events here and leaves the rest to the base class, whose Invoke calls back
// into OnStroke.
STDMETHODIMP KXInkPicEventSink::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                       VARIANT* result, EXCEPINFO* exception, UINT* argument) {
  wchar_t trace[256];
  swprintf(trace, 256, L"Member: %d\n", static_cast<int>(id));
  OutputDebugStringW(trace);
  if (id == KX_INK_EVENT_MOUSE_DOWN || id == KX_INK_EVENT_MOUSE_UP) {
    const bool down = id == KX_INK_EVENT_MOUSE_DOWN;
    // While this is 1, kxInkActivate refuses requests, so the control is not moved to another cell
    // under a pressed button.
    if (busy_) *busy_ = down ? 1 : 0;
    const int32_t button = Argument(params, 0), x = Argument(params, 2), y = Argument(params, 3);
    // After Unbind there is no owner and nothing is posted, though the busy flag is still kept up
    // to date.
    if (owner_ && button == 1) PostButton(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, x, y);
    if (owner_ && button == 2) PostButton(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, x, y);
    return S_OK;
  }
  return KXInkPictureEvents::Invoke(id, iid, locale, flags, params, result, exception, argument);
}

void KXInkPicEventSink::OnStroke(int32_t, int32_t, int32_t) {
  // Cleared before the hand-back, so that an activation the site makes from OnDataSaved is not
  // refused as busy.
  if (busy_) *busy_ = 0;
  if (owner_) kxInkHandBack(owner_, &owner_->ink);
}

void KXInkPicEventSink::PostButton(UINT message, int32_t x, int32_t y) {
  HWND window = kxOleContainerWindow(owner_);
  if (!window) return;
  const RECT& place = owner_->sites.position;
  // The event's position counts from the picture's corner and is shifted into the container: x 5
  // in a cell whose left is 100 gives 105. The 16-bit casts keep the sign of negative positions
  // when the receiver unpacks them.
  const WORD low = static_cast<WORD>(static_cast<int16_t>(x + place.left));
  const WORD high = static_cast<WORD>(static_cast<int16_t>(y + place.top));
  PostMessageW(window, message, 0, MAKELPARAM(low, high));
}

void kxInkHandBack(KXOLECONTROL* control, KXOLEINKSTATE* state) {
  if (!control || !state || !state->live) return;
  // Column 0 means no active cell, so columns count from 1, while row 0 is a valid row.
  if (state->activeColumn <= 0 || state->activeRow < 0 || !control->site) return;
  void* block = state->live->SaveInk(0, 0);  // the default format and compression
  if (!block) return;
  const ROISAVEDDATA saved = {state->activeRow, state->activeColumn, block};
  int32_t failed = 1;
  control->site->vtbl->OnDataSaved(control->site, &saved, &failed);
}
