// Compiler messages: severities, suppression, the three layouts, headers and the error
// list functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

// Each test gets its own session, class group and compiler context, so flags, headers already
// printed and listed messages never carry over from one test to the next.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    ini = std::wstring(dir) + L"kx_messages_test.ini";
    // A file left by an aborted run is removed before the session and the context exist, so its
    // settings cannot affect the expected results.
    DeleteFileW(ini.c_str());
    KcProfileSetPath(ini.c_str());
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    group = RtCreateClassGroup(session, L"w_main.win", L"C:\\apps\\test.kxl");
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    // The sign-on and sign-off pointers are only out parameters that the call wants; no test uses
    // them.
    context = cm_init_script_compiler(session, nullptr, nullptr, &signOn, &signOff, 0);
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    // The context was made from the session, so it is ended first.
    cm_terminate(context);
    RtSessionDestroy(session);
    KcProfileSetPath(nullptr);
    DeleteFileW(ini.c_str());
  }
  // A null list gives an empty vector, so callers need not test for one. The copies are shallow: a
  // pointer inside an entry, such as second_text, still belongs to the list and must be read
  // before cm_free_error_list. KcListNext takes just the list, so the walk's position lives in the
  // list itself and two walks of one list must not be nested.
  std::vector<cm_error_entry> List(KCLIST list) {
    std::vector<cm_error_entry> out;
    if (list)
      for (void* item = KcListFirst(list); item; item = KcListNext(list))
        out.push_back(*static_cast<cm_error_entry*>(item));
    return out;
  }
  // The strings are real copies, so unlike the entries of List they stay usable after the list is
  // freed.
  std::vector<std::wstring> Texts() {
    std::vector<std::wstring> out;
    for (const auto& e : List(cm_get_error_list(context))) out.emplace_back(e.text);
    return out;
  }
  // A block compile of the class in progress.
  void InProgress(int kind, const wchar_t* routine) {
    // Sets by hand the fields that message formatting reads during a block compile, with no
    // compile running. The routine name is stored as a bare pointer and not copied, so callers
    // pass literals, which outlive the context.
    context->current_group = RtGetClassGroup(session, group);
    context->current_class_id = 0;
    context->compile_phase[1] = 1;
    context->block_kind = kind;
    context->routine.name = const_cast<wchar_t*>(routine);
  }

  std::wstring ini;
  RtSession* session = nullptr;
  uint32_t group = RT_NO_GROUP;
  cm_context* context = nullptr;
};

}  // namespace

// Each severity letter: the result, the entry type, the error flag and the layout.
TEST_F(MessagesTest, SeverityDecidesResultTypeAndWord) {
  // The printed number is the message id minus 605: 611 prints C0006 and 999 prints C0394. The
  // result and the error flag are separate: the database message 643 returns 1 yet raises the
  // flag. Id 999 yields an empty body and is still listed as an error. The fatal case stands last
  // because it leaves the parser's halt set, which the loop does not clear.
  struct Case {
    int id;
    int result;
    int type;
    int errorFlag;
    const wchar_t* text;
  } cases[] = {
      {611, 1, CM_ERROR_WARNING, 0, L"(0001): Warning     C0006: Unused label: a"},
      {620, 0, CM_ERROR_ERROR, 1, L"(0001): Error       C0015: Undefined variable: a"},
      {643, 1, CM_ERROR_DATABASE, 1, L"(0001): Database    C0038: a"},
      {751, 1, CM_ERROR_INFORMATION, 0,
       L"(0001): Information C0146: The identifier 'a' conflicts with an existing global variable with this name. "
       L"The new definition of 'b' will take precedence and the prior value will be ignored until this version of "
       L"'c' goes out of scope."},
      {790, 1, CM_ERROR_OBSOLETE, 0,
       L"(0001): Obsolete    C0185: Function 'a' is now obsolete and will be removed in a future release  b"},
      {810, 1, CM_ERROR_INFORMATION, 0, L"(0001): Information C0205: Function 'a' has been replaced with function 'b'"},
      {999, 0, CM_ERROR_ERROR, 1, L"(0001): Error       C0394: "},
      {635, 0, CM_ERROR_FATAL, 1, L"(0001): Fatal       C0030: Stack overflow in parser"},
  };
  for (const auto& c : cases) {
    // The flag stays set once raised, so without this reset the information message 751 would
    // still see the 1 left by 643.
    context->error_flag = 0;
    // Three arguments go to every message; those that need fewer, such as 611 with its single
    // name, ignore the rest.
    EXPECT_EQ(_cm_compiler_error(context, c.id, L"a", L"b", L"c"), c.result) << c.id;
    EXPECT_EQ(context->error_flag, c.errorFlag) << c.id;
    const auto entries = List(cm_get_error_list(context));
    // Exactly one entry is expected because the list is freed at the end of each round.
    ASSERT_EQ(entries.size(), 1u) << c.id;
    EXPECT_EQ(entries[0].type, c.type) << c.id;
    EXPECT_STREQ(entries[0].text, c.text) << c.id;
    EXPECT_EQ(entries[0].number, 0);
    EXPECT_EQ(entries[0].second_text, nullptr);
    EXPECT_EQ(entries[0].line, 1);
    cm_free_error_list(context);
  }
  // The fatal message halted the parser.
  EXPECT_EQ(context->parser->halt, 1);
  // Without a context nothing can be listed, and the call returns 0 like an error does.
  EXPECT_EQ(_cm_compiler_error(nullptr, 620, L"a"), 0);
}

TEST_F(MessagesTest, DeclarationsOnlyPassDropsWarningsUnlessTheyCountAsErrors) {
  context->routine.pass_type = CM_PASS_TYPEDEFS;
  // The result is 1 although the message is dropped, so the caller carries on just as after a
  // listed warning.
  EXPECT_EQ(_cm_compiler_error(context, 611, L"l1"), 1);
  EXPECT_EQ(_cm_compiler_error(context, 752, L"a", L"b", L"c"), 1);
  EXPECT_TRUE(Texts().empty());
  // A dropped message must not count as listed, so this flag stays clear until the same warning is
  // listed in the full pass below.
  EXPECT_EQ(context->flags & CM_FLAG_NON_ERROR_LISTED, 0u);
  context->routine.pass_type = CM_PASS_ALL;
  EXPECT_EQ(_cm_compiler_error(context, 611, L"l1"), 1);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(context->error_flag, 0);
  EXPECT_NE(context->flags & CM_FLAG_NON_ERROR_LISTED, 0u);
  context->routine.pass_type = CM_PASS_TYPEDEFS;
  // With warnings counted as errors, the same pass type now lists the warning and raises the error
  // flag, while the result stays 1.
  context->routine_kind.warnings_are_errors = 1;
  EXPECT_EQ(_cm_compiler_error(context, 611, L"l2"), 1);
  EXPECT_EQ(Texts().size(), 2u);
  EXPECT_EQ(context->error_flag, 1);
  // A database message in a block compile is dropped unless warnings count as errors.
  context->routine_kind.warnings_are_errors = 0;
  context->compile_phase[1] = 1;
  EXPECT_EQ(_cm_compiler_error(context, 659), 1);
  EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(MessagesTest, LinesComeFromTheParserOrTheCaller) {
  // Sets both the current line and the token line, so the expectations do not depend on which of
  // the two a message uses.
  gr_set_line(context->parser, 10);
  _cm_compiler_error(context, 690);
  _cm_compiler_error(context, 636);
  // The line given by the caller wins over the parser's: 42 is listed although the parser stands
  // at 10.
  _cm_compiler_error_ln(context, 42, 641, L"$");
  const auto entries = List(cm_get_error_list(context));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].line, 9);
  EXPECT_STREQ(entries[0].text, L"(0009): Error       C0085: Invalid variable declaration initialization");
  EXPECT_EQ(entries[1].line, 10);
  EXPECT_EQ(entries[2].line, 42);
  EXPECT_STREQ(entries[2].text, L"(0042): Error       C0036: Illegal symbol: $");
}

TEST_F(MessagesTest, BlockCompilesPutHeadersBeforeTheFirstMessage) {
  InProgress(CM_BLOCK_EVENT, L"clicked");
  // The first message brings three header entries with it (library, object, section); the second
  // message of the same block brings none, because the header flags are then set.
  _cm_compiler_error_ln(context, 3, 636);
  _cm_compiler_error_ln(context, 4, 636);
  // A new block of another kind: only its section header.
  context->flags &= ~CM_FLAG_SECTION_HEADER;
  context->block_kind = CM_BLOCK_FUNCTION;
  // With this flag set, the function block is headed "Function Source", and the routine name still
  // held in the context is not printed.
  context->global_flag = 1;
  _cm_compiler_error_ln(context, 5, 636);
  // Conversion failures stand alone.
  context->flags &= ~CM_FLAG_SECTION_HEADER;
  // The section flag has just been cleared, yet this message gets neither a header nor the block
  // indentation.
  _cm_compiler_error_ln(context, 6, 764, L"w_main", L"test.kxl");
  EXPECT_EQ(Texts(),
            (std::vector<std::wstring>{
                L" Library: C:\\apps\\test.kxl",
                L"     Object: w_main.win",
                L"         Event: w_main::clicked",
                L"             (0003): Error       C0031: Syntax error",
                L"             (0004): Error       C0031: Syntax error",
                L"         Function Source",
                L"             (0005): Error       C0031: Syntax error",
                L"(0006): Error       C0159: Conversion of w_main(test.kxl) failed.\nProbable library file I/O error.",
            }));
  const auto entries = List(cm_get_error_list(context));
  EXPECT_EQ(entries[0].type, CM_ERROR_HEADER);
  EXPECT_EQ(entries[0].line, 0);
  // The library header comes again only when the library changes.
  cm_free_error_list(context);
  // Clearing both flags brings back the object and section headers. The library header stays away
  // even though the list was freed, so what was last printed for the library is remembered outside
  // the list.
  context->flags &= ~(CM_FLAG_OBJECT_HEADER | CM_FLAG_SECTION_HEADER);
  context->block_kind = CM_BLOCK_INSTANCE;
  _cm_compiler_error_ln(context, 7, 636);
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"     Object: w_main.win", L"         Instance Variables",
                                                L"             (0007): Error       C0031: Syntax error"}));
}

TEST_F(MessagesTest, NavigableLayoutForTheIde) {
  context->navigation = 1;
  _cm_compiler_error_ln(context, 3, 636);  // no compile in progress: the short layout
  InProgress(CM_BLOCK_EVENT, L"clicked");
  _cm_compiler_error_ln(context, 12, 619, L"ls_name");
  // In a forward block the location leaves out the control and the event, and the action becomes
  // "opensource" instead of "open".
  context->block_kind = CM_BLOCK_FORWARD;
  _cm_compiler_error_ln(context, 2, 636);
  // This layout adds no header entries: three messages give three entries. The visible text ends
  // at the tab; the fields after it are for navigation, and backslashes in their path are doubled.
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{
                         L"Error       C0031: Syntax error",
                         L"test.kxl(w_main).w_main.clicked.12: Warning     C0014: Undefined variable: ls_name\t"
                         L"service=window;path=C:\\\\apps\\\\test.kxl;entry=w_main;control=w_main;event=clicked;"
                         L"line=12;action=open",
                         L"test.kxl(w_main).2: Error       C0031: Syntax error\t"
                         L"service=window;path=C:\\\\apps\\\\test.kxl;entry=w_main;line=2;action=opensource",
                     }));
}

TEST_F(MessagesTest, KeptAndCombinedListsMoveTheirEntries) {
  // With neither an own list nor a given one there is nothing to combine, and the result is null.
  EXPECT_EQ(cm_combine_error_list(context, nullptr, 0), nullptr);
  _cm_compiler_error_ln(context, 1, 636);
  // Keeping hands the list to the caller and leaves the context without one, so the next message
  // starts a new list.
  KCLIST kept = cm_keep_error_list(context);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(cm_get_error_list(context), nullptr);
  _cm_compiler_error_ln(context, 2, 636);
  // Flag 0: the kept entries go after the context's.
  EXPECT_EQ(cm_combine_error_list(context, kept, 0), cm_get_error_list(context));
  auto entries = List(cm_get_error_list(context));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].line, 2);
  EXPECT_EQ(entries[1].line, 1);

  kept = cm_keep_error_list(context);
  _cm_compiler_error_ln(context, 3, 636);
  // Nonzero flag: the kept entries come first.
  EXPECT_EQ(cm_combine_error_list(context, kept, 1), kept);
  entries = List(cm_get_error_list(context));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].line, 2);
  EXPECT_EQ(entries[1].line, 1);
  EXPECT_EQ(entries[2].line, 3);

  // With no list of its own the context takes the given one.
  kept = cm_keep_error_list(context);
  EXPECT_EQ(cm_combine_error_list(context, kept, 0), kept);
  EXPECT_EQ(cm_get_error_list(context), kept);
  cm_free_error_list(context);
  EXPECT_EQ(cm_get_error_list(context), nullptr);
  // Freeing when the context has no list is allowed.
  cm_free_error_list(context);
}

TEST_F(MessagesTest, MigrationMessagesGoToTheOpenLog) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  const std::wstring path = std::wstring(dir) + L"kx_migration_test.log";
  HANDLE log =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  // The context only borrows the handle; the test opened it and closes it.
  context->migration_log = log;
  _cm_compiler_error_ln(context, 4, 810, L"f_old", L"f_new");
  _cm_compiler_error_ln(context, 5, 636);  // not a migration message
  // Cleared before the handle is closed, so the context never holds a closed handle, not even
  // during TearDown.
  context->migration_log = nullptr;
  CloseHandle(log);
  // Binary mode keeps the carriage return that the expected text contains.
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileW(path.c_str());
  const std::string expected =
      "\t(0004): Information C0205: Function 'f_old' has been replaced with function 'f_new'\r\n";
  // The stamp takes 10 characters for the date, one space and 8 for the time, 19 in all. Its
  // digits change with each run, so just two separators are checked: index 4 is the first slash
  // and index 13 the first colon.
  ASSERT_EQ(text.size(), 19u + expected.size());  // "yyyy/mm/dd hh:mm:ss" first
  EXPECT_EQ(text[4], '/');
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(text.substr(19), expected);
}

TEST_F(MessagesTest, LongArgumentsAreCut) {
  const std::wstring huge(5000, L'x');
  EXPECT_EQ(_cm_compiler_error_ln(context, 1, 800, huge.c_str()), 0);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  // The cut applies to the formatted body alone, which keeps one character less than the capacity
  // to leave room for the terminator. The line, word and number in front are not counted in it.
  EXPECT_EQ(texts[0].size(), std::wstring(L"(0001): Error       C0195: ").size() + CM_FORMAT_CAPACITY - 1);
}

// The string table holds every layout and message, each message led by its letter.
TEST(MessageTableTest, EveryMessageIsPresentWithItsLetter) {
  std::map<wchar_t, int> letters;
  wchar_t text[CM_MESSAGE_CAPACITY];
  // The range holds 218 ids. Leaving out 816 gives 217, which is the sum of the letter counts
  // expected below, so adding or removing a message means changing both.
  for (int id = 606; id <= 823; ++id) {
    ASSERT_GT(cm_load_message(id, text, CM_MESSAGE_CAPACITY), 0) << id;
    if (id == 816) {
      EXPECT_STREQ(text, L"Unused");
      continue;
    }
    // The letter and one space come before the text, so the message proper starts at index 2.
    EXPECT_EQ(text[1], L' ') << id;
    ++letters[text[0]];
  }
  EXPECT_EQ(letters,
            (std::map<wchar_t, int>{{L'E', 172}, {L'W', 27}, {L'I', 9}, {L'A', 3}, {L'F', 3}, {L'D', 2}, {L'O', 1}}));
  for (int id :
       {500, 501, 502, 503, 504, 505, 506, 507, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519, 520, 521, 522, 523})
    EXPECT_GT(cm_load_message(id, text, CM_MESSAGE_CAPACITY), 0) << id;
  // An id missing from the table loads as length 0.
  EXPECT_EQ(cm_load_message(508, text, CM_MESSAGE_CAPACITY), 0);
  cm_load_message(501, text, CM_MESSAGE_CAPACITY);
  // The second field is padded to 11 characters, the length of "Information", so the numbers line
  // up for every severity.
  EXPECT_STREQ(text, L"             (%04d): %-11s C%04d: %s");
  cm_load_message(783, text, CM_MESSAGE_CAPACITY);
  EXPECT_STREQ(text, L"W Different DESCRIPTOR values on prototype:\n   '%s'\n and routine declaration:\n   '%s'");
  cm_load_message(744, text, CM_MESSAGE_CAPACITY);
  EXPECT_STREQ(text,
               L"E Illegal data type for CREATE USING statement: %s.  Must be a non-array variable or expression "
               L"resulting in a STRING or an ANY.");
  wchar_t small[6];
  // Loading into a short buffer cuts the text: six characters of room give five of text plus the
  // terminator, and the result counts the five.
  EXPECT_EQ(cm_load_message(636, small, 6), 5);
  EXPECT_STREQ(small, L"E Syn");
}
