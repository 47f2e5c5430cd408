// Number texts as users type them, in the locale's own form, and their plain form.
//
// A number text is: [blanks][+|-]digits[<decimal>digits][e|E[+|-]digits][blanks], where
// blanks are spaces and tabs, <decimal> is the locale's decimal separator, and at least
// one digit comes before the exponent (".5" and "5." are numbers). The integer part may
// group its digits with the locale's thousands separator: a first group of one to three
// digits, then groups of exactly three ("1,234,567"; not "1,23" nor "1234,567"), so
// that a text in another locale's form is not silently read as a different number.
// When the thousands separator is a no-break space, a plain space between groups is
// accepted as well. Anything else (an empty text, letters, a second sign or point,
// "1e", "inf") is no number.
//
// The plain form is the same number with "." as the decimal point, no grouping, no
// blanks and no "+": "-1234.5", "1.5e-3". It is never longer than the text it comes
// from, so a conversion may write over its own text.
//
// `locale` is a Windows locale id, 0 for the user's default; the functions without a
// locale use the user's default.
#pragma once

#include "kxcommon/kc_base.h"

// Results of KcNumberTextToPlain.
#define KC_NUMTEXT_OK 0
#define KC_NUMTEXT_TOO_SMALL 1     // the buffer is too small; it is left empty
#define KC_NUMTEXT_SYNTAX 2        // the text is no number; the buffer is left empty
#define KC_NUMTEXT_BAD_ARGUMENT 3  // null buffer or text, capacity < 1

// 1 when the text is a number, else 0 (also for a null text).
KCAPI int KcIsNumberText(const wchar_t* text);
KCAPI int KcIsNumberTextLocale(const wchar_t* text, uint32_t locale);
// The same test as KcIsNumberText.
KCAPI int KcNumberTextValid(const wchar_t* text);

// Where a text stops being a number: 0 when it is one, otherwise the 1-based position
// of the first character that does not fit (the length + 1 when the text ends too
// early, as "" or "1e" do); -1 for a null text.
KCAPI int KcNumberTextCheck(const wchar_t* text, uint32_t locale);

// Writes the plain form of the text into `buffer` of `capacity` characters (the buffer
// may be the text itself). KC_NUMTEXT_OK, or a failure that leaves an empty buffer.
KCAPI int KcNumberTextToPlain(wchar_t* buffer, const wchar_t* text, int capacity);
KCAPI int KcNumberTextToPlainLocale(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale);

// Rewrites a number text in place into its plain form and stores its value (the nearest
// double; an out-of-range magnitude gives an infinity, a tiny one 0) in `value` when it
// is not null. 1 on success; 0 when the text is no number, which leaves the text as it
// was and the value 0.
KCAPI int KcNumberTextToPlainDouble(wchar_t* text, double* value);
