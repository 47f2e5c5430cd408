/*
 * Checks how number text written in a locale's form is judged and turned into plain form, with no
 * group separators and a point as the decimal mark. One table drives three entry points over the
 * same inputs, so the yes-or-no answer, the converted text and the position check must agree on
 * each row. The later tests pin down error positions, buffer sizes, in-place conversion and
 * doubles out of range. Rows with locale 0 expect English forms and so depend on the user's
 * settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kxcommon/kc_numtext.h"

// The test prefix runs with English (US) settings: "." and ","; German (0x0407)
// writes "," and ".".
namespace {

constexpr uint32_t kGerman = 0x0407;

// A failure comes back as its result code in angle brackets, such as <2>, so a mismatch shows the
// code and not leftover buffer text.
std::wstring plain(const wchar_t* text, uint32_t locale = 0) {
  wchar_t buf[64];
  const int rc = KcNumberTextToPlainLocale(buf, text, 64, locale);
  return rc == KC_NUMTEXT_OK ? std::wstring(buf) : L"<" + std::to_wstring(rc) + L">";
}

TEST(NumberText, Forms) {
  struct {
    const wchar_t* text;
    uint32_t locale;
    const wchar_t* expected;  // the plain form, or null for no number
  } const cases[] = {
      {L"0", 0, L"0"},
      {L"1234.5", 0, L"1234.5"},
      {L"-1,234.5", 0, L"-1234.5"},
      {L"+12", 0, L"12"},
      {L"  42\t ", 0, L"42"},
      {L"1,234,567", 0, L"1234567"},
      {L".5", 0, L".5"},
      {L"5.", 0, L"5."},
      {L"1.5E+3", 0, L"1.5e3"},
      {L"-2e-07", 0, L"-2e-07"},
      {L"1.234,5", kGerman, L"1234.5"},
      {L"-0,25e3", kGerman, L"-0.25e3"},
      {L"", 0, nullptr},
      {L"   ", 0, nullptr},
      {L"-", 0, nullptr},
      {L".", 0, nullptr},
      {L"1e", 0, nullptr},
      {L"e5", 0, nullptr},
      {L"1.2.3", 0, nullptr},
      {L"--1", 0, nullptr},
      {L"- 1", 0, nullptr},
      {L"12abc", 0, nullptr},
      {L"1,23", 0, nullptr},      // groups have three digits
      {L"1234,567", 0, nullptr},  // the first group at most three
      {L"1,2345", 0, nullptr},
      {L",123", 0, nullptr},
      {L"1,234.5", kGerman, nullptr},  // another locale's form is no number
      {L"1.5", kGerman, nullptr},
      {L"inf", 0, nullptr},
      {L"0x10", 0, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KcIsNumberTextLocale(c.text, c.locale), c.expected ? 1 : 0) << c.text;
    EXPECT_EQ(plain(c.text, c.locale), c.expected ? c.expected : L"<2>") << c.text;
    EXPECT_EQ(KcNumberTextCheck(c.text, c.locale) == 0, c.expected != nullptr) << c.text;
  }
  // The user's locale is the default of the short forms.
  EXPECT_EQ(KcIsNumberText(L"1,234.5"), 1);
  EXPECT_EQ(KcNumberTextValid(L"1,234.5"), 1);
  EXPECT_EQ(KcIsNumberText(L"1.234,5"), 0);
  EXPECT_EQ(KcIsNumberText(nullptr), 0);
}

TEST(NumberText, CheckGivesTheFirstBadPosition) {
  EXPECT_EQ(KcNumberTextCheck(L"12a4", 0), 3);
  EXPECT_EQ(KcNumberTextCheck(L"1e", 0), 3);
  EXPECT_EQ(KcNumberTextCheck(L"", 0), 1);
  // Positions count from 1. In "1,2345" the sixth character is the digit that makes the group too
  // long; "1,23" goes wrong only at 5, one past its end, where a third digit was due.
  EXPECT_EQ(KcNumberTextCheck(L"1,2345", 0), 6);
  EXPECT_EQ(KcNumberTextCheck(L"1,23", 0), 5);
  EXPECT_EQ(KcNumberTextCheck(nullptr, 0), -1);
}

TEST(NumberText, PlainBuffers) {
  wchar_t buf[8];
  // "-1234.5" needs 8 characters with its terminator.
  EXPECT_EQ(KcNumberTextToPlain(buf, L"-1,234.5", 8), KC_NUMTEXT_OK);
  EXPECT_STREQ(buf, L"-1234.5");
  wcscpy(buf, L"xxx");
  // Seven places hold the characters but not the terminator. The call then fails as a whole and
  // empties the buffer; it does not cut the number short.
  EXPECT_EQ(KcNumberTextToPlain(buf, L"-1,234.5", 7), KC_NUMTEXT_TOO_SMALL);
  EXPECT_STREQ(buf, L"");
  EXPECT_EQ(KcNumberTextToPlain(buf, L"7", 1), KC_NUMTEXT_TOO_SMALL);
  EXPECT_EQ(KcNumberTextToPlain(buf, L"7", 2), KC_NUMTEXT_OK);
  EXPECT_STREQ(buf, L"7");
  EXPECT_EQ(KcNumberTextToPlain(buf, L"x", 8), KC_NUMTEXT_SYNTAX);
  EXPECT_STREQ(buf, L"");
  EXPECT_EQ(KcNumberTextToPlain(buf, nullptr, 8), KC_NUMTEXT_BAD_ARGUMENT);
  EXPECT_EQ(KcNumberTextToPlain(nullptr, L"1", 8), KC_NUMTEXT_BAD_ARGUMENT);
  EXPECT_EQ(KcNumberTextToPlain(buf, L"1", 0), KC_NUMTEXT_BAD_ARGUMENT);
  // In place.
  wchar_t own[] = L" +1,000,000.25 ";
  EXPECT_EQ(KcNumberTextToPlain(own, own, 16), KC_NUMTEXT_OK);
  EXPECT_STREQ(own, L"1000000.25");
}

TEST(NumberText, PlainDouble) {
  struct {
    const wchar_t* text;
    int ok;
    const wchar_t* plain;
    double value;
  } const cases[] = {
      {L"-1,234.5", 1, L"-1234.5", -1234.5}, {L" 2.5e3 ", 1, L"2.5e3", 2500},      {L"1e999", 1, L"1e999", HUGE_VAL},
      {L"-1e999", 1, L"-1e999", -HUGE_VAL},  {L"0.001e-999", 1, L"0.001e-999", 0}, {L"1,5", 0, L"1,5", 0},
  };
  for (const auto& c : cases) {
    wchar_t buf[32];
    wcscpy(buf, c.text);
    // The preset 99 proves that the refused row "1,5" still writes 0, while its text stays as it
    // was. A number too large for a double is accepted and gives an infinity.
    double v = 99;
    EXPECT_EQ(KcNumberTextToPlainDouble(buf, &v), c.ok) << c.text;
    EXPECT_STREQ(buf, c.plain) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(KcNumberTextToPlainDouble(nullptr, nullptr), 0);
}

}  // namespace
