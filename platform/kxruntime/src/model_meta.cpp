// The class model as meta-model objects: types, variables, methods and their named
// values, and the script queries of a class.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_object_enum.h"
#include "kxmetamodel.h"
#include "kxmetamodel_defaults.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_meta.h"
#include "rt_internal.h"

namespace {

// A class of the session: where its group stands in the session's table, its name and
// its index in the group. The table is asked on each use, so that a class whose group
// was compiled anew (the old group freed) is found again by its name in the new group,
// and one that is gone resolves to nothing: no object of this file reads a freed group.
// A group outside the table is used as it was given.
class ClassRef {
 public:
  // An empty reference has no group, so group() and entry() give null and handle() gives
  // RT_CLASS_NOT_FOUND. The objects below use that state to mean "no class".
  ClassRef() = default;
  ClassRef(RtSession* session, RtClassGroup* group, uint32_t index) : session_(session), group_(group), index_(index) {
    // With no session or group the slot stays untracked and the name empty.
    if (!session || !group) return;
    const kxrt::EntryData* e = kxrt::Entry(group, index);
    if (e) name_ = e->name;
    // The system group is checked first and gets its own reserved slot. Another group is tracked
    // only if the table holds this very pointer at its id; a matching id alone is not enough.
    if (group == session->systemGroup) slot_ = kxrt::kSystemGroupId;
    else if (group->id < session->groups.size() && session->groups[group->id] == group) slot_ = group->id;
  }
  // The class's group now, or null when there is no class.
  RtClassGroup* group() const {
    // An untracked group is returned without any check, so whoever made the reference must keep
    // that group alive.
    if (!group_ || slot_ == kUntracked) return group_;
    RtClassGroup* now = slot_ == kxrt::kSystemGroupId     ? session_->systemGroup
                        : slot_ < session_->groups.size() ? session_->groups[slot_]
                                                          : nullptr;
    // group_ may already be freed, so it is only compared as a pointer. The entry is read through
    // `now`, which comes fresh from the session, and the old index is tried only when the group is
    // unchanged.
    const kxrt::EntryData* e = now && now == group_ ? kxrt::Entry(now, index_) : nullptr;
    // The name is compared even in the same group, because the entry at the old index may by now
    // be another class. A mismatch leads to a search by name.
    if (!e || !kxrt::SameName(e->name.c_str(), name_.c_str())) {
      const uint32_t found = now ? RtFindGroupEntry(session_, now, name_.c_str()) : RT_NO_ENTRY;
      if (found == RT_NO_ENTRY || !kxrt::Entry(now, found)) {
        // Clearing the group makes the loss final: later calls return null at the first test, even
        // if a class of that name appears again.
        group_ = nullptr;
        return nullptr;
      }
      // The new place is remembered, so the search by name is not repeated until the group or the
      // entry changes again.
      group_ = now;
      index_ = found;
    }
    return group_;
  }
  uint32_t index() const {
    // Called for its effect: it may move index_ to the class's place in a new group. Reading
    // index_ without it could give the old position.
    group();
    return index_;
  }
  kxrt::EntryData* entry() const {
    // The pointer belongs to the group as it is now. Ask again after anything that may compile the
    // group anew rather than keeping it.
    RtClassGroup* g = group();
    return g ? kxrt::Entry(g, index_) : nullptr;
  }
  uint32_t handle() const {
    RtClassGroup* g = group();
    // The group id fills the low 16 bits and the entry index the high 16: group 3, entry 5 gives
    // 0x00050003. FromHandle takes it apart the same way.
    return g ? (g->id & 0xFFFF) | ((index_ & RT_TYPE_INDEX_MASK) << 16) : RT_CLASS_NOT_FOUND;
  }

 private:
  static constexpr uint32_t kUntracked = 0xFFFFFFFF;
  RtSession* session_ = nullptr;
  uint32_t slot_ = kUntracked;
  std::wstring name_;
  // Both are mutable because the const accessors refresh them when the class has moved.
  mutable RtClassGroup* group_ = nullptr;
  mutable uint32_t index_ = 0;
};

bool ResolveType(RtSession* session, RtClassGroup* seenFrom, uint32_t type, ClassRef& out) {
  if (!RT_IS_CLASS_TYPE(type)) return false;
  // Resolving works on a local copy of the group, so the caller's pointer is not changed. `out` is
  // assigned only after success and otherwise keeps its old class.
  RtClassGroup* group = seenFrom;
  if (!kxrt::Resolve(session, group, type)) return false;
  out = ClassRef(session, group, type & RT_TYPE_INDEX_MASK);
  return true;
}

bool FromHandle(RtSession* session, uint32_t handle, ClassRef& out) {
  // Handle 0x00050003 means group 3, entry 5. Entries that are not defined and entries of the
  // source kind are refused, and an import is followed to the class it stands for, so `out` does
  // not name the import itself.
  if (!session || RT_CLASS_HANDLE_NOT_FOUND(handle)) return false;
  RtClassGroup* group = RtGetClassGroup(session, handle & 0xFFFF);
  kxrt::EntryData* entry = kxrt::Entry(group, handle >> 16);
  if (!entry || !(entry->flags & RT_CLASS_DEFINED)) return false;
  const uint32_t kind = entry->flags & RT_CLASS_KIND_MASK;
  if (kind == RT_CLASS_KIND_IMPORT) return ResolveType(session, group, kxrt::TypeOf(group, handle >> 16), out);
  if (kind == RT_CLASS_KIND_SOURCE) return false;
  out = ClassRef(session, group, handle >> 16);
  return true;
}

// The ancestor of a class, resolved; false at the root.
bool Ancestor(RtSession* session, const ClassRef& of, ClassRef& out) {
  // `of` and `out` may be the same object, as in the loops that climb with Ancestor(session, c,
  // c): the parent is read before `out` is assigned, and a failure leaves `out` as it was.
  const kxrt::EntryData* entry = of.entry();
  return entry && entry->model.parent != RT_NO_ENTRY && ResolveType(session, of.group(), entry->model.parent, out);
}

bool DerivesFromSystem(RtSession* session, ClassRef c, const wchar_t* name) {
  // The class itself is tested before its ancestors, and the name counts only in the system group,
  // so a user class of the same name does not match. The limit of 256 steps ends the walk even if
  // the parents form a circle.
  for (int depth = 0; depth < 256; ++depth) {
    if (!c.entry()) return false;
    if (c.group() == session->systemGroup && kxrt::SameName(c.entry()->name.c_str(), name)) return true;
    if (!Ancestor(session, c, c)) return false;
  }
  return false;
}

HRESULT NewString(const wchar_t* text, IKcString** out) {
  if (!out) return E_POINTER;
  return KcStringCreate(text, out);
}

const wchar_t* AccessText(int access) {
  static const wchar_t* const kTexts[] = {L"public", L"private", L"protected", L"system"};
  // The mask keeps the index inside the four texts. The order must match the two-bit access codes
  // taken from bits 14 and 15 of a variable's flags: flags 0x8000 give 2, "protected".
  return kTexts[access & 3];
}

// A type as a viewer sees it: a built-in type, a class, or an array of either.
struct TypeKey {
  // Readers look at cls first and use this id only when there is no class.
  uint32_t builtin = RT_T_NONE;  // for a built-in type
  ClassRef cls;                  // for a class type (a group)
  uint32_t dims = 0;             // an array of that many dimensions
};

// Declared ahead because the objects make one another: a type lists variables and methods, and
// these hand back types.
HRESULT MakeType(RtSession* session, const TypeKey& key, REFIID iid, void** out);
HRESULT MakeVariable(RtSession* session, const std::wstring& name, const TypeKey& type, int access,
                     const ClassRef* declaring, REFIID iid, void** out);
HRESULT MakeMethod(RtSession* session, const ClassRef& declaring, uint32_t routine, REFIID iid, void** out);

TypeKey KeyOf(RtSession* session, RtClassGroup* seenFrom, uint32_t type, const void* bounds) {
  TypeKey key;
  // Type ids are read relative to the group that uses them, hence seenFrom. A class type that
  // cannot be resolved also lands in builtin, with its id unchanged.
  if (!ResolveType(session, seenFrom, type, key.cls)) key.builtin = type;
  // No bounds means no array. Bounds that report 0 dimensions still count as 1, because dims 0
  // would turn the array into its plain element type.
  key.dims = bounds ? (RtBoundsDimensions(bounds) ? RtBoundsDimensions(bounds) : 1) : 0;
  return key;
}

// A reference count whose last release deletes the object.
class Counted {
 public:
  // Down deletes through this base class, so the destructor has to be virtual for the derived
  // object's members to be destroyed.
  virtual ~Counted() = default;

 protected:
  ULONG Up() { return InterlockedIncrement(&refs_); }
  ULONG Down() {
    // The count is kept in a local because refs_ is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

 private:
  // The count starts at 1 for the creator. Hand gives that first reference back after the
  // interface query has taken the caller's own.
  LONG refs_ = 1;
};

// The property set every object of this file answers: `Read` gives a computed value (true
// when the name is one), `Write` stores a named value of the object's own.
class NamedValues : public kxmeta::PropertySetDefaults {
 public:
  virtual bool Read(const wchar_t* name, std::wstring& value) = 0;
  // Refusing is the default, so objects that do not override this, such as variables and methods,
  // are read-only and SetPropertyAsString answers E_FAIL for them.
  virtual bool Write(const wchar_t*, const wchar_t*) { return false; }
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    const wchar_t* text = nullptr;
    if (!name || FAILED(name->GetText(&text)) || !text) return E_INVALIDARG;
    if (!value) return E_POINTER;
    *value = nullptr;
    std::wstring found;
    try {
      // An unknown name gives E_FAIL with *value already null. Exceptions are caught here because
      // they must not leave a COM method.
      if (!Read(text, found)) return E_FAIL;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return KcStringCreate(found.c_str(), value);
  }
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override {
    const wchar_t* n = nullptr;
    const wchar_t* v = nullptr;
    if (!name || !value || FAILED(name->GetText(&n)) || FAILED(value->GetText(&v)) || !n || !v) return E_INVALIDARG;
    try {
      return Write(n, v) ? S_OK : E_FAIL;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
};

// Reference counting and the interface query of an object with a primary interface and
// its property set.
template <class Primary, const IID& kPrimary>
class MetaObject : public Primary, public NamedValues, private Counted {
 public:
  explicit MetaObject(RtSession* session) : session_(session) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Each interface sits at its own address inside the object, so the pointer is cast before it
    // goes into the void pointer. IUnknown is answered through Primary each time, which keeps the
    // identity of the object stable.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kPrimary)) *object = static_cast<Primary*>(this);
    else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(this);
    else if (!(*object = Extra(iid))) return E_NOINTERFACE;
    // Reached only when a pointer was set; this reference belongs to the caller.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return Up(); }
  STDMETHODIMP_(ULONG) Release() override { return Down(); }

 protected:
  // An override returns a pointer already cast to the asked interface and adds no reference, since
  // QueryInterface does that for it.
  virtual void* Extra(REFIID) { return nullptr; }
  // The session is not owned or counted, so it must outlive each object made for it.
  RtSession* session_;
};

// A new object arrives with count 1. A successful query makes it 2 and the release leaves 1 for
// the caller; a failed query lets the release delete the object, so callers have nothing to clean
// up.
HRESULT Hand(IUnknown* made, REFIID iid, void** out) {
  const HRESULT hr = made->QueryInterface(iid, out);
  made->Release();
  return hr;
}

// One class serves built-in types, classes and arrays, and the key decides which calls succeed.
// Most class queries refuse when dims is not 0, but the library name and the type id of an array
// are those of its element type.
class TypeObject final : public MetaObject<kxmeta::TypeDefaults, IID_IMT_TypeQuery>, public IMT_RuntimeClass {
 public:
  TypeObject(RtSession* session, const TypeKey& key) : MetaObject(session), key_(key) {}
  // IUnknown through the primary interface (the three bases share one object).
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return MetaObject::QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return MetaObject::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return MetaObject::Release(); }

  STDMETHODIMP GetName(IKcString** name) override {
    if (name) *name = nullptr;
    // An array has no name of its own; a caller gets the element type through GetExtraTypeInfo and
    // asks that for a name.
    if (key_.dims) return E_FAIL;
    if (key_.cls.group()) return NewString(key_.cls.entry()->name.c_str(), name);
    const wchar_t* text = RtTypeName(key_.builtin);
    return text ? NewString(text, name) : E_FAIL;
  }
  STDMETHODIMP GetQualifiedName(IKcString** name) override { return GetName(name); }
  STDMETHODIMP GetAncestorType(REFIID iid, void** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    TypeKey parent;
    // Built-in types, arrays and root classes have no ancestor and end in E_FAIL. Only cls is
    // filled in the parent's key, so the result is a plain class type.
    if (key_.dims || !key_.cls.group() || !Ancestor(session_, key_.cls, parent.cls)) return E_FAIL;
    return MakeType(session_, parent, iid, type);
  }
  STDMETHODIMP GetVariables(REFIID iid, IEnumUnknown** variables) override {
    if (!variables) return E_POINTER;
    *variables = nullptr;
    if (key_.dims || !key_.cls.group()) return E_FAIL;
    std::vector<IUnknown*> list;
    // The ancestry from the root down: inherited variables first.
    std::vector<ClassRef> chain{key_.cls};
    // Each ancestor goes in at the front: C derived from B derived from A gives A, B, C. The size
    // test stops the climb at 256 classes.
    for (ClassRef c = key_.cls; chain.size() < 256 && Ancestor(session_, c, c);) chain.insert(chain.begin(), c);
    for (const ClassRef& c : chain) {
      for (const auto& v : c.entry()->model.members.vars) {
        void* item = nullptr;
        // The type id is resolved from the group of the class that declares the variable, not from
        // that of the asked class, because the id has its meaning there.
        const TypeKey type = KeyOf(session_, c.group(), v->record.type, v->record.bounds);
        // Bits 14 and 15 of the flags hold the access: 0x4000 gives 1, private. A variable that
        // does not offer the asked interface is left out and the rest are still listed.
        if (SUCCEEDED(
                MakeVariable(session_, v->name, type, static_cast<int>((v->record.flags >> 14) & 3), &c, iid, &item)) &&
            item)
          list.push_back(static_cast<IUnknown*>(item));
      }
    }
    return KcObjectEnum::Hand(std::move(list), variables);
  }
  STDMETHODIMP GetMethods(REFIID iid, IEnumUnknown** methods) override {
    if (!methods) return E_POINTER;
    *methods = nullptr;
    if (key_.dims || !key_.cls.group()) return E_FAIL;
    std::vector<IUnknown*> list;
    std::vector<const kxrt::Routine*> listed;
    // The walk goes from the asked class upwards, the reverse of GetVariables, so that a nearer
    // routine is already in `listed` when the ancestor's routine it replaces comes up.
    ClassRef c = key_.cls;
    for (int depth = 0; depth < 256; ++depth) {
      const auto& routines = c.entry()->model.routines;
      for (uint32_t i = 0; i < routines.size(); ++i) {
        if (Overridden(*routines[i], listed)) continue;
        void* item = nullptr;
        if (SUCCEEDED(MakeMethod(session_, c, i, iid, &item)) && item) {
          list.push_back(static_cast<IUnknown*>(item));
          // Only routines that really got an object are noted, so one that could not be made does
          // not hide an ancestor's routine.
          listed.push_back(routines[i].get());
        }
      }
      if (!Ancestor(session_, c, c)) break;
    }
    return KcObjectEnum::Hand(std::move(list), methods);
  }
  STDMETHODIMP GetNumEnumElements(int32_t* count) override {
    // A type without a class answers 0 with success, so a count of 0 does not tell an empty
    // enumeration from a built-in type.
    if (!count) return E_POINTER;
    *count = key_.cls.group() ? static_cast<int32_t>(key_.cls.entry()->model.values.size()) : 0;
    return S_OK;
  }
  STDMETHODIMP GetNumArrayDims(int32_t* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int32_t>(key_.dims);
    // The count is written in both cases: a type that is not an array gives 0 together with
    // E_FAIL.
    return key_.dims ? S_OK : E_FAIL;
  }
  STDMETHODIMP GetLibraryName(IKcString** library) override {
    if (!key_.cls.group()) return E_FAIL;
    return NewString(key_.cls.group()->library.c_str(), library);
  }
  STDMETHODIMP GetSystemTypeID(int32_t* id) override {
    if (!id) return E_POINTER;
    *id = static_cast<int32_t>(key_.cls.group() ? key_.cls.entry()->model.code : key_.builtin);
    return S_OK;
  }
  // The element type of an array type.
  STDMETHODIMP GetExtraTypeInfo(void** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (!key_.dims) return E_FAIL;
    // All dimensions go in one step, so a three-dimensional array gives its element type and not a
    // two-dimensional array.
    TypeKey element = key_;
    element.dims = 0;
    return MakeType(session_, element, IID_IMT_TypeQuery, info);
  }

  STDMETHODIMP GetClassHandle(uint32_t* handle) override {
    if (!handle) return E_POINTER;
    if (key_.dims || !key_.cls.group()) return E_FAIL;
    *handle = key_.cls.handle();
    return S_OK;
  }

  bool Read(const wchar_t* name, std::wstring& value) override {
    // The three PS_ names below get an answer for each type, built-in types and arrays included,
    // which give "FALSE". Other names are looked up only in the descriptors of a class.
    const bool isClass = key_.cls.group() && !key_.dims;
    const uint32_t kind = isClass ? key_.cls.entry()->flags & RT_CLASS_KIND_MASK : 0;
    if (kxrt::SameName(name, L"PS_IsSystemType"))
      value = isClass && key_.cls.group() == session_->systemGroup ? L"TRUE" : L"FALSE";
    else if (kxrt::SameName(name, L"PS_IsStructure"))
      value = isClass && kind == RT_CLASS_KIND_STRUCTURE ? L"TRUE" : L"FALSE";
    else if (kxrt::SameName(name, L"PS_IsVisualType"))
      value = isClass && DerivesFromSystem(session_, key_.cls, L"graphicobject") ? L"TRUE" : L"FALSE";
    else if (!isClass || !key_.cls.entry()->model.descriptors) return false;
    else {
      // Searching from the back makes the latest pair win: with ("a", "1") followed by ("a", "2"),
      // the value read for "a" is "2".
      const auto& pairs = key_.cls.entry()->model.descriptors->pairs;
      for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (kxrt::SameName(it->first.c_str(), name)) {
          value = it->second;
          return true;
        }
      return false;
    }
    return true;
  }
  bool Write(const wchar_t* name, const wchar_t* value) override {
    // Names beginning with "PS_" are refused because that prefix is used for the values Read
    // computes. Built-in types and arrays have no descriptors to store into.
    if (!key_.cls.group() || key_.dims || wcsncmp(name, L"PS_", 3) == 0) return false;
    RtDescriptorHolder* holder = RtClassDescriptors(session_, key_.cls.group(), key_.cls.index());
    return holder && holder->store(holder, name, value);
  }

 protected:
  void* Extra(REFIID iid) override {
    // The runtime class interface is offered only while the class resolves and the type is not an
    // array. GetClassHandle tests both again, since the class may disappear after the interface
    // was handed out.
    return IsEqualIID(iid, IID_IMT_RuntimeClass) && key_.cls.group() && !key_.dims
               ? static_cast<IMT_RuntimeClass*>(this)
               : nullptr;
  }

 private:
  // A routine a nearer class declares with the same name and argument types.
  static bool Overridden(const kxrt::Routine& r, const std::vector<const kxrt::Routine*>& listed) {
    for (const kxrt::Routine* l : listed) {
      // The name and the number of arguments are compared first, then the type ids in order. The
      // return type plays no part, so two routines that differ only there count as the same.
      if (!kxrt::SameName(l->name.c_str(), r.name.c_str()) || l->args.size() != r.args.size()) continue;
      bool same = true;
      for (size_t i = 0; same && i < r.args.size(); ++i) same = l->args[i].desc.type == r.args[i].desc.type;
      if (same) return true;
    }
    return false;
  }
  TypeKey key_;
};

class VariableObject final : public MetaObject<kxmeta::VariableDefaults, IID_IMT_VariableQuery> {
 public:
  VariableObject(RtSession* session, std::wstring name, const TypeKey& type, int access, const ClassRef* declaring)
      : MetaObject(session), name_(std::move(name)), type_(type), access_(access) {
    // A null `declaring` marks an argument. The reference then stays empty, and Read and
    // GetDeclaringType refuse on that ground.
    if (declaring) declaring_ = *declaring;
  }
  STDMETHODIMP GetName(IKcString** name) override { return NewString(name_.c_str(), name); }
  STDMETHODIMP GetType(REFIID iid, void** type) override { return MakeType(session_, type_, iid, type); }
  STDMETHODIMP GetDeclaringType(REFIID iid, void** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    if (!declaring_.group()) return E_FAIL;
    TypeKey key;
    key.cls = declaring_;
    return MakeType(session_, key, iid, type);
  }
  bool Read(const wchar_t* name, std::wstring& value) override {
    // The same answer is given for a variable whose declaring class no longer resolves.
    if (!declaring_.group()) return false;  // an argument
    if (kxrt::SameName(name, L"PS_ScopeQualifier")) value = L"instance";
    else if (kxrt::SameName(name, L"PS_AccessQualifier")) value = AccessText(access_);
    else return false;
    return true;
  }

 private:
  std::wstring name_;
  TypeKey type_;
  int access_;
  ClassRef declaring_;
};

// A vector of objects by index (a routine's arguments), holding a reference on each.
class ObjectVector final : public IKX_DynamicVector, private Counted {
 public:
  // The vector takes over the references already held in the list and adds none, so after
  // construction the caller must not release the items itself.
  explicit ObjectVector(std::vector<IUnknown*> items) : items_(std::move(items)) {}
  ~ObjectVector() override {
    for (IUnknown* item : items_)
      if (item) item->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_DynamicVector)) return E_NOINTERFACE;
    *object = static_cast<IKX_DynamicVector*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return Up(); }
  STDMETHODIMP_(ULONG) Release() override { return Down(); }
  STDMETHODIMP GetSize(int32_t* size) override {
    if (!size) return E_POINTER;
    *size = static_cast<int32_t>(items_.size());
    return S_OK;
  }
  STDMETHODIMP GetAt(int32_t index, IUnknown** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return E_INVALIDARG;
    // An empty slot is a success with a null object, so a caller has to test the pointer as well
    // as the result. A non-null object comes with a reference for the caller.
    if ((*object = items_[static_cast<size_t>(index)])) (*object)->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetAt(int32_t index, IUnknown* object) override {
    if (index < 0) return E_INVALIDARG;
    try {
      // Setting past the end grows the vector with empty slots: with 2 items, SetAt(5) makes the
      // size 6 and leaves slots 2 to 4 null.
      if (static_cast<size_t>(index) >= items_.size()) items_.resize(static_cast<size_t>(index) + 1, nullptr);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    // The new object is counted before the old one is released. If both are the same object and
    // the slot holds its last reference, the other order would delete it.
    if (object) object->AddRef();
    if (items_[static_cast<size_t>(index)]) items_[static_cast<size_t>(index)]->Release();
    items_[static_cast<size_t>(index)] = object;
    return S_OK;
  }

 private:
  std::vector<IUnknown*> items_;
};

class MethodObject final : public MetaObject<IMT_RuntimeMethod, IID_IMT_MethodQuery> {
 public:
  MethodObject(RtSession* session, const ClassRef& declaring, uint32_t routine)
      : MetaObject(session), declaring_(declaring), routine_(routine) {
    // name_ is still empty during this call, so Find accepts whatever routine stands at the index.
    // From then on the stored name has to match.
    if (const kxrt::Routine* r = Find()) name_ = r->name;
  }
  // The routine, or null when its class was compiled anew without it.
  const kxrt::Routine* Find() const {
    const kxrt::EntryData* entry = declaring_.entry();
    // The routine is found again by its index and then checked by name. It is not searched for
    // elsewhere, so a routine that moved to another index in a recompiled class counts as gone.
    if (!entry || routine_ >= entry->model.routines.size()) return nullptr;
    const kxrt::Routine* r = entry->model.routines[routine_].get();
    return name_.empty() || kxrt::SameName(r->name.c_str(), name_.c_str()) ? r : nullptr;
  }
  STDMETHODIMP GetName(IKcString** name) override {
    if (name) *name = nullptr;
    const kxrt::Routine* r = Find();
    return r ? NewString(r->name.c_str(), name) : E_FAIL;
  }
  STDMETHODIMP GetReturnType(REFIID iid, void** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    const kxrt::Routine* r = Find();
    // A routine without a return value gives E_FAIL and a null type, the same result as a routine
    // that is gone.
    if (!r || r->returnType == RT_T_NONE) return E_FAIL;
    // The null bounds mean that a return type is not shown as an array.
    return MakeType(session_, KeyOf(session_, declaring_.group(), r->returnType, nullptr), iid, type);
  }
  STDMETHODIMP GetSource(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetNumArgs(int32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    std::vector<IUnknown*> list;
    // Counting builds the argument objects and releases them again, so the number agrees with the
    // list Arguments makes, including the arguments it leaves out.
    if (!Arguments(IID_IUnknown, list)) return E_FAIL;
    *count = static_cast<int32_t>(list.size());
    for (IUnknown* item : list) item->Release();
    return S_OK;
  }
  // The arguments in a new vector (null without arguments); the run time's routines take no
  // variable arguments.
  STDMETHODIMP GetArgList(REFIID iid, int32_t* count, IKX_DynamicVector** arguments, int32_t* varArgs) override {
    if (!count || !arguments || !varArgs) return E_POINTER;
    *count = 0;
    *arguments = nullptr;
    *varArgs = 0;
    std::vector<IUnknown*> list;
    if (!Arguments(iid, list)) return E_FAIL;
    // No arguments is a success: the count is 0 and the vector null, so test the vector before
    // using it.
    if (list.empty()) return S_OK;
    *count = static_cast<int32_t>(list.size());
    ObjectVector* vector = nullptr;
    try {
      vector = new ObjectVector(std::move(list));
    } catch (...) {
      for (IUnknown* item : list) item->Release();
      *count = 0;
      return E_OUTOFMEMORY;
    }
    *arguments = vector;
    return S_OK;
  }
  STDMETHODIMP GetMangledSignature(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDisplaySignature(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetLocalVariables(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindLocalVariable(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeclaringType(REFIID iid, void** type) override {
    // The method's own class goes into the key, so an inherited method names the ancestor it was
    // listed from and not the class that was asked.
    TypeKey key;
    key.cls = declaring_;
    return MakeType(session_, key, iid, type);
  }
  STDMETHODIMP GetImplementingType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP IsImplemented(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetThrowableExceptions(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetEventId(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetEventIdName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetExternalFunctionInfo(IKcString**, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetGeneratedCode(IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetArguments(REFIID iid, IEnumUnknown** arguments) override {
    if (!arguments) return E_POINTER;
    *arguments = nullptr;
    std::vector<IUnknown*> list;
    if (!Arguments(iid, list)) return E_FAIL;
    return KcObjectEnum::Hand(std::move(list), arguments);
  }
  bool Read(const wchar_t* name, std::wstring& value) override {
    const kxrt::Routine* r = Find();
    if (!r) return false;
    // PS_RoutineType tests the event flag first, so an event with a return value is still an
    // "event"; only then does the return type separate "subroutine" from "function".
    if (kxrt::SameName(name, L"PS_AccessQualifier")) value = AccessText(r->access);
    else if (kxrt::SameName(name, L"PS_RoutineType"))
      value = r->event ? L"event" : r->returnType == RT_T_NONE ? L"subroutine" : L"function";
    else return false;
    return true;
  }

 protected:
  void* Extra(REFIID iid) override {
    // The query interface is the primary one and is answered by MetaObject; the runtime interface
    // needs this extra step although both come from the same base.
    return IsEqualIID(iid, IID_IMT_RuntimeMethod) ? static_cast<IMT_RuntimeMethod*>(this) : nullptr;
  }

 private:
  // The arguments in their order, each asked for `iid` (with a reference); false when the
  // routine is gone.
  bool Arguments(REFIID iid, std::vector<IUnknown*>& list) {
    if (!Find()) return false;
    // The group and the index are asked anew at each step, so the walk does not hold on to a group
    // pointer. When the first call gives RT_NO_INDEX the list stays empty and the result is still
    // true.
    for (uint32_t a = RtReflectFirstArgument(session_, declaring_.group(), declaring_.index(), routine_);
         a != RT_NO_INDEX; a = RtReflectNextArgument(session_, declaring_.group(), declaring_.index(), routine_, a)) {
      RtArgumentInfo info{};
      // An argument that cannot be described is left out, so positions in the list can be lower
      // than the routine's own argument indexes.
      if (!RtReflectArgument(session_, declaring_.group(), declaring_.index(), routine_, a, &info)) continue;
      void* item = nullptr;
      // A null name becomes empty text because a std::wstring cannot be built from null. The null
      // declaring class is what marks the variable as an argument.
      if (SUCCEEDED(MakeVariable(session_, info.name ? info.name : L"",
                                 KeyOf(session_, declaring_.group(), info.type, info.bounds), 0, nullptr, iid,
                                 &item)) &&
          item) {
        try {
          list.push_back(static_cast<IUnknown*>(item));
        } catch (...) {
          static_cast<IUnknown*>(item)->Release();
        }
      }
    }
    return true;
  }
  ClassRef declaring_;
  uint32_t routine_;
  std::wstring name_;
};

HRESULT MakeType(RtSession* session, const TypeKey& key, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* made = new (std::nothrow) TypeObject(session, key);
  // The cast picks one of the object's several IUnknown bases; passing the object to Hand directly
  // would be ambiguous.
  return made ? Hand(static_cast<IMT_TypeQuery*>(made), iid, out) : E_OUTOFMEMORY;
}

HRESULT MakeVariable(RtSession* session, const std::wstring& name, const TypeKey& type, int access,
                     const ClassRef* declaring, REFIID iid, void** out) {
  *out = nullptr;
  VariableObject* made = nullptr;
  // The constructor copies strings, which can throw, so the whole construction is guarded and not
  // just the allocation. `out` is not tested, and callers must pass a valid pointer.
  try {
    made = new VariableObject(session, name, type, access, declaring);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return Hand(static_cast<IMT_VariableQuery*>(made), iid, out);
}

HRESULT MakeMethod(RtSession* session, const ClassRef& declaring, uint32_t routine, REFIID iid, void** out) {
  *out = nullptr;
  auto* made = new (std::nothrow) MethodObject(session, declaring, routine);
  return made ? Hand(static_cast<IMT_MethodQuery*>(made), iid, out) : E_OUTOFMEMORY;
}

}  // namespace

RTAPI HRESULT RtCreateMetaType(RtSession* session, uint32_t handle, REFIID iid, void** out) {
  // Bad arguments give E_INVALIDARG, while a handle that names no usable class gives E_FAIL with
  // *out set to null.
  if (!session || !out) return E_INVALIDARG;
  *out = nullptr;
  TypeKey key;
  if (!FromHandle(session, handle, key.cls)) return E_FAIL;
  return MakeType(session, key, iid, out);
}

RTAPI uint32_t RtFindClassHandle(RtSession* session, const wchar_t* groupName, const wchar_t* className) {
  // The group name is optional, but without a class name there is nothing to look for.
  if (!session || !className) return RT_CLASS_NOT_FOUND;
  // The first pass looks only in groups that carry groupName, the second only in the others. The
  // group name is therefore a preference: a class missing there is still found elsewhere, and with
  // a null name the second pass does all the work.
  for (int pass = 0; pass < 2; ++pass)
    for (RtClassGroup* group : session->groups) {
      // Groups marked for reload are passed over, so a handle into contents about to be replaced
      // is not given out.
      if (!group || (group->state & RT_GROUP_RELOAD)) continue;
      const bool named = groupName && kxrt::SameName(group->name.c_str(), groupName);
      if ((pass == 0) != named) continue;
      for (uint32_t i = 0; i < group->entries.size(); ++i) {
        const kxrt::EntryData& e = *group->entries[i];
        // Imports and sources are skipped even when the name fits, so the search goes on to the
        // entry that really declares the class.
        const uint32_t kind = e.flags & RT_CLASS_KIND_MASK;
        if ((e.flags & RT_CLASS_DEFINED) && kind != RT_CLASS_KIND_IMPORT && kind != RT_CLASS_KIND_SOURCE &&
            kxrt::SameName(e.name.c_str(), className))
          return (group->id & 0xFFFF) | (i << 16);
      }
    }
  return RT_CLASS_NOT_FOUND;
}

RTAPI int RtClassIsAutoInstantiate(RtSession* session, uint32_t handle) {
  ClassRef c;
  // The order matters: FromHandle fills `c` before entry() is read, and a handle that does not
  // resolve gives 0.
  return FromHandle(session, handle, c) && (c.entry()->flags & RT_CLASS_AUTOINSTANTIATE) ? 1 : 0;
}

namespace {

// The argument types of a routine as a viewer compares them: each type's id as its
// declaring group sees it resolved to a name, "[]" after an array.
std::wstring ArgumentKey(RtSession* session, RtClassGroup* group, const kxrt::Routine& r) {
  std::wstring key;
  // The comma after each argument keeps the borders apart: arguments named long and string[] give
  // "long,string[],". Names are compared rather than ids because an id has its meaning only within
  // its group.
  for (const kxrt::Argument& a : r.args) {
    key += RtTypeNameInGroup(session, group, a.desc.type);
    if (!a.bounds.empty()) key += L"[]";
    key += L',';
  }
  return key;
}

// The class `depth` steps up from `c` (0: `c` itself); false past the top.
bool AncestorAt(RtSession* session, ClassRef c, uint32_t depth, ClassRef& out) {
  // `c` is a copy and serves as the cursor. `out` is written only when all the steps succeed.
  for (uint32_t d = 0; d < depth; ++d)
    if (!Ancestor(session, c, c)) return false;
  out = c;
  return true;
}

// The routine a script id names: its own script index in the low 16 bits, the ancestor's
// depth in the high 16 (RT_SCRIPT_DEPTH); null for none.
const kxrt::Routine* ScriptOf(RtSession* session, uint32_t handle, uint32_t script, ClassRef& owner) {
  // Script 0x00020004 means routine 4 of the class two steps up. The result points into that
  // class's model, so it is good only while `owner`'s group stays as it is.
  ClassRef c;
  if (!FromHandle(session, handle, c) || !AncestorAt(session, c, RT_SCRIPT_DEPTH(script), owner) || !owner.entry())
    return nullptr;
  const auto& routines = owner.entry()->model.routines;
  const uint32_t index = RT_SCRIPT_INDEX(script);
  return index < routines.size() && routines[index] ? routines[index].get() : nullptr;
}

}  // namespace

RTAPI RtScriptList* RtListClassScripts(RtSession* session, uint32_t handle, int functions, int publicOnly) {
  ClassRef c;
  if (!FromHandle(session, handle, c)) return nullptr;
  // `functions` carries two answers: the inherited bit asks for the ancestors too, and any other
  // bit that is set leaves events out. The bits are separated so that the inherited flag alone
  // does not drop the events.
  const bool inherited = (functions & RT_SCRIPTS_INHERITED) != 0;
  const bool onlyFunctions = (functions & ~RT_SCRIPTS_INHERITED) != 0;
  std::vector<uint32_t> chosen;
  try {
    // Name and argument types of every routine of a nearer class: an ancestor's routine
    // of the same name and types is the one the nearer class replaces.
    std::vector<std::pair<std::wstring, std::wstring>> nearer;
    ClassRef at = c;
    // The depth has to fit the high 16 bits of a script id, and 256 levels also end a circular
    // ancestry.
    for (uint32_t depth = 0; depth < 256 && depth <= 0xFFFF; ++depth) {
      const kxrt::EntryData* e = at.entry();
      // The climb stops before system ancestors, but a system class that was asked for directly is
      // listed, since depth 0 is exempt.
      if (!e || (depth > 0 && at.group() == session->systemGroup)) break;
      const auto& routines = e->model.routines;
      std::vector<std::pair<std::wstring, std::wstring>> here;
      for (uint32_t i = 0; i < routines.size() && i <= 0xFFFF; ++i) {
        const kxrt::Routine& r = *routines[i];
        std::pair<std::wstring, std::wstring> key{kxrt::Key(r.name.c_str()), ArgumentKey(session, at.group(), r)};
        // The key is noted before the filters below, so a nearer event or private routine still
        // hides the ancestor's routine of the same name and types, even when it is not listed
        // itself.
        here.push_back(key);
        if (onlyFunctions && r.event) continue;
        if (publicOnly && r.access != 0) continue;
        // `nearer` holds only the classes below this one; the keys of the current class are added
        // after its loop, so routines of one class do not hide each other.
        if (depth > 0 && std::find(nearer.begin(), nearer.end(), key) != nearer.end()) continue;
        // Routine 3 of the direct ancestor becomes 0x00010003, the form ScriptOf takes apart
        // again.
        chosen.push_back((depth << 16) | i);
      }
      if (!inherited) break;
      nearer.insert(nearer.end(), here.begin(), here.end());
      if (!Ancestor(session, at, at)) break;
    }
  } catch (...) {
    return nullptr;
  }
  // The list is a single block in the session's sub-pool. A class without matching scripts still
  // gets a list with count 0; null means a bad handle or a failure.
  auto* list = static_cast<RtScriptList*>(
      KcPoolAlloc(session->pool, sizeof(RtScriptList) + chosen.size() * sizeof(uint32_t), session->sub));
  if (!list) return nullptr;
  list->count = static_cast<uint32_t>(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) list->scripts[i] = chosen[i];
  return list;
}

RTAPI RtScriptList* RtListClassEvents(RtSession* session, uint32_t handle, int publicOnly) {
  ClassRef c;
  if (!FromHandle(session, handle, c)) return nullptr;
  // Only the class's own events are listed, so each id is the bare routine index with depth 0.
  // Ancestors' events come from RtListClassScripts with the inherited bit.
  const auto& routines = c.entry()->model.routines;
  std::vector<uint32_t> chosen;
  try {
    for (uint32_t i = 0; i < routines.size(); ++i)
      if (routines[i]->event && !(publicOnly && routines[i]->access != 0)) chosen.push_back(i);
  } catch (...) {
    return nullptr;
  }
  auto* list = static_cast<RtScriptList*>(
      KcPoolAlloc(session->pool, sizeof(RtScriptList) + chosen.size() * sizeof(uint32_t), session->sub));
  if (!list) return nullptr;
  list->count = static_cast<uint32_t>(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) list->scripts[i] = chosen[i];
  return list;
}

namespace {

// The classes of the groups that `keep` accepts (group, entry, type id), group by group,
// as name and handle pairs in one pool block.
template <class Keep>
RtClassEntryRef* ListEntries(RtSession* session, const std::vector<RtClassGroup*>& groups, uint32_t* count, Keep keep) {
  // The count is cleared first, so each path that returns null leaves 0 behind.
  if (count) *count = 0;
  if (!session) return nullptr;
  // The first round chooses the classes and measures their names, the second fills the block. The
  // size has to be known beforehand because everything goes into one allocation.
  std::vector<std::pair<RtClassGroup*, uint32_t>> chosen;
  size_t textChars = 0;
  try {
    for (RtClassGroup* group : groups)
      for (uint32_t i = 0; group && i < group->entries.size(); ++i) {
        const kxrt::EntryData* e = group->entries[i].get();
        if (!e || !(e->flags & RT_CLASS_DEFINED)) continue;
        const uint32_t kind = e->flags & RT_CLASS_KIND_MASK;
        if (kind == RT_CLASS_KIND_IMPORT || kind == RT_CLASS_KIND_SOURCE) continue;
        if (!keep(group, *e, kxrt::TypeOf(group, i))) continue;
        chosen.emplace_back(group, i);
        textChars += e->name.size() + 1;
      }
  } catch (...) {
    return nullptr;
  }
  // No match gives null and count 0, the same as a failure, so a caller cannot tell the two apart.
  if (chosen.empty()) return nullptr;
  // The records come first and the names follow. Classes "ab" and "cde" need two records and 3 + 4
  // = 7 characters, terminators included.
  const size_t bytes = chosen.size() * sizeof(RtClassEntryRef) + textChars * sizeof(wchar_t);
  auto* block = static_cast<unsigned char*>(KcPoolAlloc(session->pool, static_cast<uint32_t>(bytes), session->sub));
  if (!block) return nullptr;
  auto* refs = reinterpret_cast<RtClassEntryRef*>(block);
  auto* text = reinterpret_cast<wchar_t*>(block + chosen.size() * sizeof(RtClassEntryRef));
  for (size_t k = 0; k < chosen.size(); ++k) {
    const std::wstring& name = chosen[k].first->entries[chosen[k].second]->name;
    std::wmemcpy(text, name.c_str(), name.size() + 1);
    refs[k].name = text;
    // The same layout as ClassRef::handle, so the value can be passed to the calls that take a
    // class handle.
    refs[k].handle = (RtGroupId(chosen[k].first) & 0xFFFF) | (chosen[k].second << 16);
    text += name.size() + 1;
  }
  if (count) *count = static_cast<uint32_t>(chosen.size());
  return refs;
}

}  // namespace

// A class entry of the system kind `systemCode` (RT_LIST_CLASSES: any class but a structure).
static bool OfSystemKind(RtSession* session, RtClassGroup* group, const kxrt::EntryData& e, uint32_t type,
                         uint32_t systemCode) {
  const uint32_t kind = e.flags & RT_CLASS_KIND_MASK;
  // RT_LIST_CLASSES is decided by the entry kind alone, without looking at the ancestry. For other
  // codes enumerations are ruled out before the derivation is asked.
  if (systemCode == RT_LIST_CLASSES) return kind == RT_CLASS_KIND_CLASS;
  return kind != RT_CLASS_KIND_ENUM && RtClassDerivesFrom(session, group, type, systemCode) != 0;
}

RTAPI RtClassEntryRef* RtListClassEntries(RtSession* session, RtClassGroup* group, uint32_t systemCode,
                                          uint32_t* count) {
  if (count) *count = 0;
  if (!group) return nullptr;
  // The captures are by reference, which holds because ListEntries calls the test only while it
  // runs.
  return ListEntries(session, {group}, count, [&](RtClassGroup* g, const kxrt::EntryData& e, uint32_t type) {
    return OfSystemKind(session, g, e, type, systemCode);
  });
}

RTAPI RtClassEntryRef* RtListClassNamesOfKind(RtSession* session, uint32_t systemCode, uint32_t* count) {
  if (count) *count = 0;
  if (!session) return nullptr;
  std::vector<RtClassGroup*> groups;
  // The system group and groups marked for reload are left out, so only the session's current user
  // classes are offered.
  for (RtClassGroup* group : session->groups)
    if (group && group != session->systemGroup && !(group->state & RT_GROUP_RELOAD)) groups.push_back(group);
  return ListEntries(session, groups, count, [&](RtClassGroup* g, const kxrt::EntryData& e, uint32_t type) {
    return OfSystemKind(session, g, e, type, systemCode);
  });
}

RTAPI RtClassEntryRef* RtListChildObjects(RtSession* session, uint32_t handle, uint32_t systemCode, int mode,
                                          uint32_t* count) {
  if (count) *count = 0;
  ClassRef c;
  // Mode 2 is the only one served; other modes give null with count 0, just like a bad handle.
  if (mode != 2 || !FromHandle(session, handle, c)) return nullptr;
  RtClassGroup* group = c.group();
  // Only the class's own group is searched, and the parent is given as a type id of that group,
  // which is the form `within` is compared in.
  const uint32_t parent = kxrt::TypeOf(group, c.index());
  return ListEntries(session, {group}, count, [&](RtClassGroup* g, const kxrt::EntryData& e, uint32_t type) {
    // This accepts direct children only: an object placed within a child has the child as its
    // `within` and is not listed.
    return e.model.within == parent && OfSystemKind(session, g, e, type, systemCode);
  });
}

// The records lie back to back, 74 bytes apart, so a changed field would shift each record after
// the first. The even size also keeps the names that follow them on a two-byte border.
static_assert(sizeof(RtVariableDescriptor) == 74, "variable descriptors are 74 bytes");

RTAPI RtVariableDescriptor* RtListClassVariables(RtSession* session, uint32_t handle, uint32_t* count) {
  if (count) *count = 0;
  ClassRef c;
  if (!FromHandle(session, handle, c)) return nullptr;
  std::vector<ClassRef> chain{c};
  std::vector<std::pair<size_t, const kxrt::Variable*>> chosen;  // chain position, variable
  size_t textChars = 0;
  try {
    // The ancestors go in at the front as in GetVariables, so the root's variables come first and
    // the asked class is at the last position.
    for (ClassRef a = c; chain.size() < 256 && Ancestor(session, a, a);) chain.insert(chain.begin(), a);
    for (size_t k = 0; k < chain.size(); ++k)
      for (const auto& v : chain[k].entry()->model.members.vars) {
        if (!v) continue;
        chosen.emplace_back(k, v.get());
        textChars += v->name.size() + 1;
      }
  } catch (...) {
    return nullptr;
  }
  if (chosen.empty()) return nullptr;
  const size_t bytes = chosen.size() * sizeof(RtVariableDescriptor) + textChars * sizeof(wchar_t);
  auto* block = static_cast<unsigned char*>(KcPoolAlloc(session->pool, static_cast<uint32_t>(bytes), session->sub));
  if (!block) return nullptr;
  // Only the records are cleared, so fields not set below read as 0; the text area is written in
  // full anyway.
  std::memset(block, 0, chosen.size() * sizeof(RtVariableDescriptor));
  auto* out = reinterpret_cast<RtVariableDescriptor*>(block);
  auto* text = reinterpret_cast<wchar_t*>(block + chosen.size() * sizeof(RtVariableDescriptor));
  // Each class numbers its variables from 0: two in the root and one in the asked class get 0, 1
  // and 0. The number has to be read together with `declaring`.
  std::vector<uint32_t> nextIndex(chain.size(), 0);
  for (size_t k = 0; k < chosen.size(); ++k) {
    const ClassRef& owner = chain[chosen[k].first];
    const kxrt::Variable& v = *chosen[k].second;
    RtVariableDescriptor& d = out[k];
    std::wmemcpy(text, v.name.c_str(), v.name.size() + 1);
    d.name = text;
    text += v.name.size() + 1;
    d.type = v.record.type;
    d.variable = nextIndex[chosen[k].first]++;
    // Bounds can be recorded in either of two places, and one of them is enough to mark the
    // variable as an array.
    d.array_flags = v.record.bounds || !v.bounds.empty() ? RT_VARDESC_ARRAY : 0;
    d.access = static_cast<int32_t>((v.record.flags >> 14) & 3);
    // Reading and writing both get the declared access; a variable that cannot be written is
    // marked in the flags instead.
    d.read_access = d.access;
    d.write_access = d.access;
    // All chain positions but the last are ancestors: with three classes, positions 0 and 1 are
    // inherited and position 2 is the class itself.
    d.flags = (v.record.modifier ? RT_VARDESC_NOT_WRITABLE : 0) |
              (chosen[k].first + 1 < chain.size() ? RT_VARDESC_INHERITED : 0);
    d.declaring = (RtGroupId(owner.group()) & 0xFFFF) | (owner.index() << 16);
  }
  if (count) *count = static_cast<uint32_t>(chosen.size());
  return out;
}

RTAPI RtClassEntryRef* RtListEntryRefs(RtSession* session, RtClassGroup* group, uint32_t* count) {
  if (count) *count = 0;
  if (!group) return nullptr;
  return ListEntries(session, {group}, count, [](RtClassGroup*, const kxrt::EntryData& e, uint32_t) {
    // Although the name is general, only enumerations are accepted. The handles can go straight to
    // RtListEnumeratedValues.
    return (e.flags & RT_CLASS_KIND_MASK) == RT_CLASS_KIND_ENUM;
  });
}

RTAPI RtEnumeratedValue* RtListEnumeratedValues(RtSession* session, uint32_t handle, uint32_t* count) {
  if (count) *count = 0;
  ClassRef c;
  // The kind is read only after the handle has resolved. A class that is not an enumeration gives
  // null, and so does an enumeration without values.
  if (!FromHandle(session, handle, c) || (c.entry()->flags & RT_CLASS_KIND_MASK) != RT_CLASS_KIND_ENUM) return nullptr;
  const std::vector<kxrt::EnumValue>& values = c.entry()->model.values;
  if (values.empty()) return nullptr;
  size_t bytes = values.size() * sizeof(RtEnumeratedValue);
  // One extra character per name makes room for its terminator, since wmemcpy below copies it
  // along.
  for (const kxrt::EnumValue& v : values) bytes += (v.name.size() + 1) * sizeof(wchar_t);
  auto* block = static_cast<unsigned char*>(KcPoolAlloc(session->pool, static_cast<uint32_t>(bytes), session->sub));
  if (!block) return nullptr;
  auto* out = reinterpret_cast<RtEnumeratedValue*>(block);
  auto* text = reinterpret_cast<wchar_t*>(block + values.size() * sizeof(RtEnumeratedValue));
  for (size_t k = 0; k < values.size(); ++k) {
    std::wmemcpy(text, values[k].name.c_str(), values[k].name.size() + 1);
    out[k].name = text;
    out[k].value = values[k].value;
    text += values[k].name.size() + 1;
  }
  if (count) *count = static_cast<uint32_t>(values.size());
  return out;
}

namespace {

// The bounds text of an array argument: "[]" for an unbounded one, else each dimension
// as its upper bound ("[10]") or "LOWER to UPPER" when it does not start at 1, ", "-joined.
std::wstring BoundsText(const std::vector<unsigned char>& bounds) {
  // Empty bounds mean the argument is no array and give empty text, which differs from "[]" for an
  // array without fixed bounds.
  if (bounds.empty()) return std::wstring();
  const void* b = bounds.data();
  const uint32_t dims = RtBoundsDimensions(b);
  if (RtBoundsKind(b) == 0 || dims == 0) return L"[]";
  std::wstring text = L"[";
  for (uint32_t d = 0; d < dims; ++d) {
    // Both start at 0 because the result of RtBoundsPair is not tested.
    int32_t lower = 0, upper = 0;
    RtBoundsPair(b, d, &lower, &upper);
    if (d) text += L",";
    // A lower bound of 1 is left unsaid: dimensions 1 to 10 and 0 to 5 give "[10,0 to 5]".
    if (lower != 1) text += std::to_wstring(lower) + L" to ";
    text += std::to_wstring(upper);
  }
  return text + L"]";
}

// The code of a type in a signature: a built-in type as "#" and its id, a class as "C",
// its name and ".".
std::wstring TypeCode(RtSession* session, RtClassGroup* group, uint32_t type) {
  // A built-in type with id 7 gives "#7" and a class named w_main gives "Cw_main.". The closing
  // point marks where a class name ends, so that text can follow it directly.
  if (!RT_IS_CLASS_TYPE(type)) return L"#" + std::to_wstring(type);
  return std::wstring(L"C") + RtTypeNameInGroup(session, group, type) + L".";
}

}  // namespace

RTAPI RtScriptPrototype* RtGetScriptPrototype(RtSession* session, uint32_t handle, uint32_t script) {
  ClassRef owner;
  const kxrt::Routine* found = ScriptOf(session, handle, script, owner);
  if (!found) return nullptr;
  const kxrt::Routine& r = *found;
  RtClassGroup* group = owner.group();
  // Either sign is enough: a library kind other than 0 or a library name.
  const bool external = r.libraryKind != 0 || !r.library.empty();
  // The texts, each terminated, after the record and its argument records: the name, the
  // return type, the outside library, then each argument's name, type and bounds.
  std::vector<std::wstring> texts;
  try {
    // The order fixes the places used below: 0 to 2 for the routine, then three per argument
    // starting at 3 + 3 * i, so argument 1 has 6, 7 and 8. An added text shifts all these numbers.
    texts.push_back(r.name);
    texts.push_back(r.returnType == RT_T_NONE ? RT_NO_VALUE_TYPE : RtTypeNameInGroup(session, group, r.returnType));
    texts.push_back(r.library);
    for (const kxrt::Argument& a : r.args) {
      texts.push_back(a.name);
      texts.push_back(RtTypeNameInGroup(session, group, a.desc.type));
      texts.push_back(BoundsText(a.bounds));
    }
  } catch (...) {
    return nullptr;
  }
  size_t bytes = sizeof(RtScriptPrototype) + r.args.size() * sizeof(RtPrototypeArg);
  // Each text is counted once with its terminator, and `put` below writes each exactly once, so
  // the block is filled without running over.
  for (const std::wstring& t : texts) bytes += (t.size() + 1) * sizeof(wchar_t);
  auto* block = static_cast<unsigned char*>(KcPoolAlloc(session->pool, static_cast<uint32_t>(bytes), session->sub));
  if (!block) return nullptr;
  auto* proto = reinterpret_cast<RtScriptPrototype*>(block);
  auto* args = reinterpret_cast<RtPrototypeArg*>(block + sizeof(RtScriptPrototype));
  auto* text = reinterpret_cast<wchar_t*>(block + sizeof(RtScriptPrototype) + r.args.size() * sizeof(RtPrototypeArg));
  // Copies one text with its terminator, moves the write position past it and returns where the
  // text starts.
  auto put = [&text](const std::wstring& t) {
    const wchar_t* at = text;
    std::wmemcpy(text, t.c_str(), t.size() + 1);
    text += t.size() + 1;
    return at;
  };
  proto->name = put(texts[0]);
  proto->return_type = put(texts[1]);
  const wchar_t* library = put(texts[2]);
  proto->is_event = r.event ? 1 : 0;
  proto->is_external = external ? 1 : 0;
  proto->arg_count = static_cast<uint32_t>(r.args.size());
  proto->args = args;
  proto->access = r.access;
  // The library text is in the block in any case, but it is shown only for an external routine;
  // others get null.
  proto->external_library = external ? library : nullptr;
  // The depth in the script id tells this: 0x00010003 comes from an ancestor, 0x00000003 from the
  // class itself.
  proto->inherited = RT_SCRIPT_DEPTH(script) > 0 ? 1 : 0;
  for (size_t i = 0; i < r.args.size(); ++i) {
    args[i].name = put(texts[3 + 3 * i]);
    args[i].type = put(texts[4 + 3 * i]);
    const wchar_t* bounds = put(texts[5 + 3 * i]);
    RtArgumentInfo info{};
    // The argument is asked by the index within its owner, so the script's depth is stripped. When
    // no description is given, the pass mode is 0.
    args[i].pass_mode =
        RtReflectArgument(session, group, owner.index(), RT_SCRIPT_INDEX(script), static_cast<uint32_t>(i), &info)
            ? info.pass_mode
            : 0;
    args[i].is_array = r.args[i].bounds.empty() ? 0 : 1;
    // An argument that is no array gets null here, although its empty text still takes up one
    // terminator in the block.
    args[i].bounds = args[i].is_array ? bounds : nullptr;
  }
  return proto;
}

RTAPI wchar_t* RtScriptSource(RtSession* session, uint32_t handle, uint32_t script) {
  ClassRef owner;
  const kxrt::Routine* r = ScriptOf(session, handle, script, owner);
  if (!r) return nullptr;
  std::wstring text;
  try {
    RtClassGroup* group = owner.group();
    // What is built is a signature and not the script's text. An array of built-in type 7 passed
    // in mode 1, with class c_x returned, gives "(R#7[])Cc_x.".
    text = L"(";
    for (const kxrt::Argument& a : r->args) {
      RtArgumentInfo info{};
      // The argument's index is worked out from its address within the vector, as the loop itself
      // carries no counter.
      const int mode = RtReflectArgument(session, group, owner.index(), RT_SCRIPT_INDEX(script),
                                         static_cast<uint32_t>(&a - r->args.data()), &info)
                           ? info.pass_mode
                           : 0;
      // Mode 1 is written as "R" and mode 3 as "O" ahead of the type; other modes get no mark.
      if (mode == 1) text += L"R";
      else if (mode == 3) text += L"O";
      text += TypeCode(session, group, a.desc.type);
      if (!a.bounds.empty()) text += L"[]";
    }
    text += L")";
    // A routine without a return value ends at the closing bracket.
    text += r->returnType == RT_T_NONE ? std::wstring() : TypeCode(session, group, r->returnType);
  } catch (...) {
    return nullptr;
  }
  const uint32_t bytes = static_cast<uint32_t>((text.size() + 1) * sizeof(wchar_t));
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(session->pool, bytes, session->sub));
  // The text is copied with its terminator into the session's sub-pool; when the pool gives
  // nothing, the result is null.
  if (out) std::wmemcpy(out, text.c_str(), text.size() + 1);
  return out;
}

RTAPI int RtClassHasVariable(RtSession* session, uint32_t handle, const wchar_t* name) {
  ClassRef c;
  if (!name || !FromHandle(session, handle, c)) return 0;
  // The search starts at the class and climbs through its ancestors, system classes included, for
  // at most 256 levels. Access is not looked at, so a private name of an ancestor counts too.
  for (int depth = 0; depth < 256 && c.entry(); ++depth) {
    const kxrt::ClassModel& m = c.entry()->model;
    for (const auto& v : m.members.vars)
      if (v && kxrt::SameName(v->name.c_str(), name)) return 1;
    // Routine names count as well, so 1 means that the name is taken by a variable or by a
    // routine.
    for (const auto& r : m.routines)
      if (r && kxrt::SameName(r->name.c_str(), name)) return 1;
    if (!Ancestor(session, c, c)) break;
  }
  return 0;
}
