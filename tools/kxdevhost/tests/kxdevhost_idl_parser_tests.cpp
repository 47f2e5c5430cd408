// The component generator's class parser over classes compiled in the test: exception
// classes (descending from "throwable") and the others land in their lists once, an
// exception lists every variable of its user-defined ancestry whatever its access,
// enumerations get their declarations and simple types none, Reset empties the lists,
// visual classes are refused and the banners go to standard output.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idl_class_parser.h"
#include "idl_emitter.h"
#include "framework_parser.h"
#include "idl_formatter.h"
#include "kxruntime/rt_reflection.h"
#include "kxsupport/utf8.h"
#include "reflect_fixture.h"

namespace {

using framework_tests::MemberNames;
using kxdevhost_tests::kPanelWindow;
using kxdevhost_tests::ReflectLibrary;
using kxdevhost_tests::Text;
using Lines = std::vector<std::string>;

// The two variables differ in access, private and public, so a listing that filtered by access
// would lose il_code. The name n_err_base sits one step below "throwable", which makes it the
// first user-defined class of the exception chain.
const wchar_t kErrBase[] =
    L"forward\n"
    L"global type n_err_base from throwable\nend type\n"
    L"end forward\n\n"
    L"global type n_err_base from throwable\n"
    L"end type\n"
    L"global n_err_base n_err_base\n\n"
    L"type variables\n"
    L"private long il_code\n"
    L"public string is_where\n"
    L"end variables\n";

// Adds one protected variable below n_err_base, so this class's full list mixes all three access
// levels and needs both generations: il_code, is_where, ii_level.
const wchar_t kErr[] =
    L"forward\n"
    L"global type n_err from n_err_base\nend type\n"
    L"end forward\n\n"
    L"global type n_err from n_err_base\n"
    L"end type\n"
    L"global n_err n_err\n\n"
    L"type variables\n"
    L"protected integer ii_level\n"
    L"end variables\n";

// A sibling of n_err with no variables of its own. Parsing it after n_err walks over n_err_base a
// second time, which is what would expose a duplicate entry.
const wchar_t kOther[] =
    L"forward\n"
    L"global type n_other_err from n_err_base\nend type\n"
    L"end forward\n\n"
    L"global type n_other_err from n_err_base\n"
    L"end type\n"
    L"global n_other_err n_other_err\n";

// Reaches other types in two ways: ie_align brings in an enumeration, and the throws clause of
// of_check brings in n_err and, through it, n_err_base. The private is_hidden is there to be left
// out.
const wchar_t kPlain[] =
    L"forward\n"
    L"global type n_plain from nonvisualobject\nend type\n"
    L"end forward\n\n"
    L"global type n_plain from nonvisualobject\n"
    L"end type\n"
    L"global n_plain n_plain\n\n"
    L"type variables\n"
    L"public alignment ie_align\n"
    L"public long il_count\n"
    L"private string is_hidden\n"
    L"end variables\n\n"
    L"forward prototypes\n"
    L"public function long of_check (string as_text) throws n_err\n"
    L"end prototypes\n\n"
    L"public function long of_check (string as_text) throws n_err;return 1\n"
    L"end function\n";

// The order of these variables is the order of the expected lines in NamesOfCompiledTypes, so a
// variable added here needs its line at the same place there. il_open has no bounds, while ii_box
// has one dimension with an explicit lower bound and one without.
const wchar_t kTypes[] =
    L"forward\n"
    L"global type n_types from nonvisualobject\nend type\n"
    L"end forward\n\n"
    L"global type n_types from nonvisualobject\n"
    L"end type\n"
    L"global n_types n_types\n\n"
    L"type variables\n"
    L"boolean ib_a\nchar ic_a\ninteger ii_a\nuint iu_a\nlong il_a\nulong iul_a\nreal ir_a\n"
    L"double idb_a\ndecimal idc_a\nstring is_a\ndate id_a\ntime it_a\ndatetime idt_a\nblob ibl_a\n"
    L"longlong ill_a\nbyte iby_a\nany ia_a\nlong il_open[]\ninteger ii_box[2 to 5, 3]\n"
    L"alignment ie_a\nn_plain inv_a\nwindow iw_a\n"
    L"end variables\n";

Lines Names(const KXGStringList& list) {
  Lines names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(kxsupport::Narrow(list.GetAt(i)));
  return names;
}

// "DEPTH CATEGORY NAME" per declaration, then "  var NAME" per variable of a class.
Lines Collected(KXGClassParser& parser) {
  // Follows the parser's own list order, so the expected lines also check that a declaration
  // stands before the class that needs it.
  Lines lines;
  KXGLinkedList* list = parser.GetDeclList();
  // The list is circular: the walk ends when the next node is the head again, not at a null link.
  // An empty list has a null head and yields no lines.
  for (KXGLinkedListNode* node = list->head; node; node = node->next == list->head ? nullptr : node->next) {
    auto* decl = static_cast<KXGTypeDecl*>(node->data);
    // The dynamic casts check which concrete type was created. A declaration that is neither of
    // this generator's two types shows as "other" and breaks the comparison.
    std::string kind = dynamic_cast<KXOCGClassDecl*>(decl)         ? "class"
                       : dynamic_cast<KXOCGEnumerationDecl*>(decl) ? "enum"
                                                                   : "other";
    lines.push_back(std::to_string(decl->GetDepth()) + " " + kind + " " + Text(decl->GetName()));
    // The static cast below is valid just for the class category, so enumerations stop here with
    // their single line.
    if (decl->GetCategory() != KXG_CATEGORY_CLASS) continue;
    auto* type = static_cast<KXGClassDecl*>(decl);
    for (const std::wstring& name : MemberNames(type->GetVariables(), false)) {
      lines.push_back("  var " + kxsupport::Narrow(name));
    }
    // First and Next take no position, so the list itself remembers where the walk is. A second
    // walk of the same list inside this loop would disturb it.
    for (void* data = type->GetScripts()->First(); data; data = type->GetScripts()->Next()) {
      KXIString* name = nullptr;
      static_cast<KXGScriptDecl*>(data)->GetScriptDef()->GetName(&name);
      lines.push_back(std::string("  script ") +
                      (dynamic_cast<KXOCGScriptDecl*>(static_cast<KXGScriptDecl*>(data)) ? "" : "(not ours) ") +
                      Text(name));
      // GetName hands over a reference, to be released once Text has copied the characters into
      // the line.
      if (name) name->Release();
    }
  }
  return lines;
}

// The sources depend on each other: n_err needs n_err_base, n_plain throws n_err and n_types holds
// an n_plain. They are therefore compiled together as one library, even for a test that looks at a
// single class.
std::vector<std::pair<std::wstring, std::wstring>> Entries() {
  return {{L"n_err_base.sru", kErrBase}, {L"n_err.sru", kErr},          {L"n_other_err.sru", kOther},
          {L"n_plain.sru", kPlain},      {L"w_main.srw", kPanelWindow}, {L"n_types.sru", kTypes}};
}

}  // namespace

TEST(IdlClassParser, ExceptionsAndOthersAreClassifiedOnce) {
  ReflectLibrary library(Entries());
  KXIClassDef* err = library.Class(L"n_err");
  KXIClassDef* other = library.Class(L"n_other_err");
  KXIClassDef* plain = library.Class(L"n_plain");
  ASSERT_NE(err, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(plain, nullptr);
  KXOCGClassParser parser;
  ASSERT_EQ(parser.Parse(err), 0) << Text(parser.GetLastError());
  // The class and its ancestor, both exceptions; "throwable" itself ends the walk.
  EXPECT_EQ(Names(parser.GetExceptionClasses()), (Lines{"n_err_base", "n_err"}));
  EXPECT_EQ(Names(parser.GetNonExceptionClasses()), (Lines{}));
  // The same parser is used again without Reset, so its lists accumulate. The shared ancestor
  // n_err_base is already present, and n_other_err is the one name appended.
  ASSERT_EQ(parser.Parse(other), 0) << Text(parser.GetLastError());
  EXPECT_EQ(Names(parser.GetExceptionClasses()), (Lines{"n_err_base", "n_err", "n_other_err"}));
  // A class of the non-visual objects: it and its system ancestor (the root is no entry).
  ASSERT_EQ(parser.Parse(plain), 0) << Text(parser.GetLastError());
  EXPECT_EQ(Names(parser.GetNonExceptionClasses()), (Lines{"nonvisualobject", "n_plain"}));
  // With its first two arguments null the check answers 0, even though n_err does descend from
  // "throwable".
  EXPECT_EQ(KXOCGClassParser::IsException(nullptr, nullptr, err), 0);
  parser.Reset();
  EXPECT_EQ(parser.GetExceptionClasses().GetCount(), 0);
  EXPECT_EQ(parser.GetNonExceptionClasses().GetCount(), 0);
  err->Release();
  other->Release();
  plain->Release();
}

// An exception carries every variable of its user-defined ancestry, ancestors first and
// whatever its access; the system ancestors' are left out.
TEST(IdlClassParser, ExceptionVariables) {
  ReflectLibrary library(Entries());
  KXIClassDef* err = library.Class(L"n_err");
  ASSERT_NE(err, nullptr);
  KXOCGClassParser parser;
  ASSERT_EQ(parser.Parse(err), 0) << Text(parser.GetLastError());
  // The ancestor comes first at depth 1, the parsed class last at depth 0. Inherited variables are
  // repeated in the descendant, so il_code and is_where appear under both classes.
  EXPECT_EQ(Collected(parser), (Lines{"1 class n_err_base", "  var il_code", "  var is_where", "0 class n_err",
                                      "  var il_code", "  var is_where", "  var ii_level"}));
  KXIVariableDefList* list = nullptr;
  ASSERT_EQ(parser.GetVariableList(err, &list), 0);
  uint32_t count = 0;
  list->GetCount(&count);
  // Two variables from n_err_base plus one from n_err itself.
  EXPECT_EQ(count, 3u);
  list->Release();
  err->Release();
}

// Enumerations get a declaration of this generator, simple types none; the types a
// function throws are parsed as well; the private variable is not exposed.
TEST(IdlClassParser, DeclarationsOfAPlainClass) {
  ReflectLibrary library(Entries());
  KXIClassDef* plain = library.Class(L"n_plain");
  ASSERT_NE(plain, nullptr);
  KXOCGClassParser parser;
  ASSERT_EQ(parser.Parse(plain), 0) << Text(parser.GetLastError());
  // Whatever n_plain uses precedes it: the enumeration, then n_err_base before n_err. The long and
  // string types leave no declaration, and is_hidden is missing because this class is not an
  // exception, where access would be ignored.
  EXPECT_EQ(Collected(parser), (Lines{"1 enum alignment", "3 class n_err_base", "  var il_code", "  var is_where",
                                      "2 class n_err", "  var il_code", "  var is_where", "  var ii_level",
                                      "0 class n_plain", "  var ie_align", "  var il_count", "  script of_check"}));
  plain->Release();
}

TEST(IdlClassParser, VisualClassesAreRefusedAndBannersPrinted) {
  ReflectLibrary library(Entries());
  KXIClassDef* window = library.Class(L"w_main");
  ASSERT_NE(window, nullptr);
  KXOCGClassParser parser;
  EXPECT_EQ(parser.Parse(window), KXG_VISUAL_OBJECT);
  EXPECT_EQ(Text(parser.GetLastError()), "Visual object");
  // Capturing starts after Parse, so the comparison covers the banner alone.
  testing::internal::CaptureStdout();
  parser.ReportParsingFailed(window);
  const std::string marks(42, '!');
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "\n\n" + marks + "\nPARSING FAILED\nClass name : w_main\nError message : Visual object\n" + marks + "\n\n\n");
  // Reporting the failure also clears the stored message, so the error text has to be read before
  // ReportParsingFailed is called.
  EXPECT_EQ(parser.GetLastError(), nullptr);
  testing::internal::CaptureStdout();
  // A null message is accepted: the banner is printed with an empty line in its place.
  parser.ReportError(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), marks + "\n\n\nERROR\n" + marks + "\n\n\n");
  window->Release();
}

// The IDL names of the types a compiled class uses: each built-in type, an array's
// element type and shape, an enumeration, a class, a system class and a nested class.
TEST(IdlFormatter, NamesOfCompiledTypes) {
  ReflectLibrary library(Entries());
  KXIClassDef* types = library.Class(L"n_types");
  ASSERT_NE(types, nullptr);
  KXOCGFormatter formatter;
  KXIVariableDefList* vars = nullptr;
  ASSERT_EQ(types->GetVariableList(&vars), S_OK);
  Lines lines;
  KXIVariableDef* v = nullptr;
  // Each step hands over a reference in v, released at the end of the body before Next overwrites
  // the pointer. A null v ends the walk.
  for (vars->First(&v); v; vars->Next(&v)) {
    KXIString* name = nullptr;
    v->GetName(&name);
    std::string line = Text(name) + " ";
    name->Release();
    KXIString* idl = nullptr;
    const HRESULT hr = formatter.GetVariableTypeName(v, &idl);
    // A type with no IDL name, here "any", does not answer S_OK and shows as "(none)".
    line += hr == S_OK ? Text(idl) : "(none)";
    if (idl) idl->Release();
    // Starting from -1 makes an output the formatter leaves unwritten visible as "s-1" or "u-1".
    int support = -1, user = -1;
    formatter.GetVariableTypeSupport(v, &support);
    formatter.IsUserTypeVariable(v, &user);
    line += " s" + std::to_string(support) + " u" + std::to_string(user);
    KXITypeDef* type = nullptr;
    v->GetTypeInfo(&type);
    KXIString* typeName = nullptr;
    type->GetName(&typeName);
    // The dash is the expected result for types without a code letter: "any", the enumeration and
    // the classes.
    wchar_t letter = L'-';
    const wchar_t* text = nullptr;
    typeName->GetText(&text);
    // The text pointer was obtained from typeName, so that string is released after this call, not
    // before.
    formatter.GetTypeCodeLetter(text, &letter);
    line += " " + std::string(1, static_cast<char>(letter));
    typeName->Release();
    type->Release();
    int isArray = 0, isBounded = 0;
    int16_t dims = 0;
    KXGArrayBounds bounds;
    EXPECT_EQ(formatter.ReadArrayBounds(v, &isArray, &isBounded, &dims, &bounds), S_OK);
    if (isArray) line += " [" + std::to_string(dims) + (isBounded ? " bounded" : "") + "]";
    // Bounds are read for bounded arrays alone. il_open therefore ends at "[1]", its number of
    // dimensions, with no ranges after it.
    for (int32_t d = 0; isBounded && d < bounds.GetCount(); ++d)
      line += " " + std::to_string(bounds.GetLower(d)) + ".." + std::to_string(bounds.GetUpper(d));
    lines.push_back(line);
    v->Release();
  }
  vars->Release();
  // Each line is the variable, its IDL name, support, user-type flag, code letter and array shape.
  // For ii_box[2 to 5, 3] the element type gives "short" and "I", the shape is "[2 bounded]", and
  // the ranges are 2..5 and 1..3, since a dimension given as a single number starts at 1.
  EXPECT_EQ(lines, (Lines{"ib_a boolean s0 u0 B",
                          "ic_a char s0 u0 H",
                          "ii_a short s0 u0 I",
                          "iu_a unsigned short s0 u0 N",
                          "il_a long s0 u0 L",
                          "iul_a unsigned long s0 u0 U",
                          "ir_a float s0 u0 F",
                          "idb_a double s0 u0 D",
                          "idc_a BCD::Decimal s0 u0 M",
                          "is_a string s0 u0 S",
                          "id_a MJD::Date s0 u0 Y",
                          "it_a MJD::Time s0 u0 T",
                          "idt_a MJD::Timestamp s0 u0 W",
                          "ibl_a BCD::Binary s0 u0 O",
                          "ill_a long long s0 u0 K",
                          "iby_a octet s0 u0 E",
                          "ia_a (none) s1 u0 -",
                          "il_open long s0 u0 L [1]",
                          "ii_box short s0 u0 I [2 bounded] 2..5 1..3",
                          "ie_a alignment s2 u1 -",
                          "inv_a n_plain s0 u1 -",
                          "iw_a window s2 u1 -"}));
  types->Release();

  // A control nested in a window: the window's name before its own.
  KXIClassDef* window = library.Class(L"w_main");
  ASSERT_NE(window, nullptr);
  // vars is used again here, which is fine because the previous list was released above.
  ASSERT_EQ(window->GetVariableList(&vars), S_OK);
  std::string panel;
  for (vars->First(&v); v; vars->Next(&v)) {
    KXIString* idl = nullptr;
    // The status is tested first, so the text is searched just when a name was produced. If no
    // variable matches, panel stays empty and the comparison below fails.
    if (formatter.GetVariableTypeName(v, &idl) == S_OK && Text(idl).find("uo_") != std::string::npos) panel = Text(idl);
    if (idl) idl->Release();
    v->Release();
  }
  vars->Release();
  // The nested control uo_panel is qualified by its window and joined with an underscore: "w_main"
  // and "uo_panel" give "w_main_uo_panel".
  EXPECT_EQ(panel, "w_main_uo_panel");
  window->Release();
}
