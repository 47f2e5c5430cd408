// Display formats: compile a format text once, then format numbers, date-times and
// texts with it.
//
// The language. A format has sections separated by ";": for numbers up to four,
// positive;negative;zero;null; for date-times and texts up to two, value;null. A
// negative number with no negative section gets a leading "-" (unless it shows as
// zero), a zero with no zero section uses the first section, and a null value with
// no null section gives an empty text; an empty section gives an empty text.
// Everywhere:
//   "text"   literal text              \c        the character c
//   [GENERAL] the natural form         (an empty format is [GENERAL])
//   [RED] [BLUE] [GREEN] [BLACK] [WHITE] [YELLOW] [MAGENTA] [CYAN] [COLOR=n]
//            the section's colour (n a decimal COLORREF), shown by no character;
//            the formatters return it
// Numbers:
//   0 a digit, # a digit when needed, ? a digit or a blank; "." the decimal point
//   (the locale's separator is written); "," between digits groups thousands (the
//   locale's separator), after the last digit divides by 1000; % multiplies by 100
//   and is written; e+00 E+00 e-00 E-00 an exponent ("+" always signs, "-" only
//   negative exponents; the digits after it give the exponent's width);
//   [CURRENCY] the locale's currency symbol. [GENERAL] gives the shortest natural
//   form up to 15 significant digits: 3.5, 1234567, 1.5e+20. Rounding is half away
//   from zero on the value's 15 significant digits, so 1.005 with "0.00" is 1.01.
// Date-times (codes in any case):
//   d dd (day), ddd dddd (weekday name), m mm (month; minutes right after an hour or
//   right before a second), mmm mmmm (month name), yy yyyy, h hh (12-hour when the
//   section has AM/PM, else 24-hour), s ss, f to ffffff (fraction of the second,
//   truncated), AM/PM am/pm A/P a/p; [SHORTDATE] [LONGDATE] [TIME] the locale's
//   forms; [GENERAL] the short date, followed by the time when the value has a time
//   part that is not 00:00:00.000000 (a pure time gives the time alone). Names come
//   from the locale. Codes of a missing part show its zero value (1900-01-01 or
//   00:00:00). Other characters are literal.
// Texts: @ the next character of the text (placeholders past its end give nothing,
//   characters past the last placeholder are not shown); [GENERAL] the whole text.
//
// The compiled form is a self-contained wide text (separators, locale and names
// are settled when compiling); callers copy and store it freely. It holds no
// U+0020 character.
//
// Compile functions write the compiled form into `buffer` of `capacity` characters.
// Results: KC_FORMAT_OK, KC_FORMAT_TOO_SMALL (grow the buffer and compile again),
// KC_FORMAT_INVALID (the text is no valid format), KC_FORMAT_BAD_ARGUMENT (null
// buffer or text). `locale` is a Windows locale id, 0 for the user's default.
//
// Formatters write into `buffer` of `capacity` characters, truncating safely and
// always terminating (nothing for a null buffer or capacity < 1). They never fail:
// a null compiled format is [GENERAL], and a format text that was never compiled is
// compiled leniently on the fly. They return the colour the section used names, or
// 0 when it names none.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"

#define KC_FORMAT_OK 0
#define KC_FORMAT_TOO_SMALL 1
#define KC_FORMAT_INVALID 2
#define KC_FORMAT_BAD_ARGUMENT 3

// Formatter flags.
#define KC_FORMAT_NULL 1      // the value is no value: the null section shows
#define KC_FORMAT_NULL_ALT 2  // date-times: the same as KC_FORMAT_NULL
#define KC_FORMAT_GIVEN 4     // the format is the user's own (no other effect)

KCAPI int KcFormatCompileNumber(wchar_t* buffer, const wchar_t* text, int capacity);
KCAPI int KcFormatCompileNumberLocale(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale);
// The lenient compile, for formats written in expressions: every text compiles.
// Unknown [keywords], an open quote, a trailing "\" and a fifth section are taken as
// literal text (or dropped) instead of being faults;
// a second decimal point or exponent is text, a [GENERAL] among digits is dropped.
KCAPI int KcFormatCompileNumberLocaleAlt(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale);
KCAPI int KcFormatCompileDateTime(wchar_t* buffer, const wchar_t* text, int capacity);
KCAPI int KcFormatCompileDateTimeLocale(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale);
KCAPI int KcFormatCompileString(wchar_t* buffer, const wchar_t* text, int capacity);

// `flags`: KC_FORMAT_NULL for no value; `value` is then ignored.
KCAPI uint32_t KcFormatNumber(wchar_t* buffer, int capacity, const wchar_t* compiled, double value, int flags);
// No value: KC_FORMAT_NULL or KC_FORMAT_NULL_ALT in `flags`, a null `value`, or a
// value with neither part.
KCAPI uint32_t KcFormatDateTime(wchar_t* buffer, int capacity, const wchar_t* compiled, const KcDateTime* value,
                                int flags);
// No value: `isNull` nonzero or a null `text`.
KCAPI uint32_t KcFormatString(wchar_t* buffer, int capacity, const wchar_t* compiled, const wchar_t* text, int isNull);

// Decimals and reals with a number format: the same sections, null section and colour
// as KcFormatNumber, but from the value's exact digits, with no binary rounding: every
// digit of a decimal is kept ("#,##0.00" shows 12345678901234567890.12 in full) and a
// real is taken by the shortest text that reads back as the same float (0.1f is 0.1).
// Rounding to the format's decimals is half away from zero. [GENERAL] writes every
// digit without exponent or grouping and without trailing fraction zeros (1.50 -> 1.5).
// No value: KC_FORMAT_NULL in `flags`, a null pointer, or a null decimal.
KCAPI uint32_t KcFormatDec(wchar_t* buffer, int capacity, const wchar_t* compiled, const KcDecimal* value, int flags);
KCAPI uint32_t KcFormatReal(wchar_t* buffer, int capacity, const wchar_t* compiled, const float* value, int flags);
// Whether a decimal is too large for the plain number form used in statement literals,
// where numbers past the 32-bit range take an exponent format: 1 when its magnitude
// exceeds 2147483647, else 0 (also for null).
KCAPI int KcDecPrepareFormat(const KcDecimal* value);
