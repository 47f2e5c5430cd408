// The run-time's reflection objects over classes compiled from a library of the test's own:
// a class's type answers (system, visual, structure, ancestor chain up to the system
// classes, nested types), its variables with their types, accesses and array shapes, its
// scripts with signatures, kinds, throws clauses and arguments, overrides in a descendant,
// the class model's look-up, the definition lists and the value objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_reflection.h"
#include "kxsupport/utf8.h"
#include "reflect_fixture.h"

namespace {

using kxdevhost_tests::kPanelWindow;
using kxdevhost_tests::ReflectLibrary;
using kxdevhost_tests::Take;
using Lines = std::vector<std::string>;

// The tests depend on the order of these ten variables: GetAt(6) must be ie_align and GetAt(7)
// must be inv_next, counting from 0. Insert new variables after those two, or change both indexes
// together with the expected list. of_risky throws n_err, so a library holding this source needs
// n_err.sru as well.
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
    L"private string is_secret\n"
    L"public protectedwrite long il_guarded\n"
    L"public long il_open[]\n"
    L"public integer ii_box[3]\n"
    L"public double id_grid[2, 0 to 4]\n"
    L"public alignment ie_align\n"
    L"public n_base inv_next\n"
    L"public unsignedinteger iu_u\n"
    L"public char ic_c\n"
    L"end variables\n\n"
    L"forward prototypes\n"
    L"public function integer of_add (integer ai_a, ref long al_b[])\n"
    L"private function long of_hidden ()\n"
    L"public subroutine of_sub (readonly string as_s)\n"
    L"public function long of_risky () throws n_err\n"
    L"end prototypes\n\n"
    L"public function integer of_add (integer ai_a, ref long al_b[]);return ai_a\n"
    L"end function\n\n"
    L"private function long of_hidden ();return 0\n"
    L"end function\n\n"
    L"public subroutine of_sub (readonly string as_s);\n"
    L"end subroutine\n\n"
    L"public function long of_risky () throws n_err;return 1\n"
    L"end function\n\n"
    L"event ue_go;\n"
    L"end event\n";

// of_add repeats the base signature exactly, which makes it an override. The other base scripts
// are left alone, so the test can tell that this class's script list holds just its own entry.
// is_own shows where a descendant's variable lands after the inherited ones.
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
    L"public function integer of_add (integer ai_a, ref long al_b[])\n"
    L"end prototypes\n\n"
    L"public function integer of_add (integer ai_a, ref long al_b[]);return 2\n"
    L"end function\n";

// An exception class, so that the throws clause of of_risky has a compiled type to resolve to.
const wchar_t kError[] =
    L"forward\n"
    L"global type n_err from exception\nend type\n"
    L"end forward\n\n"
    L"global type n_err from exception\n"
    L"end type\n"
    L"global n_err n_err\n\n"
    L"type variables\n"
    L"private long il_code\n"
    L"end variables\n";

// The one structure among the entries, and so the one case where Head must print str1.
const wchar_t kPoint[] =
    L"global type s_point from structure\n"
    L"\tlong x\n"
    L"\tlong y\n"
    L"end type\n";

std::string N(const std::wstring& text) { return kxsupport::Narrow(text); }

// Runs a query that writes an int. The check is non-fatal, so after a failed call the test goes on
// and -7, a value no expected line contains, shows up in the printed text.
template <typename F>
int Int(F&& query) {
  int value = -7;
  EXPECT_EQ(query(&value), S_OK);
  return value;
}

// "NAME/CATEGORY" of a type, released.
std::string TypeText(KXITypeDef* type) {
  // The function takes over the caller's reference, so a pointer passed in must not be used again
  // unless a further reference is held. A script without a return value still has a type object
  // here: its name is empty and its category 0, which prints as "/0" and not as "<null>".
  if (!type) return "<null>";
  int category = -1;
  type->GetCategory(&category);
  KXIString* name = nullptr;
  type->GetName(&name);
  const std::string text = N(Take(name)) + "/" + std::to_string(category);
  type->Release();
  return text;
}

// Prints the array part of a variable and leaves the reference to v with the caller. A plain
// variable gives an empty string, an unbounded array "[]". For id_grid[2, 0 to 4] the result is
// "[1..2,0..4]": a dimension declared by size alone starts at 1.
std::string Shape(KXIVariableDef* v) {
  int kind = -1;
  v->GetArrayKind(&kind);
  if (kind != KXI_ARRAY_BOUNDED) return kind == KXI_ARRAY_UNBOUNDED ? "[]" : "";
  KXIArrayInfo* info = nullptr;
  if (v->GetArrayInfo(&info) != S_OK) return "[?]";
  uint32_t dims = 0;
  info->GetDimensionCount(&dims);
  std::string text = "[";
  // Dimensions are numbered from 1, unlike the throws types and the GetAt positions, which start
  // at 0.
  for (uint32_t d = 1; d <= dims; ++d) {
    int32_t lower = 0, upper = 0;
    info->GetLowerBound(d, &lower);
    info->GetUpperBound(d, &upper);
    text += (d > 1 ? "," : "") + std::to_string(lower) + ".." + std::to_string(upper);
  }
  info->Release();
  return text + "]";
}

// One line per variable: name, type, shape, read and write access.
Lines Variables(KXIVariableDefList* list) {
  // The list stays the caller's to release. First and Next hand out a reference per variable and
  // set the pointer to null after the last one, which ends the loop.
  Lines lines;
  KXIVariableDef* v = nullptr;
  for (list->First(&v); v; list->Next(&v)) {
    KXIString* name = nullptr;
    v->GetName(&name);
    KXITypeDef* type = nullptr;
    v->GetTypeInfo(&type);
    // TypeText gives up the type reference just obtained, while Shape and the two access queries
    // only borrow v, so v is released after the line is built. A private string comes out as
    // "is_secret string/0 r3 w3".
    lines.push_back(N(Take(name)) + " " + TypeText(type) + Shape(v) + " r" +
                    std::to_string(Int([&](int* o) { return v->GetReadAccess(o); })) + " w" +
                    std::to_string(Int([&](int* o) { return v->GetWriteAccess(o); })));
    v->Release();
  }
  return lines;
}

// One line per script: name(signature), kind, return type, access, body, throws, then
// each argument with its passing mode.
Lines Scripts(KXIScriptDefList* list) {
  // Walks the scripts as Variables walks its list, again leaving the list to the caller. For
  // of_risky the line is "of_risky() k1 long/0 a1 l1 sys'' throws n_err/2".
  Lines lines;
  KXIScriptDef* s = nullptr;
  for (list->First(&s); s; list->Next(&s)) {
    KXIString* name = nullptr;
    KXIString* signature = nullptr;
    KXIString* system = nullptr;
    s->GetName(&name);
    s->GetSignature(&signature);
    s->GetSystemFunction(&system);
    KXITypeDef* ret = nullptr;
    s->GetReturnType(&ret);
    std::string line =
        N(Take(name)) + "(" + N(Take(signature)) + ") k" + std::to_string(Int([&](int* o) { return s->GetKind(o); })) +
        " " + TypeText(ret) + " a" + std::to_string(Int([&](int* o) { return s->GetAccess(o); })) + " l" +
        std::to_string(Int([&](int* o) { return s->GetIsLocallyScripted(o); })) + " sys'" + N(Take(system)) + "'";
    uint32_t throws = 0;
    s->GetThrowsCount(&throws);
    for (uint32_t t = 0; t < throws; ++t) {
      KXITypeDef* type = nullptr;
      s->GetThrowsType(t, &type);
      line += " throws " + TypeText(type);
    }
    // Arguments are variable definitions too, so Shape serves them as well. They print a passing
    // mode in place of the read and write access.
    KXIVariableDefList* args = nullptr;
    EXPECT_EQ(s->GetArgumentList(&args), S_OK);
    KXIVariableDef* a = nullptr;
    for (args->First(&a); a; args->Next(&a)) {
      KXIString* an = nullptr;
      a->GetName(&an);
      KXITypeDef* at = nullptr;
      a->GetTypeInfo(&at);
      line += " | " + N(Take(an)) + " " + TypeText(at) + Shape(a) + " p" +
              std::to_string(Int([&](int* o) { return a->GetPassingMode(o); }));
      a->Release();
    }
    args->Release();
    lines.push_back(line);
    s->Release();
  }
  return lines;
}

// The class's flags and its ancestor chain.
std::string Head(KXITypeDef* type) {
  // TypeText releases what it is given, so an extra reference is added first. Without it the
  // queries below could run on a freed object, and the caller's own Release would be one too many.
  std::string text = TypeText((type->AddRef(), type));
  text += " sys" + std::to_string(Int([&](int* o) { return type->GetIsSystemType(o); }));
  text += " vis" + std::to_string(Int([&](int* o) { return type->GetIsVisualType(o); }));
  text += " str" + std::to_string(Int([&](int* o) { return type->GetIsStructure(o); }));
  KXIClassDef* at = nullptr;
  type->GetAncestor(&at);
  // The chain ends when GetAncestor answers S_OK with a null pointer, as the root class korobject
  // does. The next ancestor is fetched before the current one is released, because the current one
  // is what answers the call. A "*" marks a system class.
  while (at) {
    KXIString* name = nullptr;
    at->GetName(&name);
    text += " < " + N(Take(name)) + (Int([&](int* o) { return at->GetIsSystemType(o); }) ? "*" : "");
    KXIClassDef* next = nullptr;
    EXPECT_EQ(at->GetAncestor(&next), S_OK);
    at->Release();
    at = next;
  }
  return text;
}

// The entries are ordered so that n_err comes before n_base, which throws it, and n_base before
// n_derived, which descends from it. The last test builds its library in the opposite order.
std::vector<std::pair<std::wstring, std::wstring>> Entries() {
  return {{L"n_err.sru", kError},
          {L"n_base.sru", kBase},
          {L"n_derived.sru", kDerived},
          {L"s_point.srs", kPoint},
          {L"w_main.srw", kPanelWindow}};
}

}  // namespace

TEST(Reflection, ClassesAncestorsAndFlags) {
  ReflectLibrary library(Entries());
  const struct {
    const wchar_t* name;
    std::string head;
  } cases[] = {
      {L"n_base", "n_base/2 sys0 vis0 str0 < nonvisualobject* < korobject*"},
      {L"n_derived", "n_derived/2 sys0 vis0 str0 < n_base < nonvisualobject* < korobject*"},
      {L"n_err", "n_err/2 sys0 vis0 str0 < exception* < throwable* < korobject*"},
      {L"s_point", "s_point/2 sys0 vis0 str1 < structure* < korobject*"},
      {L"w_main", "w_main/2 sys0 vis1 str0 < window* < windowobject* < graphicobject* < korobject*"},
  };
  for (const auto& c : cases) {
    KXIClassDef* def = library.Class(c.name);
    ASSERT_NE(def, nullptr) << N(c.name) << " " << ::testing::PrintToString(library.Messages());
    EXPECT_EQ(Head(def), c.head);
    def->Release();
  }
  // An unknown name must give a null pointer, not an empty definition.
  EXPECT_EQ(library.Class(L"n_missing"), nullptr);
}

// A class's variables come with its ancestors' first; a script's signature joins its
// argument types ("[]" after an array), its kind tells a function from an event.
TEST(Reflection, VariablesAndScripts) {
  ReflectLibrary library(Entries());
  KXIClassDef* base = library.Class(L"n_base");
  KXIClassDef* derived = library.Class(L"n_derived");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(derived, nullptr);
  KXIVariableDefList* vars = nullptr;
  // The access numbers follow the declarations: public reads and writes as 1, private as 3, and
  // protectedwrite keeps r1 but gives w2. Categories are 0 for simple types, 1 for the enumeration
  // and 2 for classes. A variable declared as char is reported under the name character.
  const Lines baseVariables = {"ii_a integer/0 r1 w1",         "is_secret string/0 r3 w3",
                               "il_guarded long/0 r1 w2",      "il_open long/0[] r1 w1",
                               "ii_box integer/0[1..3] r1 w1", "id_grid double/0[1..2,0..4] r1 w1",
                               "ie_align alignment/1 r1 w1",   "inv_next n_base/2 r1 w1",
                               "iu_u unsignedinteger/0 r1 w1", "ic_c character/0 r1 w1"};
  ASSERT_EQ(base->GetVariableList(&vars), S_OK);
  EXPECT_EQ(Variables(vars), baseVariables);
  vars->Release();
  // The descendant's list starts with the ten base variables, the private is_secret included, and
  // its own variable follows.
  Lines derivedVariables = baseVariables;
  derivedVariables.push_back("is_own string/0 r1 w1");
  ASSERT_EQ(derived->GetVariableList(&vars), S_OK);
  EXPECT_EQ(Variables(vars), derivedVariables);
  vars->Release();
  KXIScriptDefList* scripts = nullptr;
  ASSERT_EQ(base->GetScriptList(&scripts), S_OK);
  // Kind 0 is the event and 1 a function or subroutine. The passing modes are 0 by value, 1 for
  // ref and 3 for readonly. The signature carries types only, so "ref long al_b[]" adds just
  // "long[]" to it. The event is expected first, although its body stands last in the source.
  EXPECT_EQ(Scripts(scripts),
            (Lines{"ue_go(string) k0 /0 a1 l1 sys'' | as_text string/0 p0",
                   "of_add(integer,long[]) k1 integer/0 a1 l1 sys'' | ai_a integer/0 p0 | al_b "
                   "long/0[] p1",
                   "of_hidden() k1 long/0 a3 l1 sys''", "of_sub(string) k1 /0 a1 l1 sys'' | as_s string/0 p3",
                   "of_risky() k1 long/0 a1 l1 sys'' throws n_err/2"}));
  scripts->Release();
  // The override is the descendant's own script, with the same name and signature.
  ASSERT_EQ(derived->GetScriptList(&scripts), S_OK);
  // Unlike the variable list, the script list does not bring in inherited scripts: of_add is the
  // sole entry, and ue_go is absent.
  EXPECT_EQ(Scripts(scripts),
            (Lines{"of_add(integer,long[]) k1 integer/0 a1 l1 sys'' | ai_a integer/0 p0 | al_b long/0[] p1"}));
  scripts->Release();
  base->Release();
  derived->Release();
}

// The class model finds a class through the library list and compiles it when first
// reflected; nested types know their enclosing type; enumerations give their values;
// types compare and classes know their ancestry.
TEST(Reflection, ClassModelNestedTypesAndEnumerations) {
  ReflectLibrary library(Entries());
  KXIUnknown* unknown = nullptr;
  ASSERT_EQ(RtGetClassModel(library.session(), &unknown), S_OK);
  KXIClassLookup* model = nullptr;
  ASSERT_EQ(unknown->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&model)), S_OK);
  unknown->Release();
  KXIString* wanted = nullptr;
  // The library entry is w_main; asking in mixed case shows that the look-up ignores case.
  ASSERT_EQ(CreateKXIString(L"W_Main", &wanted), S_OK);
  KXIClassDef* window = nullptr;
  ASSERT_EQ(model->FindClass(wanted, &window), S_OK);
  wanted->Release();
  model->Release();
  KXIString* text = nullptr;
  window->GetName(&text);
  EXPECT_EQ(Take(text), L"W_Main");  // the name as asked
  window->GetLibrary(&text);
  EXPECT_EQ(Take(text), library.path());
  EXPECT_EQ(Int([&](int* o) { return window->GetIsVisualType(o); }), 1);

  // The control of the window: a class nested in it.
  KXIVariableDefList* vars = nullptr;
  ASSERT_EQ(window->GetVariableList(&vars), S_OK);
  KXIVariableDef* panel = nullptr;
  // On a match the loop breaks before the Release, so panel leaves it still holding a reference,
  // released further down. Without a match the pointer ends as null and the assertion after the
  // loop stops the test.
  for (vars->First(&panel); panel; vars->Next(&panel)) {
    panel->GetName(&text);
    if (Take(text) == L"uo_panel") break;
    panel->Release();
  }
  vars->Release();
  ASSERT_NE(panel, nullptr);
  KXITypeDef* nested = nullptr;
  ASSERT_EQ(panel->GetTypeInfo(&nested), S_OK);
  KXITypeDef* enclosing = nullptr;
  ASSERT_EQ(nested->GetEnclosingType(&enclosing), S_OK);
  EXPECT_EQ(TypeText(enclosing), "w_main/2");
  KXIClassDef* owner = nullptr;
  // The definition handed out here is compared through IsSameType, not by pointer, so the test
  // doesn't require both calls to return the same object.
  ASSERT_EQ(panel->GetDeclaringClass(&owner), S_OK);
  int same = 0;
  EXPECT_EQ(owner->IsSameType(window, &same), S_OK);
  EXPECT_EQ(same, 1);
  owner->Release();
  panel->Release();
  KXIClassDef* top = nullptr;
  // A class that isn't nested answers S_OK with a null pointer, so having no enclosing type does
  // not count as a failure.
  ASSERT_EQ(window->GetEnclosingType(reinterpret_cast<KXITypeDef**>(&top)), S_OK);
  EXPECT_EQ(top, nullptr);

  // The enumeration of a variable: a system type with its values.
  KXIClassDef* base = library.Class(L"n_base");
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->GetVariableList(&vars), S_OK);
  KXIVariableDef* align = nullptr;
  // Position 6 is ie_align, the seventh variable of kBase.
  ASSERT_EQ(vars->GetAt(6, &align), S_OK);
  vars->Release();
  KXITypeDef* alignment = nullptr;
  ASSERT_EQ(align->GetTypeInfo(&alignment), S_OK);
  align->Release();
  EXPECT_EQ(Int([&](int* o) { return alignment->GetIsSystemType(o); }), 1);
  uint32_t values = 0;
  EXPECT_EQ(alignment->GetEnumValueCount(&values), S_OK);
  EXPECT_EQ(values, 4u);
  KXIString* valueName = nullptr;
  int32_t value = -1;
  ASSERT_EQ(alignment->GetEnumValue(2, &valueName, &value), S_OK);
  EXPECT_EQ(Take(valueName), L"center");
  EXPECT_EQ(value, 2);
  // With four values the valid indexes are 0 to 3, so 4 is the first one past the end and must
  // fail.
  EXPECT_EQ(alignment->GetEnumValue(4, &valueName, &value), KX_GEN_FAIL);
  // The pointer starts as a non-null dummy, so that the check for null proves the failed query
  // cleared it. An enumeration has a type definition but no class definition.
  KXIClassDef* notAClass = reinterpret_cast<KXIClassDef*>(1);
  EXPECT_EQ(alignment->QueryInterface(IID_KXIClassDef, reinterpret_cast<void**>(&notAClass)), KX_GEN_FAIL);
  EXPECT_EQ(notAClass, nullptr);
  alignment->Release();

  // Ancestry between compiled and system classes.
  KXIClassDef* derived = library.Class(L"n_derived");
  ASSERT_NE(derived, nullptr);
  KXIClassDef* nvo = nullptr;
  ASSERT_EQ(base->GetAncestor(&nvo), S_OK);
  int descends = -1;
  EXPECT_EQ(derived->IsDescendantOf(base, &descends), S_OK);
  EXPECT_EQ(descends, 1);
  EXPECT_EQ(derived->IsDescendantOf(nvo, &descends), S_OK);
  EXPECT_EQ(descends, 1);
  EXPECT_EQ(base->IsDescendantOf(derived, &descends), S_OK);
  EXPECT_EQ(descends, 0);
  // The window's chain runs through windowobject and graphicobject and meets that of
  // nonvisualobject only at korobject; a shared root does not make one a descendant of the other.
  EXPECT_EQ(window->IsDescendantOf(nvo, &descends), S_OK);
  EXPECT_EQ(descends, 0);
  // A system class comes from no library, so its library name is empty.
  nvo->GetLibrary(&text);
  EXPECT_EQ(Take(text), L"");
  KXIScriptDefList* scripts = nullptr;
  ASSERT_EQ(nvo->GetScriptList(&scripts), S_OK);
  KXIScriptDef* event = nullptr;
  ASSERT_EQ(scripts->First(&event), S_OK);
  ASSERT_NE(event, nullptr);
  event->GetSystemFunction(&text);
  EXPECT_NE(Take(text), L"");  // a system class's own scripts are system functions
  event->Release();
  scripts->Release();
  nvo->Release();
  derived->Release();
  base->Release();
  nested->Release();
  window->Release();
}

// Definitions read the session's class table on each use: once the class has left the
// session (its library left the library list), they answer failures and read nothing freed.
TEST(Reflection, DefinitionsOfAClassThatLeftTheSession) {
  ReflectLibrary library(Entries());
  KXIClassDef* base = library.Class(L"n_base");
  ASSERT_NE(base, nullptr);
  KXIVariableDefList* vars = nullptr;
  ASSERT_EQ(base->GetVariableList(&vars), S_OK);
  KXIVariableDef* next = nullptr;
  ASSERT_EQ(vars->GetAt(7, &next), S_OK);  // inv_next, of the class's own type
  vars->Release();
  // An empty library list alone is not the whole step: the refresh that follows must report a
  // positive count before the definitions are expected to fail.
  ASSERT_EQ(RtSetLibraryList(library.session(), nullptr, 0), 1);
  EXPECT_GT(RtRefreshClasses(library.session()), 0);
  int category = -7;
  // A failed query leaves a number untouched, hence the -7 afterwards, whereas the failed calls
  // below set their interface pointers to null.
  EXPECT_EQ(base->GetCategory(&category), KX_GEN_FAIL);
  EXPECT_EQ(category, -7);
  // vars still holds the old address of the list released above, so finding null here shows that
  // the call itself cleared it.
  EXPECT_EQ(base->GetVariableList(&vars), KX_GEN_FAIL);
  EXPECT_EQ(vars, nullptr);
  KXIClassDef* ancestor = reinterpret_cast<KXIClassDef*>(1);
  EXPECT_EQ(base->GetAncestor(&ancestor), KX_GEN_FAIL);
  EXPECT_EQ(ancestor, nullptr);
  // The variable keeps its own copies; its type is gone with the class.
  KXIString* name = nullptr;
  ASSERT_EQ(next->GetName(&name), S_OK);
  EXPECT_EQ(Take(name), L"inv_next");
  KXITypeDef* type = reinterpret_cast<KXITypeDef*>(1);
  EXPECT_EQ(next->GetTypeInfo(&type), KX_GEN_FAIL);
  EXPECT_EQ(type, nullptr);
  next->Release();
  base->Release();
}

// A class asked for before the classes its source names are compiled: those of the library
// list compile first (its ancestor, the exception its function throws, a member's class),
// a class naming itself included.
TEST(Reflection, ClassesTheSourceNamesCompileFirst) {
  // n_loop names itself in its global variable and n_derived in a member, so compiling it involves
  // both kinds of reference.
  const wchar_t kLoop[] =
      L"forward\n"
      L"global type n_loop from nonvisualobject\nend type\n"
      L"end forward\n\n"
      L"global type n_loop from nonvisualobject\n"
      L"end type\n"
      L"global n_loop n_loop\n\n"
      L"type variables\n"
      L"public n_derived inv_derived\n"
      L"end variables\n";
  // Here the classes stand before those they depend on: n_loop, n_derived, n_base, n_err. Asking
  // for n_derived therefore has to bring in n_base as its ancestor, and n_err through the throws
  // clause of n_base.
  ReflectLibrary library(
      {{L"n_loop.sru", kLoop}, {L"n_derived.sru", kDerived}, {L"n_base.sru", kBase}, {L"n_err.sru", kError}}, false);
  KXIClassDef* derived = library.Class(L"n_derived");
  ASSERT_NE(derived, nullptr) << ::testing::PrintToString(library.Messages());
  EXPECT_EQ(Head(derived), "n_derived/2 sys0 vis0 str0 < n_base < nonvisualobject* < korobject*");
  derived->Release();
  KXIClassDef* loop = library.Class(L"n_loop");
  ASSERT_NE(loop, nullptr);
  KXIVariableDefList* vars = nullptr;
  ASSERT_EQ(loop->GetVariableList(&vars), S_OK);
  // Category 2 shows that the member's type resolved to the compiled class.
  EXPECT_EQ(Variables(vars), (Lines{"inv_derived n_derived/2 r1 w1"}));
  vars->Release();
  loop->Release();
  EXPECT_EQ(library.Class(L"n_nothing"), nullptr);
}
