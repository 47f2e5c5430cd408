// The script scanner: longest-match tokens of the main grammar over the context parser's
// character input. Words, punctuation, line ends and comments are matched here; numbers,
// dates, times and strings in lx_literals.cpp.
#include <windows.h>

#include <cstdarg>
#include <new>
#include <utility>

#include "context/cm_context.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_trace.h"
#include "messages/cm_errors.h"
#include "parser/gr_tokens.h"
#include "scanner/lx_internal.h"

namespace lx {

namespace {

// The single state behind the functions of the scanner. A second scan overwrites it, so an
// unfinished one has to be put aside with lx_save_state first.
State g_state;

// Trace category of the scanner's token lines.
constexpr int kTraceCategory = 11;

// '#' counts as a letter, which is how "#src" reaches scan_one as a word.
bool is_ident_start(int c) {
  if (c < 0) return false;
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c == '#' || c == '%';
  return lx_char_class(c) == 'z';
}

// With dashes on, "a-1" is one word, and a subtraction needs a blank before the dash; in plain
// mode it is three tokens.
bool is_ident_part(int c) { return is_ident_start(c) || is_digit(c) || (c == '-' && g_state.start == LX_START_DASHES); }

bool is_blank(int c) { return c == ' ' || c == '\t' || c == 26 || (c >= 0x80 && lx_char_class(c) == ' '); }

// Folds only `text`, and only its ASCII letters, so `lower` must be given in lower case. The whole
// text has to match: "#SRC" equals "#src", "#src1" does not.
bool equals_folded(const std::wstring& text, const wchar_t* lower) {
  size_t i = 0;
  for (; lower[i]; ++i) {
    if (i >= text.size()) return false;
    wchar_t c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<wchar_t>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return i == text.size();
}

int illegal_symbol(const std::wstring& text) {
  report(641, text.c_str());
  trace(L"Token = Illegal symbol - %s\n", text.c_str());
  return kNoToken;
}

// Queues the text of a word-like token (identifier, enumerated value, database parameter).
bool queue_text(const std::wstring& text) {
  // False when no copy could be made or the parser did not take it; lx_word_as_identifier then
  // keeps the keyword token.
  wchar_t* kept = keep_text(text.c_str(), text.size());
  return kept && gr_set_lex_string(g_state.parser, kept);
}

// Classifies a word: always-reserved words, then (with keywords on) the reserved words,
// else an identifier whose text is queued. Keywords are on again afterwards.
int word(const std::wstring& text) {
  State& s = g_state;
  const bool always = lx_find_always_reserved(text.c_str()) >= 0;
  int number = 0;
  if (always || s.keywords) number = lx_reserved_token(lx_find_reserved(text.c_str()));
  // Switching keywords off thus holds for one word only. Enumerated values and database parameters
  // do not come through here and leave the switch as it is.
  s.keywords = true;
  if (number) {
    if (tracing()) trace(L"Token = %hs\n", gr_token_name(s.parser, number));
    // This call clears lastKeywordToken, so it must come before the word is remembered below. An
    // always-reserved word stays forgotten and cannot be turned into an identifier later.
    token(number);
    // Kept in case the grammar turns out to want this word as a name after all.
    if (!always) {
      s.lastKeyword = text;
      s.lastKeywordToken = number;
    }
    return number;
  }
  queue_text(text);
  trace(L"Token = IDENT = \"%s\"\n", text.c_str());
  return token(TK_IDENTIFIER);
}

// Blank and comment-only lines give no token, so "a", two empty lines and "b" yield a single
// TK_CR. It does not go through token(), which would set tokenSinceLineEnd again and make the next
// empty line return a second TK_CR.
int line_end() {
  State& s = g_state;
  gr_line_mark_on(s.parser);
  s.atLineStart = true;
  if (!s.tokenSinceLineEnd) return kNoToken;
  s.lastKeywordToken = 0;
  s.tokenSinceLineEnd = false;
  gr_token_end(s.parser);
  trace(L"Token = CR\n");
  return TK_CR;
}

// "&" outside a literal: blanks, then a line end that continues the statement on the
// next line. Anything else makes the "&" an illegal symbol.
int continuation() {
  State& s = g_state;
  int c = read();
  while (c == ' ' || c == '\t') c = read();
  // The line feed of a CR LF pair must be taken here too; left in the input, it would reach
  // line_end() and end the statement that the "&" continues.
  if (c == '\r') {
    int next = read();
    if (next != '\n') unread(next);
    gr_line_mark_off(s.parser);
    return kNoToken;
  }
  if (c == '\n') {
    gr_line_mark_off(s.parser);
    return kNoToken;
  }
  unread(c);
  return illegal_symbol(L"&");
}

// Picks the longest of the punctuation tokens that start with `c`.
int punctuation(int c) {
  struct Pair {
    int second;
    int token;
  };
  // Takes one more character and keeps it only if it completes one of the pairs.
  auto longer = [](int single, std::initializer_list<Pair> pairs) {
    int next = take();
    for (const Pair& p : pairs)
      if (next == p.second) return p.token;
    // At the end of input take() added nothing to the match, so giving one back would return the
    // symbol's first character and scan it again.
    give_back(next < 0 ? 0 : 1);
    return single;
  };
  switch (c) {
    case '(':
      return TK_LPAREN;
    case ')':
      return TK_RPAREN;
    case '[':
      return TK_LBRAC;
    case ']':
      return TK_RBRAC;
    case ',':
      return TK_COMMA;
    case ';':
      return TK_SEMI;
    case '{':
      return TK_LCURLY;
    case '}':
      return TK_RCURLY;
    case '`':
      return TK_BACKQUOTE;
    case '!':
      return TK_BANG;
    case '*':
      return longer(TK_STAR, {{'=', TK_STAREQUAL}});
    case '/':
      return longer(TK_SLASH, {{'=', TK_SLASHEQUAL}});
    case '+':
      return longer(TK_PLUS, {{'=', TK_PLUSEQUAL}, {'+', TK_PLUSPLUS}});
    case '-':
      return longer(TK_DASH, {{'=', TK_DASHEQUAL}, {'-', TK_DASHDASH}});
    case '^':
      return longer(TK_CARET, {{'=', TK_CARETEQUAL}});
    case '=':
      return TK_EQUAL;
    case '>':
      return longer(TK_GT, {{'=', TK_GE}});
    case '<':
      return longer(TK_LT, {{'>', TK_NEQ}, {'=', TK_LE}});
    case ':':
      return longer(TK_COLON, {{':', TK_COLONCOLON}});
    case '|':
      // A lone "|" is no token: the 0 sends it on to illegal_symbol.
      return longer(0, {{'|', TK_VERTVERT}});
    case '.': {
      // Works in two steps: the second point must be in the match before a third is tried. "..x"
      // gives TK_DOTDOT with the x given back, "..." gives TK_ELLIPSIS.
      if (longer(0, {{'.', TK_DOTDOT}}) == 0) return TK_DOT;
      return longer(TK_DOTDOT, {{'.', TK_ELLIPSIS}});
    }
    default:
      return 0;
  }
}

// One match and its action: a token, kNoToken to go on, or 0 at the end of input.
int scan_one() {
  State& s = g_state;
  s.match.clear();
  const int c = take();
  if (c < 0) {
    // The last statement ends with a line end even when the text does not.
    if (s.atLineStart || s.endLineFed) return 0;
    // The next match reads this line feed and line_end() closes the statement. lx_unread lowers
    // the line count by one and the read raises it again, so lx_line does not change.
    s.endLineFed = true;
    lx_unread('\n');
    return kNoToken;
  }
  if (is_ident_start(c)) {
    int next = take();
    while (is_ident_part(next)) next = take();
    // Tested before the reserved words, so "end!" is an enumerated value too. The raw token keeps
    // the "!", the queued name drops it.
    if (next == '!') {
      gr_set_raw_token(s.parser, s.match.c_str());
      std::wstring name = s.match.substr(0, s.match.size() - 1);
      queue_text(name);
      trace(L"Token = ENUM_TOKEN = %s\n", name.c_str());
      return token(TK_ENUM_TOKEN);
    }
    if (next >= 0) give_back(1);
    gr_set_raw_token(s.parser, s.match.c_str());
    if (equals_folded(s.match, L"#src")) {
      skip_conditional_section();
      return kNoToken;
    }
    return word(s.match);
  }
  if (is_digit(c)) return scan_number(c);
  switch (c) {
    case '@': {
      // '%' and '-' end the name even where identifiers may hold them: "@a-b" is "@a", a dash and
      // "b". The queued text keeps its "@".
      int next = take();
      while (next >= 0 && next != '%' && next != '-' && (is_ident_part(next) || next == '@')) next = take();
      if (next >= 0) give_back(1);
      gr_set_raw_token(s.parser, s.match.c_str());
      queue_text(s.match);
      trace(L"Token = DBPARM = %s\n", s.match.c_str());
      return token(TK_DBPARM);
    }
    case '"':
    case '\'':
      // scan_string reads the body outside the match, so the raw token is the quote alone.
      gr_set_raw_token(s.parser, s.match.c_str());
      return scan_string(c);
    case '&':
      gr_set_raw_token(s.parser, s.match.c_str());
      return continuation();
    case '\n':
      return line_end();
    case '\r': {
      int next = take();
      if (next >= 0 && next != '\n') give_back(1);
      return line_end();
    }
    case 30: {
      int next = take();
      // Relies on four consecutive token numbers from TK_BRANCH1 on: '3' gives TK_BRANCH1 + 2.
      if (next >= '1' && next <= '4') return token(TK_BRANCH1 + (next - '1'));
      if (next >= 0) give_back(1);
      return illegal_symbol(s.match);
    }
    case '/': {
      int next = take();
      if (next == '*') {
        skip_block_comment();
        return kNoToken;
      }
      if (next == '/') {
        skip_line_comment();
        return kNoToken;
      }
      if (next >= 0) give_back(1);
      break;
    }
    case '.': {
      int next = take();
      if (next >= 0) give_back(1);
      if (is_digit(next)) return scan_point_number();
      break;
    }
    default:
      break;
  }
  if (is_blank(c)) return kNoToken;
  // The raw token is set only after this call, because punctuation() may lengthen the match.
  if (int number = punctuation(c)) {
    gr_set_raw_token(s.parser, s.match.c_str());
    if (tracing()) trace(L"Token = %hs\n", gr_token_name(s.parser, number));
    return token(number);
  }
  // A character outside the BMP is one symbol, not two halves.
  if (c >= 0xD800 && c <= 0xDBFF) {
    int next = take();
    if (!(next >= 0xDC00 && next <= 0xDFFF) && next >= 0) give_back(1);
  }
  return illegal_symbol(s.match);
}

}  // namespace

State& state() { return g_state; }

int take() {
  int c = lx_read_raw();
  if (c >= 0) g_state.match.push_back(static_cast<wchar_t>(c));
  return c;
}

// Works from the back of the match so that the characters are read again in their old order:
// giving back 2 of "1e+" pushes '+', then 'e', and 'e' is read next. A count above the match
// length stops at the empty match.
void give_back(size_t count) {
  State& s = g_state;
  while (count-- > 0 && !s.match.empty()) {
    lx_unread(s.match.back());
    s.match.pop_back();
  }
}

int token(int number) {
  State& s = g_state;
  s.lastKeywordToken = 0;
  s.tokenSinceLineEnd = true;
  s.atLineStart = false;
  gr_token_end(s.parser);
  return number;
}

KCPOOL context_pool() { return g_state.context ? g_state.context->pool : nullptr; }
KCSUBPOOL context_temp_subpool() { return g_state.context ? g_state.context->temp_subpool : nullptr; }

wchar_t* keep_text(const wchar_t* text, size_t length) {
  KCPOOL pool = context_pool();
  if (!pool) return nullptr;
  // Copies by length, so a zero character written as "~h00" in a literal does not cut the copy
  // short; the extra element holds the terminator.
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(pool, (length + 1) * sizeof(wchar_t), context_temp_subpool()));
  if (!copy) return nullptr;
  if (length) CopyMemory(copy, text, length * sizeof(wchar_t));
  copy[length] = 0;
  return copy;
}

void report(int id) { _cm_compiler_error(g_state.context, id); }
void report(int id, int number) { _cm_compiler_error(g_state.context, id, number); }
void report(int id, const wchar_t* text) { _cm_compiler_error(g_state.context, id, text); }
void report(int id, uint64_t number) { _cm_compiler_error(g_state.context, id, number); }

bool tracing() { return g_state.context && cm_tracing(g_state.context) && KcTraceCategoryEnabled(kTraceCategory); }

void trace(const wchar_t* format, ...) {
  if (!tracing()) return;
  va_list args;
  va_start(args, format);
  KcTracePrintV(kTraceCategory, format, args);
  va_end(args);
}

}  // namespace lx

// Matches without a token, reported errors among them, are passed over here, so the caller sees a
// token number or 0 for the end.
extern "C" int lx_scan(void) {
  lx::State& s = lx::state();
  if (!s.parser) return 0;
  try {
    for (;;) {
      int result = lx::scan_one();
      if (result != lx::kNoToken) return result;
    }
  } catch (...) {
    // Out of memory: end the input rather than let the failure unwind through the parser.
    return 0;
  }
}

// Must run before the first lx_scan of a text. With a null context the parser is null too, and
// scanning ends at once. lastKeyword may keep old text, since lastKeywordToken 0 marks it as
// unused.
extern "C" void lx_begin(struct cm_context* context) {
  lx::State& s = lx::state();
  s.context = context;
  s.parser = context ? context->parser : nullptr;
  s.start = context && (context->dashes_in_identifiers & 1) ? LX_START_DASHES : LX_START_PLAIN;
  s.pendingCount = 0;
  s.line = 1;
  s.keywords = true;
  s.tokenSinceLineEnd = false;
  s.atLineStart = false;
  s.endLineFed = false;
  s.lastKeywordToken = 0;
  s.match.clear();
}

extern "C" void lx_set_keywords(struct cm_context*, int on) { lx::state().keywords = on != 0; }

extern "C" int lx_keywords(void) { return lx::state().keywords ? 1 : 0; }

extern "C" int lx_word_as_identifier(int token) {
  lx::State& s = lx::state();
  // Works only for the most recent token, and only once: any later token or TK_CR clears
  // lastKeywordToken. The word is queued as it was written, not in the table's lower case.
  if (token <= 0 || token != s.lastKeywordToken || !s.parser) return token;
  s.lastKeywordToken = 0;
  if (!lx::queue_text(s.lastKeyword)) return token;
  lx::trace(L"Token = IDENT = \"%s\"\n", s.lastKeyword.c_str());
  return TK_IDENTIFIER;
}

extern "C" struct cm_context* lx_context(void) { return lx::state().context; }

extern "C" int lx_line(void) { return lx::state().line; }

// Beyond ASCII there are three classes: 'z' for letters, ' ' for spaces and 7 for the rest, which
// scan_one reports as illegal outside literals and comments.
extern "C" int lx_char_class(int ch) {
  if (ch < 0x80) return ch;  // ASCII (and -1, the end) is its own class
  if (ch > 0xFFFF) return 7;
  const wchar_t c = static_cast<wchar_t>(ch);
  if (IsCharAlphaW(c)) return 'z';
  WORD type = 0;
  if (GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_SPACE)) return ' ';
  return 7;
}

extern "C" int lx_read_raw(void) {
  lx::State& s = lx::state();
  if (!s.parser) return -1;
  // Characters given back come first, the last one returned being read first.
  int c = s.pendingCount > 0 ? s.pending[--s.pendingCount] : gr_input(s.parser);
  if (c < 0) return -1;
  if (c == '\n') ++s.line;
  gr_token_add(s.parser, static_cast<wchar_t>(c));
  return c;
}

extern "C" int lx_read_class(void) { return lx_char_class(lx_read_raw()); }

extern "C" int lx_unread(int ch) {
  lx::State& s = lx::state();
  // Lets callers hand back whatever read() gave them without testing for the end.
  if (ch < 0) return 0;  // the end of input stays the end
  if (s.pendingCount >= LX_MAX_MATCH || !s.parser) return -1;
  s.pending[s.pendingCount++] = ch;
  // Undoes the count made in lx_read_raw, just as gr_unput follows gr_token_add; a character read,
  // returned and read again counts once.
  if (ch == '\n') --s.line;
  gr_unput(s.parser, static_cast<wchar_t>(ch));
  return 0;
}

// The copy includes the characters read ahead, but context and parser are copied as pointers and
// must still exist on restoring. Null means memory ran out. The caller owns the result until
// lx_restore_state frees it.
extern "C" void* lx_save_state(void) {
  try {
    return new lx::State(lx::state());
  } catch (...) {
    return nullptr;
  }
}

// Frees `saved`, so each saved state can be restored only once; null leaves the current state
// unchanged.
extern "C" void lx_restore_state(void* saved) {
  if (!saved) return;
  auto* state = static_cast<lx::State*>(saved);
  lx::state() = std::move(*state);
  delete state;
}
