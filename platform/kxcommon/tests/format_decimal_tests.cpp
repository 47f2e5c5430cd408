/*
 * Formats exact decimals and floats and compares the text, to show that no digit is lost or
 * changed on the way through a double. A case compiles its format, parses its value from text and
 * hands both to the formatter, which fills the buffer and returns the section's colour. Null
 * values, short buffers and the separators of another locale are tried as well. The last tests
 * cover the check for large values and the clean-up of typed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kxcommon/kc_format.h"
#include "kxcommon/kc_text.h"

// The test prefix runs with English (US) settings: "." and ",".
namespace {

// Locale 0 takes the settings of the test prefix. A failed compile is reported with the format's
// text but does not stop the test.
std::wstring compiled(const wchar_t* format, uint32_t locale = 0) {
  wchar_t buf[256];
  EXPECT_EQ(KcFormatCompileNumberLocale(buf, format, 256, locale), KC_FORMAT_OK) << format;
  return buf;
}

KcDecimal dec(const wchar_t* text) {
  KcDecimal d;
  EXPECT_EQ(KcDecFromText(&d, text), KC_DEC_OK) << text;
  return d;
}

std::wstring decText(const wchar_t* format, const wchar_t* value, int flags = 0) {
  const std::wstring f = compiled(format);
  const KcDecimal d = dec(value);
  wchar_t out[256];
  KcFormatDec(out, 256, f.c_str(), &d, flags);
  return out;
}

// The formatter takes the float by address, which is what lets a null pointer stand for no value
// elsewhere in these tests.
std::wstring realText(const wchar_t* format, float value, int flags = 0) {
  const std::wstring f = compiled(format);
  wchar_t out[256];
  KcFormatReal(out, 256, f.c_str(), &value, flags);
  return out;
}

TEST(FormatDec, KeepsEveryDigit) {
  // Several values have more digits than the 17 or so a double can hold.
  // 79228162514264337593543950335 is 2^96 - 1. 1.005 shows the difference in rounding: the nearest
  // double lies just below it, while the exact digits end in a 5 and give 1.01. A trailing comma
  // divides by 1000, so 1234567 becomes 1234.567 and shows as 1,235.
  struct {
    const wchar_t* format;
    const wchar_t* value;
    const wchar_t* expected;
  } const cases[] = {
      {L"#,##0.00", L"12345678901234567890.12", L"12,345,678,901,234,567,890.12"},
      {L"#,##0.000000000000000000000000", L"1234.567890123456789012345678", L"1,234.567890123456789012345678"},
      {L"0", L"79228162514264337593543950335", L"79228162514264337593543950335"},
      {L"0.00", L"2.345", L"2.35"},  // half away from zero, from the exact digits
      {L"0.00", L"-2.345", L"-2.35"},
      {L"0.00", L"1.005", L"1.01"},
      {L"0.00", L"2.3449999999999999999999", L"2.34"},
      {L"0", L"0.5", L"1"},
      {L"0", L"-0.4", L"0"},  // no sign on a value that shows as zero
      {L"#,##0", L"999.5", L"1,000"},
      {L"0.0%", L"0.12345", L"12.3%"},
      {L"#,##0,", L"1234567", L"1,235"},
      {L"0.000E+00", L"12345678901234567890", L"1.235E+19"},
      {L"0.00e-00", L"0.000123", L"1.23e-04"},
      {L"$#,##0.00;($#,##0.00)", L"-1234.5", L"($1,234.50)"},
      {L"0.00;-0.00;\"zero\"", L"0.000", L"zero"},
      {L"0.00;-0.00;\"zero\"", L"-0.001", L"-0.00"},  // the negative section, rounded
      {L"[GENERAL]", L"12345678901234567890.12", L"12345678901234567890.12"},
      {L"[GENERAL]", L"-1.50", L"-1.5"},
      {L"[GENERAL]", L"0.0000001", L"0.0000001"},
      {L"[GENERAL]", L"1000", L"1000"},
      {L"[GENERAL]", L"0.00", L"0"},
      {L"", L"3.25", L"3.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(decText(c.format, c.value), c.expected) << c.format << L" / " << c.value;
}

TEST(FormatDec, NullSectionAndColour) {
  const std::wstring f = compiled(L"[RED]0.00;[BLUE]-0.00;\"zero\";\"none\"");
  wchar_t out[64];
  const KcDecimal two = dec(L"2"), minus = dec(L"-2");
  KcDecimal null;
  KcDecReset(&null, 1);
  // Colours come back in COLORREF order, with red in the lowest byte, so red is 0x0000FF and blue
  // 0xFF0000.
  EXPECT_EQ(KcFormatDec(out, 64, f.c_str(), &two, 0), 0x0000FFu);
  EXPECT_STREQ(out, L"2.00");
  EXPECT_EQ(KcFormatDec(out, 64, f.c_str(), &minus, 0), 0xFF0000u);
  EXPECT_STREQ(out, L"-2.00");
  KcFormatDec(out, 64, f.c_str(), &two, KC_FORMAT_NULL);  // the flag wins over the value
  EXPECT_STREQ(out, L"none");
  KcFormatDec(out, 64, f.c_str(), &null, 0);
  EXPECT_STREQ(out, L"none");
  KcFormatDec(out, 64, f.c_str(), nullptr, 0);
  EXPECT_STREQ(out, L"none");
  // Without a null section no value is an empty text.
  const std::wstring plain = compiled(L"0.00");
  // The leftover x proves that the formatter writes the empty text itself.
  wcscpy(out, L"x");
  KcFormatDec(out, 64, plain.c_str(), &null, 0);
  EXPECT_STREQ(out, L"");
}

TEST(FormatDec, BuffersAndLocale) {
  const KcDecimal d = dec(L"1234567.891");
  // Six units hold five characters and the terminator, so 1,234,567.89 is cut after 1,234.
  wchar_t out[6];
  const std::wstring f = compiled(L"#,##0.00");
  KcFormatDec(out, 6, f.c_str(), &d, 0);
  EXPECT_STREQ(out, L"1,234");  // truncated and terminated
  KcFormatDec(out, 0, f.c_str(), &d, 0);
  EXPECT_EQ(KcFormatDec(nullptr, 6, f.c_str(), &d, 0), 0u);

  // The separators are settled by the compile. The formatting call below is given no locale and
  // still writes the German ones.
  const std::wstring german = compiled(L"#,##0.00", 0x0407);
  wchar_t wide[64];
  KcFormatDec(wide, 64, german.c_str(), &d, 0);
  EXPECT_STREQ(wide, L"1.234.567,89");
  // A null format is [GENERAL]; a format text never compiled is compiled on the fly.
  KcFormatDec(wide, 64, nullptr, &d, 0);
  EXPECT_STREQ(wide, L"1234567.891");
  KcFormatDec(wide, 64, L"0.0", &d, 0);
  EXPECT_STREQ(wide, L"1234567.9");
}

TEST(FormatReal, FormatsTheFloatsOwnDigits) {
  // A float is formatted from the shortest digits that read back as the same float, not from its
  // exact binary value. 2.675f is really about 2.67499995 and would round to 2.67, but its digits
  // 2.675 round to 2.68. Likewise 0.1f shows nine clean decimals instead of ending in 1.
  struct {
    const wchar_t* format;
    float value;
    const wchar_t* expected;
  } const cases[] = {
      {L"[GENERAL]", 0.1f, L"0.1"},
      {L"0.000000000", 0.1f, L"0.100000000"},
      {L"#,##0.00", -1234.5f, L"-1,234.50"},
      {L"0.00", 2.675f, L"2.68"},  // 2.675f reads back as 2.675
      {L"0.00E+00", 3.0e20f, L"3.00E+20"},
      {L"0;(0);\"zero\"", -0.0f, L"zero"},
      {L"[GENERAL]", 16777216.0f, L"16777216"},
  };
  for (const auto& c : cases) EXPECT_EQ(realText(c.format, c.value), c.expected) << c.format << L" / " << c.value;

  EXPECT_EQ(realText(L"0;0;0;\"none\"", 5.0f, KC_FORMAT_NULL), L"none");
  const std::wstring f = compiled(L"0;0;0;\"none\"");
  wchar_t out[32];
  KcFormatReal(out, 32, f.c_str(), nullptr, 0);
  EXPECT_STREQ(out, L"none");
  // Infinities as the number formatter writes them.
  const float inf = std::numeric_limits<float>::infinity();
  wchar_t number[32];
  // Comparing with the number formatter keeps the test independent of how an infinity is spelled.
  KcFormatNumber(number, 32, f.c_str(), static_cast<double>(inf), 0);
  KcFormatReal(out, 32, f.c_str(), &inf, 0);
  EXPECT_STREQ(out, number);
}

TEST(FormatDec, PrepareFormatTellsLargeValues) {
  // The answer is 1 once the magnitude passes 2147483647. The limit is the same on both sides of
  // zero, so -2147483648 counts as large although a 32-bit integer can hold it.
  struct {
    const wchar_t* value;
    int expected;
  } const cases[] = {
      {L"2147483647", 0},  {L"2147483647.5", 1}, {L"-2147483648", 1},
      {L"-2147483647", 0}, {L"3000000000", 1},   {L"0.001", 0},
  };
  for (const auto& c : cases) {
    const KcDecimal d = dec(c.value);
    EXPECT_EQ(KcDecPrepareFormat(&d), c.expected) << c.value;
  }
  KcDecimal null;
  KcDecReset(&null, 1);
  EXPECT_EQ(KcDecPrepareFormat(&null), 0);
  EXPECT_EQ(KcDecPrepareFormat(nullptr), 0);
}

}  // namespace

// Typed numbers in the plain form wcstod reads, with the test prefix's "." and ",".
TEST(FormatDec, DecimalToTextGivesThePlainForm) {
  // The capacity includes the terminator: 1234 just fits into 5, while 12345 would need 6 and
  // gives -1 with an empty text. Group separators and blanks are dropped, even blanks inside the
  // number, and an exponent is kept.
  struct Case {
    const wchar_t* text;
    int capacity;
    int length;
    const wchar_t* plain;
  } cases[] = {
      {L"1,234,567.25", 32, 10, L"1234567.25"},
      {L" - 12 . 5 ", 32, 5, L"-12.5"},
      {L"123456789", 32, 9, L"123456789"},
      {L"1e5", 32, 3, L"1e5"},
      {L"", 32, -1, L""},
      {L"   ", 32, -1, L""},
      {L"12345", 5, -1, L""},
      {L"1234", 5, 4, L"1234"},
      {nullptr, 32, -1, L""},
  };
  for (const Case& c : cases) {
    // Starting with x shows that a refused text still empties the buffer.
    wchar_t buffer[32] = L"x";
    EXPECT_EQ(KcDecimalToText(buffer, c.capacity, c.text), c.length) << (c.text ? c.text : L"(null)");
    EXPECT_STREQ(buffer, c.plain) << (c.text ? c.text : L"(null)");
  }
  EXPECT_EQ(KcDecimalToText(nullptr, 8, L"1"), -1);
}
