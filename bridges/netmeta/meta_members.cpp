// CMT_METHOD and CMT_VARIABLE: the editable routines and variables of a type, and the three
// factories of the editable objects.
#include <new>

#include "meta_objects.h"

namespace kxnm {

namespace {

// Keeps `type` as its IMT_TypeQuery (null clears); E_NOINTERFACE when it has none.
HRESULT KeepType(IMT_TypeQuery*& slot, IUnknown* type) {
  IMT_TypeQuery* query = nullptr;
  if (type && (FAILED(type->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&query))) || !query))
    return E_NOINTERFACE;
  if (slot) slot->Release();
  slot = query;
  return S_OK;
}

HRESULT KeepMethod(IMT_MethodQuery*& slot, IUnknown* method) {
  IMT_MethodQuery* query = nullptr;
  if (method && (FAILED(method->QueryInterface(IID_IMT_MethodQuery, reinterpret_cast<void**>(&query))) || !query))
    return E_NOINTERFACE;
  if (slot) slot->Release();
  slot = query;
  return S_OK;
}

void Drop(IUnknown*& held) {
  if (held) held->Release();
  held = nullptr;
}

}  // namespace

// ---- CMT_METHOD

CMT_METHOD::CMT_METHOD() = default;

CMT_METHOD::~CMT_METHOD() {
  for (IUnknown* argument : m_arguments)
    if (argument) argument->Release();
  for (IUnknown** held :
       {reinterpret_cast<IUnknown**>(&m_name), reinterpret_cast<IUnknown**>(&m_source),
        reinterpret_cast<IUnknown**>(&m_returnType), reinterpret_cast<IUnknown**>(&m_mangled),
        reinterpret_cast<IUnknown**>(&m_display), reinterpret_cast<IUnknown**>(&m_locals),
        reinterpret_cast<IUnknown**>(&m_declaring), reinterpret_cast<IUnknown**>(&m_externalName),
        reinterpret_cast<IUnknown**>(&m_externalLibrary), &m_code, reinterpret_cast<IUnknown**>(&m_implementing)})
    Drop(*held);
}

STDMETHODIMP CMT_METHOD::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IMT_MethodModify) *object = static_cast<IMT_MethodModify*>(this);
  else if (iid == IID_IMT_MethodQuery) *object = static_cast<IMT_MethodQuery*>(this);
  else if (iid == IID_IMT_MethodMisc) *object = static_cast<IMT_MethodMisc*>(this);
  else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
  else return E_NOINTERFACE;
  AddOne();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMT_METHOD::Release() {
  const LONG left = DropOne();
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CMT_METHOD::GetName(IKcString** name) { return HandOutText(m_name, name); }
STDMETHODIMP CMT_METHOD::GetSource(IKcString** source) { return HandOutText(m_source, source); }

STDMETHODIMP CMT_METHOD::GetNumArgs(int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int32_t>(m_arguments.size());
  return S_OK;
}

STDMETHODIMP CMT_METHOD::GetArgList(REFIID iid, int32_t* count, IKX_DynamicVector** arguments, int32_t* varArgs) {
  if (!count || !arguments) return E_POINTER;
  *count = static_cast<int32_t>(m_arguments.size());
  *arguments = nullptr;
  if (varArgs) *varArgs = m_varArgs;
  if (m_arguments.empty()) return S_OK;
  CKX_DynamicVector* vector = nullptr;
  HRESULT result = CKX_DynamicVector::Create(*count, &vector);
  for (size_t i = 0; SUCCEEDED(result) && i < m_arguments.size(); ++i) {
    if (!m_arguments[i]) continue;
    IUnknown* converted = nullptr;
    if (SUCCEEDED(m_arguments[i]->QueryInterface(iid, reinterpret_cast<void**>(&converted))) && converted) {
      result = vector->SetAt(static_cast<int32_t>(i), converted);
      converted->Release();
    }
  }
  if (FAILED(result)) {
    if (vector) vector->Release();
    return result;
  }
  *arguments = vector;
  return S_OK;
}

// The stored return type asked for the caller's identifier (null when none is stored).
STDMETHODIMP CMT_METHOD::GetReturnType(REFIID iid, void** type) { return HandOut(m_returnType, iid, type, S_OK); }

STDMETHODIMP CMT_METHOD::GetMangledSignature(IKcString** signature) { return HandOutText(m_mangled, signature); }
STDMETHODIMP CMT_METHOD::GetDisplaySignature(IKcString** signature) { return HandOutText(m_display, signature); }

STDMETHODIMP CMT_METHOD::GetLocalVariables(REFIID iid, IEnumUnknown** variables) {
  if (!variables) return E_POINTER;
  *variables = nullptr;
  return CMTEnumUnknown::CreateOver(m_locals, iid, variables);
}

STDMETHODIMP CMT_METHOD::FindLocalVariable(IKcString* name, REFIID iid, void** variable) {
  if (!variable) return E_POINTER;
  *variable = nullptr;
  HRESULT result = S_OK;
  ForEachMember(m_locals, [&](IUnknown* member) {
    IMT_VariableQuery* query = nullptr;
    if (FAILED(member->QueryInterface(IID_IMT_VariableQuery, reinterpret_cast<void**>(&query))) || !query) return false;
    IKcString* key = nullptr;
    int order = 1;
    const bool same =
        SUCCEEDED(query->GetName(&key)) && key && name && SUCCEEDED(name->Compare(key, &order)) && order == 0;
    if (key) key->Release();
    query->Release();
    if (same) result = member->QueryInterface(iid, variable);
    return same;
  });
  return result;
}

STDMETHODIMP CMT_METHOD::GetDeclaringType(REFIID iid, void** type) { return HandOut(m_declaring, iid, type, E_FAIL); }

STDMETHODIMP CMT_METHOD::GetImplementingType(REFIID iid, void** type) {
  return HandOut(m_implementing, iid, type, E_FAIL);
}

STDMETHODIMP CMT_METHOD::IsImplemented(int32_t* implemented) {
  if (!implemented) return E_POINTER;
  *implemented = Text(m_source).empty() ? 0 : 1;
  return S_OK;
}

STDMETHODIMP CMT_METHOD::GetEventId(int32_t* id) {
  if (!id) return E_POINTER;
  *id = m_eventId;
  return S_OK;
}

STDMETHODIMP CMT_METHOD::GetExternalFunctionInfo(IKcString** name, IKcString** library) {
  if (!name || !library) return E_POINTER;
  HandOutText(m_externalName, name);
  return HandOutText(m_externalLibrary, library);
}

STDMETHODIMP CMT_METHOD::GetGeneratedCode(IUnknown** code) {
  if (!code) return E_POINTER;
  *code = m_code;
  if (m_code) m_code->AddRef();
  return S_OK;
}

STDMETHODIMP CMT_METHOD::SetName(IKcString* name) {
  Assign(m_name, name);
  return S_OK;
}

STDMETHODIMP CMT_METHOD::SetSource(IKcString* source) {
  Assign(m_source, source);
  return S_OK;
}

STDMETHODIMP CMT_METHOD::SetArgList(int32_t count, IMT_VariableQuery* const* arguments, int32_t varArgs) {
  if (count < 0 || (count > 0 && !arguments)) return E_INVALIDARG;
  std::vector<IUnknown*> made;
  try {
    made.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      IUnknown* argument = arguments[i];
      if (argument) argument->AddRef();
      made.push_back(argument);
    }
  } catch (...) {
    for (IUnknown* argument : made)
      if (argument) argument->Release();
    return E_OUTOFMEMORY;
  }
  for (IUnknown* argument : m_arguments)
    if (argument) argument->Release();
  m_arguments.swap(made);
  m_varArgs = varArgs;
  return S_OK;
}

STDMETHODIMP CMT_METHOD::SetReturnType(IUnknown* type) { return KeepType(m_returnType, type); }

STDMETHODIMP CMT_METHOD::AddLocalVariable(IUnknown* variable) {
  if (!variable) return E_INVALIDARG;
  // The list is made by the first local variable: most routines never have one.
  if (!m_locals && FAILED(KcObjectListCreate(&m_locals))) {
    m_locals = nullptr;
    return E_OUTOFMEMORY;
  }
  return AppendMember<IMT_VariableMisc>(m_locals, variable, IID_IMT_VariableMisc, [this](IMT_VariableMisc* misc) {
    misc->SetDeclaringMethod(static_cast<IMT_MethodQuery*>(this));
  });
}

STDMETHODIMP CMT_METHOD::RemoveLocalVariable(IUnknown* variable) { return RemoveByIdentity(m_locals, variable); }

STDMETHODIMP CMT_METHOD::SetEventId(int32_t id) {
  m_eventId = id;
  return S_OK;
}

STDMETHODIMP CMT_METHOD::SetExternalFunctionInfo(IKcString* name, IKcString* library) {
  Assign(m_externalName, name);
  Assign(m_externalLibrary, library);
  return S_OK;
}

STDMETHODIMP CMT_METHOD::SetGeneratedCode(IUnknown* code) {
  Assign(m_code, code);
  return S_OK;
}

STDMETHODIMP CMT_METHOD::SetImplementingType(IUnknown* type) { return KeepType(m_implementing, type); }
STDMETHODIMP CMT_METHOD::SetDeclaringType(IUnknown* type) { return KeepType(m_declaring, type); }

// ---- CMT_VARIABLE

CMT_VARIABLE::CMT_VARIABLE() = default;

CMT_VARIABLE::~CMT_VARIABLE() {
  for (IUnknown** held : {reinterpret_cast<IUnknown**>(&m_name), reinterpret_cast<IUnknown**>(&m_type),
                          reinterpret_cast<IUnknown**>(&m_initialValue), reinterpret_cast<IUnknown**>(&m_expression),
                          reinterpret_cast<IUnknown**>(&m_declaring), reinterpret_cast<IUnknown**>(&m_declaringMethod)})
    Drop(*held);
}

STDMETHODIMP CMT_VARIABLE::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IMT_VariableModify) *object = static_cast<IMT_VariableModify*>(this);
  else if (iid == IID_IMT_VariableQuery) *object = static_cast<IMT_VariableQuery*>(this);
  else if (iid == IID_IMT_VariableMisc) *object = static_cast<IMT_VariableMisc*>(this);
  else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
  else return E_NOINTERFACE;
  AddOne();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMT_VARIABLE::Release() {
  const LONG left = DropOne();
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CMT_VARIABLE::GetName(IKcString** name) { return HandOutText(m_name, name); }
STDMETHODIMP CMT_VARIABLE::GetType(REFIID iid, void** type) { return HandOut(m_type, iid, type, E_FAIL); }

STDMETHODIMP CMT_VARIABLE::GetVariableScope(int32_t* startLine, int32_t* endLine) {
  if (!startLine || !endLine) return E_POINTER;
  *startLine = m_startLine;
  *endLine = m_endLine;
  return S_OK;
}

STDMETHODIMP CMT_VARIABLE::GetInitialValueAsString(IKcString** value) { return HandOutText(m_initialValue, value); }

STDMETHODIMP CMT_VARIABLE::GetInitialValueAsInt(int32_t* value) {
  if (!value) return E_POINTER;
  *value = 0;
  if (!m_initialValue) return E_FAIL;
  return ReadDecimal(Text(m_initialValue), value) ? S_OK : E_FAIL;
}

STDMETHODIMP CMT_VARIABLE::GetInitialValueAsBool(int32_t* value) {
  if (!value) return E_POINTER;
  *value = 0;
  if (!m_initialValue) return E_FAIL;
  const std::wstring text = Text(m_initialValue);
  if (CompareStringOrdinal(text.c_str(), -1, L"TRUE", -1, TRUE) == CSTR_EQUAL) {
    *value = 1;
    return S_OK;
  }
  if (CompareStringOrdinal(text.c_str(), -1, L"FALSE", -1, TRUE) == CSTR_EQUAL) return S_OK;
  return E_FAIL;
}

STDMETHODIMP CMT_VARIABLE::GetExpression(IKcString** expression) { return HandOutText(m_expression, expression); }

STDMETHODIMP CMT_VARIABLE::GetDeclaringType(REFIID iid, void** type) { return HandOut(m_declaring, iid, type, E_FAIL); }

STDMETHODIMP CMT_VARIABLE::GetDeclaringMethod(REFIID iid, void** method) {
  return HandOut(m_declaringMethod, iid, method, E_FAIL);
}

STDMETHODIMP CMT_VARIABLE::SetName(IKcString* name) {
  Assign(m_name, name);
  return S_OK;
}

STDMETHODIMP CMT_VARIABLE::SetType(IUnknown* type) { return KeepType(m_type, type); }

STDMETHODIMP CMT_VARIABLE::SetInitialValueAsString(IKcString* value) {
  Assign(m_initialValue, value);
  return S_OK;
}

STDMETHODIMP CMT_VARIABLE::SetInitialValueAsInt(int32_t value) {
  IKcString* text = nullptr;
  const HRESULT result = NewString(std::to_wstring(value), &text);
  if (FAILED(result)) return result;
  Assign(m_initialValue, text);
  text->Release();
  return S_OK;
}

STDMETHODIMP CMT_VARIABLE::SetInitialValueAsBool(int32_t value) {
  IKcString* text = nullptr;
  const HRESULT result = NewString(value ? L"TRUE" : L"FALSE", &text);
  if (FAILED(result)) return result;
  Assign(m_initialValue, text);
  text->Release();
  return S_OK;
}

STDMETHODIMP CMT_VARIABLE::SetExpression(IKcString* expression) {
  Assign(m_expression, expression);
  return S_OK;
}

STDMETHODIMP CMT_VARIABLE::SetScope(int32_t startLine, int32_t endLine) {
  m_startLine = startLine;
  m_endLine = endLine;
  return S_OK;
}

STDMETHODIMP CMT_VARIABLE::SetDeclaringMethod(IUnknown* method) { return KeepMethod(m_declaringMethod, method); }
STDMETHODIMP CMT_VARIABLE::SetDeclaringType(IUnknown* type) { return KeepType(m_declaring, type); }

}  // namespace kxnm

// ---- The factories.

namespace {

template <class Object, class Modify>
HRESULT Make(REFIID iid, Modify** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* made = new (std::nothrow) Object();
  if (!made) return E_OUTOFMEMORY;
  if (!made->Ready()) {
    delete made;
    return E_OUTOFMEMORY;
  }
  return made->QueryInterface(iid, reinterpret_cast<void**>(out));
}

}  // namespace

KXNETMETA_API HRESULT WINAPI CreateTypeModify(IMT_TypeModify** type) {
  try {
    return Make<kxnm::CMT_TYPE>(IID_IMT_TypeModify, type);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

KXNETMETA_API HRESULT WINAPI CreateMethodModify(IMT_MethodModify** method) {
  try {
    return Make<kxnm::CMT_METHOD>(IID_IMT_MethodModify, method);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

KXNETMETA_API HRESULT WINAPI CreateVariableModify(IMT_VariableModify** variable) {
  if (!variable) return E_POINTER;
  *variable = nullptr;
  try {
    auto* made = new (std::nothrow) kxnm::CMT_VARIABLE();
    if (!made) return E_OUTOFMEMORY;
    return made->QueryInterface(IID_IMT_VariableModify, reinterpret_cast<void**>(variable));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
