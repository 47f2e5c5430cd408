// Number texts in the locale's form: recognition and the plain form.
#include "kxcommon/kc_numtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "format_internal.h"

namespace {

struct Separators {
  wchar_t decimal = L'.';
  wchar_t thousands = L',';  // 0: the locale groups with nothing
};

Separators separators(uint32_t locale) {
  const LCID lcid = kc::fmt::resolveLocale(locale);
  const std::wstring dec = kc::fmt::localeString(lcid, LOCALE_SDECIMAL);
  const std::wstring thou = kc::fmt::localeString(lcid, LOCALE_STHOUSAND);
  Separators s;
  s.decimal = dec.empty() ? L'.' : dec[0];
  s.thousands = thou.empty() ? 0 : thou[0];
  if (s.thousands == s.decimal) s.thousands = 0;
  return s;
}

constexpr bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
constexpr bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
constexpr bool isNoBreakSpace(wchar_t c) { return c == 0x00A0 || c == 0x202F; }

// The outcome of reading a text: `errorAt` is 0 for a number, else the 1-based position
// of the first character that does not fit.
struct Scan {
  size_t errorAt = 0;
  std::wstring plain;
  int order = 0;  // the decimal order of the leading digit, for out-of-range doubles
};

Scan scan(std::wstring_view t, const Separators& sep) {
  Scan r;
  const size_t n = t.size();
  size_t i = 0;
  auto fail = [&](size_t at) {
    r.errorAt = at + 1;
    r.plain.clear();
    return r;
  };
  auto isThousands = [&](wchar_t c) {
    if (!sep.thousands) return false;
    if (c == sep.thousands) return true;
    // Users type a plain space where the locale groups with a no-break space.
    return isNoBreakSpace(sep.thousands) && (c == L' ' || isNoBreakSpace(c));
  };

  while (i < n && isBlank(t[i])) ++i;
  if (i < n && (t[i] == L'+' || t[i] == L'-')) {
    if (t[i] == L'-') r.plain += L'-';
    ++i;
  }

  int intDigits = 0, significantInt = 0, leadingFracZeros = 0, fracDigits = 0;
  size_t group = 0;
  bool grouped = false;
  while (i < n) {
    if (isDigit(t[i])) {
      if (grouped && group == 3) return fail(i);
      if (significantInt > 0 || t[i] != L'0') ++significantInt;
      r.plain += t[i++];
      ++intDigits;
      ++group;
    } else if (group > 0 && isThousands(t[i]) && i + 1 < n && isDigit(t[i + 1])) {
      if (grouped ? group != 3 : group > 3) return fail(i);
      grouped = true;
      group = 0;
      ++i;
    } else {
      break;
    }
  }
  if (grouped && group != 3) return fail(i);

  if (i < n && t[i] == sep.decimal) {
    r.plain += L'.';
    ++i;
    for (; i < n && isDigit(t[i]); ++i, ++fracDigits) {
      if (significantInt == 0 && leadingFracZeros == fracDigits && t[i] == L'0') ++leadingFracZeros;
      r.plain += t[i];
    }
  }
  if (intDigits + fracDigits == 0) return fail(i);

  int exponent = 0;
  if (i < n && (t[i] == L'e' || t[i] == L'E')) {
    r.plain += L'e';
    ++i;
    bool negative = false;
    if (i < n && (t[i] == L'+' || t[i] == L'-')) {
      negative = t[i] == L'-';
      if (negative) r.plain += L'-';
      ++i;
    }
    if (i >= n || !isDigit(t[i])) return fail(i);
    for (; i < n && isDigit(t[i]); ++i) {
      r.plain += t[i];
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - L'0');
    }
    if (negative) exponent = -exponent;
  }

  while (i < n && isBlank(t[i])) ++i;
  if (i < n) return fail(i);
  r.order = (significantInt > 0 ? significantInt : -leadingFracZeros) + exponent;
  return r;
}

// The nearest double of a plain form that scanned well.
double plainValue(const Scan& s) {
  std::string narrow(s.plain.begin(), s.plain.end());
  double v = 0;
  const auto res = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    v = s.order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (!narrow.empty() && narrow[0] == '-') v = -v;
  } else if (res.ec != std::errc{}) {
    v = 0;
  }
  return v;
}

int toPlain(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale) {
  if (!buffer || !text || capacity < 1) return KC_NUMTEXT_BAD_ARGUMENT;
  try {
    const Scan s = scan(text, separators(locale));
    if (s.errorAt) {
      buffer[0] = L'\0';
      return KC_NUMTEXT_SYNTAX;
    }
    if (s.plain.size() >= static_cast<size_t>(capacity)) {
      buffer[0] = L'\0';
      return KC_NUMTEXT_TOO_SMALL;
    }
    s.plain.copy(buffer, s.plain.size());
    buffer[s.plain.size()] = L'\0';
    return KC_NUMTEXT_OK;
  } catch (...) {
    buffer[0] = L'\0';
    return KC_NUMTEXT_BAD_ARGUMENT;
  }
}

int check(const wchar_t* text, uint32_t locale) {
  if (!text) return -1;
  try {
    return static_cast<int>(scan(text, separators(locale)).errorAt);
  } catch (...) {
    return -1;
  }
}

}  // namespace

KCAPI int KcIsNumberText(const wchar_t* text) { return check(text, 0) == 0 ? 1 : 0; }

KCAPI int KcIsNumberTextLocale(const wchar_t* text, uint32_t locale) { return check(text, locale) == 0 ? 1 : 0; }

KCAPI int KcNumberTextValid(const wchar_t* text) { return KcIsNumberText(text); }

KCAPI int KcNumberTextCheck(const wchar_t* text, uint32_t locale) { return check(text, locale); }

KCAPI int KcNumberTextToPlain(wchar_t* buffer, const wchar_t* text, int capacity) {
  return toPlain(buffer, text, capacity, 0);
}

KCAPI int KcNumberTextToPlainLocale(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale) {
  return toPlain(buffer, text, capacity, locale);
}

KCAPI int KcNumberTextToPlainDouble(wchar_t* text, double* value) {
  if (value) *value = 0;
  if (!text) return 0;
  try {
    const Scan s = scan(text, separators(0));
    if (s.errorAt) return 0;
    if (value) *value = plainValue(s);
    s.plain.copy(text, s.plain.size());  // never longer than the text
    text[s.plain.size()] = L'\0';
    return 1;
  } catch (...) {
    return 0;
  }
}
