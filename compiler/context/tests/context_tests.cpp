// The compiler context: creation in a session, settings, symbols, the alias table and
// the compile entry points, through the functions other modules call.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

// Drives the compiler context through its public functions inside a session and checks return
// values, the symbol and message lists, and what a class group holds after a compile. The fixture
// gives each test a new session, a settings file and a class group, but the test makes the context
// itself, because some tests must write settings first and others expect creation to fail. The
// list readers turn pool lists into vectors, so that a whole list is compared and printed at once.
std::vector<std::wstring> Symbols(const cm_context* context) {
  std::vector<std::wstring> out;
  if (!context->symbols) return out;
  for (void* item = KcListFirst(context->symbols); item; item = KcListNext(context->symbols))
    out.emplace_back(static_cast<const wchar_t*>(item));
  return out;
}

// A context without a message list gives an empty vector, just as an empty list does. A test that
// must tell the two apart asks cm_get_error_list itself.
std::vector<std::wstring> Entries(cm_context* context) {
  std::vector<std::wstring> out;
  if (KCLIST list = cm_get_error_list(context))
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      out.emplace_back(static_cast<cm_error_entry*>(item)->text);
  return out;
}

// A session with a settings file of the test's own, and a context in it.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    ini = std::wstring(dir) + L"kx_context_test.ini";
    // The file starts empty and is in place before the session is made, so a test that writes no
    // settings runs on the defaults.
    WriteSettings("");
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    RtSetSessionMode(session, RT_MODE_DEVELOP);
    group = RtCreateClassGroup(session, L"u_test", L"C:\\apps\\test.kxl");
  }
  // The context ends before the session whose pool it was made with. A test that terminates its
  // own context must set the member to null or replace it, or the same context would be terminated
  // twice. The profile path is reset before the file it names is deleted.
  void TearDown() override {
    if (context) cm_terminate(context);
    RtSessionDestroy(session);
    KcProfileSetPath(nullptr);
    DeleteFileW(ini.c_str());
  }
  // Opening the stream truncates the file, so nothing of an earlier call's settings remains. It is
  // closed before the path is set again, so that the whole text is on disk by then.
  void WriteSettings(const std::string& text) {
    std::ofstream out(ini.c_str(), std::ios::binary);
    out << text;
    out.close();
    KcProfileSetPath(ini.c_str());
  }
  // Both callbacks go in as null. The result is only returned: a test stores it in the member when
  // TearDown is to end it.
  cm_context* Create(uint32_t options = 0, void* buildOptions = nullptr) {
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    return cm_init_script_compiler(session, RtSessionPool(session), buildOptions, &signOn, &signOff, options);
  }

  std::wstring ini;
  RtSession* session = nullptr;
  uint32_t group = RT_NO_GROUP;
  cm_context* context = nullptr;
};

// Only the addresses of these two matter: the settings test looks at whether the context kept a
// callback and does not call it.
void* SignOn(void*) { return nullptr; }
void SignOff(void*) {}

}  // namespace

TEST_F(ContextTest, CreationRegistersTheContextWithItsParts) {
  context = Create(1);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(RtGetSessionCompiler(session), context);
  EXPECT_EQ(cm_get_curr_this(), context);
  EXPECT_EQ(context->session, session);
  EXPECT_EQ(context->trace, RtSessionTrace(session));
  ASSERT_NE(context->parser, nullptr);
  EXPECT_NE(context->parser->tables, nullptr);
  EXPECT_NE(context->temp_subpool, nullptr);
  EXPECT_NE(context->perm_subpool, nullptr);
  EXPECT_EQ(context->dashes_in_identifiers, 1);
  EXPECT_EQ(context->generate_code, 1);
  EXPECT_EQ(context->routine.pass_type, CM_PASS_ALL);
  EXPECT_EQ(Symbols(context), (std::vector<std::wstring>{L"kxnative", L"debug"}));
  EXPECT_NE(context->routine_kind.alias_table, nullptr);
  // Before the first message there is no list at all, which is why this expects null and not an
  // empty list.
  EXPECT_EQ(cm_get_error_list(context), nullptr);
  // Terminated here and not in TearDown, so that the session can still be asked whether it has let
  // go of the context. Clearing the member keeps TearDown from ending it again.
  cm_terminate(context);
  context = nullptr;
  EXPECT_EQ(RtGetSessionCompiler(session), nullptr);
  // Passes if it returns: ending a null context must do nothing.
  cm_terminate(nullptr);
}

TEST_F(ContextTest, CreationFailsWithoutSessionOrTypedefsAndLeavesNoContext) {
  // Without a current session there is nothing to fall back on when the session argument is null
  // as well.
  RtSetCurrentSession(nullptr);
  EXPECT_EQ(cm_init_script_compiler(nullptr, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(cm_get_curr_this(), nullptr);
  // The session itself is created even though the library it names does not exist; it is the
  // context that cannot be made in it. The failed attempt must not stay registered as the
  // session's compiler.
  RtSession* other = RtSessionCreate(nullptr, nullptr, L"no_such_runtime.dll");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(cm_init_script_compiler(other, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(RtGetSessionCompiler(other), nullptr);
  RtSessionDestroy(other);
  // Puts the fixture's session back as the current one before TearDown runs.
  RtSetCurrentSession(session);
}

TEST_F(ContextTest, SettingsDecideCallbacksAndMessageSwitches) {
  // Each row gives the settings text, the first byte of the build options, whether the callbacks
  // are kept, and the expected message switches. The last two rows show the build bits at work:
  // 0x2 sets both switches with empty settings, while 0x1 beside ObsoleteMessages=0 leaves
  // information messages on.
  struct Case {
    std::string ini;
    uint8_t buildFlags;
    bool signOn;
    uint32_t flags;
  } cases[] = {
      {"", 0, true, 0},
      {"[kx]\r\ndbsign=0\r\n", 0, false, 0},
      {"[kx]\r\nInformationMessages=0\r\n", 0, true, CM_FLAG_NO_INFORMATION},
      {"[kx]\r\nObsoleteMessages=0\r\n", 0, true, CM_FLAG_NO_OBSOLETE},
      {"", 0x2, true, CM_FLAG_NO_INFORMATION | CM_FLAG_NO_OBSOLETE},
      {"[kx]\r\nObsoleteMessages=0\r\n", 0x1, true, CM_FLAG_NO_OBSOLETE},
  };
  for (const auto& c : cases) {
    // Settings are written before the context is made, and each round makes and ends its own
    // context, so no row sees the result of another.
    WriteSettings(c.ini);
    uint8_t buildOptions[4] = {c.buildFlags, 0, 0, 0};
    // The callbacks are passed by address, so each round starts from fresh variables.
    cm_db_sign_on_fn signOn = SignOn;
    cm_db_sign_off_fn signOff = SignOff;
    // A row with no build bits passes a null pointer instead of zeroed options, so the first four
    // rows cover creation without build options.
    cm_context* made =
        cm_init_script_compiler(session, nullptr, c.buildFlags ? buildOptions : nullptr, &signOn, &signOff, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sign_on != nullptr, c.signOn) << c.ini;
    EXPECT_EQ(made->routine.sign_off != nullptr, c.signOn) << c.ini;
    // The mask leaves out any other flag the context may carry.
    EXPECT_EQ(made->flags & (CM_FLAG_NO_INFORMATION | CM_FLAG_NO_OBSOLETE), c.flags) << c.ini;
    cm_terminate(made);
  }
}

TEST_F(ContextTest, ObsoleteMessageIsNeverListedWhenSwitchedOff) {
  WriteSettings("[kx]\r\nObsoleteMessages=0\r\n");
  context = Create();
  ASSERT_NE(context, nullptr);
  // The call answers 1 although the message is dropped; only the empty list below shows that the
  // switch worked.
  EXPECT_EQ(_cm_compiler_error(context, CM_MSG_OBSOLETE_FUNCTION, L"f_old", L""), 1);
  EXPECT_TRUE(Entries(context).empty());
}

TEST_F(ContextTest, DebugSymbolIsKeptOnce) {
  context = Create();
  ASSERT_NE(context, nullptr);
  // Creation has already put "debug" in the list, so this call must not add a second one. The
  // repeated removal further down likewise finds nothing to remove and must leave the list usable.
  cm_enable_debug_symbol(context);
  EXPECT_EQ(Symbols(context), (std::vector<std::wstring>{L"kxnative", L"debug"}));
  cm_disable_debug_symbol(context);
  EXPECT_EQ(Symbols(context), (std::vector<std::wstring>{L"kxnative"}));
  cm_disable_debug_symbol(context);
  cm_enable_debug_symbol(context);
  EXPECT_EQ(Symbols(context), (std::vector<std::wstring>{L"kxnative", L"debug"}));
  // A context whose list was never made gets one with "kxnative" first.
  KCLIST saved = context->symbols;
  context->symbols = nullptr;
  cm_enable_debug_symbol(context);
  EXPECT_EQ(Symbols(context), (std::vector<std::wstring>{L"kxnative", L"debug"}));
  // The context gets its first list back before TearDown terminates it.
  context->symbols = saved;
  cm_enable_debug_symbol(nullptr);
}

// A directive that names "debug" (any case) marks the context; a script that only mentions
// the word outside a directive, or tests another symbol, does not.
TEST_F(ContextTest, DirectiveNamingDebugMarksTheContext) {
  context = Create();
  ASSERT_NE(context, nullptr);
  struct Case {
    const wchar_t* script;
    int uses;
  };
  // The mark is set while the words of a directive are read, not by the outcome of its test:
  // "defined DEBUG" folds to "debug" and counts, and so does "not defined debug". In the first
  // script the word stands in a variable name and a string, outside any directive, and the second
  // names only "kxnative".
  const Case cases[] = {
      {L"subroutine s_a ()\r\nstring ls_debug = \"debug\"\r\nend subroutine\r\n", 0},
      {L"#if defined kxnative then\r\nsubroutine s_b ()\r\nend subroutine\r\n#end if\r\n", 0},
      {L"#if defined DEBUG then\r\nsubroutine s_c ()\r\nend subroutine\r\n#end if\r\n", 1},
      {L"#if not defined debug then\r\nsubroutine s_d ()\r\nend subroutine\r\n#end if\r\n", 1},
  };
  for (const Case& c : cases) {
    // A preprocessor run sets the mark but does not clear it, so without this the third script's 1
    // would hide a wrong result for the fourth.
    cm_set_uses_debug_symbol(context, 0);
    int status = 0;
    EXPECT_NE(cm_preprocess_block(context, RtGetClassGroup(session, group), c.script, &status), nullptr);
    EXPECT_EQ(cm_uses_debug_symbol(context), c.uses) << c.script;
  }
  // The mark stays until it is cleared.
  EXPECT_EQ(cm_uses_debug_symbol(context), 1);
  cm_set_uses_debug_symbol(context, 0);
  EXPECT_EQ(cm_uses_debug_symbol(context), 0);
  EXPECT_EQ(cm_uses_debug_symbol(nullptr), 0);
}

// The settings hold 25 keys, of which the first 19 are read, so class19 is found and class20 falls
// back to the default. Lookups ignore case and aliases come back in lower case: W_Long, written
// with 60 "B", is found as w_long and yields 40 "b".
TEST_F(ContextTest, AliasTableReadsAtMostNineteenKeysAndCutsTexts) {
  std::string settings = "[Alias]\r\nAliasCount=25\r\n";
  for (int n = 1; n <= 25; ++n) {
    settings += "Alias" + std::to_string(n) + "=";
    if (n == 3) settings += "no_comma_here";
    else if (n == 4) settings += "W_Long," + std::string(60, 'B');
    else settings += "class" + std::to_string(n) + ",alias" + std::to_string(n);
    settings += "\r\n";
  }
  WriteSettings(settings);
  context = Create();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(KcHashCount(context->routine_kind.alias_table), 18u);  // 19 keys, less the one without a comma
  EXPECT_STREQ(cm_find_alias(context, L"class1", L"dflt"), L"alias1");
  EXPECT_STREQ(cm_find_alias(context, L"CLASS19", L"dflt"), L"alias19");
  EXPECT_STREQ(cm_find_alias(context, L"class20", L"dflt"), L"dflt");
  // The comparison is case-sensitive, so this shows that an alias differing from the default only
  // in case comes back in the default's spelling, not as the stored "alias1".
  EXPECT_STREQ(cm_find_alias(context, L"class1", L"ALIAS1"), L"ALIAS1");  // same as the default
  EXPECT_EQ(std::wstring(cm_find_alias(context, L"w_long", L"x")), std::wstring(40, L'b'));
}

TEST_F(ContextTest, AliasEntriesAreAddedRemovedAndWrittenBack) {
  context = Create();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(cm_add_alias_entry(context, L"W_Main", L"W_Base"), 1);
  // The name differs from the entry above only in case, so it replaces that entry's alias instead
  // of adding a second entry.
  EXPECT_EQ(cm_add_alias_entry(context, L"w_main", L"w_other"), 1);  // replaced
  EXPECT_EQ(cm_add_alias_entry(context, L"u_tool", L"u_base"), 1);
  EXPECT_STREQ(cm_find_alias(context, L"w_main", L"w_ancestor"), L"w_other");
  EXPECT_EQ(cm_remove_alias_entry(context, L"u_tool"), 1);
  // The entry is already gone, and the result 0 says so.
  EXPECT_EQ(cm_remove_alias_entry(context, L"u_tool"), 0);
  EXPECT_EQ(cm_write_alias_table(context), 1);
  // Of the two names added only w_main is left, so the file gets a count of 1 and the key Alias1;
  // numbering starts at 1.
  EXPECT_EQ(KcProfileGetInt(L"Alias", L"AliasCount", 0), 1);
  wchar_t value[82];
  KcProfileGetString(L"Alias", L"Alias1", L"", value, 82);
  EXPECT_STREQ(value, L"w_main,w_other");

  // Removing the last entry is written back too, so it does not return.
  EXPECT_EQ(cm_remove_alias_entry(context, L"w_main"), 1);
  // cm_write_alias_table is not called after this removal, so the file must be brought up to date
  // without it by the time the new context is up.
  cm_terminate(context);
  context = Create();
  ASSERT_NE(context, nullptr);
  // The default of -1 tells a written count of 0 from a missing key.
  EXPECT_EQ(KcProfileGetInt(L"Alias", L"AliasCount", -1), 0);
  EXPECT_STREQ(cm_find_alias(context, L"w_main", L"w_ancestor"), L"w_ancestor");
  EXPECT_EQ(cm_add_alias_entry(context, nullptr, L"x"), 0);
}

TEST_F(ContextTest, CompileScriptResultsAndStateAfterwards) {
  context = Create();
  ASSERT_NE(context, nullptr);
  // Taken before the compile, since a compile must leave the session in the mode it found.
  const int previousMode = RtGetSessionMode(session);
  EXPECT_EQ(cm_compile_script(context, group, L"subroutine s_ok ()\r\ninteger a\r\na = 1\r\nend subroutine\r\n"), 1);
  EXPECT_TRUE(Entries(context).empty());
  EXPECT_EQ(RtGetSessionMode(session), previousMode);
  EXPECT_EQ(context->generate_code, 1);
  EXPECT_EQ(context->routine_kind.warnings_are_errors, 0);

  // The doubled "=" is on the third line of the text, which the message gives as 0003: lines count
  // from 1.
  EXPECT_EQ(cm_compile_script(context, group, L"subroutine s_bad ()\r\ninteger a\r\na = = 1\r\nend subroutine\r\n"), 0);
  EXPECT_EQ(Entries(context), std::vector<std::wstring>{L"(0003): Error       C0031: Syntax error"});
  // The list survives until freed; the next compile adds to it.
  EXPECT_EQ(cm_compile_script(context, group, L"subroutine s_ok ()\r\nend subroutine\r\n"), 1);
  EXPECT_EQ(Entries(context).size(), 1u);
  cm_free_error_list(context);
  EXPECT_EQ(cm_get_error_list(context), nullptr);
  // A null text or a null context is refused with 0, unlike the empty text below.
  EXPECT_EQ(cm_compile_script(context, group, nullptr), 0);
  EXPECT_EQ(cm_compile_script(nullptr, group, L""), 0);
  // An empty text is an empty compile.
  EXPECT_EQ(cm_compile_script(context, CM_NO_GROUP, L""), 1);
}

// The session channel's switch traces a compile: the parse steps and the actions it
// dispatches, read at the start of each parse; switched off, nothing is written.
// An editor compiles the same script again and again into one context: each compile of a
// large script (constants of every pooled kind in each routine, 100,000 lines) succeeds as
// the first did, so nothing the compiles use is left used up for the next.
TEST_F(ContextTest, ALargeScriptCompilesAgainAndAgainInOneContext) {
  context = Create();
  ASSERT_NE(context, nullptr);
  std::wstring script;
  int lines = 0;
  // The counter grows by 10 for each routine, so the loop makes 10,000 of them, with r from 0 to
  // 9999. The number goes into names, totals and texts, so these differ from one routine to the
  // next.
  for (int r = 0; lines < 100000; ++r, lines += 10) {
    const std::wstring n = std::to_wstring(r);
    script += L"function long f_work_" + n + L" (long al_count)\r\n";
    script += L"long ll_i, ll_total = " + n + L"\r\n";
    script += L"string ls_text = \"routine " + n + L" text\"\r\n";
    script += L"decimal ld_rate = 12." + n + L"\r\n";
    // The remainder keeps the exponent at 299 or less, within the range of a double: r = 9999
    // gives 1.5e99.
    script += L"double ldb_scale = 1.5e" + std::to_wstring(r % 300) + L"\r\n";
    script += L"date ld_day = 2024-02-29\r\n";
    script += L"for ll_i = 1 to al_count\r\n\tll_total = ll_total + ll_i * 3\r\nnext\r\n";
    script += L"return ll_total\r\nend function\r\n";
  }
  for (int round = 1; round <= 12; ++round) {
    EXPECT_EQ(cm_compile_script(context, group, script.c_str()), 1) << "compile " << round;
    const std::vector<std::wstring> entries = Entries(context);
    // Stops at the first round that lists a message instead of repeating it for the rest. The
    // streamed text is evaluated only on failure, so front() is not called on an empty vector.
    ASSERT_TRUE(entries.empty()) << "compile " << round << ": " << entries.front();
    // Freed in each round, so that the next one starts without a list and its messages are its
    // own.
    cm_free_error_list(context);
  }
}

TEST_F(ContextTest, SessionChannelTracesTheParseAndItsActions) {
  context = Create();
  ASSERT_NE(context, nullptr);
  wchar_t dir[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  // With 0 as its number argument this call also creates the file, so it can be read even after a
  // compile that traced nothing.
  GetTempFileNameW(dir, L"kxt", 0, path);
  ASSERT_EQ(KcTraceSetFile(path), 1);
  ASSERT_EQ(KcTraceSetCategories(L"10,18"), 1);
  // Switches the channel on for one compile only, then returns the whole file so far, not just the
  // lines of this call. The untraced call therefore comes first: its empty result shows that what
  // the second returns was written by the second.
  auto traced = [&](int on) {
    RtSessionTrace(session)->on = on;
    EXPECT_EQ(cm_compile_script(context, group, L"subroutine s ()\r\ninteger a\r\na = 1\r\nend subroutine\r\n"), 1);
    RtSessionTrace(session)->on = 0;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(traced(0), "");
  const std::string lines = traced(1);
  // These settings are not tied to the session, so they are reset here for the tests that follow,
  // and before the file is deleted.
  KcTraceSetFile(nullptr);
  KcTraceSetCategories(nullptr);
  DeleteFileW(path);
  // The script has no "#", but a traced context does not skip the preprocessor grammar, so the
  // first "Enter" line belongs to that parse.
  const size_t enter = lines.find("Enter gr_parse_basic");
  const size_t read = lines.find("Read token");
  const size_t reduce = lines.find("reduction to parse rule");
  const size_t dispatch = lines.find("Calling dispatch function: ");
  // The preprocessor's parse of the script comes first; the script's own parse, which
  // dispatches the actions, leaves last.
  const size_t leave = lines.rfind("Leave gr_parse_basic");
  // npos is the largest size_t, so a missing line in the middle fails the comparison with the line
  // after it. A missing last line would instead pass as "later than everything", which is why it
  // is asserted here together with the first.
  ASSERT_NE(enter, std::string::npos) << lines;
  ASSERT_NE(leave, std::string::npos) << lines;
  EXPECT_LT(enter, read);
  EXPECT_LT(read, reduce);
  EXPECT_LT(reduce, dispatch);
  EXPECT_LT(dispatch, leave);
}

TEST_F(ContextTest, NamespaceBlockIsParsedBeforeTheScript) {
  context = Create();
  ASSERT_NE(context, nullptr);
  RtSetNamespaceSource(session, group, L"namespace\r\nnamespace = = x\r\nend namespace\r\n");
  EXPECT_EQ(cm_compile_script(context, group, L"subroutine s_ok ()\r\nend subroutine\r\n"), 1);
  const auto entries = Entries(context);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], L"(0002): Error       C0031: Syntax error");
}

TEST_F(ContextTest, BlockCompileAttachesTextsAndFinishesTheGroup) {
  context = Create();
  ASSERT_NE(context, nullptr);
  KCPOOL pool = RtSessionPool(session);
  KCSUBPOOL sub = RtSessionSubPool(session);
  // Each text goes to the entry of the class its block left current: the variables to
  // their block's source holder, the class declaration and the script to the class.
  wchar_t* texts[] = {
      KcPoolStrDup(pool, L"forward\r\nglobal type u_test from nonvisualobject\r\nend type\r\nend forward\r\n", sub),
      KcPoolStrDup(pool, L"shared variables\r\ninteger si_count\r\nend variables\r\n", sub),
      KcPoolStrDup(pool, L"global type u_test from nonvisualobject\r\nend type\r\n", sub),
      KcPoolStrDup(pool, L"subroutine s_one ()\r\nend subroutine\r\n", sub)};
  // Entry i gives the kind of text i, so both arrays must keep the same order and length as the
  // count passed below.
  int32_t kinds[] = {CM_BLOCK_FORWARD, CM_BLOCK_VARIABLES, CM_BLOCK_CLASS, CM_BLOCK_SUBROUTINE};
  EXPECT_EQ(cm_src_block_compile(context, group, texts, kinds, 4, CM_PASS_ALL), 1);
  RtClassGroup* g = RtGetClassGroup(session, group);
  RtClassEntry* entry = RtGroupEntry(session, g, 0);
  ASSERT_NE(entry, nullptr);
  // The holder of the shared variables is found by name, while the class itself is entry 0 of the
  // group.
  RtClassEntry* shared = RtGroupEntry(session, g, RtFindGroupEntry(session, g, L"_sharsrc"));
  ASSERT_NE(shared, nullptr);
  EXPECT_STREQ(shared->slots[0].text, L"shared variables\r\ninteger si_count\r\nend variables\r\n");
  EXPECT_EQ(*shared->flags & RT_ENTRY_TEXT_DECLARATIONS, static_cast<uint32_t>(RT_ENTRY_TEXT_DECLARATIONS));
  EXPECT_STREQ(entry->slots[0].text, L"global type u_test from nonvisualobject\r\nend type\r\n");
  EXPECT_STREQ(RtScriptSourceSlot(session, entry, 0)->text, L"subroutine s_one ()\r\nend subroutine\r\n");
  EXPECT_EQ(RtGroupState(g) & RT_GROUP_COMPILE_MASK, RT_GROUP_COMPILED_ALL);
  // The value changes with every run, so only a lower bound can be checked.
  EXPECT_GT(RtGroupCompileTime(g), 1600000000);
  EXPECT_EQ(context->compile_phase[1], 0);
}

TEST_F(ContextTest, FirstSweepFailureStopsBeforeScripts) {
  context = Create();
  ASSERT_NE(context, nullptr);
  KCPOOL pool = RtSessionPool(session);
  KCSUBPOOL sub = RtSessionSubPool(session);
  wchar_t* texts[] = {KcPoolStrDup(pool, L"subroutine s_one ()\r\nend subroutine\r\n", sub),
                      KcPoolStrDup(pool, L"forward\r\n= =\r\nend forward\r\n", sub)};
  // The script stands first and the faulty forward block second, yet the script must not be
  // attached. This shows that the blocks are taken by kind and not in array order.
  int32_t kinds[] = {CM_BLOCK_SUBROUTINE, CM_BLOCK_FORWARD};
  EXPECT_EQ(cm_src_block_compile(context, group, texts, kinds, 2, CM_PASS_ALL), 0);
  RtClassGroup* g = RtGetClassGroup(session, group);
  RtClassEntry* entry = RtGroupEntry(session, g, 0);
  EXPECT_EQ(RtScriptSourceSlot(session, entry, 0)->text, nullptr);
  EXPECT_EQ(RtGroupState(g) & RT_GROUP_COMPILE_MASK, 0);
  // In a block compile messages come under the object headers, indented.
  const auto entries = Entries(context);
  // Asserted before the entries are indexed, since a shorter list would be read past its end.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], L" Library: C:\\apps\\test.kxl");
  // The forward block's source holder is the class its messages come under.
  EXPECT_EQ(entries[1], L"     Object: _initsrc");
  EXPECT_EQ(entries[2], L"         Forward Declarations");
  EXPECT_EQ(entries[3], L"             (0002): Error       C0031: Syntax error");
  // The failed compile attached no script, so the texts are still the test's to free.
  for (wchar_t* text : texts) KcPoolFree(pool, text);
}

TEST_F(ContextTest, GroupCompileKeepsTheOldGroupWhenTheSourceIsMissing) {
  context = Create();
  ASSERT_NE(context, nullptr);
  // Kept so that the failed compile can be shown to leave the very same group object in place, not
  // an equal one.
  RtClassGroup* old = RtGetClassGroup(session, group);
  EXPECT_EQ(cm_group_compile(context, group), 0);
  EXPECT_EQ(RtGetClassGroup(session, group), old);
  EXPECT_EQ(Entries(context),
            std::vector<std::wstring>{L"(0001): Error       C0113: Error reading object source entry: u_test"});
  // Without this the first compile's message would still be listed when the last line expects
  // none.
  cm_free_error_list(context);

  const wchar_t* blocks[] = {L"subroutine s_one ()\r\nend subroutine\r\n"};
  const int32_t kinds[] = {CM_BLOCK_SUBROUTINE};
  RtSetGroupSource(session, group, blocks, kinds, 1);
  EXPECT_EQ(cm_group_compile(context, group), 1);
  // The group is looked up again by its id, because the pointer taken before a successful compile
  // may no longer be the group's. The library path must carry over to what is found.
  RtClassGroup* fresh = RtGetClassGroup(session, group);
  EXPECT_NE(fresh, nullptr);
  EXPECT_STREQ(RtGroupLibrary(fresh), L"C:\\apps\\test.kxl");
  EXPECT_EQ(RtGroupState(fresh) & RT_GROUP_COMPILE_MASK, RT_GROUP_COMPILED_ALL);
  EXPECT_TRUE(Entries(context).empty());
}

TEST_F(ContextTest, EvaluationRefusesEmptyTextsAndNesting) {
  context = Create();
  ASSERT_NE(context, nullptr);
  // Filled with 7 so that an untouched buffer can be recognised at the end.
  uint32_t out[2] = {7, 7};
  EXPECT_EQ(cm_evaluate_expression(context, nullptr, out), 0);
  EXPECT_EQ(cm_evaluate_expression(context, L"", out), 0);
  // Setting the flag by hand makes the context look as if an evaluation were under way, so the
  // next call counts as nested. It answers 1, where the null and empty texts gave 0.
  context->routine_kind.expression_evaluation = 1;
  EXPECT_EQ(cm_evaluate_expression(context, L"1 + 2", out), 1);
  context->routine_kind.expression_evaluation = 0;
  // The result is left unchecked: what counts is that the flag is down again afterwards, that
  // C0177 is not listed and that the buffer is untouched.
  cm_evaluate_expression(context, L"1 + 2", out);
  EXPECT_EQ(context->routine_kind.expression_evaluation, 0);
  // The bracketed form the evaluation parses is its own to use.
  for (const std::wstring& entry : Entries(context)) EXPECT_EQ(entry.find(L"C0177"), std::wstring::npos) << entry;
  EXPECT_EQ(out[0], 7u);  // no frame scope: nothing copied
  EXPECT_EQ(cm_describe_statement(context, group, L"a = 1", out, 0), nullptr);
}

// The syntax error at the end of input follows one the parse recovered from, but one
// line never gets it twice.
TEST_F(ContextTest, EndOfInputErrorIsListedOncePerLine) {
  context = Create();
  ASSERT_NE(context, nullptr);
  gr_set_line(context->parser, 4);
  cm_syntax_error(context);
  cm_report_parse_status(context, GR_ERROR_ALREADY_REPORTED);
  gr_set_line(context->parser, 5);
  cm_report_parse_status(context, GR_ERROR_ALREADY_REPORTED);
  EXPECT_EQ(Entries(context), (std::vector<std::wstring>{L"(0004): Error       C0031: Syntax error",
                                                         L"(0005): Error       C0031: Syntax error"}));
}

TEST_F(ContextTest, SetCompilerContextStoresTheSecondWord) {
  // Three words, so that a write to a neighbour of the second stays inside the array. With a null
  // record nothing can be stored, but the value still comes back.
  void* record[3] = {nullptr, nullptr, nullptr};
  int value = 0;
  EXPECT_EQ(cm_set_compiler_context(record, &value), &value);
  EXPECT_EQ(record[1], &value);
  EXPECT_EQ(cm_set_compiler_context(nullptr, &value), &value);
}
