// The reflection objects of the generator family over the class model: type and class
// definitions, variables and arguments, scripts, and the array information of bounded
// arrays.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_genobject.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_reflection.h"
#include "reflection_internal.h"
#include "rt_internal.h"

namespace {

// A class of the session: where its group stands in the session's table, its name and its
// index in the group. The table is asked on each use, so that a class whose group was
// compiled anew is found again by its name in the new group, and one that is gone
// resolves to nothing: no object of this file reads a freed group.
class ClassRef {
 public:
  ClassRef() = default;
  ClassRef(RtSession* session, RtClassGroup* group, uint32_t index)
      : session_(session), group_(group), index_(index & RT_TYPE_INDEX_MASK) {
    if (!session || !group) return;
    if (const kxrt::EntryData* e = kxrt::Entry(group, index_)) name_ = e->name;
    if (group == session->systemGroup) slot_ = kxrt::kSystemGroupId;
    else if (group->id < session->groups.size() && session->groups[group->id] == group) slot_ = group->id;
  }
  bool valid() const { return entry() != nullptr; }
  RtClassGroup* group() const {
    if (!group_ || slot_ == kUntracked) return group_;
    RtClassGroup* now = slot_ == kxrt::kSystemGroupId     ? session_->systemGroup
                        : slot_ < session_->groups.size() ? session_->groups[slot_]
                                                          : nullptr;
    const kxrt::EntryData* e = now && now == group_ ? kxrt::Entry(now, index_) : nullptr;
    if (!e || !kxrt::SameName(e->name.c_str(), name_.c_str())) {
      const uint32_t found = now ? RtFindGroupEntry(session_, now, name_.c_str()) : RT_NO_ENTRY;
      if (found == RT_NO_ENTRY || !kxrt::Entry(now, found)) {
        group_ = nullptr;
        return nullptr;
      }
      group_ = now;
      index_ = found & RT_TYPE_INDEX_MASK;
    }
    return group_;
  }
  uint32_t index() const {
    group();
    return index_;
  }
  kxrt::EntryData* entry() const {
    RtClassGroup* g = group();
    return g ? kxrt::Entry(g, index_) : nullptr;
  }
  bool system() const { return group() && group() == session_->systemGroup; }
  bool same(const ClassRef& other) const {
    return entry() && other.entry() && group() == other.group() && index() == other.index();
  }

 private:
  static constexpr uint32_t kUntracked = 0xFFFFFFFF;
  RtSession* session_ = nullptr;
  uint32_t slot_ = kUntracked;
  std::wstring name_;
  mutable RtClassGroup* group_ = nullptr;
  mutable uint32_t index_ = 0;
};

// A type as the reflection hands it out: a built-in type, or a class or enumeration.
struct TypeKey {
  uint32_t builtin = RT_T_NONE;
  ClassRef cls;
  bool isClass = false;
};

TypeKey KeyOf(RtSession* session, RtClassGroup* seenFrom, uint32_t type) {
  TypeKey key;
  if (RT_IS_CLASS_TYPE(type)) {
    RtClassGroup* group = seenFrom;
    uint32_t id = type;
    if (seenFrom && kxrt::Resolve(session, group, id)) {
      key.cls = ClassRef(session, group, id);
      key.isClass = true;
      return key;
    }
  }
  key.builtin = type;
  return key;
}

// The names of built-in types as the generators know them; those the class model spells
// otherwise first.
const wchar_t* BuiltinName(uint32_t type) {
  switch (type) {
    case RT_T_NONE:
      return L"";
    case RT_T_UINT:
      return L"unsignedinteger";
    case RT_T_ULONG:
      return L"unsignedlong";
    case RT_T_CHAR:
      return L"character";
    default: {
      const wchar_t* name = RtTypeName(type);
      return name ? name : L"";
    }
  }
}

int Access(int level) {
  static const int kLevels[] = {KXI_ACCESS_PUBLIC, KXI_ACCESS_PRIVATE, KXI_ACCESS_PROTECTED, KXI_ACCESS_SYSTEM};
  return kLevels[level & 3];
}

template <typename T>
HRESULT Give(T* value, T* out) {
  if (!out) return KX_GEN_FAIL;
  *out = *value;
  return S_OK;
}

template <typename T>
HRESULT Put(T value, T* out) {
  if (!out) return KX_GEN_FAIL;
  *out = value;
  return S_OK;
}

HRESULT MakeType(RtSession* session, const TypeKey& key, KXITypeDef** out);
HRESULT MakeClass(RtSession* session, const ClassRef& cls, KXIClassDef** out);

// The bounds of an array variable, copied: an unbounded array keeps its kind only.
struct Bounds {
  int kind = KXI_ARRAY_NONE;
  std::vector<int32_t> pairs;  // lower, upper per dimension

  static Bounds Of(const void* bounds) {
    Bounds b;
    if (!bounds) return b;
    const uint32_t dims = RtBoundsDimensions(bounds);
    if (RtBoundsKind(bounds) == 0 || dims == 0) {
      b.kind = KXI_ARRAY_UNBOUNDED;
      return b;
    }
    b.kind = KXI_ARRAY_BOUNDED;
    for (uint32_t d = 0; d < dims; ++d) {
      int32_t lower = 0, upper = 0;
      RtBoundsPair(bounds, d, &lower, &upper);
      b.pairs.push_back(lower);
      b.pairs.push_back(upper);
    }
    return b;
  }
};

class ArrayInfo final : public KxGenObject<KXIArrayInfo> {
 public:
  explicit ArrayInfo(Bounds bounds) : KxGenObject(IID_KXIArrayInfo), bounds_(std::move(bounds)) {}
  HRESULT __stdcall GetArrayKind(int* kind) override { return Put(bounds_.kind, kind); }
  HRESULT __stdcall GetLowerBound(uint32_t dimension, int32_t* lower) override { return Pair(dimension, 0, lower); }
  HRESULT __stdcall GetUpperBound(uint32_t dimension, int32_t* upper) override { return Pair(dimension, 1, upper); }
  HRESULT __stdcall GetDimensionCount(uint32_t* count) override {
    return Put(static_cast<uint32_t>(bounds_.pairs.size() / 2), count);
  }

 private:
  HRESULT Pair(uint32_t dimension, size_t which, int32_t* out) {
    if (!out || dimension == 0 || dimension > bounds_.pairs.size() / 2) return KX_GEN_FAIL;
    *out = bounds_.pairs[(dimension - 1) * 2 + which];
    return S_OK;
  }
  Bounds bounds_;
};

// What a variable or argument definition keeps: copies of the model's answers, so that it
// outlives a class that is compiled anew.
struct VariableData {
  std::wstring name;
  TypeKey type;
  Bounds bounds;
  int passing = KXI_PASS_VALUE;
  bool argument = false;
  int read = KXI_ACCESS_PUBLIC;
  int write = KXI_ACCESS_PUBLIC;
  int constant = 0;
  ClassRef owner;
};

class VariableDef final : public KxGenObject<KXIVariableDef> {
 public:
  VariableDef(RtSession* session, VariableData data)
      : KxGenObject(IID_KXIVariableDef), session_(session), data_(std::move(data)) {}
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(data_.name.c_str(), name); }
  HRESULT __stdcall GetTypeInfo(KXITypeDef** type) override { return MakeType(session_, data_.type, type); }
  HRESULT __stdcall GetArrayKind(int* kind) override { return Put(data_.bounds.kind, kind); }
  HRESULT __stdcall GetArrayInfo(KXIArrayInfo** info) override {
    if (!info) return KX_GEN_FAIL;
    *info = data_.bounds.kind == KXI_ARRAY_BOUNDED ? new (std::nothrow) ArrayInfo(data_.bounds) : nullptr;
    return *info ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetPassingMode(int* mode) override { return Put(data_.passing, mode); }
  HRESULT __stdcall GetIsArgument(int* argument) override { return Put(data_.argument ? 1 : 0, argument); }
  HRESULT __stdcall GetReadAccess(int* access) override { return Put(data_.read, access); }
  HRESULT __stdcall GetWriteAccess(int* access) override { return Put(data_.write, access); }
  HRESULT __stdcall GetIsConstant(int* constant) override { return Put(data_.constant, constant); }
  HRESULT __stdcall GetDeclaringClass(KXIClassDef** owner) override { return MakeClass(session_, data_.owner, owner); }

 private:
  RtSession* session_;
  VariableData data_;
};

HRESULT MakeVariable(RtSession* session, VariableData data, KXIVariableDef** out) {
  if (!out) return KX_GEN_FAIL;
  try {
    *out = new VariableDef(session, std::move(data));
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return KX_GEN_FAIL;
  }
}

// A list of definitions, each held with a reference, with its walking cursor.
template <typename List, typename Item, const GUID& kIid>
class DefList final : public KxGenObject<List> {
 public:
  DefList() : KxGenObject<List>(kIid) {}
  ~DefList() override {
    for (Item* item : items_) item->Release();
  }
  HRESULT __stdcall Add(Item* item) override {
    if (!item) return KX_GEN_FAIL;
    try {
      items_.push_back(item);
    } catch (...) {
      return KX_GEN_FAIL;
    }
    item->AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetCount(uint32_t* count) override { return Put(static_cast<uint32_t>(items_.size()), count); }
  HRESULT __stdcall GetAt(uint32_t index, Item** item) override {
    if (!item) return KX_GEN_FAIL;
    *item = nullptr;
    if (index >= items_.size()) return KX_GEN_FAIL;
    (*item = items_[index])->AddRef();
    return S_OK;
  }
  HRESULT __stdcall First(Item** item) override {
    cursor_ = 0;
    return Next(item);
  }
  HRESULT __stdcall Next(Item** item) override {
    if (!item) return KX_GEN_FAIL;
    *item = nullptr;
    if (cursor_ >= items_.size()) return S_OK;
    (*item = items_[cursor_++])->AddRef();
    return S_OK;
  }

 private:
  std::vector<Item*> items_;
  size_t cursor_ = 0;
};

using VariableList = DefList<KXIVariableDefList, KXIVariableDef, IID_KXIVariableDefList>;
using ScriptList = DefList<KXIScriptDefList, KXIScriptDef, IID_KXIScriptDefList>;
using ClassList = DefList<KXIClassDefList, KXIClassDef, IID_KXIClassDefList>;

template <typename L, typename I>
HRESULT NewList(I** out) {
  if (!out) return KX_GEN_FAIL;
  *out = new (std::nothrow) L();
  return *out ? S_OK : KX_GEN_FAIL;
}

// What a script definition keeps of its routine.
struct ScriptData {
  std::wstring name;
  int event = 0;
  TypeKey returnType;
  std::vector<VariableData> args;
  std::vector<TypeKey> throws;
  int access = KXI_ACCESS_PUBLIC;
  int obsolete = 0;
  int hasBody = 0;
  int externalEvent = 0;
  std::wstring library, alias;
  bool system = false;
  ClassRef owner;
};

std::wstring TypeText(const TypeKey& key) {
  if (!key.isClass) return BuiltinName(key.builtin);
  const kxrt::EntryData* e = key.cls.entry();
  return e ? e->name : std::wstring();
}

class ScriptDef final : public KxGenObject<KXIScriptDef> {
 public:
  ScriptDef(RtSession* session, ScriptData data)
      : KxGenObject(IID_KXIScriptDef), session_(session), data_(std::move(data)) {}
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(data_.name.c_str(), name); }
  HRESULT __stdcall GetSignature(KXIString** signature) override {
    if (!signature) return KX_GEN_FAIL;
    try {
      std::wstring text;
      for (size_t i = 0; i < data_.args.size(); ++i) {
        if (i) text += L',';
        text += TypeText(data_.args[i].type);
        if (data_.args[i].bounds.kind != KXI_ARRAY_NONE) text += L"[]";
      }
      return CreateKXIString(text.c_str(), signature);
    } catch (...) {
      *signature = nullptr;
      return KX_GEN_FAIL;
    }
  }
  HRESULT __stdcall GetKind(int* kind) override {
    return Put(data_.event ? KXI_SCRIPT_EVENT : KXI_SCRIPT_FUNCTION, kind);
  }
  HRESULT __stdcall GetReturnType(KXITypeDef** type) override { return MakeType(session_, data_.returnType, type); }
  HRESULT __stdcall GetArgumentCount(uint32_t* count) override {
    return Put(static_cast<uint32_t>(data_.args.size()), count);
  }
  HRESULT __stdcall GetIsObsolete(int* obsolete) override { return Put(data_.obsolete, obsolete); }
  HRESULT __stdcall GetExternalLibrary(KXIString** library) override {
    return CreateKXIString(data_.library.c_str(), library);
  }
  HRESULT __stdcall GetAlias(KXIString** alias) override { return CreateKXIString(data_.alias.c_str(), alias); }
  HRESULT __stdcall GetIsExternalEvent(int* external) override { return Put(data_.externalEvent, external); }
  HRESULT __stdcall GetIsLocallyScripted(int* local) override { return Put(data_.hasBody, local); }
  HRESULT __stdcall GetDeclaringClass(KXIClassDef** owner) override { return MakeClass(session_, data_.owner, owner); }
  HRESULT __stdcall GetSystemFunction(KXIString** name) override {
    return CreateKXIString(data_.system ? data_.name.c_str() : L"", name);
  }
  HRESULT __stdcall Reserved15() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved16() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved17() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved18() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved19() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved20() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved21() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetArgumentList(KXIVariableDefList** list) override {
    if (NewList<VariableList>(list) != S_OK) return KX_GEN_FAIL;
    for (const VariableData& arg : data_.args) {
      KXIVariableDef* item = nullptr;
      if (MakeVariable(session_, arg, &item) != S_OK || (*list)->Add(item) != S_OK) {
        if (item) item->Release();
        (*list)->Release();
        *list = nullptr;
        return KX_GEN_FAIL;
      }
      item->Release();
    }
    return S_OK;
  }
  HRESULT __stdcall GetArgument(uint32_t index, KXIVariableDef** argument) override {
    if (!argument) return KX_GEN_FAIL;
    *argument = nullptr;
    return index < data_.args.size() ? MakeVariable(session_, data_.args[index], argument) : KX_GEN_FAIL;
  }
  HRESULT __stdcall Reserved24() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved25() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetAccess(int* access) override { return Put(data_.access, access); }
  HRESULT __stdcall Reserved27() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved28() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved29() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved30() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetThrowsType(uint32_t index, KXITypeDef** type) override {
    if (!type) return KX_GEN_FAIL;
    *type = nullptr;
    return index < data_.throws.size() ? MakeType(session_, data_.throws[index], type) : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetThrowsCount(uint32_t* count) override {
    return Put(static_cast<uint32_t>(data_.throws.size()), count);
  }

 private:
  RtSession* session_;
  ScriptData data_;
};

// {8B1D7C20-3E55-4F0A-9C41-6A2E0F3B7D10}: the type definitions of this file answer it.
constexpr GUID kOwnType = {0x8B1D7C20, 0x3E55, 0x4F0A, {0x9C, 0x41, 0x6A, 0x2E, 0x0F, 0x3B, 0x7D, 0x10}};

// A type definition, and a class definition when it stands for a class. One found by name
// in a library (the class model's) keeps the name asked and its library, and compiles the
// class from its source entry the first time its model is needed.
class TypeDef final : public KxGenObject<KXIClassDef> {
 public:
  TypeDef(RtSession* session, TypeKey key) : KxGenObject(IID_KXIClassDef), session_(session), key_(std::move(key)) {}
  TypeDef(RtSession* session, std::wstring name, std::wstring library)
      : KxGenObject(IID_KXIClassDef), session_(session), asked_(std::move(name)), library_(std::move(library)) {
    key_.isClass = true;
    lazy_ = true;
  }

  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    if (IsEqualGUID(iid, IID_KXITypeDef) || IsEqualGUID(iid, kOwnType)) {
      AddRef();
      *object = static_cast<KXITypeDef*>(this);
      return S_OK;
    }
    // Only a class is a class definition (one found by name is taken for one).
    if (IsEqualGUID(iid, IID_KXIClassDef) && !lazy_ && Category() != KXI_CATEGORY_CLASS) {
      *object = nullptr;
      return KX_GEN_FAIL;
    }
    return KxGenObject::QueryInterface(iid, object);
  }

  HRESULT __stdcall GetName(KXIString** name) override {
    if (lazy_) return CreateKXIString(asked_.c_str(), name);
    if (!name) return KX_GEN_FAIL;
    *name = nullptr;
    if (key_.isClass && !key_.cls.valid()) return KX_GEN_FAIL;
    return CreateKXIString(TypeText(key_).c_str(), name);
  }
  HRESULT __stdcall GetLibrary(KXIString** library) override {
    if (lazy_) return CreateKXIString(library_.c_str(), library);
    if (!library) return KX_GEN_FAIL;
    *library = nullptr;
    if (!key_.isClass) return CreateKXIString(L"", library);
    RtClassGroup* group = key_.cls.group();
    if (!group) return KX_GEN_FAIL;
    return CreateKXIString(key_.cls.system() ? L"" : group->library.c_str(), library);
  }
  HRESULT __stdcall GetTypeId(uint32_t* type) override {
    if (!type) return KX_GEN_FAIL;
    if (!key_.isClass) return Put(key_.builtin, type);
    const kxrt::EntryData* e = Model();
    if (!e) return KX_GEN_FAIL;
    return Put(kxrt::TypeOf(key_.cls.group(), key_.cls.index()), type);
  }
  HRESULT __stdcall GetCategory(int* category) override {
    if (!category) return KX_GEN_FAIL;
    const int c = Category();
    return c < 0 ? KX_GEN_FAIL : Put(c, category);
  }
  HRESULT __stdcall GetIsStructure(int* structure) override {
    return Flag(structure, [](const kxrt::EntryData& e, const ClassRef&) {
      return (e.flags & RT_CLASS_KIND_MASK) == RT_CLASS_KIND_STRUCTURE;
    });
  }
  HRESULT __stdcall GetIsSystemType(int* system) override {
    return Flag(system, [](const kxrt::EntryData&, const ClassRef& c) { return c.system(); });
  }
  HRESULT __stdcall GetIsVisualType(int* visual) override {
    RtSession* session = session_;
    return Flag(visual, [session](const kxrt::EntryData&, const ClassRef& c) {
      ClassRef at = c;
      for (int depth = 0; depth < 256 && at.entry(); ++depth) {
        if (at.system() && kxrt::SameName(at.entry()->name.c_str(), L"graphicobject")) return true;
        if (!AncestorOf(session, at, at)) return false;
      }
      return false;
    });
  }
  HRESULT __stdcall GetIsAutoInstantiate(int* autoinstantiate) override {
    return Flag(autoinstantiate,
                [](const kxrt::EntryData& e, const ClassRef&) { return (e.flags & RT_CLASS_AUTOINSTANTIATE) != 0; });
  }
  HRESULT __stdcall GetAncestor(KXIClassDef** ancestor) override {
    if (!ancestor) return KX_GEN_FAIL;
    *ancestor = nullptr;
    if (!key_.isClass) return S_OK;
    if (!Model()) return KX_GEN_FAIL;
    ClassRef parent;
    if (!AncestorOf(session_, key_.cls, parent)) return S_OK;
    return MakeClass(session_, parent, ancestor);
  }
  HRESULT __stdcall GetEnclosingType(KXITypeDef** enclosing) override {
    if (!enclosing) return KX_GEN_FAIL;
    *enclosing = nullptr;
    if (!key_.isClass) return S_OK;
    const kxrt::EntryData* e = Model();
    if (!e) return KX_GEN_FAIL;
    const uint32_t within = e->model.within;
    if (within == RT_NO_ENTRY || !RT_IS_CLASS_TYPE(within)) return S_OK;
    const TypeKey outer = KeyOf(session_, key_.cls.group(), within);
    if (!outer.isClass || outer.cls.same(key_.cls)) return S_OK;
    return MakeType(session_, outer, enclosing);
  }
  HRESULT __stdcall GetEnumValueCount(uint32_t* count) override {
    if (!count) return KX_GEN_FAIL;
    if (!key_.isClass) return Put(0u, count);
    const kxrt::EntryData* e = Model();
    if (!e) return KX_GEN_FAIL;
    return Put(Category() == KXI_CATEGORY_ENUMERATION ? static_cast<uint32_t>(e->model.values.size()) : 0u, count);
  }
  HRESULT __stdcall GetEnumValue(uint32_t index, KXIString** name, int32_t* value) override {
    if (!name || !value) return KX_GEN_FAIL;
    *name = nullptr;
    const kxrt::EntryData* e = key_.isClass ? Model() : nullptr;
    if (!e || Category() != KXI_CATEGORY_ENUMERATION || index >= e->model.values.size()) return KX_GEN_FAIL;
    if (CreateKXIString(e->model.values[index].name.c_str(), name) != S_OK) return KX_GEN_FAIL;
    *value = e->model.values[index].value;
    return S_OK;
  }
  HRESULT __stdcall GetIsGlobal(int* global) override {
    return Flag(global, [](const kxrt::EntryData& e, const ClassRef&) { return e.model.scope != 0; });
  }
  HRESULT __stdcall Reserved16() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetVariableList(KXIVariableDefList** list) override {
    if (NewList<VariableList>(list) != S_OK) return KX_GEN_FAIL;
    if (key_.isClass && !Model()) return Drop(list);
    if (!key_.isClass || Category() != KXI_CATEGORY_CLASS) return S_OK;
    std::vector<VariableData> vars;
    if (!Variables(vars)) return Drop(list);
    for (VariableData& v : vars) {
      KXIVariableDef* item = nullptr;
      if (MakeVariable(session_, std::move(v), &item) != S_OK || (*list)->Add(item) != S_OK) {
        if (item) item->Release();
        return Drop(list);
      }
      item->Release();
    }
    return S_OK;
  }
  HRESULT __stdcall GetVariableCount(uint32_t* count) override {
    if (!count) return KX_GEN_FAIL;
    KXIVariableDefList* list = nullptr;
    if (GetVariableList(&list) != S_OK) return KX_GEN_FAIL;
    const HRESULT hr = list->GetCount(count);
    list->Release();
    return hr;
  }
  HRESULT __stdcall GetScriptList(KXIScriptDefList** list) override {
    if (NewList<ScriptList>(list) != S_OK) return KX_GEN_FAIL;
    if (key_.isClass && !Model()) return Drop(list);
    if (!key_.isClass || Category() != KXI_CATEGORY_CLASS) return S_OK;
    try {
      RtClassGroup* group = key_.cls.group();
      const uint32_t index = key_.cls.index();
      for (uint32_t r = RtReflectFirstRoutine(session_, group, index); r != RT_NO_INDEX;
           r = RtReflectNextRoutine(session_, group, index, r)) {
        KXIScriptDef* item = new ScriptDef(session_, Script(group, index, r));
        const HRESULT added = (*list)->Add(item);
        item->Release();
        if (added != S_OK) return Drop(list);
      }
    } catch (...) {
      return Drop(list);
    }
    return S_OK;
  }
  HRESULT __stdcall GetScriptCount(uint32_t* count) override {
    if (!count) return KX_GEN_FAIL;
    KXIScriptDefList* list = nullptr;
    if (GetScriptList(&list) != S_OK) return KX_GEN_FAIL;
    const HRESULT hr = list->GetCount(count);
    list->Release();
    return hr;
  }
  HRESULT __stdcall IsSameType(KXITypeDef* other, int* same) override {
    if (!other || !same) return KX_GEN_FAIL;
    const TypeDef* them = Own(other);
    if (!them) return Put(0, same);
    if (key_.isClass != them->key_.isClass) return Put(0, same);
    if (!key_.isClass) return Put(key_.builtin == them->key_.builtin ? 1 : 0, same);
    if (!Model() || !them->Model()) return KX_GEN_FAIL;
    return Put(key_.cls.same(them->key_.cls) ? 1 : 0, same);
  }
  HRESULT __stdcall IsDescendantOf(KXITypeDef* ancestor, int* descendant) override {
    if (!ancestor || !descendant) return KX_GEN_FAIL;
    const TypeDef* them = Own(ancestor);
    if (!them || !key_.isClass || !them->key_.isClass) return Put(0, descendant);
    if (!Model() || !them->Model()) return KX_GEN_FAIL;
    ClassRef at = key_.cls;
    for (int depth = 0; depth < 256 && at.entry(); ++depth) {
      if (at.same(them->key_.cls)) return Put(1, descendant);
      if (!AncestorOf(session_, at, at)) break;
    }
    return Put(0, descendant);
  }

  // The class a name of a library stands for, compiled from its source entry when the
  // session has not loaded it yet.
  static bool Load(RtSession* session, const std::wstring& name, const std::wstring& library, ClassRef& out) {
    Loading loading;
    return Load(session, name, library, out, loading);
  }

 private:
  // The objects of the library list (lower-cased name to library and source entry), read
  // once per load, and the names on the current chain of loads.
  struct Loading {
    bool listed = false;
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> objects;
    std::vector<std::wstring> chain;
  };

  static int ListEntry(KcLibEntryRecord* record, void* data) {
    auto* found = static_cast<std::vector<std::wstring>*>(data);
    if (record && record->name) found->push_back(record->name);
    return 0;
  }

  static void ListObjects(RtSession* session, Loading& loading) {
    loading.listed = true;
    int count = 0;
    wchar_t** paths = RtGetLibraryList(session, &count);
    for (int i = count - 1; paths && i >= 0; --i) {  // the first library's object wins
      KCLIB lib = KcLibOpen(RtSessionPool(session), paths[i], KC_LIB_READ, 0);
      if (!lib) continue;
      std::vector<std::wstring> entries;
      KcLibEnumEntries(lib, L".*", ListEntry, &entries);
      KcLibClose(lib);
      for (const std::wstring& entry : entries) {
        const size_t dot = entry.rfind(L'.');
        if (dot == std::wstring::npos || entry.size() != dot + 4 || _wcsnicmp(entry.c_str() + dot + 1, L"sr", 2))
          continue;
        loading.objects[kxrt::Key(entry.substr(0, dot).c_str())] = {paths[i], entry};
      }
    }
    if (paths) RtSessionFree(session, paths);
  }

  // Compiles the objects of the library list that the source names and the session has
  // not compiled yet; true when one was.
  static bool LoadNamed(RtSession* session, const std::wstring& library, const std::wstring& source, Loading& loading) {
    std::wstring text;
    if (!kxrt::ReadSourceEntry(session, library.c_str(), source, text)) return false;
    if (!loading.listed) ListObjects(session, loading);
    bool loaded = false;
    std::vector<std::wstring> seen;
    for (size_t at = 0; at < text.size();) {
      if (!iswalpha(text[at]) && text[at] != L'_') {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < text.size() && (iswalnum(text[end]) || text[end] == L'_' || text[end] == L'$' || text[end] == L'#'))
        ++end;
      const std::wstring word = kxrt::Key(text.substr(at, end - at).c_str());
      at = end;
      const auto object = loading.objects.find(word);
      if (object == loading.objects.end() || std::find(seen.begin(), seen.end(), word) != seen.end()) continue;
      seen.push_back(word);
      if (std::find(loading.chain.begin(), loading.chain.end(), word) != loading.chain.end()) continue;
      const std::wstring stem = object->second.second.substr(0, object->second.second.rfind(L'.'));
      if (kxrt::FindGroup(session, stem, object->second.first.c_str())) continue;
      ClassRef ignored;
      loaded = Load(session, stem, object->second.first, ignored, loading) || loaded;
    }
    return loaded;
  }

  static bool Load(RtSession* session, const std::wstring& name, const std::wstring& library, ClassRef& out,
                   Loading& loading) {
    RtClassGroup* group = kxrt::FindGroup(session, name, library.c_str());
    for (const kxrt::ObjectKind* k = kxrt::kObjectKinds; !group && k->object; ++k) {
      int present = 0;
      const std::wstring source = name + L".sr" + k->letter;
      if (RtLibraryEntryExists(session, library.c_str(), source.c_str(), &present) < 0 || !present) continue;
      const std::wstring object = name + L"." + k->object;
      int compiled = RtLoadClass(session, library.c_str(), object.c_str(), 0);
      // A source naming classes of the library list that are not compiled yet (its
      // ancestor, a member's type, a thrown exception) compiles after them.
      if (compiled != 1 && loading.chain.size() < 32) {
        loading.chain.push_back(kxrt::Key(name.c_str()));
        if (LoadNamed(session, library, source, loading))
          compiled = RtLoadClass(session, library.c_str(), object.c_str(), 0);
        loading.chain.pop_back();
      }
      if (compiled == 1) group = kxrt::FindGroup(session, name, library.c_str());
      break;
    }
    if (!group) return false;
    for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX;
         c = RtReflectNextClass(session, group, c)) {
      const kxrt::EntryData* e = kxrt::Entry(group, c);
      const uint32_t kind = e ? e->flags & RT_CLASS_KIND_MASK : RT_CLASS_KIND_IMPORT;
      if ((kind == RT_CLASS_KIND_CLASS || kind == RT_CLASS_KIND_STRUCTURE) && (e->flags & RT_CLASS_DEFINED) &&
          kxrt::SameName(e->name.c_str(), name.c_str())) {
        out = ClassRef(session, group, c);
        return true;
      }
    }
    return false;
  }

  static bool AncestorOf(RtSession* session, const ClassRef& of, ClassRef& out) {
    const kxrt::EntryData* e = of.entry();
    if (!e || e->model.parent == RT_NO_ENTRY || !RT_IS_CLASS_TYPE(e->model.parent)) return false;
    const TypeKey parent = KeyOf(session, of.group(), e->model.parent);
    if (!parent.isClass || parent.cls.same(of)) return false;
    out = parent.cls;
    return true;
  }
  // The object behind a type definition made here, null for another's.
  static const TypeDef* Own(KXITypeDef* other) {
    void* own = nullptr;
    if (other->QueryInterface(kOwnType, &own) != S_OK || !own) return nullptr;
    other->Release();
    return static_cast<const TypeDef*>(static_cast<KXIClassDef*>(static_cast<KXITypeDef*>(own)));
  }
  template <typename L>
  static HRESULT Drop(L** list) {
    (*list)->Release();
    *list = nullptr;
    return KX_GEN_FAIL;
  }

  // The class's entry, loaded first for one found by name; null when it is gone.
  const kxrt::EntryData* Model() const {
    if (!key_.isClass) return nullptr;
    if (lazy_ && !tried_) {
      tried_ = true;
      try {
        Load(session_, asked_, library_, key_.cls);
      } catch (...) {
      }
    }
    return key_.cls.entry();
  }
  int Category() const {
    if (!key_.isClass) return KXI_CATEGORY_SIMPLE;
    const kxrt::EntryData* e = Model();
    if (!e) return -1;
    return (e->flags & RT_CLASS_KIND_MASK) == RT_CLASS_KIND_ENUM ? KXI_CATEGORY_ENUMERATION : KXI_CATEGORY_CLASS;
  }
  template <typename F>
  HRESULT Flag(int* out, F test) {
    if (!out) return KX_GEN_FAIL;
    if (!key_.isClass) return Put(0, out);
    const kxrt::EntryData* e = Model();
    if (!e) return KX_GEN_FAIL;
    return Put(test(*e, key_.cls) ? 1 : 0, out);
  }

  // Every variable of the class: the topmost ancestor's first.
  bool Variables(std::vector<VariableData>& out) const {
    try {
      std::vector<ClassRef> chain{key_.cls};
      ClassRef at = key_.cls;
      while (chain.size() < 256 && AncestorOf(session_, at, at)) chain.push_back(at);
      for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        RtClassGroup* group = c->group();
        const uint32_t index = c->index();
        if (!group) return false;
        for (uint32_t m = RtReflectFirstMember(session_, group, index); m != RT_NO_INDEX;
             m = RtReflectNextMember(session_, group, index, m)) {
          RtMemberInfo info{};
          if (!RtReflectMember(session_, group, index, m, &info)) return false;
          VariableData v;
          v.name = info.name ? info.name : L"";
          v.type = KeyOf(session_, group, info.type);
          // The object's own line "global n_x n_x" that the source's outline continues
          // the type with is no variable of the class.
          if (!info.bounds && v.type.isClass && v.type.cls.same(*c) &&
              kxrt::SameName(v.name.c_str(), c->entry()->name.c_str()))
            continue;
          v.bounds = Bounds::Of(info.bounds);
          v.read = Access(info.read);
          v.write = Access(info.write);
          v.constant = info.constant;
          v.owner = *c;
          out.push_back(std::move(v));
        }
      }
      return true;
    } catch (...) {
      return false;
    }
  }

  ScriptData Script(RtClassGroup* group, uint32_t index, uint32_t routine) const {
    RtRoutineInfo info{};
    ScriptData s;
    if (!RtReflectRoutine(session_, group, index, routine, &info)) return s;
    s.name = info.name ? info.name : L"";
    s.event = info.event;
    s.returnType = KeyOf(session_, group, info.return_type);
    s.access = Access(info.access);
    s.obsolete = info.obsolete;
    s.hasBody = info.has_body ? 1 : 0;
    s.externalEvent = info.external_event;
    s.library = info.library ? info.library : L"";
    s.alias = info.alias ? info.alias : L"";
    s.system = key_.cls.system();
    s.owner = key_.cls;
    for (uint32_t t = 0; t < info.throws_count && info.throws_list; ++t)
      s.throws.push_back(KeyOf(session_, group, info.throws_list[t]));
    for (uint32_t a = RtReflectFirstArgument(session_, group, index, routine); a != RT_NO_INDEX;
         a = RtReflectNextArgument(session_, group, index, routine, a)) {
      RtArgumentInfo arg{};
      if (!RtReflectArgument(session_, group, index, routine, a, &arg)) continue;
      VariableData v;
      v.name = arg.name ? arg.name : L"";
      v.type = KeyOf(session_, group, arg.type);
      v.bounds = Bounds::Of(arg.bounds);
      v.passing = arg.pass_mode == 1 ? KXI_PASS_REFERENCE : arg.pass_mode == 3 ? KXI_PASS_READONLY : KXI_PASS_VALUE;
      v.argument = true;
      v.owner = key_.cls;
      s.args.push_back(std::move(v));
    }
    return s;
  }

  RtSession* session_;
  mutable TypeKey key_;
  std::wstring asked_, library_;
  bool lazy_ = false;
  mutable bool tried_ = false;
};

HRESULT MakeType(RtSession* session, const TypeKey& key, KXITypeDef** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  if (key.isClass && !key.cls.valid()) return KX_GEN_FAIL;
  try {
    *out = new TypeDef(session, key);
    return S_OK;
  } catch (...) {
    return KX_GEN_FAIL;
  }
}

HRESULT MakeClass(RtSession* session, const ClassRef& cls, KXIClassDef** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  if (!cls.valid()) return KX_GEN_FAIL;
  TypeKey key;
  key.cls = cls;
  key.isClass = true;
  try {
    *out = new TypeDef(session, key);
    return S_OK;
  } catch (...) {
    return KX_GEN_FAIL;
  }
}

}  // namespace

namespace kxrt {

KXIClassDef* NewClassDefinition(RtSession* session, const std::wstring& name, const std::wstring& library) {
  try {
    return new TypeDef(session, name, library);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace kxrt

RTAPI HRESULT CreateKXIVariableDefList(KXIVariableDefList** out) { return NewList<VariableList>(out); }
RTAPI HRESULT CreateKXIScriptDefList(KXIScriptDefList** out) { return NewList<ScriptList>(out); }
RTAPI HRESULT CreateKXIClassDefList(KXIClassDefList** out) { return NewList<ClassList>(out); }

RTAPI HRESULT RtGetClassDefinition(RtSession* session, const wchar_t* library, const wchar_t* name, KXIClassDef** out) {
  if (!out) return KX_GEN_FAIL;
  *out = nullptr;
  if (!session || !library || !name || !*name) return KX_GEN_FAIL;
  try {
    ClassRef cls;
    if (!TypeDef::Load(session, name, library, cls)) return KX_GEN_FAIL;
    return MakeClass(session, cls, out);
  } catch (...) {
    return KX_GEN_FAIL;
  }
}
