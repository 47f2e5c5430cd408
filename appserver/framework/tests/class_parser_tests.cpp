// The standard class parser over class shapes laid out with reflection doubles: options,
// refusals, recursion, ancestors, collapsed hierarchies and the script filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_parser.h"
#include "kxframework/kxg_class_parser.h"
#include "reflection_doubles.h"

namespace {

using doubles::Script;
using doubles::TextOf;
using doubles::Type;
using doubles::Variable;

using framework_tests::FrameworkParser;
using framework_tests::MemberNames;

// "DEPTH CATEGORY NAME" per collected declaration, in list order.
std::vector<std::wstring> Collected(KXGClassParser& parser) {
  std::vector<std::wstring> lines;
  KXGLinkedList* list = parser.GetDeclList();
  for (void* data = list->First(); data; data = list->Next()) {
    auto* decl = static_cast<KXGTypeDecl*>(data);
    lines.push_back(std::to_wstring(decl->GetDepth()) + L" " + std::to_wstring(decl->GetCategory()) + L" " +
                    TextOf(decl->GetName()));
  }
  return lines;
}

KXGClassDecl* ClassAt(KXGClassParser& parser, int depth, const std::wstring& name) {
  KXGClassDeclDepthIterator classes(parser.GetDeclList(), depth);
  for (KXGTypeDecl* decl = classes.First(); decl; decl = classes.Next()) {
    if (TextOf(decl->GetName()) == name) return static_cast<KXGClassDecl*>(decl);
  }
  return nullptr;
}

KXIValue* Number(int32_t value) {
  KXIValue* object = nullptr;
  if (SUCCEEDED(CreateKXIValue(0, nullptr, &object))) object->SetValueFromLong(value);
  return object;
}

KXGOptions Options(std::initializer_list<std::pair<const wchar_t*, int32_t>> pairs) {
  KXGOptions options;
  for (const auto& pair : pairs) {
    KXIValue* value = Number(pair.second);
    options.SetByName(pair.first, value);
    value->Release();
  }
  return options;
}

// The shapes the cases share: the system root, built-in types and a few classes.
struct Model {
  Type root{L"nonvisualobject", KXI_CATEGORY_CLASS};
  Type window{L"window", KXI_CATEGORY_CLASS};
  Type longType{L"long", KXI_CATEGORY_SIMPLE};
  Type stringType{L"string", KXI_CATEGORY_SIMPLE};
  Type colour{L"colour", KXI_CATEGORY_ENUMERATION};
  Variable rootVariable;
  Model() {
    root.system = 1;
    window.system = 1;
    window.visual = 1;
    colour.system = 1;
    rootVariable.name = L"classdefinition";
    rootVariable.type = &stringType;
    root.variables = {&rootVariable};
  }
};

TEST(ClassParser, OptionsSetTheFlagsAndResetClearsThem) {
  Model model;
  FrameworkParser parser;
  EXPECT_EQ(parser.SetOptions(Options({{L"Unrelated", 1}})), 0);
  EXPECT_EQ(parser.GetCollapseClassHierarchy() + parser.GetIncludeEventsInScriptList() + parser.GetAllowVisualTypes(),
            0);
  parser.SetOptions(Options({{L"CollapseClassHierarchy", 1}, {L"AllowVisualTypes", 7}}));
  EXPECT_EQ(parser.GetCollapseClassHierarchy(), 1);
  EXPECT_EQ(parser.GetIncludeEventsInScriptList(), 0);
  EXPECT_EQ(parser.GetAllowVisualTypes(), 7);
  // Options without a flag's name leave it as it was.
  parser.SetOptions(Options({{L"IncludeEventsInScriptList", 1}}));
  EXPECT_EQ(parser.GetCollapseClassHierarchy(), 1);
  EXPECT_EQ(parser.GetIncludeEventsInScriptList(), 1);
  parser.Reset();
  EXPECT_EQ(parser.GetCollapseClassHierarchy() + parser.GetIncludeEventsInScriptList() + parser.GetAllowVisualTypes(),
            0);
}

TEST(ClassParser, OptionsReplaceAValueAndShareTheObjects) {
  KXGOptions options;
  KXIValue* first = Number(1);
  KXIValue* second = Number(2);
  EXPECT_EQ(options.SetByName(L"DeployVariables", first), 0);
  EXPECT_EQ(options.SetByName(L"DeployVariables", second), 0);
  EXPECT_EQ(options.GetPairs().count, 1);
  KXIValue* found = nullptr;
  ASSERT_EQ(options.FindByName(L"DeployVariables", &found), 0);
  EXPECT_EQ(found, second);
  found->Release();
  // The names compare exactly; a missing name leaves the out value alone.
  found = first;
  EXPECT_EQ(options.FindByName(L"deployvariables", &found), KXG_FAIL);
  EXPECT_EQ(found, first);
  EXPECT_EQ(options.Set(nullptr, first), KXG_FAIL);
  EXPECT_EQ(options.SetByName(L"x", nullptr), KXG_FAIL);
  // A copy holds the same value objects: a change is seen through both.
  KXGOptions copy(options);
  second->SetValueFromLong(9);
  EXPECT_EQ(copy.GetLong(L"DeployVariables", -1), 9);
  EXPECT_EQ(copy.GetLong(L"Missing", -1), -1);
  options.Clear();
  EXPECT_EQ(options.GetPairs().count, 0);
  EXPECT_EQ(copy.GetLong(L"DeployVariables", -1), 9);
  first->Release();
  second->Release();
}

TEST(ClassParser, SystemAndVisualClassesAreRefusedWithTheirTexts) {
  Model model;
  Type visualClass{L"w_main", KXI_CATEGORY_CLASS};
  visualClass.visual = 1;
  visualClass.ancestor = &model.window;
  struct Case {
    Type* type;
    bool allowVisual;
    HRESULT result;
    const wchar_t* message;
  };
  const Case cases[] = {{&model.root, false, KXG_SYSTEM_OBJECT, L"System object"},
                        {&visualClass, false, KXG_VISUAL_OBJECT, L"Visual object"},
                        {&visualClass, true, KXG_VISUAL_OBJECT, L"Visual object"}};
  for (const Case& c : cases) {
    FrameworkParser parser;
    parser.SetOptions(Options({{L"AllowVisualTypes", c.allowVisual ? 1 : 0}}));
    EXPECT_EQ(parser.Parse(c.type), c.result) << c.message;
    EXPECT_EQ(TextOf(parser.GetLastError()), c.message);
    EXPECT_EQ(parser.GetDeclList()->GetCount(), 0);
  }
  EXPECT_EQ(model.root.refs, 0);
  EXPECT_EQ(visualClass.refs, 0);
}

TEST(ClassParser, AVisualMemberTypeFailsUnlessVisualTypesAreAllowed) {
  Model model;
  Type visualClass{L"u_panel", KXI_CATEGORY_CLASS};
  visualClass.visual = 1;
  visualClass.ancestor = &model.window;
  Type holder{L"n_holder", KXI_CATEGORY_CLASS};
  holder.ancestor = &model.root;
  Variable panel;
  panel.name = L"panel";
  panel.type = &visualClass;
  holder.variables = {&panel};
  {
    FrameworkParser parser;
    EXPECT_EQ(parser.Parse(&holder), KXG_VISUAL_OBJECT);
    EXPECT_EQ(TextOf(parser.GetLastError()), L"Visual object");
  }
  {
    FrameworkParser parser;
    parser.SetOptions(Options({{L"AllowVisualTypes", 1}}));
    // The visual member's system ancestor is neither parsed nor an error.
    EXPECT_EQ(parser.Parse(&holder), 0);
    EXPECT_EQ(Collected(parser), (std::vector<std::wstring>{L"1 2 u_panel", L"0 2 n_holder"}));
  }
  EXPECT_EQ(holder.refs + visualClass.refs + panel.refs, 0);
}

TEST(ClassParser, AClassHoldingItselfIsCollectedTwiceAndTheRecursionNoted) {
  Model model;
  Type node{L"n_node", KXI_CATEGORY_CLASS};
  node.ancestor = &model.root;
  Variable next;
  next.name = L"next";
  next.type = &node;
  Variable label;
  label.name = L"label";
  label.type = &model.stringType;
  node.variables = {&next, &label};
  {
    FrameworkParser parser;
    ASSERT_EQ(parser.Parse(&node), 0);
    // At depth 0, once more at depth 1 (the path was cleared before the variable); the visit
    // at depth 2 finds the class on the path and stops.
    EXPECT_EQ(Collected(parser),
              (std::vector<std::wstring>{L"2 0 string", L"1 2 n_node", L"1 0 string", L"0 2 n_node"}));
    EXPECT_EQ(parser.GetRecursionFlag(), 1);
    ASSERT_EQ(parser.GetRecursiveNames().GetCount(), 1);
    EXPECT_STREQ(parser.GetRecursiveNames().GetAt(0), L"n_node");
    EXPECT_EQ(parser.GetMaxDepth(), 2);
    KXGClassDecl* top = ClassAt(parser, 0, L"n_node");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(MemberNames(top->GetVariables(), false), (std::vector<std::wstring>{L"next", L"label"}));
    EXPECT_EQ(static_cast<KXGVariableDecl*>(top->GetVariables()->First())->GetClassDef(), &node);
    // Reset keeps the recursive names and the maximum depth, and clears the flag.
    parser.Reset();
    EXPECT_EQ(parser.GetRecursionFlag(), 0);
    EXPECT_EQ(parser.GetRecursiveNames().GetCount(), 1);
    EXPECT_EQ(parser.GetMaxDepth(), 2);
    EXPECT_EQ(parser.GetDeclList()->GetCount(), 0);
  }
  EXPECT_EQ(node.refs + next.refs + label.refs + model.stringType.refs, 0);
}

TEST(ClassParser, ASystemAncestorIsNeitherListedNorDeclared) {
  Model model;
  Type account{L"n_account", KXI_CATEGORY_CLASS};
  account.ancestor = &model.root;
  Variable balance, secret, readOnly;
  balance.name = L"balance";
  balance.type = &model.longType;
  secret.name = L"secret";
  secret.type = &model.longType;
  secret.read = secret.write = KXI_ACCESS_PRIVATE;
  readOnly.name = L"opened";
  readOnly.type = &model.longType;
  readOnly.write = KXI_ACCESS_PRIVATE;
  account.variables = {&balance, &secret, &readOnly};
  FrameworkParser parser;
  ASSERT_EQ(parser.Parse(&account), 0);
  EXPECT_EQ(Collected(parser), (std::vector<std::wstring>{L"1 0 long", L"1 0 long", L"0 2 n_account"}));
  EXPECT_EQ(MemberNames(ClassAt(parser, 0, L"n_account")->GetVariables(), false),
            (std::vector<std::wstring>{L"balance", L"opened"}));
  EXPECT_EQ(parser.GetLastError(), nullptr);
}

// n_child : n_base : nonvisualobject, with functions and events of both.
struct Hierarchy : Model {
  Type base{L"n_base", KXI_CATEGORY_CLASS};
  Type child{L"n_child", KXI_CATEGORY_CLASS};
  Variable baseValue, childValue;
  Script baseCompute, baseOnly, childCompute, childOverload, create, destroy, custom, hidden, systemScript, notLocal;
  Hierarchy() {
    base.ancestor = &root;
    child.ancestor = &base;
    baseValue.name = L"base_value";
    baseValue.type = &longType;
    childValue.name = L"child_value";
    childValue.type = &colour;
    base.variables = {&baseValue};
    child.variables = {&childValue};
    auto function = [](Script& s, const wchar_t* name, const wchar_t* signature) {
      s.name = name;
      s.signature = signature;
    };
    function(baseCompute, L"of_compute", L"long");
    function(baseOnly, L"of_base", L"");
    function(childCompute, L"of_compute", L"long");
    function(childOverload, L"of_compute", L"string");
    function(create, L"create", L"");
    function(destroy, L"destroy", L"");
    function(custom, L"ue_custom", L"");
    function(hidden, L"of_hidden", L"");
    function(systemScript, L"of_system", L"");
    function(notLocal, L"of_inherited", L"");
    create.kind = destroy.kind = custom.kind = KXI_SCRIPT_EVENT;
    hidden.access = KXI_ACCESS_PRIVATE;
    systemScript.systemFunction = L"postevent";
    notLocal.local = 0;
    childCompute.returnType = &longType;
    childOverload.arguments = {&childValue};
    base.scripts = {&baseCompute, &baseOnly};
    child.scripts = {&childCompute, &childOverload, &create, &destroy, &custom, &hidden, &systemScript, &notLocal};
  }
};

TEST(ClassParser, WithoutCollapsingTheAncestorComesFirstWithItsOwnMembers) {
  Hierarchy h;
  FrameworkParser parser;
  ASSERT_EQ(parser.Parse(&h.child), 0);
  EXPECT_EQ(Collected(parser), (std::vector<std::wstring>{L"2 0 long", L"1 2 n_base", L"1 1 colour", L"2 0 long",
                                                          L"2 1 colour", L"0 2 n_child"}));
  KXGClassDecl* child = ClassAt(parser, 0, L"n_child");
  EXPECT_EQ(MemberNames(child->GetVariables(), false), (std::vector<std::wstring>{L"child_value"}));
  EXPECT_EQ(MemberNames(child->GetScripts(), true), (std::vector<std::wstring>{L"of_compute", L"of_compute"}));
  EXPECT_EQ(MemberNames(ClassAt(parser, 1, L"n_base")->GetScripts(), true),
            (std::vector<std::wstring>{L"of_compute", L"of_base"}));
}

TEST(ClassParser, CollapsingListsAnOverriddenFunctionOnceAndInheritedMembersToo) {
  Hierarchy h;
  FrameworkParser parser;
  parser.declareSimpleTypes = false;
  parser.SetOptions(Options({{L"CollapseClassHierarchy", 1}}));
  ASSERT_EQ(parser.Parse(&h.child), 0);
  EXPECT_EQ(Collected(parser), (std::vector<std::wstring>{L"1 1 colour", L"2 1 colour", L"0 2 n_child"}));
  KXGClassDecl* child = ClassAt(parser, 0, L"n_child");
  EXPECT_EQ(MemberNames(child->GetVariables(), false), (std::vector<std::wstring>{L"base_value", L"child_value"}));
  EXPECT_EQ(MemberNames(child->GetScripts(), true),
            (std::vector<std::wstring>{L"of_compute", L"of_compute", L"of_base"}));
  // The class's own override is the one kept.
  EXPECT_EQ(static_cast<KXGScriptDecl*>(child->GetScripts()->First())->GetScriptDef(), &h.childCompute);
}

TEST(ClassParser, EventsCreateAndDestroyAndPrivateOrSystemScriptsAreNeverListed) {
  Hierarchy h;
  struct Case {
    int includeEvents;
    std::vector<std::wstring> scripts;
  };
  const Case cases[] = {{0, {L"of_compute", L"of_compute"}}, {1, {L"of_compute", L"of_compute", L"ue_custom"}}};
  for (const Case& c : cases) {
    FrameworkParser parser;
    parser.SetOptions(Options({{L"IncludeEventsInScriptList", c.includeEvents}}));
    ASSERT_EQ(parser.Parse(&h.child), 0);
    EXPECT_EQ(MemberNames(ClassAt(parser, 0, L"n_child")->GetScripts(), true), c.scripts) << c.includeEvents;
  }
}

TEST(ClassParser, HasTypeFindsCollectedTypesByCategoryAndName) {
  Hierarchy h;
  FrameworkParser parser;
  ASSERT_EQ(parser.Parse(&h.child), 0);
  struct Case {
    const wchar_t* name;
    int32_t category;
    int found;
  };
  const Case cases[] = {{L"n_base", 2, 1}, {L"n_base", 1, 0}, {L"colour", 1, 1},
                        {L"long", 0, 1},   {L"N_BASE", 2, 0}, {L"string", 0, 0}};
  for (const Case& c : cases) {
    KXIString* name = nullptr;
    CreateKXIString(c.name, &name);
    EXPECT_EQ(parser.HasType(name, c.category), c.found) << c.name;
    name->Release();
  }
  EXPECT_EQ(parser.HasType(nullptr, 2), 0);
}

TEST(ClassParser, FailingQueriesGiveTheirMessagesAndLeaveNothingHeld) {
  Model model;
  Type broken{L"n_broken", KXI_CATEGORY_CLASS};
  broken.ancestor = &model.root;
  Variable variable;
  variable.name = L"value";
  variable.type = &model.longType;
  broken.variables = {&variable};
  struct Case {
    bool failTypeInfo;
    bool failCategory;
    const wchar_t* message;
  };
  const Case cases[] = {{true, false, L"KXIVariableDef::GetTypeInfo( ) failed"},
                        {false, true, L"KXITypeDef::GetCategory( ) failed"}};
  for (const Case& c : cases) {
    variable.failTypeInfo = c.failTypeInfo;
    model.longType.failCategory = c.failCategory;
    FrameworkParser parser;
    EXPECT_EQ(parser.Parse(&broken), KXG_FAIL);
    EXPECT_EQ(TextOf(parser.GetLastError()), c.message);
    EXPECT_EQ(parser.GetDeclList()->GetCount(), 0);
  }
  EXPECT_EQ(broken.refs + variable.refs + model.longType.refs, 0);
}

TEST(ClassParser, TheFrameworkParserMakesNoDeclarationsOfItsOwn) {
  Model model;
  Type plain{L"n_plain", KXI_CATEGORY_CLASS};
  plain.ancestor = &model.root;
  KXGStandardClassParser parser;
  EXPECT_EQ(parser.Parse(&plain), KXG_FAIL);
  EXPECT_EQ(parser.Parse(nullptr), KXG_FAIL);
  int flag = 5;
  EXPECT_EQ(parser.GetTypeFlag(&plain, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(parser.GetTypeFlag(nullptr, &flag), KXG_FAIL);
  KXGClassParser base;
  EXPECT_EQ(base.Parse(&plain), KXG_FAIL);
  // On the heap, through the deleting destructor.
  KXGClassParser* made = new FrameworkParser;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parse(&plain), 0);
  made->Destroy(1);
  EXPECT_EQ(plain.refs, 0);
}

}  // namespace
