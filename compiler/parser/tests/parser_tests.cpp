// The parse tables in the module's resources and the LR engine driven over them with
// token streams from a test token function.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "parser/gr_parser.h"
#include "parser/gr_tokens.h"

namespace {

// The bytes of a grammar table resource of this program.
std::vector<uint8_t> ResourceBytes(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(GR_RESOURCE_TYPE));
  if (info == nullptr) return {};
  HGLOBAL handle = LoadResource(module, info);
  const auto* data = static_cast<const uint8_t*>(LockResource(handle));
  return std::vector<uint8_t>(data, data + SizeofResource(module, info));
}

class Pool {
 public:
  Pool() : pool_(KcPoolCreate(0)) {}
  ~Pool() { KcPoolDestroy(pool_); }
  KCPOOL get() const { return pool_; }

 private:
  KCPOOL pool_;
};

// One parser over a resource, with the test's token stream and action recorder.
struct ParseRun {
  std::vector<int> actions;    // action numbers in the order they ran
  std::vector<size_t> errors;  // tokens read when the error function was called
  int fail_action = -1;        // this action returns 0 ...
  int fail_times = 0;          // ... this many times
  int halt_action = -1;        // this action sets the halt flag
  cm_parser* parser = nullptr;
};

std::vector<int> g_tokens;
size_t g_next = 0;
cm_parser* g_value_parser = nullptr;  // identifiers queue a value on this parser
wchar_t g_identifier[] = L"Name";

int NextToken() {
  if (g_next >= g_tokens.size()) return 0;
  const int token = g_tokens[g_next++];
  if (g_value_parser != nullptr && token == TK_IDENTIFIER) gr_set_lex_string(g_value_parser, g_identifier);
  return token;
}

int RecordAction(void* owner, int action) {
  auto* run = static_cast<ParseRun*>(owner);
  run->actions.push_back(action);
  if (action == run->halt_action) run->parser->halt = 1;
  if (action == run->fail_action && run->fail_times > 0) {
    --run->fail_times;
    return 0;
  }
  return 1;
}

void RecordError(void* owner) { static_cast<ParseRun*>(owner)->errors.push_back(g_next); }

class GrammarParser {
 public:
  explicit GrammarParser(int id) : bytes_(ResourceBytes(id)) {
    parser_ = gr_init_parser(bytes_.data(), static_cast<uint32_t>(bytes_.size()), nullptr, pool_.get());
    for (int t = GR_FIRST_TOKEN; t < GR_FIRST_TOKEN + gr_token_count(parser_); ++t)
      numbers_[gr_token_name(parser_, t)] = t;
  }
  ~GrammarParser() { gr_free_parser(parser_); }
  cm_parser* get() const { return parser_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Token numbers of a text of token names (numbers stand for themselves).
  std::vector<int> Tokens(const std::string& text) const {
    std::vector<int> tokens;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
      auto found = numbers_.find(word);
      if (found != numbers_.end()) tokens.push_back(found->second);
      else if (word == "-1" || word == "-5") tokens.push_back(std::stoi(word));
      else ADD_FAILURE() << "no token " << word;
    }
    return tokens;
  }

  int Parse(const std::string& text, ParseRun& run) {
    g_tokens = Tokens(text);
    g_next = 0;
    run.parser = parser_;
    gr_reset(parser_);
    return gr_parse_basic(parser_, &run, NextToken, RecordAction, RecordError);
  }

 private:
  Pool pool_;
  std::vector<uint8_t> bytes_;
  cm_parser* parser_ = nullptr;
  std::map<std::string, int> numbers_;
};

int ActionNumber(const char* name) {
  for (int i = 0; i < CM_ACTION_COUNT; ++i)
    if (std::strcmp(lx_action_name(i), name) == 0) return i;
  return -1;
}

std::vector<std::string> ActionNames(const std::vector<int>& actions) {
  std::vector<std::string> names;
  for (int a : actions) names.push_back(lx_action_name(a));
  return names;
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

struct TableCounts {
  int id, productions, yylast, states, nonterminals, tokens, exceptions;
};

class TableCountsTest : public ::testing::TestWithParam<TableCounts> {};

TEST_P(TableCountsTest, ResourceHasTheGrammarCounts) {
  const TableCounts& c = GetParam();
  GrammarParser g(c.id);
  ASSERT_FALSE(g.bytes().empty());
  ASSERT_NE(g.get()->tables, nullptr);
  EXPECT_EQ(gr_production_count(g.get()), c.productions);
  EXPECT_EQ(gr_table_size(g.get()), c.yylast);
  EXPECT_EQ(gr_state_count(g.get()), c.states);
  EXPECT_EQ(gr_nonterminal_count(g.get()), c.nonterminals);
  EXPECT_EQ(gr_token_count(g.get()), c.tokens);
  EXPECT_EQ(gr_exception_count(g.get()), c.exceptions);
  // The sections follow the header without gaps.
  const int32_t* header = g.get()->tables->header;
  int32_t at = GR_HEADER_BYTES;
  for (int s = 0; s < GR_SECTION_COUNT; ++s) {
    EXPECT_EQ(header[2 + 2 * s], at) << "section " << s;
    at += header[3 + 2 * s];
  }
  EXPECT_EQ(static_cast<size_t>(at), g.bytes().size());
}

INSTANTIATE_TEST_SUITE_P(Grammars, TableCountsTest,
                         ::testing::Values(TableCounts{GR_MAIN_GRAMMAR, 860, 3520, 1356, 458, 158, 538},
                                           TableCounts{GR_BLOCK_GRAMMAR, 96, 262, 171, 58, 23, 26},
                                           TableCounts{GR_PREPROC_GRAMMAR, 31, 83, 56, 19, 17, 6}));

TEST(TablesTest, TokenNamesAgreeWithTheTokenEnums) {
  GrammarParser main(GR_MAIN_GRAMMAR), block(GR_BLOCK_GRAMMAR), pre(GR_PREPROC_GRAMMAR);
  struct Case {
    const GrammarParser& g;
    int token;
    const char* name;
  } cases[] = {
      {main, TK_SUBROUTINE, "SUBROUTINE"},  {main, TK_DELETE, "DELETE"},
      {main, TK_IDENTIFIER, "IDENTIFIER"},  {main, TK_BRANCH4, "BRANCH4"},
      {main, TK_END_OF_INPUT, ""},          {main, TK_OTHERWISE, ""},
      {main, TK_BRANCH4 + 1, ""},           {block, BK_FUNCTION, "FUNCTION"},
      {block, BK_MISC_TOKEN, "MISC_TOKEN"}, {pre, PP_OR, "OR"},
      {pre, PP_DEFINED, "DEFINED"},
  };
  for (const Case& c : cases) EXPECT_STREQ(gr_token_name(c.g.get(), c.token), c.name) << c.token;
}

TEST(TablesTest, FunmapNamesTheActions) {
  GrammarParser g(GR_MAIN_GRAMMAR);
  const uint16_t* funmap = g.get()->tables->funmap;
  // Productions and the actions they run.
  struct Case {
    int production;
    const char* action;
  } cases[] = {
      {8, "cm_init_toplevel_typedef"},
      {14, "cm_namespace_block_begin"},
      {29, "cm_start_eval_in_current_context"},
      {88, nullptr},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    if (c.action == nullptr) EXPECT_EQ(funmap[c.production], GR_NO_ACTION) << c.production;
    else EXPECT_EQ(funmap[c.production], ActionNumber(c.action)) << c.production;
  }
  std::vector<bool> used(CM_ACTION_COUNT);
  for (int p = 0; p < gr_production_count(g.get()); ++p) {
    if (funmap[p] == GR_NO_ACTION) continue;
    ASSERT_LT(funmap[p], CM_ACTION_COUNT) << p;
    used[funmap[p]] = true;
  }
  for (int a = 0; a < CM_ACTION_COUNT; ++a) EXPECT_TRUE(used[a]) << lx_action_name(a);
  EXPECT_STREQ(lx_action_name(0), "cm_init_toplevel_typedef");
  EXPECT_STREQ(lx_action_name(351), "cm_throw");
  EXPECT_STREQ(lx_action_name(352), "");
  EXPECT_STREQ(lx_action_name(-1), "");
}

TEST(TablesTest, SectionsAreReadByTheirLengthsAlone) {
  std::vector<uint8_t> bytes = ResourceBytes(GR_PREPROC_GRAMMAR);
  ASSERT_GE(bytes.size(), size_t{GR_HEADER_BYTES});
  for (int s = 0; s < GR_SECTION_COUNT; ++s) {
    const int32_t wrong = 7 + 1000 * s;
    std::memcpy(&bytes[8 + 8 * s], &wrong, 4);
  }
  Pool pool;
  cm_parser* parser = gr_init_parser(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr, pool.get());
  ASSERT_NE(parser->tables, nullptr);
  EXPECT_EQ(gr_state_count(parser), 56);
  EXPECT_STREQ(gr_token_name(parser, PP_DEFINED), "DEFINED");
  ParseRun run;
  g_tokens = {PP_DEFINE, PP_IDENTIFIER, PP_CR};
  g_next = 0;
  run.parser = parser;
  gr_reset(parser);
  EXPECT_EQ(gr_parse_basic(parser, &run, NextToken, RecordAction, RecordError), GR_SUCCESS);
  EXPECT_EQ(run.actions, std::vector<int>{0});
  gr_free_parser(parser);
}

TEST(TablesTest, UnreadableResourceLeavesNoTables) {
  const std::vector<uint8_t> good = ResourceBytes(GR_BLOCK_GRAMMAR);
  std::vector<uint8_t> bad_length = good;
  const int32_t huge = 0x7FFFFFF0;
  std::memcpy(&bad_length[8 + 8 * GR_SEC_YYACT + 4], &huge, 4);
  std::vector<uint8_t> bad_state = good;
  const int32_t act_at = *reinterpret_cast<const int32_t*>(&good[8 + 8 * GR_SEC_YYACT]);
  bad_state[act_at] = 0xFF;  // a state number far beyond the table
  bad_state[act_at + 1] = 0x7F;
  struct Case {
    const char* what;
    const uint8_t* bytes;
    uint32_t size;
  } cases[] = {
      {"null", nullptr, 0},
      {"header only", good.data(), GR_HEADER_BYTES},
      {"cut short", good.data(), static_cast<uint32_t>(good.size() - 3)},
      {"length past the end", bad_length.data(), static_cast<uint32_t>(bad_length.size())},
      {"state out of range", bad_state.data(), static_cast<uint32_t>(bad_state.size())},
  };
  for (const Case& c : cases) {
    Pool pool;
    cm_parser* parser = gr_init_parser(c.bytes, c.size, nullptr, pool.get());
    ASSERT_NE(parser, nullptr) << c.what;
    EXPECT_EQ(parser->tables, nullptr) << c.what;
    EXPECT_EQ(gr_state_count(parser), 0) << c.what;
    ParseRun run;
    EXPECT_EQ(gr_parse_basic(parser, &run, NextToken, RecordAction, RecordError), GR_UNDETERMINED) << c.what;
    gr_free_parser(parser);
  }
}

TEST(TablesTest, DumpWritesTheTablesAsText) {
  GrammarParser g(GR_PREPROC_GRAMMAR);
  wchar_t dir[MAX_PATH], path[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(GetTempFileNameW(dir, L"grd", 0, path), 0u);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(gr_dump_tables(g.get(), file), 1);
  CloseHandle(file);
  std::string text;
  file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  DeleteFileW(path);

  const std::string head =
      "yynprod     = 31\r\n"
      "yylast      = 83\r\n"
      "funmap  loc =         96, len =         62\r\n"
      "yyexca  loc =        158, len =         12\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("toktext loc = "), std::string::npos);
  // Production 6 runs action 0 and production 8 action 1; the rest of the first
  // ten have none.
  EXPECT_NE(text.find("\r\nfunmap:\r\n    -1     -1     -1     -1     -1     -1      0     -1      1     -1 \r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nyyexca:\r\n    -1      1      0     -1     -2      0 \r\nyyact:"), std::string::npos)
      << "the accepting state's exception list";
  EXPECT_NE(text.find("\r\ntoknames:\r\nOR              AND             NOT             TRUE_TOKEN      \r\n"),
            std::string::npos);
  EXPECT_EQ(gr_dump_tables(g.get(), INVALID_HANDLE_VALUE), 0);
}

// ---------------------------------------------------------------------------
// The main grammar over token streams
// ---------------------------------------------------------------------------

const std::string kHead = "SUBROUTINE IDENTIFIER LPAREN RPAREN CR ";
const std::string kTail = " END SUBROUTINE CR";

struct StreamCase {
  const char* what;
  std::string tokens;
  std::vector<std::string> actions_in_order;  // must occur as a subsequence
};

class MainGrammarAcceptsTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MainGrammarAcceptsTest, RoutineIsAccepted) {
  const StreamCase& c = GetParam();
  GrammarParser g(GR_MAIN_GRAMMAR);
  ParseRun run;
  EXPECT_EQ(g.Parse(c.tokens, run), GR_SUCCESS);
  EXPECT_TRUE(run.errors.empty());
  const std::vector<std::string> names = ActionNames(run.actions);
  size_t at = 0;
  for (const std::string& want : c.actions_in_order) {
    while (at < names.size() && names[at] != want) ++at;
    EXPECT_LT(at, names.size()) << "missing " << want;
    ++at;
  }
  EXPECT_EQ(names.front(), "cm_func_init");
  EXPECT_EQ(names.back(), "cm_closerout");
}

INSTANTIATE_TEST_SUITE_P(
    Statements, MainGrammarAcceptsTest,
    ::testing::Values(StreamCase{"for_next",
                                 kHead +
                                     "FOR IDENTIFIER EQUAL INT_TOKEN TO INT_TOKEN STEP INT_TOKEN CR "
                                     "IDENTIFIER EQUAL IDENTIFIER PLUS INT_TOKEN CR NEXT CR" +
                                     kTail,
                                 {"cm_for_init", "cm_for_lvalue", "cm_for_assign", "cm_for_terminator", "cm_for_step",
                                  "cm_for_startcode", "cm_expr_add", "cm_assign", "cm_for_endcode"}},
                      StreamCase{"do_while_loop",
                                 kHead + "DO WHILE IDENTIFIER LT INT_TOKEN CR IDENTIFIER PLUSPLUS CR LOOP CR" + kTail,
                                 {"cm_ctrlinit", "cm_doloop_begin", "cm_beginloop", "cm_expr_lt", "cm_whilecond",
                                  "cm_loopatbegin", "cm_increment", "cm_endloop"}},
                      StreamCase{"choose_case",
                                 kHead +
                                     "CHOOSE CASE IDENTIFIER CR CASE INT_TOKEN CR IDENTIFIER EQUAL INT_TOKEN CR "
                                     "CASE INT_TOKEN TO INT_TOKEN COMMA IS GT INT_TOKEN CR CASE ELSE CR "
                                     "END CHOOSE CR" +
                                     kTail,
                                 {"cm_case_begin", "cm_case_expr", "cm_case", "cm_case_equal", "cm_case_process",
                                  "cm_case_begin_range", "cm_case_end_range", "cm_case_gt", "cm_case_or",
                                  "cm_case_else", "cm_case_end"}},
                      StreamCase{"try_catch_finally",
                                 kHead +
                                     "TRY CR IDENTIFIER LPAREN RPAREN CR CATCH LPAREN IDENTIFIER IDENTIFIER "
                                     "RPAREN CR THROW IDENTIFIER CR FINALLY CR RETURN CR END TRY CR" +
                                     kTail,
                                 {"cm_try", "cm_expr_funccall", "cm_try_block_end", "cm_catch", "cm_catch_vardecl",
                                  "cm_catch_begin", "cm_throw", "cm_catch_end", "cm_finally", "cm_finally_begin",
                                  "cm_return", "cm_finally_end", "cm_try_end"}},
                      // A second equals sign compares: the boolean is assigned.
                      StreamCase{"assign_comparison",
                                 kHead + "IDENTIFIER EQUAL IDENTIFIER EQUAL IDENTIFIER CR" + kTail,
                                 {"cm_assign_lvalue", "cm_expr_eq", "cm_assign"}},
                      // 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2.
                      StreamCase{"power_left",
                                 kHead + "IDENTIFIER EQUAL INT_TOKEN CARET INT_TOKEN CARET INT_TOKEN CR" + kTail,
                                 {"cm_expr_long", "cm_expr_long", "cm_expr_power", "cm_expr_long", "cm_expr_power"}},
                      // In -2 ^ 2 the sign belongs to the first 2.
                      StreamCase{"negate_before_power",
                                 kHead + "IDENTIFIER EQUAL DASH INT_TOKEN CARET INT_TOKEN CR" + kTail,
                                 {"cm_expr_long", "cm_expr_negate", "cm_expr_long", "cm_expr_power"}},
                      // More than 150 states deep: the stack grows.
                      StreamCase{"deep_nesting",
                                 [] {
                                   std::string s = kHead + "IDENTIFIER EQUAL ";
                                   for (int i = 0; i < 200; ++i) s += "LPAREN ";
                                   s += "INT_TOKEN ";
                                   for (int i = 0; i < 200; ++i) s += "RPAREN ";
                                   return s + "CR" + kTail;
                                 }(),
                                 {"cm_expr_long", "cm_assign"}}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.what); });

struct RejectCase {
  const char* what;
  std::string tokens;
  size_t first_error_at;  // tokens read when the first error was reported
};

class MainGrammarRejectsTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(MainGrammarRejectsTest, SyntaxErrorIsReported) {
  const RejectCase& c = GetParam();
  GrammarParser g(GR_MAIN_GRAMMAR);
  ParseRun run;
  g.Parse(c.tokens, run);
  ASSERT_FALSE(run.errors.empty());
  EXPECT_EQ(run.errors.front(), c.first_error_at);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, MainGrammarRejectsTest,
    ::testing::Values(
        // The END after the TRY block: neither CATCH nor FINALLY came.
        RejectCase{"try_without_handlers", kHead + "TRY CR IDENTIFIER LPAREN RPAREN CR END TRY CR" + kTail, 12},
        // CASE ELSE needs a CASE with values before it.
        RejectCase{"case_else_first", kHead + "CHOOSE CASE IDENTIFIER CR CASE ELSE CR END CHOOSE CR" + kTail, 11},
        // a < b < c: the second < is the error.
        RejectCase{"chained_comparison", kHead + "IDENTIFIER EQUAL IDENTIFIER LT IDENTIFIER LT IDENTIFIER CR" + kTail,
                   11},
        RejectCase{"stray_token_at_top", "RPAREN CR", 1}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------------------
// Engine edge cases
// ---------------------------------------------------------------------------

struct EngineCase {
  const char* what;
  int grammar;
  std::string tokens;
  int fail_action;  // returns 0 once
  int status;
  size_t errors;             // calls of the error function
  std::vector<int> actions;  // exact action sequence (grammar's own numbers)
};

class EngineTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineTest, StatusErrorsAndActions) {
  const EngineCase& c = GetParam();
  GrammarParser g(c.grammar);
  ParseRun run;
  run.fail_action = c.fail_action;
  run.fail_times = 1;
  EXPECT_EQ(g.Parse(c.tokens, run), c.status);
  EXPECT_EQ(run.errors.size(), c.errors);
  EXPECT_EQ(run.actions, c.actions);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EngineTest,
    ::testing::Values(
        EngineCase{"accepted", GR_PREPROC_GRAMMAR, "IF DEFINED IDENTIFIER THEN CR END IF CR", -1, 0, 0, {4, 2}},
        // The block grammar has no error productions: nothing shifts the error token.
        EngineCase{"error_token_unshiftable", GR_BLOCK_GRAMMAR, "END FORWARD", -1, 3, 1, {}},
        // End of input with no "otherwise": no message from the engine, but never an
        // acceptance; the caller lists the syntax error.
        EngineCase{"end_of_input_no_otherwise", GR_PREPROC_GRAMMAR, "IF DEFINED IDENTIFIER THEN CR", -1, 4, 0, {4}},
        // The first error is recovered (error THEN); its reduction clears the error
        // flag, so the THEN right after it is reported again.
        EngineCase{"reduction_clears_error_flag", GR_PREPROC_GRAMMAR, "IF CR THEN THEN", -1, 4, 2, {5, 5}},
        // End of input where "otherwise" applies: the error was reported already.
        EngineCase{"otherwise_at_end_of_input", GR_BLOCK_GRAMMAR, "FORWARD", -1, 4, 0, {0}},
        // "otherwise" consumes the IDENTIFIER the block grammar does not expect.
        EngineCase{"otherwise_consumes_token", GR_BLOCK_GRAMMAR, "FORWARD IDENTIFIER END FORWARD CR", -1, 0, 0, {0, 1}},
        // Discarding tokens in recovery runs into the end of input.
        EngineCase{"end_of_input_while_discarding", GR_PREPROC_GRAMMAR, "IF CR CR", -1, 3, 1, {}},
        // A failed action starts recovery; the parse still reaches acceptance.
        EngineCase{"failed_action_then_accepted",
                   GR_MAIN_GRAMMAR,
                   "SUBROUTINE IDENTIFIER LPAREN RPAREN CR IDENTIFIER EQUAL INT_TOKEN CR END SUBROUTINE CR",
                   191 /* cm_assign */,
                   0,
                   0,
                   {8, 17, 16, 15, 313, 301, 190, 189, 188, 286, 236, 189, 191, 38, 9}},
        EngineCase{"negative_token_ends_input", GR_PREPROC_GRAMMAR, "MISC_TOKEN -5 MISC_TOKEN", -1, 0, 0, {}}),
    [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.what); });

TEST(ParserEngineTest, FailedActionWithoutAcceptanceGivesOne) {
  GrammarParser g(GR_PREPROC_GRAMMAR);
  ParseRun run;
  run.fail_action = 4;  // N9 -> N14 THEN
  run.fail_times = 1;
  // Recovery pops to the IF, shifts the error token and discards up to the end.
  EXPECT_EQ(g.Parse("IF DEFINED IDENTIFIER THEN CR END IF CR", run), GR_UNRECOVERABLE);
  run = ParseRun();
  run.fail_action = 4;
  run.fail_times = 1;
  // Here the discarding stops at a THEN that completes the recovery; the next error
  // (end of input, nothing expected) keeps the status of the failed action.
  EXPECT_EQ(g.Parse("IF DEFINED IDENTIFIER THEN THEN CR", run), GR_HALTED);
  EXPECT_EQ(run.actions, (std::vector<int>{4, 5}));
}

TEST(ParserEngineTest, HaltFlagStopsThisAndEveryLaterParse) {
  GrammarParser g(GR_PREPROC_GRAMMAR);
  ParseRun run;
  run.halt_action = 0;
  EXPECT_EQ(g.Parse("DEFINE IDENTIFIER CR DEFINE IDENTIFIER CR", run), GR_HALTED);
  EXPECT_EQ(run.actions, std::vector<int>{0});
  // gr_reset leaves the flag: the next parse stops at its first action.
  ParseRun next;
  EXPECT_EQ(g.Parse("UNDEFINE IDENTIFIER CR", next), GR_HALTED);
  EXPECT_EQ(next.actions, std::vector<int>{1});
  // Input without actions is still parsed to its end.
  ParseRun plain;
  EXPECT_EQ(g.Parse("MISC_TOKEN MISC_TOKEN", plain), GR_SUCCESS);
}

TEST(ParserEngineTest, OtherwiseAtEndOfInputMovesToTheErrorLine) {
  GrammarParser g(GR_BLOCK_GRAMMAR);
  g_tokens = g.Tokens("FORWARD IDENTIFIER");
  g_next = 0;
  ParseRun run;
  run.parser = g.get();
  gr_reset(g.get());
  gr_set_line(g.get(), 12);
  gr_remember_error_line(g.get(), 7);
  EXPECT_EQ(gr_parse_basic(g.get(), &run, NextToken, RecordAction, RecordError), GR_ERROR_ALREADY_REPORTED);
  EXPECT_EQ(gr_line(g.get()), 7);
  EXPECT_EQ(gr_token_line(g.get()), 7);
}

TEST(ParserEngineTest, OtherwiseAndDiscardThrowQueuedValuesAway) {
  GrammarParser g(GR_BLOCK_GRAMMAR);
  g_value_parser = g.get();
  ParseRun run;
  // The IDENTIFIER's value is queued when it is read and dropped when "otherwise"
  // consumes it.
  EXPECT_EQ(g.Parse("FORWARD IDENTIFIER END FORWARD CR", run), GR_SUCCESS);
  EXPECT_EQ(gr_queued_value_count(g.get()), 0);
  g_value_parser = nullptr;

  GrammarParser main(GR_MAIN_GRAMMAR);
  g_value_parser = main.get();
  ParseRun recovery;
  // Nobody takes the routine name here; the discard of the stray RPAREN in recovery
  // drops it with every other queued value.
  main.Parse(kHead + "RPAREN IDENTIFIER CR" + kTail, recovery);
  EXPECT_EQ(recovery.errors.size(), 1u);
  EXPECT_EQ(gr_queued_value_count(main.get()), 0);
  g_value_parser = nullptr;
}

TEST(ParserEngineTest, NoParserOrTokenFunctionIsUndetermined) {
  GrammarParser g(GR_PREPROC_GRAMMAR);
  ParseRun run;
  EXPECT_EQ(gr_parse_basic(nullptr, &run, NextToken, RecordAction, RecordError), GR_UNDETERMINED);
  EXPECT_EQ(gr_parse_basic(g.get(), &run, nullptr, RecordAction, RecordError), GR_UNDETERMINED);
  // Without action and error functions the parse runs on.
  g_tokens = g.Tokens("DEFINE IDENTIFIER CR");
  g_next = 0;
  gr_reset(g.get());
  EXPECT_EQ(gr_parse_basic(g.get(), nullptr, NextToken, nullptr, nullptr), GR_SUCCESS);
}

}  // namespace
