// The entry of one .NET assembly file of a target (CKX_DNTargetDNAEntry) and the reader's
// meta-type objects (CDNA_Type, CDNA_Method, CDNA_Variable): the entry reads the file's
// metadata once, when it is made, and keeps its public types as objects of the model.
#include <windows.h>

#include <new>
#include <string_view>
#include <unordered_map>

#include "dna_reader.h"
#include "kxcommon/kc_objlist.h"
#include "meta_objects.h"

namespace {

using kxdna::MemberText;
using kxdna::TypeInfo;
using kxdna::TypeKind;

class CDNA_Method;
class CDNA_Variable;

// A type of the reader: the model's type with its qualified name (the full name with every
// "+" replaced by "."). IDNA_Type hands out the object itself.
class CDNA_Type final : public kxnm::CMT_TYPE {
 public:
  ~CDNA_Type() override {
    if (m_qualified) m_qualified->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object && IsEqualIID(iid, IID_IDNA_Type)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return CMT_TYPE::QueryInterface(iid, object);
  }
  STDMETHODIMP GetQualifiedName(IKcString** name) override { return kxnm::HandOutText(m_qualified, name); }
  // Appends one of the reader's own routines or variables and links it back to the type: what
  // AddMethod and AddVariable do, without asking the two objects for their interfaces.
  template <class Member>
  HRESULT AppendOwn(Member* member, IKcObjectList* list, IUnknown* identity) {
    const HRESULT hr = list->Append(identity);
    if (SUCCEEDED(hr)) member->LinkTo(static_cast<IMT_TypeQuery*>(this));
    return hr;
  }
  HRESULT AppendOwn(CDNA_Method* method);
  HRESULT AppendOwn(CDNA_Variable* variable);
  LONG Holders() const { return m_references; }
  IKcObjectList* Methods() const { return m_methods; }
  IKcObjectList* Variables() const { return m_variables; }
  IKcObjectList* Nested() const { return m_nested; }
  IKcString* m_qualified = nullptr;
};

// A routine of the reader: its mangled signature is its name, its display signature the
// text the reader made.
class CDNA_Method final : public kxnm::CMT_METHOD {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object && IsEqualIID(iid, IID_IDNA_Method)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return CMT_METHOD::QueryInterface(iid, object);
  }
  STDMETHODIMP GetMangledSignature(IKcString** signature) override { return kxnm::HandOutText(m_name, signature); }
  STDMETHODIMP GetDisplaySignature(IKcString** signature) override { return kxnm::HandOutText(m_display, signature); }
  void SetDisplay(IKcString* display) { kxnm::Assign(m_display, display); }
  void LinkTo(IMT_TypeQuery* type) { kxnm::Assign(m_declaring, type); }
  LONG Holders() const { return m_references; }
};

class CDNA_Variable final : public kxnm::CMT_VARIABLE {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object && IsEqualIID(iid, IID_IDNA_Variable)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return CMT_VARIABLE::QueryInterface(iid, object);
  }
  void LinkTo(IMT_TypeQuery* type) { kxnm::Assign(m_declaring, type); }
  LONG Holders() const { return m_references; }
};

// A member's identity is its Modify interface, as its QueryInterface answers IUnknown.
HRESULT CDNA_Type::AppendOwn(CDNA_Method* method) {
  return AppendOwn(method, m_methods, static_cast<IMT_MethodModify*>(method));
}
HRESULT CDNA_Type::AppendOwn(CDNA_Variable* variable) {
  return AppendOwn(variable, m_variables, static_cast<IMT_VariableModify*>(variable));
}

// A string object held for the length of a scope.
class Text {
 public:
  explicit Text(std::wstring_view text) { kxnm::NewString(text, &m_text); }
  ~Text() {
    if (m_text) m_text->Release();
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  IKcString* get() const { return m_text; }
  explicit operator bool() const { return m_text != nullptr; }

 private:
  IKcString* m_text = nullptr;
};

// The string objects of members' texts, made once per reading and kept in the texts: a
// base's member, shared by every type above the base, gives them all the same strings.
class Strings {
 public:
  Strings() = default;
  Strings(const Strings&) = delete;
  Strings& operator=(const Strings&) = delete;
  ~Strings() {
    for (auto& [text, name] : names_)
      if (name) name->Release();
    for (const MemberText* texts : made_)
      for (IKcString** text : {&texts->madeName, &texts->madeText})
        if (*text) {
          (*text)->Release();
          *text = nullptr;
        }
  }
  // The member's name (for a routine) and text; false when one cannot be made.
  bool Of(const MemberText& texts, bool routine, IKcString** name, IKcString** text) {
    if (!texts.madeText) {
      // Listed before anything is made, so that a half-made pair is released too (a text
      // listed twice is released once: its slots are emptied).
      made_.push_back(&texts);
      if (routine && !texts.madeName) texts.madeName = Name(texts.name);
      kxnm::NewString(texts.text, &texts.madeText);
    }
    *name = texts.madeName;
    *text = texts.madeText;
    return (!routine || *name) && *text;
  }

 private:
  // A routine's name: one object for each name (overloads and routines of one name in many
  // types share it), with a reference for the caller; null when it cannot be made.
  IKcString* Name(std::wstring_view name) {
    IKcString*& made = names_[name];
    if (!made && FAILED(kxnm::NewString(name, &made))) made = nullptr;
    if (made) made->AddRef();
    return made;
  }

  std::vector<const MemberText*> made_;  // the texts whose strings were made here
  // The routines' names, by their text (views of the members' texts, which outlive them).
  std::unordered_map<std::wstring_view, IKcString*> names_;
};

// The property names and values every reader object is given, and the members' strings,
// made once per reading.
struct Marks {
  Text access{L"PS_AccessQualifier"}, isPublic{L"public"}, enumeration{L"Enum"}, structure{L"Struct"},
      routine{L"PS_RoutineType"}, function{L"function"}, scope{L"PS_ScopeQualifier"}, field{L"field"},
      nested{L"Nested"};
  Strings strings;
  bool Ready() const {
    return access && isPublic && enumeration && structure && routine && function && scope && field && nested;
  }
};

HRESULT MakeMethod(const MemberText& info, Marks& marks, CDNA_Method** out) {
  *out = nullptr;
  CDNA_Method* method = new (std::nothrow) CDNA_Method();
  if (!method) return E_OUTOFMEMORY;
  method->AddRef();
  HRESULT hr = method->Ready() ? S_OK : E_OUTOFMEMORY;
  IKcString *name = nullptr, *display = nullptr;
  if (SUCCEEDED(hr) && !marks.strings.Of(info, true, &name, &display)) hr = E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = method->SetName(name);
  if (SUCCEEDED(hr)) {
    method->SetDisplay(display);
    hr = method->SetPropertyAsString(marks.routine.get(), marks.function.get());
  }
  if (FAILED(hr)) {
    method->Release();
    return hr;
  }
  *out = method;
  return S_OK;
}

HRESULT MakeVariable(const MemberText& info, Marks& marks, CDNA_Variable** out) {
  *out = nullptr;
  CDNA_Variable* variable = new (std::nothrow) CDNA_Variable();
  if (!variable) return E_OUTOFMEMORY;
  variable->AddRef();
  IKcString *unused = nullptr, *name = nullptr;
  HRESULT hr = marks.strings.Of(info, false, &unused, &name) ? variable->SetName(name) : E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = variable->SetPropertyAsString(marks.scope.get(), marks.field.get());
  if (FAILED(hr)) {
    variable->Release();
    return hr;
  }
  *out = variable;
  return S_OK;
}

// A type and everything under it. A failing step leaves what was added before it; the
// type is handed out whenever it was made.
HRESULT MakeType(const TypeInfo& info, IKcString* library, Marks& marks, CDNA_Type** out) {
  *out = nullptr;
  CDNA_Type* type = new (std::nothrow) CDNA_Type();
  if (!type) return E_OUTOFMEMORY;
  type->AddRef();
  if (!type->Ready()) {
    type->Release();
    return E_OUTOFMEMORY;
  }
  *out = type;
  HRESULT hr = kxnm::NewString(info.qualified, &type->m_qualified);
  if (SUCCEEDED(hr)) hr = type->SetLibraryName(library);
  if (SUCCEEDED(hr)) hr = type->SetPropertyAsString(marks.access.get(), marks.isPublic.get());
  Text name(info.name);
  if (SUCCEEDED(hr) && !name) hr = E_OUTOFMEMORY;
  if (FAILED(hr)) return hr;
  if (info.kind == TypeKind::kEnum) {
    // The elements' names pass to the type.
    std::vector<MT_EnumElement> elements;
    elements.reserve(info.elements.size());
    for (const auto& [text, value] : info.elements) {
      IKcString* element = nullptr;
      if (FAILED(hr = kxnm::NewString(text, &element))) break;
      elements.push_back({element, value});
    }
    if (SUCCEEDED(hr)) hr = type->SetEnumeration(name.get(), static_cast<int32_t>(elements.size()), elements.data());
    if (FAILED(hr))
      for (MT_EnumElement& element : elements) element.name->Release();
    if (SUCCEEDED(hr)) hr = type->SetPropertyAsString(marks.enumeration.get(), marks.enumeration.get());
    return hr;
  }
  hr = type->SetName(name.get());
  if (SUCCEEDED(hr) && info.kind == TypeKind::kStruct)
    hr = type->SetPropertyAsString(marks.structure.get(), marks.structure.get());
  if (FAILED(hr)) return hr;
  // Routines, variables and nested types each run to their end or their first failure; the
  // status is the last failure.
  HRESULT status = S_OK;
  for (const kxdna::MemberRef& method : info.methods) {
    CDNA_Method* member = nullptr;
    if (SUCCEEDED(hr = MakeMethod(*method, marks, &member))) {
      hr = type->AppendOwn(member);
      member->Release();
    }
    if (FAILED(hr)) {
      status = E_FAIL;
      break;
    }
  }
  for (const kxdna::MemberRef& variable : info.variables) {
    CDNA_Variable* member = nullptr;
    if (SUCCEEDED(hr = MakeVariable(*variable, marks, &member))) {
      hr = type->AppendOwn(member);
      member->Release();
    }
    if (FAILED(hr)) {
      status = E_FAIL;
      break;
    }
  }
  for (const TypeInfo& nested : info.nested) {
    CDNA_Type* inner = nullptr;
    hr = MakeType(nested, marks.nested.get(), marks, &inner);
    if (inner) {
      const HRESULT added = type->AddNestedType(static_cast<IMT_TypeModify*>(inner));
      inner->Release();
      if (FAILED(added)) hr = added;
    }
    if (FAILED(hr)) {
      status = E_FAIL;
      break;
    }
  }
  return status;
}

// The objects of an entry's types, each with one reference of the walk, and the number of
// references the graph itself accounts for: a type is held by the list it is in, by the
// back-link of each of its members and nested types, and by the walk; a member by its type's
// list and the walk.
struct Graph {
  std::vector<std::pair<CDNA_Type*, LONG>> types;
  std::vector<CDNA_Method*> methods;
  std::vector<CDNA_Variable*> variables;
  bool foreign = false;  // an object that is not the reader's own

  ~Graph() {
    for (auto& [type, expected] : types) type->Release();
    for (CDNA_Method* method : methods) method->Release();
    for (CDNA_Variable* variable : variables) variable->Release();
  }

  static int Count(IKcObjectList* list) {
    int count = 0;
    if (list) list->GetCount(&count);
    return count;
  }

  void Gather(IKcObjectList* list, int depth) {
    kxnm::ForEachMember(list, [&](IUnknown* member) {
      CDNA_Type* type = nullptr;
      if (FAILED(member->QueryInterface(IID_IDNA_Type, reinterpret_cast<void**>(&type))) || !type) {
        foreign = true;
        return true;
      }
      types.emplace_back(type, 2 + Count(type->Methods()) + Count(type->Variables()) + Count(type->Nested()));
      kxnm::ForEachMember(type->Methods(), [&](IUnknown* item) {
        CDNA_Method* method = nullptr;
        if (FAILED(item->QueryInterface(IID_IDNA_Method, reinterpret_cast<void**>(&method))) || !method) {
          foreign = true;
          return true;
        }
        methods.push_back(method);
        return false;
      });
      kxnm::ForEachMember(type->Variables(), [&](IUnknown* item) {
        CDNA_Variable* variable = nullptr;
        if (FAILED(item->QueryInterface(IID_IDNA_Variable, reinterpret_cast<void**>(&variable))) || !variable) {
          foreign = true;
          return true;
        }
        variables.push_back(variable);
        return false;
      });
      if (depth < 64) Gather(type->Nested(), depth + 1);
      return foreign;
    });
  }

  // True when nothing outside the graph holds any of its objects.
  bool Unheld() const {
    if (foreign) return false;
    for (const auto& [type, expected] : types)
      if (type->Holders() != expected) return false;
    for (CDNA_Method* method : methods)
      if (method->Holders() != 2) return false;
    for (CDNA_Variable* variable : variables)
      if (variable->Holders() != 2) return false;
    return true;
  }

  // Drops the back-links, so that the lists' releases free the objects.
  void Break() {
    for (CDNA_Method* method : methods) method->SetDeclaringType(nullptr);
    for (CDNA_Variable* variable : variables) variable->SetDeclaringType(nullptr);
    for (auto& [type, expected] : types) type->SetDeclaringType(nullptr);
  }
};

class CKX_DNTargetDNAEntry final : public IKX_DNTargetDNAEntry {
 public:
  CKX_DNTargetDNAEntry(IKX_DNTarget* target, IKcString* name, IKcString* file) : m_target(target) {
    kxnm::Assign(m_name, name);
    kxnm::Assign(m_file, file);
  }
  // The context and the lists; false when a list cannot be made, or E_NOINTERFACE in `hr`
  // when the target does not answer IKX_Target.
  HRESULT Create(IUnknown* target) {
    IKX_Target* owner = nullptr;
    if (FAILED(target->QueryInterface(IID_IKX_Target, reinterpret_cast<void**>(&owner))) || !owner)
      return E_NOINTERFACE;
    owner->GetContext(&m_context);
    owner->Release();
    for (IKcObjectList** list : {&m_types, &m_lists[0], &m_lists[1], &m_lists[2]})
      if (FAILED(KcObjectListCreate(list))) return E_OUTOFMEMORY;
    return S_OK;
  }

  // Reads the file's types into the list; E_FAIL when a type could not be made whole (the
  // types made so far stay).
  HRESULT Read() {
    kxdna::AssemblyTypes read;
    kxdna::ReadAssemblyTypes(kxnm::Text(m_file), kxdna::FrameworkFolder(), &read);
    if (read.types.empty()) return S_OK;
    Marks marks;
    if (!marks.Ready()) return E_FAIL;
    for (const TypeInfo& info : read.types) {
      CDNA_Type* type = nullptr;
      const HRESULT hr = MakeType(info, m_file, marks, &type);
      if (type) {
        m_types->Append(static_cast<IMT_TypeModify*>(type));
        type->Release();
      }
      if (FAILED(hr)) return E_FAIL;
    }
    return S_OK;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_DNTargetDNAEntry)) return E_NOINTERFACE;
    *object = static_cast<IKX_DNTargetDNAEntry*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetName(IKcString** name) override { return kxnm::HandOutText(m_name, name); }
  STDMETHODIMP GetFileName(IKcString** file) override { return kxnm::HandOutText(m_file, file); }
  STDMETHODIMP GetProperties(IEnumUnknown** names) override {
    if (!names) return E_POINTER;
    return kxnm::CMTEnumUnknown::Create({}, IID_IKcString, names);
  }
  STDMETHODIMP Enumerate(int32_t kind, IEnumUnknown** members) override {
    if (!members) return E_POINTER;
    *members = nullptr;
    // Kinds 2, 4 and 3 are the three further lists, in this order.
    static const int kListOf[5] = {-1, -1, 0, 2, 1};
    if (kind == 1) return kxnm::CMTEnumUnknown::CreateOver(m_types, IID_IMT_TypeQuery, members);
    if (kind >= 2 && kind <= 4) return kxnm::CMTEnumUnknown::CreateOver(m_lists[kListOf[kind]], IID_IUnknown, members);
    return E_NOINTERFACE;
  }

 private:
  ~CKX_DNTargetDNAEntry() {
    // A type and its members hold each other; when nothing else holds any of them, their
    // back-links are dropped so that they are freed with the entry.
    if (m_types) {
      Graph graph;
      graph.Gather(m_types, 0);
      if (graph.Unheld()) graph.Break();
    }
    for (IUnknown* held :
         {static_cast<IUnknown*>(m_context), static_cast<IUnknown*>(m_name), static_cast<IUnknown*>(m_file),
          static_cast<IUnknown*>(m_types), static_cast<IUnknown*>(m_lists[0]), static_cast<IUnknown*>(m_lists[1]),
          static_cast<IUnknown*>(m_lists[2])})
      if (held) held->Release();
  }

  LONG m_references = 1;
  IUnknown* m_context = nullptr;  // the target's IDE context
  IKX_DNTarget* m_target;         // without a reference
  IKcString* m_name = nullptr;
  IKcString* m_file = nullptr;
  IKcObjectList* m_types = nullptr;
  IKcObjectList* m_lists[3] = {};  // kinds 2, 4 and 3; they stay empty
};

// The registered entry of the file, with a reference; null when there is none.
IKX_DNTargetDNAEntry* FindEntry(IKX_DNTarget* target, IKcString* file) {
  IKcObjectList* entries = nullptr;
  if (FAILED(target->GetDNAEntries(&entries)) || !entries) return nullptr;
  IKX_DNTargetDNAEntry* found = nullptr;
  kxnm::ForEachMember(entries, [&](IUnknown* member) {
    IKX_DNTargetDNAEntry* entry = nullptr;
    if (FAILED(member->QueryInterface(IID_IKX_DNTargetDNAEntry, reinterpret_cast<void**>(&entry))) || !entry)
      return false;
    IKcString* name = nullptr;
    int order = 1;
    if (SUCCEEDED(entry->GetFileName(&name)) && name) {
      if (FAILED(name->Compare(file, &order))) order = 1;
      name->Release();
    }
    if (order == 0) {
      found = entry;
      return true;
    }
    entry->Release();
    return false;
  });
  entries->Release();
  return found;
}

}  // namespace

KXNETMETA_API HRESULT WINAPI KX_CreateDNTargetDNAEntry(IUnknown* target, IKcString* name, IKcString* file,
                                                       IKX_DNTargetDNAEntry** entry) {
  if (!target || !name || !file || !entry) return E_INVALIDARG;
  *entry = nullptr;
  kxnm::PinModule();
  IKX_DNTarget* assemblies = nullptr;
  if (FAILED(target->QueryInterface(IID_IKX_DNTarget, reinterpret_cast<void**>(&assemblies)))) assemblies = nullptr;
  if (assemblies) {
    if ((*entry = FindEntry(assemblies, file)) != nullptr) {
      assemblies->Release();
      return S_OK;
    }
  }
  CKX_DNTargetDNAEntry* made = new (std::nothrow) CKX_DNTargetDNAEntry(assemblies, name, file);
  if (!made) {
    if (assemblies) assemblies->Release();
    return E_OUTOFMEMORY;
  }
  HRESULT hr = made->Create(target);
  if (SUCCEEDED(hr)) {
    hr = made->Read();
    // Registered whatever the reading gave: another request for the file finds this entry.
    if (!assemblies) {
      hr = E_NOINTERFACE;
    } else {
      IKcObjectList* entries = nullptr;
      HRESULT registered = assemblies->GetDNAEntries(&entries);
      if (SUCCEEDED(registered) && entries) {
        registered = entries->Append(static_cast<IKX_DNTargetDNAEntry*>(made));
        if (SUCCEEDED(registered)) registered = assemblies->SetDNAEntries(entries);
        entries->Release();
      } else if (SUCCEEDED(registered)) {
        registered = E_FAIL;
      }
      if (SUCCEEDED(hr) && FAILED(registered)) hr = registered;
    }
  }
  if (assemblies) assemblies->Release();
  *entry = made;
  return hr;
}
