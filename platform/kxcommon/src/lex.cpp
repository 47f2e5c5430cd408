// The report-syntax scanner. The next token is scanned once and kept until it is
// taken, so readers that try several kinds in turn cost one scan per token.
#include "kxcommon/kc_lex.h"

#include <windows.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Character classes of the ASCII range; everything above is looked up on demand.
enum : uint8_t {
  kSpace = 1,      // separates tokens (line breaks are handled apart)
  kWordStart = 2,  // letter or underscore
  kDigit = 4,
  kWordChar = 8,  // may continue a word: letter, digit, "_", "."
};

constexpr std::array<uint8_t, 128> makeClasses() {
  std::array<uint8_t, 128> t{};
  t[' '] = t['\t'] = t['\v'] = t['\f'] = kSpace;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kWordStart | kWordChar;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kWordStart | kWordChar;
  t['_'] = kWordStart | kWordChar;
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigit | kWordChar;
  t['.'] = kWordChar;
  return t;
}
constexpr std::array<uint8_t, 128> kClasses = makeClasses();

inline bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
inline bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool isNonAsciiLetter(wchar_t c) {
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_ALPHA) != 0;
}

constexpr size_t kMaxDoubleDigits = 15;
constexpr size_t kIssuedKept = 64;

// A token found in the source: where it lies, and where its text lies (strings
// have theirs decoded into the scanner's buffer instead).
struct Token {
  int kind = KC_LEX_END;
  size_t start = 0, end = 0;
  size_t textStart = 0, textEnd = 0;
  bool decoded = false;
  int line = 1, column = 1;
};

// The source text with bounds-checked reads: past the end everything is 0.
class Source {
 public:
  Source(const wchar_t* text, size_t size) : text_(text), size_(size) {}
  wchar_t at(size_t i) const { return i < size_ ? text_[i] : L'\0'; }
  size_t size() const { return size_; }
  const wchar_t* data() const { return text_; }

  // A character that may continue a word starting at i; gives its width (0 when none).
  size_t wordCharWidth(size_t i) const {
    wchar_t c = at(i);
    if (c < 0x80) return (c != 0 && (kClasses[c] & kWordChar)) ? 1 : 0;
    return wideLetterWidth(i);
  }
  size_t wordStartWidth(size_t i) const {
    wchar_t c = at(i);
    if (c < 0x80) return (kClasses[c] & kWordStart) ? 1 : 0;
    return wideLetterWidth(i);
  }
  // Dates, times and numbers may not run straight into a word.
  bool gluedToWord(size_t i) const { return wordCharWidth(i) != 0; }

  size_t digitsFrom(size_t i) const {
    size_t j = i;
    while (isDigit(at(j))) ++j;
    return j - i;
  }

 private:
  size_t wideLetterWidth(size_t i) const {
    wchar_t c = at(i);
    if (isHighSurrogate(c)) return isLowSurrogate(at(i + 1)) ? 2 : 0;
    if (isLowSurrogate(c)) return 0;
    return isNonAsciiLetter(c) ? 1 : 0;
  }

  const wchar_t* text_;
  size_t size_;
};

// yyyy-mm-dd from i; gives the end, or 0.
size_t matchDate(const Source& s, size_t i) {
  if (s.digitsFrom(i) != 4 || s.at(i + 4) != L'-' || s.digitsFrom(i + 5) != 2 || s.at(i + 7) != L'-' ||
      s.digitsFrom(i + 8) != 2)
    return 0;
  return s.gluedToWord(i + 10) ? 0 : i + 10;
}

// h:mm, h:mm:ss, h:mm:ss:f or h:mm:ss.f from i; gives the end, or 0.
size_t matchTime(const Source& s, size_t i) {
  size_t hours = s.digitsFrom(i);
  if (hours < 1 || hours > 2) return 0;
  size_t j = i + hours;
  if (s.at(j) != L':' || s.digitsFrom(j + 1) != 2) return 0;
  j += 3;
  // A part that is begun must be complete: "12:30:5" and seven fraction digits are no
  // times at all.
  if (s.at(j) == L':' && isDigit(s.at(j + 1))) {
    if (s.digitsFrom(j + 1) != 2) return 0;
    j += 3;
    wchar_t mark = s.at(j);
    if ((mark == L':' || mark == L'.') && isDigit(s.at(j + 1))) {
      size_t fraction = s.digitsFrom(j + 1);
      if (fraction > 6) return 0;
      j += 1 + fraction;
    }
  }
  return s.gluedToWord(j) ? 0 : j;
}

// Integer, real or decimal number from i (a digit, or "." and a digit).
void scanNumber(const Source& s, size_t i, Token& t) {
  size_t j = i + s.digitsFrom(i);
  bool real = false;
  if (s.at(j) == L'.' && isDigit(s.at(j + 1))) {
    real = true;
    j += 1 + s.digitsFrom(j + 1);
  }
  size_t mantissaEnd = j;
  bool exponent = false;
  if (s.at(j) == L'e' || s.at(j) == L'E') {
    size_t k = j + 1;
    if (s.at(k) == L'+' || s.at(k) == L'-') ++k;
    if (size_t n = s.digitsFrom(k)) {
      real = exponent = true;
      j = k + n;
    }
  }
  size_t significant = 0;
  bool leading = true;
  for (size_t k = i; k < mantissaEnd; ++k) {
    wchar_t c = s.at(k);
    if (c == L'.' || (leading && c == L'0')) continue;
    leading = false;
    ++significant;
  }
  if (!exponent && significant > kMaxDoubleDigits) t.kind = KC_LEX_DECIMAL;
  else t.kind = real ? KC_LEX_REAL : KC_LEX_INTEGER;
  t.end = j;
}

// A quoted string from i (the quote); false when it is not closed.
// With `numeric`, "~" and three decimal digits from 001 to 255 give that character.
bool scanString(const Source& s, size_t i, Token& t, std::wstring& out, bool numeric) {
  const wchar_t quote = s.at(i);
  out.clear();
  size_t j = i + 1;
  for (;;) {
    size_t run = j;
    wchar_t c;
    while ((c = s.at(j)) != 0 && c != quote && c != L'~') ++j;
    out.append(s.data() + run, j - run);
    if (c == 0) return false;
    if (c == quote) break;
    wchar_t escaped = s.at(j + 1);
    if (escaped == 0) return false;
    if (numeric && isDigit(escaped) && isDigit(s.at(j + 2)) && isDigit(s.at(j + 3))) {
      const int code = (escaped - L'0') * 100 + (s.at(j + 2) - L'0') * 10 + (s.at(j + 3) - L'0');
      if (code >= 1 && code <= 255) {
        out.push_back(static_cast<wchar_t>(code));
        j += 4;
        continue;
      }
    }
    switch (escaped) {
      case L't':
        out.push_back(L'\t');
        break;
      case L'n':
        out.push_back(L'\n');
        break;
      case L'r':
        out.push_back(L'\r');
        break;
      default:
        out.push_back(escaped);
        break;
    }
    j += 2;
  }
  t.kind = KC_LEX_STRING;
  t.end = j + 1;
  t.decoded = true;
  return true;
}

// A "." right after "#" and digits.
bool followsColumnNumber(const Source& s, size_t i) {
  size_t j = i;
  while (j > 0 && isDigit(s.at(j - 1))) --j;
  return j < i && j > 0 && s.at(j - 1) == L'#';
}

// Scans the token at i, which is not a separator; fills everything but the position.
void scanToken(const Source& s, size_t i, Token& t, std::wstring& decoded, bool numericEscapes) {
  t = Token{};
  t.start = i;
  t.textStart = i;
  const wchar_t c = s.at(i);
  const wchar_t next = s.at(i + 1);

  auto finish = [&](int kind, size_t end) {
    t.kind = kind;
    t.end = end;
  };

  if (i >= s.size()) {
    finish(KC_LEX_END, i);
  } else if (size_t w = s.wordStartWidth(i)) {
    size_t j = i + w;
    while (size_t n = s.wordCharWidth(j)) j += n;
    finish(KC_LEX_WORD, j);
  } else if (isDigit(c)) {
    if (size_t end = matchDate(s, i)) {
      size_t timeEnd = s.at(end) == L' ' ? matchTime(s, end + 1) : 0;
      if (timeEnd) finish(KC_LEX_DATETIME, timeEnd);
      else finish(KC_LEX_DATE, end);
    } else if (size_t timeEnd = matchTime(s, i)) {
      finish(KC_LEX_TIME, timeEnd);
    } else {
      scanNumber(s, i, t);
    }
  } else if (c == L'.') {
    if (followsColumnNumber(s, i)) finish(KC_LEX_COLUMN_PERIOD, i + 1);
    else if (isDigit(next)) scanNumber(s, i, t);
    else finish(KC_LEX_PUNCT, i + 1);
  } else if (c == L'#' && isDigit(next)) {
    finish(KC_LEX_COLUMN, i + 1 + s.digitsFrom(i + 1));
    t.textStart = i + 1;
  } else if (c == L'"' || c == L'\'') {
    if (!scanString(s, i, t, decoded, numericEscapes)) finish(KC_LEX_BAD, s.size());
  } else if (c == L'/' && next == L'*') {
    finish(KC_LEX_BAD, s.size());  // a comment left open; closed ones are skipped
  } else if (c == L'(') {
    finish(KC_LEX_OPEN, i + 1);
  } else if (c == L')') {
    finish(KC_LEX_CLOSE, i + 1);
  } else {
    bool glued = (c == L'<' && (next == L'=' || next == L'>')) || (c == L'>' && next == L'=') ||
                 (c == L'[' && next == L'-') || (c == L']' && (next == L')' || next == L','));
    finish(KC_LEX_PUNCT, i + (glued ? 2 : 1));
  }
  if (!t.decoded) t.textEnd = t.end;
}

// Where a comment that opens at i ends (past its "*/"), or 0 when it is left open.
size_t commentEnd(const Source& s, size_t i) {
  const wchar_t* begin = s.data() + i + 2;
  std::wstring_view rest(begin, s.size() - i - 2);
  size_t close = rest.find(L"*/");
  return close == std::wstring_view::npos ? 0 : i + 2 + close + 2;
}

struct Pending {
  KcLexToken* record;
  int kind;
  int line, column;
  bool located;  // start, end and serial are known (the record came from this text)
  size_t start, end;
  uint64_t serial;
};

// A slot of the ring of records handed out. Only the slots written are read, so a new
// scanner leaves the ring as it finds it.
struct Issued {
  KcLexToken* record;
  int kind;
  int line, column;
  size_t start, end;
  uint64_t serial;
};

}  // namespace

struct KcLex {
  KCPOOL pool = nullptr;
  KCSUBPOOL sub = nullptr;
  std::wstring text;

  // The reading position: the next token is scanned from here. Separators before it
  // may already be skipped.
  size_t pos = 0;
  int line = 1;
  size_t lineStart = 0;

  bool havePeek = false;
  Token peek;
  std::wstring decoded;  // the peeked string's text
  bool numericEscapes = false;

  std::vector<Pending> pushed;
  std::array<Issued, kIssuedKept> issued;  // the records handed out last, newest at issuedNext-1
  size_t issuedNext = 0;

  // The token taken last, for KcLexBackUp.
  bool lastLocated = false;
  size_t lastStart = 0, lastEnd = 0;
  int lastLine = 1, lastColumn = 1;
  uint64_t lastSerial = 0;
  uint64_t textSerial = 0;  // counts the tokens consumed from the text

  Source source() const { return Source(text.data(), text.size()); }

  // Moves the position forward to `to`, counting line breaks (CR LF is one).
  void advanceTo(size_t to) {
    const wchar_t* p = text.data();
    for (size_t i = pos; i < to; ++i) {
      if (p[i] == L'\r' || (p[i] == L'\n' && (i == 0 || p[i - 1] != L'\r'))) ++line;
      if (p[i] == L'\r' || p[i] == L'\n') lineStart = i + 1;
    }
    pos = to;
  }

  void skipSeparators() {
    const Source s = source();
    if (pos == 0 && s.at(0) == 0xFEFF) pos = lineStart = 1;
    for (;;) {
      wchar_t c = s.at(pos);
      if (c < 0x80 && (kClasses[c] & kSpace)) {
        ++pos;
      } else if (c == L'\r' || c == L'\n') {
        advanceTo(pos + 1);
      } else if (c == L'/' && s.at(pos + 1) == L'*') {
        size_t end = commentEnd(s, pos);
        if (!end) return;
        advanceTo(end);
      } else {
        return;
      }
    }
  }

  const Token& next() {
    if (!havePeek) {
      skipSeparators();
      scanToken(source(), pos, peek, decoded, numericEscapes);
      peek.line = line;
      peek.column = static_cast<int>(pos - lineStart + 1);
      havePeek = true;
    }
    return peek;
  }

  int nextKind() { return pushed.empty() ? next().kind : pushed.back().kind; }

  void consumePeek() {
    const Token& t = peek;
    if (t.kind == KC_LEX_STRING || t.kind == KC_LEX_BAD) advanceTo(t.end);
    else pos = t.end;
    havePeek = false;
    lastLocated = true;
    lastStart = t.start;
    lastEnd = t.end;
    lastLine = t.line;
    lastColumn = t.column;
    lastSerial = ++textSerial;
  }

  KcLexToken* makeRecord(const wchar_t* chars, size_t length) {
    size_t bytes = offsetof(KcLexToken, text) + (length + 1) * sizeof(wchar_t);
    auto* record = static_cast<KcLexToken*>(KcPoolAlloc(pool, bytes, sub));
    if (!record) return nullptr;
    record->refCount = 1;
    // The text runs past the declared one-unit array.
    auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(record) + offsetof(KcLexToken, text));
    if (length) memcpy(out, chars, length * sizeof(wchar_t));
    out[length] = L'\0';
    return record;
  }

  KcLexToken* recordOfPeek() {
    const Token& t = peek;
    if (t.decoded) return makeRecord(decoded.data(), decoded.size());
    return makeRecord(text.data() + t.textStart, t.textEnd - t.textStart);
  }

  void remember(KcLexToken* record, const Token& t) {
    Issued& slot = issued[issuedNext % kIssuedKept];
    slot = Issued{record, t.kind, t.line, t.column, t.start, t.end, textSerial};
    ++issuedNext;
  }

  const Issued* findIssued(const KcLexToken* record) const {
    size_t n = issuedNext < kIssuedKept ? issuedNext : kIssuedKept;
    for (size_t k = 1; k <= n; ++k) {
      const Issued& slot = issued[(issuedNext - k) % kIssuedKept];
      if (slot.record == record) return &slot;
    }
    return nullptr;
  }

  void takePending(const Pending& p) {
    lastLocated = p.located;
    lastStart = p.start;
    lastEnd = p.end;
    lastLine = p.line;
    lastColumn = p.column;
    lastSerial = p.serial;
  }

  // The kind of a record this scanner did not hand out, judged by its text alone.
  static int classify(const KcLexToken* record) {
    const wchar_t* chars = record->text;
    Source s(chars, wcslen(chars));
    std::wstring scratch;
    Token t;
    scanToken(s, 0, t, scratch, false);
    bool whole = t.end == s.size() && t.kind != KC_LEX_END && t.kind != KC_LEX_BAD;
    return whole ? t.kind : KC_LEX_STRING;
  }

  int pushBack(KcLexToken* record, bool handOver) {
    Pending p{record, KC_LEX_STRING, line, static_cast<int>(pos - lineStart + 1), false, 0, 0, 0};
    if (const Issued* known = findIssued(record)) {
      p.kind = known->kind;
      p.line = known->line;
      p.column = known->column;
      p.located = true;
      p.start = known->start;
      p.end = known->end;
      p.serial = known->serial;
    } else {
      p.kind = classify(record);
      if (!pushed.empty()) {
        p.line = pushed.back().line;
        p.column = pushed.back().column;
      } else {
        p.line = next().line;
        p.column = next().column;
      }
    }
    pushed.push_back(p);
    if (!handOver) ++record->refCount;
    return 1;
  }

  int backUp(int characters) {
    if (!lastLocated || !pushed.empty() || lastSerial != textSerial || characters < 1 ||
        static_cast<size_t>(characters) > lastEnd - lastStart)
      return 0;
    size_t to = lastEnd - static_cast<size_t>(characters);
    pos = lastStart;
    line = lastLine;
    lineStart = lastStart - static_cast<size_t>(lastColumn - 1);
    advanceTo(to);
    havePeek = false;
    lastEnd = to;
    return 1;
  }

  void dropPending(KcLexToken* record) { KcLexRelease(pool, record); }
};

KCAPI KCLEX KcLexOpen(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text) {
  if (!pool) return nullptr;
  try {
    auto* scanner = new KcLex;
    scanner->pool = pool;
    scanner->sub = sub;
    if (text) scanner->text.assign(text);
    return scanner;
  } catch (...) {
    return nullptr;
  }
}

KCAPI int KcLexSetNumericEscapes(KCLEX scanner, int on) {
  if (!scanner || scanner->havePeek || scanner->pos != 0) return 0;
  scanner->numericEscapes = on != 0;
  return 1;
}

KCAPI void KcLexClose(KCLEX scanner) {
  if (!scanner) return;
  for (Pending& p : scanner->pushed) scanner->dropPending(p.record);
  delete scanner;
}

KCAPI KcLexToken* KcLexTakeValue(KCLEX scanner, int kind) {
  if (!scanner) return nullptr;
  try {
    if (!scanner->pushed.empty()) {
      Pending p = scanner->pushed.back();
      if (p.kind != kind) return nullptr;
      scanner->pushed.pop_back();
      scanner->takePending(p);
      return p.record;
    }
    if (scanner->next().kind != kind) return nullptr;
    KcLexToken* record = scanner->recordOfPeek();
    if (!record) return nullptr;
    Token taken = scanner->peek;
    scanner->consumePeek();
    scanner->remember(record, taken);
    return record;
  } catch (...) {
    return nullptr;
  }
}

KCAPI int KcLexTakeText(KCLEX scanner, int kind, wchar_t* buffer, size_t capacity) {
  if (!scanner) return -1;
  try {
    const wchar_t* chars;
    size_t length;
    KcLexToken* record = nullptr;
    if (!scanner->pushed.empty()) {
      const Pending& p = scanner->pushed.back();
      if (p.kind != kind) return -1;
      record = p.record;
      chars = record->text;
      length = wcslen(chars);
    } else {
      const Token& t = scanner->next();
      if (t.kind != kind) return -1;
      chars = t.decoded ? scanner->decoded.data() : scanner->text.data() + t.textStart;
      length = t.decoded ? scanner->decoded.size() : t.textEnd - t.textStart;
    }
    if (buffer && length < capacity) {
      if (length) memcpy(buffer, chars, length * sizeof(wchar_t));
      buffer[length] = L'\0';
    }
    if (record) {
      scanner->takePending(scanner->pushed.back());
      scanner->pushed.pop_back();
      scanner->dropPending(record);
    } else {
      scanner->consumePeek();
    }
    return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
  } catch (...) {
    return -1;
  }
}

KCAPI int KcLexTakeToken(KCLEX scanner, int kind) {
  if (!scanner) return 0;
  try {
    if (!scanner->pushed.empty()) {
      Pending p = scanner->pushed.back();
      if (p.kind != kind) return 0;
      scanner->pushed.pop_back();
      scanner->takePending(p);
      scanner->dropPending(p.record);
      return 1;
    }
    if (scanner->next().kind != kind) return 0;
    scanner->consumePeek();
    return 1;
  } catch (...) {
    return 0;
  }
}

KCAPI int KcLexNextKind(KCLEX scanner) {
  if (!scanner) return -1;
  try {
    return scanner->nextKind();
  } catch (...) {
    return -1;
  }
}

KCAPI int KcLexPushBack(KCLEX scanner, KcLexToken* token, int handOver) {
  if (!scanner || !token) return 0;
  try {
    return scanner->pushBack(token, handOver != 0);
  } catch (...) {
    return 0;
  }
}

KCAPI int KcLexBackUp(KCLEX scanner, int characters) { return scanner ? scanner->backUp(characters) : 0; }

KCAPI int KcLexLine(KCLEX scanner) {
  if (!scanner) return 0;
  try {
    return scanner->pushed.empty() ? scanner->next().line : scanner->pushed.back().line;
  } catch (...) {
    return scanner->line;
  }
}

KCAPI int KcLexColumn(KCLEX scanner) {
  if (!scanner) return 0;
  try {
    return scanner->pushed.empty() ? scanner->next().column : scanner->pushed.back().column;
  } catch (...) {
    return static_cast<int>(scanner->pos - scanner->lineStart + 1);
  }
}

KCAPI int32_t KcLexAddRef(KcLexToken* token) { return token ? ++token->refCount : 0; }

KCAPI int32_t KcLexRelease(KCPOOL pool, KcLexToken* token) {
  if (!token) return 0;
  int32_t left = --token->refCount;
  if (left > 0) return left;
  if (pool) KcPoolFree(pool, token);
  return 0;
}
