/*
 * Runs the blank-removing calls and the conversion to plain number text over tables of inputs,
 * comparing both the resulting text and the returned length. The cleaning cases share a helper
 * that edits a private copy, while the number cases pass a real buffer, so its size limit and
 * terminator are exercised too.
 */
#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_text.h"

// The test prefix runs with English (US) settings: "." decimal, "," thousands.
namespace {

// The returned count becomes the copy's length, so one comparison checks text and count together:
// L"  ab  " cleaned at both ends must return 2 to equal L"ab".
std::wstring cleaned(const wchar_t* text, int mode, bool trim = false) {
  std::wstring copy(text);
  const int length = trim ? KcStrTrim(copy.data(), mode) : KcStrCleanInPlace(copy.data(), mode);
  copy.resize(static_cast<size_t>(length));
  return copy;
}

TEST(Text, CleaningDropsBlanksOnly) {
  struct {
    const wchar_t* text;
    int mode;
    bool trim;
    const wchar_t* expected;
  } const cases[] = {
      {L"ab  ", KC_TRIM_TRAILING, false, L"ab"},
      {L"  ab  ", KC_TRIM_TRAILING, false, L"  ab"},
      {L"  ab  ", KC_TRIM_LEADING, false, L"ab  "},
      {L"  ab  ", KC_TRIM_LEADING | KC_TRIM_TRAILING, false, L"ab"},
      {L"ab\t ", KC_TRIM_TRAILING, false, L"ab\t"},  // a tab is no blank
      {L"\tab", KC_TRIM_LEADING, false, L"\tab"},
      {L"    ", KC_TRIM_TRAILING, false, L""},
      {L"", KC_TRIM_LEADING | KC_TRIM_TRAILING, false, L""},
      {L"a b ", 0, true, L"a b"},  // KcStrTrim mode 0: the end
      {L" a b ", KC_TRIM_LEADING, true, L"a b "},
  };
  for (const auto& c : cases) EXPECT_EQ(cleaned(c.text, c.mode, c.trim), c.expected) << "mode " << c.mode;
  EXPECT_EQ(KcStrCleanInPlace(nullptr, 1), 0);
  EXPECT_EQ(KcStrTrim(nullptr, 0), 0);
}

TEST(Text, PlainNumberFormWithoutCheck) {
  struct {
    const wchar_t* text;
    const wchar_t* expected;
  } const cases[] = {
      {L"1,234.5", L"1234.5"}, {L" - 12 ", L"-12"}, {L"12abc", L"12abc"},
      {L"abc", L"abc"},        {L"", L""},          {L"1.5e3", L"1.5e3"},
  };
  for (const auto& c : cases) {
    wchar_t buffer[32];
    const int n = KcTextToPlainNumber(buffer, c.text, 32);
    EXPECT_EQ(std::wstring(buffer), c.expected);
    EXPECT_EQ(n, static_cast<int>(std::wstring(c.expected).size()));
  }
  // In place, and cut to the buffer.
  wchar_t text[] = L"9,876,543.21";
  // The text is 12 characters and a terminator, hence 13; dropping two commas leaves 10.
  EXPECT_EQ(KcTextToPlainNumber(text, text, 13), 10);
  EXPECT_STREQ(text, L"9876543.21");
  wchar_t small[4] = {L'x', L'x', L'x', L'x'};
  // The size includes the terminator, so 4 leaves three digits. The x filling makes a missing
  // terminator visible in the comparison.
  EXPECT_EQ(KcTextToPlainNumber(small, L"123456", 4), 3);
  EXPECT_STREQ(small, L"123");
  EXPECT_EQ(KcTextToPlainNumber(nullptr, L"1", 4), -1);
  EXPECT_EQ(KcTextToPlainNumber(small, nullptr, 4), -1);
  EXPECT_EQ(KcTextToPlainNumber(small, L"1", 0), -1);
}

}  // namespace
