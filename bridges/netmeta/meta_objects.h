// The editable meta-type objects of kxnetmeta: CMT_TYPE, CMT_METHOD and CMT_VARIABLE, and the
// enumerator, vector and property set they hand out. The assembly reader derives its classes
// from the three and fills them through their Modify interfaces; a derived class may answer
// more identifiers in QueryInterface and supply its own qualified name or signatures.
//
// Members of a type or routine are kept in kxcommon object lists (one reference each) by
// their IUnknown; a member's back-link to its type or routine holds a reference as well.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "kxnetmeta/kxnetmeta.h"

namespace kxnm {

// The text of a string object ("" for null).
std::wstring Text(IKcString* text);
// A new string object of the text.
HRESULT NewString(std::wstring_view text, IKcString** out);
// Replaces a held reference by another (which gets a reference of its own; null clears).
template <class T>
void Assign(T*& slot, T* value) {
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}
// Hands out a stored string with a reference, or null; S_OK either way.
HRESULT HandOutText(IKcString* stored, IKcString** out);
// Hands out a stored object asked for `iid`: its QueryInterface's answer; `none` (with a null
// out pointer) when nothing is stored.
HRESULT HandOut(IUnknown* stored, REFIID iid, void** out, HRESULT none);
// The IUnknown of an object (with a reference), or null.
IUnknown* Identity(IUnknown* object);
// Keeps this module loaded for good once an object of it exists (its callers may free the
// library while they still hold objects).
void PinModule();

// The members of a list one at a time, at most its count, stopping when the walk fails;
// `visit` answers true to stop.
template <class Visit>
void ForEachMember(IKcObjectList* list, Visit visit) {
  if (!list) return;
  int count = 0;
  IKcEnumUnknown* walk = nullptr;
  if (FAILED(list->GetCount(&count)) || count <= 0 || FAILED(list->GetEnumerator(&walk)) || !walk) return;
  for (int i = 0; i < count; ++i) {
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    if (walk->Next(1, &member, &fetched) != S_OK || fetched != 1 || !member) {
      if (member) member->Release();
      break;
    }
    const bool stop = visit(member);
    member->Release();
    if (stop) break;
  }
  walk->Release();
}

// Removes the member that is the same object as `object` (IUnknown identity); S_FALSE when
// it is not there.
HRESULT RemoveByIdentity(IKcObjectList* list, IUnknown* object);

// Appends `member` to `list` by its IUnknown identity, then hands its `Misc` part (asked for
// `miscId`) to `tell`, which names the container; E_OUTOFMEMORY without a list.
template <class Misc, class Tell>
HRESULT AppendMember(IKcObjectList* list, IUnknown* member, REFIID miscId, Tell tell) {
  if (!member) return E_INVALIDARG;
  if (!list) return E_OUTOFMEMORY;
  IUnknown* identity = Identity(member);
  if (!identity) return E_INVALIDARG;
  const HRESULT result = list->Append(identity);
  identity->Release();
  if (FAILED(result)) return result;
  Misc* misc = nullptr;
  if (SUCCEEDED(member->QueryInterface(miscId, reinterpret_cast<void**>(&misc))) && misc) {
    tell(misc);
    misc->Release();
  }
  return S_OK;
}

// The IEnumUnknown handed out for a collection: the objects it was made over that answer the
// identifier, each converted to it.
class CMTEnumUnknown final : public IEnumUnknown {
 public:
  // A new enumerator (one reference) over the objects (null ones skipped).
  static HRESULT Create(const std::vector<IUnknown*>& objects, REFIID iid, IEnumUnknown** out);
  // The same over the members of a list (null: an empty enumeration).
  static HRESULT CreateOver(IKcObjectList* list, REFIID iid, IEnumUnknown** out);

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP Next(ULONG count, IUnknown** members, ULONG* fetched) override;
  STDMETHODIMP Skip(ULONG count) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumUnknown** copy) override;

 private:
  explicit CMTEnumUnknown(const IID& iid) : m_iid(iid) {}
  ~CMTEnumUnknown();
  LONG m_references = 1;
  IID m_iid;
  std::vector<IUnknown*> m_members;  // converted to m_iid, one reference each
  size_t m_position = 0;
};

// A vector of objects by index.
class CKX_DynamicVector final : public IKX_DynamicVector {
 public:
  static HRESULT Create(int32_t size, CKX_DynamicVector** out);
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetSize(int32_t* size) override;
  STDMETHODIMP GetAt(int32_t index, IUnknown** object) override;
  STDMETHODIMP SetAt(int32_t index, IUnknown* object) override;

 private:
  CKX_DynamicVector() = default;
  ~CKX_DynamicVector();
  LONG m_references = 1;
  std::vector<IUnknown*> m_slots;
};

// Named texts in the order they were set, with a reference to each name and value. The first
// two are kept in the list itself and any more in a vector: most objects hold one or two, and
// so never allocate for them.
class PropertyList {
 public:
  using Entry = std::pair<IKcString*, IKcString*>;
  size_t size() const { return m_count; }
  Entry& operator[](size_t at) { return at < kInline ? m_inline[at] : m_more[at - kInline]; }
  const Entry& operator[](size_t at) const { return at < kInline ? m_inline[at] : m_more[at - kInline]; }
  // Appends the pair as it is (no reference taken); throws std::bad_alloc with the list
  // unchanged.
  void push_back(const Entry& entry) {
    if (m_count >= kInline) m_more.push_back(entry);
    else m_inline[m_count] = entry;
    ++m_count;
  }
  // Takes the pair out (no reference dropped); the ones after it move up.
  void erase(size_t at) {
    for (size_t i = at; i + 1 < m_count; ++i) (*this)[i] = (*this)[i + 1];
    --m_count;
    if (m_count >= kInline) m_more.pop_back();
  }

 private:
  static constexpr size_t kInline = 2;
  Entry m_inline[kInline] = {};
  std::vector<Entry> m_more;
  size_t m_count = 0;
};

// What the three classes share: the reference count, the property set and the subscriber
// slots.
class CMT_Base : public IKX_PropertySet, public IMT_Notify {
 public:
  CMT_Base();
  virtual ~CMT_Base();
  CMT_Base(const CMT_Base&) = delete;
  CMT_Base& operator=(const CMT_Base&) = delete;

  // The objects' blocks come from lists of freed blocks of their size, kept for the next
  // object of that size, or from slabs cut into blocks of one size (an assembly entry makes
  // tens of thousands of them at once).
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block, size_t size) noexcept;

  // IKX_PropertySet over the set held in the object (the derived class answers IUnknown).
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override;
  STDMETHODIMP DeleteProperty(IKcString* name) override;
  STDMETHODIMP Enumerate(IEnumUnknown** names) override;
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override;
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override;
  STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }

  // IMT_Notify over the slots.
  STDMETHODIMP Subscribe(REFIID iid, IUnknown* callback, uintptr_t* cookie) override;
  STDMETHODIMP UnSubscribe(uintptr_t cookie) override;

 protected:
  ULONG AddOne() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  LONG DropOne() { return InterlockedDecrement(&m_references); }

  LONG m_references = 0;
  HRESULT PropFind(IKcString* name, size_t* at) const;
  // The property set: names (compared without letter case) with their values, in the order
  // they were set, held in the object itself.
  PropertyList m_properties;
  std::vector<IUnknown*> m_subscribers;  // empty until the first Subscribe, then 32 slots
  bool m_subscribed = false;
};

// A type.
class CMT_TYPE : public CMT_Base,
                 public IMT_TypeQuery,
                 public IMT_TypeModify,
                 public IMT_RootTypeModify,
                 public IMT_TypeMisc {
 public:
  CMT_TYPE();
  ~CMT_TYPE() override;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return AddOne(); }
  STDMETHODIMP_(ULONG) Release() override;

  // IMT_TypeQuery
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetQualifiedName(IKcString** name) override;
  STDMETHODIMP GetAncestorType(REFIID iid, void** type) override;
  STDMETHODIMP GetDeclaringType(REFIID iid, void** type) override;
  STDMETHODIMP FindNestedType(IKcString* name, REFIID iid, void** type) override;
  STDMETHODIMP GetNestedTypes(REFIID iid, IEnumUnknown** types) override;
  STDMETHODIMP GetOrderedNestedTypes(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindImplementedInterface(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetImplementedInterfaces(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindVariable(IKcString* name, REFIID iid, void** variable) override;
  STDMETHODIMP FindClassVariable(IKcString* name, REFIID iid, void** variable) override;
  STDMETHODIMP GetVariables(REFIID iid, IEnumUnknown** variables) override;
  STDMETHODIMP GetVariableDefSource(IKcString** source) override;
  STDMETHODIMP FindFunctionsByName(IKcString* name, REFIID iid, IEnumUnknown** functions) override;
  STDMETHODIMP FindMethodByDisplaySig(IKcString* signature, REFIID iid, void** method) override;
  STDMETHODIMP FindMethodByMangledSig(IKcString* signature, REFIID iid, void** method) override;
  STDMETHODIMP FindEvent(IKcString* name, REFIID iid, void** method) override;
  STDMETHODIMP FindEventByID(int32_t id, REFIID iid, void** method) override;
  STDMETHODIMP LookupMatchingMethod(IKcString*, IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMethods(REFIID iid, IEnumUnknown** methods) override;
  STDMETHODIMP GetNumEnumElements(int32_t* count) override;
  STDMETHODIMP GetEnumerations(int32_t count, MT_EnumElement* elements) override;
  STDMETHODIMP GetNumArrayDims(int32_t* count) override;
  STDMETHODIMP GetArrayInfo(int32_t, int32_t*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetLibraryName(IKcString** library) override;
  STDMETHODIMP GetSystemTypeID(int32_t* id) override;
  STDMETHODIMP GetSession(IUnknown**) override { return E_NOTIMPL; }

  // IMT_TypeModify
  STDMETHODIMP SetName(IKcString* name) override;
  STDMETHODIMP AddImplementedInterface(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP RemoveInterface(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP AddVariable(IUnknown* variable) override;
  STDMETHODIMP RemoveVariable(IUnknown* variable) override;
  STDMETHODIMP SetVariableDefSource(IKcString* source) override;
  STDMETHODIMP AddMethod(IUnknown* method) override;
  STDMETHODIMP RemoveMethod(IUnknown* method) override;
  STDMETHODIMP AddNestedType(IUnknown* type) override;
  STDMETHODIMP RemoveNestedType(IUnknown* type) override;
  STDMETHODIMP SetOrderedNestedTypes(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP Clone(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP SetArrayType(int32_t dimensions, const MT_ArrayBounds* bounds, IUnknown* element) override;
  STDMETHODIMP SetEnumeration(IKcString* name, int32_t count, const MT_EnumElement* elements) override;

  // IMT_RootTypeModify
  STDMETHODIMP Compile() override { return E_NOTIMPL; }
  STDMETHODIMP Save() override { return E_NOTIMPL; }
  STDMETHODIMP GetExistingStorage(IUnknown**) override { return E_NOTIMPL; }

  // IMT_TypeMisc
  STDMETHODIMP SetDeclaringType(IUnknown* type) override;

  // Sets the defining library (GetLibraryName's text).
  HRESULT SetLibraryName(IKcString* library);
  // False when a list that exists from creation could not be made.
  bool Ready() const { return m_variables && m_methods; }

 protected:
  // The first own method whose key matches, by `match(method)`.
  template <class Match>
  HRESULT FindOwnMethod(Match match, REFIID iid, void** method);
  HRESULT Collect(IKcObjectList* own, REFIID ancestorIid, bool ancestorFirst, REFIID iid, IEnumUnknown** out,
                  bool variables);
  void ClearEnumeration();

  IKcString* m_name = nullptr;
  IMT_TypeQuery* m_ancestor = nullptr;  // never set here
  IMT_TypeQuery* m_declaring = nullptr;
  IKcObjectList* m_nested = nullptr;  // made by the first AddNestedType
  IKcObjectList* m_variables = nullptr;
  IKcString* m_variableSource = nullptr;
  IKcObjectList* m_methods = nullptr;
  bool m_hasEnumeration = false;
  std::vector<MT_EnumElement> m_elements;  // names owned
  bool m_isArray = false;
  std::vector<MT_ArrayBounds> m_bounds;
  IMT_TypeQuery* m_element = nullptr;
  IKcString* m_library = nullptr;
  int32_t m_systemTypeId = 0;
};

// A routine.
class CMT_METHOD : public CMT_Base, public IMT_MethodQuery, public IMT_MethodModify, public IMT_MethodMisc {
 public:
  CMT_METHOD();
  ~CMT_METHOD() override;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return AddOne(); }
  STDMETHODIMP_(ULONG) Release() override;

  // IMT_MethodQuery
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetSource(IKcString** source) override;
  STDMETHODIMP GetNumArgs(int32_t* count) override;
  STDMETHODIMP GetArgList(REFIID iid, int32_t* count, IKX_DynamicVector** arguments, int32_t* varArgs) override;
  STDMETHODIMP GetReturnType(REFIID iid, void** type) override;
  STDMETHODIMP GetMangledSignature(IKcString** signature) override;
  STDMETHODIMP GetDisplaySignature(IKcString** signature) override;
  STDMETHODIMP GetLocalVariables(REFIID iid, IEnumUnknown** variables) override;
  STDMETHODIMP FindLocalVariable(IKcString* name, REFIID iid, void** variable) override;
  STDMETHODIMP GetDeclaringType(REFIID iid, void** type) override;
  STDMETHODIMP GetImplementingType(REFIID iid, void** type) override;
  STDMETHODIMP IsImplemented(int32_t* implemented) override;
  STDMETHODIMP GetThrowableExceptions(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetEventId(int32_t* id) override;
  STDMETHODIMP GetEventIdName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetExternalFunctionInfo(IKcString** name, IKcString** library) override;
  STDMETHODIMP GetGeneratedCode(IUnknown** code) override;

  // IMT_MethodModify
  STDMETHODIMP SetName(IKcString* name) override;
  STDMETHODIMP SetSource(IKcString* source) override;
  STDMETHODIMP SetArgList(int32_t count, IMT_VariableQuery* const* arguments, int32_t varArgs) override;
  STDMETHODIMP SetReturnType(IUnknown* type) override;
  STDMETHODIMP AddLocalVariable(IUnknown* variable) override;
  STDMETHODIMP RemoveLocalVariable(IUnknown* variable) override;
  STDMETHODIMP AddThrowableException(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP RemoveThrowableException(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP SetEventId(int32_t id) override;
  STDMETHODIMP SetExternalFunctionInfo(IKcString* name, IKcString* library) override;
  STDMETHODIMP SetGeneratedCode(IUnknown* code) override;
  STDMETHODIMP Compile() override { return E_NOTIMPL; }

  // IMT_MethodMisc
  STDMETHODIMP SetImplementingType(IUnknown* type) override;
  STDMETHODIMP SetDeclaringType(IUnknown* type) override;

  bool Ready() const { return true; }

 protected:
  IKcString* m_name = nullptr;
  IKcString* m_source = nullptr;
  std::vector<IUnknown*> m_arguments;  // IMT_VariableQuery members (null slots kept)
  int32_t m_varArgs = 0;
  IMT_TypeQuery* m_returnType = nullptr;
  IKcString* m_mangled = nullptr;  // no setter: a derived class fills them
  IKcString* m_display = nullptr;
  IKcObjectList* m_locals = nullptr;  // made by the first AddLocalVariable
  IMT_TypeQuery* m_declaring = nullptr;
  int32_t m_eventId = 0;
  IKcString* m_externalName = nullptr;
  IKcString* m_externalLibrary = nullptr;
  IUnknown* m_code = nullptr;
  IMT_TypeQuery* m_implementing = nullptr;
};

// A variable.
class CMT_VARIABLE : public CMT_Base, public IMT_VariableQuery, public IMT_VariableModify, public IMT_VariableMisc {
 public:
  CMT_VARIABLE();
  ~CMT_VARIABLE() override;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return AddOne(); }
  STDMETHODIMP_(ULONG) Release() override;

  // IMT_VariableQuery
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetType(REFIID iid, void** type) override;
  STDMETHODIMP GetVariableScope(int32_t* startLine, int32_t* endLine) override;
  STDMETHODIMP GetInitialValueAsString(IKcString** value) override;
  STDMETHODIMP GetInitialValueAsInt(int32_t* value) override;
  STDMETHODIMP GetInitialValueAsBool(int32_t* value) override;
  STDMETHODIMP GetExpression(IKcString** expression) override;
  STDMETHODIMP GetDeclaringType(REFIID iid, void** type) override;
  STDMETHODIMP GetDeclaringMethod(REFIID iid, void** method) override;

  // IMT_VariableModify
  STDMETHODIMP SetName(IKcString* name) override;
  STDMETHODIMP SetType(IUnknown* type) override;
  STDMETHODIMP SetInitialValueAsString(IKcString* value) override;
  STDMETHODIMP SetInitialValueAsInt(int32_t value) override;
  STDMETHODIMP SetInitialValueAsBool(int32_t value) override;
  STDMETHODIMP SetExpression(IKcString* expression) override;
  STDMETHODIMP SetScope(int32_t startLine, int32_t endLine) override;

  // IMT_VariableMisc
  STDMETHODIMP SetDeclaringMethod(IUnknown* method) override;
  STDMETHODIMP SetDeclaringType(IUnknown* type) override;

 protected:
  IKcString* m_name = nullptr;
  IMT_TypeQuery* m_type = nullptr;
  int32_t m_startLine = 0;
  int32_t m_endLine = 0;
  IKcString* m_initialValue = nullptr;
  IKcString* m_expression = nullptr;
  IMT_TypeQuery* m_declaring = nullptr;
  IMT_MethodQuery* m_declaringMethod = nullptr;
};

// A decimal integer within 32 bits (optional sign, blanks around it); false for anything else.
bool ReadDecimal(const std::wstring& text, int32_t* value);

}  // namespace kxnm
