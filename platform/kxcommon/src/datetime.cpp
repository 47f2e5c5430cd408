// Date-time values: calendar arithmetic, the two parsers and the fixed text forms.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kxcommon/kc_datetime.h"

namespace {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 1900 + 32767;
constexpr int kSecondsPerDay = 86400;

// ---- calendar --------------------------------------------------------------------

constexpr bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int daysInMonth(int64_t y, int m /*1-12*/) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Day number of a civil date, 0 = 1970-01-01 (proleptic Gregorian, any year).
constexpr int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month;  // 1-12
  int day;
};

constexpr Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(2000, 3, 1) - daysFromCivil(2000, 2, 28) == 2);
static_assert(civilFromDays(daysFromCivil(1900, 3, 1)).day == 1);

KcDateTime nullValue() {
  KcDateTime v{};
  v.year = KC_DT_NO_DATE;
  v.hour = KC_DT_NO_TIME;
  return v;
}

bool hasDate(const KcDateTime& v) { return v.year != KC_DT_NO_DATE; }
bool hasTime(const KcDateTime& v) { return v.hour != KC_DT_NO_TIME; }

int checkDate(int64_t year, int month, int day) {
  if (year < kMinYear || year > kMaxYear) return KC_DT_ERR_RANGE;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return KC_DT_ERR_DATE;
  return KC_DT_OK;
}

int checkTime(int hour, int minute, int second, int64_t micro) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || micro < 0 || micro > 999999)
    return KC_DT_ERR_TIME;
  return KC_DT_OK;
}

int checkDatePart(const KcDateTime& v) { return checkDate(v.year + 1900, v.month + 1, v.day); }
int checkTimePart(const KcDateTime& v) { return checkTime(v.hour, v.minute, v.second, v.microseconds); }

void setDate(KcDateTime& v, int64_t year, int month, int day) {
  v.year = static_cast<int16_t>(year - 1900);
  v.month = static_cast<uint8_t>(month - 1);
  v.day = static_cast<uint8_t>(day);
}

void setTime(KcDateTime& v, int hour, int minute, int second, int32_t micro) {
  v.hour = static_cast<uint8_t>(hour);
  v.minute = static_cast<uint8_t>(minute);
  v.second = static_cast<uint8_t>(second);
  v.microseconds = micro;
}

int64_t dayNumber(const KcDateTime& v) { return daysFromCivil(v.year + 1900, v.month + 1, v.day); }

int32_t secondOfDay(const KcDateTime& v) { return hasTime(v) ? v.hour * 3600 + v.minute * 60 + v.second : 0; }

// ---- parsed pieces ----------------------------------------------------------------

struct DatePart {
  int64_t year;
  int month;
  int day;
};

struct TimePart {
  int hour = 0, minute = 0, second = 0;
  int32_t micro = 0;
};

// Completes a parse by kind from the pieces found; `result` is null unless it succeeds.
int finish(KcDateTime* result, int kind, const std::optional<DatePart>& date, const std::optional<TimePart>& time) {
  if (date) {
    if (int rc = checkDate(date->year, date->month, date->day)) return rc;
  }
  if (time) {
    if (int rc = checkTime(time->hour, time->minute, time->second, time->micro)) return rc;
  }
  KcDateTime v = nullValue();
  switch (kind) {
    case KC_DT_KIND_DATETIME:
      if (!date) return KC_DT_ERR_SYNTAX;
      setDate(v, date->year, date->month, date->day);
      if (time) setTime(v, time->hour, time->minute, time->second, time->micro);
      else setTime(v, 0, 0, 0, 0);
      break;
    case KC_DT_KIND_DATE:
      if (!date) return KC_DT_ERR_SYNTAX;
      setDate(v, date->year, date->month, date->day);
      break;
    case KC_DT_KIND_TIME:
      if (!time) return KC_DT_ERR_SYNTAX;
      setTime(v, time->hour, time->minute, time->second, time->micro);
      break;
    default:
      return KC_DT_ERR_ARGUMENT;
  }
  *result = v;
  return KC_DT_OK;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring_view trimmed(const wchar_t* text) {
  std::wstring_view s(text);
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Fraction digits (1-6) to microseconds: ".5" is half a second.
int32_t scaleFraction(std::wstring_view digits) {
  int32_t micro = 0;
  for (size_t i = 0; i < 6; ++i) micro = micro * 10 + (i < digits.size() ? digits[i] - L'0' : 0);
  return micro;
}

// ---- the system's own forms --------------------------------------------------------

class Cursor {
 public:
  explicit Cursor(std::wstring_view s) : s_(s) {}
  bool atEnd() const { return pos_ >= s_.size(); }
  wchar_t peek() const { return atEnd() ? L'\0' : s_[pos_]; }
  bool take(wchar_t c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // A run of minDigits..maxDigits digits; nothing is consumed on failure.
  std::optional<int> number(size_t minDigits, size_t maxDigits, std::wstring_view* text = nullptr) {
    size_t end = pos_;
    while (end < s_.size() && end - pos_ < maxDigits && isDigit(s_[end])) ++end;
    if (end - pos_ < minDigits || (end < s_.size() && isDigit(s_[end]))) return std::nullopt;
    int value = 0;
    for (size_t i = pos_; i < end; ++i) value = value * 10 + (s_[i] - L'0');
    if (text) *text = s_.substr(pos_, end - pos_);
    pos_ = end;
    return value;
  }
  size_t position() const { return pos_; }
  void reset(size_t pos) { pos_ = pos; }
  void skipBlanks() {
    while (!atEnd() && isBlank(peek())) ++pos_;
  }

 private:
  std::wstring_view s_;
  size_t pos_ = 0;
};

std::optional<DatePart> readIsoDate(Cursor& c) {
  const size_t start = c.position();
  auto y = c.number(4, 4);
  if (y && c.take(L'-')) {
    auto m = c.number(1, 2);
    if (m && c.take(L'-')) {
      if (auto d = c.number(1, 2)) return DatePart{*y, *m, *d};
    }
  }
  c.reset(start);
  return std::nullopt;
}

std::optional<TimePart> readIsoTime(Cursor& c) {
  const size_t start = c.position();
  TimePart t;
  auto h = c.number(1, 2);
  if (h && c.take(L':')) {
    if (auto m = c.number(2, 2)) {
      t.hour = *h;
      t.minute = *m;
      if (!c.take(L':')) return t;
      if (auto s = c.number(2, 2)) {
        t.second = *s;
        if (!c.take(L'.') && !c.take(L':')) return t;
        std::wstring_view digits;
        if (c.number(1, 6, &digits)) {
          t.micro = scaleFraction(digits);
          return t;
        }
      }
    }
  }
  c.reset(start);
  return std::nullopt;
}

int parsePrimary(KcDateTime* result, const wchar_t* text, int kind) {
  Cursor c(trimmed(text));
  std::optional<DatePart> date = readIsoDate(c);
  std::optional<TimePart> time;
  if (date) {
    if (!c.atEnd()) {
      if (!c.take(L'T') && !c.take(L't')) {
        if (!isBlank(c.peek())) return KC_DT_ERR_SYNTAX;
        c.skipBlanks();
      }
      time = readIsoTime(c);
      if (!time) return KC_DT_ERR_SYNTAX;
    }
  } else {
    time = readIsoTime(c);
  }
  if (!c.atEnd() || (!date && !time)) return KC_DT_ERR_SYNTAX;
  return finish(result, kind, date, time);
}

// ---- the forms people type ---------------------------------------------------------

struct Token {
  enum Kind { Number, Word, Sep } kind;
  std::wstring_view text;
  int value = 0;  // numbers
};

std::vector<Token> tokenize(std::wstring_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    if (isDigit(s[i])) {
      int value = 0;
      while (i < s.size() && isDigit(s[i])) {
        if (value < 100000000) value = value * 10 + (s[i] - L'0');
        ++i;
      }
      out.push_back({Token::Number, s.substr(start, i - start), value});
    } else if (std::iswalpha(s[i])) {
      while (i < s.size() && std::iswalpha(s[i])) ++i;
      out.push_back({Token::Word, s.substr(start, i - start)});
    } else if (isBlank(s[i])) {
      while (i < s.size() && isBlank(s[i])) ++i;
      out.push_back({Token::Sep, L" "});
    } else {
      out.push_back({Token::Sep, s.substr(i, 1)});
      ++i;
    }
  }
  return out;
}

bool equalsNoCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// `word` names an entry: in full, by its abbreviation, or cut to 3 letters or more.
bool matchesName(std::wstring_view word, std::wstring_view full, std::wstring_view abbrev) {
  if (word.empty()) return false;
  if (equalsNoCase(word, full) || (!abbrev.empty() && equalsNoCase(word, abbrev))) return true;
  return word.size() >= 3 && word.size() < full.size() && equalsNoCase(word, full.substr(0, word.size()));
}

std::wstring localeText(LCTYPE type) {
  wchar_t buf[80] = {};
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 80);
  return n > 1 ? std::wstring(buf) : std::wstring();
}

constexpr std::array<const wchar_t*, 12> kMonths = {L"January",   L"February", L"March",    L"April",
                                                    L"May",       L"June",     L"July",     L"August",
                                                    L"September", L"October",  L"November", L"December"};
constexpr std::array<const wchar_t*, 7> kWeekdays = {L"Monday", L"Tuesday",  L"Wednesday", L"Thursday",
                                                     L"Friday", L"Saturday", L"Sunday"};

// 1-12, or 0 when `word` is no month name.
int monthFromName(std::wstring_view word, bool useLocale) {
  for (int m = 0; m < 12; ++m)
    if (matchesName(word, kMonths[m], {})) return m + 1;
  if (useLocale) {
    for (int m = 0; m < 12; ++m)
      if (matchesName(word, localeText(LOCALE_SMONTHNAME1 + m), localeText(LOCALE_SABBREVMONTHNAME1 + m))) return m + 1;
  }
  return 0;
}

bool isWeekdayName(std::wstring_view word, bool useLocale) {
  for (int d = 0; d < 7; ++d) {
    if (matchesName(word, kWeekdays[d], {})) return true;
    if (useLocale && matchesName(word, localeText(LOCALE_SDAYNAME1 + d), localeText(LOCALE_SABBREVDAYNAME1 + d)))
      return true;
  }
  return false;
}

int64_t windowedYear(const Token& t) {
  if (t.text.size() > 2) return t.value;
  return t.value < 50 ? 2000 + t.value : 1900 + t.value;
}

// The user's numeric date order: 0 month-day-year, 1 day-month-year, 2 year-month-day.
int localeDateOrder() {
  DWORD order = 0;
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&order),
                     sizeof(order) / sizeof(wchar_t)) == 0)
    return 0;
  return order <= 2 ? static_cast<int>(order) : 0;
}

bool isSep(const Token& t, std::wstring_view chars) {
  return t.kind == Token::Sep && chars.find(t.text[0]) != std::wstring_view::npos;
}

// A date from the tokens of the date portion (blanks and commas already loose).
std::optional<DatePart> altDate(std::vector<Token> toks, bool useLocale) {
  // Drop a leading weekday name and its comma or blank.
  if (!toks.empty() && toks[0].kind == Token::Word && isWeekdayName(toks[0].text, useLocale)) {
    toks.erase(toks.begin());
    while (!toks.empty() && isSep(toks[0], L" ,")) toks.erase(toks.begin());
  }
  // Ordinal suffixes after a day number.
  for (size_t i = 1; i < toks.size(); ++i) {
    if (toks[i].kind == Token::Word && toks[i - 1].kind == Token::Number) {
      for (const wchar_t* suffix : {L"st", L"nd", L"rd", L"th"})
        if (equalsNoCase(toks[i].text, suffix)) {
          toks.erase(toks.begin() + static_cast<ptrdiff_t>(i));
          break;
        }
    }
  }
  if (toks.size() == 1 && toks[0].kind == Token::Number && toks[0].text.size() == 8) {
    const int v = toks[0].value;
    return DatePart{v / 10000, v / 100 % 100, v % 100};
  }
  // Three numbers with one separator throughout.
  if (toks.size() == 5 && toks[0].kind == Token::Number && toks[2].kind == Token::Number &&
      toks[4].kind == Token::Number && isSep(toks[1], L"/-.") && toks[1].text == toks[3].text) {
    const Token &a = toks[0], &b = toks[2], &c = toks[4];
    if (a.text.size() > 4 || b.text.size() > 2 || c.text.size() > 4) return std::nullopt;
    if (a.text.size() >= 3) return DatePart{a.value, b.value, c.value};
    if (a.text.size() > 2 || c.text.size() == 3) return std::nullopt;
    const int order = toks[1].text[0] == L'.' ? 1 : (useLocale ? localeDateOrder() : 0);
    if (order == 2) {
      if (c.text.size() > 2) return std::nullopt;
      return DatePart{windowedYear(a), b.value, c.value};
    }
    if (order == 1) return DatePart{windowedYear(c), b.value, a.value};
    return DatePart{windowedYear(c), a.value, b.value};
  }
  // A month name with two numbers, any separators between.
  std::vector<const Token*> items;
  for (const Token& t : toks) {
    if (t.kind == Token::Sep) {
      if (!isSep(t, L" ,-/.")) return std::nullopt;
      continue;
    }
    items.push_back(&t);
  }
  if (items.size() != 3) return std::nullopt;
  int nameAt = -1, month = 0;
  for (int i = 0; i < 3; ++i) {
    if (items[i]->kind == Token::Word) {
      if (nameAt >= 0) return std::nullopt;
      month = monthFromName(items[i]->text, useLocale);
      if (month == 0) return std::nullopt;
      nameAt = i;
    }
  }
  if (nameAt < 0) return std::nullopt;
  auto dayOk = [](const Token* t) { return t->text.size() <= 2; };
  auto yearOk = [](const Token* t) { return t->text.size() <= 4 && t->text.size() != 3; };
  switch (nameAt) {
    case 0:  // Jan 31, 2024
      if (!dayOk(items[1]) || !yearOk(items[2])) return std::nullopt;
      return DatePart{windowedYear(*items[2]), month, items[1]->value};
    case 1:
      if (items[0]->text.size() == 4) {  // 2024-Jan-31
        if (!dayOk(items[2])) return std::nullopt;
        return DatePart{items[0]->value, month, items[2]->value};
      }
      if (!dayOk(items[0]) || !yearOk(items[2])) return std::nullopt;  // 31 January 2024
      return DatePart{windowedYear(*items[2]), month, items[0]->value};
    default:
      return std::nullopt;
  }
}

// 0 none, 1 am, 2 pm.
int meridiem(std::wstring_view rest, bool useLocale) {
  std::wstring letters;
  for (wchar_t ch : rest)
    if (ch != L'.' && !isBlank(ch)) letters += ch;
  if (letters.empty()) return 0;
  if (equalsNoCase(letters, L"am") || equalsNoCase(letters, L"a")) return 1;
  if (equalsNoCase(letters, L"pm") || equalsNoCase(letters, L"p")) return 2;
  if (useLocale) {
    std::wstring am = localeText(LOCALE_S1159), pm = localeText(LOCALE_S2359);
    if (!am.empty() && equalsNoCase(letters, am)) return 1;
    if (!pm.empty() && equalsNoCase(letters, pm)) return 2;
  }
  return -1;
}

// A time from the text starting at a number: h[:mm[:ss[.f]]] [am|pm].
std::optional<TimePart> altTime(std::wstring_view s, bool useLocale) {
  Cursor c(s);
  TimePart t;
  auto h = c.number(1, 2);
  if (!h) return std::nullopt;
  bool hasMinutes = false;
  if (c.take(L':')) {
    auto m = c.number(2, 2);
    if (!m) return std::nullopt;
    t.minute = *m;
    hasMinutes = true;
    if (c.take(L':')) {
      auto sec = c.number(2, 2);
      if (!sec) return std::nullopt;
      t.second = *sec;
      if (c.take(L'.') || c.take(L':') || c.take(L',')) {
        std::wstring_view digits;
        if (!c.number(1, 6, &digits)) return std::nullopt;
        t.micro = scaleFraction(digits);
      }
    }
  }
  const int mer = meridiem(s.substr(c.position()), useLocale);
  if (mer < 0 || (mer == 0 && !hasMinutes)) return std::nullopt;
  t.hour = *h;
  if (mer > 0) {
    if (t.hour < 1 || t.hour > 12) {
      t.hour = 99;  // fails the time check
      return t;
    }
    t.hour = t.hour % 12 + (mer == 2 ? 12 : 0);
  }
  return t;
}

int parseAlt(KcDateTime* result, const wchar_t* text, int kind, int flags) {
  const bool useLocale = (flags & 1) != 0;
  const std::wstring_view s = trimmed(text);
  std::vector<Token> toks = tokenize(s);

  // The time starts at the first number followed by ":" or by an am/pm word.
  size_t timeAt = toks.size();
  for (size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].kind != Token::Number) continue;
    size_t next = i + 1;
    if (next < toks.size() && toks[next].text == L":") {
      timeAt = i;
      break;
    }
    if (next < toks.size() && toks[next].kind == Token::Sep && toks[next].text == L" ") ++next;
    if (next < toks.size() && toks[next].kind == Token::Word && toks[i].text.size() <= 2 &&
        meridiem(s.substr(static_cast<size_t>(toks[next].text.data() - s.data())), useLocale) > 0) {
      timeAt = i;
      break;
    }
  }
  std::optional<TimePart> time;
  if (timeAt < toks.size()) {
    const size_t offset = static_cast<size_t>(toks[timeAt].text.data() - s.data());
    time = altTime(s.substr(offset), useLocale);
    if (!time) return KC_DT_ERR_SYNTAX;
  }
  std::vector<Token> dateToks(toks.begin(), toks.begin() + static_cast<ptrdiff_t>(timeAt));
  // Between date and time: blanks, a comma, a "T" or "at".
  while (!dateToks.empty() &&
         (isSep(dateToks.back(), L" ,") ||
          (timeAt < toks.size() && dateToks.back().kind == Token::Word &&
           (equalsNoCase(dateToks.back().text, L"T") || equalsNoCase(dateToks.back().text, L"at")))))
    dateToks.pop_back();
  std::optional<DatePart> date;
  if (!dateToks.empty()) {
    date = altDate(std::move(dateToks), useLocale);
    if (!date) return KC_DT_ERR_SYNTAX;
  }
  if (!date && !time) return KC_DT_ERR_SYNTAX;
  return finish(result, kind, date, time);
}

bool validKind(int kind) { return kind >= KC_DT_KIND_DATETIME && kind <= KC_DT_KIND_TIME; }

template <typename F>
int guarded(F&& f) {
  try {
    return f();
  } catch (...) {
    return KC_DT_ERR_ARGUMENT;
  }
}

void writeTruncated(wchar_t* buffer, int capacity, std::wstring_view text) {
  size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  text.copy(buffer, n);
  buffer[n] = L'\0';
}

}  // namespace

KCAPI int KcDateTimeParse(KcDateTime* result, const wchar_t* text, int kind) {
  if (!result) return KC_DT_ERR_ARGUMENT;
  *result = nullValue();
  if (!text || !validKind(kind)) return KC_DT_ERR_ARGUMENT;
  return guarded([&] { return parsePrimary(result, text, kind); });
}

KCAPI int KcDateTimeParseAlt(KcDateTime* result, const wchar_t* text, int kind, int flags) {
  if (!result) return KC_DT_ERR_ARGUMENT;
  *result = nullValue();
  if (!text || !validKind(kind)) return KC_DT_ERR_ARGUMENT;
  return guarded([&] {
    int rc = parsePrimary(result, text, kind);
    if (rc == KC_DT_OK) return rc;
    int alt = parseAlt(result, text, kind, flags);
    // Report the more telling failure: an impossible date beats "no form matched".
    return alt == KC_DT_ERR_SYNTAX && rc != KC_DT_ERR_SYNTAX ? rc : alt;
  });
}

KCAPI int KcDateTimeCheck(KcDateTime* value, const wchar_t* text, int kind, int flags) {
  if (!value || kind < 0 || kind > KC_DT_KIND_TIME) return KC_DT_ERR_ARGUMENT;
  const bool needDate = kind == KC_DT_KIND_DATETIME || kind == KC_DT_KIND_DATE;
  const bool needTime = kind == KC_DT_KIND_DATETIME || kind == KC_DT_KIND_TIME;
  int rc = KC_DT_OK;
  if ((needDate && !hasDate(*value)) || (needTime && !hasTime(*value)) || (!hasDate(*value) && !hasTime(*value)))
    rc = KC_DT_ERR_SYNTAX;
  if (rc == KC_DT_OK && hasDate(*value)) rc = checkDatePart(*value);
  if (rc == KC_DT_OK && hasTime(*value)) rc = checkTimePart(*value);
  if (rc == KC_DT_OK || !text) return rc;
  return KcDateTimeParseAlt(value, text, kind == 0 ? KC_DT_KIND_DATETIME : kind, flags);
}

KCAPI int KcDateTimeNow(KcDateTime* result) {
  if (!result) return KC_DT_ERR_ARGUMENT;
  // The precise system clock in UTC, turned into local time; SYSTEMTIME alone only
  // carries milliseconds.
  FILETIME utc, local;
  GetSystemTimePreciseAsFileTime(&utc);
  SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) {
    *result = nullValue();
    return KC_DT_ERR_RANGE;
  }
  const uint64_t ticks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  KcDateTime v = nullValue();
  setDate(v, st.wYear, st.wMonth, st.wDay);
  setTime(v, st.wHour, st.wMinute, st.wSecond, static_cast<int32_t>(ticks / 10 % 1000000));
  *result = v;
  return KC_DT_OK;
}

KCAPI int KcDateTimeMake(KcDateTime* result, int year, int month, int day, int hour, int minute, int second,
                         int32_t microseconds) {
  if (!result) return KC_DT_ERR_ARGUMENT;
  *result = nullValue();
  KcDateTime v = nullValue();
  if (year != 0 || month != 0 || day != 0) {
    if (int rc = checkDate(year, month, day)) return rc;
    setDate(v, year, month, day);
  }
  if (hour != KC_DT_NO_TIME) {
    if (int rc = checkTime(hour, minute, second, microseconds)) return rc;
    setTime(v, hour, minute, second, microseconds);
  }
  *result = v;
  return KC_DT_OK;
}

KCAPI int32_t KcDateDaysBetween(const KcDateTime* a, const KcDateTime* b) {
  if (!a || !b || !hasDate(*a) || !hasDate(*b)) return 0;
  return static_cast<int32_t>(dayNumber(*a) - dayNumber(*b));
}

KCAPI int32_t KcTimeSecondsBetween(const KcDateTime* a, const KcDateTime* b) {
  if (!a || !b) return 0;
  return secondOfDay(*a) - secondOfDay(*b);
}

KCAPI int KcDateAddDays(KcDateTime* result, const KcDateTime* value, int32_t days) {
  if (!result) return KC_DT_ERR_ARGUMENT;
  if (!value || !hasDate(*value)) {
    *result = nullValue();
    return value ? KC_DT_ERR_DATE : KC_DT_ERR_ARGUMENT;
  }
  KcDateTime v = *value;
  if (checkDatePart(v) != KC_DT_OK) {
    *result = nullValue();
    return KC_DT_ERR_DATE;
  }
  const Civil c = civilFromDays(dayNumber(v) + days);
  if (c.year < kMinYear || c.year > kMaxYear) {
    *result = nullValue();
    return KC_DT_ERR_RANGE;
  }
  setDate(v, c.year, c.month, c.day);
  *result = v;
  return KC_DT_OK;
}

KCAPI int KcDateDayOfWeek(const KcDateTime* value) {
  if (!value || !hasDate(*value) || checkDatePart(*value) != KC_DT_OK) return -1;
  const int64_t z = dayNumber(*value);  // 1970-01-01 was a Thursday
  return static_cast<int>(((z % 7) + 7 + 4) % 7);
}

KCAPI int KcDayName(wchar_t* buffer, int capacity, int dayOfWeek) {
  if (!buffer || capacity < 1 || dayOfWeek < 0 || dayOfWeek > 6) return KC_DT_ERR_ARGUMENT;
  const int mondayBased = (dayOfWeek + 6) % 7;
  std::wstring name;
  try {
    name = localeText(LOCALE_SDAYNAME1 + mondayBased);
  } catch (...) {
  }
  if (name.empty()) name = kWeekdays[mondayBased];
  writeTruncated(buffer, capacity, name);
  return KC_DT_OK;
}

KCAPI int KcDateTimeToText(wchar_t* buffer, int capacity, const KcDateTime* value, int mode) {
  if (!buffer || capacity < 1) return KC_DT_ERR_ARGUMENT;
  buffer[0] = L'\0';
  if (!value || mode < 1 || mode > 3) return KC_DT_ERR_ARGUMENT;
  const KcDateTime& v = *value;
  const int year = hasDate(v) ? v.year + 1900 : 1900;
  const int month = hasDate(v) ? v.month + 1 : 1, day = hasDate(v) ? v.day : 1;
  const bool t = hasTime(v);
  wchar_t text[64];
  if (mode == 2) swprintf(text, 64, L"%04d-%02d-%02d", year, month, day);
  else if (mode == 3)
    swprintf(text, 64, L"%02d:%02d:%02d.%06ld", t ? v.hour : 0, t ? v.minute : 0, t ? v.second : 0,
             static_cast<long>(t ? v.microseconds : 0));
  else
    swprintf(text, 64, L"%04d-%02d-%02d %02d:%02d:%02d.%06ld", year, month, day, t ? v.hour : 0, t ? v.minute : 0,
             t ? v.second : 0, static_cast<long>(t ? v.microseconds : 0));
  writeTruncated(buffer, capacity, text);
  return KC_DT_OK;
}

KCAPI int KcDateTimeFromSystemTime(KcDateTime* result, const SYSTEMTIME* time) {
  if (!result) return KC_DT_ERR_ARGUMENT;
  if (!time) {
    *result = nullValue();
    return KC_DT_ERR_ARGUMENT;
  }
  return KcDateTimeMake(result, time->wYear, time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond,
                        time->wMilliseconds * 1000);
}

KCAPI int KcDateTimeToSystemTime(const KcDateTime* value, SYSTEMTIME* time) {
  if (!value || !time) return KC_DT_ERR_ARGUMENT;
  const KcDateTime& v = *value;
  SYSTEMTIME st{};
  if (hasDate(v)) {
    if (int rc = checkDatePart(v)) return rc;
    if (v.year + 1900 > 30827) return KC_DT_ERR_RANGE;  // SYSTEMTIME's own limit
    st.wYear = static_cast<WORD>(v.year + 1900);
    st.wMonth = static_cast<WORD>(v.month + 1);
    st.wDay = v.day;
    st.wDayOfWeek = static_cast<WORD>(KcDateDayOfWeek(&v));
  } else {
    st.wYear = 1900;
    st.wMonth = 1;
    st.wDay = 1;
    st.wDayOfWeek = 1;  // 1900-01-01 was a Monday
  }
  if (hasTime(v)) {
    if (int rc = checkTimePart(v)) return rc;
    st.wHour = v.hour;
    st.wMinute = v.minute;
    st.wSecond = v.second;
    st.wMilliseconds = static_cast<WORD>(v.microseconds / 1000);
  }
  *time = st;
  return KC_DT_OK;
}
