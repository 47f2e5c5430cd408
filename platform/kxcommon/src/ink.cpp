// The ink control wrappers (kc_ink.h).
#include "kxcommon/kc_ink.h"

#include <msinkaut.h>
#include <ocidl.h>
#include <olectl.h>
#include <string.h>
#include <wchar.h>

namespace {

// Leaves the pointer null after the release, so a second call on the same member does nothing.
template <typename T>
void releaseInto(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// Late-bound call by name: the name is resolved to a DISPID on each call, then invoked. `args`
// stays the caller's to clear, and `result` may be null when no value is wanted. A null target or
// name gives E_FAIL, and a name the object does not know gives the error of GetIDsOfNames.
HRESULT dispatchCall(IDispatch* target, const wchar_t* name, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  if (!target || !name) return E_FAIL;
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {args, nullptr, count, 0};
  // Automation requires the new value of a property put to be passed as a named argument with the
  // id DISPID_PROPERTYPUT. Without it Invoke implementations commonly refuse the put. Gets and
  // method calls carry no named arguments.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  return target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

// An object property of an automation object queried for `iid`, or null.
template <typename T>
T* objectProperty(IDispatch* target, const wchar_t* name, REFIID iid) {
  VARIANT value;
  VariantInit(&value);
  T* object = nullptr;
  // Only a non-null VT_DISPATCH result counts. A failed get, an empty property or a value of
  // another type all end as null, so callers cannot tell them apart.
  if (SUCCEEDED(dispatchCall(target, name, DISPATCH_PROPERTYGET, nullptr, 0, &value)) && value.vt == VT_DISPATCH &&
      value.pdispVal)
    if (FAILED(value.pdispVal->QueryInterface(iid, reinterpret_cast<void**>(&object)))) object = nullptr;
  // Drops the reference held by the property value. The one from QueryInterface remains, and the
  // caller must release it.
  VariantClear(&value);
  return object;
}

// The control's ink object with a reference the caller must release, or null.
IInkDisp* inkOf(IDispatch* control) { return objectProperty<IInkDisp>(control, L"Ink", __uuidof(IInkDisp)); }

// Builds a variant that owns nothing, so its users need not clear it. Types other than VT_I2 and
// VT_BOOL are stored through lVal, which suits VT_I4 but not strings or objects.
VARIANT variantOf(VARTYPE type, long value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  if (type == VT_I2) v.iVal = static_cast<SHORT>(value);
  else if (type == VT_BOOL) v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  else v.lVal = value;
  return v;
}

// `value` converted to `type`, or false.
bool converted(const VARIANT& value, VARTYPE type, VARIANT* out) {
  // The target types used here (VT_I4, VT_R4, VT_BOOL) own no memory, which is why callers never
  // clear `out`. A string or object type would need a VariantClear.
  VariantInit(out);
  return SUCCEEDED(VariantChangeType(out, const_cast<VARIANT*>(&value), 0, type));
}

// Sets a drawing attribute, by the wrapper's member name, on the typed attributes.
HRESULT putAttribute(IInkDrawingAttributes* attributes, const wchar_t* member, const VARIANT& value, bool* known) {
  *known = true;
  // Each branch converts to the type its setter takes, so a caller may pass another numeric type.
  // A long width of 53 arrives as the float 53.0, and a value that cannot be converted gives
  // DISP_E_TYPEMISMATCH.
  VARIANT v;
  if (wcscmp(member, L"InkColor") == 0)
    return converted(value, VT_I4, &v) ? attributes->put_Color(v.lVal) : DISP_E_TYPEMISMATCH;
  if (wcscmp(member, L"InkWidth") == 0)
    return converted(value, VT_R4, &v) ? attributes->put_Width(v.fltVal) : DISP_E_TYPEMISMATCH;
  if (wcscmp(member, L"InkHeight") == 0)
    return converted(value, VT_R4, &v) ? attributes->put_Height(v.fltVal) : DISP_E_TYPEMISMATCH;
  if (wcscmp(member, L"InkAntiAliased") == 0)
    return converted(value, VT_BOOL, &v) ? attributes->put_AntiAliased(v.boolVal) : DISP_E_TYPEMISMATCH;
  if (wcscmp(member, L"IgnorePressure") == 0)
    return converted(value, VT_BOOL, &v) ? attributes->put_IgnorePressure(v.boolVal) : DISP_E_TYPEMISMATCH;
  if (wcscmp(member, L"InkTransparency") == 0)
    return converted(value, VT_I4, &v) ? attributes->put_Transparency(v.lVal) : DISP_E_TYPEMISMATCH;
  if (wcscmp(member, L"PenTip") == 0)
    return converted(value, VT_I4, &v) ? attributes->put_PenTip(static_cast<InkPenTip>(v.lVal)) : DISP_E_TYPEMISMATCH;
  *known = false;
  return E_INVALIDARG;
}

// Decides whether Put goes to the drawing attributes or to the control itself. The list must hold
// the same names as putAttribute: a name only here ends in E_INVALIDARG, and a name only there is
// sent to the control as a property and never reaches its branch. The comparison is
// case-sensitive.
bool isAttribute(const wchar_t* member) {
  static const wchar_t* const kMembers[] = {L"InkColor",       L"InkWidth",        L"InkHeight", L"InkAntiAliased",
                                            L"IgnorePressure", L"InkTransparency", L"PenTip"};
  for (const wchar_t* m : kMembers)
    if (wcscmp(member, m) == 0) return true;
  return false;
}

bool writeFile(const wchar_t* path, const void* bytes, DWORD count) {
  // CREATE_ALWAYS empties a file that already exists, and the share mode of 0 keeps others from
  // opening it until the handle is closed.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // WriteFile can succeed with fewer bytes than asked, so the count is compared too.
  const bool done = WriteFile(file, bytes, count, &written, nullptr) && written == count;
  CloseHandle(file);
  // A failed write removes the file instead of leaving a partial one. The handle has to be closed
  // first, since it was opened without delete sharing.
  if (!done) DeleteFileW(path);
  return done;
}

}  // namespace

// --- CKXInkBase ----------------------------------------------------------------------

CKXInkBase::~CKXInkBase() { releaseInto(control_); }

// Takes its own reference to the control's IDispatch, which lasts until the next Init or the
// destructor. Whatever was held before is released first, so a failed Init, or one with null,
// leaves the wrapper detached and its calls failing.
bool CKXInkBase::Init(IUnknown* control) {
  releaseInto(control_);
  if (!control || FAILED(control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&control_)))) {
    control_ = nullptr;
    return false;
  }
  return control_ != nullptr;
}

// Sets one property by name. Ink attributes such as L"InkWidth" live on a separate object that the
// control hands out under the name from AttributesProperty, so they go through putAttribute; other
// names are put on the control directly.
HRESULT CKXInkBase::Put(const wchar_t* member, const VARIANT& value) {
  if (!control_ || !member) return E_FAIL;
  if (isAttribute(member)) {
    IInkDrawingAttributes* attributes =
        objectProperty<IInkDrawingAttributes>(control_, AttributesProperty(), __uuidof(IInkDrawingAttributes));
    if (!attributes) return E_FAIL;
    bool known = false;
    const HRESULT hr = putAttribute(attributes, member, value, &known);
    // objectProperty returned a reference of its own, so it is given back whatever the put
    // returned.
    attributes->Release();
    return hr;
  }
  // Invoke takes non-const arguments, so it is given a copy and the caller's value stays as it
  // was. The copy has its own string or object reference, cleared below.
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantCopy(&copy, const_cast<VARIANT*>(&value)))) return E_OUTOFMEMORY;
  const HRESULT hr = dispatchCall(control_, member, DISPATCH_PROPERTYPUT, &copy, 1, nullptr);
  VariantClear(&copy);
  return hr;
}

HRESULT CKXInkBase::Get(const wchar_t* member, VARIANT* value) {
  if (!value) return E_POINTER;
  // Clearing releases what the variant held, so the caller must have run VariantInit on it
  // beforehand; an uninitialised one would be freed as garbage. On success the caller owns the new
  // contents and clears them.
  VariantClear(value);
  return control_ ? dispatchCall(control_, member, DISPATCH_PROPERTYGET, nullptr, 0, value) : E_FAIL;
}

HRESULT CKXInkBase::PutLong(const wchar_t* member, long value) { return Put(member, variantOf(VT_I4, value)); }
HRESULT CKXInkBase::PutShort(const wchar_t* member, short value) { return Put(member, variantOf(VT_I2, value)); }
HRESULT CKXInkBase::PutTruth(const wchar_t* member, bool value) { return Put(member, variantOf(VT_BOOL, value)); }
// A null text is sent as an empty string. The BSTR belongs to this method until the VariantClear,
// and Put works on a copy of it.
HRESULT CKXInkBase::PutText(const wchar_t* member, const wchar_t* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(value ? value : L"");
  if (!v.bstrVal) return E_OUTOFMEMORY;
  const HRESULT hr = Put(member, v);
  VariantClear(&v);
  return hr;
}

HRESULT CKXInkBase::put_InkAntiAliased(bool value) { return PutTruth(L"InkAntiAliased", value); }
HRESULT CKXInkBase::put_IgnorePressure(bool value) { return PutTruth(L"IgnorePressure", value); }
HRESULT CKXInkBase::put_InkColor(long value) { return PutLong(L"InkColor", value); }
HRESULT CKXInkBase::put_InkHeight(long value) { return PutLong(L"InkHeight", value); }
HRESULT CKXInkBase::put_InkWidth(long value) { return PutLong(L"InkWidth", value); }
// The tip leaves here as VT_I2, and putAttribute widens it to VT_I4 for the typed setter.
// InkTransparency takes the same path.
HRESULT CKXInkBase::put_PenTip(short value) { return PutShort(L"PenTip", value); }
HRESULT CKXInkBase::put_InkTransparency(short value) { return PutShort(L"InkTransparency", value); }

// --- CKXInkPicture -------------------------------------------------------------------

CKXInkPicture::~CKXInkPicture() = default;

// Loads the picture from a path or URL and hands it to the control by reference. An error of the
// load is returned as it is, and a load that succeeds without an object becomes E_FAIL.
HRESULT CKXInkPicture::LoadPicture(const wchar_t* path) {
  if (!control_ || !path || !*path) return E_FAIL;
  IPictureDisp* loaded = nullptr;
  HRESULT hr = OleLoadPicturePath(const_cast<LPOLESTR>(path), nullptr, 0, 0, IID_IPictureDisp,
                                  reinterpret_cast<void**>(&loaded));
  if (FAILED(hr) || !loaded) return FAILED(hr) ? hr : E_FAIL;
  VARIANT value;
  value.vt = VT_DISPATCH;
  // The variant only borrows the pointer, so it is not cleared. The single Release below ends this
  // method's reference, and a control that keeps the picture holds its own.
  value.pdispVal = loaded;
  hr = dispatchCall(control_, L"Picture", DISPATCH_PROPERTYPUTREF, &value, 1, nullptr);
  loaded->Release();
  return hr;
}

// A null object put by reference takes the picture away.
HRESULT CKXInkPicture::ClearPicture() {
  VARIANT none;
  none.vt = VT_DISPATCH;
  none.pdispVal = nullptr;
  return control_ ? dispatchCall(control_, L"Picture", DISPATCH_PROPERTYPUTREF, &none, 1, nullptr) : E_FAIL;
}

// Reads the block layout that SaveInkData produces: a 32-bit byte count, then that many bytes of
// ink. Three bytes of ink make a block of 7 bytes with the count 3 in front.
HRESULT CKXInkPicture::LoadInk(const void* block, int32_t) {
  if (!control_ || !block) return E_FAIL;
  uint32_t count = 0;
  // Copied out bytewise, so the block needs no particular alignment.
  memcpy(&count, block, sizeof count);
  IInkDisp* ink = inkOf(control_);
  if (!ink) return E_FAIL;
  // The present strokes go before the new data is loaded, and a failure further down does not
  // bring them back.
  ink->DeleteStrokes(nullptr);
  VARIANT data;
  VariantInit(&data);
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = SafeArrayCreateVector(VT_UI1, 0, count);
  HRESULT hr = data.parray ? S_OK : E_OUTOFMEMORY;
  void* bytes = nullptr;
  // The inner assignment keeps the error of SafeArrayAccessData in hr, so a failed lock is
  // reported and Load is skipped.
  if (SUCCEEDED(hr) && SUCCEEDED(hr = SafeArrayAccessData(data.parray, &bytes))) {
    memcpy(bytes, static_cast<const uint8_t*>(block) + sizeof count, count);
    // Unlocked before Load and before the VariantClear, because a locked array cannot be
    // destroyed.
    SafeArrayUnaccessData(data.parray);
    hr = ink->Load(data);
  }
  VariantClear(&data);
  ink->Release();
  return hr;
}

HRESULT CKXInkPicture::ClearInk() {
  IInkDisp* ink = control_ ? inkOf(control_) : nullptr;
  if (!ink) return E_FAIL;
  const HRESULT hr = ink->DeleteStrokes(nullptr);
  ink->Release();
  return hr;
}

// Returns the ink as a count-prefixed block from CoTaskMemAlloc, which the caller frees with
// CoTaskMemFree. Null stands for every failure: no control, no ink object, a failed save or no
// memory.
void* CKXInkPicture::SaveInkData(int32_t format, int32_t compression) {
  IInkDisp* ink = control_ ? inkOf(control_) : nullptr;
  if (!ink) return nullptr;
  VARIANT data;
  VariantInit(&data);
  void* block = nullptr;
  if (SUCCEEDED(ink->Save(static_cast<InkPersistenceFormat>(format),
                          static_cast<InkPersistenceCompressionMode>(compression), &data)) &&
      data.vt == (VT_ARRAY | VT_UI1) && data.parray && SafeArrayGetDim(data.parray) == 1) {
    // The check for one dimension makes the first bound the length of the whole array, and with
    // VT_UI1 elements that is also the byte count.
    const uint32_t count = data.parray->rgsabound[0].cElements;
    void* bytes = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(data.parray, &bytes))) {
      block = CoTaskMemAlloc(sizeof count + count);
      if (block) {
        memcpy(block, &count, sizeof count);
        memcpy(static_cast<uint8_t*>(block) + sizeof count, bytes, count);
      }
      SafeArrayUnaccessData(data.parray);
    }
  }
  VariantClear(&data);
  ink->Release();
  return block;
}

// Goes through SaveInkData and writes only the bytes after the count, so the file holds the bare
// ink data. An empty path is refused before any ink is saved. Returns 1 or 0.
int32_t CKXInkPicture::SaveInk(const wchar_t* path, int32_t format, int32_t compression) {
  void* block = path && *path ? SaveInkData(format, compression) : nullptr;
  if (!block) return 0;
  uint32_t count = 0;
  memcpy(&count, block, sizeof count);
  const bool done = writeFile(path, static_cast<const uint8_t*>(block) + sizeof count, count);
  CoTaskMemFree(block);
  return done ? 1 : 0;
}

int32_t CKXInkPicture::SavePicture(const wchar_t* path, int16_t, int32_t) {
  // The picture is asked for as IPicture because SaveAsFile belongs to that interface.
  IPicture* picture =
      path && *path && control_ ? objectProperty<IPicture>(control_, L"Picture", IID_IPicture) : nullptr;
  if (!picture) return 0;
  IStream* stream = nullptr;
  bool done = false;
  LONG size = 0;
  // The TRUE given to CreateStreamOnHGlobal ties the memory to the stream, so the last Release of
  // the stream frees it.
  if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) && SUCCEEDED(picture->SaveAsFile(stream, TRUE, &size))) {
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(GetHGlobalFromStream(stream, &memory)))
      if (const void* bytes = GlobalLock(memory)) {
        // The length is the one SaveAsFile reported, since the memory block behind the stream can
        // be larger than what was written.
        done = writeFile(path, bytes, static_cast<DWORD>(size));
        GlobalUnlock(memory);
      }
  }
  // Comes after the file is written and the memory unlocked, because this release frees the bytes.
  // The stream is null when its creation failed.
  if (stream) stream->Release();
  picture->Release();
  return done ? 1 : 0;
}

// Converts the property to a truth value and gives 1 or 0. On failure `enabled` is left as it was,
// and a null `enabled` is allowed.
HRESULT CKXInkPicture::get_InkEnabled(int32_t* enabled) {
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = Get(L"InkEnabled", &value);
  if (SUCCEEDED(hr)) hr = VariantChangeType(&value, &value, 0, VT_BOOL);
  if (SUCCEEDED(hr) && enabled) *enabled = value.boolVal != VARIANT_FALSE ? 1 : 0;
  VariantClear(&value);
  return hr;
}

HRESULT CKXInkPicture::put_InkEnabled(bool value) { return PutTruth(L"InkEnabled", value); }
HRESULT CKXInkPicture::put_BackColor(long value) { return PutLong(L"BackColor", value); }
HRESULT CKXInkPicture::put_CollectionMode(short value) { return PutShort(L"CollectionMode", value); }
HRESULT CKXInkPicture::PostCreateControlInitialization() { return control_ ? S_OK : E_FAIL; }

HRESULT CKXInkPicture::put_DynamicRendering(long value) { return PutLong(L"DynamicRendering", value); }
HRESULT CKXInkPicture::put_EditingMode(short value) { return PutShort(L"EditingMode", value); }
HRESULT CKXInkPicture::put_Enabled(long value) { return PutLong(L"Enabled", value); }
HRESULT CKXInkPicture::put_EraserMode(short value) { return PutShort(L"EraserMode", value); }
HRESULT CKXInkPicture::put_EraserWidth(long value) { return PutLong(L"EraserWidth", value); }
HRESULT CKXInkPicture::put_SupportHighContrastInk(long value) { return PutLong(L"SupportHighContrastInk", value); }
HRESULT CKXInkPicture::put_MarginX(long value) { return PutLong(L"MarginX", value); }
HRESULT CKXInkPicture::put_MarginY(long value) { return PutLong(L"MarginY", value); }
HRESULT CKXInkPicture::put_MousePointer(long value) { return PutLong(L"MousePointer", value); }
HRESULT CKXInkPicture::put_SizeMode(short value) { return PutShort(L"SizeMode", value); }

// --- CKXInkEdit ----------------------------------------------------------------------

CKXInkEdit::~CKXInkEdit() = default;

// Window handles have only 32 significant bits, even in 64-bit processes, so VT_I4 can carry one;
// going through LONG_PTR extends the sign. Null when the property cannot be read.
HWND CKXInkEdit::get_hWnd() {
  VARIANT value;
  VariantInit(&value);
  HWND window = nullptr;
  if (SUCCEEDED(Get(L"hWnd", &value)) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4)))
    window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(value.lVal));
  VariantClear(&value);
  return window;
}

// A failed read gives 0 as well, so 0 alone does not show that the control answered.
long CKXInkEdit::get_Status() {
  VARIANT value;
  VariantInit(&value);
  long status = 0;
  if (SUCCEEDED(Get(L"Status", &value)) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4))) status = value.lVal;
  VariantClear(&value);
  return status;
}

// Tells only whether a recognizer object is set. The reference that came with the property is
// released by VariantClear.
bool CKXInkEdit::get_Recognizer() {
  VARIANT value;
  VariantInit(&value);
  const bool has = SUCCEEDED(Get(L"Recognizer", &value)) &&
                   ((value.vt == VT_DISPATCH && value.pdispVal) || (value.vt == VT_UNKNOWN && value.punkVal));
  VariantClear(&value);
  return has;
}

HRESULT CKXInkEdit::Recognize() {
  return control_ ? dispatchCall(control_, L"Recognize", DISPATCH_METHOD, nullptr, 0, nullptr) : E_FAIL;
}

// A control without a window counts as not ready, because get_hWnd then gives null.
HRESULT CKXInkEdit::PostCreateControlInitialization() { return control_ && get_hWnd() ? S_OK : E_FAIL; }

HRESULT CKXInkEdit::PostCreateInitialization() { return control_ ? put_InkInsertMode(0) : E_FAIL; }

// Talks to the panel, not to the wrapped control, which only supplies its window handle. The
// window is attached first; if that fails, AutoShow is left alone and the error is returned.
HRESULT CKXInkEdit::AttachPenInputPanel(IDispatch* panel) {
  if (!panel) return E_POINTER;
  HWND window = get_hWnd();
  if (!window) return E_FAIL;
  VARIANT attached = variantOf(VT_I4, static_cast<long>(reinterpret_cast<LONG_PTR>(window)));
  HRESULT hr = dispatchCall(panel, L"AttachedEditWindow", DISPATCH_PROPERTYPUT, &attached, 1, nullptr);
  if (FAILED(hr)) return hr;
  // Turns AutoShow off, so the panel does not appear by itself when the window gets the focus.
  VARIANT show = variantOf(VT_BOOL, 0);
  return dispatchCall(panel, L"AutoShow", DISPATCH_PROPERTYPUT, &show, 1, nullptr);
}

HRESULT CKXInkEdit::put_Text(const wchar_t* text) { return PutText(L"Text", text); }
HRESULT CKXInkEdit::put_Locked(bool value) { return PutTruth(L"Locked", value); }
HRESULT CKXInkEdit::put_BackColor(long value) { return PutLong(L"BackColor", value); }
// SelColor, like SelAlignment below, works on the control's current selection, not on the whole
// text.
HRESULT CKXInkEdit::put_TextColor(long value) { return PutLong(L"SelColor", value); }
HRESULT CKXInkEdit::put_TextAlignment(long value) { return PutLong(L"SelAlignment", value); }
HRESULT CKXInkEdit::put_RTL(bool value) { return PutTruth(L"RightToLeft", value); }
HRESULT CKXInkEdit::put_RecognitionTimeout(long value) { return PutLong(L"RecognitionTimeout", value); }
HRESULT CKXInkEdit::put_InkMode(long value) { return PutLong(L"InkMode", value); }
HRESULT CKXInkEdit::put_Factoid(const wchar_t* factoid) { return PutText(L"Factoid", factoid); }
HRESULT CKXInkEdit::put_InkInsertMode(long value) { return PutLong(L"InkInsertMode", value); }
HRESULT CKXInkEdit::put_UseMouseForInput(bool value) { return PutTruth(L"UseMouseForInput", value); }
