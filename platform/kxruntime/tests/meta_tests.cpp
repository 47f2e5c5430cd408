// The class model as meta-model objects: the PS_ values of types, variables and
// methods, a class's named values, the methods a class hands out (its own, then the
// ancestors' it does not redeclare), and the script queries.
#include "kxmetamodel.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kSystem = 0xFFFEu;  // the system group's id
uint32_t SystemHandle(uint32_t code) { return kSystem | ((code & RT_TYPE_INDEX_MASK) << 16); }

std::wstring Text(IKcString* s) {
  const wchar_t* text = nullptr;
  std::wstring out = s && SUCCEEDED(s->GetText(&text)) && text ? text : L"";
  if (s) s->Release();
  return out;
}

std::wstring Property(IUnknown* object, const wchar_t* name) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)))) return L"(none)";
  IKcString* key = nullptr;
  IKcString* value = nullptr;
  KcStringCreate(name, &key);
  const HRESULT hr = set->GetPropertyAsString(key, &value);
  key->Release();
  set->Release();
  return SUCCEEDED(hr) ? Text(value) : L"(absent)";
}

class MetaTest : public ::testing::Test {
 protected:
  void SetUp() override { session = RtSessionCreate(nullptr, nullptr, nullptr); }
  void TearDown() override { RtSessionDestroy(session); }
  IMT_TypeQuery* Type(uint32_t handle) {
    IMT_TypeQuery* type = nullptr;
    EXPECT_EQ(RtCreateMetaType(session, handle, IID_IMT_TypeQuery, reinterpret_cast<void**>(&type)), S_OK);
    return type;
  }
  // Each object of an enumerator, asked for `iid`.
  template <class T>
  std::vector<T*> Items(IEnumUnknown* list, REFIID iid) {
    std::vector<T*> items;
    IUnknown* item = nullptr;
    ULONG got = 0;
    while (list && list->Next(1, &item, &got) == S_OK && got == 1) {
      T* typed = nullptr;
      EXPECT_EQ(item->QueryInterface(iid, reinterpret_cast<void**>(&typed)), S_OK);
      items.push_back(typed);
      item->Release();
    }
    if (list) list->Release();
    return items;
  }
  RtSession* session = nullptr;
};

// System classes: the three PS_ values by class, the ancestor, the handle back.
TEST_F(MetaTest, SystemTypes) {
  const struct {
    uint32_t code;
    const wchar_t *name, *system, *visual, *structure, *ancestor;
  } cases[] = {
      {RT_SYS_NONVISUALOBJECT, L"nonvisualobject", L"TRUE", L"FALSE", L"FALSE", L"korobject"},
      {RT_SYS_WINDOW, L"window", L"TRUE", L"TRUE", L"FALSE", L"windowobject"},
      {RT_SYS_STRUCTURE, L"structure", L"TRUE", L"FALSE", L"TRUE", L"korobject"},
      {18, L"resultset", L"TRUE", L"FALSE", L"FALSE", L"nonvisualobject"},
  };
  for (const auto& c : cases) {
    IMT_TypeQuery* type = Type(SystemHandle(c.code));
    ASSERT_NE(type, nullptr);
    IKcString* name = nullptr;
    ASSERT_EQ(type->GetName(&name), S_OK);
    EXPECT_EQ(Text(name), c.name);
    EXPECT_EQ(Property(type, L"PS_IsSystemType"), c.system) << c.name;
    EXPECT_EQ(Property(type, L"PS_IsVisualType"), c.visual) << c.name;
    EXPECT_EQ(Property(type, L"PS_IsStructure"), c.structure) << c.name;
    IMT_TypeQuery* ancestor = nullptr;
    ASSERT_EQ(type->GetAncestorType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&ancestor)), S_OK) << c.name;
    ASSERT_EQ(ancestor->GetName(&name), S_OK);
    EXPECT_EQ(Text(name), c.ancestor);
    ancestor->Release();
    IMT_RuntimeClass* runtime = nullptr;
    ASSERT_EQ(type->QueryInterface(IID_IMT_RuntimeClass, reinterpret_cast<void**>(&runtime)), S_OK);
    uint32_t handle = 0;
    EXPECT_EQ(runtime->GetClassHandle(&handle), S_OK);
    EXPECT_EQ(handle, SystemHandle(c.code));
    runtime->Release();
    type->Release();
  }
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(RtCreateMetaType(session, SystemHandle(200), IID_IMT_TypeQuery, &none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(RtCreateMetaType(nullptr, SystemHandle(1), IID_IMT_TypeQuery, &none), E_INVALIDARG);
  EXPECT_EQ(RtCreateMetaType(session, RT_CLASS_NOT_FOUND, IID_IMT_TypeQuery, &none), E_FAIL);
}

// Variables with their type and PS_ values; methods with their routine type; the
// class's named values, the last one of a name counting, PS_ names not writable.
TEST_F(MetaTest, VariablesMethodsAndNamedValues) {
  IMT_TypeQuery* message = Type(SystemHandle(RT_SYS_MESSAGE));
  IEnumUnknown* list = nullptr;
  ASSERT_EQ(message->GetVariables(IID_IMT_VariableQuery, &list), S_OK);
  auto vars = Items<IMT_VariableQuery>(list, IID_IMT_VariableQuery);
  ASSERT_EQ(vars.size(), 1u);
  IKcString* name = nullptr;
  vars[0]->GetName(&name);
  EXPECT_EQ(Text(name), L"returnvalue");
  EXPECT_EQ(Property(vars[0], L"PS_ScopeQualifier"), L"instance");
  IMT_TypeQuery* type = nullptr;
  ASSERT_EQ(vars[0]->GetType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type)), S_OK);
  type->GetName(&name);
  EXPECT_EQ(Text(name), L"long");
  EXPECT_EQ(Property(type, L"PS_IsSystemType"), L"FALSE");
  type->Release();
  vars[0]->Release();

  // The events of a non-visual object, inherited by the message class.
  ASSERT_EQ(message->GetMethods(IID_IMT_MethodQuery, &list), S_OK);
  auto methods = Items<IMT_MethodQuery>(list, IID_IMT_MethodQuery);
  ASSERT_FALSE(methods.empty());
  for (IMT_MethodQuery* m : methods) {
    EXPECT_EQ(Property(m, L"PS_RoutineType"), L"event");
    IMT_TypeQuery* declaring = nullptr;
    ASSERT_EQ(m->GetDeclaringType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&declaring)), S_OK);
    declaring->GetName(&name);
    EXPECT_EQ(Text(name), L"nonvisualobject");
    declaring->Release();
    m->Release();
  }

  IKX_PropertySet* set = nullptr;
  ASSERT_EQ(message->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)), S_OK);
  IKcString* key = nullptr;
  IKcString* first = nullptr;
  IKcString* second = nullptr;
  KcStringCreate(L"KXCOM_ProgID", &key);
  KcStringCreate(L"one", &first);
  KcStringCreate(L"two", &second);
  IKcString* value = nullptr;
  EXPECT_EQ(set->GetPropertyAsString(key, &value), E_FAIL);
  EXPECT_EQ(set->SetPropertyAsString(key, first), S_OK);
  EXPECT_EQ(set->SetPropertyAsString(key, second), S_OK);
  EXPECT_EQ(Property(message, L"kxcom_progid"), L"two");
  key->Release();
  KcStringCreate(L"PS_IsSystemType", &key);
  EXPECT_EQ(set->SetPropertyAsString(key, first), E_FAIL);
  EXPECT_EQ(Property(message, L"PS_IsSystemType"), L"TRUE");
  key->Release();
  first->Release();
  second->Release();
  set->Release();
  message->Release();
}

// The methods' enumerator: several at once want a fetched count, a clone goes on from the
// same place with the same objects, Skip answers S_OK only when it passed over all it was
// asked to, Reset starts again.
TEST_F(MetaTest, EnumeratorPositionsAndClones) {
  IMT_TypeQuery* message = Type(SystemHandle(RT_SYS_MESSAGE));
  IEnumUnknown* list = nullptr;
  ASSERT_EQ(message->GetMethods(IID_IMT_MethodQuery, &list), S_OK);
  auto names = [&](IEnumUnknown* from) {
    std::vector<std::wstring> out;
    for (IMT_MethodQuery* m : Items<IMT_MethodQuery>(from, IID_IMT_MethodQuery)) {
      IKcString* name = nullptr;
      m->GetName(&name);
      out.push_back(Text(name));
      m->Release();
    }
    return out;
  };
  IEnumUnknown* whole = nullptr;
  ASSERT_EQ(list->Clone(&whole), S_OK);
  const std::vector<std::wstring> every = names(whole);
  ASSERT_GE(every.size(), 2u);

  IUnknown* items[2] = {};
  EXPECT_EQ(list->Next(2, items, nullptr), E_POINTER);
  ULONG got = 0;
  ASSERT_EQ(list->Next(1, items, &got), S_OK);
  ASSERT_EQ(got, 1u);
  items[0]->Release();
  IEnumUnknown* rest = nullptr;
  ASSERT_EQ(list->Clone(&rest), S_OK);
  EXPECT_EQ(names(rest), std::vector<std::wstring>(every.begin() + 1, every.end()));

  EXPECT_EQ(list->Skip(static_cast<ULONG>(every.size())), S_FALSE);
  EXPECT_EQ(list->Next(1, items, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  // Skipping exactly to the end passes over every object asked for.
  ASSERT_EQ(list->Reset(), S_OK);
  EXPECT_EQ(list->Skip(static_cast<ULONG>(every.size())), S_OK);
  EXPECT_EQ(list->Skip(0), S_OK);
  EXPECT_EQ(list->Next(1, items, &got), S_FALSE);
  ASSERT_EQ(list->Reset(), S_OK);
  list->AddRef();  // names() releases the enumerator it reads
  EXPECT_EQ(names(list), every);
  list->Release();
  message->Release();
}

// A class declared in a group: found by name, its own routines first, an ancestor's
// routine it redeclares left out; the script queries over it.
TEST_F(MetaTest, DeclaredClassesAndScripts) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"u_child", nullptr));
  int overflow = 0;
  const uint32_t base =
      RtDeclareType(session, group, L"u_base", 2, 0, RT_SYS_NONVISUALOBJECT, RT_NO_ENTRY, 0, &overflow);
  const uint32_t child = RtDeclareType(session, group, L"u_child", 2, 0, base, RT_NO_ENTRY, 1, &overflow);
  auto routine = [&](uint32_t cls, const wchar_t* name, int access, uint32_t result) {
    RtRoutineDecl decl{};
    decl.name = name;
    decl.access = access;
    decl.return_type = result;
    decl.event_token = RT_NO_INDEX;
    int status = -1;
    RtDeclareRoutine(session, group, cls, &decl, &status);
    EXPECT_EQ(status, 0);
  };
  routine(base, L"of_shared", 0, RT_T_LONG);
  routine(base, L"of_base", 0, RT_T_NONE);
  routine(child, L"of_shared", 0, RT_T_LONG);
  routine(child, L"of_hidden", 1, RT_T_STRING);

  const uint32_t handle = RtFindClassHandle(session, nullptr, L"U_CHILD");
  ASSERT_EQ(handle, RtGroupId(group) | ((child & RT_TYPE_INDEX_MASK) << 16));
  EXPECT_EQ(RtFindClassHandle(session, nullptr, L"u_none"), RT_CLASS_NOT_FOUND);
  EXPECT_EQ(RtClassIsAutoInstantiate(session, handle), 1);
  IMT_TypeQuery* type = Type(handle);
  EXPECT_EQ(Property(type, L"PS_IsSystemType"), L"FALSE");
  IEnumUnknown* list = nullptr;
  ASSERT_EQ(type->GetMethods(IID_IMT_MethodQuery, &list), S_OK);
  std::vector<std::wstring> seen;
  for (IMT_MethodQuery* m : Items<IMT_MethodQuery>(list, IID_IMT_MethodQuery)) {
    IKcString* name = nullptr;
    m->GetName(&name);
    IMT_TypeQuery* declaring = nullptr;
    m->GetDeclaringType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&declaring));
    IKcString* owner = nullptr;
    declaring->GetName(&owner);
    seen.push_back(Text(name) + L" " + Text(owner) + L" " + Property(m, L"PS_AccessQualifier") + L" " +
                   Property(m, L"PS_RoutineType"));
    declaring->Release();
    m->Release();
  }
  type->Release();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(std::vector<std::wstring>(seen.begin(), seen.begin() + 3),
            (std::vector<std::wstring>{L"of_shared u_child public function", L"of_hidden u_child private function",
                                       L"of_base u_base public subroutine"}));

  RtScriptList* scripts = RtListClassScripts(session, handle, 1, 1);
  ASSERT_NE(scripts, nullptr);
  ASSERT_EQ(scripts->count, 1u);
  RtScriptPrototype* p = RtGetScriptPrototype(session, handle, scripts->scripts[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, L"of_shared");
  EXPECT_STREQ(p->return_type, L"long");
  EXPECT_EQ(p->is_event, 0);
  EXPECT_EQ(p->arg_count, 0u);
  RtSessionFree(session, p);
  RtSessionFree(session, scripts);
  scripts = RtListClassScripts(session, handle, 0, 0);
  ASSERT_NE(scripts, nullptr);
  EXPECT_EQ(scripts->count, 2u);
  RtSessionFree(session, scripts);
  EXPECT_EQ(RtGetScriptPrototype(session, handle, 7), nullptr);
  EXPECT_EQ(RtListClassScripts(session, RT_CLASS_NOT_FOUND, 1, 1), nullptr);
}

}  // namespace
