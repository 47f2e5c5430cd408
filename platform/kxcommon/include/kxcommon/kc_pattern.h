// Match patterns: compile a pattern once, then test texts against it.
//
// The language (letter case counts; characters are Unicode code points, a surrogate
// pair is one character):
//   ^        at the very start of the pattern: the match must begin at the text's start
//   $        at the very end of the pattern: the match must end at the text's end
//   .        any one character
//   [abc]    one of the characters listed; [a-z] a range; [^a-z] any character not
//            listed; inside the brackets "\" escapes the next character, and "-" first
//            or last is itself
//   *  +  ?  the item before it zero or more times, one or more times, at most once
//   \c       the character c itself ("\." a full stop, "\\" a backslash)
// Every other character, "^" and "$" elsewhere included, stands for itself. Without
// anchors the pattern may match anywhere in the text; an empty pattern matches every
// text. Invalid: a repetition with nothing to repeat ("*a", "^*", "a**"), an
// unclosed or empty class ("[a", "[]"), a reversed range ("[z-a]") and a trailing "\".
//
// KcPatternCompile writes the compiled form, a self-contained wide text that callers
// may copy and store, into `buffer` of `capacity` characters; it needs at most
// KC_PATTERN_CAPACITY(length of the pattern) characters. Results: KC_PATTERN_OK,
// KC_PATTERN_TOO_SMALL (grow the buffer and compile again), KC_PATTERN_INVALID,
// KC_PATTERN_BAD_ARGUMENT (null buffer or pattern, capacity < 1). The buffer is left
// empty on failure.
//
// KcPatternMatch answers 1 when the text matches and 0 when it does not, and also for a
// null text or compiled pattern. A pattern text that was never compiled is compiled on
// the fly (an invalid one matches nothing). Matching takes time proportional to the
// text's length times the pattern's, whatever the pattern.
#pragma once

#include "kxcommon/kc_base.h"

#define KC_PATTERN_OK 0
#define KC_PATTERN_TOO_SMALL 1
#define KC_PATTERN_INVALID 2
#define KC_PATTERN_BAD_ARGUMENT 3

#define KC_PATTERN_CAPACITY(length) (2 * (length) + 2)

KCAPI int KcPatternCompile(wchar_t* buffer, const wchar_t* pattern, int capacity);
KCAPI int KcPatternMatch(const wchar_t* text, const wchar_t* compiled);
