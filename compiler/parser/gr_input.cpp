// Character input with its line counters, and the raw token buffer the scanners
// collect the text of the current token in.
#include <string.h>
#include <wchar.h>

#include "parser/gr_parser.h"
#include "parser/gr_trace.h"

// Gives the next character, or -1 at the end. Pushed text is read before the character source. A
// line advance marked earlier takes effect only here, so gr_line keeps giving the old line until
// the next read.
int gr_input(cm_parser* parser) {
  if (parser == nullptr) return -1;
  if (parser->line_advance_pending) {
    ++parser->line;
    if (parser->token_line_follows) parser->token_line = parser->line;
    parser->line_advance_pending = 0;
  }
  // Text that has been read to its end is released first, so the same call can go on to the
  // character source without a gap.
  if (parser->pushed_text != nullptr && parser->pushed_text[parser->pushed_index] == 0) {
    gr_free(parser, parser->pushed_text);
    parser->pushed_text = nullptr;
    parser->pushed_index = 0;
  }
  // The end is remembered: each later call gives -1 until gr_reset clears it, even if text has
  // been pushed meanwhile.
  if (parser->end_of_input) return -1;
  int ch;
  if (parser->pushed_text != nullptr) ch = parser->pushed_text[parser->pushed_index++];
  else ch = parser->char_source != nullptr ? parser->char_source() : 0;
  // A parser without a character source gets 0 above and so ends at once.
  if (ch > 0) {
    GR_TRACE(parser, GR_TRACE_INPUT, L"Lex input: %c\n", ch);
    return ch;
  }
  // 0 ends the input; so does a negative character, which no source should give.
  parser->end_of_input = 1;
  GR_TRACE(parser, GR_TRACE_INPUT, L"End of Lex input\n");
  return -1;
}

// New text is read after any pushed text still waiting, not before it. With "abc" pushed and one
// character read, pushing "de" makes "abcde" and the next character is still b.
int gr_push_input(cm_parser* parser, const wchar_t* text) {
  if (parser == nullptr || text == nullptr) return 0;
  const size_t added = wcslen(text);
  if (parser->pushed_text != nullptr && parser->pushed_text[parser->pushed_index] != 0) {
    // Still being read: append, so that the read index stays valid.
    const size_t have = wcslen(parser->pushed_text);
    void* grown = gr_realloc(parser, parser->pushed_text, (have + added + 1) * sizeof(wchar_t), parser->temp_subpool);
    if (grown == nullptr) return 0;
    parser->pushed_text = static_cast<wchar_t*>(grown);
    wmemcpy(parser->pushed_text + have, text, added + 1);
    return 1;
  }
  // The copy is made before the old text is freed, so a failure leaves the old state in place, and
  // text that points into the old buffer is still copied correctly.
  wchar_t* copy = gr_strdup(parser, text, parser->temp_subpool);
  if (copy == nullptr) return 0;
  gr_free(parser, parser->pushed_text);
  parser->pushed_text = copy;
  parser->pushed_index = 0;
  return 1;
}

int gr_line(const cm_parser* parser) { return parser != nullptr ? parser->line : 0; }

int gr_token_line(const cm_parser* parser) { return parser != nullptr ? parser->token_line : 0; }

void gr_set_line(cm_parser* parser, int line) {
  if (parser == nullptr) return;
  parser->line = line;
  parser->token_line = line;
}

// Only marks the advance; the next gr_input carries it out and leaves the token line alone. The
// mark is a flag and not a counter, so two marks before one read advance one line.
void gr_line_mark_off(cm_parser* parser) {
  if (parser == nullptr) return;
  parser->line_advance_pending = 1;
  parser->token_line_follows = 0;
}

// Like gr_line_mark_off, but the token line moves along with the current line.
void gr_line_mark_on(cm_parser* parser) {
  if (parser == nullptr) return;
  parser->line_advance_pending = 1;
  parser->token_line_follows = 1;
}

int gr_error_line(const cm_parser* parser) { return parser != nullptr ? parser->error_line : 0; }

// Keeps the first line of a series: 12 followed by 15 stays 12. Passing 0 clears it for the next
// one. gr_parse_basic sets the line counters back to this line when the input ends in an error
// state.
void gr_remember_error_line(cm_parser* parser, int line) {
  if (parser == nullptr) return;
  if (line == 0) parser->error_line = 0;
  else if (parser->error_line == 0) parser->error_line = line;
}

namespace {

// Room for `needed` characters in the raw token buffer; grows to `target` (at least
// `needed`) when it is short.
bool raw_room(cm_parser* parser, int32_t needed, int32_t target) {
  if (needed <= parser->raw_capacity) return true;
  if (target < needed) target = needed;
  void* grown =
      gr_realloc(parser, parser->raw_token, static_cast<size_t>(target) * sizeof(wchar_t), parser->perm_subpool);
  // On failure the old buffer and its capacity stay as they were, so the text collected so far is
  // not lost.
  if (grown == nullptr) return false;
  parser->raw_token = static_cast<wchar_t*>(grown);
  parser->raw_capacity = target;
  return true;
}

}  // namespace

int gr_token_add(cm_parser* parser, wchar_t ch) {
  if (parser == nullptr) return 0;
  // The buffer grows by raw_growth characters at a time: from capacity 0 and a growth of 32, the
  // first character makes room for 32.
  if (!raw_room(parser, parser->raw_length + 1, parser->raw_capacity + parser->raw_growth)) return 0;
  parser->raw_token[parser->raw_length++] = ch;
  return 1;
}

// Shortens the token being collected by one character. The character itself is only traced; it is
// not compared with the buffer and not put back into the input.
void gr_unput(cm_parser* parser, wchar_t ch) {
  if (parser == nullptr || parser->raw_length <= 0) return;
  --parser->raw_length;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Lex unput: %c\n", static_cast<int>(ch));
}

void gr_token_end(cm_parser* parser) {
  if (parser == nullptr) return;
  if (raw_room(parser, parser->raw_length + 1, parser->raw_capacity + parser->raw_growth)) {
    parser->raw_token[parser->raw_length] = 0;
    // The count includes the terminator, so "abc" gives 4 and an empty token 1, which leaves 0 to
    // mean that no token is finished. The next token is collected in the same buffer and
    // overwrites this text.
    parser->raw_finished = parser->raw_length + 1;
  } else {
    parser->raw_finished = 0;  // out of memory: no finished token
  }
  parser->raw_length = 0;
  GR_TRACE(parser, GR_TRACE_INPUT, L"End lex token.\n");
}

// Replaces the text being collected but does not finish it: raw_finished changes only when
// gr_token_end runs.
int gr_set_raw_token(cm_parser* parser, const wchar_t* text) {
  if (parser == nullptr || text == nullptr) return 0;
  const size_t length = wcslen(text);
  // Keeps the length plus its terminator within 32 bits before the cast below.
  if (length >= 0x7FFFFFF0u / sizeof(wchar_t)) return 0;
  const int32_t needed = static_cast<int32_t>(length) + 1;
  if (!raw_room(parser, needed, needed + parser->raw_growth)) return 0;
  wmemcpy(parser->raw_token, text, length + 1);
  parser->raw_length = static_cast<int32_t>(length);
  return 1;
}

void gr_token_restart(cm_parser* parser) {
  if (parser == nullptr) return;
  // Reopens the finished token for more characters. A count of 4 for "abc" gives length 3, so the
  // next character overwrites the terminator.
  parser->raw_length = parser->raw_finished > 0 ? parser->raw_finished - 1 : 0;
}

wchar_t* gr_get_raw_token(cm_parser* parser) {
  if (parser == nullptr) return nullptr;
  // Without a finished token the length is 1, so the caller gets an empty string; null is returned
  // just for a missing parser or when memory runs out.
  const int32_t length = parser->raw_finished > 0 && parser->raw_token != nullptr ? parser->raw_finished : 1;
  auto* copy =
      static_cast<wchar_t*>(gr_alloc(parser, static_cast<size_t>(length) * sizeof(wchar_t), parser->temp_subpool));
  if (copy == nullptr) return nullptr;
  if (length > 1) wmemcpy(copy, parser->raw_token, static_cast<size_t>(length));
  copy[length - 1] = 0;
  return copy;
}

void gr_free_raw_token(cm_parser* parser, wchar_t* copy) {
  if (parser != nullptr) gr_free(parser, copy);
}
