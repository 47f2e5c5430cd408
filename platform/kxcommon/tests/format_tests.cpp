/*
 * Compiles number, date and string formats and checks the text that the formatters make of them.
 * The work has two stages: a compile turns the format into a stored text, and a formatter later
 * applies that text to a value within the caller's capacity. Helpers run both stages for the
 * table-driven tests. Other tests take the stages apart to look at faulty formats, buffers that
 * are too small, stored copies, null values and the locale fixed by the compile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_format.h"

// The test prefix runs with English (US) settings: "." and ",", "$", M/d/yyyy,
// "h:mm:ss tt", "dddd, MMMM d, yyyy".
namespace {

using Compile = int (*)(wchar_t*, const wchar_t*, int);

// The same helper serves the number, date and string compiles, which share one signature. After a
// failure it returns an empty format, so the caller never passes on a buffer the compile may not
// have filled.
std::wstring compiled(Compile compile, const wchar_t* text) {
  wchar_t buf[512];
  const int rc = compile(buf, text, 512);
  EXPECT_EQ(rc, KC_FORMAT_OK) << text;
  return rc == KC_FORMAT_OK ? std::wstring(buf) : std::wstring();
}

std::wstring number(const wchar_t* format, double value, int flags = KC_FORMAT_GIVEN) {
  const std::wstring f = compiled(KcFormatCompileNumber, format);
  wchar_t out[512];
  KcFormatNumber(out, 512, f.c_str(), value, flags);
  return out;
}

// Zeros for year, month and day make a pure time, and KC_DT_NO_TIME as the hour makes a pure date.
KcDateTime dt(int y, int mo, int d, int h, int mi, int s, int us) {
  KcDateTime v;
  EXPECT_EQ(KcDateTimeMake(&v, y, mo, d, h, mi, s, us), KC_DT_OK);
  return v;
}

// The value is a pointer so that a case can pass null, which has to select the null section.
std::wstring dateText(const wchar_t* format, const KcDateTime* value, int flags = 0) {
  const std::wstring f = compiled(KcFormatCompileDateTime, format);
  wchar_t out[512];
  KcFormatDateTime(out, 512, f.c_str(), value, flags);
  return out;
}

std::wstring stringText(const wchar_t* format, const wchar_t* text) {
  const std::wstring f = compiled(KcFormatCompileString, format);
  wchar_t out[512];
  // A null text is announced by the last argument as well as by the pointer.
  KcFormatString(out, 512, f.c_str(), text, text == nullptr);
  return out;
}

TEST(FormatNumber, Formats) {
  // A negative value gets an automatic minus only when the format has no section for it; a second
  // section supplies its own sign or brackets. Rounding goes half away from zero, so -1.25% shows
  // as -1.3%. A mantissa that rounds up to 10 is scaled again: 9.996 becomes 1.00e+01, not
  // 10.00e+00. Digits are spread over literals, which turns 1234 into 12-34. An empty section, as
  // in 0;; for -5, writes nothing.
  struct {
    const wchar_t* format;
    double value;
    const wchar_t* expected;
  } const cases[] = {
      {L"#,##0.00", 1234.567, L"1,234.57"},
      {L"#,##0.00", -1234.567, L"-1,234.57"},
      {L"#,##0.00;(#,##0.00)", -1234.567, L"(1,234.57)"},
      // Zero takes the first section when there is no third one.
      {L"#,##0.00;(#,##0.00)", 0, L"0.00"},
      {L"#,##0.00;(#,##0.00)", 1234.5, L"1,234.50"},
      {L"0;(0)", -0.0, L"0"},
      {L"#,##0", 1234567.4, L"1,234,567"},
      {L"#,##0", 999.5, L"1,000"},
      {L"#,##0,", 1234567, L"1,235"},
      {L"0.00", 1.005, L"1.01"},
      {L"0.00", -0.001, L"0.00"},
      {L"0", 2.5, L"3"},
      {L"000", 7, L"007"},
      {L"00-00", 1234, L"12-34"},
      {L"#.##", 0.5, L".5"},
      {L"0.##", 5, L"5"},
      {L"0.0#", 5.25, L"5.25"},
      {L"0%", 0.256, L"26%"},
      {L"0.0%", -0.0125, L"-1.3%"},
      {L"0.00e+00", 12345, L"1.23e+04"},
      {L"0.00E-00", 0.00012345, L"1.23E-04"},
      {L"0.00E-00", 12345, L"1.23E04"},
      {L"0.00e+00", 9.996, L"1.00e+01"},
      {L"0.0##############e+##0", 1.5e20, L"1.5e+20"},
      {L"$#,##0.00", 5, L"$5.00"},
      {L"[CURRENCY]0.00", 1.5, L"$1.50"},
      {L"0 \"kg\"", 3, L"3 kg"},
      {L"\\#0", 3, L"#3"},
      {L"0;-0;\"zero\"", 0, L"zero"},
      {L"0;;", -5, L""},
      {L"[RED]0.0;[BLUE]-0.0", -2, L"-2.0"},
      {L"[GENERAL]", 3.5, L"3.5"},
      {L"[general]", 1234567, L"1234567"},
      {L"[GENERAL]", 1.5e20, L"1.5e+20"},
      {L"[GENERAL]", 0.1 + 0.2, L"0.3"},
      {L"[GENERAL]", -0.1, L"-0.1"},
      {L"", 42, L"42"},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.format, c.value), c.expected) << c.format;
}

// The general format writes what printf's "%.15g" writes (the decimal point as the
// settings have it): exact decimals, values of more than 15 digits, the ends of the
// fixed form, whole numbers either side of the eight-digit halves, subnormal and extreme
// values, and values of every exponent.
TEST(FormatNumber, GeneralIsFifteenSignificantDigits) {
  const auto printed = [](double value) {
    char digits[64];
    // Fifteen digits in the general form give the text of "%.15g" without depending on the C
    // locale, so the reference stays the same whatever the process has set.
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
    return std::wstring(digits, end);
  };
  std::vector<double> values = {0.0,       1.25,     -7.5,      0.1 + 0.2,         1.0 / 3,          123456789012345.0,
                                1e15,      1e15 - 1, 1e14,      9999999999999998., 0.0001,           0.00001,
                                5e-324,    DBL_MIN,  DBL_MAX,   4503599627370497., 2.5e-8,           1234.5678e-12,
                                99999999,  1e8,      100000001, 2e8 - 1,           999999999999999., 9999999.99999999,
                                12345678.9};
  // The fixed seed repeats the same values in every run, so a failure can be reproduced.
  std::mt19937_64 random(37);
  for (int i = 0; i < 2000; ++i) {
    const uint64_t bits = random();
    double value = 0;
    // The random bits are taken as a double as they stand, which spreads the values over the whole
    // range of exponents. Infinities and NaNs that arise this way are left out below.
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
    // The remainder lies between 0 and 2000000000, so whole runs from -1000000000 to 1000000000.
    // Divided by 100 it gives amounts of up to ten million with two decimals, and the factor below
    // gives small values up to 1250 with longer fractions.
    const int64_t whole = static_cast<int64_t>(bits % 2000000001) - 1000000000;
    values.push_back(static_cast<double>(whole) / 100);
    values.push_back(static_cast<double>(whole) * 1.25e-6);
  }
  for (double value : values) EXPECT_EQ(number(L"[GENERAL]", value), printed(value)) << printed(value).size();
}

TEST(FormatNumber, NullSectionAndColour) {
  // The null flag wins over the 5 that is passed with it. Without a fourth section the result is
  // an empty text, for the general format too.
  EXPECT_EQ(number(L"0;-0;0;\"none\"", 5, KC_FORMAT_GIVEN | KC_FORMAT_NULL), L"none");
  EXPECT_EQ(number(L"#,##0", 5, KC_FORMAT_GIVEN | KC_FORMAT_NULL), L"");
  EXPECT_EQ(number(L"[GENERAL]", 5, KC_FORMAT_NULL), L"");

  // 65280 is 0x00FF00, pure green. The third section names no colour, and its answer is 0.
  const std::wstring f = compiled(KcFormatCompileNumber, L"[RED]0;[COLOR=65280]0;0");
  wchar_t out[32];
  EXPECT_EQ(KcFormatNumber(out, 32, f.c_str(), 1, 0), 0x0000FFu);
  EXPECT_EQ(KcFormatNumber(out, 32, f.c_str(), -1, 0), 65280u);
  EXPECT_EQ(KcFormatNumber(out, 32, f.c_str(), 0, 0), 0u);
}

TEST(FormatCompile, FaultsAndLenience) {
  // Faulty for the strict compile; the lenient one shows what it can.
  struct {
    const wchar_t* format;
    const wchar_t* lenient;  // of 7.25
  } const faults[] = {
      {L"0.0.0", L"7.2.5"}, {L"0e+", L"7e+"},      {L"\"open", L"open"}, {L"[NOPE]0", L"[NOPE]7"},
      {L"0\\", L"7\\"},     {L"[GENERAL]0", L"7"}, {L"0;0;0;0;0", L"7"},
  };
  wchar_t buf[128];
  for (const auto& f : faults) {
    EXPECT_EQ(KcFormatCompileNumber(buf, f.format, 128), KC_FORMAT_INVALID) << f.format;
    // This must succeed before the formatter may read buf, because the strict compile just before
    // was refused.
    ASSERT_EQ(KcFormatCompileNumberLocaleAlt(buf, f.format, 128, 0), KC_FORMAT_OK) << f.format;
    wchar_t out[32];
    KcFormatNumber(out, 32, buf, 7.25, KC_FORMAT_GIVEN);
    EXPECT_STREQ(out, f.lenient) << f.format;
  }

  // Six f for microseconds are accepted elsewhere in these tests, and a seventh is refused.
  // [CURRENCY] is valid in a number format but not in a date.
  const wchar_t* dateFaults[] = {L"yyyy;x;y", L"fffffff", L"[FOO]", L"[CURRENCY]"};
  for (const wchar_t* f : dateFaults) EXPECT_EQ(KcFormatCompileDateTime(buf, f, 128), KC_FORMAT_INVALID) << f;
  EXPECT_EQ(KcFormatCompileString(buf, L"@;@;@", 128), KC_FORMAT_INVALID);
  EXPECT_EQ(KcFormatCompileNumber(nullptr, L"0", 128), KC_FORMAT_BAD_ARGUMENT);
  EXPECT_EQ(KcFormatCompileNumber(buf, nullptr, 128), KC_FORMAT_BAD_ARGUMENT);
}

// The callers' protocol: grow the buffer while the compile answers "too small".
TEST(FormatCompile, TooSmallThenGrow) {
  const wchar_t* text = L"#,##0.00;(#,##0.00);\"zero\";\"n/a\"";
  // Three units are far too few for this format, so the loop has to run several times. Any answer
  // other than "too small" ends it, and the check after it tells success from a fault.
  std::wstring buf(3, L'\0');
  int rc;
  while ((rc = KcFormatCompileNumber(buf.data(), text, static_cast<int>(buf.size()))) == KC_FORMAT_TOO_SMALL)
    buf.resize(buf.size() + 5);
  ASSERT_EQ(rc, KC_FORMAT_OK);
  wchar_t out[32];
  KcFormatNumber(out, 32, buf.c_str(), -1234.5, 0);
  EXPECT_STREQ(out, L"(1,234.50)");
  EXPECT_EQ(KcFormatCompileDateTime(buf.data(), L"[LONGDATE]", 2), KC_FORMAT_TOO_SMALL);
  EXPECT_EQ(KcFormatCompileString(buf.data(), L"@", 0), KC_FORMAT_TOO_SMALL);
}

// Stored formats are copied and may have their blanks squeezed out by callers.
TEST(FormatCompile, CompiledFormIsSelfContainedWithoutBlanks) {
  // The blank between the two parts must appear in the output although the compiled text has none,
  // so the compile has to store it in another form. A raw blank would be lost when callers squeeze
  // the text.
  const std::wstring f = compiled(KcFormatCompileDateTime, L"[SHORTDATE] [TIME]");
  EXPECT_EQ(f.find(L' '), std::wstring::npos);
  const std::wstring copy = f;  // the compiled text is all there is
  const KcDateTime v = dt(2024, 1, 5, 14, 7, 3, 0);
  wchar_t out[64];
  KcFormatDateTime(out, 64, copy.c_str(), &v, 0);
  EXPECT_STREQ(out, L"1/5/2024 2:07:03 PM");
}

TEST(FormatDateTime, Formats) {
  const KcDateTime morning = dt(2024, 1, 5, 9, 7, 3, 12345);
  const KcDateTime evening = dt(1999, 12, 31, 21, 5, 0, 0);
  const KcDateTime midnight = dt(2024, 1, 5, 0, 0, 0, 0);
  // One microsecond after midnight separates two cases of the general format: exact midnight shows
  // the date alone, and any time of day, however small, brings the time back.
  const KcDateTime justAfter = dt(2024, 1, 5, 0, 0, 0, 1);
  const KcDateTime noon = dt(0, 0, 0, 12, 30, 0, 0);
  const KcDateTime early = dt(0, 0, 0, 0, 30, 0, 0);
  const KcDateTime pureDate = dt(2024, 1, 5, KC_DT_NO_TIME, 0, 0, 0);
  // mm is the month in a date but minutes after hours or before seconds, so yyyy-mm-dd gives 01
  // and mm:ss gives 07 for the same value. Capital letters mean the same as small ones. An am/pm
  // mark switches to the 12-hour clock, so 21:05 becomes 9:05 and half past midnight becomes
  // 12:30, and the mark is written in the case the format uses.
  struct {
    const wchar_t* format;
    const KcDateTime* value;
    const wchar_t* expected;
  } const cases[] = {
      {L"yyyy-mm-dd", &morning, L"2024-01-05"},
      {L"dd mmm yyyy", &morning, L"05 Jan 2024"},
      {L"d mmmm yy", &evening, L"31 December 99"},
      {L"dddd, ddd", &morning, L"Friday, Fri"},
      {L"m/d/yyyy", &morning, L"1/5/2024"},
      {L"hh:mm:ss.ffffff", &morning, L"09:07:03.012345"},
      {L"hh:mm:ss.fff", &morning, L"09:07:03.012"},
      {L"HH:MM:SS", &evening, L"21:05:00"},
      {L"mm:ss", &morning, L"07:03"},
      {L"h:mm am/pm", &morning, L"9:07 am"},
      {L"h:mm AM/PM", &evening, L"9:05 PM"},
      {L"hh:mm a/p", &early, L"12:30 a"},
      {L"h:mm AM/PM", &noon, L"12:30 PM"},
      {L"yyyy-mm-dd\"T\"hh:mm", &morning, L"2024-01-05T09:07"},
      {L"\"Day\" d", &morning, L"Day 5"},
      {L"[SHORTDATE] [TIME]", &evening, L"12/31/1999 9:05:00 PM"},
      {L"[LONGDATE]", &morning, L"Friday, January 5, 2024"},
      {L"[GENERAL]", &midnight, L"1/5/2024"},
      {L"[GENERAL]", &justAfter, L"1/5/2024 12:00:00 AM"},
      {L"[GENERAL]", &pureDate, L"1/5/2024"},
      {L"[general]", &noon, L"12:30:00 PM"},
      {L"hh:mm", &pureDate, L"00:00"},
      {L"", &morning, L"1/5/2024 9:07:03 AM"},
  };
  for (const auto& c : cases) EXPECT_EQ(dateText(c.format, c.value), c.expected) << c.format;
}

TEST(FormatDateTime, NullValues) {
  KcDateTime none;
  KcDateTimeParse(&none, L"", KC_DT_KIND_DATE);  // leaves it null
  const KcDateTime v = dt(2024, 1, 5, 9, 7, 3, 0);
  // A null value, the alternative flag and a null pointer all lead to the second section. With no
  // such section the text is empty.
  EXPECT_EQ(dateText(L"yyyy;\"none\"", &none), L"none");
  EXPECT_EQ(dateText(L"yyyy;\"none\"", &v, KC_FORMAT_NULL_ALT), L"none");
  EXPECT_EQ(dateText(L"yyyy;\"none\"", nullptr), L"none");
  EXPECT_EQ(dateText(L"yyyy", &v, KC_FORMAT_NULL), L"");
}

TEST(FormatString, Formats) {
  // Every @ takes one character, and text beyond the last one is cut off when the format has
  // placeholders. Places left over vanish while literals stay, so ab in @@@@- gives ab-. A
  // surrogate pair fills a single place, which is why @@ passes three UTF-16 units in the emoji
  // case.
  struct {
    const wchar_t* format;
    const wchar_t* text;
    const wchar_t* expected;
  } const cases[] = {
      {L"(@@@) @@@-@@@@", L"5551234567", L"(555) 123-4567"},
      {L"@@", L"abcdef", L"ab"},
      {L"@@@@-", L"ab", L"ab-"},
      {L"\"<\"@\">\"", L"x", L"<x>"},
      {L"[GENERAL]", L"abc", L"abc"},
      {L"", L"abc", L"abc"},
      {L"@@", L"\U0001F600x", L"\U0001F600x"},
      {L"@;\"(none)\"", nullptr, L"(none)"},
      {L"@@", nullptr, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(stringText(c.format, c.text), c.expected) << c.format;
}

// Formatters stop at the caller's capacity, terminate, and write nothing beyond.
TEST(FormatOutput, TinyBuffersNeverOverrun) {
  const std::wstring nf = compiled(KcFormatCompileNumber, L"#,##0.00");
  const std::wstring df = compiled(KcFormatCompileDateTime, L"yyyy-mm-dd");
  const std::wstring sf = compiled(KcFormatCompileString, L"[GENERAL]");
  const KcDateTime v = dt(2024, 1, 5, 9, 7, 3, 0);
  // The array is longer than the largest capacity, so out[cap] exists in every round. It holds the
  // first unit the formatter may not touch, and the # put there must survive all three calls.
  for (int cap = 1; cap <= 6; ++cap) {
    wchar_t out[8];
    std::fill(std::begin(out), std::end(out), L'#');
    KcFormatNumber(out, cap, nf.c_str(), 1234.5, 0);
    // One unit goes to the terminator, leaving cap - 1 characters: with 4 the number reads 1,2.
    EXPECT_EQ(std::wstring(out), std::wstring(L"1,234.50").substr(0, cap - 1));
    EXPECT_EQ(out[cap], L'#');
    KcFormatDateTime(out, cap, df.c_str(), &v, 0);
    EXPECT_EQ(std::wstring(out), std::wstring(L"2024-01-05").substr(0, cap - 1));
    EXPECT_EQ(out[cap], L'#');
    KcFormatString(out, cap, sf.c_str(), L"a\U0001F600", 0);
    // The letter, the two units of the pair and the terminator need 4. At 3 only half of the pair
    // would fit, so the text stops after the letter; at 1 it is empty.
    EXPECT_EQ(std::wstring(out), cap < 4 ? std::wstring(L"a").substr(0, cap - 1) : L"a\U0001F600");
    EXPECT_EQ(out[cap], L'#');
  }
  wchar_t one = L'#';
  KcFormatNumber(&one, 0, nf.c_str(), 1, 0);  // no room at all: untouched
  EXPECT_EQ(one, L'#');
}

// A null or never-compiled format still formats.
TEST(FormatOutput, UncompiledFormats) {
  wchar_t out[32];
  KcFormatNumber(out, 32, nullptr, 2.25, 0);
  EXPECT_STREQ(out, L"2.25");
  // The format is compiled on the fly, and 2.25 rounds away from zero to 2.3.
  KcFormatNumber(out, 32, L"0.0", 2.25, 0);
  EXPECT_STREQ(out, L"2.3");
  KcDateTime v = dt(2024, 1, 5, 9, 7, 3, 0);
  KcFormatDateTime(out, 32, L"yyyy", &v, 0);
  EXPECT_STREQ(out, L"2024");
}

}  // namespace

namespace {

// A locale given to the compile settles separators and names for the stored format.
TEST(FormatCompile, LocaleOfTheCompile) {
  constexpr uint32_t german = 0x0407;
  wchar_t f[128], out[64];
  // The format is written with the English signs whatever the locale: the comma groups and the
  // point marks the decimals. The compile replaces them with the German ones in the stored text.
  ASSERT_EQ(KcFormatCompileNumberLocale(f, L"#,##0.00", 128, german), KC_FORMAT_OK);
  KcFormatNumber(out, 64, f, 1234.5, 0);
  EXPECT_STREQ(out, L"1.234,50");
  // Day and month names also come from the compile's locale, as the formatter is not told of any.
  ASSERT_EQ(KcFormatCompileDateTimeLocale(f, L"dddd, d. mmmm yyyy", 128, german), KC_FORMAT_OK);
  KcDateTime v;
  ASSERT_EQ(KcDateTimeMake(&v, 2024, 3, 5, KC_DT_NO_TIME, 0, 0, 0), KC_DT_OK);
  KcFormatDateTime(out, 64, f, &v, 0);
  EXPECT_STREQ(out, L"Dienstag, 5. M\u00e4rz 2024");
}

}  // namespace
