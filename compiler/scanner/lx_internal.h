// Inside the script scanner: its module-wide state and the helpers its parts share.
#pragma once

#include <cstdint>
#include <string>

#include "parser/gr_parser.h"
#include "scanner/lx_scanner.h"

namespace lx {

// Result of one match whose action returns no token (blanks, comments, errors).
constexpr int kNoToken = -2;

// Literal strings keep at most this many characters; the rest is read and dropped.
constexpr size_t kMaxStringLength = 60000;

struct State {
  cm_context* context = nullptr;
  cm_parser* parser = nullptr;
  int start = LX_START_PLAIN;      // start condition: plain or dashes in identifiers
  int pending[LX_MAX_MATCH] = {};  // characters read ahead; the last one is read next
  int pendingCount = 0;
  int line = 1;                    // lines counted by the scanner's reads
  bool keywords = true;            // reserved words recognised
  bool tokenSinceLineEnd = false;  // a token was returned since the last line end
  bool atLineStart = false;        // the last thing scanned was a line end
  bool endLineFed = false;         // the end of input was given its closing line feed
  std::wstring match;              // text of the current match
  std::wstring lastKeyword;        // text of the last token when it was a reserved word
  int lastKeywordToken = 0;        // that token; 0 when the last token was anything else
};

State& state();

// Reads the next character into the current match (-1 at the end, which adds nothing).
int take();
// Gives the last `count` characters of the current match back to the input.
void give_back(size_t count);
// Reads a character for an action (not part of the match text); -1 at the end.
inline int read() { return lx_read_raw(); }
inline void unread(int ch) { lx_unread(ch); }

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int hex_value(int c) { return is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10; }
inline bool is_line_end(int c) { return c == '\n' || c == '\r'; }

// Context services the scanner uses.
KCPOOL context_pool();
KCSUBPOOL context_temp_subpool();
// A copy of `text` that lives until the compile's temporary memory is released; null when
// memory is exhausted.
wchar_t* keep_text(const wchar_t* text, size_t length);
// Reports message `id` of the compiler's message table with the argument its format takes.
void report(int id);
void report(int id, int number);
void report(int id, const wchar_t* text);
void report(int id, uint64_t number);

// Trace lines at the scanner's category when tracing is on for the context.
bool tracing();
void trace(const wchar_t* format, ...);

// Token returned by a rule: marks the token since the line end and finishes the raw token.
int token(int number);

// Literal actions; each returns the token with its value queued, or kNoToken.
int scan_number(int first);       // the match begins with the digit `first`
int scan_point_number();          // the match is "." and a digit follows
int scan_string(int delimiter);   // the match is the opening quote
void skip_block_comment();        // the match is "/*"
void skip_line_comment();         // the match is "//"
void skip_conditional_section();  // the match is "#src"

}  // namespace lx
