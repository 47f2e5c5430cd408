// The Korlang script scanner: turns the text read through the context parser's character
// input into main-grammar tokens, queueing each token's value in the parser's value queue
// before the token is returned.
//
// The scanner keeps its state module-wide (one scan at a time in the process): lx_begin binds
// it to a context before each parse, and lx_scan, the parser's token function, reads from that
// context's parser. A compile nested inside another (a namespace block during a script compile)
// brackets itself with lx_save_state / lx_restore_state.
#pragma once

#include <stdint.h>
#include <wchar.h>

struct cm_context;

#ifdef __cplusplus
extern "C" {
#endif

// Start conditions: plain, and with dashes allowed inside identifiers.
#define LX_START_PLAIN 2
#define LX_START_DASHES 4

// Characters that can be pushed back (read ahead) at most.
#define LX_MAX_MATCH 300

// Next token number of the main grammar, 0 at the end of input (and when no context is bound).
int lx_scan(void);

// Binds the scanner to `context` and resets it for a new parse: line 1, keywords on, flags
// cleared, nothing read ahead, previous character a line feed, start condition by the
// context's dashes-in-identifiers option.
void lx_begin(struct cm_context* context);

// The grammar actions switch reserved-word recognition off for the next word (after a
// member-access dot and similar positions); classifying a word switches it on again. The six
// always-reserved words (dynamic, event, function, post, static, trigger) stay reserved.
void lx_set_keywords(struct cm_context* context, int on);
// 1 while reserved words are recognised.
int lx_keywords(void);
// For a switch that comes after the parse already read the next word: when `token` is the
// reserved word (not always reserved) the scanner returned last, the word's text is queued
// and IDENTIFIER is returned; any other token is returned as it is.
int lx_word_as_identifier(int token);

// The context the scanner is bound to, or null.
struct cm_context* lx_context(void);

// Index of `word` (any letter case) in the reserved-word table, or -1.
int lx_find_reserved(const wchar_t* word);
// Index of `word` in the table of the six always-reserved words, or -1.
int lx_find_always_reserved(const wchar_t* word);
// Token number of reserved-word table entry `index`, 0 for a bad index.
int lx_reserved_token(int index);
// Lower-case word of reserved-word table entry `index`, null for a bad index.
const wchar_t* lx_reserved_word(int index);
// Number of entries of the reserved-word table.
int lx_reserved_count(void);

// 1 when `word` is a reserved word of Korlang, else 0 (also for null). The first argument is
// not read. Exported by kxcompiler at ordinal 8.
int cm_is_word_reserved(void* unused, const wchar_t* word);

// Character class of `ch`: an ASCII character is its own class, any other letter 'z' (so
// letters of every script make identifiers), any other space ' ' (a blank), any other
// character 7 (an illegal symbol). -1 (the end) stays -1.
int lx_char_class(int ch);

// Character input of the scanner. lx_read_raw reads the next character (from the read-ahead
// when there is one, else gr_input), counts a line on a line feed and appends it to the
// parser's raw token; it returns -1 at the end of input. lx_read_class does the same and
// returns the character's class. lx_unread pushes `ch` back (at most LX_MAX_MATCH pending,
// more are refused with -1), uncounts a pushed-back line feed and drops the character from
// the raw token; 0 on success.
int lx_read_raw(void);
int lx_read_class(void);
int lx_unread(int ch);

// Line counted by the scanner (1 for the first line).
int lx_line(void);

// Saves the scanner's whole state and returns it (null when out of memory); lx_restore_state
// puts a saved state back and frees it (null does nothing).
void* lx_save_state(void);
void lx_restore_state(void* saved);

#ifdef __cplusplus
}
#endif
