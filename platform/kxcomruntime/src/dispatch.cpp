// Instances and dispatch pointers. A Korlang instance going out to COM as an object gets a
// late-bound IDispatch: its instance variables are properties and its routines methods, by
// name (any case). A dispatch pointer coming in becomes an instance that forwards
// GetProperty, SetProperty and DoMethod to it by name; going out again it is the pointer it
// came as.
#include <cwctype>
#include <new>

#include "cr_internal.h"

namespace kxcr {

namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

// A DISPID is a position in the lists of ClassDecl plus the base of its kind: the third variable
// gets 1 + 2 = 3, the second routine 1001 + 1 = 1002. GetIDsOfNames hands the ids out and Invoke
// turns them back into indexes, so both must see the lists in the same order.
constexpr DISPID kFirstVariable = 1;
constexpr DISPID kFirstRoutine = 1001;

// A by-reference VARIANT gets a value: VT_BYREF|VT_VARIANT takes it as it is, a typed
// reference takes it converted to its kind.
HRESULT StoreByReference(VARIANT* target, const ValueData& data) {
  // v is a temporary that owns what DataToVariant put in it. Each way out below either moves that
  // content into the target, after which v must not be cleared, or clears it.
  VARIANT v;
  HRESULT hr = DataToVariant(data, &v);
  if (FAILED(hr)) return hr;
  const VARTYPE vt = V_VT(target);
  if (vt == (VT_BYREF | VT_VARIANT)) {
    // The caller's old content is released first, then the bits of v are copied over it. This
    // hands over ownership, so a BSTR or object in v is not duplicated.
    VariantClear(V_VARIANTREF(target));
    *V_VARIANTREF(target) = v;
    return S_OK;
  }
  const VARTYPE base = vt & ~VT_BYREF;
  // Converting in place keeps a single owner. A DATE reference given a value held as VT_I4, for
  // instance, gets a VT_DATE before the switch copies it.
  hr = VariantChangeType(&v, &v, 0, base);
  if (FAILED(hr)) {
    VariantClear(&v);
    return hr;
  }
  // Numeric kinds are copied as raw bits by width, so VT_R4 shares the four-byte case and VT_DATE
  // the eight-byte one. They own nothing and need no clearing. The string and object cases first
  // give up what the target held.
  switch (base) {
    case VT_BSTR:
      SysFreeString(*V_BSTRREF(target)), *V_BSTRREF(target) = V_BSTR(&v);
      return S_OK;
    case VT_DISPATCH:
      if (*V_DISPATCHREF(target)) (*V_DISPATCHREF(target))->Release();
      *V_DISPATCHREF(target) = V_DISPATCH(&v);
      return S_OK;
    case VT_I1:
    case VT_UI1:
      *V_UI1REF(target) = V_UI1(&v);
      return S_OK;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      *V_UI2REF(target) = V_UI2(&v);
      return S_OK;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
      *V_UI4REF(target) = V_UI4(&v);
      return S_OK;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      *V_UI8REF(target) = V_UI8(&v);
      return S_OK;
    // Kinds without a case here, such as VT_DECIMAL or VT_UNKNOWN, are refused and the target
    // stays as it was.
    default:
      VariantClear(&v);
      return DISP_E_TYPEMISMATCH;
  }
}

// The face that COM callers get for one of the run-time's instances. It holds a reference on the
// instance for its whole life and answers by name from the instance's ClassDecl, without type
// information.
class InstanceDispatch : public Object<IDispatch> {
 public:
  explicit InstanceDispatch(KXIInstance* instance) : instance_(instance) { instance_->AddRef(); }
  ~InstanceDispatch() override { instance_->Release(); }
  KXIInstance* instance() const { return instance_; }

  // Adds IID_IDispatch to what the base answers. A null ppv and IID_Self both fall through to the
  // base, and the latter is how DispatchToInstance recognises this class.
  HRESULT __stdcall QueryInterface(REFIID riid, void** ppv) override {
    if (ppv && riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return Object<IDispatch>::QueryInterface(riid, ppv);
  }
  HRESULT __stdcall GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT __stdcall GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  // Only names[0], the member, is looked up. Names after it would be argument names, which are not
  // supported: their ids stay DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME even when the
  // member itself was found.
  HRESULT __stdcall GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids || !count) return E_INVALIDARG;
    const ClassDecl* decl = ClassOf(instance_);
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (!decl || !names[0]) return DISP_E_UNKNOWNNAME;
    const wchar_t* wanted = names[0];
    // The loop runs to the end, so the last match counts. Ancestors' variables come first in the
    // list, which lets a class's own variable win over an inherited one of the same name.
    for (size_t v = 0; v < decl->variables.size(); ++v)
      if (_wcsicmp(decl->variables[v].name.c_str(), wanted) == 0) ids[0] = kFirstVariable + static_cast<DISPID>(v);
    // Routines are searched only if no variable matched, and the first match ends the loop. The id
    // thus stands for a name; Method picks among routines of that name by argument count.
    for (size_t r = 0; ids[0] == DISPID_UNKNOWN && r < decl->routines.size(); ++r)
      if (_wcsicmp(decl->routines[r].name.c_str(), wanted) == 0) ids[0] = kFirstRoutine + static_cast<DISPID>(r);
    if (ids[0] == DISPID_UNKNOWN || count > 1) hr = DISP_E_UNKNOWNNAME;
    return hr;
  }
  HRESULT __stdcall Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                           UINT* argError) override {
    const ClassDecl* decl = ClassOf(instance_);
    if (!decl || !params || (params->cArgs && !params->rgvarg)) return E_INVALIDARG;
    // Strings and vectors used below can throw, and a C++ exception must not cross the COM
    // boundary, so it becomes an HRESULT here.
    try {
      if (id >= kFirstVariable && id < kFirstVariable + static_cast<DISPID>(decl->variables.size()))
        return Property(decl->variables[id - kFirstVariable], flags, params, result);
      if (id >= kFirstRoutine && id < kFirstRoutine + static_cast<DISPID>(decl->routines.size()))
        return Method(*decl, decl->routines[id - kFirstRoutine].name, params, result, argError);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  HRESULT Property(const VariableDecl& variable, WORD flags, DISPPARAMS* params, VARIANT* result) {
    KXIString* name = nullptr;
    HRESULT hr = MakeString(variable.name, &name);
    if (FAILED(hr)) return hr;
    KXIValue* value = nullptr;
    // Both kinds of put take the same path, with exactly one argument as the new value. Any other
    // flags count as a read, which takes no arguments.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      ValueData data;
      hr = params->cArgs == 1 ? VariantToData(&params->rgvarg[0], KXValueTypeAny, &data) : DISP_E_BADPARAMCOUNT;
      if (SUCCEEDED(hr)) hr = MakeValue(data, &value);
      if (SUCCEEDED(hr)) hr = instance_->SetProperty(name, value);
    } else {
      hr = params->cArgs == 0 ? instance_->GetProperty(name, &value) : DISP_E_BADPARAMCOUNT;
      const ValueData* data = SUCCEEDED(hr) ? DataOf(value) : nullptr;
      if (SUCCEEDED(hr) && result) hr = data ? DataToVariant(*data, result) : E_FAIL;
    }
    if (value) value->Release();
    name->Release();
    // Callers see two kinds of failure from here on: a wrong argument count keeps its code, and
    // everything else, including a failed GetProperty or SetProperty, is reported as
    // DISP_E_TYPEMISMATCH.
    return FAILED(hr) && hr != DISP_E_BADPARAMCOUNT ? DISP_E_TYPEMISMATCH : hr;
  }

  HRESULT Method(const ClassDecl& decl, const std::wstring& routineName, DISPPARAMS* params, VARIANT* result,
                 UINT* argError) {
    const RoutineDecl* routine = nullptr;
    for (const RoutineDecl& r : decl.routines)
      if (Lower(r.name) == Lower(routineName) && r.arguments.size() == params->cArgs) routine = &r;
    // The count must match exactly; there are no optional or default arguments.
    if (!routine) return DISP_E_BADPARAMCOUNT;
    const KXINDEX count = static_cast<KXINDEX>(params->cArgs);
    // Both lists start out as nulls, so the release loops at the end work however far the
    // preparation got.
    std::vector<KXIArgument*> arguments(count, nullptr);
    std::vector<KXIValue*> values(count, nullptr);
    HRESULT hr = S_OK;
    for (KXINDEX i = 0; i < count && SUCCEEDED(hr); ++i) {
      VARIANT* given = &params->rgvarg[count - 1 - i];  // the arguments come last first
      const ArgumentDecl& declared = routine->arguments[i];
      ValueData data;
      hr = VariantToData(given, declared.array ? KXValueTypeArray : declared.type, &data);
      if (FAILED(hr)) {
        // The index reported is the one in rgvarg, not the declared position: with three
        // arguments, a failure in the first declared one (i = 0) gives 2.
        if (argError) *argError = static_cast<UINT>(count - 1 - i);
        hr = DISP_E_TYPEMISMATCH;
        break;
      }
      hr = MakeValue(data, &values[i]);
      if (SUCCEEDED(hr)) hr = CreateKXIArgument(values[i], declared.convention, &arguments[i]);
    }
    KXIString* name = nullptr;
    KXIValue* answer = nullptr;
    KXIException* exception = nullptr;
    KXINDEX bad = -1;
    if (SUCCEEDED(hr)) hr = MakeString(routine->name, &name);
    if (SUCCEEDED(hr)) {
      instance_->PreDoMethod();
      hr = instance_->DoMethod(name, arguments.data(), count, &answer, &exception, &bad);
      // Pairs with PreDoMethod whether or not DoMethod succeeded, so hr is not tested in between.
      instance_->PostDoMethod();
    }
    // After a successful call, by-reference arguments are written back from the value objects that
    // the arguments were made from. A caller who passed a plain VARIANT for a by-reference
    // parameter gets no write-back and no error.
    for (KXINDEX i = 0; i < count && SUCCEEDED(hr); ++i) {
      VARIANT* given = &params->rgvarg[count - 1 - i];
      if (routine->arguments[i].convention != KXArgCallConventionByReference || !(V_VT(given) & VT_BYREF)) continue;
      const ValueData* data = DataOf(values[i]);
      if (data) hr = StoreByReference(given, *data);
    }
    if (SUCCEEDED(hr) && result && answer) {
      const ValueData* data = DataOf(answer);
      hr = data ? DataToVariant(*data, result) : E_FAIL;
    }
    for (KXIArgument* a : arguments)
      if (a) a->Release();
    for (KXIValue* v : values)
      if (v) v->Release();
    if (name) name->Release();
    if (answer) answer->Release();
    if (exception) exception->Release();
    return hr;
  }

  KXIInstance* instance_;
};

// An instance over another's dispatch pointer.
class ForeignInstance : public Object<KXIInstance> {
 public:
  // The wrapper keeps its own reference on the pointer, so the caller's may be released
  // afterwards.
  explicit ForeignInstance(IDispatch* dispatch) : dispatch_(dispatch) { dispatch_->AddRef(); }
  ~ForeignInstance() override { dispatch_->Release(); }
  IDispatch* dispatch() const { return dispatch_; }

  // A foreign object belongs to no session, so this fails for every caller, with the out pointer
  // set to null.
  KXRESULT __stdcall GetSession(KXISession** session) override {
    if (session) *session = nullptr;
    return KXCOM_ERR_SESSION_FETCH_FAILED;
  }
  KXRESULT __stdcall GetObjectName(KXIString** name) override { return MakeString(L"IDispatch", name); }
  KXRESULT __stdcall GetProperty(KXIString* name, KXIValue** value) override {
    if (!name || !value) return KXCOM_ERR_BAD_ARGUMENT;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    KXRESULT hr = Call(name, DISPATCH_PROPERTYGET, &none, &result);
    ValueData data;
    if (SUCCEEDED(hr)) hr = VariantToData(&result, KXValueTypeAny, &data);
    // The VARIANT is cleared on success and failure alike, as data already holds what MakeValue
    // needs.
    VariantClear(&result);
    return SUCCEEDED(hr) ? MakeValue(data, value) : hr;
  }
  KXRESULT __stdcall SetProperty(KXIString* name, KXIValue* value) override {
    const ValueData* data = DataOf(value);
    if (!name || !data) return KXCOM_ERR_BAD_ARGUMENT;
    VARIANT given;
    KXRESULT hr = DataToVariant(*data, &given);
    if (FAILED(hr)) return hr;
    // IDispatch requires the new value of a property put to be a named argument with the id
    // DISPID_PROPERTYPUT, hence one argument and one named id.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&given, &put, 1, 1};
    hr = Call(name, DISPATCH_PROPERTYPUT, &params, nullptr);
    VariantClear(&given);
    return hr;
  }
  KXRESULT __stdcall PreDoMethod() override { return KXRESULT_OK; }
  KXRESULT __stdcall PostDoMethod() override { return KXRESULT_OK; }
  KXRESULT __stdcall DoMethod(KXIString* name, KXIArgument** arguments, KXINDEX count, KXIValue** result,
                              KXIException** exception, KXINDEX* badIndex) override {
    if (result) *result = nullptr;
    if (exception) *exception = nullptr;
    if (badIndex) *badIndex = -1;
    // 64 is the size of the fixed array below; a larger count is refused before anything is
    // written to it.
    if (!name || count < 0 || count > 64 || (count && !arguments)) return KXCOM_ERR_BAD_ARGUMENT;
    VARIANT given[64];
    // All used entries are initialised before the first conversion, so that the clearing at the
    // end is valid even if the loop stops early.
    for (KXINDEX i = 0; i < count; ++i) VariantInit(&given[i]);
    KXRESULT hr = KXRESULT_OK;
    for (KXINDEX i = 0; i < count && SUCCEEDED(hr); ++i) {
      KXIValue* value = nullptr;
      hr = arguments[i] ? arguments[i]->GetValue(&value) : KXCOM_ERR_BAD_ARGUMENT;
      const ValueData* data = SUCCEEDED(hr) ? DataOf(value) : nullptr;
      // IDispatch wants the last argument first: of three, argument 0 goes to given[2].
      if (SUCCEEDED(hr)) hr = data ? DataToVariant(*data, &given[count - 1 - i]) : KXCOM_ERR_BAD_ARGUMENT;
      if (value) value->Release();
      // Here the index is the position in the caller's own order. It stays -1 when the failure
      // comes from the call itself.
      if (FAILED(hr) && badIndex) *badIndex = i;
    }
    VARIANT answer;
    VariantInit(&answer);
    DISPPARAMS params = {count ? given : nullptr, nullptr, static_cast<UINT>(count), 0};
    if (SUCCEEDED(hr)) hr = Call(name, DISPATCH_METHOD, &params, &answer);
    ValueData data;
    // An empty answer, as from a method that returns nothing, leaves *result null with a success
    // code.
    if (SUCCEEDED(hr) && result && V_VT(&answer) != VT_EMPTY) {
      hr = VariantToData(&answer, KXValueTypeAny, &data);
      if (SUCCEEDED(hr)) hr = MakeValue(data, result);
    }
    VariantClear(&answer);
    for (KXINDEX i = 0; i < count; ++i) VariantClear(&given[i]);
    return hr;
  }

 private:
  // Looks the name up on each call and keeps no ids. A failed lookup becomes a "no such method" or
  // "no such property" error depending on flags, while the HRESULT of Invoke is passed on
  // unchanged.
  KXRESULT Call(KXIString* name, WORD flags, DISPPARAMS* params, VARIANT* result) {
    const KXCHAR* text = nullptr;
    if (FAILED(name->GetValue(&text)) || !text) return KXCOM_ERR_BAD_ARGUMENT;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(text)};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return (flags & DISPATCH_METHOD) ? KXCOM_ERR_NO_SUCH_METHOD : KXCOM_ERR_NO_SUCH_PROPERTY;
    return dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, nullptr, nullptr);
  }

  IDispatch* dispatch_;
};

}  // namespace

KXRESULT InstanceToDispatch(KXIInstance* instance, IDispatch** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  if (!instance) return KXRESULT_OK;
  // Unwrapping a foreign instance gives back the very pointer it came as, so a round trip adds no
  // layers. The caller gets a reference of its own.
  if (ForeignInstance* foreign = Own<ForeignInstance>(instance)) {
    *out = foreign->dispatch();
    (*out)->AddRef();
    return KXRESULT_OK;
  }
  *out = new (std::nothrow) InstanceDispatch(instance);
  // The new face starts with a count of 1, which is the caller's reference.
  return *out ? KXRESULT_OK : KXCOM_ERR_ALLOCATION_FAILED;
}

KXRESULT DispatchToInstance(IDispatch* dispatch, KXIInstance** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  if (!dispatch) return KXRESULT_OK;
  // The reverse of the unwrapping in InstanceToDispatch: a face of the run-time's own leads back
  // to its instance, and any other pointer gets a ForeignInstance around it.
  if (InstanceDispatch* own = Own<InstanceDispatch>(dispatch)) {
    *out = own->instance();
    (*out)->AddRef();
    return KXRESULT_OK;
  }
  *out = new (std::nothrow) ForeignInstance(dispatch);
  return *out ? KXRESULT_OK : KXCOM_ERR_ALLOCATION_FAILED;
}

}  // namespace kxcr
