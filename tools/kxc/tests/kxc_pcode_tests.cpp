// The p-code routines compile to, through kxc --dump-pcode as a host runs it: each case is
// a small routine and the instructions it must hold after the peephole rules, written
// "NAME operands" (the dump's operands, the opcode's number left out).
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

// Holds what one kxc run reported, cut down to what the tests compare. A refused source shows up
// in the messages; a routine that compiled shows up as a name with its instruction texts in stream
// order.
struct Dump {
  // Each entry starts at the "(0003): " line number, because Compile cuts off what precedes it.
  // The temporary path changes on every run, so a full line could not be compared with a fixed
  // text.
  std::vector<std::string> messages;                                       // error-list lines
  // A vector of pairs keeps the order of the dump, which the tests rely on: some take the first
  // routine, some the last, some a fixed index such as routines[2].
  std::vector<std::pair<std::string, std::vector<std::string>>> routines;  // name, instructions
};

// kxc's output for `source` compiled as the blocks of object u_p with `options`.
std::string RunKxc(const std::string& source, const std::vector<std::wstring>& options) {
  // Each run gets a folder of its own, so the source file can keep the fixed name u_p.kxo, the
  // name of the object the tests compile.
  const std::wstring dir = kxsupport::FreshTempPath(L"kxcpcode", L"dir");
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring path = dir + L"\\u_p.kxo";
  {
    // The inner scope closes the stream before kxc starts; without it, part of the source could
    // still sit in the buffer when the child process reads the file. Binary mode keeps the line
    // ends exactly as the test wrote them.
    std::ofstream out(path.c_str(), std::ios::binary);
    out << source;
  }
  // The caller's options follow the fixed arguments, so one helper serves the p-code, SQL and
  // class dumps, the repeat run and, with an empty list, the plain compiles whose only interest is
  // their trace.
  std::vector<std::wstring> args{L"compile", path, L"--blocks"};
  args.insert(args.end(), options.begin(), options.end());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxc.exe", args);
  // The file goes first because RemoveDirectoryW removes only an empty folder. Both calls come
  // after RunProcess has returned the finished run, when kxc no longer needs its input.
  DeleteFileW(path.c_str());
  RemoveDirectoryW(dir.c_str());
  // The exit code must be 0 even for the refused sources, which also pass through here: a script
  // error is read from the output, not from the exit code. EXPECT is used because an ASSERT cannot
  // stand in a function that returns a value.
  EXPECT_EQ(run.exitCode, 0u);
  return run.out;
}

// Compiles `source` as the blocks of object u_p and reads kxc's dump.
Dump Compile(const std::string& source) {
  // Only the p-code dump is asked for. Tests that also need SQL records or class variables call
  // RunKxc themselves and parse the lines with their own loop.
  const std::string output = RunKxc(source, {L"--dump-pcode"});
  Dump dump;
  std::istringstream in(output);
  // Group 1 is the instruction's name and group 2 its operands, each with a leading space, so
  // joining the two gives "PUSH_LONG 5 0" directly. The stream offset before the parenthesis and
  // the opcode number after it are matched but not kept.
  static const std::regex pcode(R"(Pcode @\d+ \((\S+)((?: \d+)*)\), opcode: \d+)");
  // A four-digit line number in parentheses marks an error-list line. It is searched for anywhere
  // in the line, since other text may stand before it.
  static const std::regex message(R"(\(\d{4}\): )");
  for (std::string line; std::getline(in, line);) {
    // getline splits at the line feed only. A carriage return left at the end would make
    // regex_match fail on each instruction line and would end up in routine names and messages.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    // The prefix "routine " has 8 characters, and the rest of the line is the name, such as
    // "u_p.of_f". This opens a new entry to which the following instructions are added; an
    // instruction line before the first routine has no entry to go to and is not recorded.
    if (line.rfind("routine ", 0) == 0) dump.routines.push_back({line.substr(8), {}});
    else if (std::regex_match(line, m, pcode) && !dump.routines.empty())
      dump.routines.back().second.push_back(m[1].str() + m[2].str());
    else if (std::regex_search(line, m, message))
      dump.messages.push_back(line.substr(static_cast<size_t>(m.position(0))));
  }
  // The dump is returned without any check, so a source that failed to compile gives messages and
  // possibly no routine. Callers therefore assert on the sizes before they index either vector.
  return dump;
}

// Builds the two-block text that --blocks expects here: the class block with `members` between its
// first line and "end type", then one function block. Both pieces must end with a line feed, or
// the next keyword would join their last line. Messages count lines from the start of their own
// block, so members added to the class do not shift the numbers of the function.
std::string Object(const std::string& members, const std::string& routine) {
  return "//$block class\nglobal type u_p from nonvisualobject\n" + members + "end type\n//$block function\n" + routine;
}

std::string Function(const std::string& declarations, const std::string& statements,
                     const std::string& header = "function long of_f (integer ai, string as)") {
  // The class has the single instance variable il_x, so a case can read or assign a field through
  // PUSH_THIS, FIELD_REFERENCE and DOT. The caller's statements must hold the return; only "end
  // function" is added.
  return Object("long il_x\n", header + "\n" + declarations + statements + "end function\n");
}

// One row of a table test. `what` appears only in failure texts, where it tells which row failed;
// the declarations and statements are put between the default header and "end function" by Check.
struct Case {
  const char* what;
  std::string declarations;
  std::string statements;
  std::vector<std::string> code;  // of_f's instructions
};

// Runs one row through Function and Compile and compares the whole instruction stream, not a part
// of it, so an extra or missing instruction anywhere fails the row. It suits only sources that
// compile; refused statements are checked by loops of their own.
void Check(const Case& c) {
  const Dump dump = Compile(Function(c.declarations, c.statements));
  // The conditional keeps messages[0] from being read when the list is empty. The check goes on
  // after a failure, so the difference in the code is printed along with the first message.
  EXPECT_TRUE(dump.messages.empty()) << c.what << ": " << (dump.messages.empty() ? "" : dump.messages[0]);
  // An ASSERT leaves only this function, so a row without a routine does not index an empty
  // vector, and the caller's loop still goes on to the next row.
  ASSERT_EQ(dump.routines.size(), 1u) << c.what;
  EXPECT_EQ(dump.routines[0].first, "u_p.of_f") << c.what;
  EXPECT_EQ(dump.routines[0].second, c.code) << c.what;
}

// Appends the end that a function with one final return has: the return, a jump to the common
// exit, and END. `jumpTarget` is the byte offset of END. An instruction takes 2 bytes for its
// opcode and 2 for each operand, so four instructions with two operands (24), RETURN 1 (4) and the
// JUMP (6) give 34. A change in the number of instructions before it changes this value too.
std::vector<std::string> With(std::vector<std::string> code, const std::string& jumpTarget) {
  code.push_back("RETURN 1");
  code.push_back("JUMP " + jumpTarget + " 0");
  code.push_back("END");
  return code;
}

}  // namespace

// Literals, operators with their promotions and folded constants, and assignments.
TEST(KxcPcodeTest, ExpressionsAndAssignments) {
  // A long is written as two words, low word first: -5 is 0xFFFFFFFB and appears as "65531 65535".
  // Pushes of doubles and strings carry an index into a pool of constants instead of the value.
  // The first operand of a conversion counts from the top of the stack: for i + j, "INT_TO_LONG 1
  // 0" converts j and "INT_TO_LONG 2 0" the i below it. A comparison of ai with u likewise
  // converts only the value underneath.
  const Case cases[] = {
      {"a local lvalue and a literal", "long l\n", "l = 5\nreturn l\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LONG 5 0", "ASSIGN_LONG 0 0", "PUSH_LOCAL 2 0"}, "34")},
      {"integer plus integer converts both to long", "integer i, j\nlong l\n", "l = i + j\nreturn l\n",
       With({"PUSH_LOCAL_LVALUE 4 0", "PUSH_LOCAL 2 0", "PUSH_LOCAL 3 0", "INT_TO_LONG 1 0", "INT_TO_LONG 2 0",
             "ADD_LONG 0 0", "ASSIGN_LONG 0 0", "PUSH_LOCAL 4 0"},
            "58")},
      {"7 / 2 divides pooled doubles", "double d\n", "d = 7 / 2\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_DOUBLE 1 0", "PUSH_DOUBLE 0 0", "DIV_DOUBLE 0 0", "ASSIGN_DOUBLE 0 0",
             "PUSH_LONG 0 0"},
            "46")},
      {"a negated literal is folded", "long l\n", "l = -5\nreturn l\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LONG 65531 65535", "ASSIGN_LONG 0 0", "PUSH_LOCAL 2 0"}, "34")},
      {"an integer argument compared with an unsigned one", "unsignedinteger u\nboolean b\n", "b = ai = u\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 3 0", "PUSH_ARG 0 0", "PUSH_LOCAL 2 0", "INT_TO_UINT 2 0", "EQ_UINT 0 0",
             "ASSIGN_INT 0 0", "PUSH_LONG 0 0"},
            "52")},
      {"concatenation releases nothing for variables, the literal is pooled", "string s\n",
       "s = as + \"abc\"\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_ARG 1 0", "PUSH_STRING 0 0", "CONCAT_STRING 0 0", "RELEASE_NONE 0 0",
             "ASSIGN_STRING 0 0", "PUSH_LONG 0 0"},
            "52")},
      {"a string variable is copied by value", "string s\n", "s = as\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_ARG 1 0", "COPY_STRING 1 0", "ASSIGN_STRING 0 0", "PUSH_LONG 0 0"}, "40")},
      {"a long assigned to an integer is converted", "integer i\n", "i = il_x\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_THIS 0 0", "FIELD_REFERENCE 1 0", "DOT 0 0", "LONG_TO_INT 1 0",
             "ASSIGN_INT 0 0", "PUSH_LONG 0 0"},
            "52")},
      {"an instance variable as target", "", "il_x = 1\nreturn 0\n",
       With({"PUSH_THIS 0 0", "FIELD_REFERENCE 1 0", "DOT_LVALUE 1 0", "PUSH_LONG 1 0", "ASSIGN_LONG 2 0",
             "PUSH_LONG 0 0"},
            "46")},
      {"not, and, or", "boolean b\n", "b = not (b and b or true)\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LOCAL 2 0", "PUSH_LOCAL 2 0", "AND 0 0", "PUSH_BOOL 1 0", "OR 0 0",
             "NOT 0 0", "ASSIGN_INT 0 0", "PUSH_LONG 0 0"},
            "64")},
  };
  // Each row is compiled by a kxc process of its own, so pool indexes and slots start afresh and
  // rows can be added or reordered without touching the others.
  for (const Case& c : cases) Check(c);
}

// A literal's push hands out the group's constant, so an assignment, a return and an
// array-list element copy it: strings, dates and times always, doubles, decimals and
// longlongs only as list elements; a converted literal is a value of its own.
TEST(KxcPcodeTest, LiteralsAreCopiedForTheirTargets) {
  // The function has no arguments, so its seven variables take slots 0 to 6 in the order they are
  // declared. The result type is string so that the last statement can show that a returned
  // literal is copied as well.
  const Dump dump = Compile(
      Object("",
             "function string of_f ()\nstring s\ndate dt\ntime tm\ndouble d\ndecimal ldc[]\nlonglong lll[]\n"
             "double ldb[]\ns = \"abc\"\ndt = 2026-12-28\ntm = 10:30:00\nd = 2.5\nldc = {1.5}\nlll = {5000000000}\n"
             "ldb = {2.1234567e0}\nreturn \"x\"\nend function\n"));
  EXPECT_TRUE(dump.messages.empty()) << (dump.messages.empty() ? "" : dump.messages[0]);
  ASSERT_EQ(dump.routines.size(), 1u);
  // Each literal takes the next pool index, from 0 for "abc" to 7 for the returned "x". The 2.5
  // for the double is pushed as a decimal and converted, so no COPY_TEMP follows it. The last
  // operand of ARRAY_LIST_UNBOUNDED is the number of elements, here 1. These lists have three
  // operands and take 8 bytes instead of 6, so 30 * 6 + 3 * 8 + 4 + 6 gives the jump target 214.
  EXPECT_EQ(dump.routines[0].second, (std::vector<std::string>{"PUSH_LOCAL_LVALUE 0 0",
                                                               "PUSH_STRING 0 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "ASSIGN_STRING 0 0",
                                                               "PUSH_LOCAL_LVALUE 1 0",
                                                               "PUSH_DATE 1 0",
                                                               "COPY_TEMP_DATE 1 0",
                                                               "ASSIGN_DATETIME 0 0",
                                                               "PUSH_LOCAL_LVALUE 2 0",
                                                               "PUSH_TIME 2 0",
                                                               "COPY_TEMP_TIME 1 0",
                                                               "ASSIGN_DATETIME 0 0",
                                                               "PUSH_LOCAL_LVALUE 3 0",
                                                               "PUSH_DEC 3 0",
                                                               "DEC_TO_DOUBLE 1 0",
                                                               "ASSIGN_DOUBLE 0 0",
                                                               "PUSH_LOCAL_LVALUE 4 0",
                                                               "PUSH_DEC 4 0",
                                                               "COPY_TEMP_DEC 1 0",
                                                               "ARRAY_LIST_UNBOUNDED 5 3390 1",
                                                               "ASSIGN_ARRAY 0 0",
                                                               "PUSH_LOCAL_LVALUE 5 0",
                                                               "PUSH_LONGLONG 5 0",
                                                               "COPY_TEMP_LONGLONG 1 0",
                                                               "ARRAY_LIST_UNBOUNDED 20 3328 1",
                                                               "ASSIGN_ARRAY 0 0",
                                                               "PUSH_LOCAL_LVALUE 6 0",
                                                               "PUSH_DOUBLE 6 0",
                                                               "COPY_TEMP_DOUBLE 1 0",
                                                               "ARRAY_LIST_UNBOUNDED 4 3328 1",
                                                               "ASSIGN_ARRAY 0 0",
                                                               "PUSH_STRING 7 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "RETURN 1",
                                                               "JUMP 214 0",
                                                               "END"}));
}

// Jumps of IF, loops and CASE land on instructions once the no-ops are gone.
TEST(KxcPcodeTest, JumpsLandOnInstructions) {
  // In the "if" row JUMP_FALSE stands at 24 and goes to 48, the PUSH_LOCAL of the return, past the
  // three instructions of the assignment at 30, 36 and 42. In the loop row the test starts at 0,
  // JUMP 0 goes back to it, and JUMP_FALSE leaves for 60, the first instruction after that
  // backward jump.
  const Case cases[] = {
      {"if", "long l\n", "if ai > 1 then l = 2\nreturn l\n",
       With({"PUSH_ARG 0 0", "PUSH_LONG 1 0", "INT_TO_LONG 2 0", "GT_LONG 0 0", "JUMP_FALSE 48 0",
             "PUSH_LOCAL_LVALUE 2 0", "PUSH_LONG 2 0", "ASSIGN_LONG 0 0", "PUSH_LOCAL 2 0"},
            "64")},
      {"do while", "long l\n", "do while l < 3\nl = l + 1\nloop\nreturn l\n",
       With({"PUSH_LOCAL 2 0", "PUSH_LONG 3 0", "LT_LONG 0 0", "JUMP_FALSE 60 0", "PUSH_LOCAL_LVALUE 2 0",
             "PUSH_LOCAL 2 0", "PUSH_LONG 1 0", "ADD_LONG 0 0", "ASSIGN_LONG 0 0", "JUMP 0 0", "PUSH_LOCAL 2 0"},
            "76")},
  };
  for (const Case& c : cases) Check(c);
}

// A message event without a return gives the message's return value, or 0 without one.
TEST(KxcPcodeTest, MessageEventReturnsTheMessagesValue) {
  // The class declares ue_x with a message id, and the event block has no statement at all, so
  // each instruction in the dump comes from the compiler's own ending for such an event.
  const Dump dump = Compile(
      "//$block class\nglobal type u_p from nonvisualobject\nevent ue_x kxm_custom01\nend type\n"
      "//$block event\nevent ue_x\nend event\n");
  ASSERT_EQ(dump.routines.size(), 1u);
  // When the shared global is valid, JUMP_TRUE goes to 40, where its field is pushed as the
  // result. Otherwise 0 is returned and the jump at 28 goes to END at 58. The second JUMP 58
  // directly after it is expected as well: the stream is compared as it stands, reached or not.
  EXPECT_EQ(dump.routines[0].second,
            (std::vector<std::string>{"PUSH_SHAREDGLOBAL 1 0", "IS_VALID 0 0", "JUMP_TRUE 40 0", "PUSH_LONG 0 0",
                                      "RETURN 1", "JUMP 58 0", "JUMP 58 0", "PUSH_SHAREDGLOBAL 1 0",
                                      "FIELD_REFERENCE 1 0", "DOT 0 0", "END"}));
}

// Initial values are evaluated at compile time; one that is no constant reports C0085 on
// the line before.
TEST(KxcPcodeTest, InitialValuesAreEvaluated) {
  // The class members cover each kind of constant: folded products, quotients and concatenations,
  // a negative number, a decimal, a boolean and a plain string. In the function, ll_k has a
  // constant value, while ll_bad depends on the argument al and must be reported.
  const std::string source = Object(
      "long il_x = 6 * 7\ndouble idb_half = 7 / 2\nstring is_s = \"ab\" + \"cd\"\ninteger ii_n = -3\n"
      "decimal idc_d = 1.5\nboolean ib_b = false\nstring is_t = \"t\"\n",
      "function long of_f (long al)\nlong ll_k = 5\nlong ll_bad = al + 1\nreturn 0\nend function\n");
  // This test reads the class dump, which Compile does not ask for, so it filters the lines
  // itself: errors and the lines that show a value.
  std::vector<std::string> lines;
  std::istringstream in(RunKxc(source, {L"--dump-classes"}));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cuts an error line down to its "(0002)" part, as the text before the parenthesis holds the
    // temporary path.
    if (line.find("C0") != std::string::npos) line.erase(0, line.find('('));
    // A declaration without a constant value has no " = " in its line and drops out here, so
    // ll_bad appears only through its error.
    if (line.find(" = ") != std::string::npos || line.find("C0") != std::string::npos) lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "(0002): Error       C0085: Invalid variable declaration initialization",
                       "  variable il_x long = 42 access=public read=public write=public",
                       "  variable idb_half double = 3.5 access=public read=public write=public",
                       "  variable is_s string = \"abcd\" access=public read=public write=public",
                       "  variable ii_n integer = -3 access=public read=public write=public",
                       "  variable idc_d decimal = 1.5 access=public read=public write=public",
                       "  variable ib_b boolean = false access=public read=public write=public",
                       "  variable is_t string = \"t\" access=public read=public write=public",
                       "    local 1 ll_k long = 5",
                   }));
}

// CREATE pools the class name and its creation reference; CREATE USING frees a temporary
// name; DESTROY checks what it destroys.
TEST(KxcPcodeTest, ObjectLifetime) {
  // The first operand of CREATE_USING is 0 for the variable `as` and 1 for the concatenation,
  // whose temporary string must be freed after use. The result is an any value, so ANY_TO_OBJECT
  // has to come before ASSIGN_OBJECT. In the first row a class of the group uses CREATE and a
  // system class CREATE_SYSTEM.
  const Case cases[] = {
      {"create of a class of the group and of a system class", "u_p lo\nnonvisualobject ln\n",
       "lo = create u_p\nln = create nonvisualobject\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "CREATE 1 0", "ASSIGN_OBJECT 0 0", "PUSH_LOCAL_LVALUE 3 0", "CREATE_SYSTEM 3 0",
             "ASSIGN_OBJECT 0 0", "PUSH_LONG 0 0"},
            "52")},
      {"create using a variable and a concatenation", "nonvisualobject ln\n",
       "ln = create using as\nln = create using as + \"x\"\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_ARG 1 0", "CREATE_USING 0 0", "ANY_TO_OBJECT 1 16385", "ASSIGN_OBJECT 0 0",
             "PUSH_LOCAL_LVALUE 2 0", "PUSH_ARG 1 0", "PUSH_STRING 0 0", "CONCAT_STRING 0 0", "RELEASE_NONE 0 0",
             "CREATE_USING 1 0", "ANY_TO_OBJECT 1 16385", "ASSIGN_OBJECT 0 0", "PUSH_LONG 0 0"},
            "94")},
      {"destroy", "u_p lo\n", "destroy lo\nreturn 0\n", With({"PUSH_LOCAL 2 0", "DESTROY 0 0", "PUSH_LONG 0 0"}, "28")},
  };
  for (const Case& c : cases) Check(c);
  const struct {
    const char* statement;
    const char* message;
  } refused[] = {
      {"destroy ll", "(0003): Error       C0047: Simple datatype illegal for destroy statement: long"},
      {"ll = create using ll",
       "(0003): Error       C0139: Illegal data type for CREATE USING statement: long.  "
       "Must be a non-array variable or expression resulting in a STRING or an ANY."},
      {"ll = create long", "(0003): Error       C0047: Simple datatype illegal for create statement: long"},
  };
  for (const auto& r : refused) {
    // A `return 0` follows the statement so that the function is otherwise complete, and only the
    // first message is compared; later ones caused by the same statement do not matter.
    const Dump dump = Compile(Function("long ll\n", std::string(r.statement) + "\nreturn 0\n"));
    ASSERT_FALSE(dump.messages.empty()) << r.statement;
    EXPECT_EQ(dump.messages[0], r.message) << r.statement;
  }
}

// The preprocessor keeps the lines of true branches, drops the others and the directive
// lines, and keeps every line end: the kept statements keep their line numbers.
TEST(KxcPcodeTest, PreprocessorKeepsAndDropsBranches) {
  // The numbers assigned tell which branches survive: 1 and not 2 shows that `debug` is defined in
  // this run, and 4 and not 3 shows NOT and #ELSEIF. Upper and lower case directives are mixed on
  // purpose. After "l = 5 ;" a directive is recognised in the middle of a line, while the same
  // text inside quotes stays a string.
  const std::string body =
      "long l\n"
      "#if defined debug then\nl = 1\n#else\nl = 2\n#end if\n"
      "#IF NOT DEFINED debug THEN\nl = 3\n#ELSEIF defined debug then\nl = 4\n#END IF\n"
      "l = 5 ; #if defined nothing then\nl = 6\n#end if\n"
      "s = \"#if defined x then\"\n"
      "return l\n";
  // The declaration of s goes in separately, so the body can begin with its own declaration of l;
  // both are locals of a function without arguments.
  const Dump dump = Compile(Function("string s\n", body, "function long of_f ()"));
  EXPECT_TRUE(dump.messages.empty()) << dump.messages[0];
  ASSERT_EQ(dump.routines.size(), 1u);
  std::vector<std::string> pushes;
  // Only pushes of literals are collected, since they alone show which assignments were kept. The
  // final return pushes the variable l and is not part of the list.
  for (const std::string& i : dump.routines[0].second)
    if (i.rfind("PUSH_LONG", 0) == 0 || i.rfind("PUSH_STRING", 0) == 0) pushes.push_back(i);
  // Each number is one kept branch: 1 from #if, 4 from #ELSEIF, 5 from the statement before the
  // semicolon. The string push shows that the quoted directive was compiled as text, and the
  // missing 6 that an undefined name makes the test false.
  EXPECT_EQ(pushes, (std::vector<std::string>{"PUSH_LONG 1 0", "PUSH_LONG 4 0", "PUSH_LONG 5 0", "PUSH_STRING 0 0"}));

  const struct {
    const char* what;
    std::string body;
    std::string message;
  } faults[] = {
      {"an #if without #end if fails at the end of the text", "#if defined debug then\nreturn 1\n",
       "(0006): Error       C0216: Preprocessor syntax error"},
      {"an #if without a test", "#if debug then\nreturn 1\n#end if\n",
       "(0002): Error       C0212: Invalid #if preprocessor statement"},
      {"a stray #end if", "return 1\n#end if\n", "(0003): Error       C0215: Unexpected preprocessor directive"},
      {"an #elseif without a test", "#if defined debug then\n#elseif x then\n#end if\n",
       "(0003): Error       C0213: Invalid #elseif preprocessor statement"},
      {"a line after a failed test has its number", "long l\n#if defined nothing then\nl = 1\n#end if\nl = \"x\"\n",
       "(0006): Error       C0008: Incompatible types in assignment: long, string"},
  };
  for (const auto& f : faults) {
    const Dump failed = Compile(Function("", f.body + "return 0\n", "function long of_f ()"));
    ASSERT_FALSE(failed.messages.empty()) << f.what;
    EXPECT_EQ(failed.messages[0], f.message) << f.what;
  }
}

// Calls: the object pushed, each argument by value (copied when it must not be shared)
// or by reference (its push made a reference, released after the call), the call and the
// release of the arguments.
TEST(KxcPcodeTest, CallsPassArgumentsByValueAndByReference) {
  // The callees come before of_f in the source and give both kinds of parameter: of_take has one
  // by value and one by reference, of_nothing has none and returns nothing. They are also routines
  // 0 and 1 of the dump, so of_f is routine 2.
  const std::string callee =
      "//$block function\nfunction long of_take (string as, ref string rs)\nreturn 0\nend function\n"
      "//$block function\nsubroutine of_nothing ()\nend subroutine\n";
  const auto compile = [&](const std::string& statements) {
    return Compile("//$block class\nglobal type u_p from nonvisualobject\nend type\n" + callee +
                   "//$block function\nfunction long of_f ()\nlong ll\nstring ls\nu_p lo\n" + statements +
                   "return 0\nend function\n");
  };
  // Four calls, each for a different path: a result that is used, a result thrown away with a
  // literal as argument, a call on another object with a temporary string, and a subroutine. The
  // first two leave out `ref`, and the third writes it; the parameter's declaration alone makes
  // the argument a reference.
  const Dump dump =
      compile("ll = of_take(ls, ls)\nof_take(\"a\", ls)\nll = lo.of_take(ls + \"b\", ref ls)\nof_nothing()\n");
  EXPECT_TRUE(dump.messages.empty()) << dump.messages[0];
  ASSERT_EQ(dump.routines.size(), 3u);
  EXPECT_EQ(dump.routines[2].first, "u_p.of_f");
  // The third operand of DOT_CALL is the number of arguments, and RELEASE_ARGS has one more
  // because the object is released with them: 2 and 3 for of_take, 0 and 1 for of_nothing. The
  // variable ls is copied with COPY_STRING and the literal with COPY_TEMP_STRING, but ls + "b" is
  // already a temporary of its own and gets no copy. A statement that drops its result ends in
  // END_LVALUE instead of an assignment.
  const std::vector<std::string> expected = {"PUSH_LOCAL_LVALUE 0 0", "PUSH_THIS 0 0",
                                             "PUSH_LOCAL 1 0",        "COPY_STRING 1 0",
                                             "PUSH_LOCAL_REF 1 0",    "DOT_CALL 1 0 2 0 0",
                                             "RELEASE_REFERENCE 1 0", "RELEASE_ARGS 3 0",
                                             "ASSIGN_LONG 0 0",       "PUSH_THIS 0 0",
                                             "PUSH_STRING 2 0",       "COPY_TEMP_STRING 1 0",
                                             "PUSH_LOCAL_REF 1 0",    "DOT_CALL 1 0 2 0 0",
                                             "RELEASE_REFERENCE 1 0", "RELEASE_ARGS 3 0",
                                             "END_LVALUE 0 0",        "PUSH_LOCAL_LVALUE 0 0",
                                             "PUSH_LOCAL 2 0",        "PUSH_LOCAL 1 0",
                                             "PUSH_STRING 3 0",       "CONCAT_STRING 0 0",
                                             "RELEASE_NONE 0 0",      "PUSH_LOCAL_REF 1 0",
                                             "DOT_CALL 1 0 2 0 0",    "RELEASE_REFERENCE 1 0",
                                             "RELEASE_ARGS 3 0",      "ASSIGN_LONG 0 0",
                                             "PUSH_THIS 0 0",         "DOT_CALL 5 0 0 0 0",
                                             "RELEASE_ARGS 1 0",      "END_LVALUE 0 0",
                                             "PUSH_LONG 0 0",         "RETURN 1"};
  std::vector<std::string> code = dump.routines[2].second;
  // The expected list stops at RETURN 1, so the jump and END behind it are cut off before the
  // comparison. The minimum matters when the code is too short: resize would otherwise fill it up
  // with empty strings instead of leaving it short.
  code.resize(std::min(code.size(), expected.size()));
  EXPECT_EQ(code, expected);

  const struct {
    const char* statement;
    const char* message;
  } refused[] = {
      {"ll = of_missing(1)", "(0005): Error       C0051: Unknown function name: of_missing"},
      {"ll = of_take(ls)", "(0005): Error       C0084: Bad number of arguments for function: of_take"},
      {"ll = of_take(ls, \"x\")",
       "(0005): Error       C0082: Reference argument must be a non-constant and non-readonly variable reference."},
      {"ll = of_nothing()", "(0005): Error       C0020: Function with no return value used in expression"},
      {"of_take(ls, ls) + 1", "(0005): Error       C0031: Syntax error"},
      {"ll = post of_take(ls, ls)",
       "(0005): Error       C0136: It is illegal to POST a method whose result is needed as an argument value, or for "
       "a subsequent expression."},
      {"post trigger of_nothing()",
       "(0005): Error       C0135: The keywords TRIGGER and POST cannot be applied to the same method."},
  };
  for (const auto& r : refused) {
    const Dump failed = compile(std::string(r.statement) + "\n");
    ASSERT_FALSE(failed.messages.empty()) << r.statement;
    EXPECT_EQ(failed.messages[0], r.message) << r.statement;
  }
}

// Ancestor event calls take their arguments from the declarations: the event's own
// arguments when it calls its ancestor's version (whose value lands in
// "ancestorreturnvalue"), else variables named as the called event's parameters.
TEST(KxcPcodeTest, AncestorEventCalls) {
  // Gives each case the same ancestor u_base with two events, ue_x without a result and ue_v with
  // a long, and a class u_p derived from it. `events` must hold the event blocks of u_p, each with
  // its own block line.
  const auto compile = [](const std::string& events) {
    return Compile(
        "//$block class\nglobal type u_base from nonvisualobject\nevent ue_x ( integer ai )\n"
        "event type long ue_v ( string as )\nend type\n"
        "//$block event\nevent ue_x ( integer ai )\nend event\n"
        "//$block event\nevent type long ue_v ( string as )\nreturn 1\nend event\n"
        "//$block class\nglobal type u_p from u_base\nend type\n" +
        events);
  };
  const auto own = [](const std::string& statements) {
    return "//$block event\nevent ue_x ( integer ai )\nstring as\n" + statements + "end event\n";
  };
  // In the second row ue_x has no argument called `as`, so the local in slot 1 is pushed, copied
  // because it goes by value. In the fourth row naming the object's own class leaves only END. In
  // the last row ue_v returns a long, so each call is preceded by PUSH_LOCAL_LVALUE 1 0 and
  // stored, and both calls use the same slot 1, right after the argument in slot 0.
  const struct {
    const char* what;
    std::string events;
    std::vector<std::string> code;  // the first routine's instructions
  } cases[] = {
      {"super calls the ancestor's version with the event's own arguments",
       own("call super::ue_x\n"),
       {"PUSH_ARG 0 0", "EVENT_CALL 0 1 32769 0 0", "RELEASE_ARGS 1 0", "END_LVALUE 0 0", "END"}},
      {"the ancestor named before \"::\" and another event: its parameters by name",
       own("call u_base::ue_v\n"),
       {"PUSH_LOCAL 1 0", "COPY_STRING 1 0", "EVENT_CALL 1 1 32769 0 0", "RELEASE_ARGS 1 0", "END_LVALUE 0 0", "END"}},
      {"an event the ancestor does not have is still called",
       own("call super::ue_gone\n"),
       {"EVENT_CALL 65535 0 32769 0 0", "RELEASE_ARGS 0 0", "END_LVALUE 0 0", "END"}},
      {"the object's own class calls nothing", own("call u_p::ue_x\n"), {"END"}},
      {"the value of the ancestor's version is stored once declared",
       "//$block event\nevent type long ue_v ( string as )\ncall super::ue_v\ncall super::ue_v\n"
       "return ancestorreturnvalue\nend event\n",
       {"PUSH_LOCAL_LVALUE 1 0", "PUSH_ARG 0 0", "COPY_STRING 1 0", "EVENT_CALL 1 1 32769 0 0", "RELEASE_ARGS 1 0",
        "ASSIGN_LONG 0 0", "PUSH_LOCAL_LVALUE 1 0", "PUSH_ARG 0 0", "COPY_STRING 1 0", "EVENT_CALL 1 1 32769 0 0",
        "RELEASE_ARGS 1 0", "ASSIGN_LONG 0 0", "PUSH_LOCAL 1 0", "RETURN 1", "JUMP 100 0", "END"}},
  };
  for (const auto& c : cases) {
    const Dump dump = compile(c.events);
    EXPECT_TRUE(dump.messages.empty()) << c.what << ": " << (dump.messages.empty() ? "" : dump.messages[0]);
    ASSERT_FALSE(dump.routines.empty()) << c.what;
    // The script under test is expected as the first routine, so the events of u_base, written
    // earlier in the source, must not come before it in the dump.
    EXPECT_EQ(dump.routines[0].second, c.code) << c.what;
  }
  // A call without a "::" qualifier is a syntax error, a class that is no ancestor is refused by
  // name, and a simple type cannot qualify an event at all.
  const struct {
    const char* statement;
    const char* message;
  } refused[] = {
      {"call ue_x", "(0003): Error       C0031: Syntax error"},
      {"call window::ue_x", "(0003): Error       C0125: Event qualifier type window not ancestor of current object."},
      {"call long::ue_x", "(0003): Error       C0001: Illegal data type: long"},
  };
  for (const auto& r : refused) {
    const Dump failed = compile(own(std::string(r.statement) + "\n"));
    ASSERT_FALSE(failed.messages.empty()) << r.statement;
    EXPECT_EQ(failed.messages[0], r.message) << r.statement;
  }
}

// Intrinsics compile inline; LowerBound and UpperBound fold when the bounds are known.
TEST(KxcPcodeTest, IntrinsicsCompileInline) {
  const std::string declarations = "integer li\nunsignedinteger lu\nlong ll, la[]\nlong lg[2, 3]\nstring ls\nany lx\n";
  // The "bounds fold" row expects 1 for the lower bound of an unbounded array, 3 for the second
  // dimension of lg[2, 3], and -1, written "65535 65535", for a dimension the array does not have.
  // With the dimension in a variable nothing can be folded and UPPER_BOUND stays. LEN_STRING has
  // operand 0 for a variable and 1 for a concatenation, the same difference as in CREATE_USING.
  const Case cases[] = {
      {"abs of an integer", declarations, "li = abs(li)\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LOCAL 2 0", "INT_TO_LONG 1 0", "ABS_LONG 0 0", "LONG_TO_INT 1 0",
             "ASSIGN_INT 0 0", "PUSH_LONG 0 0"},
            "52")},
      {"abs of an unsigned integer emits nothing", declarations, "lu = abs(lu)\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 3 0", "PUSH_LOCAL 3 0", "ASSIGN_UINT 0 0", "PUSH_LONG 0 0"}, "34")},
      {"bounds fold", declarations,
       "ll = lowerbound(la)\nll = lowerbound(la, 2)\nll = upperbound(lg, 3)\nll = upperbound(lg, 2)\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 4 0", "PUSH_LONG 1 0", "ASSIGN_LONG 0 0", "PUSH_LOCAL_LVALUE 4 0",
             "PUSH_LONG 65535 65535", "ASSIGN_LONG 0 0", "PUSH_LOCAL_LVALUE 4 0", "PUSH_LONG 65535 65535",
             "ASSIGN_LONG 0 0", "PUSH_LOCAL_LVALUE 4 0", "PUSH_LONG 3 0", "ASSIGN_LONG 0 0", "PUSH_LONG 0 0"},
            "88")},
      {"a bound of a variable dimension", declarations, "ll = upperbound(lg, ll)\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 4 0", "PUSH_LOCAL 6 0", "PUSH_LOCAL 4 0", "LONG_TO_INT 1 0", "UPPER_BOUND 2 0",
             "ASSIGN_LONG 0 0", "PUSH_LONG 0 0"},
            "52")},
      {"len of a variable and of a concatenation", declarations, "ll = len(ls)\nll = len(ls + \"a\")\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 4 0", "PUSH_LOCAL 7 0", "LEN_STRING 0 0", "ASSIGN_LONG 0 0", "PUSH_LOCAL_LVALUE 4 0",
             "PUSH_LOCAL 7 0", "PUSH_STRING 0 0", "CONCAT_STRING 0 0", "RELEASE_NONE 0 0", "LEN_STRING 1 0",
             "ASSIGN_LONG 0 0", "PUSH_LONG 0 0"},
            "82")},
  };
  for (const Case& c : cases) Check(c);
  // An intrinsic is still checked like a call: an any value is no argument for len, abs takes one
  // argument, and since no method is called there is nothing to post.
  const struct {
    const char* statement;
    const char* message;
  } refused[] = {
      {"ll = len(lx)", "(0008): Error       C0052: Bad argument list for function: len"},
      {"post abs(li)", "(0008): Error       C0138: It is illegal to POST an INTRINSIC method."},
      {"ll = abs(ll, ll)", "(0008): Error       C0084: Bad number of arguments for function: abs"},
  };
  for (const auto& r : refused) {
    const Dump failed = Compile(Function(declarations, std::string(r.statement) + "\nreturn 0\n"));
    ASSERT_FALSE(failed.messages.empty()) << r.statement;
    EXPECT_EQ(failed.messages[0], r.message) << r.statement;
  }
}

// Indexing appends each subscript with its index instruction; a FOR loop and a CHOOSE CASE
// carry their variable's and expression's code to every use.
TEST(KxcPcodeTest, IndexingLoopsAndCases) {
  // A bounded subscript pushes its lower and upper bound before INDEX_BOUNDED, whose operands hold
  // the stride and, last, 1 when an earlier offset is added. For lg[2 to 4, 3] the first dimension
  // has 3 elements, so the second has stride 3. With strides 1, 2 and 6, lc[1, 2, 3] lies at 0 * 1
  // + 1 * 2 + 2 * 6 = 14. FOR first jumps over the increment to its test, and the step's sign
  // picks the comparison. CHOOSE CASE evaluates ai + 1 once into the extra slot 3.
  const Case cases[] = {
      {"indexing with strides, a bound from 1 and no bounds", "long la[], lg[2 to 4, 3], l1[5]\nlong i\n",
       "la[i] = lg[i, 2] + l1[3]\ni = la[1]\nreturn 0\n",
       With({"PUSH_LOCAL 2 0",        "PUSH_LOCAL 5 0",  "INDEX_UNBOUNDED 0 0", "INDEX_LVALUE 0 0",
             "PUSH_LOCAL 3 0",        "PUSH_LOCAL 5 0",  "PUSH_LONG 2 0",       "PUSH_LONG 4 0",
             "INDEX_BOUNDED 1 0 0",   "PUSH_LONG 2 0",   "PUSH_LONG 1 0",       "PUSH_LONG 3 0",
             "INDEX_BOUNDED 3 0 1",   "INDEX 0 0",       "PUSH_LOCAL 4 0",      "PUSH_LONG 3 0",
             "INDEX_FROM_ONE 5 0",    "INDEX 0 0",       "ADD_LONG 0 0",        "ASSIGN_LONG 0 0",
             "PUSH_LOCAL_LVALUE 5 0", "PUSH_LOCAL 2 0",  "PUSH_LONG 1 0",       "INDEX_UNBOUNDED 0 0",
             "INDEX_VALUE 0 0",       "ASSIGN_LONG 0 0", "PUSH_LONG 0 0"},
            "176")},
      // Each subscript after the first adds the offset of those before it: strides 1, 2, 6.
      {"indexing three dimensions", "long lc[2, 3, 4]\n", "lc[1, 2, 3] = 7\nreturn 0\n",
       With(
           {"PUSH_LOCAL 2 0", "PUSH_LONG 1 0", "PUSH_LONG 1 0", "PUSH_LONG 2 0", "INDEX_BOUNDED 1 0 0", "PUSH_LONG 2 0",
            "PUSH_LONG 1 0", "PUSH_LONG 3 0", "INDEX_BOUNDED 2 0 1", "PUSH_LONG 3 0", "PUSH_LONG 1 0", "PUSH_LONG 4 0",
            "INDEX_BOUNDED 6 0 1", "INDEX_LVALUE 0 0", "PUSH_LONG 7 0", "ASSIGN_LONG 0 0", "PUSH_LONG 0 0"},
           "118")},
      {"for with a negative step", "long i\n", "for i = 10 to 1 step -2\nnext\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LONG 10 0", "ASSIGN_LONG 0 0", "JUMP 42 0", "PUSH_LOCAL_LVALUE 2 0",
             "PUSH_LONG 65534 65535", "ADDASSIGN_LONG 0 0", "PUSH_LONG 1 0", "PUSH_LOCAL 2 0", "LE_LONG 0 0",
             "JUMP_FALSE 72 0", "JUMP 24 0", "PUSH_LONG 0 0"},
            "88")},
      {"for with a decimal step", "decimal d\n", "for d = 1 to 2 step 0.25\nnext\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LONG 1 0", "LONG_TO_DEC 1 0", "ASSIGN_DEC 0 0", "JUMP 48 0",
             "PUSH_LOCAL_LVALUE 2 0", "PUSH_DEC 0 0", "ADDASSIGN_DEC 0 0", "PUSH_DEC 1 0", "PUSH_LOCAL_DEC 2 0",
             "GE_DEC 0 0", "JUMP_FALSE 78 0", "JUMP 30 0", "PUSH_LONG 0 0"},
            "94")},
      {"choose case", "long l\n", "choose case ai + 1\ncase 1\nl = 1\ncase else\nl = 2\nend choose\nreturn l\n",
       With({"PUSH_LOCAL_LVALUE 3 0", "PUSH_ARG 0 0", "PUSH_LONG 1 0", "INT_TO_LONG 2 0", "ADD_LONG 0 0",
             "ASSIGN_LONG 0 0", "PUSH_LONG 1 0", "PUSH_LOCAL 3 0", "EQ_LONG 0 0", "JUMP_FALSE 84 0",
             "PUSH_LOCAL_LVALUE 2 0", "PUSH_LONG 1 0", "ASSIGN_LONG 0 0", "JUMP 102 0", "PUSH_LOCAL_LVALUE 2 0",
             "PUSH_LONG 2 0", "ASSIGN_LONG 0 0", "PUSH_LOCAL 2 0"},
            "118")},
  };
  for (const Case& c : cases) Check(c);
}

// Embedded SQL: the host variables' values and the transaction are pushed before the
// statement p-code, which names its statement record; the records hold the text with
// its placeholders.
TEST(KxcPcodeTest, EmbeddedSqlStatements) {
  // The three statements cover values only, a value with an INTO target, and no host variable. The
  // insert names no transaction, while the other two use lt, so both ways of pushing the
  // transaction are seen.
  const std::string source = Object("",
                                    "function long of_f ()\nlong ll_id\nstring ls_name\ntransaction lt\n"
                                    "insert into emp (id, name) values (:ll_id, :ls_name);\n"
                                    "select name into :ls_name from emp where id = :ll_id using lt;\n"
                                    "commit using lt;\nreturn 0\nend function\n");
  std::vector<std::string> pcodes, records;
  std::istringstream in(RunKxc(source, {L"--dump-pcode", L"--dump-sql"}));
  // This loop needs the instructions and the SQL records of the same run, so it matches lines
  // itself. Instructions go into one flat list, since the source has a single routine.
  static const std::regex pcode(R"(Pcode @\d+ \((\S+)((?: \d+)*)\), opcode: \d+)");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, pcode)) pcodes.push_back(m[1].str() + m[2].str());
    if (line.rfind("sql ", 0) == 0) records.push_back(line);
  }
  // Placeholders are half-open ranges of characters in the text. In the insert the first 39
  // characters end with "( ", so the 0 for the long is 39-40, and the quoted blank for the string
  // follows at 43-46. The select text has lost its INTO clause; that target is in a record of its
  // own, with into=1 and no text.
  EXPECT_EQ(records,
            (std::vector<std::string>{
                "sql 3 inputs=2 into=0 placeholders=39-40,43-46 text=insert into emp ( id , name ) values ( 0 , ' ' )",
                "sql 6 inputs=1 into=0 placeholders=31-32 text=select name from emp where id =0",
                "sql 8 inputs=0 into=1 placeholders= text=",
            }));
  // Without USING the transaction is pushed from a shared global, with USING from the variable lt
  // in slot 2. The INTO target is pushed as a reference because the database writes to it. The
  // last operands are counts: SQL_INSERT names record 3 with 2 inputs, SQL_SELECT record 8 with 1
  // input and 1 target. SQL_COMMIT has no operands and takes 2 bytes, which is part of the jump
  // target 78.
  EXPECT_EQ(pcodes, (std::vector<std::string>{"PUSH_LOCAL 0 0", "PUSH_LOCAL 1 0", "PUSH_SHAREDGLOBAL 0 0",
                                              "SQL_INSERT 3 0 2", "PUSH_LOCAL_REF 1 0", "PUSH_LOCAL 0 0",
                                              "PUSH_LOCAL 2 0", "SQL_SELECT 8 0 1 1", "PUSH_LOCAL 2 0", "SQL_COMMIT",
                                              "PUSH_LONG 0 0", "RETURN 1", "JUMP 78 0", "END"}));

  // OPEN works on cursors only, so the declared procedure p1 gets the same message as the cursor
  // c9, which was never declared. USING must name a transaction object, and a long is refused.
  const struct {
    const char* statements;
    const char* message;
  } refused[] = {
      {"declare p1 procedure for sp_x;\nopen p1;\n",
       "(0003): Error       C0039: Cursor/Procedure (p1) has not been declared."},
      {"close c9;\n", "(0002): Error       C0039: Cursor/Procedure (c9) has not been declared."},
      {"long ll\ncommit using ll;\n", "(0003): Error       C0043: Database command must reference transaction object."},
  };
  for (const auto& r : refused) {
    const Dump failed =
        Compile(Object("", std::string("function long of_f ()\n") + r.statements + "return 0\nend function\n"));
    ASSERT_FALSE(failed.messages.empty()) << r.statements;
    EXPECT_EQ(failed.messages[0], r.message) << r.statements;
  }
}

// A positioned statement keeps its text before WHERE CURRENT OF and names the cursor; the
// blob statements go to the database as SELECT and UPDATE, the blob itself no parameter.
TEST(KxcPcodeTest, PositionedAndBlobStatements) {
  // The cursor c1 is declared and opened first because both positioned statements refer to it. The
  // blob pair reads into lb and writes it back, each with the host variable ll_id in its WHERE
  // clause.
  const std::string source =
      Object("",
             "function long of_f ()\nlong ll_id\nblob lb\ndeclare c1 cursor for select id from emp;\nopen c1;\n"
             "update emp set id = :ll_id where current of c1;\ndelete from emp where current of c1;\n"
             "selectblob pic into :lb from emp where id = :ll_id;\nupdateblob emp set pic = :lb where id = :ll_id;\n"
             "return 0\nend function\n");
  std::vector<std::string> sql, statements;
  std::istringstream in(RunKxc(source, {L"--dump-pcode", L"--dump-sql"}));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("sql ", 0) == 0) sql.push_back(line);
    const size_t at = line.find("(SQL_");
    // Takes the text between "(" and ")" of the lines whose instruction name starts with SQL_.
    // Pushes of values and cursors are left out, since this test is about which statement
    // instruction is chosen and which record it names.
    if (at != std::string::npos) statements.push_back(line.substr(at + 1, line.find(')', at) - at - 1));
  }
  // The update text ends before WHERE, with one placeholder for ll_id. In the updateblob text the
  // blob leaves its quoted blank at 20-23, but the only placeholder is 34-35, the id, and inputs
  // is 1. The statement numbers skip values because records share their numbering with other
  // pooled entries.
  EXPECT_EQ(sql, (std::vector<std::string>{
                     "sql 5 inputs=0 into=0 placeholders= text=select id from emp",
                     "sql 8 inputs=1 into=0 placeholders=19-20 text=update emp set id =0",
                     "sql 10 inputs=0 into=0 placeholders= text=delete from emp",
                     "sql 13 inputs=1 into=0 placeholders=30-31 text=select pic from emp where id =0",
                     "sql 15 inputs=0 into=1 placeholders= text=",
                     "sql 18 inputs=1 into=0 placeholders=34-35 text=update emp set pic =' ' where id =0",
                 }));
  // The first operand names the record and the last ones count host variables: the positioned
  // update has one, the positioned delete none. SQL_SELECTBLOB names record 15, the one with
  // into=1, and not record 13, which holds its text.
  EXPECT_EQ(statements,
            (std::vector<std::string>{"SQL_OPEN 0 0", "SQL_UPDATE_CURRENT 8 0 1", "SQL_DELETE_CURRENT 10 0 0",
                                      "SQL_SELECTBLOB 15 0 1 1", "SQL_UPDATEBLOB 18 0 1"}));
}

// Dynamic SQL: the command text (a char array converted to a string) and the staging area
// are pushed before their p-codes; a dynamic cursor or procedure pushes its variable and
// then the staging area its declaration stored, and its records carry no text.
TEST(KxcPcodeTest, DynamicSqlStatements) {
  // The locals take slots 0 to 4 in order: lsa, lda, ls_sql, ll_id, lc. The cursor c1 and the
  // procedure p1 are declared between the statements and take the next slots, 5 and 6. Each
  // dynamic form appears once, with host variables or with a descriptor.
  const std::string source = Object(
      "",
      "function long of_f ()\ndynamicstagingarea lsa\ndynamicdescriptionarea lda\nstring ls_sql\nlong ll_id\n"
      "char lc[10]\nexecute immediate :lc;\nprepare lsa from :ls_sql;\ndescribe lsa into lda;\n"
      "declare c1 dynamic cursor for lsa;\nopen dynamic c1 using :ll_id;\nfetch c1 using descriptor lda;\n"
      "execute lsa using :ll_id;\ndeclare p1 dynamic procedure for lsa;\nexecute dynamic p1 using descriptor lda;\n"
      "return 0\nend function\n");
  std::vector<std::string> pcodes, records;
  std::istringstream in(RunKxc(source, {L"--dump-pcode", L"--dump-sql"}));
  // Unlike the expression in Compile, this one also captures the opcode number, because the
  // numbers of the dynamic statements are checked below.
  static const std::regex pcode(R"(Pcode @\d+ \((\S+)((?: \d+)*)\), opcode: (\d+))");
  std::vector<int> opcodes;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, pcode)) {
      pcodes.push_back(m[1].str() + m[2].str());
      // Only statement instructions add a number, so the list of opcodes runs in step with the
      // SQL_ entries of the instruction list.
      if (m[1].str().rfind("SQL_", 0) == 0) opcodes.push_back(std::stoi(m[3].str()));
    }
    if (line.rfind("sql ", 0) == 0) records.push_back(line);
  }
  // A use of c1 or p1 pushes its variable and then the staging area lsa between ENTER_BLOCK and
  // EXIT_BLOCK, the code that its declaration stored. The declaration itself emits nothing at its
  // own place. The char array lc is converted to a string first, while ls_sql is pushed as it is.
  // The operands 5, 6, 7 and 10 are the records of the statements.
  EXPECT_EQ(pcodes, (std::vector<std::string>{"PUSH_LOCAL 4 0",
                                              "CHARARRAY_TO_STRING 1 0",
                                              "PUSH_SHAREDGLOBAL 0 0",
                                              "SQL_EXECUTE_IMMEDIATE",
                                              "PUSH_LOCAL 0 0",
                                              "PUSH_LOCAL 2 0",
                                              "PUSH_SHAREDGLOBAL 0 0",
                                              "SQL_PREPARE",
                                              "PUSH_LOCAL 0 0",
                                              "PUSH_LOCAL 1 0",
                                              "SQL_DESCRIBE",
                                              "PUSH_LOCAL 3 0",
                                              "PUSH_LOCAL 5 0",
                                              "ENTER_BLOCK 0",
                                              "PUSH_LOCAL 0 0",
                                              "EXIT_BLOCK",
                                              "SQL_OPEN_DYNAMIC 5 0 1",
                                              "PUSH_LOCAL 1 0",
                                              "PUSH_LOCAL 5 0",
                                              "ENTER_BLOCK 0",
                                              "PUSH_LOCAL 0 0",
                                              "EXIT_BLOCK",
                                              "SQL_FETCH_WITH_DESC 6 0",
                                              "PUSH_LOCAL 0 0",
                                              "PUSH_LOCAL 3 0",
                                              "SQL_EXECUTE_DYNAMIC 7 0 1",
                                              "PUSH_LOCAL 1 0",
                                              "PUSH_LOCAL 6 0",
                                              "ENTER_BLOCK 0",
                                              "PUSH_LOCAL 0 0",
                                              "EXIT_BLOCK",
                                              "SQL_EXECUTE_WITH_DESC 10 0",
                                              "PUSH_LONG 0 0",
                                              "RETURN 1",
                                              "JUMP 182 0",
                                              "END"}));
  // One number for each SQL_ instruction above, in the same order, from SQL_EXECUTE_IMMEDIATE to
  // SQL_EXECUTE_WITH_DESC. They do not follow the order of the statements, so a new case has to be
  // placed at its position in the stream.
  EXPECT_EQ(opcodes, (std::vector<int>{451, 22, 25, 23, 453, 21, 452}));
  // Six records for seven statements and two declarations: immediate, prepare and describe have
  // none. Only the two statements with `using :ll_id` count an input; a descriptor counts as no
  // host variable.
  EXPECT_EQ(records, (std::vector<std::string>{
                         "sql 4 inputs=0 into=0 placeholders= text=", "sql 5 inputs=1 into=0 placeholders= text=",
                         "sql 6 inputs=0 into=0 placeholders= text=", "sql 7 inputs=1 into=0 placeholders= text=",
                         "sql 9 inputs=0 into=0 placeholders= text=", "sql 10 inputs=0 into=0 placeholders= text="}));

  const struct {
    const char* statements;
    const char* message;
  } refused[] = {
      {"execute immediate :ll_id;\n", "(0007): Error       C0102: Dynamic SQL command variable must be a string."},
      {"prepare ls_sql from :ls_sql;\n",
       "(0007): Error       C0103: Dynamic SQL command must reference DynamicStagingArea object."},
      {"declare c9 dynamic cursor for lsas;\n",
       "(0007): Error       C0103: Dynamic SQL command must reference DynamicStagingArea object."},
      {"describe lsa into lsa;\n",
       "(0007): Error       C0105: Dynamic SQL command must reference DynamicDescriptionArea object."},
      {"declare c2 cursor for select id from emp;\nopen dynamic c2 using :ll_id;\n",
       "(0008): Error       C0104: Open/execute command with parameters must reference dynamic cursor/procedure."},
      {"declare c2 cursor for select id from emp;\nopen dynamic c2 using descriptor lda;\n",
       "(0008): Error       C0107: Open/execute command with descriptor must reference dynamic cursor/procedure."},
      {"declare c3 dynamic cursor for lsa;\nexecute dynamic c3 using :ll_id;\n",
       "(0008): Error       C0039: Cursor/Procedure (c3) has not been declared."},
  };
  for (const auto& r : refused) {
    // Compiles the shared declarations with one bad statement. The list here is not the one above:
    // it has the array lsas and no char array, as the error rows need.
    const Dump failed = Compile(Object("", std::string("function long of_f ()\ndynamicstagingarea lsa\n"
                                                       "dynamicstagingarea lsas[2]\ndynamicdescriptionarea lda\n"
                                                       "string ls_sql\nlong ll_id\n") +
                                               r.statements + "return 0\nend function\n"));
    ASSERT_FALSE(failed.messages.empty()) << r.statements;
    EXPECT_EQ(failed.messages[0], r.message) << r.statements;
  }
}
namespace {

// A case of an indirect field: its declaration, the statements of of_f, and of_f's
// instructions, or the first message of a refused case.
struct IndirectCase {
  // A non-empty message makes the row a refused one, and its code is then ignored; an accepted row
  // leaves the message empty. The field text must be a whole line, since it is put directly before
  // "end type".
  const char* what;
  std::string field;
  std::string statements;
  std::vector<std::string> code;
  std::string message;
};

// Compiles each case as class u_p with the field and `functions`, then of_f with `locals`
// and the case's statements: of_f, the last routine, holds the case's code, or the first
// message is the case's.
void CheckIndirect(const std::string& functions, const std::string& locals, const std::vector<IndirectCase>& cases) {
  // The class text is put together anew for each row because the templates stand in the field's
  // declaration: a row can change or drop a template while the functions stay the same.
  for (const IndirectCase& c : cases) {
    const Dump dump =
        Compile("//$block class\nglobal type u_p from nonvisualobject\n" + c.field + "end type\n" + functions +
                "//$block function\nfunction long of_f ()\n" + locals + c.statements + "return 0\nend function\n");
    // A refused row ends here, as its code is not compared. Only the first message counts.
    if (!c.message.empty()) {
      ASSERT_FALSE(dump.messages.empty()) << c.what;
      EXPECT_EQ(dump.messages[0], c.message) << c.what;
      continue;
    }
    EXPECT_TRUE(dump.messages.empty()) << c.what << ": " << (dump.messages.empty() ? "" : dump.messages[0]);
    ASSERT_FALSE(dump.routines.empty()) << c.what;
    // of_f is the last block of the source, so back() finds it however many helper functions the
    // caller passed.
    EXPECT_EQ(dump.routines.back().second, c.code) << c.what;
  }
}

}  // namespace

// A field declared indirect compiles into the calls its templates name: read through its
// read template, assigned through its assign template with the value, on its own object
// or on another one; an argument kind a read or an assignment cannot give, a missing
// read template and a missing assign template are refused.
TEST(KxcPcodeTest, IndirectPropertiesBecomeCalls) {
  // The two functions are the targets of the templates. Their parameters must fit the template
  // arguments in number and order: of_set takes the value, of_get an object and a name.
  const std::string functions =
      "//$block function\nfunction long of_set (string as)\nreturn 0\nend function\n"
      "//$block function\nfunction string of_get (nonvisualobject ao, string as)\nreturn \"\"\nend function\n";
  // The first template in the braces serves assignments and the second serves reads. An empty
  // place, as in "{of_set(*value), }", means that this access is not available.
  const std::string field = "indirect string is_x {of_set(*value), of_get(this, *name)}\n";
  CheckIndirect(functions, "string ls\nu_p lo\n",
                {
                    {"a read calls the read template's function with this and the field's name",
                     field,
                     "ls = is_x\n",
                     {"PUSH_LOCAL_LVALUE 0 0", "PUSH_THIS 0 0", "PUSH_THIS 0 0", "PUSH_STRING 1 0",
                      "COPY_TEMP_STRING 1 0", "DOT_CALL 3 0 2 0 0", "RELEASE_ARGS 3 0", "ASSIGN_STRING 0 0",
                      "PUSH_LONG 0 0", "RETURN 1", "JUMP 70 0", "END"},
                     ""},
                    {"an assignment calls the assign template's function with the value",
                     field,
                     "is_x = ls + \"a\"\n",
                     {"PUSH_THIS 0 0", "PUSH_LOCAL 0 0", "PUSH_STRING 1 0", "CONCAT_STRING 0 0", "RELEASE_NONE 0 0",
                      "DOT_CALL 3 0 1 0 0", "RELEASE_ARGS 2 0", "END_LVALUE 0 0", "PUSH_LONG 0 0", "RETURN 1",
                      "JUMP 70 0", "END"},
                     ""},
                    {"another object's field, read as the value of an assignment to it",
                     field,
                     "lo.is_x = lo.is_x\n",
                     {"PUSH_LOCAL 1 0", "PUSH_LOCAL 1 0", "PUSH_THIS 0 0", "PUSH_STRING 1 0", "COPY_TEMP_STRING 1 0",
                      "DOT_CALL 3 0 2 0 0", "RELEASE_ARGS 3 0", "DOT_CALL 5 0 1 0 0", "RELEASE_ARGS 2 0",
                      "END_LVALUE 0 0", "PUSH_LONG 0 0", "RETURN 1", "JUMP 88 0", "END"},
                     ""},
                    {"a value passed to a read",
                     "indirect string is_x {of_set(*value), of_get(*value)}\n",
                     "ls = is_x\n",
                     {},
                     "(0004): Error       C0121: Invalid indirect property"},
                    {"no read template",
                     "indirect string is_x {of_set(*value), }\n",
                     "ls = is_x\n",
                     {},
                     "(0004): Error       C0019: Incompatible property is_x for type u_p"},
                    {"an operator assignment",
                     field,
                     "is_x += \"a\"\n",
                     {},
                     "(0004): Error       C0167: External objects are not supported with += operator."},
                    {"no assign template",
                     "indirect string is_x {, of_get(this)}\n",
                     "is_x = ls\n",
                     {},
                     "(0004): Error       C0180: Attribute cannot be assigned to"},
                    {"a count passed to an assignment",
                     "indirect string is_x {of_set(*nargs), of_get(this)}\n",
                     "is_x = ls\n",
                     {},
                     "(0004): Error       C0121: Invalid indirect property"},
                });
}

// An indirect array: a subscripted read calls its subscript template with the
// subscripts (each converted to long) and their count, an assignment to an element its
// element assign template with the subscripts and the value, on its own object or
// another; LowerBound and UpperBound call its bound templates on the object with their
// dimension, and without bound templates bound the array its read template gives. An
// argument kind a template cannot give, a missing element template and subscripts of a
// field that is no array are refused.
TEST(KxcPcodeTest, IndirectArraysTakeSubscriptsAndBounds) {
  // The functions take the subscripts and their count in different places, so the rows can show
  // that arguments are pushed in the order the template lists them and not in a fixed one.
  const std::string functions =
      "//$block function\nfunction long of_set (string as)\nreturn 0\nend function\n"
      "//$block function\nfunction long of_setsub (string an, long al, string as)\nreturn 0\nend function\n"
      "//$block function\nfunction string of_get ()\nreturn \"\"\nend function\n"
      "//$block function\nfunction string of_getsub (uint ac, long al)\nreturn \"\"\nend function\n"
      "//$block function\nfunction long of_cell (long al_row, long al_col, uint ac)\nreturn 0\nend function\n"
      "//$block function\nfunction long of_low ()\nreturn 1\nend function\n"
      "//$block function\nfunction long of_up (long al)\nreturn 9\nend function\n";
  // An indirect array has six places in its braces: assign, assign an element, read, read an
  // element, lower bound, upper bound. The rows below leave some of them empty but keep the
  // commas, so the later ones hold their position.
  const std::string field =
      "indirect string is_a[] {of_set(*value), of_setsub(*name, *args, *value), of_get(), of_getsub(*nargs, *args), "
      "of_low(), of_up()}\n";
  // For is_a[2] the template (*nargs, *args) gives PUSH_UINT 1 and then PUSH_LONG 2. For il_m[2,
  // li] the template (*args, *nargs) gives 2, li converted to long, and then the count 2.
  // Upperbound passes its dimension to of_up although the template shows no argument, and
  // lowerbound without a dimension passes none. Without bound templates of_get is called and
  // UPPER_BOUND works on the array it returns.
  CheckIndirect(
      functions, "string ls\ninteger li\nu_p lo\n",
      {
          {"a subscripted read",
           field,
           "ls = is_a[2]\n",
           {"PUSH_LOCAL_LVALUE 0 0", "PUSH_THIS 0 0", "PUSH_UINT 1 0", "PUSH_LONG 2 0", "DOT_CALL 2 0 2 0 0",
            "RELEASE_ARGS 3 0", "ASSIGN_STRING 0 0", "PUSH_LONG 0 0", "RETURN 1", "JUMP 64 0", "END"},
           ""},
          {"an element assigned",
           field,
           "is_a[li] = ls\n",
           {"PUSH_THIS 0 0", "PUSH_STRING 1 0", "COPY_TEMP_STRING 1 0", "PUSH_LOCAL 1 0", "INT_TO_LONG 1 0",
            "PUSH_LOCAL 0 0", "COPY_STRING 1 0", "DOT_CALL 3 0 3 0 0", "RELEASE_ARGS 4 0", "END_LVALUE 0 0",
            "PUSH_LONG 0 0", "RETURN 1", "JUMP 82 0", "END"},
           ""},
          {"another object's element",
           field,
           "ls = lo.is_a[li + 1]\n",
           {"PUSH_LOCAL_LVALUE 0 0", "PUSH_LOCAL 2 0", "PUSH_UINT 1 0", "PUSH_LOCAL 1 0", "PUSH_LONG 1 0",
            "INT_TO_LONG 2 0", "ADD_LONG 0 0", "DOT_CALL 2 0 2 0 0", "RELEASE_ARGS 3 0", "ASSIGN_STRING 0 0",
            "PUSH_LONG 0 0", "RETURN 1", "JUMP 82 0", "END"},
           ""},
          {"two subscripts",
           "indirect long il_m[2,3] {of_set(*value), , of_get(), of_cell(*args, *nargs), , }\n",
           "li = il_m[2, li]\n",
           {"PUSH_LOCAL_LVALUE 1 0", "PUSH_THIS 0 0", "PUSH_LONG 2 0", "PUSH_LOCAL 1 0", "INT_TO_LONG 1 0",
            "PUSH_UINT 2 0", "DOT_CALL 2 0 3 0 0", "RELEASE_ARGS 4 0", "LONG_TO_INT 1 0", "ASSIGN_INT 0 0",
            "PUSH_LONG 0 0", "RETURN 1", "JUMP 82 0", "END"},
           ""},
          {"the bound templates",
           field,
           "li = upperbound(is_a, 1)\nli = lowerbound(lo.is_a)\n",
           {"PUSH_LOCAL_LVALUE 1 0", "PUSH_THIS 0 0", "PUSH_LONG 1 0", "DOT_CALL 2 0 1 0 0", "RELEASE_ARGS 2 0",
            "LONG_TO_INT 1 0", "ASSIGN_INT 0 0", "PUSH_LOCAL_LVALUE 1 0", "PUSH_LOCAL 2 0", "DOT_CALL 4 0 0 0 0",
            "RELEASE_ARGS 1 0", "LONG_TO_INT 1 0", "ASSIGN_INT 0 0", "PUSH_LONG 0 0", "RETURN 1", "JUMP 106 0", "END"},
           ""},
          {"no bound templates",
           "indirect string is_a[] {of_set(*value), of_setsub(*name, *args, *value), of_get(), of_getsub(*args), , }\n",
           "li = upperbound(is_a)\n",
           {"PUSH_LOCAL_LVALUE 1 0", "PUSH_THIS 0 0", "DOT_CALL 2 0 0 0 0", "RELEASE_ARGS 1 0", "UPPER_BOUND 1 0",
            "LONG_TO_INT 1 0", "ASSIGN_INT 0 0", "PUSH_LONG 0 0", "RETURN 1", "JUMP 64 0", "END"},
           ""},
          {"the bounds passed to a read",
           "indirect string is_a[] {of_set(*value), , of_get(), of_getsub(*dims), , }\n",
           "ls = is_a[1]\n",
           {},
           "(0005): Error       C0121: Invalid indirect property"},
          {"a value passed to a read",
           "indirect string is_a[] {of_set(*value), , of_get(), of_getsub(*value), , }\n",
           "ls = is_a[1]\n",
           {},
           "(0005): Error       C0121: Invalid indirect property"},
          {"no element assign template",
           "indirect string is_a[] {of_set(*value), , of_get(), of_getsub(*args), , }\n",
           "is_a[1] = ls\n",
           {},
           "(0005): Error       C0180: Attribute cannot be assigned to"},
          {"subscripts of a field that is no array",
           "indirect string is_x {of_set(*value), of_get()}\n",
           "ls = is_x[1]\n",
           {},
           "(0005): Error       C0019: Incompatible property is_x for type u_p"},
      });
}

// A class declared with dynamic templates serves the fields and functions it does not
// declare: a read, an assignment, a subscripted read and an element assigned call its
// templates with the name as written; a call of a function it does not have calls its
// call template with the name, the count and the arguments. A class without them still
// refuses such a function, and a template's function the class does not have is refused
// rather than served by the call template in turn.
TEST(KxcPcodeTest, DynamicTemplatesServeUndeclaredNames) {
  // The value parameters are declared any, so a single function can take the long 5 and the any
  // la. The two readers and of_call return any, which shows in the dump as DOT_CALL_ANY; the two
  // writers return long and use DOT_CALL.
  const std::string functions =
      "//$block function\nfunction long of_set (string an, any aa)\nreturn 0\nend function\n"
      "//$block function\nfunction long of_setsub (string an, long al, any aa)\nreturn 0\nend function\n"
      "//$block function\nfunction any of_get (string an)\nreturn 0\nend function\n"
      "//$block function\nfunction any of_getsub (string an, long al)\nreturn 0\nend function\n"
      "//$block function\nfunction any of_call (string an, uint ac, any a1, any a2)\nreturn 0\nend function\n";
  // color, items and of_paint are declared nowhere, so each of the five statements has to go
  // through a different template. The five functions come first in the source, which makes of_f
  // routine 5.
  const Dump dump = Compile(
      "//$block class\nglobal type u_p from nonvisualobject\nis dynamic indirect {of_set(*name, *value), "
      "of_setsub(*name, *args, *value), of_get(*name), of_getsub(*name, *args), of_call(*name, *nargs, *args)}\n"
      "end type\n" +
      functions +
      "//$block function\nfunction long of_f ()\nany la\nu_p lo\nla = lo.color\nlo.color = 5\nla = lo.items[2]\n"
      "lo.items[3] = la\nla = lo.of_paint(1, \"x\")\nreturn 0\nend function\n");
  EXPECT_TRUE(dump.messages.empty()) << (dump.messages.empty() ? "" : dump.messages[0]);
  ASSERT_EQ(dump.routines.size(), 6u);
  // The name of a member is pooled once: both uses of color push string 0 and both uses of items
  // string 5. For lo.of_paint(1, "x") the arguments are the name, the count 2, then 1 and "x", 4
  // in all, so RELEASE_ARGS has 5. Literals passed as any get no conversion, but strings are still
  // copied. An assignment drops the function's result with END_LVALUE.
  EXPECT_EQ(dump.routines[5].second, (std::vector<std::string>{"PUSH_LOCAL_LVALUE 0 0",
                                                               "PUSH_LOCAL 1 0",
                                                               "PUSH_STRING 0 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "DOT_CALL_ANY 2 0 1 0 0",
                                                               "RELEASE_ARGS 2 0",
                                                               "ASSIGN_ANY 0 8",  // la = lo.color
                                                               "PUSH_LOCAL 1 0",
                                                               "PUSH_STRING 0 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "PUSH_LONG 5 0",
                                                               "DOT_CALL 4 0 2 0 0",
                                                               "RELEASE_ARGS 3 0",
                                                               "END_LVALUE 0 0",  // lo.color = 5
                                                               "PUSH_LOCAL_LVALUE 0 0",
                                                               "PUSH_LOCAL 1 0",
                                                               "PUSH_STRING 5 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "PUSH_LONG 2 0",
                                                               "DOT_CALL_ANY 7 0 2 0 0",
                                                               "RELEASE_ARGS 3 0",
                                                               "ASSIGN_ANY 0 8",  // la = lo.items[2]
                                                               "PUSH_LOCAL 1 0",
                                                               "PUSH_STRING 5 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "PUSH_LONG 3 0",
                                                               "PUSH_LOCAL_ANY 0 0",
                                                               "DOT_CALL 9 0 3 0 0",
                                                               "RELEASE_ARGS 4 0",
                                                               "END_LVALUE 0 0",  // lo.items[3] = la
                                                               "PUSH_LOCAL_LVALUE 0 0",
                                                               "PUSH_LOCAL 1 0",
                                                               "PUSH_STRING 11 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "PUSH_UINT 2 0",
                                                               "PUSH_LONG 1 0",
                                                               "PUSH_STRING 10 0",
                                                               "COPY_TEMP_STRING 1 0",
                                                               "DOT_CALL_ANY 13 0 4 0 0",
                                                               "RELEASE_ARGS 5 0",
                                                               "ASSIGN_ANY 0 8",  // la = lo.of_paint(1, "x")
                                                               "PUSH_LONG 0 0",
                                                               "RETURN 1",
                                                               "JUMP 292 0",
                                                               "END"}));
  // The same call on a class without templates. The test asks only that the message names the
  // function and does not fix its wording.
  const Dump plain = Compile(
      "//$block class\nglobal type u_p from nonvisualobject\nend type\n"
      "//$block function\nfunction long of_f ()\nany la\nu_p lo\nla = lo.of_paint(1)\n"
      "return 0\nend function\n");
  ASSERT_FALSE(plain.messages.empty());
  EXPECT_NE(plain.messages[0].find("of_paint"), std::string::npos) << plain.messages[0];
  // All the functions the templates name are missing here. The read of color reports of_dget
  // itself and does not fall back on of_dcall, which would otherwise take any unknown name. The
  // exact list also shows that the compiler goes on to the second statement after the first error.
  const Dump missing = Compile(
      "//$block class\nglobal type u_p from nonvisualobject\n"
      "is dynamic indirect {of_dset(*name, *value), , of_dget(*name), , of_dcall(*name, *args)}\nend type\n"
      "//$block function\nfunction long of_f ()\nany la\nu_p lo\nla = lo.color\nla = lo.of_paint(1)\n"
      "return 0\nend function\n");
  EXPECT_EQ(missing.messages, (std::vector<std::string>{"(0004): Error       C0051: Unknown function name: of_dget",
                                                        "(0005): Error       C0051: Unknown function name: of_dcall"}));
}

// An external event can only be posted: an EVENT call of one without POST, and an
// ancestor event call from a script of one (its own or an inherited declaration), are
// refused; a posted call and a function-style call compile.
TEST(KxcPcodeTest, ExternalEventsAreOnlyPosted) {
  // u_base declares one external event and one ordinary event, and gives only the external one a
  // script here; each source below adds its own script for ue_y.
  const std::string base =
      "//$block class\nglobal type u_base from nonvisualobject\nevent ue_ext ( ) external\nevent ue_y ( )\nend type\n"
      "//$block event\nevent ue_ext ( )\nend event\n";
  const Dump calls = Compile(base +
                             "//$block event\nevent ue_y ( )\nu_base lo\nevent ue_ext()\npost event ue_ext()\n"
                             "lo.event ue_ext()\nlo.post event ue_ext()\nthis.ue_ext()\nend event\n");
  EXPECT_EQ(calls.messages, (std::vector<std::string>{
                                "(0003): Error       C0182: External event ue_ext triggered. This can only be posted.",
                                "(0005): Error       C0182: External event ue_ext triggered. This can only be posted.",
                            }));
  // Both scripts of u_p call the same ordinary event. The one in ue_y compiles; the one in ue_ext
  // is refused, because the calling script belongs to an event that is external by its inherited
  // declaration. The message then names the event called, ue_y.
  const Dump ancestors = Compile(base +
                                 "//$block event\nevent ue_y ( )\nend event\n"
                                 "//$block class\nglobal type u_p from u_base\nend type\n"
                                 "//$block event\nevent ue_y ( )\ncall super::ue_y\nend event\n"
                                 "//$block event\nevent ue_ext ( )\ncall super::ue_y\nend event\n");
  EXPECT_EQ(ancestors.messages,
            (std::vector<std::string>{
                "(0002): Error       C0182: External event ue_y triggered. This can only be posted.",
            }));
}

// An array assignment transforms the right side to the left side's kind: the bounds of a
// bounded target pushed last dimension first (none for one dimension from 1) with its
// bounds reference; an array list carries its marker; an any value on either side takes
// the transformation from or to its own kind. Array-list elements read from variables are
// copied.
TEST(KxcPcodeTest, ArrayAssignmentsTransformTheirKind) {
  // The slots are la 2, lb 3, lg 4, lx 5, ls 6, ld 7 and d 8. Between them they give an unbounded
  // array, one bounded from 1, one with two dimensions and another lower bound, and an any value.
  const std::string declarations = "long la[], lb[3], lg[2 to 4, 3]\nany lx\nstring ls[]\ndouble ld[]\ndouble d\n";
  // In the second row the bounds 1 to 3 of the last dimension are pushed before 2 to 4 of the
  // first, and the second operand of the transformation is 2, their number; for lb it is 0 and
  // nothing is pushed. A list names the element type of its target: {1, 2} has 2 when it goes to
  // la and 8 when it goes to lx. In the last row the variable d is copied with COPY_DOUBLE and the
  // literal with COPY_TEMP_DEC.
  const Case cases[] = {
      {"unbounded from bounded and bounded from unbounded", declarations, "la = lb\nlb = la\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LOCAL 3 0", "ARRAY_UNBOUNDED_FROM_BOUNDED 2 0", "ASSIGN_ARRAY 0 0",
             "PUSH_LOCAL_LVALUE 3 0", "PUSH_LOCAL 2 0", "ARRAY_BOUNDED_FROM_UNBOUNDED 2 0 1 0 0", "ASSIGN_ARRAY 0 0",
             "PUSH_LONG 0 0"},
            "70")},
      {"two dimensions push their bounds, the last first", declarations, "lg = la\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 4 0", "PUSH_LOCAL 2 0", "PUSH_BOUNDS 1 0 3 0 0", "PUSH_BOUNDS 2 0 4 0 0",
             "ARRAY_BOUNDED_FROM_UNBOUNDED 2 2 1 0 0", "ASSIGN_ARRAY 0 0", "PUSH_LONG 0 0"},
            "70")},
      {"array lists carry their markers, joined with the list", declarations, "la = {1, 2}\nlb = {1, 2, 3}\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 2 0", "PUSH_LONG 1 0", "PUSH_LONG 2 0", "ARRAY_LIST_UNBOUNDED 2 7424 2",
             "ASSIGN_ARRAY 0 0", "PUSH_LOCAL_LVALUE 3 0", "PUSH_LONG 1 0", "PUSH_LONG 2 0", "PUSH_LONG 3 0",
             "ARRAY_LIST_BOUNDED 2 7424 3 1 0", "ARRAY_BOUNDED_FROM_BOUNDED 2 0 1 0 1", "ASSIGN_ARRAY 0 0",
             "PUSH_LONG 0 0"},
            "102")},
      {"any values", declarations, "lx = la\nla = lx\nlx = {1, 2}\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 5 0", "PUSH_LOCAL 2 0", "ARRAY_UNBOUNDED_FROM_UNBOUNDED 2 0", "ASSIGN_ANY 0 8",
             "PUSH_LOCAL_LVALUE 2 0", "PUSH_LOCAL_ANY 5 0", "ARRAY_UNBOUNDED_FROM_ANY 2 0", "ASSIGN_ARRAY 0 0",
             "PUSH_LOCAL_LVALUE 5 0", "PUSH_LONG 1 0", "PUSH_LONG 2 0", "ARRAY_LIST_UNBOUNDED 8 7424 2",
             "ASSIGN_ANY 0 8", "PUSH_LONG 0 0"},
            "96")},
      {"list elements are copied, literals too", declarations, "ls = {\"a\", \"b\"}\nld = {d, 2.5}\nreturn 0\n",
       With({"PUSH_LOCAL_LVALUE 6 0", "PUSH_STRING 0 0", "COPY_TEMP_STRING 1 0", "PUSH_STRING 1 0",
             "COPY_TEMP_STRING 1 0", "ARRAY_LIST_UNBOUNDED 6 3328 2", "ASSIGN_ARRAY 0 0", "PUSH_LOCAL_LVALUE 7 0",
             "PUSH_LOCAL_DOUBLE 8 0", "COPY_DOUBLE 1 0", "PUSH_DEC 2 0", "COPY_TEMP_DEC 1 0",
             "ARRAY_LIST_UNBOUNDED 4 3328 2", "ASSIGN_ARRAY 0 0", "PUSH_LONG 0 0"},
            "104")},
  };
  for (const Case& c : cases) Check(c);
}

namespace {

// The trace kxc writes compiling `source` with the trace categories `categories` on.
std::string TracedRun(const std::string& source, const wchar_t* categories) {
  // A fresh file for each call, so the text returned holds the lines of this one compile only.
  const std::wstring trace = kxsupport::FreshTempPath(L"kxctrace", L"log");
  // The settings are made in the test's own process and reach kxc because a child process inherits
  // the environment. `categories` is a comma-separated list such as "81,86".
  SetEnvironmentVariableW(L"KX_TRACE", categories);
  SetEnvironmentVariableW(L"KX_TRACE_FILE", trace.c_str());
  // No dump option is given and the output is not used; what counts is the trace that kxc writes
  // on the side. The exit code is still checked inside RunKxc.
  RunKxc(source, {});
  // A null value removes the variable. If it stayed set, kxc runs of later tests in the same
  // process would be traced as well.
  SetEnvironmentVariableW(L"KX_TRACE", nullptr);
  SetEnvironmentVariableW(L"KX_TRACE_FILE", nullptr);
  std::ifstream in(trace.c_str(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file must be closed before it is deleted: Windows does not delete a file that is still
  // held open by a stream like this one.
  in.close();
  DeleteFileW(trace.c_str());
  return text;
}

}  // namespace

// The peephole transformer traces under its own categories: 81 each rewrite, 86 the
// stream it leaves.
TEST(KxcPcodeTest, TransformerTracesItsRewrites) {
  // The assignment to l needs a local's push turned into the push of an lvalue, which is one
  // rewrite, enough for one line of category 81. Category 86 is switched on with it to see the
  // result.
  const std::string text = TracedRun(Function("long l\n", "l = 5\nreturn l\n"), L"81,86");
  EXPECT_NE(text.find("Translating...  Hash key: 0003000284, New opcode: 285.\n"), std::string::npos) << text;
  // The position is kept so that the next search starts behind the heading. The instruction found
  // there has opcode 285, the new opcode of the rewrite, so the stream traced is the one after the
  // rules were applied.
  const size_t after = text.find("Pcode stream after peephole optimizations.\n");
  ASSERT_NE(after, std::string::npos) << text;
  EXPECT_NE(text.find("(PUSH_LOCAL_LVALUE 2 0), opcode: 285", after), std::string::npos) << text;
}

// The compiler's memory is traced in category 4: its sub-pools, each block it takes with
// its sub-pool, address and length, and each block it gives back; no such line is
// written with only other categories on.
TEST(KxcPcodeTest, MemoryIsTracedInItsCategory) {
  // The same source is traced twice, with category 4 and with 86, so the difference between the
  // two texts comes from the categories alone. It pools a literal and a concatenation to give the
  // compiler something to allocate.
  const std::string source = Function("string s\n", "s = as + \"x\"\nreturn 0\n");
  const std::string text = TracedRun(source, L"4");
  // Counts the matches of a line pattern in the traced text. It captures `text` by reference, so
  // it looks at the run with category 4 only.
  const auto count = [&](const std::regex& line) {
    return std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator());
  };
  // The counts are lower limits, because the number of blocks depends on how the compiler divides
  // its work. What is fixed is the form of each line: padded decimal numbers and addresses as two
  // groups of four lower-case hex digits. The blanks in the Free line stand where the other line
  // has its sub-pool.
  EXPECT_GE(count(std::regex(R"(GetSubPool  : SP = +\d+\n)")), 2) << text;
  EXPECT_GE(count(std::regex(R"(Allocation: SP = +\d+, Addr = [0-9a-f]{4}:[0-9a-f]{4}, Len = +\d+\n)")), 1) << text;
  EXPECT_GE(count(std::regex(R"(Free      :           Addr = [0-9a-f]{4}:[0-9a-f]{4}\n)")), 1) << text;
  EXPECT_GE(count(std::regex(R"(Free Subpool: SP = +\d+\n)")), 1) << text;
  // Category 86 is one the transformer writes in, so this compile does produce a trace, but it
  // must hold none of the memory lines.
  const std::string other = TracedRun(source, L"86");
  EXPECT_EQ(other.find("Allocation:"), std::string::npos);
  EXPECT_EQ(other.find("GetSubPool"), std::string::npos);
}

// With trace category 50 on, the compiler builds the type definitions of the script
// "_typdef.scr" of the current folder as it starts, and writes "obtypeid.h" (UTF-16)
// beside it with the ids of their types, fields, events and enumeration values, type
// names cut to 8 characters in the other defines; without the script it starts with the
// run time's types and the trace tells why none were built.
TEST(KxcPcodeTest, TypeDefinitionsBuildFromTheirScript) {
  // Everything this test reads or writes is in one temporary folder, because kxc looks for the
  // script in its current folder and puts the header beside it.
  const std::wstring dir = kxsupport::FreshTempPath(L"kxctypedef", L"dir");
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring script = dir + L"\\_typdef.scr", header = dir + L"\\obtypeid.h", trace = dir + L"\\trace.log";
  const std::wstring source = dir + L"\\u_p.kxo";
  {
    // The script is written in a scope of its own, so it is closed before kxc opens it. It has one
    // of each kind of definition: a class with fields and an event, a structure, an enumeration
    // and an empty structure.
    std::ofstream out(script.c_str(), std::ios::binary);
    out << "global type u_abc from nonvisualobject\r\nlong x\r\nstring is_name\r\nevent ue_go ( )\r\nend type\r\n"
           "type s_point from structure\r\nlong px\r\nend type\r\n"
           "type e_colour_of_things enumerated\r\nred! = 1\r\ngreen! = 5\r\nend type\r\n"
           "type s_empty from structure\r\nend type\r\n";
    // The temporary stream closes at the end of the statement, so the source is complete on disk
    // before the first run. The function itself is trivial, as only the start of the compiler
    // matters here.
    std::ofstream(source.c_str(), std::ios::binary) << Function("", "return 0\n");
  }
  // The current folder belongs to the whole process, so it is saved here and set back after the
  // two runs; kxc inherits it as its own.
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(dir.c_str());
  SetEnvironmentVariableW(L"KX_TRACE", L"50");
  SetEnvironmentVariableW(L"KX_TRACE_FILE", trace.c_str());
  // RunKxc is not used because it reports only the output and makes its own folder, while both
  // runs here need the exit code and the same source file.
  const auto run = [&] {
    return kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxc.exe", {L"compile", source, L"--blocks"});
  };
  const kxsupport::ProcessRun built = run();
  // The second run differs from the first only in the missing script, so a difference between them
  // can come from nothing else.
  DeleteFileW(script.c_str());
  const kxsupport::ProcessRun missing = run();
  SetEnvironmentVariableW(L"KX_TRACE", nullptr);
  SetEnvironmentVariableW(L"KX_TRACE_FILE", nullptr);
  // This must come before RemoveDirectoryW: Windows does not remove a folder that is the current
  // folder of a process.
  SetCurrentDirectoryW(previous);
  const auto read = [](const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Both files are read after the second run. The header must therefore still have the content of
  // the first one: a start without the script leaves it as it was.
  const std::string bytes = read(header), log = read(trace);
  // The script is already gone, so these three are what is left in the folder, and it can be
  // removed once they are deleted.
  for (const std::wstring& f : {header, trace, source}) DeleteFileW(f.c_str());
  RemoveDirectoryW(dir.c_str());

  EXPECT_EQ(built.exitCode, 0u);
  EXPECT_NE(built.out.find("result: 1"), std::string::npos) << built.out;
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the byte order mark of UTF-16 with the low byte first, which the decoding below
  // relies on.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::string text;  // the header's characters, all ASCII
  // Starts behind the mark and takes two bytes at a time, keeping the low one. A character with a
  // high byte other than 0 becomes '?', so it would show up as a difference in the comparison.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
  // Types are numbered upwards from 32769 in the order of the script, and fields and events from 0
  // within their type. Enumeration values keep the numbers the script gives them, and their "!" is
  // dropped. E_COLOUR_OF_THINGS is written in full in its TYP_ line and cut to E_COLOUR in the
  // ENM_ lines; S_POINT, with 7 characters, stays whole. A type without members has only its TYP_
  // line.
  EXPECT_EQ(text,
            "// KX System Typedef Definitions\r\n\r\n#include \"obdefine.h\"\r\n\r\n"
            "#define TYP_U_ABC 32769\r\n\r\n#define FLD_U_ABC_X 0\r\n#define FLD_U_ABC_IS_NAME 1\r\n"
            "#define EVT_U_ABC_UE_GO 0\r\n\r\n"
            "#define TYP_S_POINT 32770\r\n\r\n#define FLD_S_POINT_PX 0\r\n\r\n"
            "#define TYP_E_COLOUR_OF_THINGS 32771\r\n\r\n#define ENM_E_COLOUR_RED 1\r\n#define ENM_E_COLOUR_GREEN 5\r\n"
            "\r\n#define TYP_S_EMPTY 32772\r\n\r\n\r\n");
  // A missing script is no error for the compile: the run still ends with code 0 and "result: 1",
  // and only the trace holds the message.
  EXPECT_EQ(missing.exitCode, 0u);
  EXPECT_NE(missing.out.find("result: 1"), std::string::npos) << missing.out;
  EXPECT_NE(log.find("C0034: Error opening typedef.scr"), std::string::npos) << log;
}

// Analyze mode (trace category 80): the pairs the transformer meets are counted across the
// compiles of a context and written with the rules to XFORM.BIN in the program's folder:
// u16 entry count, u16 2, then 56 bytes per entry.
TEST(KxcPcodeTest, AnalyzeModeWritesTheTableFile) {
  const std::wstring trace = kxsupport::FreshTempPath(L"kxcxform", L"log");
  const std::wstring table = kxsupport::ProgramDir() + L"XFORM.BIN";
  // A table left by an earlier run would be read as the result of this one, so it is removed
  // before kxc starts and again after the file has been read.
  DeleteFileW(table.c_str());
  SetEnvironmentVariableW(L"KX_TRACE", L"80");
  SetEnvironmentVariableW(L"KX_TRACE_FILE", trace.c_str());
  // Two compiles in one kxc process, so that the counts can show whether they add up or start
  // again with each compile.
  RunKxc(Function("long l\n", "l = 5\nreturn l\n"), {L"--repeat", L"2"});
  SetEnvironmentVariableW(L"KX_TRACE", nullptr);
  SetEnvironmentVariableW(L"KX_TRACE_FILE", nullptr);
  DeleteFileW(trace.c_str());
  std::ifstream in(table.c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileW(table.c_str());
  ASSERT_GE(bytes.size(), 4u);
  // Reads a 16-bit number with the low byte first. The casts to unsigned char matter: a plain char
  // may be signed, and a byte such as 0xFF would otherwise be widened to a negative number and
  // spoil the result.
  const auto word = [&](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                             << 8);
  };
  const unsigned count = word(0);
  EXPECT_EQ(word(2), 2u);
  // The file must hold the header and whole entries and nothing more: with 3 entries it has 4 + 56
  // * 3 = 172 bytes. As an ASSERT it also keeps the loop below from reading past the end.
  ASSERT_EQ(bytes.size(), 4u + 56u * count);
  bool rule = false, unmatched = false;
  for (unsigned i = 0; i < count; ++i) {
    const size_t e = 4 + 56 * static_cast<size_t>(i);
    std::string key;
    // The key is ten characters of two bytes each, digits in both cases looked for here. The word
    // behind them at offset 20 must be 0 and ends the text.
    for (size_t k = 0; k < 10; ++k) key += static_cast<char>(word(e + 2 * k));
    EXPECT_EQ(word(e + 20), 0u);
    // The use count is a 32-bit number stored as two words, low word first.
    const unsigned uses = word(e + 24) | word(e + 26) << 16;
    // The key joins two opcodes of five digits each: 00030 and 00284. The words at 28 and 30 hold
    // the same two as numbers, and the word at 32 the opcode that replaces the pair, 285. It is
    // the same rewrite that the transformer's trace shows for this source. A count of 2 means that
    // the two compiles were added up.
    if (key == "0003000284") {  // a local's push used as an lvalue, met once per compile
      rule = true;
      EXPECT_EQ(uses, 2u);
      EXPECT_EQ(word(e + 28), 30u);
      EXPECT_EQ(word(e + 30), 284u);
      EXPECT_EQ(word(e + 32), 285u);
    }
    // 0xFFFF in the place of the new opcode marks a pair that was met but has no rule. Such pairs
    // are in the table too, with their counts, so the file shows more than the rules that were
    // applied.
    if (word(e + 32) == 0xFFFF && uses == 2) unmatched = true;  // a pair without a rule
  }
  // The flags are checked after the loop because the position of an entry in the table is not
  // fixed; each kind only has to appear somewhere.
  EXPECT_TRUE(rule);
  EXPECT_TRUE(unmatched);
}
