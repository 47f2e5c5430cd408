// The object and function information model without a session: the deployability rule's
// type and access cases, the merge of saved object settings, and the counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ws_model.h"

namespace {

// Drives the object and function model directly, without a live session, through hand-made
// records. Arg builds prototype arguments for table-driven checks of the deployability rule, while
// Model and Saved build the two sides of a merge: the records of a build and the record read back
// from a project. Each merge case starts from a fresh model, because ApplySavedNVO changes it in
// place, and frees it afterwards. Text turns a string holder without text into a visible marker,
// so that the tables can state that a binding was left unset.
std::wstring Text(const CKX_String& s) { return s.GetText() ? s.GetText() : L"(empty)"; }

// Giving bounds also sets the array mark, as in a real prototype. The rule reads just the type and
// the bounds, so the fixed name and the passing mode have no effect on the answer.
RtPrototypeArg Arg(const wchar_t* type, const wchar_t* bounds = nullptr, int mode = 0) {
  return RtPrototypeArg{L"a", type, mode, bounds ? 1 : 0, bounds};
}

// The rule over each case's prototype outputs; no IDE context, so any is never allowed and
// the module-wide structure and object lists are those of no build (empty).
TEST(DeployabilityRule, Cases) {
  struct Case {
    const char* what;
    // Zero is the one access value the rule lets through.
    int32_t access;
    // Null means the function is not external. The rule tests the pointer and not the text, so
    // even an empty name refuses.
    const wchar_t* library;
    std::vector<RtPrototypeArg> args;
    const wchar_t* returns;
    // For arrays this turns on a comma in the bounds: [10] has none and passes, [2,3] has one and
    // is refused.
    bool deployable;
  };
  const Case cases[] = {
      {"no arguments, no value", 0, nullptr, {}, WS_NO_VALUE_TYPE, true},
      {"the no-value marker in another case", 0, nullptr, {}, L"\x0001VOID", true},
      {"simple types in any case", 0, nullptr, {Arg(L"STRING"), Arg(L"datetime"), Arg(L"UnsignedLong")}, L"Time", true},
      {"every simple type",
       0,
       nullptr,
       {Arg(L"boolean"), Arg(L"blob"), Arg(L"byte"), Arg(L"character"), Arg(L"integer"), Arg(L"unsignedinteger"),
        Arg(L"long"), Arg(L"unsignedlong"), Arg(L"longlong"), Arg(L"decimal"), Arg(L"real"), Arg(L"double"),
        Arg(L"string"), Arg(L"time"), Arg(L"date"), Arg(L"datetime")},
       L"long",
       true},
      {"an enumerated type and a by-reference argument", 0, nullptr, {Arg(L"WeekDay", nullptr, 1)}, L"alignment", true},
      {"a one-dimensional array", 0, nullptr, {Arg(L"long", L"[]"), Arg(L"string", L"[10]")}, L"long", true},
      {"a two-dimensional array", 0, nullptr, {Arg(L"long", L"[2,3]")}, L"long", false},
      {"an argument of type any", 0, nullptr, {Arg(L"any")}, L"long", false},
      {"returning any outside target kind 9", 0, nullptr, {}, L"any", false},
      {"a class type not in the lists", 0, nullptr, {Arg(L"datastore")}, L"long", false},
      {"a structure before any build", 0, nullptr, {Arg(L"s_point")}, L"long", false},
      {"returning an unknown type", 0, nullptr, {}, L"n_other", false},
      {"an empty return type", 0, nullptr, {}, L"", false},
      {"private", 1, nullptr, {}, L"long", false},
      {"protected", 2, nullptr, {}, L"long", false},
      {"an external function", 0, L"kernel32.dll", {}, L"long", false},
      {"an external function with an empty library name", 0, L"", {}, L"long", false},
  };
  for (const Case& c : cases) {
    // Starts at a value the rule never writes, so the zero expected below proves that the call
    // stored it.
    uint8_t binding = 77;
    // With a null context there is no session: the topmost class stays the given handle, the root
    // member test is skipped, and the class and script handles of 0 are never looked up.
    EXPECT_EQ(CanFunctionDeployAsWebServiceMethod(nullptr, 0, 0, c.access, c.library, c.args.data(),
                                                  static_cast<uint32_t>(c.args.size()), c.returns, &binding),
              c.deployable)
        << c.what;
    // Holds for refused cases too, because the rule clears the flag before its first refusal.
    EXPECT_EQ(binding, 0) << c.what;
  }
  // A missing argument array with a count refuses; a missing flag is allowed.
  EXPECT_FALSE(CanFunctionDeployAsWebServiceMethod(nullptr, 0, 0, 0, nullptr, nullptr, 1, L"long", nullptr));
  // With a count of 0 the argument loop never runs, so the null array is not read.
  EXPECT_TRUE(CanFunctionDeployAsWebServiceMethod(nullptr, 0, 0, 0, nullptr, nullptr, 0, L"long", nullptr));
}

TEST(TypeTables, NamesWithoutRegardToCase) {
  int count = 0;
  const wchar_t* const* simple = SimpleTypeNames(&count);
  // An assertion that ends the test, since the reads of entries 0 and 15 below rely on the count.
  ASSERT_EQ(count, 16);
  EXPECT_STREQ(simple[0], L"boolean");
  EXPECT_STREQ(simple[15], L"Datetime");
  for (const wchar_t* name : {L"BOOLEAN", L"unsignedinteger", L"Date"}) EXPECT_TRUE(IsSimpleTypeName(name)) << name;
  // The whole text has to match: the trailing space in the last name meets the table entry's
  // terminator and the comparison fails.
  for (const wchar_t* name : {L"any", L"int", L"char", L"", L"long "}) EXPECT_FALSE(IsSimpleTypeName(name)) << name;
  EXPECT_FALSE(IsSimpleTypeName(nullptr));
  for (const wchar_t* name : {L"accessiblerole", L"WriteMode", L"kxtypes", L"object"})
    EXPECT_TRUE(IsEnumeratedTypeName(name)) << name;
  // The second name is only the beginning of the entry accessiblerole. A prefix is no match, as
  // both texts must end together.
  for (const wchar_t* name : {L"long", L"accessible", L"resultset"}) EXPECT_FALSE(IsEnumeratedTypeName(name)) << name;
}

// A model of one library (path "C:\\Libs\\App.kxl") with n_a (of_f, of_g with one argument)
// and n_b (of_h), made by hand as a build makes it.
NVOsInfo* Model() {
  // The caller owns the result and releases it with FreeNVOsInfo.
  auto* model = new NVOsInfo;
  // Sized before the reference below is taken. The objects keep the address of this element, so
  // the vector must not grow afterwards.
  model->kxls.resize(1);
  KXLInfo& l = model->kxls[0];
  l.libraryName = CKX_String(L"C:\\Libs\\App.kxl");
  auto object = [&](const wchar_t* name, std::vector<std::pair<const wchar_t*, const wchar_t*>> funcs) {
    NVOInfo o;
    o.name = CKX_String(name);
    o.webServiceName = CKX_String(name);
    o.targetNamespace = CKX_String(WS_DEFAULT_NAMESPACE);
    o.libraryName = l.libraryName;
    o.kxl = &l;
    for (const auto& [fname, signature] : funcs) {
      FuncInfo f;
      f.name = CKX_String(fname);
      f.messageName = CKX_String(fname);
      f.signature = CKX_String(signature);
      // The signature is not parsed: whatever differs from the empty pair of brackets gets exactly
      // one long argument.
      if (std::wstring(signature) != L"()") {
        f.args.resize(1);
        f.args[0].name = CKX_String(L"al_n");
        f.args[0].type = CKX_String(L"long");
      }
      f.argCount = static_cast<int32_t>(f.args.size());
      o.funcs.push_back(std::move(f));
    }
    o.funcCount = static_cast<int32_t>(o.funcs.size());
    return o;
  };
  // The order matters, because the tests reach of_f as function 0 and of_g as function 1 of object
  // 0.
  l.nvos.push_back(object(L"n_a", {{L"of_f", L"()"}, {L"of_g", L"(#2)#2"}}));
  l.nvos.push_back(object(L"n_b", {{L"of_h", L"()"}}));
  l.nvoCount = 2;
  model->kxlCount = 1;
  return model;
}

// A saved object as a project text gives it back: the names, the library path, and each
// saved function's message name, selection and bindings.
NVOInfo Saved(const wchar_t* name, const wchar_t* library, std::vector<std::pair<const wchar_t*, const wchar_t*>> funcs,
              int32_t argCount = 1) {
  NVOInfo s;
  s.name = CKX_String(name);
  s.libraryName = CKX_String(library);
  s.webServiceName = CKX_String(L"Service");
  s.targetNamespace = CKX_String(L"urn:saved");
  for (const auto& [fname, signature] : funcs) {
    FuncInfo f;
    f.name = CKX_String(fname);
    f.signature = CKX_String(signature);
    // The prefix makes a merged message name differ from the model's own, which equals the
    // function name.
    f.messageName = CKX_String((std::wstring(L"m_") + fname).c_str());
    f.selected = 1;
    f.returnBinding = CKX_String(L"r");
    // A count of -1 marks a record without bindings. The merge then takes the names and the
    // selection but leaves the argument bindings alone.
    f.argCount = argCount;
    if (argCount > 0) {
      // Even of_f gets a saved argument here, though the model's of_f has none. The merge stops at
      // the shorter of the two lists.
      f.args.resize(1);
      f.args[0].binding = CKX_String(L"b");
    }
    s.funcs.push_back(std::move(f));
  }
  s.funcCount = static_cast<int32_t>(s.funcs.size());
  return s;
}

TEST(ApplySavedNVO, Merges) {
  struct Case {
    const char* what;
    NVOInfo saved;
    // The expected return value. False does not mean that nothing changed: once name and library
    // match, the object's settings and each matching function are merged even if another function
    // has no partner.
    bool complete;
    // n_a afterwards: web-service name, of_f's message name and selection, of_g's message
    // name and its argument's binding.
    std::wstring service, fMessage;
    int fSelected;
    std::wstring gMessage, gBinding;
  };
  const wchar_t* kLib = L"C:\\Libs\\App.kxl";
  Case cases[] = {
      {"every function matched", Saved(L"n_a", kLib, {{L"of_f", L"()"}, {L"of_g", L"(#2)#2"}}), true, L"Service",
       L"m_of_f", 1, L"m_of_g", L"b"},
      {"the library path in another case",
       Saved(L"n_a", L"c:\\LIBS\\app.KXL", {{L"of_g", L"(#2)#2"}, {L"of_f", L"()"}}), true, L"Service", L"m_of_f", 1,
       L"m_of_g", L"b"},
      {"one function missing: the matching one merges", Saved(L"n_a", kLib, {{L"of_f", L"()"}}), false, L"Service",
       L"m_of_f", 1, L"of_g", L"(empty)"},
      {"another signature does not match", Saved(L"n_a", kLib, {{L"of_f", L"()"}, {L"of_g", L"(#6)#2"}}), false,
       L"Service", L"m_of_f", 1, L"of_g", L"(empty)"},
      {"a saved record without bindings", Saved(L"n_a", kLib, {{L"of_f", L"()"}, {L"of_g", L"(#2)#2"}}, -1), true,
       L"Service", L"m_of_f", 1, L"m_of_g", L"(empty)"},
      {"another library: nothing changes", Saved(L"n_a", L"C:\\Libs\\Other.kxl", {{L"of_f", L"()"}}), false, L"n_a",
       L"of_f", 0, L"of_g", L"(empty)"},
      {"the name in another case: nothing changes", Saved(L"N_A", kLib, {{L"of_f", L"()"}}), false, L"n_a", L"of_f", 0,
       L"of_g", L"(empty)"},
      {"no saved function", Saved(L"n_a", kLib, {}), false, L"Service", L"of_f", 0, L"of_g", L"(empty)"},
  };
  for (Case& c : cases) {
    // Built anew for each case, so that no settings carry over from the case before.
    NVOsInfo* model = Model();
    EXPECT_EQ(ApplySavedNVO(model, c.saved), c.complete) << c.what;
    const NVOInfo& a = model->kxls[0].nvos[0];
    EXPECT_EQ(Text(a.webServiceName), c.service) << c.what;
    EXPECT_EQ(Text(a.funcs[0].messageName), c.fMessage) << c.what;
    EXPECT_EQ(a.funcs[0].selected, c.fSelected) << c.what;
    EXPECT_EQ(Text(a.funcs[1].messageName), c.gMessage) << c.what;
    EXPECT_EQ(Text(a.funcs[1].args[0].binding), c.gBinding) << c.what;
    // The other object is never touched.
    EXPECT_EQ(Text(model->kxls[0].nvos[1].webServiceName), L"n_b") << c.what;
    FreeNVOsInfo(model);
  }
  // A saved object of the second object's name goes to it, after the first refused it.
  NVOsInfo* model = Model();
  // The merge compares names before it writes, so n_a refuses the record unchanged and the search
  // goes on to n_b.
  EXPECT_TRUE(ApplySavedNVO(model, Saved(L"n_b", kLib, {{L"of_h", L"()"}})));
  EXPECT_EQ(Text(model->kxls[0].nvos[1].webServiceName), L"Service");
  EXPECT_EQ(Text(model->kxls[0].nvos[1].targetNamespace), L"urn:saved");
  EXPECT_EQ(Text(model->kxls[0].nvos[0].webServiceName), L"n_a");
  FreeNVOsInfo(model);
  EXPECT_FALSE(ApplySavedNVO(nullptr, Saved(L"n_b", kLib, {{L"of_h", L"()"}})));
}

TEST(Counts, SelectedFunctionsAndObjects) {
  NVOsInfo* model = Model();
  EXPECT_EQ(CountNVOs(model), 2);
  EXPECT_EQ(CountNVOsWithSelection(model), 0);
  model->kxls[0].nvos[0].funcs[1].selected = 1;
  // The count reads selected and ignores editSelected, so the result below is 1 and not 2.
  model->kxls[0].nvos[0].funcs[0].editSelected = 1;  // a working copy counts for nothing
  EXPECT_EQ(CountSelectedFuncs(&model->kxls[0].nvos[0]), 1);
  EXPECT_EQ(CountNVOsWithSelection(model), 1);
  // A second selected function raises the function count to 2, but n_a still counts as one object.
  model->kxls[0].nvos[0].funcs[0].selected = 1;
  model->kxls[0].nvos[1].funcs[0].selected = 2;  // only 1 counts as selected
  EXPECT_EQ(CountSelectedFuncs(&model->kxls[0].nvos[0]), 2);
  EXPECT_EQ(CountNVOsWithSelection(model), 1);
  FreeNVOsInfo(model);
  EXPECT_EQ(CountNVOs(nullptr), 0);
  EXPECT_EQ(CountSelectedFuncs(nullptr), 0);
  FreeNVOsInfo(nullptr);
}

// A model built without a session holds no library, and the name lists are emptied.
TEST(Build, WithoutASession) {
  // Value initialisation leaves the session null, so the build returns early, after storing the
  // context and clearing the module-wide name lists.
  SyIdeContext context{};
  NVOsInfo* model = BuildNVOsInfo(&context);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->kxlCount, 0);
  EXPECT_EQ(model->context, &context);
  EXPECT_EQ(model->currentNVO, nullptr);
  EXPECT_TRUE(ModelStructureNames().empty());
  EXPECT_FALSE(IsStructureOrNVOName(L"s_point"));
  // The model holds the address of the local context, so it is released while that still exists.
  FreeNVOsInfo(model);
}

}  // namespace
