// The scanner's literal actions: numbers, dates, times and strings, and the skipping of
// comments and conditional source sections.
#include <charconv>
#include <cmath>
#include <string>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "parser/gr_tokens.h"
#include "scanner/lx_internal.h"

namespace lx {

namespace {

constexpr uint64_t kMaxUnsigned64 = 0xFFFFFFFFFFFFFFFFull;
constexpr const wchar_t* kMaxUnsigned64Text = L"18446744073709551615";

// Takes one more character when `accept` says so; else gives it back. True when taken.
template <typename Predicate>
bool take_if(Predicate accept) {
  int c = take();
  if (c >= 0 && accept(c)) return true;
  if (c >= 0) give_back(1);
  return false;
}

bool take_char(int wanted) {
  return take_if([wanted](int c) { return c == wanted; });
}

bool take_digits(int count) {
  for (int i = 0; i < count; ++i)
    if (!take_if(is_digit)) return false;
  return true;
}

// Takes every further digit; returns how many.
size_t take_digit_run() {
  size_t n = 0;
  while (take_if(is_digit)) ++n;
  return n;
}

void back_to(size_t length) {
  State& s = state();
  if (s.match.size() > length) give_back(s.match.size() - length);
}

// An exponent: "e" or "E", an optional sign and at least one digit. Gives back what it read
// when there is none.
bool take_exponent() {
  const size_t mark = state().match.size();
  if (!take_if([](int c) { return c == 'e' || c == 'E'; })) return false;
  take_if([](int c) { return c == '+' || c == '-'; });
  if (take_digit_run() > 0) return true;
  back_to(mark);
  return false;
}

int digit_value(const std::wstring& text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = 0; i < count; ++i) value = value * 10 + (text[at + i] - '0');
  return value;
}

int month_length(int year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
      return 31;
  }
}

// Keeps a date-time value in the compile's temporary memory and queues it.
template <typename Queue>
void queue_datetime(const KcDateTime& value, Queue queue) {
  KCPOOL pool = context_pool();
  auto* kept = pool ? static_cast<KcDateTime*>(KcPoolAlloc(pool, sizeof(KcDateTime), context_temp_subpool())) : nullptr;
  if (kept) *kept = value;
  queue(state().parser, kept);
}

// "hh:mm:ss" with an optional fraction of up to six digits.
int time_token() {
  const std::wstring& text = state().match;
  const int hour = digit_value(text, 0, 2), minute = digit_value(text, 3, 2), second = digit_value(text, 6, 2);
  int32_t micro = 0;
  bool valid = hour <= 23 && minute <= 59 && second <= 59;
  if (text.size() > 8) {
    const size_t digits = text.size() - 9;
    if (digits > 6) {
      valid = false;
    } else {
      micro = digit_value(text, 9, digits);
      for (size_t i = digits; i < 6; ++i) micro *= 10;
    }
  }
  KcDateTime value{};
  if (!valid || KcDateTimeMake(&value, 0, 0, 0, hour, minute, second, micro) != KC_DT_OK) {
    report(683);
    KcDateTimeMake(&value, 0, 0, 0, 0, 0, 0, 0);
  }
  queue_datetime(value, gr_set_lex_time);
  trace(L"Token = TIME_TOKEN = %s\n", text.c_str());
  return token(TK_TIME_TOKEN);
}

// "yyyy-mm-dd"; the time part is 00:00:00.
int date_token() {
  const std::wstring& text = state().match;
  const int year = digit_value(text, 0, 4), month = digit_value(text, 5, 2), day = digit_value(text, 8, 2);
  const bool valid = month >= 1 && month <= 12 && day >= 1 && day <= month_length(year, month);
  KcDateTime value{};
  // Year 0 passes the field checks but is no year of the calendar: it is as invalid.
  if (!valid || KcDateTimeMake(&value, year, month, day, 0, 0, 0, 0) != KC_DT_OK) {
    report(684);
    KcDateTimeMake(&value, 0, 0, 0, 0, 0, 0, 0);
  }
  queue_datetime(value, gr_set_lex_date);
  trace(L"Token = DATE_TOKEN = %s\n", text.c_str());
  return token(TK_DATE_TOKEN);
}

int integer_token() {
  State& s = state();
  const std::wstring& text = s.match;
  if (text.size() > 20 || (text.size() == 20 && text > kMaxUnsigned64Text)) {
    report(682, kMaxUnsigned64);
    gr_set_lex_integer(s.parser, static_cast<int32_t>(kMaxUnsigned64 & 0xFFFFFFFFu));
    trace(L"Token = INT_TOKEN = %lu\n", 0xFFFFFFFFul);
    return token(TK_INT_TOKEN);
  }
  uint64_t value = 0;
  for (wchar_t c : text) value = value * 10 + static_cast<uint64_t>(c - '0');
  if (text.size() > 10 || value > 0xFFFFFFFFull) {
    gr_set_lex_longlong(s.parser, static_cast<int64_t>(value));
    trace(L"Token = LONGLONG_TOKEN = %I64d\n", static_cast<int64_t>(value));
    return token(TK_LONGLONG_TOKEN);
  }
  gr_set_lex_integer(s.parser, static_cast<int32_t>(static_cast<uint32_t>(value)));
  trace(L"Token = INT_TOKEN = %lu\n", static_cast<unsigned long>(value));
  return token(TK_INT_TOKEN);
}

int decimal_token() {
  State& s = state();
  KCPOOL pool = context_pool();
  auto* value = pool ? static_cast<KcDecimal*>(KcPoolAlloc(pool, sizeof(KcDecimal), context_temp_subpool())) : nullptr;
  if (value) KcDecFromText(value, s.match.c_str());
  gr_set_lex_decimal(s.parser, value);
  trace(L"Token = DECIMAL_TOKEN = ??\n");
  return token(TK_DECIMAL_TOKEN);
}

// A number with an exponent: single precision when it fits a float's normal range and
// has at most six digits after the point, else double precision.
int real_token() {
  State& s = state();
  const std::wstring& text = s.match;
  std::string narrow(text.begin(), text.end());  // digits, ".", "e", signs: all ASCII
  double value = 0;
  // Read without any locale: the decimal point is always ".".
  const std::errc error = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value).ec;
  if (error == std::errc::result_out_of_range) {
    // Beyond the double range: the exponent's sign tells overflow from underflow.
    const size_t e = narrow.find_first_of("eE");
    value = e != std::string::npos && narrow[e + 1] == '-' ? 0.0 : HUGE_VAL;
  }
  size_t fraction = 0;
  const size_t point = text.find(L'.');
  if (point != std::wstring::npos) {
    for (size_t i = point + 1; i < text.size() && is_digit(text[i]); ++i) ++fraction;
  }
  if (value >= 1.1754944e-38 && value <= 3.4028235e38 && fraction <= 6) {
    gr_set_lex_float(s.parser, static_cast<float>(value));
    trace(L"Token = FLOAT_TOKEN = %s = value = %f\n", text.c_str(), value);
    return token(TK_FLOAT_TOKEN);
  }
  gr_set_lex_double(s.parser, value);
  trace(L"Token = DOUBLE_TOKEN = %s = value = %g\n", text.c_str(), value);
  return token(TK_DOUBLE_TOKEN);
}

// Appends a character to a literal unless it is full (then the first overflow warns once).
struct LiteralText {
  std::wstring text;
  bool warned = false;

  void add(int c) {
    if (text.size() < kMaxStringLength) {
      text.push_back(static_cast<wchar_t>(c));
    } else if (!warned) {
      warned = true;
      report(694);
    }
  }
};

// Reads up to `most` digits accepted by `accept` (at least `least`), accumulating the value
// in `base`. The first character that is no digit is given back. False when fewer than
// `least` digits came.
template <typename Accept, typename Value>
bool escape_digits(int least, int most, int base, Accept accept, Value digit, int& value) {
  value = 0;
  int n = 0;
  for (; n < most; ++n) {
    int c = read();
    if (c < 0 || !accept(c)) {
      unread(c);
      break;
    }
    value = value * base + digit(c);
  }
  return n >= least;
}

// The character an escape stands for, or -1 after a bad escape (reported). `c` is the
// character after the tilde, not a line end and not the end of input.
int escape(int c) {
  int value = 0;
  switch (c) {
    case 'n':
      return '\n';
    case 't':
      return '\t';
    case 'v':
      return 11;
    case 'r':
      return '\r';
    case 'f':
      return 12;
    case 'b':
      return 8;
    case 'h':
      if (!escape_digits(2, 2, 16, is_hex_digit, hex_value, value)) {
        report(670);
        return -1;
      }
      return value;
    case 'H':
      if (!escape_digits(4, 4, 16, is_hex_digit, hex_value, value)) {
        report(670);
        return -1;
      }
      return value;
    case 'o':
      if (!escape_digits(
              1, 3, 8, [](int d) { return d >= '0' && d <= '7'; }, [](int d) { return d - '0'; }, value) ||
          value > 255) {
        report(669);
        return -1;
      }
      return value;
    default:
      if (is_digit(c)) {
        unread(c);
        escape_digits(
            1, 3, 10, is_digit, [](int d) { return d - '0'; }, value);
        if (value > 255) {
          report(671);
          return -1;
        }
        return value;
      }
      return c;  // "~~", "~\"", "~'" and any other character stand for themselves
  }
}

// Reads a line end after `c` ('\r' or '\n'): a carriage return takes a following line feed.
void finish_line_end(int c) {
  if (c == '\r') {
    int next = read();
    if (next != '\n') unread(next);
  }
}

// A line end met in a comment or a skipped section: the parser counts it too.
void body_line_end(int c) {
  finish_line_end(c);
  gr_line_mark_on(state().parser);
}

}  // namespace

int scan_number(int) {
  State& s = state();
  const size_t digits = 1 + take_digit_run();
  // Times and dates first: at one position they are the longest of the candidates.
  if (digits == 2 && take_char(':')) {
    if (take_digits(2) && take_char(':') && take_digits(2)) {
      const size_t whole = s.match.size();
      if (take_char('.') && take_digit_run() == 0) back_to(whole);
      gr_set_raw_token(s.parser, s.match.c_str());
      return time_token();
    }
    back_to(digits);
  } else if (digits == 4 && take_char('-')) {
    if (take_digits(2) && take_char('-') && take_digits(2)) {
      gr_set_raw_token(s.parser, s.match.c_str());
      return date_token();
    }
    back_to(digits);
  }
  int kind = TK_INT_TOKEN;
  if (take_char('.')) {
    take_digit_run();
    kind = take_exponent() ? TK_DOUBLE_TOKEN : TK_DECIMAL_TOKEN;
  } else if (take_exponent()) {
    kind = TK_DOUBLE_TOKEN;
  }
  gr_set_raw_token(s.parser, s.match.c_str());
  if (kind == TK_DOUBLE_TOKEN) return real_token();
  if (kind == TK_DECIMAL_TOKEN) return decimal_token();
  return integer_token();
}

int scan_point_number() {
  State& s = state();
  take_digit_run();
  const bool exponent = take_exponent();
  gr_set_raw_token(s.parser, s.match.c_str());
  return exponent ? real_token() : decimal_token();
}

int scan_string(int delimiter) {
  State& s = state();
  LiteralText literal;
  for (;;) {
    int c = read();
    if (c == delimiter) break;
    if (c < 0 || is_line_end(c)) {
      report(642);
      unread(c);
      break;
    }
    if (c == '~') {
      int next = read();
      if (next < 0 || is_line_end(next)) {
        // A tilde cannot carry the literal over a line end: the literal is unclosed.
        report(642);
        unread(next);
        break;
      }
      int value = escape(next);
      if (value >= 0) literal.add(value);
      continue;
    }
    if (c == '&') {
      int next = read();
      if (is_line_end(next)) {
        finish_line_end(next);
        gr_line_mark_off(s.parser);
        continue;
      }
      unread(next);
    }
    literal.add(c);
  }
  wchar_t* text = keep_text(literal.text.c_str(), literal.text.size());
  gr_set_lex_string(s.parser, text);
  if (delimiter == '"') {
    trace(L"Token = STRING = %s\n", literal.text.c_str());
    return token(TK_STRING_TOKEN);
  }
  trace(L"Token = SQ_STRING = %s\n", literal.text.c_str());
  return token(TK_SQ_STRING_TOKEN);
}

void skip_block_comment() {
  const int startLine = state().line;
  int depth = 1;
  while (depth > 0) {
    int c = read();
    if (c < 0) {
      report(640, startLine);
      return;
    }
    if (c == '/') {
      int next = read();
      if (next == '*') ++depth;
      else unread(next);
    } else if (c == '*') {
      int next = read();
      if (next == '/') --depth;
      else unread(next);
    } else if (is_line_end(c)) {
      body_line_end(c);
    }
  }
}

void skip_line_comment() {
  for (;;) {
    int c = read();
    if (c < 0) return;
    if (is_line_end(c)) {
      unread(c);
      return;
    }
  }
}

void skip_conditional_section() {
  static constexpr wchar_t kEnd[] = L"endsrc";
  const int startLine = state().line;
  for (;;) {
    int c = read();
    if (c < 0) {
      report(640, startLine);
      return;
    }
    if (is_line_end(c)) {
      body_line_end(c);
      continue;
    }
    if (c != '#') continue;
    size_t matched = 0;
    for (; kEnd[matched]; ++matched) {
      int next = read();
      int folded = next >= 'A' && next <= 'Z' ? next - 'A' + 'a' : next;
      if (folded != kEnd[matched]) {
        // The letters before cannot begin the end mark ("#" does), so only this one goes back.
        unread(next);
        break;
      }
    }
    if (!kEnd[matched]) return;
  }
}

}  // namespace lx
