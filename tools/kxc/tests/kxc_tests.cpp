// kxc as a host's black box: Korlang scripts in, the result and the error list out; and
// kxcompiler.dll's exports as other modules find them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/utf8.h"

namespace {

using ToolRun = kxsupport::ProcessRun;

ToolRun RunKxc(const std::vector<std::wstring>& args) {
  return kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxc.exe", args);
}

std::wstring Fixture(const wchar_t* name) { return std::wstring(KX_SOURCE_DIR_W) + L"/tools/kxc/tests/data/" + name; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

ToolRun Compile(const wchar_t* fixture, const wchar_t* options = nullptr) {
  std::vector<std::wstring> args{L"compile", Fixture(fixture)};
  if (options) {
    args.push_back(L"--options");
    args.push_back(options);
  }
  return RunKxc(args);
}

// The error-list entry of a syntax error at `line`.
std::string SyntaxError(int line) {
  char text[64];
  std::snprintf(text, sizeof text, "(%04d): Error       C0031: Syntax error", line);
  return text;
}

// Compiles `text` from a script file of its own in the temporary folder.
ToolRun CompileText(const std::string& text, const std::vector<std::wstring>& extra = {}) {
  wchar_t dir[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  GetTempFileNameW(dir, L"kxc", 0, path);
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  std::vector<std::wstring> args{L"compile", path};
  args.insert(args.end(), extra.begin(), extra.end());
  ToolRun run = RunKxc(args);
  DeleteFileW(path);
  return run;
}

}  // namespace

// Lexical errors are listed with their lines, severity words and numbers exactly as the
// batch layout gives them; the scan goes on after each.
TEST(KxcTest, LexicalErrorsAreListedExactly) {
  struct Case {
    const wchar_t* fixture;
    std::vector<std::string> lines;
  } cases[] = {
      {L"lex_dates.kxs",
       {"result: 0", "(0003): Error       C0079: Invalid date constant",
        "(0005): Error       C0078: Invalid time constant"}},
      {L"lex_errors.kxs",
       {"result: 0", "(0003): Error       C0037: Unclosed quoted string",
        "(0005): Error       C0077: Integer constant out of range, max = 18446744073709551615",
        "(0006): Error       C0065: Invalid ~ hex character sequence in string",
        "(0007): Error       C0036: Illegal symbol: ?", "(0007): Error       C0031: Syntax error",
        "(0010): Error       C0035: Unclosed comment beginning at line: 9"}},
  };
  for (const auto& c : cases) {
    const ToolRun run = Compile(c.fixture);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(Lines(run.out), c.lines) << kxsupport::ToUtf8(c.fixture);
  }
}

// Syntax errors fail the compile with one "Syntax error" entry at the offending line
// (TRY without a handler is also rejected at its END TRY and what follows, and the
// routine it leaves open at the end of input).
TEST(KxcTest, SyntaxErrorsFailTheCompile) {
  struct Case {
    const wchar_t* fixture;
    std::vector<std::string> lines;
  } cases[] = {
      {L"syn_double_equal.kxs", {"result: 0", "(0003): Error       C0031: Syntax error"}},
      {L"syn_chained_compare.kxs", {"result: 0", "(0003): Error       C0031: Syntax error"}},
      {L"syn_try_alone.kxs", {"result: 0", SyntaxError(5), SyntaxError(6), SyntaxError(7)}},
      // A routine cut off inside an IF fails at the end of input; it is never accepted.
      {L"syn_truncated.kxs", {"result: 0", "(0004): Error       C0031: Syntax error"}},
  };
  for (const auto& c : cases) {
    const ToolRun run = Compile(c.fixture);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(Lines(run.out), c.lines) << kxsupport::ToUtf8(c.fixture);
  }
}

// Scripts and the exact output of their compile.
TEST(KxcTest, ScriptsGiveTheirResultAndMessages) {
  const std::string longName(1000, 'n');
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> lines;
  } cases[] = {
      // After a member-access dot, and after the qualifiers of an event call, a word is a
      // name even when it is spelt like a reserved word; the six always reserved stay so.
      {"members named like keywords",
       "function integer f ()\nany x, y, z, ole, a, u\nole.Application.Select()\nx = ole.Selection.Insert(\"a\")\n"
       "this.if = 1\ny = a.choose\nz = a.end.b\nu.END = 2\nreturn 1\nend function\n",
       {"result: 1"}},
      {"event calls of routines named like keywords",
       "function integer f ()\nany x, u\nx.post event close()\nx.trigger event if(true)\nu.event = 3\n"
       "x.post event f()\nif x.select then\nreturn 1\nend if\nreturn 0\nend function\n",
       {"result: 1"}},
      // The end of input inside a routine is a syntax error at the end, also after an
      // error the parse recovered from; an empty text or one of comments is no routine.
      {"error, then the end of input",
       "function integer f ()\ninteger x\nx = = 1\nreturn 1\n",
       {"result: 0", SyntaxError(3), SyntaxError(5)}},
      {"missing end if",
       "function integer f ()\ninteger i\nif i = 1 then\ni = 2\nend function\n",
       {"result: 0", SyntaxError(5), SyntaxError(6)}},
      {"do without while or until",
       "function integer f ()\ninteger i\ndo\ni = 1\nloop\nreturn 1\nend function\n",
       {"result: 0", SyntaxError(5), SyntaxError(7), SyntaxError(8)}},
      {"error on a last line without line end",
       "function integer f ()\ninteger x\nx = = 1",
       {"result: 0", SyntaxError(3), SyntaxError(4)}},
      {"comments only", "// nothing\n/* at all */\n\n", {"result: 1"}},
      // The bracketed evaluation form belongs to the debugger's evaluation alone.
      {"evaluation form in a script",
       "[ any x = 1 ]\n",
       {"result: 0", "(0001): Error       C0177: Unexpected '[' at top level"}},
      // Year 0 is no year of the calendar; tokens have no length limit.
      {"year 0",
       "subroutine s ()\ndate d\nd = 0001-01-01\nd = 0000-01-01\nend subroutine\n",
       {"result: 0", "(0004): Error       C0079: Invalid date constant"}},
      // Names and type names match in any letter case, ASCII or not.
      {"names in another letter case",
       "SUBROUTINE S ()\nLONG LL_X\nString ls_Y\nDecimal {2} \xC3\x84rger_\xCE\xA9\nll_x = 1\nLS_y = \"a\"\n"
       "\xC3\xA4RGER_\xCF\x89 = 2\nend subroutine\n",
       {"result: 1"}},
      {"an undeclared name beside a declared one",
       "subroutine s ()\nlong \xC3\x84rger\n\xC3\xA4rgerlich = 1\nend subroutine\n",
       {"result: 0", "(0003): Error       C0015: Undefined variable: \xC3\xA4rgerlich"}},
      // A name no scope declares is an error at its line wherever it is written: read in an
      // expression or returned, assigned, passed to a call or called through; a type is no
      // variable.
      {"undeclared names",
       "function integer f (integer a)\ninteger y\ny = x + 1\nzz = 1\nf(nosuchvar)\n"
       "nosuchobj.post event close()\nif a > 0 then\nreturn nosuchvar\nend if\ny = ::nowhere\ny = transaction\n"
       "y = a + message.returnvalue + sqlca.sqlcode\nreturn y\nend function\n",
       {"result: 0", "(0003): Error       C0015: Undefined variable: x",
        "(0004): Error       C0015: Undefined variable: zz", "(0005): Error       C0015: Undefined variable: nosuchvar",
        "(0006): Error       C0015: Undefined variable: nosuchobj",
        "(0008): Error       C0015: Undefined variable: nosuchvar",
        "(0010): Error       C0015: Undefined variable: nowhere",
        "(0011): Error       C0165: Misused type: 'transaction'"}},
      {"a returned undeclared name alone",
       "function integer f ()\nreturn nosuchvar\nend function\n",
       {"result: 0", "(0002): Error       C0015: Undefined variable: nosuchvar",
        "(0003): Error       C0094: Routine must return a value."}},
      {"a 1000-character name",
       "subroutine s ()\nlong " + longName + "\n" + longName + " = 1\nend subroutine\n",
       {"result: 1"}},
  };
  for (const auto& c : cases) {
    const ToolRun run = CompileText(c.script);
    EXPECT_EQ(run.exitCode, 0u) << c.what;
    EXPECT_EQ(Lines(run.out), c.lines) << c.what;
  }
}

// Routines with FOR, DO WHILE, DO ... UNTIL, CHOOSE CASE, TRY/CATCH/FINALLY, IF/ELSEIF
// and nested comments are accepted with an empty error list.
TEST(KxcTest, ControlStatementsAreAccepted) {
  for (const wchar_t* fixture : {L"ok_simple.kxs", L"ok_control.kxs"}) {
    const ToolRun run = Compile(fixture);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{"result: 1"}) << kxsupport::ToUtf8(fixture);
  }
}

// The option bits reach the scanner: with dashes in identifiers "ll-count" is one name.
TEST(KxcTest, DashOptionChangesTheScan) {
  const ToolRun plain = Compile(L"opt_dashes.kxs");
  const ToolRun dashes = Compile(L"opt_dashes.kxs", L"1");
  EXPECT_EQ(Lines(plain.out).front(), "result: 0");
  EXPECT_EQ(Lines(dashes.out), std::vector<std::string>{"result: 1"});
}

TEST(KxcTest, UsageAndUnreadableFiles) {
  EXPECT_EQ(RunKxc({}).exitCode, 2u);
  EXPECT_EQ(RunKxc({L"build", Fixture(L"ok_simple.kxs")}).exitCode, 2u);
  EXPECT_EQ(RunKxc({L"compile"}).exitCode, 2u);
  EXPECT_EQ(RunKxc({L"compile", Fixture(L"ok_simple.kxs"), L"--options"}).exitCode, 2u);
  EXPECT_EQ(RunKxc({L"compile", Fixture(L"ok_simple.kxs"), L"--options", L"x"}).exitCode, 2u);
  EXPECT_EQ(RunKxc({L"compile", Fixture(L"no_such_file.kxs")}).exitCode, 1u);
  EXPECT_EQ(RunKxc({L"compile", Fixture(L"ok_simple.kxs"), L"--repeat", L"0"}).exitCode, 2u);
}

// A script compiled again and again in one context, as an editor does, gives the same
// result and messages every time: what a compile stores for its declarations (argument
// names, array bounds) does not pile up until the group's tables are full, and a fatal
// message stops its own compile, not the ones after it.
TEST(KxcTest, CompilingAgainInOneContextGivesTheSameResult) {
  // 350 functions of ten arguments, one an array: 3,850 stored blocks a compile, which
  // filled the group's 65,534 offsets in the 18th compile when each compile added them anew.
  std::string functions;
  for (int f = 0; f < 350; ++f) {
    const std::string n = std::to_string(f);
    functions += "function long f_" + n +
                 " (long al_0, long al_1, long al_2, long al_3, long al_4, long al_5, "
                 "long al_6, long al_7, long al_8, integer ai_list_" +
                 n + "[3])\r\nreturn al_0 + ai_list_" + n + "[1]\r\nend function\r\n";
  }
  // One more local than a routine can hold: a fatal message at the declaration's line.
  std::string locals = "subroutine s ()\r\n";
  const int count = 65535;
  for (int v = 0; v < count; v += 100) {
    locals += "long ";
    for (int k = v; k < v + 100 && k < count; ++k) locals += (k > v ? ", v" : "v") + std::to_string(k);
    locals += "\r\n";
  }
  locals += "v1 = 2\r\nend subroutine\r\n";
  struct Case {
    const char* what;
    std::string script;
    int times;
    std::vector<std::string> lines;  // of each compile
  } cases[] = {
      {"functions with arguments", functions, 20, {"result: 1"}},
      {"a routine with too many locals",
       locals,
       3,
       {"result: 0", "(0657): Fatal       C0022: Internal overflow, script is too large."}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (int i = 0; i < c.times; ++i) expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    const ToolRun run = CompileText(c.script, {L"--repeat", std::to_wstring(c.times)});
    EXPECT_EQ(run.exitCode, 0u) << c.what;
    EXPECT_EQ(Lines(run.out), expected) << c.what;
  }
}

// A script reads the same in UTF-8 and in UTF-16 of either byte order, with or without a
// byte-order mark (without one, the side its NUL bytes fall on gives the order); a file
// with NUL bytes in no UTF-16 pattern is refused.
TEST(KxcTest, ScriptsReadInEveryEncoding) {
  std::ifstream in(Fixture(L"lex_dates.kxs").c_str(), std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A non-ASCII letter in a comment, so that a reading as bytes would differ too.
  const std::wstring text = L"// Zo\u00EB \u6771\u4EAC\r\n" + *kxsupport::FromUtf8(utf8);
  auto utf16 = [&](bool bigEndian, bool mark) {
    std::string bytes;
    if (mark) bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
      const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      bytes += bigEndian ? high : low;
      bytes += bigEndian ? low : high;
    }
    return bytes;
  };
  const std::vector<std::string> expected = {"result: 0", "(0004): Error       C0079: Invalid date constant",
                                             "(0006): Error       C0078: Invalid time constant"};
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8", kxsupport::ToUtf8(text)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + kxsupport::ToUtf8(text)},
      {"UTF-16LE with its mark", utf16(false, true)},
      {"UTF-16BE with its mark", utf16(true, true)},
      {"UTF-16LE without a mark", utf16(false, false)},
      {"UTF-16BE without a mark", utf16(true, false)},
  };
  for (const Case& c : cases) {
    const ToolRun run = CompileText(c.bytes);
    EXPECT_EQ(run.exitCode, 0u) << c.what;
    EXPECT_EQ(Lines(run.out), expected) << c.what;
  }
  const ToolRun nul = CompileText(std::string("long a\0\0\0 = 1\r\n", 15));
  EXPECT_EQ(nul.exitCode, 1u);
  EXPECT_TRUE(nul.out.empty()) << nul.out;
}

// Every export resolves by name and by its fixed ordinal to the same address.
TEST(KxcTest, ExportsResolveByNameAndOrdinal) {
  HMODULE module = LoadLibraryW((kxsupport::ProgramDir() + L"kxcompiler.dll").c_str());
  ASSERT_NE(module, nullptr);
  const struct {
    const char* name;
    WORD ordinal;
  } exports[] = {{"cm_compile_script", 2},       {"cm_free_error_list", 3},       {"cm_get_error_list", 4},
                 {"cm_group_compile", 5},        {"cm_init_script_compiler", 6},  {"cm_is_word_reserved", 8},
                 {"cm_src_block_compile", 11},   {"cm_describe_statement", 12},   {"cm_terminate", 13},
                 {"_cm_compiler_error", 14},     {"cm_get_curr_this", 15},        {"cm_set_compiler_context", 16},
                 {"cm_enable_debug_symbol", 27}, {"cm_disable_debug_symbol", 28}, {"cm_read_alias_table", 30},
                 {"cm_find_alias", 31},          {"cm_add_alias_entry", 32},      {"cm_remove_alias_entry", 33},
                 {"cm_write_alias_table", 34},   {"cm_add_global_var", 35},       {"cm_evaluate_expression", 36},
                 {"_cm_compiler_error_ln", 39},  {"dump_pcode_stream", 41},       {"cm_compile_namespace_block", 121},
                 {"cm_keep_error_list", 126},    {"cm_combine_error_list", 127}};
  for (const auto& e : exports) {
    FARPROC byName = GetProcAddress(module, e.name);
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal));
    EXPECT_NE(byName, nullptr) << e.name;
    EXPECT_EQ(byName, byOrdinal) << e.name;
  }

  using IsReserved = int (*)(void*, const wchar_t*);
  auto isReserved = reinterpret_cast<IsReserved>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(8))));
  ASSERT_NE(isReserved, nullptr);
  EXPECT_EQ(isReserved(nullptr, L"choose"), 1);
  EXPECT_EQ(isReserved(nullptr, L"FINALLY"), 1);
  EXPECT_EQ(isReserved(nullptr, L"ll_total"), 0);
  EXPECT_EQ(isReserved(nullptr, nullptr), 0);

  // Without a run-time session there is no current context.
  using CurrThis = void* (*)();
  auto currThis = reinterpret_cast<CurrThis>(reinterpret_cast<void*>(GetProcAddress(module, "cm_get_curr_this")));
  ASSERT_NE(currThis, nullptr);
  EXPECT_EQ(currThis(), nullptr);
  FreeLibrary(module);
}
