// CMT_TYPE: an editable type with its variables, routines, nested types, enumeration and
// array shape.
#include <algorithm>
#include <new>

#include "meta_objects.h"

namespace kxnm {

namespace {

// How deep a chain of declaring types may go before it counts as a loop.
constexpr int kDeepestNesting = 4096;

// The string object's comparison of two texts (equal = 0).
bool SameText(IKcString* wanted, IKcString* found) {
  if (!wanted || !found) return false;
  int order = 1;
  return SUCCEEDED(wanted->Compare(found, &order)) && order == 0;
}

// A member's text key read through its Query interface, compared with `wanted`.
template <class Read>
bool MemberMatches(IUnknown* member, REFIID queryIid, IKcString* wanted, Read read) {
  IUnknown* query = nullptr;
  if (FAILED(member->QueryInterface(queryIid, reinterpret_cast<void**>(&query))) || !query) return false;
  IKcString* key = nullptr;
  const bool same = SUCCEEDED(read(query, &key)) && SameText(wanted, key);
  if (key) key->Release();
  query->Release();
  return same;
}

// The first member of the list whose key matches, converted to `iid`; S_FALSE when none.
template <class Match>
HRESULT FindMember(IKcObjectList* list, Match match, REFIID iid, void** out) {
  HRESULT result = S_FALSE;
  ForEachMember(list, [&](IUnknown* member) {
    if (!match(member)) return false;
    result = member->QueryInterface(iid, out);
    return true;
  });
  return result;
}

// True when `type` (as IMT_TypeQuery) is `self` or is declared, at any depth, inside it.
bool ChainReaches(IMT_TypeQuery* start, IUnknown* self) {
  IMT_TypeQuery* current = start;
  if (current) current->AddRef();
  bool reached = false;
  for (int depth = 0; current && depth < kDeepestNesting && !reached; ++depth) {
    IUnknown* identity = Identity(current);
    reached = identity == self;
    if (identity) identity->Release();
    IMT_TypeQuery* outer = nullptr;
    if (FAILED(current->GetDeclaringType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&outer)))) outer = nullptr;
    current->Release();
    current = outer;
    if (depth + 1 == kDeepestNesting && current) reached = true;
  }
  if (current) current->Release();
  return reached;
}

}  // namespace

CMT_TYPE::CMT_TYPE() {
  if (FAILED(KcObjectListCreate(&m_variables))) m_variables = nullptr;
  if (FAILED(KcObjectListCreate(&m_methods))) m_methods = nullptr;
}

CMT_TYPE::~CMT_TYPE() {
  ClearEnumeration();
  for (IUnknown** held : {reinterpret_cast<IUnknown**>(&m_name), reinterpret_cast<IUnknown**>(&m_ancestor),
                          reinterpret_cast<IUnknown**>(&m_declaring), reinterpret_cast<IUnknown**>(&m_nested),
                          reinterpret_cast<IUnknown**>(&m_variables), reinterpret_cast<IUnknown**>(&m_variableSource),
                          reinterpret_cast<IUnknown**>(&m_methods), reinterpret_cast<IUnknown**>(&m_element),
                          reinterpret_cast<IUnknown**>(&m_library)}) {
    if (*held) (*held)->Release();
    *held = nullptr;
  }
}

STDMETHODIMP CMT_TYPE::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IMT_TypeModify) *object = static_cast<IMT_TypeModify*>(this);
  else if (iid == IID_IMT_TypeQuery) *object = static_cast<IMT_TypeQuery*>(this);
  else if (iid == IID_IMT_RootTypeModify) *object = static_cast<IMT_RootTypeModify*>(this);
  else if (iid == IID_IMT_TypeMisc) *object = static_cast<IMT_TypeMisc*>(this);
  else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
  else return E_NOINTERFACE;
  AddOne();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMT_TYPE::Release() {
  const LONG left = DropOne();
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// ---- IMT_TypeQuery

STDMETHODIMP CMT_TYPE::GetName(IKcString** name) { return HandOutText(m_name, name); }

STDMETHODIMP CMT_TYPE::GetQualifiedName(IKcString** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!m_declaring) return HandOutText(m_name, name);
  IKcString* outer = nullptr;
  const HRESULT result = m_declaring->GetQualifiedName(&outer);
  if (FAILED(result)) return result;
  std::wstring text;
  try {
    text = Text(outer) + L'`' + Text(m_name);
  } catch (...) {
    if (outer) outer->Release();
    return E_OUTOFMEMORY;
  }
  if (outer) outer->Release();
  return NewString(text, name);
}

STDMETHODIMP CMT_TYPE::GetAncestorType(REFIID iid, void** type) { return HandOut(m_ancestor, iid, type, E_FAIL); }

STDMETHODIMP CMT_TYPE::GetDeclaringType(REFIID iid, void** type) { return HandOut(m_declaring, iid, type, E_FAIL); }

STDMETHODIMP CMT_TYPE::FindNestedType(IKcString* name, REFIID iid, void** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  if (!m_nested) return HRESULT_FROM_WIN32(ERROR_NO_MORE_FILES);
  const HRESULT result = FindMember(
      m_nested,
      [&](IUnknown* member) {
        return MemberMatches(member, IID_IMT_TypeQuery, name, [](IUnknown* query, IKcString** key) {
          return static_cast<IMT_TypeQuery*>(query)->GetName(key);
        });
      },
      iid, type);
  return result == S_FALSE ? S_OK : result;
}

STDMETHODIMP CMT_TYPE::GetNestedTypes(REFIID iid, IEnumUnknown** types) {
  if (!types) return E_POINTER;
  *types = nullptr;
  if (!m_nested) return HRESULT_FROM_WIN32(ERROR_NO_MORE_FILES);
  return CMTEnumUnknown::CreateOver(m_nested, iid, types);
}

STDMETHODIMP CMT_TYPE::FindVariable(IKcString* name, REFIID iid, void** variable) {
  if (!variable) return E_POINTER;
  *variable = nullptr;
  const HRESULT result = FindMember(
      m_variables,
      [&](IUnknown* member) {
        return MemberMatches(member, IID_IMT_VariableQuery, name, [](IUnknown* query, IKcString** key) {
          return static_cast<IMT_VariableQuery*>(query)->GetName(key);
        });
      },
      iid, variable);
  if (result != S_FALSE) return result;
  return m_ancestor ? m_ancestor->FindVariable(name, iid, variable) : E_FAIL;
}

STDMETHODIMP CMT_TYPE::FindClassVariable(IKcString* name, REFIID iid, void** variable) {
  if (!variable) return E_POINTER;
  *variable = nullptr;
  const HRESULT result = FindMember(
      m_variables,
      [&](IUnknown* member) {
        return MemberMatches(member, IID_IMT_VariableQuery, name, [](IUnknown* query, IKcString** key) {
          return static_cast<IMT_VariableQuery*>(query)->GetName(key);
        });
      },
      iid, variable);
  if (result != S_FALSE) return result;
  return m_ancestor ? m_ancestor->FindClassVariable(name, iid, variable) : E_FAIL;
}

HRESULT CMT_TYPE::Collect(IKcObjectList* own, REFIID ancestorIid, bool ancestorFirst, REFIID iid, IEnumUnknown** out,
                          bool variables) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::vector<IUnknown*> members;
  HRESULT result = S_OK;
  try {
    auto fromAncestor = [&] {
      if (!m_ancestor) return;
      IEnumUnknown* inherited = nullptr;
      const HRESULT asked = variables ? m_ancestor->GetVariables(ancestorIid, &inherited)
                                      : m_ancestor->GetMethods(ancestorIid, &inherited);
      if (FAILED(asked) || !inherited) return;
      IUnknown* member = nullptr;
      ULONG fetched = 0;
      while (inherited->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
        members.push_back(member);
        member = nullptr;
      }
      inherited->Release();
    };
    if (ancestorFirst) fromAncestor();
    ForEachMember(own, [&](IUnknown* member) {
      member->AddRef();
      members.push_back(member);
      return false;
    });
    if (!ancestorFirst) fromAncestor();
  } catch (...) {
    result = E_OUTOFMEMORY;
  }
  if (SUCCEEDED(result)) result = CMTEnumUnknown::Create(members, iid, out);
  for (IUnknown* member : members) member->Release();
  return result;
}

STDMETHODIMP CMT_TYPE::GetVariables(REFIID iid, IEnumUnknown** variables) {
  return Collect(m_variables, IID_IMT_VariableQuery, true, iid, variables, true);
}

STDMETHODIMP CMT_TYPE::GetVariableDefSource(IKcString** source) {
  if (!source) return E_POINTER;
  *source = nullptr;
  if (!m_variableSource) return E_FAIL;
  return HandOutText(m_variableSource, source);
}

STDMETHODIMP CMT_TYPE::FindFunctionsByName(IKcString* name, REFIID iid, IEnumUnknown** functions) {
  if (!functions) return E_POINTER;
  *functions = nullptr;
  std::vector<IUnknown*> members;
  HRESULT result = S_OK;
  try {
    ForEachMember(m_methods, [&](IUnknown* member) {
      if (MemberMatches(member, IID_IMT_MethodQuery, name, [](IUnknown* query, IKcString** key) {
            return static_cast<IMT_MethodQuery*>(query)->GetName(key);
          })) {
        member->AddRef();
        members.push_back(member);
      }
      return false;
    });
    IEnumUnknown* inherited = nullptr;
    if (m_ancestor && SUCCEEDED(m_ancestor->FindFunctionsByName(name, iid, &inherited)) && inherited) {
      IUnknown* member = nullptr;
      ULONG fetched = 0;
      while (inherited->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
        members.push_back(member);
        member = nullptr;
      }
      inherited->Release();
    }
  } catch (...) {
    result = E_OUTOFMEMORY;
  }
  if (SUCCEEDED(result)) result = CMTEnumUnknown::Create(members, iid, functions);
  for (IUnknown* member : members) member->Release();
  return result;
}

template <class Match>
HRESULT CMT_TYPE::FindOwnMethod(Match match, REFIID iid, void** method) {
  if (!method) return E_POINTER;
  *method = nullptr;
  return FindMember(
      m_methods,
      [&](IUnknown* member) {
        IMT_MethodQuery* query = nullptr;
        if (FAILED(member->QueryInterface(IID_IMT_MethodQuery, reinterpret_cast<void**>(&query))) || !query)
          return false;
        const bool same = match(query);
        query->Release();
        return same;
      },
      iid, method);
}

namespace {
// A routine's text key compared with `wanted`.
template <class Read>
bool MethodKey(IMT_MethodQuery* method, IKcString* wanted, Read read) {
  IKcString* key = nullptr;
  const bool same = SUCCEEDED(read(method, &key)) && SameText(wanted, key);
  if (key) key->Release();
  return same;
}
}  // namespace

STDMETHODIMP CMT_TYPE::FindMethodByDisplaySig(IKcString* signature, REFIID iid, void** method) {
  const HRESULT result = FindOwnMethod(
      [&](IMT_MethodQuery* query) {
        return MethodKey(query, signature,
                         [](IMT_MethodQuery* m, IKcString** key) { return m->GetDisplaySignature(key); });
      },
      iid, method);
  if (result != S_FALSE) return result;
  return m_ancestor ? m_ancestor->FindMethodByDisplaySig(signature, iid, method) : E_FAIL;
}

STDMETHODIMP CMT_TYPE::FindMethodByMangledSig(IKcString* signature, REFIID iid, void** method) {
  const HRESULT result = FindOwnMethod(
      [&](IMT_MethodQuery* query) {
        return MethodKey(query, signature,
                         [](IMT_MethodQuery* m, IKcString** key) { return m->GetMangledSignature(key); });
      },
      iid, method);
  if (result != S_FALSE) return result;
  return m_ancestor ? m_ancestor->FindMethodByMangledSig(signature, iid, method) : E_FAIL;
}

STDMETHODIMP CMT_TYPE::FindEvent(IKcString* name, REFIID iid, void** method) {
  const HRESULT result = FindOwnMethod(
      [&](IMT_MethodQuery* query) {
        return MethodKey(query, name, [](IMT_MethodQuery* m, IKcString** key) { return m->GetName(key); });
      },
      iid, method);
  if (result != S_FALSE) return result;
  return m_ancestor ? m_ancestor->FindEvent(name, iid, method) : E_FAIL;
}

STDMETHODIMP CMT_TYPE::FindEventByID(int32_t id, REFIID iid, void** method) {
  const HRESULT result = FindOwnMethod(
      [&](IMT_MethodQuery* query) {
        int32_t own = 0;
        return SUCCEEDED(query->GetEventId(&own)) && own == id;
      },
      iid, method);
  if (result != S_FALSE) return result;
  return m_ancestor ? m_ancestor->FindEventByID(id, iid, method) : E_FAIL;
}

STDMETHODIMP CMT_TYPE::GetMethods(REFIID iid, IEnumUnknown** methods) {
  return Collect(m_methods, IID_IMT_MethodQuery, true, iid, methods, false);
}

STDMETHODIMP CMT_TYPE::GetNumEnumElements(int32_t* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!m_hasEnumeration) return E_FAIL;
  *count = static_cast<int32_t>(m_elements.size());
  return S_OK;
}

STDMETHODIMP CMT_TYPE::GetEnumerations(int32_t count, MT_EnumElement* elements) {
  if (!m_hasEnumeration) return E_FAIL;
  if (count < 0 || (count > 0 && !elements)) return E_INVALIDARG;
  const size_t copied = std::min(static_cast<size_t>(count), m_elements.size());
  for (size_t i = 0; i < copied; ++i) elements[i] = m_elements[i];
  return S_OK;
}

STDMETHODIMP CMT_TYPE::GetNumArrayDims(int32_t* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!m_isArray) return E_FAIL;
  *count = static_cast<int32_t>(m_bounds.size());
  return S_OK;
}

STDMETHODIMP CMT_TYPE::GetLibraryName(IKcString** library) { return HandOutText(m_library, library); }

STDMETHODIMP CMT_TYPE::GetSystemTypeID(int32_t* id) {
  if (!id) return E_POINTER;
  *id = m_systemTypeId;
  return S_OK;
}

// ---- IMT_TypeModify

STDMETHODIMP CMT_TYPE::SetName(IKcString* name) {
  Assign(m_name, name);
  return S_OK;
}

STDMETHODIMP CMT_TYPE::AddVariable(IUnknown* variable) {
  return AppendMember<IMT_VariableMisc>(m_variables, variable, IID_IMT_VariableMisc, [this](IMT_VariableMisc* misc) {
    misc->SetDeclaringType(static_cast<IMT_TypeQuery*>(this));
  });
}

STDMETHODIMP CMT_TYPE::RemoveVariable(IUnknown* variable) { return RemoveByIdentity(m_variables, variable); }

STDMETHODIMP CMT_TYPE::SetVariableDefSource(IKcString* source) {
  Assign(m_variableSource, source);
  return S_OK;
}

STDMETHODIMP CMT_TYPE::AddMethod(IUnknown* method) {
  return AppendMember<IMT_MethodMisc>(m_methods, method, IID_IMT_MethodMisc, [this](IMT_MethodMisc* misc) {
    misc->SetDeclaringType(static_cast<IMT_TypeQuery*>(this));
  });
}

STDMETHODIMP CMT_TYPE::RemoveMethod(IUnknown* method) { return RemoveByIdentity(m_methods, method); }

STDMETHODIMP CMT_TYPE::AddNestedType(IUnknown* type) {
  if (!type) return E_INVALIDARG;
  IUnknown* identity = Identity(type);
  if (!identity) return E_INVALIDARG;
  // A type may not be nested in itself or in a type declared inside it: its qualified name
  // would never end.
  IUnknown* self = Identity(static_cast<IMT_TypeModify*>(this));
  const bool loop = identity == self || ChainReaches(static_cast<IMT_TypeQuery*>(this), identity);
  if (self) self->Release();
  if (loop) {
    identity->Release();
    return E_INVALIDARG;
  }
  if (!m_nested && FAILED(KcObjectListCreate(&m_nested))) {
    m_nested = nullptr;
    identity->Release();
    return E_FAIL;
  }
  const HRESULT result = m_nested->Append(identity);
  identity->Release();
  if (FAILED(result)) return result;
  IMT_TypeMisc* misc = nullptr;
  if (SUCCEEDED(type->QueryInterface(IID_IMT_TypeMisc, reinterpret_cast<void**>(&misc))) && misc) {
    misc->SetDeclaringType(static_cast<IMT_TypeQuery*>(this));
    misc->Release();
  }
  return S_OK;
}

STDMETHODIMP CMT_TYPE::RemoveNestedType(IUnknown* type) {
  if (!m_nested) return S_FALSE;
  return RemoveByIdentity(m_nested, type);
}

STDMETHODIMP CMT_TYPE::SetArrayType(int32_t dimensions, const MT_ArrayBounds* bounds, IUnknown* element) {
  if (dimensions < 0 || (dimensions > 0 && !bounds)) return E_INVALIDARG;
  IMT_TypeQuery* query = nullptr;
  if (element && FAILED(element->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&query))))
    return E_NOINTERFACE;
  try {
    m_bounds.assign(bounds, bounds + dimensions);
  } catch (...) {
    if (query) query->Release();
    return E_OUTOFMEMORY;
  }
  if (m_element) m_element->Release();
  m_element = query;
  m_isArray = true;
  return S_OK;
}

void CMT_TYPE::ClearEnumeration() {
  for (MT_EnumElement& element : m_elements)
    if (element.name) element.name->Release();
  m_elements.clear();
}

STDMETHODIMP CMT_TYPE::SetEnumeration(IKcString* name, int32_t count, const MT_EnumElement* elements) {
  if (count < 0 || (count > 0 && !elements)) return E_INVALIDARG;
  std::vector<MT_EnumElement> copy;
  try {
    copy.assign(elements, elements + count);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  Assign(m_name, name);
  ClearEnumeration();
  m_elements.swap(copy);
  m_hasEnumeration = true;
  return S_OK;
}

// ---- IMT_TypeMisc

STDMETHODIMP CMT_TYPE::SetDeclaringType(IUnknown* type) {
  IMT_TypeQuery* query = nullptr;
  if (type && (FAILED(type->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&query))) || !query))
    return E_NOINTERFACE;
  if (query) {
    // Refused when this type already declares the new one (at any depth).
    IUnknown* self = Identity(static_cast<IMT_TypeModify*>(this));
    const bool loop = ChainReaches(query, self);
    if (self) self->Release();
    if (loop) {
      query->Release();
      return E_INVALIDARG;
    }
  }
  if (m_declaring) m_declaring->Release();
  m_declaring = query;
  return S_OK;
}

HRESULT CMT_TYPE::SetLibraryName(IKcString* library) {
  Assign(m_library, library);
  return S_OK;
}

}  // namespace kxnm
