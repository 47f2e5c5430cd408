// Objects' source blocks through kxc as a host runs it: the messages of declarations and
// statements at their lines (each beside its valid form, which lists nothing), and the
// class model the compile leaves, as --dump-classes lists it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

// kxc's lines without the library, object and section headers of a block compile, and
// with the messages under them unindented.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(' ');
    if (start >= 5 && start != std::string::npos) {
      if (line[start] != '(') continue;  // a header
      line.erase(0, start);
    } else if (line.rfind(" Library: ", 0) == 0) {
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

// Compiles `source` as the blocks of object u_decl (the file's name) and gives kxc's
// output lines.
std::vector<std::string> Blocks(const std::string& source, std::vector<std::wstring> extra = {}) {
  const std::wstring dir = kxsupport::FreshTempPath(L"kxcdecl", L"dir");
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring path = dir + L"\\u_decl.kxo";
  {
    std::ofstream out(path.c_str(), std::ios::binary);
    out << source;
  }
  std::vector<std::wstring> args{L"compile", path, L"--blocks"};
  args.insert(args.end(), extra.begin(), extra.end());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxc.exe", args);
  DeleteFileW(path.c_str());
  RemoveDirectoryW(dir.c_str());
  EXPECT_EQ(run.exitCode, 0u);
  return Lines(run.out);
}

std::string SyntaxError(int line) {
  char text[64];
  std::snprintf(text, sizeof text, "(%04d): Error       C0031: Syntax error", line);
  return text;
}

struct Case {
  const char* what;
  std::string faulty;              // the source with the fault
  std::vector<std::string> lines;  // kxc's output for it
  std::string valid;               // its valid form: "result: 1" and no entry
};

void Check(const Case& c, const std::vector<std::wstring>& extra = {}) {
  EXPECT_EQ(Blocks(c.faulty, extra), c.lines) << c.what;
  EXPECT_EQ(Blocks(c.valid, extra), std::vector<std::string>{"result: 1"}) << c.what << " (valid form)";
}

// A class u_decl with `body` as its members, and a function with `statements`.
std::string Class(const std::string& members) {
  return "//$block class\nglobal type u_decl from nonvisualobject\n" + members + "end type\n";
}
std::string External(const std::string& prototypes) {
  return "//$block external\ntype prototypes\n" + prototypes + "end prototypes\n";
}
std::string Function(const std::string& statements, const std::string& header = "function long of_f ()") {
  return Class("") + "//$block function\n" + header + "\n" + statements + "end function\n";
}

}  // namespace

// Type declarations: type arguments, parents, unknown types, super, enumerations.
TEST(KxcDeclarationsTest, TypeDeclarationMessages) {
  const Case cases[] = {
      {"decimal precision above 30",
       Class("decimal{31} id_amount\n"),
       {"result: 0", "(0002): Error       C0072: Decimal precision value out of range: 31"},
       Class("decimal{30} id_amount\n")},
      {"a type that is its own parent",
       "//$block class\nglobal type u_decl from u_decl\nend type\n",
       {"result: 0", "(0001): Error       C0025: Illegal data type for parent: u_decl"},
       "//$block class\nglobal type u_decl from nonvisualobject\nend type\n"},
      {"a type declared again under its own descendant",
       "//$block class\ntype u_base from nonvisualobject\nend type\ntype u_child from u_base\nend type\n"
       "type u_base from u_child\nend type\n",
       {"result: 0", "(0005): Error       C0025: Illegal data type for parent: u_child"},
       "//$block class\ntype u_base from nonvisualobject\nend type\ntype u_child from u_base\nend type\n"
       "type u_base from nonvisualobject\nend type\n"},
      {"an item named like its ancestor's item, the ancestor not named",
       "//$block class\ntype m_main from menu\nend type\ntype m_file from menu within m_main\nend type\n"
       "type m_child from m_main\nend type\ntype m_file from m_file within m_child\nend type\n",
       {"result: 0", "(0007): Error       C0025: Illegal data type for parent: m_file"},
       "//$block class\ntype m_main from menu\nend type\ntype m_file from menu within m_main\nend type\n"
       "type m_child from m_main\nend type\ntype m_file from m_main`m_file within m_child\nend type\n"},
      {"an enumerated parent",
       "//$block class\ntype e_mode enumerated\nm_one!\nend type\ntype u_decl from e_mode\nend type\n",
       {"result: 0", "(0004): Error       C0026: Cannot inherit from enumerated type: e_mode"},
       "//$block class\ntype e_mode enumerated\nm_one!\nend type\ntype u_decl from nonvisualobject\nend type\n"},
      {"an unknown type after the typedefs pass",
       Class("u_nowhere iu_x\n"),
       {"result: 0", "(0002): Error       C0001: Illegal data type: u_nowhere"},
       Class("nonvisualobject iu_x\n")},
      {"valued and plain enumeration names",
       "//$block class\ntype e_mode enumerated\nm_one! = 1\nm_two!\nend type\n",
       {"result: 0",
        "(0003): Error       C0024: Cannot mix valued enumerated properties with non-valued enumerated properties."},
       "//$block class\ntype e_mode enumerated\nm_one! = 1\nm_two! = 2\nend type\n"},
  };
  for (const Case& c : cases) Check(c);
}

// An unknown type in the typedefs pass becomes no type without a message.
TEST(KxcDeclarationsTest, TypedefsPassTakesUnknownTypesSilently) {
  EXPECT_EQ(Blocks(Class("u_nowhere iu_x\n"), {L"--pass", L"0"}), std::vector<std::string>{"result: 1"});
  EXPECT_EQ(Blocks(Class("integer{5} ii_x\n")),
            (std::vector<std::string>{"result: 1", "(0002): Warning     C0073: {5} meaningless with type integer"}));
}

// Members and variables: access modifiers, CONSTANT, duplicates, indirect templates.
TEST(KxcDeclarationsTest, VariableAndMemberMessages) {
  const Case cases[] = {
      {"PrivateRead on a private member",
       Class("private:\nprivateread integer ii_x\n"),
       {"result: 0",
        "(0003): Error       C0152: PrivateRead can be specified only on PUBLIC or PROTECTED property "
        "definitions."},
       Class("protected:\nprivateread integer ii_x\n")},
      {"ProtectedWrite on a protected member",
       Class("protected:\nprotectedwrite integer ii_x\n"),
       {"result: 0", "(0003): Error       C0153: ProtectedWrite can be specified only on PUBLIC property definitions."},
       Class("public:\nprotectedwrite integer ii_x\n")},
      {"two read modifiers",
       Class("public privateread protectedread integer ii_x\n"),
       {"result: 0",
        "(0002): Error       C0154: The access modifier ProtectedRead can be specified only once per property "
        "declaration."},
       Class("public privateread privatewrite integer ii_x\n")},
      {"a CONSTANT any",
       Function("constant any la_x = 1\nreturn 1\n"),
       {"result: 0",
        "(0002): Error       C0140: The data type for a CONSTANT property or variable must be either a "
        "simple non-object type or an enumerated type."},
       Function("constant integer li_x = 1\nreturn 1\n")},
      {"a CONSTANT without a value",
       Function("constant integer li_x\nreturn 1\n"),
       {"result: 0",
        "(0002): Error       C0141: A property or variable marked as CONSTANT must have an initializing "
        "value or expression."},
       Function("constant integer li_x = 2\nreturn 1\n")},
      {"a CONSTANT array",
       Function("constant integer li_x[3]\nreturn 1\n"),
       {"result: 0", "(0002): Error       C0142: A property or variable marked as CONSTANT cannot be an array."},
       Function("integer li_x[3]\nreturn 1\n")},
      {"a local declared twice",
       Function("integer li_x\ninteger li_x\nreturn 1\n"),
       {"result: 0", "(0003): Error       C0081: Duplicate variable: li_x"},
       Function("integer li_x\ninteger li_y\nreturn 1\n")},
      {"a local named like an argument",
       Function("integer ai_x\nreturn 1\n", "function long of_f (integer ai_x)"),
       {"result: 0", "(0002): Error       C0166: Variable name conflicts with parameter name: ai_x"},
       Function("integer li_x\nreturn 1\n", "function long of_f (integer ai_x)")},
      {"seven indirect templates",
       Class("indirect string is_x {f1(*value),f2(),f3(),f4(),f5(),f6(),f7()}\n"),
       {"result: 0", "(0002): Error       C0120: Invalid number of indirect property templates."},
       Class("indirect string is_x {f1(*value),f2(),f3()}\n")},
  };
  for (const Case& c : cases) Check(c);
}

// Array members and locals take array lists as their initial values; a scalar member's
// array list is still refused.
TEST(KxcDeclarationsTest, ArraysTakeArrayListsAsInitialValues) {
  for (const std::string& source : {Class("long il_n[3] = {1, 2, 3}\nstring is_l[] = {\"a\", \"b\"}\n"),
                                    Function("long ll_n[2] = {4, 5}\nstring ls_l[] = {\"c\"}\nreturn ll_n[1]\n")}) {
    const std::vector<std::string> out = Blocks(source);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "result: 1") << source;
  }
  const std::vector<std::string> scalar = Blocks(Class("long il_n = {1, 2}\n"));
  ASSERT_FALSE(scalar.empty());
  EXPECT_EQ(scalar[0], "result: 0");
  // The model keeps the items, converted to the element type: a long list into integers of
  // two dimensions, a decimal and a long into reals.
  const std::string source =
      Class("long il_n[3] = {1, 2, 3}\nstring is_l[] = {\"a\", \"b\"}\n") +
      "//$block function\nfunction long of_f ()\ninteger li_n[2, 2] = {1, 2, 3, 4}\n"
      "real lr_d[] = {1.5, 2}\nlong ll_few[1 to 3] = {7}\ndouble ld_x = 1.5\ndecimal ldc_y = 1.5 * 2\n"
      "return li_n[2, 1]\nend function\n";
  EXPECT_EQ(
      Blocks(source, {L"--dump-classes"}),
      (std::vector<std::string>{"result: 1", "type u_decl from nonvisualobject global",
                                "  variable il_n long[1: 1 to 3] = {1, 2, 3} access=public read=public write=public",
                                "  variable is_l string[0:] = {\"a\", \"b\"} access=public read=public write=public",
                                "  routine function of_f() returns long access=public",
                                "    local 0 li_n integer[2: 1 to 2, 1 to 2] = {1, 2, 3, 4}",
                                "    local 1 lr_d real[0:] = {1.5, 2}", "    local 2 ll_few long[1: 1 to 3] = {7}",
                                // Decimal constants convert and compute at compile time as well.
                                "    local 3 ld_x double = 1.5", "    local 4 ldc_y decimal = 3.0"}));
  // More items than the bounds hold, items that are no constants, items of another kind.
  const Case faults[] = {
      {"more items than the bounds",
       Function("long ll_n[2, 1] = {1, 2, 3}\nreturn 1\n"),
       {"result: 0", "(0002): Error       C0009: Array initialization has too many members."},
       Function("long ll_n[2, 1] = {1, 2}\nreturn 1\n")},
      {"an item read from a variable",
       Function("long ll_x\nlong ll_n[] = {1, ll_x}\nreturn 1\n"),
       {"result: 0", "(0002): Error       C0085: Invalid variable declaration initialization"},
       Function("long ll_x\nlong ll_n[] = {1, 2}\nreturn 1\n")},
      {"numbers into strings",
       Function("string ls_n[] = {1, 2}\nreturn 1\n"),
       {"result: 0", "(0002): Error       C0112: Incompatible types in array assignment: string, long"},
       Function("string ls_n[] = {\"1\", \"2\"}\nreturn 1\n")},
  };
  for (const Case& c : faults) Check(c);
}

// Routines: missing returns, throws lists, decimal precision of a return type, events.
TEST(KxcDeclarationsTest, RoutineMessages) {
  const Case cases[] = {
      {"a function without return",
       Function("long ll_x\n"),
       {"result: 0", "(0003): Error       C0094: Routine must return a value."},
       Function("long ll_x\nif ll_x = 0 then\nreturn 1\nend if\n")},
      {"throws an integer",
       Function("return 1\n", "function long of_f () throws integer"),
       {"result: 0", "(0001): Error       C0047: Simple datatype illegal for throws statement: integer"},
       Function("return 1\n", "function long of_f () throws exception")},
      {"a decimal function with a precision",
       Function("return 1\n", "function decimal{2} of_f ()"),
       {"result: 1", "(0001): Warning     C0075: Decimal precision value used in function declaration ignored."},
       Function("return 1\n", "function decimal of_f ()")},
  };
  for (const Case& c : cases) EXPECT_EQ(Blocks(c.faulty), c.lines) << c.what;
  for (const Case& c : cases) EXPECT_EQ(Blocks(c.valid), std::vector<std::string>{"result: 1"}) << c.what;
  // An event declared again with other arguments warns and takes the new ones.
  const std::string event =
      Class("event ue_go (long al_x)\n") + "//$block event\nevent ue_go (string as_y)\nend event\n";
  EXPECT_EQ(Blocks(event, {L"--dump-classes"}),
            (std::vector<std::string>{"result: 1", "(0001): Warning     C0210: Event 'ue_go' cannot be overloaded.",
                                      "type u_decl from nonvisualobject global",
                                      "  routine event ue_go(string as_y) access=public", "    local 0 as_y string"}));
}

// Events bound to a message token: the token's arguments, the implicit return of a body
// whose prototype the class declared, and the system event suggested in its place.
TEST(KxcDeclarationsTest, EventTokenMessages) {
  const std::string shared = "//$block variables\nshared variables\nlong wparam\nend variables\n";
  const Case cases[] = {
      {"a token argument named like a shared variable",
       shared + Class("event ue_go kxm_custom01\n"),
       {"result: 1",
        "(0002): Information C0147: The identifier 'wparam' conflicts with an existing shared variable "
        "with this name. The new definition of 'wparam' will take precedence and the prior value will be "
        "ignored until this version of 'wparam' goes out of scope."},
       // An external alias pending in the class block leaves the token's arguments unchecked.
       shared + Class("event ue_go kxm_custom01 alias for \"go\"\n")},
      {"a long event without return",
       Class("event type long ue_key ()\n") + "//$block event\nevent ue_key\nend event\n",
       {"result: 0", "(0002): Error       C0094: Routine must return a value."},
       // Its token, declared in the class, makes the body return message.returnvalue.
       Class("event ue_key kxm_keydown\n") + "//$block event\nevent ue_key\nend event\n"},
      {"a tree event of a Gridvale class",
       "//$block class\nglobal type u_decl from gridvale\n"
       "event ue_exp kxm_gvnexpanding\nend type\n",
       {"result: 1",
        "(0002): Information C0217: Please note that the user-defined event 'ue_exp' can now be "
        "implemented using the equivalent system event 'Expanding'."},
       Class("event ue_exp kxm_gvnexpanding\n")},
  };
  for (const Case& c : cases) Check(c);
}

// A namespace is refused on the application object only.
TEST(KxcDeclarationsTest, ApplicationObjectTakesNoNamespace) {
  const std::string source = "//$block forward\nnamespace\nnamespace ns_app\nend namespace\n" + Class("");
  EXPECT_EQ(Blocks(source, {L"--application", L"u_decl"}),
            (std::vector<std::string>{"result: 1",
                                      "(0002): Information C0208: An application object cannot be "
                                      "added to a namespace. The defined namespace ns_app will be "
                                      "ignored."}));
  EXPECT_EQ(Blocks(source, {L"--application", L"a_other"}), std::vector<std::string>{"result: 1"});
}

// Assignments, control statements and exception statements.
TEST(KxcDeclarationsTest, StatementMessages) {
  const Case cases[] = {
      {"-= on strings",
       Function("string ls_x\nls_x -= \"a\"\nreturn 1\n"),
       {"result: 0", "(0003): Error       C0008: Incompatible types in assignment: string, string"},
       Function("string ls_x\nls_x += \"a\"\nreturn 1\n")},
      {"++ on a boolean",
       Function("boolean lb_x\nlb_x++\nreturn 1\n"),
       {"result: 0", "(0003): Error       C0117: Illegal datatype for increment statement: boolean"},
       Function("any la_x\nla_x++\nreturn 1\n")},
      {"+= on a whole array",
       Function("integer li_x[3]\nli_x += 1\nreturn 1\n"),
       {"result: 0", "(0003): Error       C0068: Illegal use of array in expression"},
       Function("integer li_x[3]\nli_x[1] += 1\nreturn 1\n")},
      {"a FOR with STEP 0",
       Function("integer li_i\nfor li_i = 1 to 3 step 0\nnext\nreturn 1\n"),
       {"result: 0", "(0003): Error       C0083: Illegal for loop step value"},
       Function("integer li_i\nfor li_i = 3 to 1 step -1\nnext\nreturn 1\n")},
      {"a GOTO without label",
       Function("goto nowhere\nreturn 1\n"),
       {"result: 0", "(0002): Error       C0007: No label for goto: nowhere"},
       Function("goto done\ndone:\nreturn 1\n")},
      {"a string condition",
       Function("string ls_x\nif ls_x then\nend if\nreturn 1\n"),
       {"result: 0", "(0003): Error       C0003: Condition for if statement must be a boolean."},
       Function("string ls_x\nif ls_x = \"a\" then\nend if\nreturn 1\n")},
      {"a catch after its ancestor's",
       Function("try\nreturn 1\ncatch (throwable lt_x)\ncatch (exception le_x)\nend try\nreturn 0\n"),
       // The parser recovers in the TRY block, so the rest of the statement is out of place.
       {"result: 0",
        "(0005): Error       C0204: Catch statement unreachable. Ancestor (or same type) is caught in previous "
        "statement.",
        SyntaxError(6), SyntaxError(8), SyntaxError(9)},
       Function("try\nreturn 1\ncatch (exception le_x)\ncatch (throwable lt_x)\nend try\nreturn 0\n")},
      {"a THROW neither caught nor declared",
       Function("exception le_x\nthrow le_x\nreturn 1\n"),
       {"result: 0",
        "(0003): Error       C0203: Exception type 'exception' must either be caught in this method or "
        "declared in the throws clause of this method prototype."},
       Function("exception le_x\ntry\nthrow le_x\ncatch (exception le_c)\nend try\nreturn 1\n")},
      {"a label inside TRY",
       Function("try\nhere:\nreturn 1\nfinally\nend try\nreturn 0\n"),
       {"result: 0", "(0003): Error       C0202: Label is illegal inside try block."},
       Function("try\nreturn 1\nfinally\nend try\nreturn 0\n")},
  };
  for (const Case& c : cases) Check(c);
  // Warnings leave the compile standing.
  EXPECT_EQ(Blocks(Function("exit\nreturn 1\n")),
            (std::vector<std::string>{"result: 1",
                                      "(0002): Warning     C0058: Exit statement occurs outside loop construct."}));
  EXPECT_EQ(Blocks(Function("unused:\nreturn 1\n")),
            (std::vector<std::string>{"result: 1", "(0002): Warning     C0006: Unused label: unused"}));
}

// External functions: LIBRARY or RPCFUNC needed outside forward prototypes; duplicates.
TEST(KxcDeclarationsTest, ExternalFunctionMessages) {
  const Case cases[] = {
      {"an external function without library",
       Class("") + External("function long GetTickCount ()\n"),
       {"result: 0", "(0002): Error       C0183: Must specify either LIBRARY or RPCFUNC."},
       Class("") + External("function long GetTickCount () library \"kernel32.dll\"\n")},
      {"an external function declared twice",
       Class("") + External("function long f () library \"a.dll\"\nfunction long f () library \"a.dll\"\n"),
       {"result: 0", "(0003): Error       C0076: Duplicate subroutine reference: f"},
       Class("") + External("function long f () library \"a.dll\"\nfunction long g () library \"a.dll\"\n")},
  };
  for (const Case& c : cases) Check(c);
}

// Names in statements: each scope's variables are found (a global, a shared, an instance
// variable, a constant, an ancestor's protected one, an argument, the system globals,
// enumerated values, members, calls through an object), and a name none declares is an
// error at its line: out of reach in an ancestor, a type, or undefined.
TEST(KxcDeclarationsTest, NamesResolveOrAreReportedAtTheirLines) {
  const std::string declarations =
      "//$block variables\nglobal variables\nlong gl_count\nend variables\n"
      "//$block variables\nshared variables\nlong sl_total\nend variables\n"
      "//$block class\ntype e_mode enumerated\nm_one!\nend type\ntype u_base from nonvisualobject\n"
      "private integer ii_secret\n"
      "protected integer ii_kept\nend type\n"
      "global type u_decl from u_base\ninteger ii_own\nconstant integer ci_max = 9\nany ia_obj\nend type\n";
  const auto function = [&](const std::string& statements) {
    return declarations + "//$block function\nfunction long of_f (long al_x)\nlong ll_t\n" + statements +
           "return ll_t\nend function\n";
  };
  const std::string found =
      "ll_t = al_x + gl_count + sl_total + ii_own + ci_max + ii_kept + sqlca.sqlcode + message.returnvalue\n"
      "gl_count = 1\nsl_total = 2\nii_own = 3\nii_kept = 4\nll_t = this.ii_own\n"
      "ia_obj.of_go(ll_t)\nia_obj.dynamic of_go(ll_t)\nia_obj.post event ue_go()\nia_obj.width = ll_t\n"
      "ia_obj = m_one!\nof_f(ll_t)\n";
  const Case cases[] = {
      {"names no scope declares",
       function("ll_t = ll_none + 1\nll_none = 1\nof_f(ll_none)\nll_none.of_go()\n"),
       {"result: 0", "(0003): Error       C0015: Undefined variable: ll_none",
        "(0004): Error       C0015: Undefined variable: ll_none",
        "(0005): Error       C0015: Undefined variable: ll_none",
        "(0006): Error       C0015: Undefined variable: ll_none"},
       function(found)},
      {"a private variable of an ancestor",
       function("ll_t = ii_secret\nii_secret = 1\n"),
       {"result: 0",
        "(0003): Error       C0155: The property 'ii_secret' was found, but insufficient rights are available to "
        "access it.",
        "(0004): Error       C0155: The property 'ii_secret' was found, but insufficient rights are available to "
        "access it."},
       function("ll_t = ii_kept\nii_kept = 1\n")},
      {"a type as a variable",
       function("ia_obj = u_base\n"),
       {"result: 0", "(0003): Error       C0165: Misused type: 'u_base'"},
       function("u_base lu_base\nia_obj = lu_base\n")},
  };
  for (const Case& c : cases) Check(c);
  // The typedefs pass compiles no script and takes a name it cannot tell in a declaration
  // for a value of any type: the object that declares it may be compiled later.
  const std::string initial = Class("integer ii_x = ii_nowhere\n");
  EXPECT_EQ(Blocks(initial, {L"--pass", L"0"}), std::vector<std::string>{"result: 1"});
  EXPECT_EQ(Blocks(initial),
            (std::vector<std::string>{"result: 0", "(0002): Error       C0015: Undefined variable: ii_nowhere"}));
}

// The class model a compile leaves, as kxc lists it.
TEST(KxcDeclarationsTest, DumpClassesListsTheModel) {
  const std::string source =
      "//$block variables\n"
      "shared variables\n"
      "long sl_total\n"
      "end variables\n"
      "//$block class\n"
      "type e_mode enumerated\n"
      "m_one! = 1\n"
      "m_two! = 5\n"
      "end type\n"
      "global type u_decl from nonvisualobject autoinstantiate\n"
      "public privatewrite integer ii_count\n"
      "protected string is_names[]\n"
      "long il_grid[2, 0 to 3]\n"
      "long il_three[3]\n"
      "constant integer ci_max = 9\n"
      "end type\n"
      "//$block external\n"
      "type prototypes\n"
      "function long GetTickCount () library \"kernel32.dll\" alias for \"GetTickCount\"\n"
      "end prototypes\n"
      "//$block function\n"
      "public function long of_sum (long al_count, ref string as_text, readonly integer ai_list[])\n"
      "long ll_total\n"
      "choose case al_count\n"
      "case 1\n"
      "ll_total = 1\n"
      "end choose\n"
      "return ll_total\n"
      "end function\n";
  const std::vector<std::string> expected = {
      "result: 1",
      "type u_decl from nonvisualobject autoinstantiate global",
      "  variable ii_count integer access=public read=public write=private",
      "  variable is_names string[0:] access=protected read=protected write=protected",
      "  variable il_grid long[2: 1 to 2, 0 to 3] access=public read=public write=public",
      "  variable il_three long[1: 1 to 3] access=public read=public write=public",
      "  variable ci_max integer = 9 access=public read=public write=public constant",
      "  routine function gettickcount() returns long access=public library=\"kernel32.dll\" alias=\"GetTickCount\"",
      "  routine function of_sum(long al_count, ref string as_text, readonly integer[0:] ai_list) returns long "
      "access=public",
      "    local 0 al_count long",
      "    local 1 as_text string",
      "    local 2 ai_list integer[0:]",
      "    local 3 ll_total long",
      "    local 4 ^Acase3 long",
      "enum e_mode",
      "  value m_one = 1",
      "  value m_two = 5",
      "shared sl_total long",
  };
  EXPECT_EQ(Blocks(source, {L"--dump-classes"}), expected);
}

// A block file kxc cannot split is refused before anything compiles.
// A block compile that fails without a message of the compiler's own is explained by
// kxc: the blocks it found, and that no block declares the type the others belong to.
TEST(KxcDeclarationsTest, FailureWithoutMessageSaysWhatWasFound) {
  const std::string prototypes = "function long GetTickCount () library \"kernel32.dll\"\n";
  EXPECT_EQ(Blocks("\n" + External(prototypes)),
            (std::vector<std::string>{"result: 0",
                                      "kxc: the compile failed without a message; blocks found: external at line 2; "
                                      "no class or forward block declares the type the other blocks belong to"}));
  // With the type declared the same block compiles, and kxc adds nothing.
  EXPECT_EQ(Blocks(Class("") + External(prototypes)), std::vector<std::string>{"result: 1"});
}

TEST(KxcDeclarationsTest, BlockFilesNeedMarkers) {
  const std::wstring dir = kxsupport::FreshTempPath(L"kxcdecl", L"bad");
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring path = dir + L"\\u_bad.kxo";
  for (const char* text : {"type u_bad from nonvisualobject\n", "//$block nothing\n"}) {
    {
      std::ofstream out(path.c_str(), std::ios::binary);
      out << text;
    }
    const kxsupport::ProcessRun run =
        kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxc.exe", {L"compile", path, L"--blocks"});
    EXPECT_EQ(run.exitCode, 1u) << text;
    EXPECT_TRUE(run.out.empty()) << text;
  }
  DeleteFileW(path.c_str());
  RemoveDirectoryW(dir.c_str());
  EXPECT_EQ(kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxc.exe", {L"compile", path, L"--pass", L"1"}).exitCode,
            2u);
}

// The source the development core gives a new application object compiles: every system
// object it creates (the error object among them) is a class of the system group.
TEST(KxcDeclarationsTest, DefaultApplicationSourceCompiles) {
  const std::string source =
      "//$block forward\nglobal type u_decl from application\nend type\nglobal u_decl u_decl\n"
      "//$block variables\nglobal transaction sqlca\nglobal dynamicdescriptionarea sqlda\n"
      "global dynamicstagingarea sqlsa\nglobal error error\nglobal message message\n"
      "//$block event\non u_decl.create\nappname = \"u_decl\"\nmessage = create message\n"
      "sqlca = create transaction\nsqlda = create dynamicdescriptionarea\nsqlsa = create dynamicstagingarea\n"
      "error = create error\nend on\n"
      "//$block event\non u_decl.destroy\ndestroy( sqlca )\ndestroy( sqlda )\ndestroy( sqlsa )\n"
      "destroy( error )\ndestroy( message )\nend on\n";
  const std::vector<std::string> lines = Blocks(source, {L"--application", L"u_decl"});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "result: 1");
  for (const std::string& line : lines) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
  // The create script assigns all six objects: its code reaches the error object's line.
  const std::vector<std::string> dump = Blocks(source, {L"--application", L"u_decl", L"--dump-pcode"});
  size_t creates = 0;
  for (const std::string& line : dump) creates += line.find("CREATE_SYSTEM") != std::string::npos;
  EXPECT_EQ(creates, 5u);
}
