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
// A class handle has the group's id in the low 16 bits and the entry's index above them. An index
// of 18 in the system group gives 0x0012FFFE.
uint32_t SystemHandle(uint32_t code) { return kSystem | ((code & RT_TYPE_INDEX_MASK) << 16); }

// Takes over the caller's reference: the text is copied first and the string released after, so
// the caller must neither release nor use it again. A null string gives an empty text.
std::wstring Text(IKcString* s) {
  const wchar_t* text = nullptr;
  std::wstring out = s && SUCCEEDED(s->GetText(&text)) && text ? text : L"";
  if (s) s->Release();
  return out;
}

// Reads one named value without taking over the object. An object without a property set gives
// "(none)" and a name without a value "(absent)", so both differ from a value that is empty.
std::wstring Property(IUnknown* object, const wchar_t* name) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set)))) return L"(none)";
  IKcString* key = nullptr;
  IKcString* value = nullptr;
  KcStringCreate(name, &key);
  const HRESULT hr = set->GetPropertyAsString(key, &value);
  // The key and the set can go before the value is read, because the value was handed out with a
  // reference of its own.
  key->Release();
  set->Release();
  return SUCCEEDED(hr) ? Text(value) : L"(absent)";
}

class MetaTest : public ::testing::Test {
 protected:
  void SetUp() override { session = RtSessionCreate(nullptr, nullptr, nullptr); }
  void TearDown() override { RtSessionDestroy(session); }
  // Hands the caller a reference to release. On failure the expectation is recorded and the
  // pointer may be null, so tests that go on to use it check it or rely on the handle being good.
  IMT_TypeQuery* Type(uint32_t handle) {
    IMT_TypeQuery* type = nullptr;
    EXPECT_EQ(RtCreateMetaType(session, handle, IID_IMT_TypeQuery, reinterpret_cast<void**>(&type)), S_OK);
    return type;
  }
  // Each object of an enumerator, asked for `iid`.
  template <class T>
  std::vector<T*> Items(IEnumUnknown* list, REFIID iid) {
    // Takes over the enumerator and releases it at the end, while each object in the result holds
    // a reference that the caller has to release. A null enumerator gives an empty vector.
    std::vector<T*> items;
    IUnknown* item = nullptr;
    ULONG got = 0;
    // Fetches one object at a time, starting from the enumerator's present position, so one that
    // has been advanced yields only what remains.
    while (list && list->Next(1, &item, &got) == S_OK && got == 1) {
      T* typed = nullptr;
      EXPECT_EQ(item->QueryInterface(iid, reinterpret_cast<void**>(&typed)), S_OK);
      items.push_back(typed);
      // The typed pointer got its own reference from QueryInterface, so the one that came from
      // Next is given back here.
      item->Release();
    }
    if (list) list->Release();
    return items;
  }
  RtSession* session = nullptr;
};

// System classes: the three PS_ values by class, the ancestor, the handle back.
TEST_F(MetaTest, SystemTypes) {
  // Window is the only visual class of the four and structure the only one with PS_IsStructure.
  // The resultset row has nonvisualobject as its ancestor, where nonvisualobject itself has
  // korobject, so the ancestor is the nearest one and not the top of the chain.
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
    // The same object also answers as a run-time class, and the handle read from it must be the
    // one it was made from.
    ASSERT_EQ(type->QueryInterface(IID_IMT_RuntimeClass, reinterpret_cast<void**>(&runtime)), S_OK);
    uint32_t handle = 0;
    EXPECT_EQ(runtime->GetClassHandle(&handle), S_OK);
    EXPECT_EQ(handle, SystemHandle(c.code));
    runtime->Release();
    type->Release();
  }
  // Starts as a non-null value so that the check after the first failure proves the call set it to
  // null.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(RtCreateMetaType(session, SystemHandle(200), IID_IMT_TypeQuery, &none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  // A null session is an invalid argument, while a handle that names no class is an ordinary
  // failure with E_FAIL.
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
  // The message class declares a single variable of its own and its ancestors add none.
  ASSERT_EQ(vars.size(), 1u);
  IKcString* name = nullptr;
  // Each GetName hands out a new reference, which Text releases; that is why the same pointer can
  // be filled again without a Release in between.
  vars[0]->GetName(&name);
  EXPECT_EQ(Text(name), L"returnvalue");
  EXPECT_EQ(Property(vars[0], L"PS_ScopeQualifier"), L"instance");
  IMT_TypeQuery* type = nullptr;
  ASSERT_EQ(vars[0]->GetType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type)), S_OK);
  type->GetName(&name);
  EXPECT_EQ(Text(name), L"long");
  // PS_IsSystemType speaks of system classes, so a simple type like long answers FALSE.
  EXPECT_EQ(Property(type, L"PS_IsSystemType"), L"FALSE");
  type->Release();
  vars[0]->Release();

  // The events of a non-visual object, inherited by the message class.
  ASSERT_EQ(message->GetMethods(IID_IMT_MethodQuery, &list), S_OK);
  auto methods = Items<IMT_MethodQuery>(list, IID_IMT_MethodQuery);
  ASSERT_FALSE(methods.empty());
  // The message class adds no methods of its own, so each one listed is an event and names the
  // ancestor, not the class asked, as its declaring type.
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
  // A name that was never set is a failure, not an empty value.
  EXPECT_EQ(set->GetPropertyAsString(key, &value), E_FAIL);
  EXPECT_EQ(set->SetPropertyAsString(key, first), S_OK);
  EXPECT_EQ(set->SetPropertyAsString(key, second), S_OK);
  // Reads through a newly queried property set and in another case: the value is kept with the
  // class object, and names are matched without regard to case.
  EXPECT_EQ(Property(message, L"kxcom_progid"), L"two");
  key->Release();
  KcStringCreate(L"PS_IsSystemType", &key);
  // Names with the PS_ prefix are worked out from the class, so a write is refused and the answer
  // stays as it was.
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
  // Reads the names from the enumerator's present position to its end and releases both the
  // objects and the enumerator.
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
  // Reading a clone to its end gives the full list while the original stays at its start.
  IEnumUnknown* whole = nullptr;
  ASSERT_EQ(list->Clone(&whole), S_OK);
  const std::vector<std::wstring> every = names(whole);
  // With two names or more, something is left after the first, so the clone taken from the middle
  // has names to compare.
  ASSERT_GE(every.size(), 2u);

  IUnknown* items[2] = {};
  // Without a place for the count, a caller asking for two could not tell how many it got, so the
  // call fails. It must not move the position either: the single fetch below is followed by the
  // second name.
  EXPECT_EQ(list->Next(2, items, nullptr), E_POINTER);
  ULONG got = 0;
  ASSERT_EQ(list->Next(1, items, &got), S_OK);
  ASSERT_EQ(got, 1u);
  items[0]->Release();
  IEnumUnknown* rest = nullptr;
  // This clone is taken after one object, so it begins at the second. Reading it does not move the
  // original.
  ASSERT_EQ(list->Clone(&rest), S_OK);
  EXPECT_EQ(names(rest), std::vector<std::wstring>(every.begin() + 1, every.end()));

  // One object has already been fetched, so skipping as many as the whole list holds runs out one
  // short and answers S_FALSE. The position is then at the end, where Next gives nothing and a
  // count of 0.
  EXPECT_EQ(list->Skip(static_cast<ULONG>(every.size())), S_FALSE);
  EXPECT_EQ(list->Next(1, items, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  // Skipping exactly to the end passes over every object asked for.
  ASSERT_EQ(list->Reset(), S_OK);
  EXPECT_EQ(list->Skip(static_cast<ULONG>(every.size())), S_OK);
  // Skipping nothing succeeds even at the end.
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
  // Returns the index of the type within the group, not a handle. The next declaration passes it
  // on as the ancestor, in the place where a system class's code stands here.
  const uint32_t base =
      RtDeclareType(session, group, L"u_base", 2, 0, RT_SYS_NONVISUALOBJECT, RT_NO_ENTRY, 0, &overflow);
  const uint32_t child = RtDeclareType(session, group, L"u_child", 2, 0, base, RT_NO_ENTRY, 1, &overflow);
  auto routine = [&](uint32_t cls, const wchar_t* name, int access, uint32_t result) {
    RtRoutineDecl decl{};
    decl.name = name;
    decl.access = access;
    decl.return_type = result;
    // Marks the routine as having no event token; the zeroed declaration would otherwise carry
    // token 0.
    decl.event_token = RT_NO_INDEX;
    // Starts at -1, so the 0 expected after the call must have been written by it.
    int status = -1;
    RtDeclareRoutine(session, group, cls, &decl, &status);
    EXPECT_EQ(status, 0);
  };
  routine(base, L"of_shared", 0, RT_T_LONG);
  routine(base, L"of_base", 0, RT_T_NONE);
  // Redeclares the ancestor's routine, so of_shared must appear once in the methods below, with
  // u_child as its owner.
  routine(child, L"of_shared", 0, RT_T_LONG);
  routine(child, L"of_hidden", 1, RT_T_STRING);

  const uint32_t handle = RtFindClassHandle(session, nullptr, L"U_CHILD");
  // The search ignores case, and the handle it gives is built from the group's id in the low half
  // and the type's index in the high half.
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
    // Puts name, owner, access and kind in one line, so a single comparison covers all four.
    // Access 1 reads as private, and a routine without a result reads as a subroutine.
    seen.push_back(Text(name) + L" " + Text(owner) + L" " + Property(m, L"PS_AccessQualifier") + L" " +
                   Property(m, L"PS_RoutineType"));
    declaring->Release();
    m->Release();
  }
  type->Release();
  ASSERT_GE(seen.size(), 3u);
  // Only the first three are compared, because methods of the system ancestor may follow those
  // declared here.
  EXPECT_EQ(std::vector<std::wstring>(seen.begin(), seen.begin() + 3),
            (std::vector<std::wstring>{L"of_shared u_child public function", L"of_hidden u_child private function",
                                       L"of_base u_base public subroutine"}));

  // Asks for the class's own public scripts, which leaves of_shared alone, since of_hidden is
  // private and of_base belongs to the ancestor.
  RtScriptList* scripts = RtListClassScripts(session, handle, 1, 1);
  ASSERT_NE(scripts, nullptr);
  ASSERT_EQ(scripts->count, 1u);
  RtScriptPrototype* p = RtGetScriptPrototype(session, handle, scripts->scripts[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, L"of_shared");
  EXPECT_STREQ(p->return_type, L"long");
  EXPECT_EQ(p->is_event, 0);
  EXPECT_EQ(p->arg_count, 0u);
  // The prototype and the list are separate blocks owned by the caller, and each is given back
  // through the session.
  RtSessionFree(session, p);
  RtSessionFree(session, scripts);
  // With both arguments 0 the private of_hidden is listed as well.
  scripts = RtListClassScripts(session, handle, 0, 0);
  ASSERT_NE(scripts, nullptr);
  EXPECT_EQ(scripts->count, 2u);
  RtSessionFree(session, scripts);
  // The class has two scripts of its own, so number 7 is past its table and gives null.
  EXPECT_EQ(RtGetScriptPrototype(session, handle, 7), nullptr);
  EXPECT_EQ(RtListClassScripts(session, RT_CLASS_NOT_FOUND, 1, 1), nullptr);
}

// The prototype's full outputs: the ancestors' scripts with their depth and inherited mark,
// access, the outside library, the no-value marker, the signature text, and the member test
// through the ancestors.
TEST_F(MetaTest, FullPrototypesAndInheritedScripts) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"u_child", nullptr));
  int overflow = 0;
  const uint32_t base =
      RtDeclareType(session, group, L"u_base", 2, 0, RT_SYS_NONVISUALOBJECT, RT_NO_ENTRY, 0, &overflow);
  const uint32_t child = RtDeclareType(session, group, L"u_child", 2, 0, base, RT_NO_ENTRY, 0, &overflow);
  auto routine = [&](uint32_t cls, const wchar_t* name, int access, uint32_t result, const wchar_t* library,
                     std::vector<std::pair<uint32_t, int>> args) {
    std::vector<RtArgDesc> descs;
    for (const auto& [type, mode] : args) {
      RtArgDesc a{};
      // An argument's name is stored in the group's data, and the descriptor holds its offset
      // there. The size covers two characters and the closing zero.
      a.name = RtAddGroupData(session, group, L"ax", 0, 1, 3 * sizeof(wchar_t));
      // Marks the argument as no array, which the prototype reports below as is_array 0 and null
      // bounds.
      a.bounds = 0xFFFF;
      a.type = static_cast<uint16_t>(type);
      // The pass mode sits one bit up in the flags: mode 1 is stored as 2 and mode 3 as 6, and the
      // prototype gives back 1 and 3.
      a.flags = static_cast<uint16_t>(mode << 1);
      descs.push_back(a);
    }
    RtRoutineDecl decl{};
    decl.name = name;
    decl.access = access;
    decl.return_type = result;
    decl.library = library;
    decl.library_kind = library ? 2 : 0;
    // The declaration only points into the vector, so the vector must stay alive and unchanged
    // until RtDeclareRoutine returns.
    decl.args = descs.data();
    decl.arg_count = static_cast<uint32_t>(descs.size());
    decl.event_token = RT_NO_INDEX;
    int status = -1;
    const uint32_t script = RtDeclareRoutine(session, group, cls, &decl, &status);
    EXPECT_EQ(status, 0) << name;
    return script;
  };
  routine(base, L"of_shared", 0, RT_T_LONG, nullptr, {{RT_T_STRING, 0}});
  // The returned script number counts within the class that declares the routine; further down it
  // is combined with a depth to reach the routine from the child.
  const uint32_t ofBase = routine(base, L"of_base", 0, RT_T_NONE, nullptr, {});
  // Private in the ancestor, so it shows up only in the case that asks for inherited scripts and
  // not just public ones.
  routine(base, L"of_secret", 1, RT_T_LONG, nullptr, {});
  routine(child, L"of_shared", 0, RT_T_LONG, nullptr, {{RT_T_STRING, 0}});
  routine(child, L"of_ext", 0, RT_T_LONG, L"k.dll", {{RT_T_LONG, 1}, {RT_T_STRING, 3}});
  const uint32_t handle = RtFindClassHandle(session, nullptr, L"u_child");
  ASSERT_NE(handle, RT_CLASS_NOT_FOUND);

  // Own scripts only without the flag; with it the ancestor's that the child does not
  // redeclare follow, the private one left out when only public ones are asked for.
  struct Case {
    int functions, publicOnly;
    std::vector<std::wstring> names;
  };
  for (const Case& c :
       {Case{1, 1, {L"of_shared", L"of_ext"}}, Case{1 | RT_SCRIPTS_INHERITED, 1, {L"of_shared", L"of_ext", L"of_base"}},
        Case{1 | RT_SCRIPTS_INHERITED, 0, {L"of_shared", L"of_ext", L"of_base", L"of_secret"}}}) {
    RtScriptList* list = RtListClassScripts(session, handle, c.functions, c.publicOnly);
    ASSERT_NE(list, nullptr);
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < list->count; ++i) {
      RtScriptPrototype* p = RtGetScriptPrototype(session, handle, list->scripts[i]);
      ASSERT_NE(p, nullptr);
      names.push_back(p->name);
      // The upper half of a script number tells how many steps up the chain the routine was
      // declared, so a depth above 0 means inherited.
      EXPECT_EQ(p->inherited, RT_SCRIPT_DEPTH(list->scripts[i]) > 0 ? 1 : 0) << p->name;
      RtSessionFree(session, p);
    }
    EXPECT_EQ(names, c.names) << c.functions << " " << c.publicOnly;
    RtSessionFree(session, list);
  }

  // Depth 1 in the high half and the ancestor's own script number in the low half. With number 1,
  // for the second routine of u_base, this is 0x10001.
  const uint32_t inherited = (1u << 16) | ofBase;
  RtScriptPrototype* p = RtGetScriptPrototype(session, handle, inherited);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, L"of_base");
  // A routine without a result gets a marker text as its return type, so the field can be read
  // without a null check.
  EXPECT_STREQ(p->return_type, RT_NO_VALUE_TYPE);
  EXPECT_EQ(p->inherited, 1);
  EXPECT_EQ(p->external_library, nullptr);
  EXPECT_EQ(p->access, 0);
  RtSessionFree(session, p);
  wchar_t* signature = RtScriptSource(session, handle, inherited);
  ASSERT_NE(signature, nullptr);
  // No arguments and no result leave just the brackets.
  EXPECT_STREQ(signature, L"()");
  RtSessionFree(session, signature);

  // A number with a zero high half means the class's own table, where of_ext stands second after
  // of_shared.
  p = RtGetScriptPrototype(session, handle, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, L"of_ext");
  EXPECT_STREQ(p->external_library, L"k.dll");
  EXPECT_EQ(p->is_external, 1);
  EXPECT_EQ(p->inherited, 0);
  ASSERT_EQ(p->arg_count, 2u);
  EXPECT_STREQ(p->args[0].type, L"long");
  EXPECT_EQ(p->args[0].pass_mode, 1);
  EXPECT_EQ(p->args[1].pass_mode, 3);
  EXPECT_EQ(p->args[0].is_array, 0);
  EXPECT_EQ(p->args[0].bounds, nullptr);
  RtSessionFree(session, p);
  signature = RtScriptSource(session, handle, 1);
  ASSERT_NE(signature, nullptr);
  // Each argument is written as its pass mode and type, and the result follows the brackets. R
  // goes with mode 1 and O with mode 3; #2 is long, as argument and as result, and #6 is string.
  EXPECT_STREQ(signature, L"(R#2O#6)#2");
  RtSessionFree(session, signature);

  // Past the top, or past the ancestor's table: no script.
  EXPECT_EQ(RtGetScriptPrototype(session, handle, (9u << 16) | 0), nullptr);
  // Depth 1 is good here, but u_base has no script 9, so the number is checked against the table
  // of the ancestor and not only against the chain.
  EXPECT_EQ(RtGetScriptPrototype(session, handle, (1u << 16) | 9), nullptr);
  EXPECT_EQ(RtScriptSource(session, handle, 9), nullptr);

  // The test finds routines by name too, without regard to case. It looks up the chain but not
  // down: the child sees the ancestor's of_base, while u_base doesn't see of_ext.
  EXPECT_EQ(RtClassHasVariable(session, handle, L"OF_BASE"), 1);
  EXPECT_EQ(RtClassHasVariable(session, handle, L"of_ext"), 1);
  EXPECT_EQ(RtClassHasVariable(session, RtFindClassHandle(session, nullptr, L"u_base"), L"of_ext"), 0);
  EXPECT_EQ(RtClassHasVariable(session, handle, L"of_none"), 0);
  EXPECT_EQ(RtClassHasVariable(session, RT_CLASS_NOT_FOUND, L"of_base"), 0);
  EXPECT_EQ(RtClassHasVariable(session, handle, nullptr), 0);

  // The routines as meta-model methods: their arguments' types through the routine table's
  // count and vector (null without arguments) and through the run time's enumeration after it.
  auto typeName = [&](IUnknown* argument) {
    // Leaves the argument's own reference to the caller and releases only the interfaces queried
    // here. Anything that is no variable gives "(none)".
    IMT_VariableQuery* variable = nullptr;
    if (!argument || FAILED(argument->QueryInterface(IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable))))
      return std::wstring(L"(none)");
    IMT_TypeQuery* type = nullptr;
    IKcString* name = nullptr;
    if (SUCCEEDED(variable->GetType(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type)))) type->GetName(&name);
    if (type) type->Release();
    variable->Release();
    return Text(name);
  };
  IMT_TypeQuery* type = Type(handle);
  IEnumUnknown* list = nullptr;
  ASSERT_EQ(type->GetMethods(IID_IMT_MethodQuery, &list), S_OK);
  std::vector<std::wstring> seen;
  for (IMT_MethodQuery* m : Items<IMT_MethodQuery>(list, IID_IMT_MethodQuery)) {
    IKcString* name = nullptr;
    m->GetName(&name);
    std::wstring line = Text(name);
    int32_t count = -1;
    EXPECT_EQ(m->GetNumArgs(&count), S_OK);
    line += L" " + std::to_wstring(count) + L":";
    int32_t listed = -1, varArgs = -1;
    // Starts as a non-null value, so the null expected for a routine without arguments must have
    // been written by the call.
    IKX_DynamicVector* arguments = reinterpret_cast<IKX_DynamicVector*>(1);
    EXPECT_EQ(m->GetArgList(IID_IMT_VariableQuery, &listed, &arguments, &varArgs), S_OK);
    EXPECT_EQ(listed, count);
    EXPECT_EQ(varArgs, 0);
    EXPECT_EQ(arguments == nullptr, count == 0);
    for (int32_t i = 0; arguments && i < listed; ++i) {
      IUnknown* argument = nullptr;
      EXPECT_EQ(arguments->GetAt(i, &argument), S_OK);
      line += L" " + typeName(argument);
      // GetAt hands out a reference for each argument, and it is released once the type name has
      // been read.
      if (argument) argument->Release();
    }
    if (arguments) {
      // The valid indexes end at one less than the count. Asking for the count itself fails and
      // sets the pointer to null.
      IUnknown* past = reinterpret_cast<IUnknown*>(1);
      EXPECT_EQ(arguments->GetAt(listed, &past), E_INVALIDARG);
      EXPECT_EQ(past, nullptr);
      arguments->Release();
    }
    IMT_RuntimeMethod* runtime = nullptr;
    ASSERT_EQ(m->QueryInterface(IID_IMT_RuntimeMethod, reinterpret_cast<void**>(&runtime)), S_OK);
    IEnumUnknown* each = nullptr;
    ASSERT_EQ(runtime->GetArguments(IID_IMT_VariableQuery, &each), S_OK);
    // Types before the bar come from the vector and types after it from the enumeration, so each
    // expected line has the same list on both sides.
    line += L" |";
    for (IMT_VariableQuery* argument : Items<IMT_VariableQuery>(each, IID_IMT_VariableQuery)) {
      line += L" " + typeName(argument);
      argument->Release();
    }
    runtime->Release();
    seen.push_back(line);
    m->Release();
  }
  type->Release();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(std::vector<std::wstring>(seen.begin(), seen.begin() + 3),
            (std::vector<std::wstring>{L"of_shared 1: string | string", L"of_ext 2: long string | long string",
                                       L"of_base 0: |"}));
}

// Events are listed apart from functions, the private ones only when asked for.
TEST_F(MetaTest, ClassEventsApartFromFunctions) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"w_main", nullptr));
  int overflow = 0;
  const uint32_t cls = RtDeclareType(session, group, L"w_main", 2, 0, RT_SYS_WINDOW, RT_NO_ENTRY, 0, &overflow);
  auto routine = [&](const wchar_t* name, int event, int access) {
    RtRoutineDecl decl{};
    decl.name = name;
    decl.event = event;
    decl.access = access;
    // The event gets a long result and the function none, so the two kinds differ in their result
    // as well as in the event flag.
    decl.return_type = event ? RT_T_LONG : RT_T_NONE;
    decl.event_token = RT_NO_INDEX;
    int status = -1;
    const uint32_t script = RtDeclareRoutine(session, group, cls, &decl, &status);
    EXPECT_EQ(status, 0);
    return script;
  };
  const uint32_t clicked = routine(L"ue_clicked", 1, 0);
  routine(L"of_work", 0, 0);
  const uint32_t secret = routine(L"ue_secret", 1, 1);
  const uint32_t handle = RtFindClassHandle(session, nullptr, L"w_main");
  ASSERT_NE(handle, RT_CLASS_NOT_FOUND);

  struct Case {
    int publicOnly;
    std::vector<uint32_t> scripts;
  };
  // The function of_work was declared between the two events and appears in neither case. The
  // entries are script numbers, compared with those that RtDeclareRoutine returned.
  for (const Case& c : {Case{1, {clicked}}, Case{0, {clicked, secret}}}) {
    RtScriptList* events = RtListClassEvents(session, handle, c.publicOnly);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(events->scripts, events->scripts + events->count), c.scripts) << c.publicOnly;
    RtSessionFree(session, events);
  }
  // A number from the events list can be given to RtGetScriptPrototype as it is; events and
  // functions share one numbering.
  RtScriptPrototype* p = RtGetScriptPrototype(session, handle, clicked);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->is_event, 1);
  RtSessionFree(session, p);
  EXPECT_EQ(RtListClassEvents(session, RT_CLASS_NOT_FOUND, 0), nullptr);
  EXPECT_EQ(RtListClassEvents(nullptr, handle, 0), nullptr);
}

// The classes of a group by the system class they derive from, through a user ancestor too.
TEST_F(MetaTest, ClassEntriesOfASystemClass) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"app", nullptr));
  int overflow = 0;
  // The ancestor may be a system class's code or the index of a type declared earlier in the
  // group, so n_base must be declared before n_child.
  auto declare = [&](const wchar_t* name, uint32_t ancestor) {
    return RtDeclareType(session, group, name, 2, 0, ancestor, RT_NO_ENTRY, 0, &overflow);
  };
  declare(L"s_point", RT_SYS_STRUCTURE);
  const uint32_t base = declare(L"n_base", RT_SYS_NONVISUALOBJECT);
  declare(L"n_child", base);
  declare(L"w_frame", RT_SYS_WINDOW);
  declare(L"s_size", RT_SYS_STRUCTURE);

  struct Case {
    uint32_t code;
    std::vector<std::wstring> names;
  };
  // n_child is listed under nonvisualobject because its ancestor n_base derives from it.
  // RT_LIST_CLASSES takes classes of every kind here except the structures. The group's own name,
  // app, was never declared as a type and is in none of the lists.
  const Case cases[] = {{RT_SYS_STRUCTURE, {L"s_point", L"s_size"}},
                        {RT_SYS_NONVISUALOBJECT, {L"n_base", L"n_child"}},
                        {RT_SYS_WINDOW, {L"w_frame"}},
                        {RT_SYS_MENU, {}},
                        {RT_LIST_CLASSES, {L"n_base", L"n_child", L"w_frame"}}};
  for (const Case& c : cases) {
    // Starts at 99 so that the menu case, which has no classes, shows the count being set to 0.
    uint32_t count = 99;
    RtClassEntryRef* refs = RtListClassEntries(session, group, c.code, &count);
    std::vector<std::wstring> names;
    for (uint32_t k = 0; refs && k < count; ++k) {
      names.push_back(refs[k].name);
      // Each handle must be the one that a search by name gives, so the list can be used without a
      // second lookup.
      EXPECT_EQ(refs[k].handle, RtFindClassHandle(session, nullptr, refs[k].name)) << refs[k].name;
    }
    EXPECT_EQ(names, c.names) << c.code;
    EXPECT_EQ(count, c.names.size());
    if (refs) RtSessionFree(session, refs);
  }
  uint32_t count = 5;
  // A null group gives null and still sets the count to 0.
  EXPECT_EQ(RtListClassEntries(session, nullptr, RT_SYS_STRUCTURE, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

// The enumerated types of a group and their values; the system group's too.
TEST_F(MetaTest, EnumeratedTypesAndTheirValues) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"app", nullptr));
  int overflow = 0;
  RtDeclareType(session, group, L"n_plain", 2, 0, RT_SYS_NONVISUALOBJECT, RT_NO_ENTRY, 0, &overflow);
  // The 1 after the 2 makes this an enumerated type, where n_plain has 0; it has no ancestor.
  const uint32_t color = RtDeclareType(session, group, L"color", 2, 1, RT_NO_ENTRY, RT_NO_ENTRY, 0, &overflow);
  EXPECT_EQ(RtAddEnumValue(session, group, color, L"red", 0, 0), 1);
  // The 1 says that the value 7 is given. The entries around it pass 0 and are numbered on: red
  // starts at 0, green is 7 and blue follows with 8.
  EXPECT_EQ(RtAddEnumValue(session, group, color, L"green", 1, 7), 1);
  EXPECT_EQ(RtAddEnumValue(session, group, color, L"blue", 0, 0), 1);
  RtFinishEnumeration(session, group, color);
  // An enumeration without values is still a type of the group: it is listed by name below but has
  // no values to list.
  const uint32_t empty = RtDeclareType(session, group, L"nothing", 2, 1, RT_NO_ENTRY, RT_NO_ENTRY, 0, &overflow);
  RtFinishEnumeration(session, group, empty);

  uint32_t count = 0;
  RtClassEntryRef* refs = RtListEntryRefs(session, group, &count);
  ASSERT_NE(refs, nullptr);
  std::vector<std::wstring> names;
  for (uint32_t k = 0; k < count; ++k) names.push_back(refs[k].name);
  // Only the enumerated types are listed, in the order they were declared; the class n_plain is
  // left out.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"color", L"nothing"}));
  const uint32_t colorHandle = refs[0].handle;
  EXPECT_EQ(colorHandle, RtGroupId(group) | ((color & RT_TYPE_INDEX_MASK) << 16));
  RtSessionFree(session, refs);

  RtEnumeratedValue* values = RtListEnumeratedValues(session, colorHandle, &count);
  ASSERT_NE(values, nullptr);
  std::vector<std::pair<std::wstring, int32_t>> pairs;
  for (uint32_t k = 0; k < count; ++k) pairs.emplace_back(values[k].name, values[k].value);
  EXPECT_EQ(pairs, (std::vector<std::pair<std::wstring, int32_t>>{{L"red", 0}, {L"green", 7}, {L"blue", 8}}));
  RtSessionFree(session, values);

  // No values: an empty type, a class that is no enumeration, no class.
  const uint32_t plain = RtFindClassHandle(session, nullptr, L"n_plain");
  for (uint32_t handle : {RtGroupId(group) | ((empty & RT_TYPE_INDEX_MASK) << 16), plain, RT_CLASS_NOT_FOUND}) {
    // Set again for each handle, so the 0 expected afterwards is written by that very call.
    count = 9;
    EXPECT_EQ(RtListEnumeratedValues(session, handle, &count), nullptr) << handle;
    EXPECT_EQ(count, 0u);
  }

  // The system group declares enumerated types of its own, each with values.
  refs = RtListEntryRefs(session, RtSystemGroup(session), &count);
  ASSERT_NE(refs, nullptr);
  ASSERT_GT(count, 0u);
  uint32_t valueCount = 0;
  // The handle belongs to the system group and is used like one from an ordinary group.
  RtEnumeratedValue* first = RtListEnumeratedValues(session, refs[0].handle, &valueCount);
  EXPECT_NE(first, nullptr) << refs[0].name;
  EXPECT_GT(valueCount, 0u);
  if (first) RtSessionFree(session, first);
  RtSessionFree(session, refs);
  EXPECT_EQ(RtListEntryRefs(nullptr, group, &count), nullptr);
}

// The classes of one system kind over every group of the session, a name in two groups twice.
TEST_F(MetaTest, ClassNamesOfAKindOverAllGroups) {
  int overflow = 0;
  RtClassGroup* first = RtGetClassGroup(session, RtCreateClassGroup(session, L"lib_one", nullptr));
  RtClassGroup* second = RtGetClassGroup(session, RtCreateClassGroup(session, L"lib_two", nullptr));
  RtDeclareType(session, first, L"w_main", 2, 0, RT_SYS_WINDOW, RT_NO_ENTRY, 0, &overflow);
  RtDeclareType(session, first, L"s_point", 2, 0, RT_SYS_STRUCTURE, RT_NO_ENTRY, 0, &overflow);
  RtDeclareType(session, second, L"w_main", 2, 0, RT_SYS_WINDOW, RT_NO_ENTRY, 0, &overflow);
  RtDeclareType(session, second, L"w_about", 2, 0, RT_SYS_WINDOW, RT_NO_ENTRY, 0, &overflow);

  uint32_t count = 0;
  // No group is passed, since the search runs over the whole session.
  RtClassEntryRef* refs = RtListClassNamesOfKind(session, RT_SYS_WINDOW, &count);
  ASSERT_NE(refs, nullptr);
  std::vector<std::pair<std::wstring, uint32_t>> seen;
  // The low half of a handle is the group's id, which tells the two classes named w_main apart.
  for (uint32_t k = 0; k < count; ++k) seen.emplace_back(refs[k].name, refs[k].handle & 0xFFFF);
  // The order is by group and then by declaration within the group. The structure s_point is left
  // out.
  EXPECT_EQ(seen, (std::vector<std::pair<std::wstring, uint32_t>>{
                      {L"w_main", RtGroupId(first)}, {L"w_main", RtGroupId(second)}, {L"w_about", RtGroupId(second)}}));
  RtSessionFree(session, refs);
  count = 4;
  EXPECT_EQ(RtListClassNamesOfKind(session, RT_SYS_MENU, &count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(RtListClassNamesOfKind(nullptr, RT_SYS_WINDOW, &count), nullptr);
}

// A class's variables as descriptors: the ancestor's first, marked inherited; access,
// arrays and constants as declared.
TEST_F(MetaTest, ClassVariableDescriptors) {
  // Fixes the descriptor's layout: a field added or a change in packing alters the size and stops
  // the build here.
  static_assert(sizeof(RtVariableDescriptor) == 74);
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"u_child", nullptr));
  int overflow = 0;
  const uint32_t base =
      RtDeclareType(session, group, L"u_base", 2, 0, RT_SYS_NONVISUALOBJECT, RT_NO_ENTRY, 0, &overflow);
  const uint32_t child = RtDeclareType(session, group, L"u_child", 2, 0, base, RT_NO_ENTRY, 0, &overflow);
  // The access stands in the declaration's flags from bit 14 up: private is 0x4000 and protected
  // 0x8000, and the descriptor reports them as 1 and 2.
  constexpr uint32_t kPrivate = 1u << 14, kProtected = 2u << 14;
  EXPECT_NE(RtDeclareClassVariable(session, group, base, L"il_count", 0, 0, RT_T_LONG, &overflow), RT_NO_INDEX);
  // The 1 after the access makes the variable a constant, which the descriptor reports as not
  // writable.
  EXPECT_NE(RtDeclareClassVariable(session, group, base, L"MAX_ROWS", kProtected, 1, RT_T_INT, &overflow), RT_NO_INDEX);
  // The lower and upper bound of the single dimension, so the array runs from 1 to 5. The buffer
  // below is sized by the same number of dimensions.
  int32_t pairs[] = {1, 5};
  unsigned char bounds[RT_BOUNDS_BYTES(1)];
  ASSERT_EQ(RtMakeArrayBounds(session, bounds, 1, 2, pairs), 1);
  EXPECT_NE(
      RtDeclareClassArray(session, group, child, L"is_names", kPrivate | 0x2000, 0, RT_T_STRING, bounds, &overflow),
      RT_NO_INDEX);
  const uint32_t baseHandle = RtFindClassHandle(session, nullptr, L"u_base");
  const uint32_t childHandle = RtFindClassHandle(session, nullptr, L"u_child");

  struct Row {
    std::wstring name;
    uint32_t type;
    uint32_t variable;
    uint16_t array;
    int32_t access;
    uint32_t flags;
    uint32_t declaring;
  };
  auto rows = [&](uint32_t handle) {
    uint32_t count = 0;
    RtVariableDescriptor* list = RtListClassVariables(session, handle, &count);
    std::vector<Row> out;
    for (uint32_t k = 0; list && k < count; ++k) {
      const RtVariableDescriptor& d = list[k];
      // No separate read or write access was declared, so both follow the general one.
      EXPECT_EQ(d.read_access, d.access);
      EXPECT_EQ(d.write_access, d.access);
      // The name is copied into the row, so the rows stay good after the list is freed.
      out.push_back({d.name, d.type, d.variable, d.array_flags, d.access, d.flags, d.declaring});
    }
    if (list) RtSessionFree(session, list);
    return out;
  };
  // Compares size first and then each field in turn. It gives only true or false, so a failure
  // doesn't say which row differs.
  auto same = [](const std::vector<Row>& a, const std::vector<Row>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (a[k].name != b[k].name || a[k].type != b[k].type || a[k].variable != b[k].variable ||
          a[k].array != b[k].array || a[k].access != b[k].access || a[k].flags != b[k].flags ||
          a[k].declaring != b[k].declaring)
        return false;
    return true;
  };
  // The variable number counts within the declaring class: il_count and is_names are both 0, and
  // the declaring handle tells them apart. Only the ancestor's two rows carry the inherited mark.
  const std::vector<Row> ofChild{
      {L"il_count", RT_T_LONG, 0, 0, 0, RT_VARDESC_INHERITED, baseHandle},
      {L"MAX_ROWS", RT_T_INT, 1, 0, 2, RT_VARDESC_INHERITED | RT_VARDESC_NOT_WRITABLE, baseHandle},
      {L"is_names", RT_T_STRING, 0, RT_VARDESC_ARRAY, 1, 0, childHandle}};
  // The same two variables seen from the class that declares them: the inherited mark is gone,
  // while the constant keeps its not-writable mark.
  const std::vector<Row> ofBase{{L"il_count", RT_T_LONG, 0, 0, 0, 0, baseHandle},
                                {L"MAX_ROWS", RT_T_INT, 1, 0, 2, RT_VARDESC_NOT_WRITABLE, baseHandle}};
  EXPECT_TRUE(same(rows(childHandle), ofChild));
  EXPECT_TRUE(same(rows(baseHandle), ofBase));
  uint32_t count = 3;
  EXPECT_EQ(RtListClassVariables(session, RT_CLASS_NOT_FOUND, &count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(RtListClassVariables(nullptr, childHandle, &count), nullptr);
}

// The child objects of a class are the classes declared within it, not those of its children.
TEST_F(MetaTest, ChildObjectsDeclaredWithinAClass) {
  RtClassGroup* group = RtGetClassGroup(session, RtCreateClassGroup(session, L"w_main", nullptr));
  int overflow = 0;
  const uint32_t window = RtDeclareType(session, group, L"w_main", 2, 0, RT_SYS_WINDOW, RT_NO_ENTRY, 0, &overflow);
  // Ancestor and container are separate arguments: the panel derives from the system user object
  // and is declared within the window. The container is given as an index in the group, so it has
  // to be declared first.
  const uint32_t panel = RtDeclareType(session, group, L"uo_panel", 0, 0, RT_SYS_USEROBJECT, window, 0, &overflow);
  RtDeclareType(session, group, L"s_local", 0, 0, RT_SYS_STRUCTURE, window, 0, &overflow);
  // Lies within the panel, so it must not appear among the window's child objects.
  RtDeclareType(session, group, L"uo_inner", 0, 0, RT_SYS_USEROBJECT, panel, 0, &overflow);
  RtDeclareType(session, group, L"n_helper", 0, 0, RT_SYS_NONVISUALOBJECT, window, 0, &overflow);
  RtDeclareType(session, group, L"w_other", 2, 0, RT_SYS_WINDOW, RT_NO_ENTRY, 0, &overflow);
  const uint32_t windowHandle = RtFindClassHandle(session, nullptr, L"w_main");
  // Built by hand from the group's id and the panel's index instead of being searched for by name.
  const uint32_t panelHandle = RtGroupId(group) | ((panel & RT_TYPE_INDEX_MASK) << 16);

  struct Case {
    uint32_t handle;
    uint32_t code;
    int mode;
    std::vector<std::wstring> names;
  };
  // The structure s_local is left out of the class list and comes only when structures are asked
  // for. Mode 1 gives nothing for the same window that has two classes in mode 2, and a class
  // without children gives an empty list, as does a handle that names none.
  const Case cases[] = {{windowHandle, RT_LIST_CLASSES, 2, {L"uo_panel", L"n_helper"}},
                        {windowHandle, RT_SYS_USEROBJECT, 2, {L"uo_panel"}},
                        {windowHandle, RT_SYS_STRUCTURE, 2, {L"s_local"}},
                        {panelHandle, RT_LIST_CLASSES, 2, {L"uo_inner"}},
                        {RtFindClassHandle(session, nullptr, L"w_other"), RT_LIST_CLASSES, 2, {}},
                        {windowHandle, RT_LIST_CLASSES, 1, {}},
                        {RT_CLASS_NOT_FOUND, RT_LIST_CLASSES, 2, {}}};
  for (const Case& c : cases) {
    // Starts at 7, so the cases with no names prove that the count is set to 0.
    uint32_t count = 7;
    RtClassEntryRef* refs = RtListChildObjects(session, c.handle, c.code, c.mode, &count);
    std::vector<std::wstring> names;
    for (uint32_t k = 0; refs && k < count; ++k) {
      names.push_back(refs[k].name);
      // A child object belongs to the same group as the class it is declared in.
      EXPECT_EQ(refs[k].handle & 0xFFFF, RtGroupId(group));
    }
    EXPECT_EQ(names, c.names) << c.handle << " " << c.code << " " << c.mode;
    EXPECT_EQ(count, c.names.size());
    if (refs) RtSessionFree(session, refs);
  }
}

}  // namespace
