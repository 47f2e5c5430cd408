// The report-syntax scanner: cuts report sources, modify texts and expressions into
// tokens that the readers take by kind.
//
// Lexical rules (the text is zero-terminated UTF-16):
// - Blanks, tabs, CR, LF, VT and FF separate tokens; /* ... */ is a comment and
//   separates tokens too. Lines end at LF, CR LF or a lone CR.
// - word (0): a letter or "_", then letters, digits, "_" and "."; non-ASCII letters
//   and surrogate pairs count as letters ("PRINT.MARGIN.LEFT", "header.1").
// - numbers carry no sign ("-" is its own punctuation token):
//   integer (3) digits; real (4) digits with a fraction (".5", "1.5") and/or an
//   exponent ("1e5", "2.5E-3"); decimal (5) digits with an optional fraction and no
//   exponent that hold more than 15 significant digits, more than a double keeps.
// - date (16) "yyyy-mm-dd", time (17) "h:mm", "h:mm:ss", "h:mm:ss:f" or "h:mm:ss.f"
//   (one or two hour digits, one to six fraction digits), date-time (18) a date, one
//   blank and a time. None of them may be followed directly by a letter, digit, "_"
//   or "."; otherwise the digits are read as plain numbers.
// - quoted string (6) between double or single quotes; "~" takes the next character
//   as it stands, except ~t (tab), ~n (line feed) and ~r (carriage return). The token
//   text has neither quotes nor escape marks.
// - "#" and digits (15), the text holding the digits; a "." directly after it is
//   kind 7 ("#3.original" gives 15 "3", 7 ".", 0 "original").
// - "(" is kind 9, ")" kind 10; the punctuation (1) "<=", ">=", "<>", "[-", "])" and
//   "]," is glued into one token; any other character is a one-character
//   punctuation token.
// - An unterminated string or comment is one bad token (13) holding the rest of the
//   text as it stands; no reader asks for it, so the reader's error position points
//   at its start.
// - end of text (12) can be taken any number of times; its text is empty.
//
// A scanner is used by one thread at a time.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

typedef struct KcLex* KCLEX;

// What KcLexTakeValue gives: a block of the scanner's pool (and sub-pool) holding a
// reference count and the token's zero-terminated text. The taker owns one reference
// and drops it with KcLexRelease (or by hand, freeing the block with KcPoolFree into
// the scanner's pool when the count reaches 0).
typedef struct KcLexToken {
  int32_t refCount;
  wchar_t text[1];
} KcLexToken;

enum {
  KC_LEX_WORD = 0,
  KC_LEX_PUNCT = 1,
  KC_LEX_INTEGER = 3,
  KC_LEX_REAL = 4,
  KC_LEX_DECIMAL = 5,
  KC_LEX_STRING = 6,
  KC_LEX_COLUMN_PERIOD = 7,
  KC_LEX_OPEN = 9,
  KC_LEX_CLOSE = 10,
  KC_LEX_END = 12,
  KC_LEX_BAD = 13,
  KC_LEX_COLUMN = 15,
  KC_LEX_DATE = 16,
  KC_LEX_TIME = 17,
  KC_LEX_DATETIME = 18
};

// Opens a scanner over a copy of `text` (null reads as an empty text); token records
// come from `pool` and `sub` (0 for the pool itself). Null without a pool or memory.
KCAPI KCLEX KcLexOpen(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text);
// Makes "~" and three decimal digits from 001 to 255 in a quoted string give that
// character ("~060" is "<"), as posted page contexts write it; other digits after "~"
// keep the plain rule. Only before the first token is looked at: 1 when set, else 0.
KCAPI int KcLexSetNumericEscapes(KCLEX scanner, int on);
// Closes the scanner, dropping its reference to every token still pushed back (so
// close it before its sub-pool). Taken records outlive it.
KCAPI void KcLexClose(KCLEX scanner);

// When the next token is of `kind`, consumes it and gives its record (count 1, or the
// pushed-back record with the reference the scanner held); otherwise gives null and
// consumes nothing.
KCAPI KcLexToken* KcLexTakeValue(KCLEX scanner, int kind);
// When the next token is of `kind`, consumes it and copies its text (as
// KcLexTakeValue's record holds it), zero-terminated, into `buffer` when it fits in
// `capacity` units; gives the text's length whether it fitted or not. Gives -1 and
// consumes nothing when the next token is of another kind. No record is made: the
// reader that only looks at a token's text spares a block of the pool.
KCAPI int KcLexTakeText(KCLEX scanner, int kind, wchar_t* buffer, size_t capacity);
// When the next token is of `kind`, consumes it and gives 1; otherwise 0.
KCAPI int KcLexTakeToken(KCLEX scanner, int kind);
// The kind of the next token without consuming it (-1 for a null scanner).
KCAPI int KcLexNextKind(KCLEX scanner);

// Gives a token back: the next take sees it again with the kind it was taken as.
// Several may be given back; the last one given back comes first. With `handOver`
// nonzero (the usual 1) the scanner takes over the caller's reference; with 0 it adds
// one of its own and the caller keeps its reference. Gives 0, leaving the reference
// with the caller, for a null scanner or token or when memory is exhausted.
KCAPI int KcLexPushBack(KCLEX scanner, KcLexToken* token, int handOver);

// Moves the scanner back over the last `characters` source characters of the token
// taken last, so that they are read again (the rest of a glued "])" after its "]" is
// taken). Only while that token is the last thing read and nothing is pushed back;
// gives 0 otherwise, or when `characters` is not between 1 and the token's length.
KCAPI int KcLexBackUp(KCLEX scanner, int characters);

// Line and column (both from 1; a column counts UTF-16 units, a tab is one) of the
// start of the next token, a pushed-back one included. 0 for a null scanner.
KCAPI int KcLexLine(KCLEX scanner);
KCAPI int KcLexColumn(KCLEX scanner);

// Adds a reference to a token record; gives the new count.
KCAPI int32_t KcLexAddRef(KcLexToken* token);
// Drops a reference, freeing the record into `pool` (the scanner's) at 0; gives the
// count left. A null token gives 0.
KCAPI int32_t KcLexRelease(KCPOOL pool, KcLexToken* token);
