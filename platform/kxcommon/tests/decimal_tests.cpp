/*
 * Checks the byte layout, text form, arithmetic, ordering, rounding and number conversions of
 * KcDecimal, then the in-place byte swaps. Most tests walk a table: dec parses the input texts,
 * the function under test runs, and str writes the result back, so a comparison covers the scale
 * as well as the value. Failure cases load the destination with an ordinary value first, so that
 * the null or zero expected afterwards must have been written by the failing call. Tests share
 * only the constant kMax and the small helpers, so they can run in any order.
 */
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_swap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// This is 2^96 - 1, the largest coefficient that fits in the twelve bytes 0 to 11. At scale 0 it
// is the greatest value, and one more in the last digit overflows.
const wchar_t* const kMax = L"79228162514264337593543950335";

// The check is EXPECT because ASSERT returns without a value and can't be used in a function that
// returns one. A text that fails to parse is therefore reported, and the calling test goes on with
// whatever the parser left in d.
KcDecimal dec(const wchar_t* text) {
  KcDecimal d;
  EXPECT_EQ(KcDecFromText(&d, text), KC_DEC_OK) << text;
  return d;
}

KcDecimal nullDec() {
  KcDecimal d;
  KcDecReset(&d, 1);
  return d;
}

// The status is dropped, so a failed write shows only as a wrong text at the caller. Trailing
// zeros are kept: 1.5 and 1.50 differ here although KcDecCompare calls them equal.
std::wstring str(const KcDecimal& d) {
  wchar_t buf[KC_DEC_TEXT_SIZE];
  KcDecToText(buf, &d);
  return buf;
}

// Byte 14 is the low half. A plain zero with byte 14 at 0 and byte 15 at 2 reads as 0x0200.
uint16_t word14(const KcDecimal& d) { return static_cast<uint16_t>(d.bytes[14] | d.bytes[15] << 8); }

}  // namespace

TEST(DecimalLayout, ZeroAndNullForms) {
  KcDecimal zero, null;
  // The filler makes sure that the zeros found below were written by KcDecReset and weren't there
  // by chance.
  std::memset(&zero, 0xCC, sizeof zero);
  KcDecReset(&zero, 0);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(zero.bytes[i], 0) << i;
  EXPECT_EQ(word14(zero), 0x0200);
  EXPECT_TRUE(KcDecIsZero(&zero));
  EXPECT_FALSE(KcDecIsNull(&zero));

  KcDecReset(&null, 1);
  // Only the null bit is tested, so the other bits of this byte are left open.
  EXPECT_EQ(null.bytes[14] & 0x02, 0x02);
  EXPECT_TRUE(KcDecIsNull(&null));
  EXPECT_FALSE(KcDecIsZero(&null));

  // A cleared value reads as zero even without the format mark; results carry the mark.
  KcDecimal cleared = {};
  EXPECT_FALSE(KcDecIsNull(&cleared));
  EXPECT_TRUE(KcDecIsZero(&cleared));
  EXPECT_EQ(str(cleared), L"0");
  KcDecimal one = dec(L"1"), sum;
  ASSERT_EQ(KcDecAdd(&sum, &cleared, &one), KC_DEC_OK);
  EXPECT_EQ(sum.bytes[15], 0x02);
  EXPECT_EQ(sum.bytes[0], 1);

  // The null flag alone makes any value null; a scale above 28 is ill-formed and null too.
  KcDecimal flagged = dec(L"12.5");
  flagged.bytes[14] |= 0x02;
  EXPECT_TRUE(KcDecIsNull(&flagged));
  KcDecimal badScale = dec(L"1");
  // The largest valid scale is 28, so 29 is the first one out of range. The coefficient stays 1,
  // which leaves the scale alone to decide.
  badScale.bytes[12] = 29;
  EXPECT_TRUE(KcDecIsNull(&badScale));
  EXPECT_TRUE(KcDecIsNull(nullptr));

  // -123.4500: coefficient 1234500, scale 4, sign byte.
  KcDecimal v = dec(L"-123.4500");
  // The coefficient is stored low byte first: 1234500 is 0x12D644, so bytes 0 to 2 hold 0x44, 0xD6
  // and 0x12.
  EXPECT_EQ(v.bytes[0] | v.bytes[1] << 8 | v.bytes[2] << 16, 1234500);
  EXPECT_EQ(v.bytes[12], 4);
  EXPECT_EQ(v.bytes[13], 0x80);
  EXPECT_EQ(KcDecScale(&v), 4);
  EXPECT_EQ(KcDecPrecision(&v), 7);
  KcDecimal small = dec(L"0.05");
  // The coefficient 5 has one digit but the scale is 2, and the precision doesn't fall below the
  // scale.
  EXPECT_EQ(KcDecPrecision(&small), 2);
}

// An exponent moves the scale but never makes it negative: 1.5E-3 is coefficient 15 with scale 4,
// while 1e3 becomes coefficient 1000 with scale 0. In 7922816251426433759354395033.56, keeping one
// decimal would round to a coefficient of kMax + 1, so that decimal goes too and the result ends
// in 034.
TEST(DecimalText, ParsesAndWritesPlainForm) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"0", L"0"},
      {L"-123.4500", L"-123.4500"},
      {L"  +1.5\t ", L"1.5"},
      {L".5", L"0.5"},
      {L"5.", L"5"},
      {L"-0", L"0"},
      {L"0.00", L"0.00"},
      {L"007", L"7"},
      {L"1e3", L"1000"},
      {L"1.5E-3", L"0.0015"},
      {L"-2.5e+2", L"-250"},
      {L"1,234,567.5", L"1234567.5"},
      {kMax, kMax},
      {L"-79228162514264337593543950335", L"-79228162514264337593543950335"},
      {L"0.0000000000000000000000000001", L"0.0000000000000000000000000001"},
      {L"7.9228162514264337593543950335", L"7.9228162514264337593543950335"},
      // More digits than fit: rounded half away from zero to the digits that do.
      {L"1.00000000000000000000000000005", L"1.0000000000000000000000000001"},
      {L"-0.00000000000000000000000000005", L"-0.0000000000000000000000000001"},
      {L"0.00000000000000000000000000004", L"0.0000000000000000000000000000"},
      {L"7922816251426433759354395033.56", L"7922816251426433759354395034"},
      {L"79228162514264337593543950335.4999", kMax},
      {L"1e-99999", L"0.0000000000000000000000000000"},
      {L"0e99999", L"0"},
  };
  for (const auto& c : cases) {
    KcDecimal d;
    ASSERT_EQ(KcDecFromText(&d, c.in), KC_DEC_OK) << c.in;
    EXPECT_EQ(str(d), c.out) << c.in;
    EXPECT_EQ(dec(str(d).c_str()).bytes[12], d.bytes[12]) << c.in;  // the scale survives
  }
}

// Rounding comes before the range check: kMax followed by .5 rounds up to kMax + 1 and overflows,
// whereas .4999 in the test above rounds down and fits.
TEST(DecimalText, RejectsGarbageAndOverflowWithNull) {
  struct Case {
    const wchar_t* in;
    int status;
  } cases[] = {
      {L"", KC_DEC_SYNTAX},
      {L"   ", KC_DEC_SYNTAX},
      {L"abc", KC_DEC_SYNTAX},
      {L"1.2.3", KC_DEC_SYNTAX},
      {L"1e", KC_DEC_SYNTAX},
      {L"--1", KC_DEC_SYNTAX},
      {L"1 2", KC_DEC_SYNTAX},
      {L",1", KC_DEC_SYNTAX},
      {L"1,", KC_DEC_SYNTAX},
      {L"1,,0", KC_DEC_SYNTAX},
      {L".", KC_DEC_SYNTAX},
      {L"12x", KC_DEC_SYNTAX},
      {L"1e99999", KC_DEC_OVERFLOW},
      {L"79228162514264337593543950335.5", KC_DEC_OVERFLOW},
      {L"-123456789012345678901234567890", KC_DEC_OVERFLOW},
      {nullptr, KC_DEC_INVALID},
  };
  for (const auto& c : cases) {
    // Starting from 1 shows that a failed parse overwrites the old value with null instead of
    // leaving it.
    KcDecimal d = dec(L"1");
    EXPECT_EQ(KcDecFromText(&d, c.in), c.status) << (c.in ? c.in : L"(null)");
    EXPECT_TRUE(KcDecIsNull(&d)) << (c.in ? c.in : L"(null)");
  }
  EXPECT_EQ(KcDecFromText(nullptr, L"1"), KC_DEC_INVALID);
}

TEST(DecimalText, SizedWriteNeverOverruns) {
  KcDecimal d = dec(L"-123.45");
  // The text -123.45 has seven characters, so eight with the terminator is an exact fit and any
  // smaller size must be refused.
  wchar_t buf[8];
  std::wmemset(buf, L'#', 8);
  EXPECT_EQ(KcDecToTextN(buf, 5, &d), KC_DEC_TRUNCATED);
  EXPECT_STREQ(buf, L"");  // never a cut-off number
  // This is the first character beyond the size of 5 passed in, so the filler must still be there.
  EXPECT_EQ(buf[5], L'#');
  EXPECT_EQ(KcDecToTextN(buf, 8, &d), KC_DEC_OK);
  EXPECT_STREQ(buf, L"-123.45");

  KcDecimal null = nullDec();
  EXPECT_EQ(KcDecToTextN(buf, 8, &null), KC_DEC_NULL);
  EXPECT_STREQ(buf, L"");
  // With size 0 there is no room even for the terminator, so this is a bad argument and not a
  // truncation.
  EXPECT_EQ(KcDecToTextN(buf, 0, &d), KC_DEC_INVALID);
  EXPECT_EQ(KcDecToText(nullptr, &d), KC_DEC_INVALID);
}

// Failure messages print these as numbers, from 0 for Add to 4 for Mod.
enum class Op { Add, Sub, Mul, Div, Mod };

TEST(DecimalArithmetic, ExactResultsAndRounding) {
  struct Case {
    Op op;
    const wchar_t *a, *b, *expected;
  } cases[] = {
      {Op::Add, L"0.1", L"0.2", L"0.3"},
      {Op::Add, L"1.50", L"1", L"2.50"},
      {Op::Add, L"-5", L"3", L"-2"},
      {Op::Add, L"1e28", L"0.0000000000000000000000000001", L"10000000000000000000000000000"},
      {Op::Add, kMax, L"0.4", kMax},  // the scale gives way to the integer digits
      {Op::Sub, L"1", L"0.001", L"0.999"},
      {Op::Sub, L"1.5", L"1.50", L"0.00"},
      {Op::Sub, L"3", L"5", L"-2"},
      {Op::Sub, L"-0.1", L"-0.1", L"0.0"},
      {Op::Mul, L"12345678901234", L"98765432109876", L"1219326311370155158039986984"},
      {Op::Mul, L"1.5", L"-2", L"-3.0"},
      {Op::Mul, L"0.1", L"0.1", L"0.01"},
      {Op::Mul, L"0.0000000000000000000000000025", L"0.1", L"0.0000000000000000000000000003"},
      {Op::Mul, L"-0.0000000000000000000000000025", L"0.1", L"-0.0000000000000000000000000003"},
      {Op::Mul, L"0.0000000000000001", L"0.0000000000000001", L"0.0000000000000000000000000000"},
      {Op::Mul, L"0", L"-5", L"0"},
      {Op::Div, L"1", L"3", L"0.3333333333333333333333333333"},
      {Op::Div, L"2", L"3", L"0.6666666666666666666666666667"},
      {Op::Div, L"-1", L"3", L"-0.3333333333333333333333333333"},
      {Op::Div, L"10", L"3", L"3.3333333333333333333333333333"},
      {Op::Div, L"100", L"7", L"14.285714285714285714285714286"},
      {Op::Div, L"1", L"7", L"0.1428571428571428571428571429"},
      {Op::Div, L"10", L"4", L"2.5"},
      {Op::Div, L"1.00", L"1", L"1.00"},
      {Op::Div, L"-7", L"2", L"-3.5"},
      {Op::Div, L"1", L"0.01", L"100"},
      {Op::Div, L"1", L"8", L"0.125"},
      {Op::Div, L"0", L"3", L"0"},
      {Op::Div, kMax, L"79228162514264337593543950335", L"1"},
      {Op::Div, L"1219326311370155158039986984", L"98765432109876", L"12345678901234"},
      {Op::Mod, L"7", L"2", L"1"},
      {Op::Mod, L"-7", L"2", L"-1"},
      {Op::Mod, L"7.5", L"2", L"1.5"},
      {Op::Mod, L"10", L"0.3", L"0.1"},
      {Op::Mod, L"-6", L"3", L"0"},
  };
  for (const auto& c : cases) {
    KcDecimal a = dec(c.a), b = dec(c.b), r;
    // An operation that the switch doesn't handle leaves this status in place and so fails the
    // check below.
    int status = KC_DEC_INVALID;
    switch (c.op) {
      case Op::Add:
        status = KcDecAdd(&r, &a, &b);
        break;
      case Op::Sub:
        status = KcDecSub(&r, &a, &b);
        break;
      case Op::Mul:
        status = KcDecMul(&r, &a, &b);
        break;
      case Op::Div:
        status = KcDecDiv(&r, &a, &b);
        break;
      case Op::Mod:
        status = KcDecMod(&r, &a, &b);
        break;
    }
    EXPECT_EQ(status, KC_DEC_OK) << c.a << " op " << static_cast<int>(c.op) << " " << c.b;
    EXPECT_EQ(str(r), c.expected) << c.a << " op " << static_cast<int>(c.op) << " " << c.b;
  }
}

// Null operands are reported before a zero divisor: null / 0.00 gives KC_DEC_NULL, not
// KC_DEC_DIVZERO. The divisor is written 0.00 to show that zero is recognised by value, whatever
// its scale. A null pointer as operand counts as a null value.
TEST(DecimalArithmetic, FailuresGiveNull) {
  KcDecimal max = dec(kMax), minusMax = dec(L"-79228162514264337593543950335"), one = dec(L"1"), two = dec(L"2"),
            tenth = dec(L"0.1"), zero = dec(L"0.00"), null = nullDec();
  struct Case {
    int (*fn)(KcDecimal*, const KcDecimal*, const KcDecimal*);
    const KcDecimal *a, *b;
    int status;
  } cases[] = {
      {KcDecAdd, &max, &one, KC_DEC_OVERFLOW}, {KcDecSub, &minusMax, &one, KC_DEC_OVERFLOW},
      {KcDecMul, &max, &two, KC_DEC_OVERFLOW}, {KcDecDiv, &max, &tenth, KC_DEC_OVERFLOW},
      {KcDecDiv, &one, &zero, KC_DEC_DIVZERO}, {KcDecMod, &one, &zero, KC_DEC_DIVZERO},
      {KcDecAdd, &null, &one, KC_DEC_NULL},    {KcDecSub, &one, &null, KC_DEC_NULL},
      {KcDecMul, &null, &null, KC_DEC_NULL},   {KcDecDiv, &null, &zero, KC_DEC_NULL},
      {KcDecMod, &one, &null, KC_DEC_NULL},    {KcDecAdd, nullptr, &one, KC_DEC_NULL},
  };
  for (const auto& c : cases) {
    KcDecimal r = dec(L"5");
    EXPECT_EQ(c.fn(&r, c.a, c.b), c.status);
    EXPECT_TRUE(KcDecIsNull(&r));
  }
  KcDecimal r = dec(L"5");
  EXPECT_EQ(KcDecNegate(&r, &null), KC_DEC_NULL);
  EXPECT_TRUE(KcDecIsNull(&r));
  r = dec(L"5");
  EXPECT_EQ(KcDecAbs(&r, &null), KC_DEC_NULL);
  EXPECT_TRUE(KcDecIsNull(&r));
  // Without a destination there is nowhere to store a null, so the status is the only sign of
  // failure.
  EXPECT_EQ(KcDecAdd(nullptr, &one, &one), KC_DEC_INVALID);
}

TEST(DecimalArithmetic, UnaryAndAliasing) {
  KcDecimal a = dec(L"-1.50"), b = dec(L"0.25");
  ASSERT_EQ(KcDecAdd(&a, &a, &b), KC_DEC_OK);  // running sum in place
  EXPECT_EQ(str(a), L"-1.25");
  ASSERT_EQ(KcDecMul(&b, &a, &b), KC_DEC_OK);
  EXPECT_EQ(str(b), L"-0.3125");
  ASSERT_EQ(KcDecAbs(&b, &b), KC_DEC_OK);
  EXPECT_EQ(str(b), L"0.3125");
  ASSERT_EQ(KcDecNegate(&a, &a), KC_DEC_OK);
  EXPECT_EQ(str(a), L"1.25");
  KcDecimal zero = dec(L"0.0");
  ASSERT_EQ(KcDecNegate(&zero, &zero), KC_DEC_OK);
  EXPECT_EQ(str(zero), L"0.0");
  // The sign byte is checked directly because the text would hide it: a zero stored with a sign is
  // also written without a minus.
  EXPECT_EQ(zero.bytes[13], 0);
}

TEST(DecimalCompare, ByValueWithNullFirst) {
  KcDecimal negZero = dec(L"0");
  // The byte is set by hand because the parser drops the minus of a zero.
  negZero.bytes[13] = 0x80;  // as another writer might store it
  KcDecimal zero = dec(L"0.000"), null = nullDec();
  struct Case {
    const wchar_t *a, *b;
    int expected;
  } cases[] = {
      {L"1.50", L"1.5", 0}, {L"-1", L"1", -1},   {L"0.001", L"0.0009", 1},
      {L"-2", L"-10", 1},   {L"-0.5", L"0", -1}, {kMax, L"7922816251426433759354395033.5", 1},
      {L"1e-28", L"0", 1},
  };
  // Values are compared, not coefficients: 0.001 beats 0.0009 although their coefficients are 1
  // and 9. Swapping the operands must give the exact opposite, which holds the results to -1, 0
  // and 1.
  for (const auto& c : cases) {
    KcDecimal a = dec(c.a), b = dec(c.b);
    EXPECT_EQ(KcDecCompare(&a, &b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(KcDecCompare(&b, &a), -c.expected) << c.b << " vs " << c.a;
  }
  EXPECT_EQ(KcDecCompare(&negZero, &zero), 0);
  EXPECT_TRUE(KcDecIsZero(&negZero));
  EXPECT_EQ(str(negZero), L"0");
  KcDecimal minusOne = dec(L"-1");
  EXPECT_EQ(KcDecCompare(&null, &minusOne), -1);
  EXPECT_EQ(KcDecCompare(&minusOne, &null), 1);
  EXPECT_EQ(KcDecCompare(&null, &null), 0);
}

TEST(DecimalRounding, RescaleAndScaledText) {
  struct Case {
    const wchar_t* in;
    int decimals;
    const wchar_t* out;
  } cases[] = {
      {L"2.345", 2, L"2.35"},  {L"-2.345", 2, L"-2.35"},
      {L"2.344", 2, L"2.34"},  {L"2", 2, L"2.00"},
      {L"0.5", 0, L"1"},       {L"-0.5", 0, L"-1"},
      {L"0.4", 0, L"0"},       {L"-0.004", 2, L"0.00"},
      {L"9.995", 2, L"10.00"}, {L"1.5", 28, L"1.5000000000000000000000000000"},
  };
  for (const auto& c : cases) {
    KcDecimal d = dec(c.in);
    ASSERT_EQ(KcDecRescale(&d, c.decimals), KC_DEC_OK) << c.in;
    EXPECT_EQ(str(d), c.out) << c.in;
    // Reading the text straight to the wanted scale must agree with parsing first and rescaling
    // afterwards.
    ASSERT_EQ(KcDecFromTextScaled(&d, c.in, c.decimals), KC_DEC_OK) << c.in;
    EXPECT_EQ(str(d), c.out) << c.in;
  }
  // Scaled text is rounded once, from all its digits.
  KcDecimal d;
  // The text has more than 28 decimals. Rounding first to 28 would give 0.0045 and then 0.005,
  // while a single rounding to three decimals gives 0.004.
  ASSERT_EQ(KcDecFromTextScaled(&d, L"0.00449999999999999999999999999999", 3), KC_DEC_OK);
  EXPECT_EQ(str(d), L"0.004");
  ASSERT_EQ(KcDecFromTextScaled(&d, L" 0 ", 2), KC_DEC_OK);
  EXPECT_EQ(str(d), L"0.00");

  d = dec(kMax);
  // One decimal more would need a coefficient ten times kMax, so even adding a trailing zero can
  // overflow.
  EXPECT_EQ(KcDecRescale(&d, 1), KC_DEC_OVERFLOW);
  EXPECT_TRUE(KcDecIsNull(&d));
  d = dec(L"1");
  EXPECT_EQ(KcDecRescale(&d, 29), KC_DEC_INVALID);
  EXPECT_TRUE(KcDecIsNull(&d));
  // This relies on the failed call above having left d null. The scale 2 is valid, so the null
  // value is what gets reported.
  EXPECT_EQ(KcDecRescale(&d, 2), KC_DEC_NULL);
  EXPECT_EQ(KcDecFromTextScaled(&d, L"abc", 2), KC_DEC_SYNTAX);
  EXPECT_TRUE(KcDecIsNull(&d));
  EXPECT_EQ(KcDecFromTextScaled(&d, L"1", -1), KC_DEC_INVALID);
}

TEST(DecimalConversion, FromAndToFloatingPoint) {
  struct Case {
    double in;
    const wchar_t* out;
  } cases[] = {
      {0.1, L"0.1"},
      {-123.456, L"-123.456"},
      {1e-5, L"0.00001"},
      {1e20, L"100000000000000000000"},
      {-0.0, L"0"},
      {2.5, L"2.5"},
      {123456789.125, L"123456789.125"},
  };
  for (const auto& c : cases) {
    KcDecimal d;
    ASSERT_EQ(KcDecFromDouble(&d, c.in), KC_DEC_OK) << c.in;
    EXPECT_EQ(str(d), c.out) << c.in;
    double back = 1;
    ASSERT_EQ(KcDecToDouble(&back, &d), KC_DEC_OK);
    // This also holds for -0.0, whose sign is lost on the way, because 0.0 and -0.0 compare equal.
    EXPECT_EQ(back, c.in);  // exactly the same double again
  }
  KcDecimal d;
  // Floats need their own conversion: 0.1f widened to double is about 0.10000000149, and those
  // extra digits would show up in the text.
  ASSERT_EQ(KcDecFromFloat(&d, 0.1f), KC_DEC_OK);
  EXPECT_EQ(str(d), L"0.1");
  float f = 0;
  ASSERT_EQ(KcDecToFloat(&f, &d), KC_DEC_OK);
  EXPECT_EQ(f, 0.1f);
  d = dec(kMax);
  double big = 0;
  ASSERT_EQ(KcDecToDouble(&big, &d), KC_DEC_OK);
  // A double can't hold all 96 bits, so both sides are the nearest double, which is 2^96.
  EXPECT_EQ(big, 79228162514264337593543950335.0);

  for (double bad : {1e29, -1e300}) {
    d = dec(L"1");
    EXPECT_EQ(KcDecFromDouble(&d, bad), KC_DEC_OVERFLOW);
    EXPECT_TRUE(KcDecIsNull(&d));
  }
  // NaN and infinity have no decimal value at all, so they are invalid and not merely too large.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    d = dec(L"1");
    EXPECT_EQ(KcDecFromDouble(&d, bad), KC_DEC_INVALID);
    EXPECT_TRUE(KcDecIsNull(&d));
  }
  KcDecimal null = nullDec();
  double x = 5;
  EXPECT_EQ(KcDecToDouble(&x, &null), KC_DEC_NULL);
  EXPECT_EQ(x, 0);
}

TEST(DecimalConversion, FromIntegers) {
  KcDecimal d;
  // The magnitude of the smallest signed value doesn't fit in its own type, so negating it there
  // would overflow. The 64-bit minimum below tests the same edge.
  ASSERT_EQ(KcDecFromLong(&d, INT32_MIN), KC_DEC_OK);
  EXPECT_EQ(str(d), L"-2147483648");
  ASSERT_EQ(KcDecFromUnsigned(&d, UINT32_MAX), KC_DEC_OK);
  EXPECT_EQ(str(d), L"4294967295");
  ASSERT_EQ(KcDecFromInt(&d, INT64_MIN), KC_DEC_OK);
  EXPECT_EQ(str(d), L"-9223372036854775808");
  ASSERT_EQ(KcDecFromInt(&d, 0), KC_DEC_OK);
  // All 16 bytes are compared: fifteen zeros, then the format mark 2 in byte 15.
  EXPECT_EQ(std::memcmp(&d, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\2", 16), 0);
}

// The fraction is cut off before the range is checked, so 2147483647.9 still fits a 32-bit integer
// and -0.5 converts to unsigned 0, while -2.9 becomes -2 and is out of the unsigned range. On
// overflow the output is set to 0.
TEST(DecimalConversion, ToIntegersTruncateAndCheckRange) {
  struct Case {
    const wchar_t* in;
    int longStatus;
    int32_t longValue;
    int unsignedStatus;
    uint32_t unsignedValue;
    int intStatus;
    int64_t intValue;
  } cases[] = {
      {L"2.9", 0, 2, 0, 2, 0, 2},
      {L"-2.9", 0, -2, KC_DEC_OVERFLOW, 0, 0, -2},
      {L"-0.5", 0, 0, 0, 0, 0, 0},
      {L"2147483647.9", 0, INT32_MAX, 0, 2147483647u, 0, 2147483647},
      {L"-2147483648.5", 0, INT32_MIN, KC_DEC_OVERFLOW, 0, 0, -2147483648LL},
      {L"2147483648", KC_DEC_OVERFLOW, 0, 0, 2147483648u, 0, 2147483648LL},
      {L"-2147483649", KC_DEC_OVERFLOW, 0, KC_DEC_OVERFLOW, 0, 0, -2147483649LL},
      {L"4294967296", KC_DEC_OVERFLOW, 0, KC_DEC_OVERFLOW, 0, 0, 4294967296LL},
      {L"-9223372036854775808.99", KC_DEC_OVERFLOW, 0, KC_DEC_OVERFLOW, 0, 0, INT64_MIN},
      {L"9223372036854775808", KC_DEC_OVERFLOW, 0, KC_DEC_OVERFLOW, 0, KC_DEC_OVERFLOW, 0},
      {kMax, KC_DEC_OVERFLOW, 0, KC_DEC_OVERFLOW, 0, KC_DEC_OVERFLOW, 0},
  };
  for (const auto& c : cases) {
    KcDecimal d = dec(c.in);
    // No row expects 7, so an output that was left untouched is noticed.
    int32_t l = 7;
    uint32_t u = 7;
    int64_t i = 7;
    EXPECT_EQ(KcDecToLong(&l, &d), c.longStatus) << c.in;
    EXPECT_EQ(l, c.longValue) << c.in;
    EXPECT_EQ(KcDecToUnsigned(&u, &d), c.unsignedStatus) << c.in;
    EXPECT_EQ(u, c.unsignedValue) << c.in;
    EXPECT_EQ(KcDecToInt(&i, &d), c.intStatus) << c.in;
    EXPECT_EQ(i, c.intValue) << c.in;
  }
  KcDecimal null = nullDec();
  int32_t l = 7;
  EXPECT_EQ(KcDecToLong(&l, &null), KC_DEC_NULL);
  EXPECT_EQ(l, 0);
}

TEST(ByteSwap, EachWidthInPlace) {
  unsigned char buf[9] = {0xEE, 1, 2, 3, 4, 5, 6, 7, 8};  // odd offset: unaligned
  KcSwap16(buf + 1);
  EXPECT_EQ(std::memcmp(buf, "\xEE\x02\x01\x03\x04\x05\x06\x07\x08", 9), 0);
  // This works on the bytes already turned by KcSwap16: 2, 1, 3, 4 become 4, 3, 1, 2. The leading
  // 0xEE and the bytes from 5 on show that nothing outside the width is touched.
  KcSwap32(buf + 1);
  EXPECT_EQ(std::memcmp(buf, "\xEE\x04\x03\x01\x02\x05\x06\x07\x08", 9), 0);
  unsigned char wide[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  KcSwap64(wide);
  EXPECT_EQ(std::memcmp(wide, "\x08\x07\x06\x05\x04\x03\x02\x01", 8), 0);

  double d = 1.5, original = d;
  KcSwap64(&d);
  // The bytes are compared because the reversed pattern is not meant to be read as a number.
  EXPECT_NE(std::memcmp(&d, &original, 8), 0);
  KcSwap64(&d);
  EXPECT_EQ(d, 1.5);
  // These calls return nothing to check; the test passes if they come back without a crash.
  KcSwap16(nullptr);
  KcSwap32(nullptr);
  KcSwap64(nullptr);
  KcSwapDecimal(nullptr);
}

TEST(ByteSwap, DecimalWordsTurnSingleBytesStay) {
  // The coefficient is above 2^64, so all three of its words are in use, and the scale and sign
  // bytes are nonzero as well.
  KcDecimal v = dec(L"-1234567890123456789012.345678");
  KcDecimal swapped = v;
  KcSwapDecimal(&swapped);
  // Each four-byte word is mirrored in its own place and the words keep their order: byte 4 of the
  // result comes from byte 7.
  for (int word = 0; word < 3; ++word)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(swapped.bytes[4 * word + k], v.bytes[4 * word + 3 - k]);
  EXPECT_EQ(std::memcmp(swapped.bytes + 12, v.bytes + 12, 4), 0);
  // Swapping twice must restore the value, so one function serves both directions.
  KcSwapDecimal(&swapped);
  EXPECT_EQ(std::memcmp(&swapped, &v, 16), 0);
  EXPECT_EQ(str(swapped), L"-1234567890123456789012.345678");
}
