// IDL of a 300-member class (150 public variables of mixed types and arrays, 150 functions
// of two arguments) as kxdevhost --gen idl makes it: the compiled class parsed through the
// run-time's reflection and written by the IDL emitters, against writing the same lines with
// swprintf from what the same reflection objects tell of the class (aim: under 4). A second
// row sets it against swprintf of lines whose names and types are known beforehand, which
// leaves the reading of the class out.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "idl_class_parser.h"
#include "idl_run.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_reflection.h"
#include "kxruntime/rt_session.h"

namespace {

// Source declares this many variables and Print writes this many lines, so changing a count keeps
// them in step; PrintReflected takes its members from the class itself. At 150, each of the six
// rows of kKinds is used 25 times.
constexpr int kVariables = 150;
constexpr int kFunctions = 150;

// One way to declare a variable, beside the IDL it must lead to: Source uses the first two texts,
// Print only the last. The row with the bounds [3, 4] declares "public long iv_5[3, 4]" and
// expects "attribute LONGARRAY3X4 iv_5;".
struct VariableKind {
  const wchar_t* korlang;  // the declaration's type
  const wchar_t* suffix;   // its array bounds
  const wchar_t* idl;      // the attribute's IDL type
};
// Variable i takes row i % kKindCount, so iv_9 is an unbounded decimal array (9 % 6 = 3). A new
// row must also be spelt the same way by IdlType and MemberType, or the comparison in main stops
// the benchmark.
constexpr VariableKind kKinds[] = {{L"long", L"", L"long"},       {L"string", L"", L"string"},
                                   {L"double", L"", L"double"},   {L"decimal", L"[]", L"BCDDECIMALSEQ"},
                                   {L"boolean", L"", L"boolean"}, {L"long", L"[3, 4]", L"LONGARRAY3X4"}};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_gen_idl: %s\n", what);
  std::exit(1);
}

// What the rows share: made once by Setup and kept for the whole process, since the timed loops
// work from the definition and the options again and again.
struct Fixture {
  RtSession* session = nullptr;
  cm_context* compiler = nullptr;
  KXIClassDef* definition = nullptr;
  KXGOptions options;
  std::wstring expected;  // the text the emitters write, which the baseline writes again
};

// The script of n_wide, in the order forward declaration, type, variables, prototypes, bodies.
// Both function loops must give the same signature for the same number, as a prototype and its
// body belong together.
std::wstring Source() {
  std::wstring text =
      L"forward\r\nglobal type n_wide from nonvisualobject\r\nend type\r\nend forward\r\n\r\n"
      L"global type n_wide from nonvisualobject\r\nend type\r\nglobal n_wide n_wide\r\n\r\ntype variables\r\n";
  for (int i = 0; i < kVariables; ++i) {
    const VariableKind& kind = kKinds[i % kKindCount];
    text += L"public " + std::wstring(kind.korlang) + L" iv_" + std::to_wstring(i) + kind.suffix + L"\r\n";
  }
  text += L"end variables\r\n\r\nforward prototypes\r\n";
  for (int i = 0; i < kFunctions; ++i) {
    text += L"public function long of_f" + std::to_wstring(i) + L" (long al_a, string as_b)\r\n";
  }
  text += L"end prototypes\r\n\r\n";
  for (int i = 0; i < kFunctions; ++i) {
    text += L"public function long of_f" + std::to_wstring(i) +
            L" (long al_a, string as_b);return al_a\r\n"
            L"end function\r\n\r\n";
  }
  return text;
}

// The static is filled on the first call only. main makes that call before any row is timed, so
// compiling the class is in none of the measurements.
Fixture& Setup() {
  static Fixture f = [] {
    Fixture made;
    made.session = RtSessionCreate(nullptr, nullptr, nullptr);
    if (!made.session) Fail("no session");
    RtSetSessionMode(made.session, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    made.compiler = cm_init_script_compiler(made.session, RtSessionPool(made.session), nullptr, &signOn, &signOff, 0);
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path =
        std::wstring(folder) + L"bench-gen-idl-" + std::to_wstring(GetCurrentProcessId()) + L".kxl";
    // Clears what an earlier process with the same id may have left under this name.
    DeleteFileW(path.c_str());
    if (KcLibCreate(nullptr, path.c_str(), nullptr) != 0) Fail("no library");
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
    const std::wstring source = Source();
    if (!lib || KcLibEntryOpen(lib, L"n_wide.sru", KC_LIB_READWRITE, nullptr) != 0) Fail("no entry");
    // The size is in bytes, not characters, and counts the closing null.
    KcLibEntryWrite(lib, source.c_str(), static_cast<uint32_t>((source.size() + 1) * sizeof(wchar_t)));
    KcLibEntryClose(lib);
    // The read-write handle is given up before the session is pointed at the same file.
    KcLibClose(lib);
    const wchar_t* list[] = {path.c_str()};
    RtSetLibraryList(made.session, list, 1);
    // The library holds nothing but source, so asking for the definition is what gets the class
    // compiled. A negative result and a null definition both count as failure.
    if (RtGetClassDefinition(made.session, path.c_str(), L"n_wide", &made.definition) < 0 || !made.definition)
      Fail("the class does not compile");
    // Options by name with their numbers as text, which _wtoi turns into the long that is set. The
    // same options go to the parser and to the IDL run.
    const wchar_t* const numbers[][2] = {{L"IssueErrorForUnsupportedTypes", L"0"},
                                         {L"SupportNullValues", L"0"},
                                         {L"DeployVariables", L"1"},
                                         {L"DeployEvents", L"1"},
                                         {L"RaiseKXUserException", L"1"},
                                         {L"FunctionIsOverloaded", L"0"},
                                         {L"IsWithinStructure", L"0"},
                                         {L"IsWithinException", L"0"},
                                         {L"CollapseClassHierarchy", L"0"},
                                         {L"IsServiceComponent", L"0"},
                                         {L"IncludeEventsInScriptList", L"1"}};
    for (const auto& option : numbers) {
      KXIValue* value = nullptr;
      CreateKXIValue(15, made.session, &value);
      value->SetValueFromLong(_wtoi(option[1]));
      made.options.SetByName(option[0], value);
      value->Release();
    }
    KXIValue* value = nullptr;
    KXIString* empty = nullptr;
    CreateKXIValue(19, made.session, &value);
    CreateKXIString(L"", &empty);
    value->SetValueFromString(empty);
    made.options.SetByName(L"ImplementedInterfaceName", value);
    empty->Release();
    value->Release();
    DeleteFileW(path.c_str());
    return made;
  }();
  return f;
}

// One `--gen idl` of the class: parsed, then written; the text's length.
size_t Generate(Fixture& f) {
  // Parser and run are new in each call, so every iteration pays for a whole parse and a whole
  // emission and nothing carries over from the one before.
  auto* parser = new KXOCGClassParser();
  parser->Reset();
  parser->SetOptions(f.options);
  if (parser->Parse(f.definition) < 0) Fail("the class does not parse");
  KXOCGIdlRun run;
  // One class has to give exactly one text; any other number is an error.
  if (run.Generate(parser->GetDeclList(), &f.options, nullptr, {}) < 0 || run.texts.size() != 1) Fail("no IDL");
  // The number of typedefs is added to the text's length, so the value handed to the benchmark
  // depends on both results.
  size_t length = run.texts[0].text.size() + run.typedefs.GetCount();
  // Only the first call, made by main before timing, stores the text; later ones pay just for the
  // test. The name goes in front on a line of its own, as in the head that Print writes.
  if (f.expected.empty()) f.expected = run.texts[0].name + L"\n" + run.texts[0].text;
  parser->Destroy(1);
  return length;
}

// The same lines by swprintf: the head, each attribute, each operation, the end.
std::wstring Print() {
  std::wstring text;
  // Ample for one line: the longest, an operation with a three-digit number, has about 80
  // characters.
  wchar_t line[512];
  swprintf(line, 512, L"%ls\n\tinterface %ls\n\t{\n", L"n_wide", L"n_wide");
  text += line;
  for (int i = 0; i < kVariables; ++i) {
    swprintf(line, 512, L"\t\t attribute %ls iv_%d;\n", kKinds[i % kKindCount].idl, i);
    text += line;
  }
  for (int i = 0; i < kFunctions; ++i) {
    // The two spaces before each "in" are part of the emitters' text and must stay, as main
    // compares character by character.
    swprintf(line, 512, L"\n\t\t%ls of_f%d(  in %ls al_a,  in %ls as_b ) raises (CTS::KXUserException);\n", L"long", i,
             L"long", L"string");
    text += line;
  }
  text += L"\n\t};";
  return text;
}

// Takes over the caller's reference: the name is released here and must not be used afterwards.
// The text is copied before that release. A null name, a failing GetText or a null text gives an
// empty string.
std::wstring NameText(KXIString* name) {
  const wchar_t* text = nullptr;
  std::wstring copy = name && name->GetText(&text) >= 0 && text ? text : L"";
  if (name) name->Release();
  return copy;
}

// The IDL type of a simple type's name, as the formatter's table has it for these types.
const wchar_t* IdlType(const std::wstring& type) {
  // The results are literals, so they outlive the string passed in. A type outside this list
  // becomes "void", which shows up as a difference in main if kKinds gains a type that is not
  // added here.
  if (type == L"long") return L"long";
  if (type == L"string") return L"string";
  if (type == L"double") return L"double";
  if (type == L"boolean") return L"boolean";
  if (type == L"decimal") return L"BCD::Decimal";
  return L"void";
}

// A member's IDL type: its type's, or the typedef of its array shape.
std::wstring MemberType(KXIVariableDef* variable) {
  KXITypeDef* type = nullptr;
  variable->GetTypeInfo(&type);
  KXIString* name = nullptr;
  type->GetName(&name);
  type->Release();
  const std::wstring idl = IdlType(NameText(name));
  int kind = 0;
  variable->GetArrayKind(&kind);
  // The decimal's sequence has a name of its own, since its scalar name contains "::" and cannot
  // simply take the suffix.
  if (kind == KXI_ARRAY_UNBOUNDED) return idl == L"BCD::Decimal" ? L"BCDDECIMALSEQ" : idl + L"SEQ";
  if (kind != KXI_ARRAY_BOUNDED) return idl;
  KXIArrayInfo* info = nullptr;
  variable->GetArrayInfo(&info);
  uint32_t dimensions = 0;
  info->GetDimensionCount(&dimensions);
  // The prefix is fixed because the only bounded array in kKinds is one of long.
  std::wstring array = L"LONGARRAY";
  // Dimensions count from 1 and each contributes its extent, both bounds included: bounds 1 to 3
  // and 1 to 4 give 3 - 1 + 1 = 3 and 4 - 1 + 1 = 4, hence "LONGARRAY3X4".
  for (uint32_t d = 1; d <= dimensions; ++d) {
    int32_t lower = 0, upper = 0;
    info->GetLowerBound(d, &lower);
    info->GetUpperBound(d, &upper);
    array += (d > 1 ? L"X" : L"") + std::to_wstring(upper - lower + 1);
  }
  info->Release();
  return array;
}

// The same lines by swprintf over the same reflection: each public variable's name and
// type, each public function's name, return type and arguments read from the class.
std::wstring PrintReflected(KXIClassDef* definition) {
  std::wstring text;
  wchar_t line[512];
  KXIString* className = nullptr;
  definition->GetName(&className);
  const std::wstring name = NameText(className);
  swprintf(line, 512, L"%ls\n\tinterface %ls\n\t{\n", name.c_str(), name.c_str());
  text += line;
  KXIVariableDefList* variables = nullptr;
  definition->GetVariableList(&variables);
  KXIVariableDef* variable = nullptr;
  // The walk ends when First or Next leaves the pointer null. Each variable is released at the end
  // of its pass, including those that are not written.
  for (variables->First(&variable); variable; variables->Next(&variable)) {
    int access = 0;
    variable->GetReadAccess(&access);
    KXIString* variableName = nullptr;
    variable->GetName(&variableName);
    const std::wstring own = NameText(variableName);
    // The prefix is the one Source gives its variables; public ones with other names are left out.
    // A name shorter than three characters simply compares unequal.
    if (access == KXI_ACCESS_PUBLIC && own.compare(0, 3, L"iv_") == 0) {
      swprintf(line, 512, L"\t\t attribute %ls %ls;\n", MemberType(variable).c_str(), own.c_str());
      text += line;
    }
    variable->Release();
  }
  variables->Release();
  KXIScriptDefList* scripts = nullptr;
  definition->GetScriptList(&scripts);
  KXIScriptDef* script = nullptr;
  // Scripts are written without a test of name or access, so the text matches only while the list
  // holds just the functions of Source, in their order.
  for (scripts->First(&script); script; scripts->Next(&script)) {
    KXIString* scriptName = nullptr;
    script->GetName(&scriptName);
    KXITypeDef* returned = nullptr;
    script->GetReturnType(&returned);
    KXIString* returnName = nullptr;
    returned->GetName(&returnName);
    returned->Release();
    std::wstring arguments;
    KXIVariableDefList* list = nullptr;
    script->GetArgumentList(&list);
    KXIVariableDef* argument = nullptr;
    for (list->First(&argument); argument; list->Next(&argument)) {
      KXIString* argumentName = nullptr;
      argument->GetName(&argumentName);
      // The format's leading space joins the one in "( %ls )" or in the separator, which yields "(
      // in long al_a,  in string as_b )" with the double spaces Print has.
      swprintf(line, 512, L"%ls in %ls %ls", arguments.empty() ? L"" : L", ", MemberType(argument).c_str(),
               NameText(argumentName).c_str());
      arguments += line;
      argument->Release();
    }
    list->Release();
    // The buffer can be used again here because each argument was already copied into the
    // arguments string.
    swprintf(line, 512, L"\n\t\t%ls %ls( %ls ) raises (CTS::KXUserException);\n", IdlType(NameText(returnName)),
             NameText(scriptName).c_str(), arguments.c_str());
    text += line;
    script->Release();
  }
  scripts->Release();
  text += L"\n\t};";
  return text;
}

void Reflected(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(PrintReflected(f.definition).size());
}

void Ours(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Generate(f));
}

void Baseline(benchmark::State& state) {
  Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Print().size());
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides write the same text: the emitters' output is the baseline's.
  Fixture& f = Setup();
  // Must come before the comparison, as this call fills f.expected.
  Generate(f);
  // A ratio means something only if all three ways produce the same text, so a difference ends the
  // program before anything is timed.
  if (Print() != f.expected || PrintReflected(f.definition) != f.expected) {
    std::fprintf(stderr, "bench_gen_idl: the sides write different texts:\n%ls\n--\n%ls\n", f.expected.c_str(),
                 PrintReflected(f.definition).c_str());
    return 1;
  }
  kxbench::RatioTable table;
  // The rows take turns over five rounds, so a slow spell of the machine is spread over them
  // instead of falling on one.
  for (int run = 0; run < 5; ++run) {
    table.Add("idl/emitters", Ours, 1)->Unit(benchmark::kMillisecond);
    table.Add("idl/swprintf_reflected", Reflected, 1)->Unit(benchmark::kMillisecond);
    table.Add("idl/swprintf", Baseline, 1)->Unit(benchmark::kMillisecond);
  }
  // The names must repeat those given to Add exactly: the first is the side measured, the second
  // the one it is divided by.
  return table.Run(
      argc, argv,
      {{"IDL of 300 members over swprintf reading the class (aim < 4)", "idl/emitters", "idl/swprintf_reflected"},
       {"IDL of 300 members over swprintf of known lines", "idl/emitters", "idl/swprintf"}});
}
