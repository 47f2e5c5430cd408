// The 16-byte exact decimal of the run-time: arithmetic, comparison and conversions.
//
// Layout (the stored form in row data and images, so it never changes):
//   bytes 0-11  the coefficient, a 96-bit unsigned integer written as three 32-bit
//               words, least significant word first, each word in the writer's byte
//               order (little-endian here; KcSwapDecimal turns the other order)
//   byte 12     the scale: digits after the point, 0 to 28 (value = coefficient / 10^scale)
//   byte 13     the sign: 0x80 negative, 0 positive
//   byte 14     flags: 0x02 null (no value)
//   byte 15     format mark, 0x02
// The canonical zero is all zero bytes except byte 15 = 0x02 (the 16-bit word at byte 14
// reads 0x0200); the canonical null also has byte 14 = 0x02. Values are read leniently:
// byte 15 is ignored (all-zero bytes read as zero), any bit of 0x80 in byte 13 means
// negative, and a zero with the sign set equals zero. A value whose scale is above 28 is
// ill-formed and is read as null. Every value written carries the mark 0x02 in byte 15,
// and a zero result is never negative.
//
// Range: up to 79228162514264337593543950335 in magnitude, 28 or 29 significant digits.
// Arithmetic is exact. When a result needs more than 96 bits of coefficient (or a scale
// above 28) its scale is reduced, rounding half away from zero (2.5 -> 3, -2.5 -> -3);
// the same rule serves text input, KcDecRescale and division. When even scale 0 cannot
// hold the integer part the operation fails with KC_DEC_OVERFLOW and a null result: a
// result is either right to the last kept digit or null, never a wrong number.
//
// Every function tolerates null pointers (a null operand is a null value; a null result
// pointer gives KC_DEC_INVALID) and never throws. A result may be the same object as an
// operand. Output arguments come first, as in KcDecToText(buffer, value).
#pragma once

#include "kxcommon/kc_base.h"

typedef struct KcDecimal {
  uint8_t bytes[16];
} KcDecimal;

#ifdef __cplusplus
static_assert(sizeof(KcDecimal) == 16, "KcDecimal is a 16-byte stored value");
#else
_Static_assert(sizeof(KcDecimal) == 16, "KcDecimal is a 16-byte stored value");
#endif

// Status results: 0 is success, anything else a failure that leaves a null result.
#define KC_DEC_OK 0
#define KC_DEC_NULL 1       // an operand is null (null in, null out)
#define KC_DEC_OVERFLOW 2   // the integer part does not fit, or a conversion is out of range
#define KC_DEC_DIVZERO 3    // division or MOD by zero
#define KC_DEC_SYNTAX 4     // the text is not a number
#define KC_DEC_INVALID 5    // bad argument: null result pointer, scale out of 0..28, NaN, infinity
#define KC_DEC_TRUNCATED 6  // the text did not fit the buffer, which is left empty

#define KC_DEC_MAX_SCALE 28
// Wide characters (terminator included) that KcDecToText may write; the longest text is
// "-7.9228162514264337593543950335" (31 characters).
#define KC_DEC_TEXT_SIZE 48

// Sets the value to the canonical null (isNull nonzero) or the canonical zero.
KCAPI void KcDecReset(KcDecimal* value, int isNull);
// 1 when the value is null (a null pointer or an ill-formed value counts as null).
KCAPI int KcDecIsNull(const KcDecimal* value);
// 1 when the value is zero at any scale and sign; 0 for null and nonzero values.
KCAPI int KcDecIsZero(const KcDecimal* value);
// Digits after the point (0-28); 0 for null.
KCAPI int KcDecScale(const KcDecimal* value);
// Significant digits the value needs as a database numeric: the coefficient's digit count,
// at least the scale and at least 1 (0.05 -> 2, 123.45 -> 5, 0 -> 1); 0 for null.
KCAPI int KcDecPrecision(const KcDecimal* value);

// Three-way comparison by numeric value: -1, 0 or 1. 1.50 equals 1.5 and -0 equals 0.
// A null sorts before every value; two nulls are equal.
KCAPI int KcDecCompare(const KcDecimal* a, const KcDecimal* b);

// result = a + b, a - b, a * b. The exact result's scale is kept when it fits:
// the larger scale of the operands for + and -, their sum for *.
KCAPI int KcDecAdd(KcDecimal* result, const KcDecimal* a, const KcDecimal* b);
KCAPI int KcDecSub(KcDecimal* result, const KcDecimal* a, const KcDecimal* b);
KCAPI int KcDecMul(KcDecimal* result, const KcDecimal* a, const KcDecimal* b);
// result = a / b. An exact quotient gets the smallest scale that holds it, but at least
// scale(a) - scale(b) (10 / 4 = 2.5, 1.00 / 1 = 1.00); an inexact one is rounded to as
// many digits as fit (1 / 3 = 0.3333333333333333333333333333). b = 0: KC_DEC_DIVZERO.
KCAPI int KcDecDiv(KcDecimal* result, const KcDecimal* a, const KcDecimal* b);
// result = a - b * trunc(a / b), exact; the sign follows a (-7 MOD 2 = -1). b = 0: KC_DEC_DIVZERO.
KCAPI int KcDecMod(KcDecimal* result, const KcDecimal* a, const KcDecimal* b);
// result = |value|, result = -value (the scale is kept).
KCAPI int KcDecAbs(KcDecimal* result, const KcDecimal* value);
KCAPI int KcDecNegate(KcDecimal* result, const KcDecimal* value);
// Rounds the value in place to `decimals` digits after the point (0-28), or extends its
// scale to that many: 2.345 -> 2.35 and 2 -> 2.00 with 2 decimals. Fails with KC_DEC_OVERFLOW
// (value null) when the extended coefficient does not fit; a null value stays null
// (KC_DEC_NULL).
KCAPI int KcDecRescale(KcDecimal* value, int decimals);

// Text: [blanks][+|-]digits[.digits][e|E[+|-]digits][blanks], at least one digit before the
// exponent; "," between two digits of the integer part is a thousands separator and is
// skipped ("1,234.5"). The value keeps the text's scale ("1.50" has scale 2), reduced by
// rounding when it is above 28 or more digits are given than fit. Anything else, a null
// text or an empty one gives KC_DEC_SYNTAX (KC_DEC_INVALID for null) and a null value.
KCAPI int KcDecFromText(KcDecimal* result, const wchar_t* text);
// As KcDecFromText, then rounded or extended to `decimals` digits as KcDecRescale does.
KCAPI int KcDecFromTextScaled(KcDecimal* result, const wchar_t* text, int decimals);
// Writes the plain form "-123.4500" keeping the scale (no exponent, no grouping, "0.05" with
// a leading zero, zero without a sign). A null value writes an empty text and gives
// KC_DEC_NULL. KcDecToText needs a buffer of KC_DEC_TEXT_SIZE characters; KcDecToTextN writes
// at most `capacity` characters including the terminator (an empty text and KC_DEC_TRUNCATED
// when the number does not fit: a cut-off number would read as another value).
KCAPI int KcDecToText(wchar_t* buffer, const KcDecimal* value);
KCAPI int KcDecToTextN(wchar_t* buffer, size_t capacity, const KcDecimal* value);

// From binary numbers. A double or float is taken by the shortest text that reads back as
// the same number (0.1 -> 0.1, 1e-5 -> 0.00001); NaN and infinities give KC_DEC_INVALID,
// magnitudes of 1e29 and more KC_DEC_OVERFLOW, both with a null result.
KCAPI int KcDecFromDouble(KcDecimal* result, double number);
KCAPI int KcDecFromFloat(KcDecimal* result, float number);
KCAPI int KcDecFromLong(KcDecimal* result, int32_t number);
KCAPI int KcDecFromUnsigned(KcDecimal* result, uint32_t number);
KCAPI int KcDecFromInt(KcDecimal* result, int64_t number);

// To binary numbers. Floating results are the nearest double or float to the exact value.
// Integer results are truncated toward zero (2.9 -> 2, -2.9 -> -2); a value outside the
// target's range gives KC_DEC_OVERFLOW. A null value gives KC_DEC_NULL. On failure the
// output is 0.
KCAPI int KcDecToDouble(double* out, const KcDecimal* value);
KCAPI int KcDecToFloat(float* out, const KcDecimal* value);
KCAPI int KcDecToLong(int32_t* out, const KcDecimal* value);
KCAPI int KcDecToUnsigned(uint32_t* out, const KcDecimal* value);
KCAPI int KcDecToInt(int64_t* out, const KcDecimal* value);
