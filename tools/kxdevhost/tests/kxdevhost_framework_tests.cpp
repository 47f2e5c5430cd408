// The generator framework's standard class parser over classes compiled in the test and
// reflected by the run-time: the declarations it collects, in order and depth, for a class
// holding itself, an ancestor chain with an override (collapsed and not), and the refusal
// of visual and system classes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_parser.h"
#include "kxframework/kxg_class_parser.h"
#include "kxruntime/rt_reflection.h"
#include "kxsupport/utf8.h"
#include "reflect_fixture.h"

namespace {

using framework_tests::FrameworkParser;
using framework_tests::MemberNames;
using kxdevhost_tests::ReflectLibrary;
using kxdevhost_tests::Text;
using Lines = std::vector<std::string>;
using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// The public inv_next makes the class a member of itself, which is what sets off the recursion
// check. The private il_hidden must leave no trace: neither its name nor a long appears in the
// expected lists.
const wchar_t kNode[] =
    L"forward\n"
    L"global type n_node from nonvisualobject\nend type\n"
    L"end forward\n\n"
    L"global type n_node from nonvisualobject\n"
    L"end type\n"
    L"global n_node n_node\n\n"
    L"type variables\n"
    L"public n_node inv_next\n"
    L"public string is_label\n"
    L"private long il_hidden\n"
    L"end variables\n";

// Covers each kind of member the parser has to sort: a public variable, two public functions, a
// private function that no expected list may show, and an event that is listed only when the
// events option is set.
const wchar_t kBase[] =
    L"forward\n"
    L"global type n_base from nonvisualobject\nend type\n"
    L"end forward\n\n"
    L"global type n_base from nonvisualobject\n"
    L"event ue_go ( string as_text )\n"
    L"end type\n"
    L"global n_base n_base\n\n"
    L"type variables\n"
    L"public integer ii_a\n"
    L"end variables\n\n"
    L"forward prototypes\n"
    L"public function integer of_add (integer ai_a)\n"
    L"public function long of_base ()\n"
    L"private function long of_hidden ()\n"
    L"end prototypes\n\n"
    L"public function integer of_add (integer ai_a);return ai_a\n"
    L"end function\n\n"
    L"public function long of_base ();return 1\n"
    L"end function\n\n"
    L"private function long of_hidden ();return 0\n"
    L"end function\n\n"
    L"event ue_go;\n"
    L"end event\n";

// Overrides of_add with the ancestor's exact signature, so a collapsed parse has two candidates
// for one name and must keep a single entry.
const wchar_t kDerived[] =
    L"forward\n"
    L"global type n_derived from n_base\nend type\n"
    L"end forward\n\n"
    L"global type n_derived from n_base\n"
    L"end type\n"
    L"global n_derived n_derived\n\n"
    L"type variables\n"
    L"public string is_own\n"
    L"end variables\n\n"
    L"forward prototypes\n"
    L"public function integer of_add (integer ai_a)\n"
    L"end prototypes\n\n"
    L"public function integer of_add (integer ai_a);return 2\n"
    L"end function\n";

const wchar_t kWindow[] =
    L"forward\n"
    L"global type w_main from window\nend type\n"
    L"end forward\n\n"
    L"global type w_main from window\n"
    L"end type\n"
    L"global w_main w_main\n";

// "DEPTH CATEGORY NAME" per declaration, then its members as "  var NAME" and
// "  script NAME(SIGNATURE)".
Lines Collected(KXGClassParser& parser) {
  Lines lines;
  KXGLinkedList* list = parser.GetDeclList();
  // The list is circular, so the walk ends when next comes back to the head and not on a null. A
  // single node ends after one step, and an empty list, whose head is null, never enters the body.
  for (KXGLinkedListNode* node = list->head; node; node = node->next == list->head ? nullptr : node->next) {
    auto* decl = static_cast<KXGTypeDecl*>(node->data);
    lines.push_back(std::to_string(decl->GetDepth()) + " " + std::to_string(decl->GetCategory()) + " " +
                    Text(decl->GetName()));
    // Only a class declaration has variables and scripts; the cast below depends on this check.
    if (decl->GetCategory() != KXG_CATEGORY_CLASS) continue;
    auto* type = static_cast<KXGClassDecl*>(decl);
    for (const std::wstring& name : MemberNames(type->GetVariables(), false)) {
      lines.push_back("  var " + kxsupport::Narrow(name));
    }
    // First and Next move a cursor kept in the script list itself, so nothing in the body may walk
    // the same list.
    for (void* data = type->GetScripts()->First(); data; data = type->GetScripts()->Next()) {
      KXIScriptDef* script = static_cast<KXGScriptDecl*>(data)->GetScriptDef();
      KXIString* name = nullptr;
      KXIString* signature = nullptr;
      script->GetName(&name);
      script->GetSignature(&signature);
      lines.push_back("  script " + Text(name) + "(" + Text(signature) + ")");
      // Text only reads the string, so the references from GetName and GetSignature are still held
      // and are given back here.
      if (name) name->Release();
      if (signature) signature->Release();
    }
  }
  return lines;
}

// Builds a set with one numeric option. If the value cannot be created the set comes back without
// it, and the parser then runs on its defaults.
KXGOptions Options(const wchar_t* name, int32_t number) {
  KXGOptions options;
  KXIValue* value = nullptr;
  if (SUCCEEDED(CreateKXIValue(0, nullptr, &value))) {
    value->SetValueFromLong(number);
    options.SetByName(name, value);
    value->Release();
  }
  return options;
}

TEST(FrameworkParser, AClassHoldingItselfIsCollectedAtDepthsZeroAndOne) {
  ReflectLibrary library(Entries{{L"n_node.sru", kNode}});
  KXIClassDef* node = library.Class(L"n_node");
  ASSERT_NE(node, nullptr);
  FrameworkParser parser;
  ASSERT_EQ(parser.Parse(node), 0) << Text(parser.GetLastError());
  // A declaration follows the types it needs, so depths fall toward the parsed class at 0. Its
  // inv_next brings in n_node at depth 1, whose is_label gives the string at 2; the inv_next of
  // that inner copy is not followed again, which ends the recursion. The class's own is_label then
  // gives the string at depth 1.
  EXPECT_EQ(Collected(parser), (Lines{"2 0 string", "1 2 n_node", "  var inv_next", "  var is_label", "1 0 string",
                                      "0 2 n_node", "  var inv_next", "  var is_label"}));
  EXPECT_EQ(parser.GetRecursionFlag(), 1);
  ASSERT_EQ(parser.GetRecursiveNames().GetCount(), 1);
  EXPECT_STREQ(parser.GetRecursiveNames().GetAt(0), L"n_node");
  // This parser lives until the end of the test, so its declarations are dropped while the class
  // is still held. The other tests need no such call because their parsers end with each loop
  // pass.
  parser.Reset();
  node->Release();
}

TEST(FrameworkParser, AncestorsComeFirstUnlessTheHierarchyIsCollapsed) {
  ReflectLibrary library(Entries{{L"n_base.sru", kBase}, {L"n_derived.sru", kDerived}});
  KXIClassDef* derived = library.Class(L"n_derived");
  ASSERT_NE(derived, nullptr);
  struct Case {
    const wchar_t* option;
    int32_t value;
    Lines lines;
  };
  // Member types sit one level below their class and script types two. In the first case n_base is
  // at 1, so ii_a gives an integer at 2, of_add gives its return and argument integers at 3, and
  // of_base a long at 3. Repeated types are not merged. Collapsed, everything hangs on n_derived
  // at 0, so the same types move up to 1 and 2.
  const Case cases[] = {
      {L"CollapseClassHierarchy",
       0,
       {"2 0 integer", "3 0 integer", "3 0 integer", "3 0 long", "1 2 n_base", "  var ii_a", "  script of_add(integer)",
        "  script of_base()", "1 0 string", "2 0 integer", "2 0 integer", "0 2 n_derived", "  var is_own",
        "  script of_add(integer)"}},
      // The ancestor's members join the class's; its overridden function is listed once.
      {L"CollapseClassHierarchy",
       1,
       {"1 0 integer", "1 0 string", "2 0 integer", "2 0 integer", "2 0 long", "0 2 n_derived", "  var ii_a",
        "  var is_own", "  script of_add(integer)", "  script of_base()"}},
      // Events in the class's routine order, with their (empty) return and argument types; the
      // system class's own events are not the class's.
      {L"IncludeEventsInScriptList",
       1,
       {"2 0 integer", "3 0 ", "3 0 string", "3 0 integer", "3 0 integer", "3 0 long", "1 2 n_base", "  var ii_a",
        "  script ue_go(string)", "  script of_add(integer)", "  script of_base()", "1 0 string", "2 0 integer",
        "2 0 integer", "0 2 n_derived", "  var is_own", "  script of_add(integer)"}},
  };
  for (const Case& c : cases) {
    // A new parser for each case keeps declarations and options of one case out of the next; the
    // options must be set before Parse.
    FrameworkParser parser;
    parser.SetOptions(Options(c.option, c.value));
    ASSERT_EQ(parser.Parse(derived), 0) << Text(parser.GetLastError());
    EXPECT_EQ(Collected(parser), c.lines) << kxsupport::Narrow(c.option) << c.value;
    // Reaching n_base through the ancestor chain does not count as recursion.
    EXPECT_EQ(parser.GetRecursionFlag(), 0);
  }
  derived->Release();
}

TEST(FrameworkParser, VisualAndSystemClassesAreRefused) {
  ReflectLibrary library(Entries{{L"w_main.srw", kWindow}, {L"n_base.sru", kBase}});
  KXIClassDef* window = library.Class(L"w_main");
  KXIClassDef* base = library.Class(L"n_base");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(base, nullptr);
  KXIClassDef* system = nullptr;
  // n_base is in the library only for this step: its ancestor is the system class nonvisualobject,
  // which has no source here. The reference received is released at the end.
  ASSERT_EQ(base->GetAncestor(&system), 0);
  ASSERT_NE(system, nullptr);
  struct Case {
    KXIClassDef* type;
    int32_t allowVisual;
    HRESULT result;
    const char* message;
  };
  // The window is refused with AllowVisualTypes at 0 and at 1 alike, so the option does not lift
  // the refusal in this parser.
  const Case cases[] = {{window, 0, KXG_VISUAL_OBJECT, "Visual object"},
                        {window, 1, KXG_VISUAL_OBJECT, "Visual object"},
                        {system, 0, KXG_SYSTEM_OBJECT, "System object"}};
  for (const Case& c : cases) {
    FrameworkParser parser;
    parser.SetOptions(Options(L"AllowVisualTypes", c.allowVisual));
    EXPECT_EQ(parser.Parse(c.type), c.result) << c.message;
    EXPECT_EQ(Text(parser.GetLastError()), c.message);
    // A refusal leaves the list empty, so a caller never sees a partly collected class.
    EXPECT_EQ(parser.GetDeclList()->GetCount(), 0);
  }
  system->Release();
  base->Release();
  window->Release();
}

}  // namespace
