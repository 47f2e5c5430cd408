// The existing-interface check: the IDL reader's attributes and methods (comments, typedefs
// of sequences and arrays, raises and context clauses), what an implementation lacks and
// its message, the whole check over the scripted ORB, and the reader over damaged texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "deploy/ocg_interface_check.h"
#include "deploy/tests/deploy_support.h"
#include "kxoclclient/ocelin_clients.h"

namespace {

// Holds an attribute's values as owned strings, so a comparison can go on without touching the
// model again. The dimensions stay empty for anything but an array.
struct Attribute {
  std::wstring type, name, dimensions;
  int sequence, array;
};

// Walks the model by index up to attributeCount, so the result keeps the model's order and the
// vector comparisons in the tests are sensitive to that order.
std::vector<Attribute> Attributes(const KXGOCGInterfaceModel& model) {
  std::vector<Attribute> found;
  for (int i = 0; i < model.attributeCount; ++i) {
    KXGOCGAttribute* a = model.GetAttribute(i);
    // The getters may return null, and building a std::wstring from null is undefined, so null
    // becomes an empty string here.
    found.push_back({a->GetType() ? a->GetType() : L"", a->GetName() ? a->GetName() : L"",
                     a->GetDimensions() ? a->GetDimensions() : L"", a->IsSequence(), a->IsArray()});
  }
  return found;
}

// "RETURN NAME(MODE TYPE ARG,...)" per method.
std::vector<std::wstring> Methods(const KXGOCGInterfaceModel& model) {
  std::vector<std::wstring> found;
  for (int i = 0; i < model.operationCount; ++i) {
    KXGOCGMethod* m = model.GetMethod(i);
    // A missing return object or return type shows as "?", which makes the comparison fail with
    // readable text instead of dereferencing null.
    std::wstring text = std::wstring(m->GetReturn() && m->GetReturn()->GetType() ? m->GetReturn()->GetType() : L"?") +
                        L" " + m->GetName() + L"(";
    for (int a = 0; a < m->GetArgumentCount(); ++a) {
      KXGOCGArgument* argument = m->GetArgument(a);
      // The comma goes before every argument but the first and has no space after it; an argument
      // without a mode prints "-". Two arguments thus give "long of_add(in long a,inout string
      // b)".
      text += std::wstring(a ? L"," : L"") + (argument->mode ? argument->mode : L"-") + L" " + argument->GetType() +
              L" " + argument->GetName();
    }
    found.push_back(text + L")");
  }
  return found;
}

KXGStringList Lines(std::initializer_list<const wchar_t*> lines) {
  KXGStringList list;
  for (const wchar_t* line : lines) list.Add(line);
  return list;
}

// Each row is read into a model, flattened to text by the helpers above and compared whole, so an
// extra member fails a row just as a lost one does.
TEST(IdlReader, ReadsAttributesAndMethodsAsTheServerWritesThem) {
  struct Case {
    const wchar_t* label;
    const wchar_t* idl;
    std::vector<std::wstring> attributes;  // "TYPE NAME[ DIMS][ seq|array]"
    std::vector<std::wstring> methods;
  } cases[] = {
      {L"plain",
       L"interface A { attribute long il_count; long of_add(in long a, inout string b); };",
       {L"long il_count"},
       {L"long of_add(in long a,inout string b)"}},
      {L"an attribute after // on its line is a comment",
       L"interface A {\n  // attribute long il_gone;\n  attribute string is_kept;\n};",
       {L"string is_kept"},
       {}},
      {L"block comments hide members and parentheses",
       L"interface A { /* attribute long x; void f(in long a); */ void g(); };",
       {},
       {L"void g()"}},
      {L"an unclosed comment runs to the end", L"interface A { void g(); /* attribute long x;", {}, {L"void g()"}},
      {L"raises and context clauses start no method",
       L"interface A { long f(in long a) raises (CTS::KXUserException); void g() context (\"x\"); };",
       {},
       {L"long f(in long a)", L"void g()"}},
      {L"a typedef of a sequence of long is a long from a typedef",
       L"interface A { attribute LONGSEQ il_list; };",
       {L"long il_list seq"},
       {}},
      {L"a typedef of an array gives its element type and dimensions",
       L"interface A { attribute LONGARRAY3X4 il_grid; LONGARRAY3X4 f(in LONGSEQ a); };",
       {L"long il_grid 3,4 array"},
       {L"long f(in long a)"}},
      {L"oneway and unsigned types",
       L"interface A { oneway void ping(in unsigned long n); };",
       {},
       {L"void ping(in unsigned long n)"}},
  };
  // These lines have no closing semicolon, the same form CollectTypedefLines produces. The bounds
  // [3][4] of the second come back as the dimensions "3,4", with long as the type.
  const KXGStringList typedefs = Lines({L"typedef sequence < long > LONGSEQ", L"typedef long LONGARRAY3X4[3][4]"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KXGOCGInterfaceModel model;
    // A fresh model per row keeps members of one row out of the next. ASSERT ends the whole test
    // at the first text that can't be read, so later rows don't run then.
    ASSERT_EQ(kxocg::ReadIdlInterface(c.idl, &typedefs, &model), 0);
    std::vector<std::wstring> attributes;
    for (const Attribute& a : Attributes(model))
      attributes.push_back(a.type + L" " + a.name + (a.dimensions.empty() ? L"" : L" " + a.dimensions) +
                           (a.sequence ? L" seq" : L"") + (a.array ? L" array" : L""));
    EXPECT_EQ(attributes, c.attributes);
    EXPECT_EQ(Methods(model), c.methods);
  }
  KXGOCGInterfaceModel model;
  // Null text and an attribute with neither type nor name both give KX_GEN_FAIL; the model's
  // content is not looked at after either.
  EXPECT_EQ(kxocg::ReadIdlInterface(nullptr, &typedefs, &model), KX_GEN_FAIL);
  EXPECT_EQ(kxocg::ReadIdlInterface(L"interface A { attribute ; };", &typedefs, &model), KX_GEN_FAIL);
}

TEST(IdlReader, TypedefLinesComeFromTheModuleOutsideComments) {
  KXGStringList lines;
  kxocg::CollectTypedefLines(
      L"module M {\n\ttypedef sequence < long > LONGSEQ;\n// typedef long GONE;\n"
      L"\ttypedef long\n\t  GRID[2];\n};",
      &lines);
  // ASSERT rather than EXPECT, because the GetAt calls below need both entries. The count of 2
  // also shows that the commented-out GONE was skipped.
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_STREQ(lines.GetAt(0), L"typedef sequence < long > LONGSEQ");
  // Line breaks and tabs each turn into one space and runs are not collapsed: newline, tab and two
  // spaces give the four spaces before GRID.
  EXPECT_STREQ(lines.GetAt(1), L"typedef long    GRID[2]");
  // An array typedef names its type ahead of its bounds.
  const kxocg::ResolvedType grid = kxocg::ResolveIdlType(L"GRID", &lines);
  EXPECT_EQ(grid.type, L"long");
  EXPECT_EQ(grid.dimensions, L"2");
  // A type named inside a longer word is not resolved.
  const kxocg::ResolvedType type = kxocg::ResolveIdlType(L"SEQ", &lines);
  // SEQ is only the tail of LONGSEQ, so no line matches and the name comes back unchanged as its
  // own type.
  EXPECT_EQ(type.type, L"SEQ");
  EXPECT_FALSE(type.fromTypedef);
}

// The first argument of CompareInterfaces is the interface that must be met, the second what the
// implementation offers. The result lists members of the first that the second lacks.
TEST(InterfaceCompare, ListsWhatTheImplementationLacks) {
  const KXGStringList none;
  KXGOCGInterfaceModel existing, complete, partial;
  ASSERT_EQ(kxocg::ReadIdlInterface(L"interface A { attribute long il_count; attribute string is_name;"
                                    L" long of_add(in long a, in long b); void of_reset(); };",
                                    &none, &existing),
            0);
  // The same members as above but with tabs, blank lines, padded parentheses and raises clauses,
  // none of which may count as a difference.
  ASSERT_EQ(kxocg::ReadIdlInterface(L"\tinterface A\n\t{\n\t\t attribute long il_count;\n\t\t attribute string is_name;"
                                    L"\n\n\t\tlong of_add(  in long a,  in long b ) raises (CTS::KXUserException);\n"
                                    L"\t\tvoid of_reset(  ) raises (CTS::KXUserException);\n\t};",
                                    &none, &complete),
            0);
  EXPECT_TRUE(kxocg::CompareInterfaces(existing, complete).empty());
  // Here is_name and of_reset are gone, and of_add keeps its name but has one argument instead of
  // two.
  ASSERT_EQ(
      kxocg::ReadIdlInterface(L"interface A { attribute long il_count; long of_add(in long a); };", &none, &partial),
      0);
  const kxocg::MissingMembers missing = kxocg::CompareInterfaces(existing, partial);
  EXPECT_EQ(missing.attributes, (std::vector<std::wstring>{L"is_name"}));
  // The shortened of_add is reported as missing, so a method is matched on more than its name.
  // This text drops the argument modes and puts a space before the parenthesis, unlike the Methods
  // helper.
  EXPECT_EQ(missing.methods, (std::vector<std::wstring>{L"long of_add (long a, long b)", L"void of_reset ()"}));
  kxocg::SetModule(GetModuleHandleW(nullptr));
  EXPECT_EQ(kxocg::MissingMembersMessage(L"Bank", L"A", missing),
            L"Warning: This project implements Harbex interface 'Bank::A'.\r\n\tThe following were not defined in "
            L"the corresponding Korvexstudio object:\r\n\tAttributes:\r\n\t\tis_name\r\n\tMethods:\r\n\t\tlong "
            L"of_add (long a, long b)\r\n\t\tvoid of_reset ()");
}

// The whole check reads the interface's and the module's IDL from the server.
TEST(InterfaceCheck, ReadsBothTextsFromTheServer) {
  kxocg::SetModule(GetModuleHandleW(nullptr));
  deploytest::Orb orb;
  OcelinRepositoryClient client(L"appserver", 9000, L"admin", L"pw");
  const KXGStringList generated = Lines({L"typedef sequence < long > LONGSEQ"});
  // The replies are queued in the order of the lookups, interface first and module second, and \s
  // in a reply stands for a space.
  orb.Script(
      "lookupIDL=string:interface\\sA\\s{\\sattribute\\sIDS\\sids;\\s};\n"
      "lookupIDL=string:module\\sBank\\s{\\stypedef\\ssequence<long>\\sIDS;\\s};\n");
  std::wstring message;
  // IDS is known only from the module's text and LONGSEQ only from the generated list. Both
  // resolve to a sequence of long, so ids matches although the type names differ. The
  // implementation text is bare members without an interface around them.
  EXPECT_EQ(kxocg::CheckExistingInterface(client, L"Bank", L"A", L"attribute LONGSEQ ids;", generated, &message), 0);
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(orb.Requests("lookupIDL"), (std::vector<std::string>{"lookupIDL string:Bank::A", "lookupIDL string:Bank"}));
  // The second reply is empty, so the module adds no typedefs, and the empty implementation text
  // below leaves x missing.
  orb.Script("lookupIDL=string:interface\\sA\\s{\\sattribute\\slong\\sx;\\s};\nlookupIDL=string:\n");
  EXPECT_EQ(kxocg::CheckExistingInterface(client, L"Bank", L"A", L"", generated, &message), KX_GEN_FAIL);
  EXPECT_NE(message.find(L"\r\n\tAttributes:\r\n\t\tx"), std::wstring::npos);
  // An empty package name fails too, but with no message. The string still held the previous
  // warning, so this also shows that the call clears it.
  EXPECT_EQ(kxocg::CheckExistingInterface(client, L"", L"A", L"", generated, &message), KX_GEN_FAIL);
  EXPECT_TRUE(message.empty());
}

// Damaged IDL texts are read without a crash or a hang: each answer is 0 or a failure.
TEST(IdlReaderFuzz, DamagedTextsReadCleanly) {
  const std::wstring seed =
      L"interface A {\n  attribute LONGSEQ il_list; // note ( ;\n  /* attribute x y; */\n"
      L"  long f(in long a, inout string b) raises (E) context (\"c\");\n  oneway void g();\n};";
  const KXGStringList typedefs = Lines({L"typedef sequence < long > LONGSEQ", L"typedef long G[2][3]"});
  const wchar_t specials[] = L"();{}/*<>[], \t\nattribute";
  // A fixed seed makes every run produce the same texts, so a failing round can be repeated.
  std::mt19937 random(40113);
  for (int round = 0; round < 2000; ++round) {
    std::wstring text = seed;
    const int edits = 1 + static_cast<int>(random() % 6);
    // An erase or a cut at position 0 can leave the text empty, and the next modulo by its size
    // would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text.erase(at, 1 + random() % 8);
          break;
        case 1:
          // The -1 leaves out the literal's terminating null.
          text.insert(at, 1, specials[random() % (sizeof specials / sizeof specials[0] - 1)]);
          break;
        case 2:
          // The value can be 0, in which case ReadIdlInterface, given c_str(), sees the text end
          // there.
          text[at] = static_cast<wchar_t>(random() % 0x80);
          break;
        default:
          text = text.substr(0, at);
      }
    }
    KXGOCGInterfaceModel model;
    const HRESULT hr = kxocg::ReadIdlInterface(text.c_str(), &typedefs, &model);
    EXPECT_TRUE(hr == 0 || hr == KX_GEN_FAIL);
    KXGStringList lines;
    kxocg::CollectTypedefLines(text, &lines);
    KXGOCGInterfaceModel other;
    // Reads the undamaged seed against typedef lines taken from the damaged text, so type
    // resolution meets broken lines as well. The result is not checked.
    kxocg::ReadIdlInterface(seed.c_str(), &lines, &other);
    // Runs even when the first read failed, so a partly filled model has to be comparable too.
    kxocg::CompareInterfaces(model, other);
  }
}

}  // namespace
