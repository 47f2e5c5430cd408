// Small in-place text operations: trimming blanks and the plain form of a text
// that is meant to hold a number.
//
// Blanks here are U+0020 only: tabs and other white space are kept, so that a
// text that starts with a tab keeps it. Every function tolerates a null text
// (nothing is done; the result is 0, or -1 where stated).
#pragma once

#include "kxcommon/kc_base.h"

// Modes of KcStrCleanInPlace and KcStrTrim (may be combined).
#define KC_TRIM_TRAILING 1
#define KC_TRIM_LEADING 2

// Cleans the text in place: mode KC_TRIM_TRAILING drops the trailing blanks,
// KC_TRIM_LEADING the leading ones (the rest moves to the front). Returns the new
// length.
KCAPI int KcStrCleanInPlace(wchar_t* text, int mode);

// Trims in place: mode 0 the trailing blanks, otherwise as KcStrCleanInPlace.
// Returns the new length.
KCAPI int KcStrTrim(wchar_t* text, int mode);

// Writes into `buffer` (`capacity` characters with the terminator; may be the
// text itself) the text rewritten without checking that it is a number: blanks
// and the user locale's thousands separator are dropped and its decimal
// separator becomes ".". Everything else is copied, so the result starts with
// whatever number the text starts with ("1.234,5" in a "," decimal locale gives
// "1234.5"; "12abc" stays "12abc"). Truncated safely. Returns the characters
// written, or -1 for a null buffer or text or a capacity below 1.
KCAPI int KcTextToPlainNumber(wchar_t* buffer, const wchar_t* text, int capacity);
// KcTextToPlainNumber's plain form whole: its length, or -1 (and an empty buffer) when
// the text gives no characters or the buffer cannot hold them all.
KCAPI int KcDecimalToText(wchar_t* buffer, int capacity, const wchar_t* text);
