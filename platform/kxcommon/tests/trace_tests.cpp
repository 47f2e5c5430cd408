/*
 * Drives the trace switches, the category filter, the channels and the internal error counter,
 * then compares the log file with the expected text. These settings are global, so a fixture
 * points them at a file of its own and resets them afterwards. Each test that reads the log first
 * calls KcTraceSetFile(nullptr) to detach it.
 */
#include "kxcommon/kc_trace.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// GetTempPathW returns the folder with its closing backslash, so the name can follow directly.
std::wstring TempFile(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + name;
}

// Binary mode keeps the line ends as they were written. A file that does not exist reads as an
// empty string.
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test writes to its own file and restores the switches.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = TempFile(L"kx_trace_test.log");
    // Removes what an interrupted run may have left, since the tests compare the whole content.
    DeleteFileW(path.c_str());
    ASSERT_EQ(KcTraceSetFile(path.c_str()), 1);
    KcTraceSetCategories(nullptr);
  }
  void TearDown() override {
    KcTraceSetEnabled(0);
    KcTraceSetCategories(nullptr);
    KcTraceSelect(nullptr);
    // The trace lets go of the file before it is deleted.
    KcTraceSetFile(nullptr);
    DeleteFileW(path.c_str());
  }
  std::wstring path;
};

}  // namespace

TEST_F(TraceTest, NothingIsWrittenWhileOff) {
  KcTraceSetEnabled(0);
  EXPECT_EQ(KcTraceEnabled(), 0);
  EXPECT_EQ(KcTraceWanted(3), 0);
  KcTracePrint(3, L"hidden %d\n", 1);
  KcTraceSetFile(nullptr);
  EXPECT_EQ(ReadAll(path), "");
}

TEST_F(TraceTest, CategoriesSelectLinesAndFormatsAreWide) {
  KcTraceSetEnabled(1);
  ASSERT_EQ(KcTraceSetCategories(L"4,10-12,80-86,127"), 1);
  EXPECT_EQ(KcTraceCategoryEnabled(4), 1);
  EXPECT_EQ(KcTraceCategoryEnabled(11), 1);
  EXPECT_EQ(KcTraceCategoryEnabled(5), 0);
  EXPECT_EQ(KcTraceCategoryEnabled(64), 0);
  EXPECT_EQ(KcTraceCategoryEnabled(80), 1);
  EXPECT_EQ(KcTraceCategoryEnabled(86), 1);
  EXPECT_EQ(KcTraceCategoryEnabled(87), 0);
  EXPECT_EQ(KcTraceCategoryEnabled(127), 1);
  EXPECT_EQ(KcTraceCategoryEnabled(128), 0);
  EXPECT_EQ(KcTraceCategoryEnabled(-1), 0);
  // The largest unsigned 64-bit value: a signed or a 32-bit conversion would print a different
  // number.
  KcTracePrint(4, L"pool %s = %I64u\n", L"temp", 18446744073709551615ULL);
  KcTracePrint(5, L"not this\n");
  // Returns the category's state before the change, here 0 because 5 was not in the list.
  EXPECT_EQ(KcTraceSetCategory(5, 1), 0);
  KcTracePrint(5, L"now this\n");
  KcTraceSetFile(nullptr);
  EXPECT_EQ(ReadAll(path), "pool temp = 18446744073709551615\nnow this\n");
}

TEST_F(TraceTest, MalformedCategoryTextsAreRefused) {
  for (const wchar_t* text : {L"", L"x", L"3-", L"5-2", L"128", L"80-200", L"1,,a", L"99999999999"})
    EXPECT_EQ(KcTraceSetCategories(text), 0) << text;
  // None of the refused texts names 7, so it would be off if one of them had been applied even in
  // part.
  EXPECT_EQ(KcTraceCategoryEnabled(7), 1);  // unchanged: every category
}

TEST_F(TraceTest, ChannelSwitchTracesWithoutTheGlobalOne) {
  KcTraceSetEnabled(0);
  KcTraceChannel* channel = KcTraceChannelCreate(L"session");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->on, 0);
  channel->on = 1;
  // Selecting returns the channel selected before: null here, and this channel when it is
  // deselected below.
  EXPECT_EQ(KcTraceSelect(channel), nullptr);
  EXPECT_EQ(KcTraceWanted(0), 1);
  KcTraceEnter(0, L"outer");
  KcTracePrint(0, L"inside\n");
  KcTraceLeave(0, L"outer");
  KcTraceBeginScope(L"scope");
  KcTraceEndScope();
  KcTraceEndScope();  // nothing open: ignored
  EXPECT_EQ(KcTraceSelect(nullptr), channel);
  KcTracePrint(0, L"after\n");
  // Destroyed only after it was deselected, so the trace does not keep pointing at a freed
  // channel.
  KcTraceChannelDestroy(channel);
  KcTraceSetFile(nullptr);
  // The line between Enter and Leave is indented by two blanks. The text "after" is missing
  // because by then no channel was selected and the global switch was off.
  EXPECT_EQ(ReadAll(path), "Enter outer\n  inside\nLeave outer\nBegin scope\nEnd scope\n");
}

TEST_F(TraceTest, LongLinesAreCutAndInternalErrorsCounted) {
  KcTraceSetEnabled(1);
  const std::wstring longText(10000, L'x');
  KcTracePrint(1, L"%s", longText.c_str());
  // The counter runs for the whole process, so only its increase is checked.
  const uint32_t before = KcInternalErrorCount();
  KcInternalError(L"bad state", L"unit.cpp", 42);
  EXPECT_EQ(KcInternalErrorCount(), before + 1);
  KcTraceSetFile(nullptr);
  const std::string text = ReadAll(path);
  // At least 4095 of the 10000 characters must arrive, and the error line written later must still
  // be found behind them.
  EXPECT_EQ(text.substr(0, 4095), std::string(4095, 'x'));
  EXPECT_NE(text.find("Internal error: bad state (unit.cpp, line 42)"), std::string::npos);
}
