// kxnetmeta's editable meta-type objects through its exports: what an empty object answers,
// the back-links members get, lookups and collections, enumerations, routine arguments,
// variable values, property sets, subscriptions and the enumerators handed out.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kxnetmeta/kxnetmeta.h"

namespace {

constexpr HRESULT kNoMoreFiles = static_cast<HRESULT>(0x80070012);

HMODULE Library() {
  static HMODULE module = LoadLibraryW(L"kxnetmeta.dll");
  return module;
}

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(Library(), name)));
}

// An owned reference.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* held) : p(held) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** out() { return &p; }
  void** vout() { return reinterpret_cast<void**>(&p); }
};

Ref<IKcString> Str(const wchar_t* text) {
  Ref<IKcString> made;
  KcStringCreate(text, made.out());
  return Ref<IKcString>(made.p ? (made.p->AddRef(), made.p) : nullptr);
}

std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"(null)";
  return chars;
}

Ref<IMT_TypeModify> NewType(const wchar_t* name) {
  Ref<IMT_TypeModify> type;
  EXPECT_EQ(Export<KX_CreateTypeModifyFn>("CreateTypeModify")(type.out()), S_OK);
  if (type.p && name) type->SetName(Str(name).p);
  return Ref<IMT_TypeModify>(type.p ? (type.p->AddRef(), type.p) : nullptr);
}

Ref<IMT_MethodModify> NewMethod(const wchar_t* name) {
  Ref<IMT_MethodModify> method;
  EXPECT_EQ(Export<KX_CreateMethodModifyFn>("CreateMethodModify")(method.out()), S_OK);
  if (method.p && name) method->SetName(Str(name).p);
  return Ref<IMT_MethodModify>(method.p ? (method.p->AddRef(), method.p) : nullptr);
}

Ref<IMT_VariableModify> NewVariable(const wchar_t* name) {
  Ref<IMT_VariableModify> variable;
  EXPECT_EQ(Export<KX_CreateVariableModifyFn>("CreateVariableModify")(variable.out()), S_OK);
  if (variable.p && name) variable->SetName(Str(name).p);
  return Ref<IMT_VariableModify>(variable.p ? (variable.p->AddRef(), variable.p) : nullptr);
}

template <class Query, class From>
Ref<Query> As(From* object, REFIID iid) {
  Ref<Query> converted;
  EXPECT_EQ(object->QueryInterface(iid, converted.vout()), S_OK);
  return Ref<Query>(converted.p ? (converted.p->AddRef(), converted.p) : nullptr);
}

// The names of what an enumerator hands out, read through `name`.
template <class Query>
std::vector<std::wstring> Names(IEnumUnknown* members) {
  std::vector<std::wstring> names;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (members && members->Next(1, &member, &fetched) == S_OK && fetched == 1) {
    Ref<IUnknown> held(member);
    Ref<IKcString> name;
    static_cast<Query*>(static_cast<void*>(member))->GetName(name.out());
    names.push_back(Text(name.p));
  }
  return names;
}

TEST(MetaObjects, FactoriesAreExportedAndTakeNullOut) {
  ASSERT_NE(Library(), nullptr);
  EXPECT_EQ(Export<KX_CreateTypeModifyFn>("CreateTypeModify")(nullptr), E_POINTER);
  EXPECT_EQ(Export<KX_CreateMethodModifyFn>("CreateMethodModify")(nullptr), E_POINTER);
  EXPECT_EQ(Export<KX_CreateVariableModifyFn>("CreateVariableModify")(nullptr), E_POINTER);
}

TEST(MetaObjects, EmptyTypeAnswers) {
  auto type = NewType(nullptr);
  auto query = As<IMT_TypeQuery>(type.p, IID_IMT_TypeQuery);
  Ref<IEnumUnknown> variables, methods, nested;
  ASSERT_EQ(query->GetVariables(IID_IMT_VariableQuery, variables.out()), S_OK);
  EXPECT_TRUE(Names<IMT_VariableQuery>(variables.p).empty());
  ASSERT_EQ(query->GetMethods(IID_IMT_MethodQuery, methods.out()), S_OK);
  EXPECT_TRUE(Names<IMT_MethodQuery>(methods.p).empty());
  EXPECT_EQ(query->GetNestedTypes(IID_IMT_TypeQuery, nested.out()), kNoMoreFiles);
  EXPECT_EQ(nested.p, nullptr);

  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(query->GetAncestorType(IID_IMT_TypeQuery, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(query->GetDeclaringType(IID_IMT_TypeQuery, &out), E_FAIL);
  EXPECT_EQ(query->FindNestedType(Str(L"X").p, IID_IMT_TypeQuery, &out), kNoMoreFiles);
  EXPECT_EQ(query->FindVariable(Str(L"X").p, IID_IMT_VariableQuery, &out), E_FAIL);
  EXPECT_EQ(query->FindClassVariable(Str(L"X").p, IID_IMT_VariableQuery, &out), E_FAIL);
  EXPECT_EQ(query->FindEvent(Str(L"X").p, IID_IMT_MethodQuery, &out), E_FAIL);
  EXPECT_EQ(query->FindEventByID(0, IID_IMT_MethodQuery, &out), E_FAIL);
  int32_t number = -1;
  EXPECT_EQ(query->GetNumEnumElements(&number), E_FAIL);
  EXPECT_EQ(query->GetNumArrayDims(&number), E_FAIL);
  EXPECT_EQ(query->GetSystemTypeID(&number), S_OK);
  EXPECT_EQ(number, 0);
  MT_EnumElement element{};
  EXPECT_EQ(query->GetEnumerations(1, &element), E_FAIL);
  Ref<IKcString> text;
  EXPECT_EQ(query->GetVariableDefSource(text.out()), E_FAIL);
  EXPECT_EQ(query->GetName(text.out()), S_OK);
  EXPECT_EQ(text.p, nullptr);
  EXPECT_EQ(query->GetLibraryName(text.out()), S_OK);
  EXPECT_EQ(text.p, nullptr);
  EXPECT_EQ(query->GetQualifiedName(text.out()), S_OK);
  EXPECT_EQ(text.p, nullptr);
  EXPECT_EQ(query->GetOrderedNestedTypes(IID_IMT_TypeQuery, nested.out()), E_NOTIMPL);
  EXPECT_EQ(query->GetArrayInfo(0, &number, &number), E_NOTIMPL);
  EXPECT_EQ(type->Clone(IID_IMT_TypeQuery, &out), E_NOTIMPL);
}

// Which identifiers each class answers; IUnknown is the Modify part, IMT_Notify is not handed
// out.
TEST(MetaObjects, QueryInterfaceTables) {
  auto type = NewType(L"T");
  auto method = NewMethod(L"M");
  auto variable = NewVariable(L"V");
  struct Case {
    IUnknown* object;
    IID iid;
    HRESULT expected;
  };
  const Case cases[] = {
      {type.p, IID_IMT_TypeQuery, S_OK},
      {type.p, IID_IMT_TypeModify, S_OK},
      {type.p, IID_IMT_RootTypeModify, S_OK},
      {type.p, IID_IMT_TypeMisc, S_OK},
      {type.p, IID_IKX_PropertySet, S_OK},
      {type.p, IID_IMT_Notify, E_NOINTERFACE},
      {type.p, IID_IMT_MethodQuery, E_NOINTERFACE},
      {method.p, IID_IMT_MethodQuery, S_OK},
      {method.p, IID_IMT_MethodModify, S_OK},
      {method.p, IID_IMT_MethodMisc, S_OK},
      {method.p, IID_IKX_PropertySet, S_OK},
      {method.p, IID_IMT_Notify, E_NOINTERFACE},
      {method.p, IID_IMT_TypeQuery, E_NOINTERFACE},
      {variable.p, IID_IMT_VariableQuery, S_OK},
      {variable.p, IID_IMT_VariableModify, S_OK},
      {variable.p, IID_IMT_VariableMisc, S_OK},
      {variable.p, IID_IKX_PropertySet, S_OK},
      {variable.p, IID_IMT_Notify, E_NOINTERFACE},
      {variable.p, IID_IMT_EditableSession, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.object->QueryInterface(c.iid, &out), c.expected);
    if (c.expected == S_OK) {
      ASSERT_NE(out, nullptr);
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  Ref<IUnknown> identity;
  ASSERT_EQ(type->QueryInterface(IID_IUnknown, identity.vout()), S_OK);
  EXPECT_EQ(static_cast<void*>(identity.p), static_cast<void*>(type.p));
}

TEST(MetaObjects, MembersGetBackLinksAndLeaveByIdentity) {
  auto type = NewType(L"Orders");
  auto method = NewMethod(L"Total");
  auto variable = NewVariable(L"count");
  ASSERT_EQ(type->AddMethod(method.p), S_OK);
  ASSERT_EQ(type->AddVariable(variable.p), S_OK);

  auto methodQuery = As<IMT_MethodQuery>(method.p, IID_IMT_MethodQuery);
  Ref<IMT_TypeQuery> declaring;
  ASSERT_EQ(methodQuery->GetDeclaringType(IID_IMT_TypeQuery, declaring.vout()), S_OK);
  Ref<IKcString> name;
  declaring->GetName(name.out());
  EXPECT_EQ(Text(name.p), L"Orders");
  auto variableQuery = As<IMT_VariableQuery>(variable.p, IID_IMT_VariableQuery);
  Ref<IMT_TypeQuery> owner;
  ASSERT_EQ(variableQuery->GetDeclaringType(IID_IMT_TypeQuery, owner.vout()), S_OK);
  EXPECT_EQ(static_cast<void*>(owner.p), static_cast<void*>(declaring.p));

  // Removal by another interface pointer of the same object.
  EXPECT_EQ(type->RemoveMethod(methodQuery.p), S_OK);
  EXPECT_EQ(type->RemoveVariable(variableQuery.p), S_OK);
  EXPECT_EQ(type->RemoveMethod(methodQuery.p), S_FALSE);
  auto query = As<IMT_TypeQuery>(type.p, IID_IMT_TypeQuery);
  Ref<IEnumUnknown> methods, variables;
  query->GetMethods(IID_IMT_MethodQuery, methods.out());
  query->GetVariables(IID_IMT_VariableQuery, variables.out());
  EXPECT_TRUE(Names<IMT_MethodQuery>(methods.p).empty());
  EXPECT_TRUE(Names<IMT_VariableQuery>(variables.p).empty());
  EXPECT_EQ(type->AddMethod(nullptr), E_INVALIDARG);
}

TEST(MetaObjects, LookupsAndCollections) {
  auto type = NewType(L"Calc");
  auto add = NewMethod(L"Add");
  auto addAgain = NewMethod(L"Add");
  auto sub = NewMethod(L"Sub");
  add->SetEventId(7);
  sub->SetEventId(9);
  for (auto* method : {add.p, addAgain.p, sub.p}) ASSERT_EQ(type->AddMethod(method), S_OK);
  auto first = NewVariable(L"first");
  auto second = NewVariable(L"second");
  type->AddVariable(first.p);
  type->AddVariable(second.p);
  auto query = As<IMT_TypeQuery>(type.p, IID_IMT_TypeQuery);

  Ref<IEnumUnknown> methods;
  ASSERT_EQ(query->GetMethods(IID_IMT_MethodQuery, methods.out()), S_OK);
  EXPECT_EQ(Names<IMT_MethodQuery>(methods.p), (std::vector<std::wstring>{L"Add", L"Add", L"Sub"}));
  Ref<IEnumUnknown> variables;
  ASSERT_EQ(query->GetVariables(IID_IMT_VariableQuery, variables.out()), S_OK);
  EXPECT_EQ(Names<IMT_VariableQuery>(variables.p), (std::vector<std::wstring>{L"first", L"second"}));
  Ref<IEnumUnknown> adds;
  ASSERT_EQ(query->FindFunctionsByName(Str(L"Add").p, IID_IMT_MethodQuery, adds.out()), S_OK);
  EXPECT_EQ(Names<IMT_MethodQuery>(adds.p).size(), 2u);

  Ref<IMT_MethodQuery> found;
  ASSERT_EQ(query->FindEventByID(9, IID_IMT_MethodQuery, found.vout()), S_OK);
  Ref<IKcString> name;
  found->GetName(name.out());
  EXPECT_EQ(Text(name.p), L"Sub");
  Ref<IMT_MethodQuery> event;
  ASSERT_EQ(query->FindEvent(Str(L"Add").p, IID_IMT_MethodQuery, event.vout()), S_OK);
  int32_t id = 0;
  event->GetEventId(&id);
  EXPECT_EQ(id, 7);
  Ref<IMT_VariableModify> variable;
  ASSERT_EQ(query->FindVariable(Str(L"second").p, IID_IMT_VariableModify, variable.vout()), S_OK);
  EXPECT_EQ(static_cast<void*>(variable.p), static_cast<void*>(second.p));
  // The plain routine has no signatures: a lookup by them finds nothing.
  void* none = nullptr;
  EXPECT_EQ(query->FindMethodByDisplaySig(Str(L"Add").p, IID_IMT_MethodQuery, &none), E_FAIL);
  EXPECT_EQ(query->FindMethodByMangledSig(Str(L"Add").p, IID_IMT_MethodQuery, &none), E_FAIL);
  EXPECT_EQ(query->FindVariable(Str(L"third").p, IID_IMT_VariableQuery, &none), E_FAIL);
  // A collection converts to the identifier asked for; members that do not answer it stay out.
  Ref<IEnumUnknown> asTypes;
  ASSERT_EQ(query->GetMethods(IID_IMT_TypeQuery, asTypes.out()), S_OK);
  IUnknown* member = nullptr;
  ULONG fetched = 5;
  EXPECT_EQ(asTypes->Next(1, &member, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
}

TEST(MetaObjects, NestedTypesQualifiedNamesAndLoops) {
  auto outer = NewType(L"Outer");
  auto inner = NewType(L"Inner");
  auto deepest = NewType(L"Deepest");
  ASSERT_EQ(outer->AddNestedType(inner.p), S_OK);
  ASSERT_EQ(inner->AddNestedType(deepest.p), S_OK);
  auto deepQuery = As<IMT_TypeQuery>(deepest.p, IID_IMT_TypeQuery);
  auto innerQuery = As<IMT_TypeQuery>(inner.p, IID_IMT_TypeQuery);
  Ref<IKcString> name;
  ASSERT_EQ(innerQuery->GetQualifiedName(name.out()), S_OK);
  EXPECT_EQ(Text(name.p), L"Outer`Inner");
  Ref<IKcString> deepName;
  ASSERT_EQ(deepQuery->GetQualifiedName(deepName.out()), S_OK);
  EXPECT_EQ(Text(deepName.p), L"Outer`Inner`Deepest");

  auto outerQuery = As<IMT_TypeQuery>(outer.p, IID_IMT_TypeQuery);
  Ref<IMT_TypeQuery> found;
  ASSERT_EQ(outerQuery->FindNestedType(Str(L"Inner").p, IID_IMT_TypeQuery, found.vout()), S_OK);
  EXPECT_EQ(static_cast<void*>(found.p), static_cast<void*>(innerQuery.p));
  void* missing = reinterpret_cast<void*>(1);
  EXPECT_EQ(outerQuery->FindNestedType(Str(L"Nope").p, IID_IMT_TypeQuery, &missing), S_OK);
  EXPECT_EQ(missing, nullptr);
  Ref<IEnumUnknown> nested;
  ASSERT_EQ(outerQuery->GetNestedTypes(IID_IMT_TypeQuery, nested.out()), S_OK);
  EXPECT_EQ(Names<IMT_TypeQuery>(nested.p), std::vector<std::wstring>{L"Inner"});

  // A type cannot be nested in itself or in a type it declares: its name would never end.
  EXPECT_EQ(deepest->AddNestedType(outer.p), E_INVALIDARG);
  EXPECT_EQ(outer->AddNestedType(outer.p), E_INVALIDARG);
  auto outerMisc = As<IMT_TypeMisc>(outer.p, IID_IMT_TypeMisc);
  EXPECT_EQ(outerMisc->SetDeclaringType(deepest.p), E_INVALIDARG);
  Ref<IKcString> still;
  ASSERT_EQ(outerQuery->GetQualifiedName(still.out()), S_OK);
  EXPECT_EQ(Text(still.p), L"Outer");

  EXPECT_EQ(outer->RemoveNestedType(innerQuery.p), S_OK);
  Ref<IEnumUnknown> after;
  ASSERT_EQ(outerQuery->GetNestedTypes(IID_IMT_TypeQuery, after.out()), S_OK);
  EXPECT_TRUE(Names<IMT_TypeQuery>(after.p).empty());
}

// The elements a type holds are copied out, never more than it holds: the caller's slots
// past them keep what they had.
TEST(MetaObjects, EnumerationsCopyOnlyWhatIsHeld) {
  auto type = NewType(nullptr);
  IKcString* red = nullptr;
  IKcString* green = nullptr;
  KcStringCreate(L"Red", &red);
  KcStringCreate(L"Green", &green);
  const MT_EnumElement given[] = {{red, 1}, {green, 5}};
  ASSERT_EQ(type->SetEnumeration(Str(L"Colour").p, 2, given), S_OK);  // takes over the names
  auto query = As<IMT_TypeQuery>(type.p, IID_IMT_TypeQuery);
  int32_t count = 0;
  ASSERT_EQ(query->GetNumEnumElements(&count), S_OK);
  EXPECT_EQ(count, 2);
  MT_EnumElement out[4];
  for (auto& slot : out) slot = MT_EnumElement{nullptr, -99};
  ASSERT_EQ(query->GetEnumerations(4, out), S_OK);
  EXPECT_EQ(Text(out[0].name), L"Red");
  EXPECT_EQ(out[0].value, 1);
  EXPECT_EQ(Text(out[1].name), L"Green");
  EXPECT_EQ(out[1].value, 5);
  EXPECT_EQ(out[2].name, nullptr);
  EXPECT_EQ(out[2].value, -99);
  EXPECT_EQ(query->GetEnumerations(-1, out), E_INVALIDARG);
  EXPECT_EQ(query->GetEnumerations(2, nullptr), E_INVALIDARG);
  Ref<IKcString> name;
  query->GetName(name.out());
  EXPECT_EQ(Text(name.p), L"Colour");
  // An empty enumeration is still one.
  ASSERT_EQ(type->SetEnumeration(Str(L"None").p, 0, nullptr), S_OK);
  ASSERT_EQ(query->GetNumEnumElements(&count), S_OK);
  EXPECT_EQ(count, 0);
}

TEST(MetaObjects, ArrayTypes) {
  auto array = NewType(L"long[]");
  auto element = NewType(L"long");
  const MT_ArrayBounds bounds[] = {{0, 9}, {1, 3}};
  EXPECT_EQ(array->SetArrayType(2, nullptr, element.p), E_INVALIDARG);
  ASSERT_EQ(array->SetArrayType(2, bounds, element.p), S_OK);
  auto query = As<IMT_TypeQuery>(array.p, IID_IMT_TypeQuery);
  int32_t dimensions = 0;
  ASSERT_EQ(query->GetNumArrayDims(&dimensions), S_OK);
  EXPECT_EQ(dimensions, 2);
}

TEST(MetaObjects, RoutineArgumentsReturnTypeAndLocals) {
  auto method = NewMethod(L"Add");
  auto query = As<IMT_MethodQuery>(method.p, IID_IMT_MethodQuery);
  int32_t count = -1, varArgs = -1;
  Ref<IKX_DynamicVector> vector;
  ASSERT_EQ(query->GetArgList(IID_IMT_VariableQuery, &count, vector.out(), &varArgs), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(vector.p, nullptr);

  auto a = NewVariable(L"a");
  auto b = NewVariable(L"b");
  auto aQuery = As<IMT_VariableQuery>(a.p, IID_IMT_VariableQuery);
  auto bQuery = As<IMT_VariableQuery>(b.p, IID_IMT_VariableQuery);
  IMT_VariableQuery* arguments[] = {aQuery.p, bQuery.p};
  ASSERT_EQ(method->SetArgList(2, arguments, 1), S_OK);
  ASSERT_EQ(query->GetNumArgs(&count), S_OK);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(query->GetArgList(IID_IMT_VariableModify, &count, vector.out(), &varArgs), S_OK);
  EXPECT_EQ(varArgs, 1);
  ASSERT_NE(vector.p, nullptr);
  int32_t size = 0;
  vector->GetSize(&size);
  EXPECT_EQ(size, 2);
  Ref<IUnknown> second;
  ASSERT_EQ(vector->GetAt(1, second.out()), S_OK);
  EXPECT_EQ(static_cast<void*>(second.p), static_cast<void*>(b.p));  // converted to IMT_VariableModify
  EXPECT_EQ(vector->GetAt(2, second.out()), E_INVALIDARG);
  EXPECT_EQ(method->SetArgList(1, nullptr, 0), E_INVALIDARG);
  ASSERT_EQ(method->SetArgList(0, nullptr, 0), S_OK);
  query->GetNumArgs(&count);
  EXPECT_EQ(count, 0);

  // The return type is handed out as the identifier asked for.
  auto type = NewType(L"longlong");
  ASSERT_EQ(method->SetReturnType(type.p), S_OK);
  Ref<IMT_TypeModify> asModify;
  ASSERT_EQ(query->GetReturnType(IID_IMT_TypeModify, asModify.vout()), S_OK);
  EXPECT_EQ(static_cast<void*>(asModify.p), static_cast<void*>(type.p));
  Ref<IMT_TypeQuery> asQuery;
  ASSERT_EQ(query->GetReturnType(IID_IMT_TypeQuery, asQuery.vout()), S_OK);
  Ref<IKcString> typeName;
  asQuery->GetName(typeName.out());
  EXPECT_EQ(Text(typeName.p), L"longlong");
  ASSERT_EQ(method->SetReturnType(nullptr), S_OK);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(query->GetReturnType(IID_IMT_TypeQuery, &none), S_OK);
  EXPECT_EQ(none, nullptr);

  auto local = NewVariable(L"total");
  ASSERT_EQ(method->AddLocalVariable(local.p), S_OK);
  Ref<IMT_VariableQuery> found;
  ASSERT_EQ(query->FindLocalVariable(Str(L"total").p, IID_IMT_VariableQuery, found.vout()), S_OK);
  ASSERT_NE(found.p, nullptr);
  Ref<IMT_MethodQuery> declaring;
  ASSERT_EQ(found->GetDeclaringMethod(IID_IMT_MethodQuery, declaring.vout()), S_OK);
  EXPECT_EQ(static_cast<void*>(declaring.p), static_cast<void*>(query.p));
  void* missing = reinterpret_cast<void*>(1);
  EXPECT_EQ(query->FindLocalVariable(Str(L"other").p, IID_IMT_VariableQuery, &missing), S_OK);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(method->RemoveLocalVariable(found.p), S_OK);

  int32_t implemented = -1;
  query->IsImplemented(&implemented);
  EXPECT_EQ(implemented, 0);
  method->SetSource(Str(L"return a + b").p);
  query->IsImplemented(&implemented);
  EXPECT_EQ(implemented, 1);
  method->SetExternalFunctionInfo(Str(L"AddNumbers").p, Str(L"calc.dll").p);
  Ref<IKcString> external, library;
  ASSERT_EQ(query->GetExternalFunctionInfo(external.out(), library.out()), S_OK);
  EXPECT_EQ(Text(external.p) + L"|" + Text(library.p), L"AddNumbers|calc.dll");
  void* type_out = nullptr;
  EXPECT_EQ(query->GetDeclaringType(IID_IMT_TypeQuery, &type_out), E_FAIL);
  EXPECT_EQ(query->GetImplementingType(IID_IMT_TypeQuery, &type_out), E_FAIL);
  EXPECT_EQ(query->GetThrowableExceptions(IID_IMT_TypeQuery, nullptr), E_NOTIMPL);
}

TEST(MetaObjects, VariableValues) {
  auto variable = NewVariable(L"flag");
  auto query = As<IMT_VariableQuery>(variable.p, IID_IMT_VariableQuery);
  int32_t value = -1;
  EXPECT_EQ(query->GetInitialValueAsInt(&value), E_FAIL);
  EXPECT_EQ(query->GetInitialValueAsBool(&value), E_FAIL);
  void* none = nullptr;
  EXPECT_EQ(query->GetType(IID_IMT_TypeQuery, &none), E_FAIL);

  struct Case {
    const wchar_t* text;
    HRESULT asBool;
    int32_t boolValue;
    HRESULT asInt;
    int32_t intValue;
  };
  const Case cases[] = {
      {L"TRUE", S_OK, 1, E_FAIL, 0},         {L"false", S_OK, 0, E_FAIL, 0}, {L"True", S_OK, 1, E_FAIL, 0},
      {L"yes", E_FAIL, 0, E_FAIL, 0},        {L"-42", E_FAIL, 0, S_OK, -42}, {L"12abc", E_FAIL, 0, E_FAIL, 0},
      {L"2147483648", E_FAIL, 0, E_FAIL, 0}, {L"", E_FAIL, 0, E_FAIL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "initial value \"" << std::string(c.text, c.text + wcslen(c.text)) << "\"");
    ASSERT_EQ(variable->SetInitialValueAsString(Str(c.text).p), S_OK);
    value = -1;
    EXPECT_EQ(query->GetInitialValueAsBool(&value), c.asBool);
    if (c.asBool == S_OK) {
      EXPECT_EQ(value, c.boolValue);
    }
    value = -1;
    EXPECT_EQ(query->GetInitialValueAsInt(&value), c.asInt);
    if (c.asInt == S_OK) {
      EXPECT_EQ(value, c.intValue);
    }
  }
  ASSERT_EQ(variable->SetInitialValueAsBool(5), S_OK);
  Ref<IKcString> text;
  query->GetInitialValueAsString(text.out());
  EXPECT_EQ(Text(text.p), L"TRUE");
  ASSERT_EQ(variable->SetInitialValueAsInt(-7), S_OK);
  Ref<IKcString> number;
  query->GetInitialValueAsString(number.out());
  EXPECT_EQ(Text(number.p), L"-7");

  variable->SetScope(3, 17);
  int32_t start = 0, end = 0;
  ASSERT_EQ(query->GetVariableScope(&start, &end), S_OK);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 17);
  auto type = NewType(L"string");
  ASSERT_EQ(variable->SetType(type.p), S_OK);
  Ref<IMT_TypeQuery> got;
  ASSERT_EQ(query->GetType(IID_IMT_TypeQuery, got.vout()), S_OK);
  ASSERT_EQ(variable->SetType(nullptr), S_OK);
  EXPECT_EQ(query->GetType(IID_IMT_TypeQuery, &none), E_FAIL);
  EXPECT_EQ(query->GetDeclaringMethod(IID_IMT_MethodQuery, &none), E_FAIL);
}

TEST(MetaObjects, PropertySets) {
  auto method = NewMethod(L"Run");
  auto set = As<IKX_PropertySet>(method.p, IID_IKX_PropertySet);
  ASSERT_EQ(set->SetPropertyAsLong(Str(L"Depth").p, -12), S_OK);
  Ref<IKcString> text;
  ASSERT_EQ(set->GetPropertyAsString(Str(L"Depth").p, text.out()), S_OK);
  EXPECT_EQ(Text(text.p), L"-12");
  int32_t number = 0;
  ASSERT_EQ(set->GetPropertyAsLong(Str(L"Depth").p, &number), S_OK);
  EXPECT_EQ(number, -12);
  ASSERT_EQ(set->SetPropertyAsString(Str(L"PS_RoutineType").p, Str(L"function").p), S_OK);
  ASSERT_EQ(set->SetPropertyAsString(Str(L"PS_RoutineType").p, Str(L"event").p), S_OK);
  Ref<IKcString> kind;
  ASSERT_EQ(set->GetPropertyAsString(Str(L"PS_RoutineType").p, kind.out()), S_OK);
  EXPECT_EQ(Text(kind.p), L"event");
  EXPECT_EQ(set->GetPropertyAsLong(Str(L"PS_RoutineType").p, &number), E_FAIL);
  Ref<IEnumUnknown> names;
  ASSERT_EQ(set->Enumerate(names.out()), S_OK);
  int seen = 0;
  IUnknown* name = nullptr;
  ULONG fetched = 0;
  while (names->Next(1, &name, &fetched) == S_OK && fetched == 1) {
    name->Release();
    ++seen;
  }
  EXPECT_EQ(seen, 2);
  ASSERT_EQ(set->DeleteProperty(Str(L"Depth").p), S_OK);
  EXPECT_TRUE(FAILED(set->GetPropertyAsLong(Str(L"Depth").p, &number)));
  Ref<IKcString> format;
  EXPECT_EQ(set->GetPropertyEditFormat(Str(L"Depth").p, format.out()), E_NOTIMPL);
  EXPECT_EQ(set->SetPropertyEditFormat(Str(L"Depth").p, Str(L"x").p), E_NOTIMPL);
}

// A set of many names keeps them in the order they were set, through deletions anywhere and
// names set again (which move to the end).
TEST(MetaObjects, PropertySetsKeepManyNamesInTheirOrder) {
  auto variable = NewVariable(L"Total");
  auto set = As<IKX_PropertySet>(variable.p, IID_IKX_PropertySet);
  auto listed = [&] {
    std::wstring names;
    Ref<IEnumUnknown> walk;
    if (FAILED(set->Enumerate(walk.out())) || !walk.p) return std::wstring(L"(no enumerator)");
    IUnknown* name = nullptr;
    ULONG fetched = 0;
    while (walk->Next(1, &name, &fetched) == S_OK && fetched == 1) {
      Ref<IKcString> text;
      name->QueryInterface(IID_IKcString, reinterpret_cast<void**>(text.out()));
      name->Release();
      Ref<IKcString> value;
      set->GetPropertyAsString(text.p, value.out());
      names += Text(text.p) + L"=" + Text(value.p) + L";";
    }
    return names;
  };
  for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E"})
    ASSERT_EQ(set->SetPropertyAsString(Str(name).p, Str(name).p), S_OK);
  EXPECT_EQ(listed(), L"A=A;B=B;C=C;D=D;E=E;");
  struct Step {
    const wchar_t* name;
    const wchar_t* value;  // null: deleted
    const wchar_t* after;
  };
  const Step steps[] = {
      {L"a", L"first", L"B=B;C=C;D=D;E=E;a=first;"},  // set again (without letter case): to the end
      {L"C", nullptr, L"B=B;D=D;E=E;a=first;"},       // out of the middle
      {L"B", nullptr, L"D=D;E=E;a=first;"},           // the first
      {L"a", nullptr, L"D=D;E=E;"},                   // the last
      {L"F", L"6", L"D=D;E=E;F=6;"},
      {L"D", L"4", L"E=E;F=6;D=4;"},
      {L"e", nullptr, L"F=6;D=4;"},
      {L"F", nullptr, L"D=4;"},
      {L"D", nullptr, L""},
      {L"G", L"7", L"G=7;"},
  };
  for (const Step& step : steps) {
    if (step.value) ASSERT_EQ(set->SetPropertyAsString(Str(step.name).p, Str(step.value).p), S_OK) << step.name;
    else ASSERT_EQ(set->DeleteProperty(Str(step.name).p), S_OK) << step.name;
    EXPECT_EQ(listed(), step.after) << step.name << L" " << (step.value ? step.value : L"deleted");
  }
  EXPECT_EQ(set->DeleteProperty(Str(L"D").p), E_FAIL);
}

namespace {

// One thread's share of the test below: its number and the rounds that went wrong.
struct ThreadWork {
  int thread = 0;
  int wrong = 0;
};

// A type with routines and variables made, its routines' names read back, and everything
// freed.
void MakeAndFree(ThreadWork& work, int number) {
  const auto makeType = Export<KX_CreateTypeModifyFn>("CreateTypeModify");
  const auto makeMethod = Export<KX_CreateMethodModifyFn>("CreateMethodModify");
  const auto makeVariable = Export<KX_CreateVariableModifyFn>("CreateVariableModify");
  const std::wstring stem = std::to_wstring(work.thread) + L"_" + std::to_wstring(number) + L"_";
  IMT_TypeModify* type = nullptr;
  if (FAILED(makeType(&type)) || !type) {
    ++work.wrong;
    return;
  }
  std::wstring expected;
  std::vector<std::pair<IUnknown*, bool>> members;  // with their reference; true for a variable
  for (int i = 0; i < 24; ++i) {
    const std::wstring name = stem + std::to_wstring(i);
    IKcString* text = nullptr;
    KcStringCreate(name.c_str(), &text);
    IUnknown* member = nullptr;
    if (i % 3 == 2) {
      IMT_VariableModify* variable = nullptr;
      if (SUCCEEDED(makeVariable(&variable)) && variable) {
        variable->SetName(text);
        member = variable;
      }
    } else {
      IMT_MethodModify* method = nullptr;
      if (SUCCEEDED(makeMethod(&method)) && method) {
        method->SetName(text);
        member = method;
      }
      expected += name + L";";
    }
    if (text) text->Release();
    if (!member) {
      ++work.wrong;
      break;
    }
    if (FAILED(i % 3 == 2 ? type->AddVariable(member) : type->AddMethod(member))) ++work.wrong;
    members.emplace_back(member, i % 3 == 2);
  }
  IMT_TypeQuery* query = nullptr;
  IEnumUnknown* methods = nullptr;
  std::wstring seen;
  if (SUCCEEDED(type->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&query))) && query &&
      SUCCEEDED(query->GetMethods(IID_IMT_MethodQuery, &methods)) && methods) {
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    while (methods->Next(1, &member, &fetched) == S_OK && fetched == 1) {
      IKcString* name = nullptr;
      static_cast<IMT_MethodQuery*>(static_cast<void*>(member))->GetName(&name);
      const wchar_t* chars = nullptr;
      if (name && SUCCEEDED(name->GetText(&chars)) && chars) seen += std::wstring(chars) + L";";
      if (name) name->Release();
      member->Release();
    }
    methods->Release();
  }
  if (query) query->Release();
  if (seen != expected) ++work.wrong;
  // The back-links hold the type: the members let go of it, so that all of them are freed.
  for (auto [member, isVariable] : members) {
    IUnknown* misc = nullptr;
    if (SUCCEEDED(member->QueryInterface(isVariable ? IID_IMT_VariableMisc : IID_IMT_MethodMisc,
                                         reinterpret_cast<void**>(&misc))) &&
        misc) {
      if (isVariable) static_cast<IMT_VariableMisc*>(static_cast<void*>(misc))->SetDeclaringType(nullptr);
      else static_cast<IMT_MethodMisc*>(static_cast<void*>(misc))->SetDeclaringType(nullptr);
      misc->Release();
    }
    member->Release();
  }
  type->Release();
}

DWORD WINAPI MakeAndFreeRounds(void* work) {
  for (int number = 0; number < 200; ++number) MakeAndFree(*static_cast<ThreadWork*>(work), number);
  return 0;
}

}  // namespace

// Objects made and freed on several threads at once each keep what they were given: a type's
// routines read back with their own names, round after round (the blocks of freed objects
// serve the next ones).
TEST(MetaObjects, ObjectsMadeAndFreedOnSeveralThreadsKeepTheirOwnState) {
  ThreadWork works[4];
  HANDLE threads[4] = {};
  for (int t = 0; t < 4; ++t) {
    works[t].thread = t;
    threads[t] = CreateThread(nullptr, 0, &MakeAndFreeRounds, &works[t], 0, nullptr);
    ASSERT_NE(threads[t], nullptr);
  }
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, 60000), WAIT_OBJECT_0);
  for (int t = 0; t < 4; ++t) {
    CloseHandle(threads[t]);
    EXPECT_EQ(works[t].wrong, 0) << "thread " << t;
  }
}

TEST(MetaObjects, NotifyIsNotHandedOut) {
  // The subscriptions' table is laid out in each object but not handed out.
  auto type = NewType(L"T");
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(type->QueryInterface(IID_IMT_Notify, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST(MetaObjects, EnumeratorsNextSkipResetClone) {
  auto type = NewType(L"T");
  for (const wchar_t* name : {L"a", L"b", L"c"}) type->AddVariable(NewVariable(name).p);
  auto query = As<IMT_TypeQuery>(type.p, IID_IMT_TypeQuery);
  Ref<IEnumUnknown> walk;
  ASSERT_EQ(query->GetVariables(IID_IMT_VariableQuery, walk.out()), S_OK);
  IUnknown* members[4] = {};
  ULONG fetched = 0;
  ASSERT_EQ(walk->Next(2, members, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  for (ULONG i = 0; i < fetched; ++i) members[i]->Release();
  Ref<IEnumUnknown> copy;
  ASSERT_EQ(walk->Clone(copy.out()), S_OK);
  EXPECT_EQ(Names<IMT_VariableQuery>(copy.p), std::vector<std::wstring>{L"c"});
  EXPECT_EQ(walk->Next(4, members, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  members[0]->Release();
  ASSERT_EQ(walk->Reset(), S_OK);
  EXPECT_EQ(walk->Skip(1), S_OK);
  EXPECT_EQ(Names<IMT_VariableQuery>(walk.p), (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_EQ(walk->Skip(1), S_FALSE);
  EXPECT_EQ(walk->Next(2, members, nullptr), E_POINTER);
}

}  // namespace
