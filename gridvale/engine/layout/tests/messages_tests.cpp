// The engine's message texts, loaded from the string table of the module.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/instance_api.h"
#include "core/messages.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "core/message_box.h"
#include "core/wait_cursor.h"

namespace {

// Each test gets a pool of its own, and the message texts are allocated in it, so none of them
// outlives the test.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override { pool = KcPoolCreate(0); }
  void TearDown() override { KcPoolDestroy(pool); }
  // Loads a message without passing values, so it suits only texts that have no placeholders. A
  // null result becomes a visible marker, because building a std::wstring from a null pointer is
  // undefined.
  std::wstring load(uint16_t id) {
    wchar_t* text = gvLoadMessage(pool, nullptr, id, 0);
    std::wstring out = text ? text : L"<null>";
    KcPoolFree(pool, text);
    return out;
  }
  // Copies the text before giving it back to the pool; the pointer must not be used afterwards.
  std::wstring take(wchar_t* text) {
    std::wstring out = text ? text : L"<null>";
    KcPoolFree(pool, text);
    return out;
  }
  KCPOOL pool = nullptr;
};

// Numbers 8 and 17 share one text, so a text does not identify its message; the number is printed
// on failure.
TEST_F(Messages, ExpressionMessagesComeFromTheStringTable) {
  static const struct {
    uint16_t id;
    const wchar_t* text;
  } cases[] = {{3, L"Group level specified is not valid."},
               {8, L"Expression is not valid."},
               {11, L"'(' expected after function name."},
               {17, L"Expression is not valid."},
               {31, L"Column number is not valid."},
               {35, L"Aggregate functions cannot be nested with an aggregate function."},
               {109, L"Expression types must match."}};
  for (const auto& c : cases) EXPECT_EQ(load(c.id), c.text) << c.id;
}

TEST_F(Messages, TheWholeRangeIsInTheTable) {
  static const struct {
    uint16_t id;
    const wchar_t* text;
  } cases[] = {{2, L"Internal Error: Corrupted Storage!"},
               {5, L"Improperly formed number, string, or date token."},
               {7, L"%s is not a valid sparse column."},
               {16, L"Internal Error: Stack improperly maintained."},
               {38,
                L"Cannot recreate the base environment.\r\nPlease synchronize source names with "
                L"expressions."},
               {58, L"%s\n\n%s"},
               {81,
                L"Database transaction information not available.\r\n\r\nCall SetTrans or "
                L"SetTransObject function."},
               {93, L"Line %d  Column %d: incorrect syntax."},
               {112, L"No INSERT criterion has been specified for Gridvale"},
               {130, L"Gridvale Error"},
               {132, L"Gridvale SaveAs(PDF!) Java Exception:"},
               {145,
                L"Rich Text entered requires %ld of storage. This exceeds the size of the column "
                L"(%ld)."},
               {165,
                L"Tab-separated file(.txt)\t*.txt\tCSV(.csv)\t*.csv\tDbase II & III(.dbf)\t*.dbf"
                L"\tXML(.xml)\t*.xml\t"},
               {173, L"Ready"},
               {175, L"OLE Error: %d"},
               {375, L"Alt+"},
               {382, L"Double-Click"}};
  // Compares the raw templates, since many of these texts hold placeholders such as %s and %ld and
  // no values are given for them here.
  for (const auto& c : cases) EXPECT_EQ(gvMessageTemplate(c.id), c.text) << c.id;
  // Gaps between the ranges are not in the table.
  for (uint16_t id : {6, 113, 131, 174})
    EXPECT_EQ(load(id), L"Message " + std::to_wstring(id) + L" not in resource file.");
  // Message 1 has a text, but the loader never hands it out.
  EXPECT_EQ(gvMessageTemplate(1), L"Out of Memory!");
}

// Values are taken strictly from left to right and must match the placeholder's size: an int for
// %d, a long for %ld, a wide string for %s.
TEST_F(Messages, PlaceholdersTakeTheValuesInOrder) {
  EXPECT_EQ(take(gvLoadMessage(pool, nullptr, 85, 0, 2, 3)), L"Expecting 2 retrieval arguments but got 3.");
  // "%d" is a 16-bit number: 70000 keeps its low half.
  EXPECT_EQ(take(gvLoadMessage(pool, nullptr, 56, 0, L"name", 70000)),
            L"Item 'name' too long.\nMaximum length is 4464.");
  EXPECT_EQ(take(gvLoadMessage(pool, nullptr, 93, 0, -1, 32767)), L"Line -1  Column 32767: incorrect syntax.");
  // %ld keeps the full 32 bits. The smallest long is written as a subtraction because 2147483648
  // alone does not fit a long.
  EXPECT_EQ(take(gvLoadMessage(pool, nullptr, 163, 0, 70000L, -2147483647L - 1, 3L)),
            L"Preparing page 70000 of -2147483648. Copy 3.");
  EXPECT_EQ(take(gvLoadMessage(pool, nullptr, 60, 0, L"a", L"b", L"c")), L"a cannot be assigned to both b and c.");
  // A null string counts as a value but adds no characters, so the second one still lands in its
  // own place.
  EXPECT_EQ(take(gvLoadMessage(pool, nullptr, 164, 0, nullptr, L"LPT1:")), L" on LPT1:");
}

// Unlike printf, "%%" stays two characters and an unknown sequence uses up no value: in "%x and
// %s" the "v" goes to %s. A lone percent sign at the end of the text is copied too.
TEST_F(Messages, OtherPercentSequencesAreCopied) {
  EXPECT_EQ(take(gvFormatMessage(pool, nullptr, L"100%% done")), L"100%% done");
  EXPECT_EQ(take(gvFormatMessage(pool, nullptr, L"%x and %s", L"v")), L"%x and v");
  EXPECT_EQ(take(gvFormatMessage(pool, nullptr, L"%lx then %s", L"v")), L"%lx then v");
  EXPECT_EQ(take(gvFormatMessage(pool, nullptr, L"%ld%%", 7L)), L"7%%");
  EXPECT_EQ(take(gvFormatMessage(pool, nullptr, L"ends in %")), L"ends in %");
  EXPECT_EQ(take(gvFormatMessage(pool, nullptr, L"ends in %l")), L"ends in %l");
  EXPECT_EQ(gvFormatMessage(pool, nullptr, nullptr), nullptr);
}

TEST_F(Messages, BoxesStayQuietAndAnswerTheDefault) {
  KcClearLastMessage();
  // No one can answer a box here, so the call returns the given default. The formatted text can
  // still be read back as the last message.
  EXPECT_EQ(gvShowMessage(nullptr, 85, GV_MSG_TITLE_ERROR, MB_YESNO, IDNO, 2, 3), IDNO);
  std::wstring reported = KcLastMessage();
  EXPECT_NE(reported.find(L"Expecting 2 retrieval arguments but got 3."), std::wstring::npos) << reported;

  GVInstance* instance = gvNewInstance(nullptr);
  ASSERT_NE(instance, nullptr);
  // With prompts turned off for the instance, the default is still answered but no message is
  // recorded; the last message stays empty.
  instance->modeFlags |= GV_MODE_NOUSERPROMPT;
  KcClearLastMessage();
  EXPECT_EQ(gvShowMessage(instance, 95, GV_MSG_TITLE_ERROR, MB_YESNO, IDYES), IDYES);
  EXPECT_STREQ(KcLastMessage(), L"");
  gvDestroyInstance(instance);
}

// ShowCursor answers the counter after its change, so the value before it is one less. The second
// call undoes the first and leaves the counter as it was.
int shownCount() {
  int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return count;
}

TEST(WaitCursor, NestedCursorsRestoreTheOneTheyReplaced) {
  // System cursors are shared: loading one again gives the same handle, so handles can be
  // compared, and they need not be destroyed.
  HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  SetCursor(beam);
  int shown = shownCount();
  {
    // Each GVCursor raises the show counter by one and remembers the cursor it replaced. The
    // objects must therefore end in reverse order, which nested scopes ensure.
    GVCursor outer(IDC_WAIT);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(outer.previous(), beam);
    EXPECT_EQ(shownCount(), shown + 1);
    {
      GVCursor inner(IDC_CROSS);
      EXPECT_EQ(GetCursor(), cross);
      EXPECT_EQ(shownCount(), shown + 2);
    }
    EXPECT_EQ(GetCursor(), wait);
    // Created and destroyed at once, the object must put back the outer wait cursor, not the beam
    // from before it.
    delete new GVCursor(IDC_CROSS);
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_EQ(GetCursor(), beam);
  EXPECT_EQ(shownCount(), shown);
}

TEST(WaitCursor, AnUnknownCursorKeepsTheCurrentOne) {
  HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
  SetCursor(beam);
  {
    // Number 1 names no system cursor, so nothing is loaded and the current cursor stays, both
    // during the object's life and after it.
    GVCursor bad(MAKEINTRESOURCEW(1));
    EXPECT_EQ(GetCursor(), beam);
  }
  EXPECT_EQ(GetCursor(), beam);
}

// Three different results: message 1 answers null, an unknown number answers a text that names it,
// and a null pool answers null because there is nowhere to put the text.
TEST_F(Messages, OneHasNoTextAndMissingNumbersSaySo) {
  EXPECT_EQ(gvLoadMessage(pool, nullptr, 1, 0), nullptr);
  EXPECT_EQ(load(9999), L"Message 9999 not in resource file.");
  EXPECT_EQ(gvLoadMessage(nullptr, nullptr, 8, 0), nullptr);
}

TEST_F(Messages, TextsLiveInTheGivenSubPool) {
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  KcPoolStatsRecord before{}, after{};
  KcPoolStats(pool, &before);
  wchar_t* text = gvLoadMessage(pool, sub, 14, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"Invalid argument to function.");
  // Closing the sub-pool releases the text without a KcPoolFree, so it must be read before this
  // point. The equal counts show that nothing stayed behind in the pool.
  KcSubPoolClose(pool, sub);
  KcPoolStats(pool, &after);
  EXPECT_EQ(after.count, before.count);
}

}  // namespace
