// Number formatting with a compiled display format.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "format_internal.h"
#include "kxcommon/kc_format.h"

namespace kc::fmt {
namespace {

bool isDigitCode(wchar_t c) { return c == DigitZero || c == DigitHash || c == DigitSpace; }
bool isExpCode(wchar_t c) { return c >= ExpPlusLower && c <= ExpMinusUpper; }

enum CommaRole : char { CommaLiteral, CommaGroup, CommaScale };

// What a number section asks for.
struct Layout {
  int intCount = 0;
  int minInt = 0;
  std::vector<wchar_t> fracCodes;
  bool decimal = false, exponent = false, general = false, grouping = false;
  int scale = 0, percent = 0;
  int expCount = 0, minExp = 0;
  std::vector<char> commaRole;  // by item index
};

bool analyse(const std::vector<Item>& items, Layout& l) {
  enum { Int, Frac, Exp } region = Int;
  std::vector<size_t> intAt;
  l.commaRole.assign(items.size(), CommaLiteral);
  for (size_t i = 0; i < items.size(); ++i) {
    const wchar_t c = items[i].code;
    if (isDigitCode(c)) {
      if (region == Int) {
        if (c == DigitZero && l.minInt == 0) l.minInt = -static_cast<int>(intAt.size()) - 1;
        intAt.push_back(i);
      } else if (region == Frac) {
        l.fracCodes.push_back(c);
      } else {
        ++l.expCount;
        if (c == DigitZero) ++l.minExp;
      }
    } else if (c == DecimalPoint) {
      if (region != Int) return false;
      l.decimal = true;
      region = Frac;
    } else if (isExpCode(c)) {
      if (l.exponent) return false;
      l.exponent = true;
      region = Exp;
    } else if (c == Percent) {
      ++l.percent;
    } else if (c == General) {
      l.general = true;
    }
  }
  l.intCount = static_cast<int>(intAt.size());
  // minInt was stored as -(index of the first "0") - 1: every placeholder from it on.
  if (l.minInt < 0) l.minInt = l.intCount - (-l.minInt - 1);
  if (l.exponent && l.expCount == 0) return false;
  if (l.general && (l.intCount > 0 || !l.fracCodes.empty() || l.exponent || l.decimal)) return false;
  // Commas of the integer part: between two placeholders they group, after the last
  // one they scale, before the first one they are text.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].code == DecimalPoint || isExpCode(items[i].code)) break;
    if (items[i].code != Comma || intAt.empty()) continue;
    if (i > intAt.front() && i < intAt.back()) {
      l.commaRole[i] = CommaGroup;
      l.grouping = true;
    } else if (i > intAt.back()) {
      l.commaRole[i] = CommaScale;
      ++l.scale;
    }
  }
  return true;
}

// A finite double as digits, at most 15 significant.
Digits toDigits(double v) {
  Digits d;
  if (!(v > 0) || !std::isfinite(v)) return d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = s.find('e');
  for (char ch : s.substr(0, e))
    if (ch != '.') d.digits += ch;
  int ex = 0;
  const std::string_view exText = s.substr(e + 1);
  std::from_chars(exText.data() + (exText[0] == '+' ? 1 : 0), exText.data() + exText.size(), ex);
  d.exp = ex + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds half up to `decimals` digits after the point.
void roundTo(Digits& d, int decimals) {
  const int keep = d.exp + decimals;
  if (d.digits.empty() || keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d = {};
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d = {};
}

std::wstring integerDigits(const Digits& d) {
  std::wstring s;
  for (int i = 0; i < d.exp; ++i)
    s += i < static_cast<int>(d.digits.size()) ? static_cast<wchar_t>(d.digits[static_cast<size_t>(i)]) : L'0';
  return s;
}

std::wstring fractionDigits(const Digits& d, int count) {
  std::wstring s;
  for (int j = 0; j < count; ++j) {
    const int i = d.exp + j;
    s +=
        i >= 0 && i < static_cast<int>(d.digits.size()) ? static_cast<wchar_t>(d.digits[static_cast<size_t>(i)]) : L'0';
  }
  return s;
}

// The digits (without trailing zeros) and decimal exponent of a positive value that is
// the double nearest to a decimal of 15 digits or fewer: false for other values. A value
// that times a power of ten up to 10^8 is a whole number, the double nearest to that
// number over the power, is found without the shortest-digits search.
bool decimalDigits(double magnitude, char* digits, int* count, int* exponent) {
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  for (int k = 0; k < 9; ++k) {
    const double scaled = magnitude * kPowers[k];
    if (scaled >= 1e15) break;
    if (scaled != std::floor(scaled) || scaled / kPowers[k] != magnitude) continue;
    // The whole number's two eight-digit halves in double arithmetic, which is exact for
    // whole numbers below 2^53: a conversion to 64 bits switches the x87 rounding mode
    // twice and the 64-bit division is a library call, both slow on this target. The
    // quotient's rounding can miss by one; the remainder's range puts that right.
    int32_t highPart = static_cast<int32_t>(scaled * 1e-8);
    double lowPart = scaled - static_cast<double>(highPart) * 1e8;
    if (lowPart < 0) {
      --highPart;
      lowPart += 1e8;
    } else if (lowPart >= 1e8) {
      ++highPart;
      lowPart -= 1e8;
    }
    const uint32_t high = static_cast<uint32_t>(highPart), low = static_cast<uint32_t>(static_cast<int32_t>(lowPart));
    char reversed[24];
    int n = 0;
    for (uint32_t rest = low, i = 0; i < 8 && (high || rest); ++i, rest /= 10)
      reversed[n++] = static_cast<char>('0' + rest % 10);
    for (uint32_t rest = high; rest; rest /= 10) reversed[n++] = static_cast<char>('0' + rest % 10);
    int first = 0;
    while (first < n - 1 && reversed[first] == '0') ++first;
    *count = n - first;
    for (int i = 0; i < *count; ++i) digits[i] = reversed[n - 1 - i];
    *exponent = n - 1 - k;
    return true;
  }
  char shortest[40];
  const auto r = std::to_chars(shortest, shortest + sizeof shortest, magnitude, std::chars_format::scientific);
  const char* e = static_cast<const char*>(std::memchr(shortest, 'e', static_cast<size_t>(r.ptr - shortest)));
  if (r.ec != std::errc{} || !e) return false;
  int n = 0;
  for (const char* p = shortest; p < e; ++p) {
    if (*p == '.') continue;
    if (n == 15) return false;
    digits[n++] = *p;
  }
  *count = n;
  *exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, *exponent);
  return true;
}

// The characters printf's "%.15g" gives for `v` into `out` (64 characters): their end.
// A normal value whose shortest digits are 15 or fewer has those digits as its 15-digit
// rounding (any decimal of 15 digits comes back from its double), and they are far
// quicker to find; other values are rounded as printf does.
char* generalChars(char* out, double v) {
  const double magnitude = std::fabs(v);
  char digits[20];
  int count = 0, exponent = 0;
  if (v == 0 || !(magnitude >= DBL_MIN && magnitude <= DBL_MAX) || !decimalDigits(magnitude, digits, &count, &exponent))
    return std::to_chars(out, out + 64, v, std::chars_format::general, 15).ptr;
  char* o = out;
  if (v < 0) *o++ = '-';
  if (exponent < -4 || exponent >= 15) {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, static_cast<size_t>(count - 1));
      o += count - 1;
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    const int power = exponent < 0 ? -exponent : exponent;
    if (power >= 100) *o++ = static_cast<char>('0' + power / 100);
    *o++ = static_cast<char>('0' + power / 10 % 10);
    *o++ = static_cast<char>('0' + power % 10);
    return o;
  }
  if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = -1; i > exponent; --i) *o++ = '0';
    std::memcpy(o, digits, static_cast<size_t>(count));
    return o + count;
  }
  for (int i = 0; i <= exponent; ++i) *o++ = i < count ? digits[i] : '0';
  if (count > exponent + 1) {
    *o++ = '.';
    std::memcpy(o, digits + exponent + 1, static_cast<size_t>(count - exponent - 1));
    o += count - exponent - 1;
  }
  return o;
}

std::wstring generalText(double v, wchar_t decimal) {
  char buf[64];
  const char* end = generalChars(buf, v);
  std::wstring s;
  for (const char* p = buf; p < end; ++p) s += *p == '.' ? decimal : static_cast<wchar_t>(*p);
  return s;
}

// The natural form of exact digits: every digit, no exponent, no grouping.
std::wstring exactGeneralText(const Digits& d, wchar_t decimal) {
  const int len = static_cast<int>(d.digits.size());
  if (len == 0) return L"0";
  std::wstring s;
  if (d.exp <= 0) {
    s = L"0";
    s += decimal;
    s.append(static_cast<size_t>(-d.exp), L'0');
    s.append(d.digits.begin(), d.digits.end());
  } else if (d.exp >= len) {
    s.assign(d.digits.begin(), d.digits.end());
    s.append(static_cast<size_t>(d.exp - len), L'0');
  } else {
    s.assign(d.digits.begin(), d.digits.begin() + d.exp);
    s += decimal;
    s.append(d.digits.begin() + d.exp, d.digits.end());
  }
  return s;
}

// The text of `magnitude` (>= 0) in a section; `negative` asks for a leading "-".
std::wstring render(const Compiled& c, const std::vector<Item>& items, const Magnitude& magnitude, bool negative) {
  Layout l;
  if (!analyse(items, l)) l = Layout{};  // a lenient format: its codes as they come
  if (l.commaRole.size() != items.size()) l.commaRole.assign(items.size(), CommaLiteral);
  const int fracCount = static_cast<int>(l.fracCodes.size());

  std::wstring general, intText, fracText, expText;
  bool nonzero = false;
  if (l.general) {
    if (magnitude.exact) {
      general = exactGeneralText(magnitude.digits, c.decimal);
      nonzero = !magnitude.digits.digits.empty();
    } else {
      general = generalText(magnitude.value, c.decimal);
      nonzero = magnitude.value != 0;
    }
  } else if (l.intCount > 0 || fracCount > 0 || l.exponent) {
    Digits d;
    if (magnitude.exact) {
      // Percent and scaling commas move the point: exact, whatever the digit count.
      d = magnitude.digits;
      if (!d.digits.empty()) d.exp += 2 * l.percent - 3 * l.scale;
    } else {
      d = toDigits(magnitude.value * std::pow(100.0, l.percent) / std::pow(1000.0, l.scale));
    }
    int exponent = 0;
    if (l.exponent && !d.digits.empty()) {
      exponent = d.exp - l.intCount;
      d.exp = l.intCount;
      roundTo(d, fracCount);
      if (d.exp > l.intCount) {
        exponent += d.exp - l.intCount;
        d.exp = l.intCount;
      }
    } else {
      roundTo(d, fracCount);
    }
    nonzero = !d.digits.empty();
    intText = integerDigits(d);
    if (static_cast<int>(intText.size()) < l.minInt)
      intText.insert(0, static_cast<size_t>(l.minInt) - intText.size(), L'0');
    fracText = fractionDigits(d, fracCount);
    if (l.exponent) {
      expText = std::to_wstring(exponent < 0 ? -exponent : exponent);
      const size_t width = static_cast<size_t>(std::max(1, l.minExp));
      if (expText.size() < width) expText.insert(0, width - expText.size(), L'0');
      if (exponent < 0) expText.insert(0, 1, L'-');
    }
  }

  int lastSig = -1;
  for (int j = 0; j < fracCount; ++j)
    if (fracText[static_cast<size_t>(j)] != L'0') lastSig = j;
  bool showPoint = fracCount == 0 || lastSig >= 0;
  for (wchar_t fc : l.fracCodes) showPoint = showPoint || fc != DigitHash;

  std::wstring out;
  if (negative && nonzero) out += L'-';
  const int len = static_cast<int>(intText.size());
  auto emitDigit = [&](int pos) {
    out += intText[static_cast<size_t>(len - 1 - pos)];
    if (l.grouping && c.thousands && pos > 0 && pos % 3 == 0) out += c.thousands;
  };
  int intSeen = 0, fracSeen = 0;
  bool inExp = false, expDone = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const wchar_t code = it.code;
    if (code == 0) {
      out += it.ch;
    } else if (isDigitCode(code)) {
      if (inExp) {
        if (!expDone) out += expText[0] == L'-' ? expText.substr(1) : expText;
        expDone = true;
      } else if (intSeen < l.intCount) {
        const int pos = l.intCount - 1 - intSeen;
        if (intSeen == 0)
          for (int p = len - 1; p > pos; --p) emitDigit(p);
        if (pos < len) emitDigit(pos);
        else if (code == DigitSpace) out += L' ';
        ++intSeen;
      } else if (fracSeen < fracCount) {
        const int j = fracSeen++;
        if (j <= lastSig || code == DigitZero) out += fracText[static_cast<size_t>(j)];
        else if (code == DigitSpace) out += L' ';
      }
    } else if (code == DecimalPoint) {
      if (l.intCount == 0) out += intText;
      if (showPoint) out += c.decimal;
    } else if (isExpCode(code)) {
      out += code == ExpPlusLower || code == ExpMinusLower ? L'e' : L'E';
      if (!expText.empty() && expText[0] == L'-') out += L'-';
      else if (code == ExpPlusLower || code == ExpPlusUpper) out += L'+';
      inExp = true;
    } else if (code == Comma) {
      if (l.commaRole[i] == CommaLiteral) out += L',';
    } else if (code == Percent) {
      out += L'%';
    } else if (code == General) {
      out += general;
    }
  }
  return out;
}

// The text render makes for a section of the general code alone, the default number
// format, straight into the buffer: a report formats one number a cell, and this form
// needs none of render's texts.
void writeGeneral(wchar_t* buffer, int capacity, double magnitude, bool negative, wchar_t decimal) {
  char digits[64];
  const char* end = generalChars(digits, magnitude);
  wchar_t text[72];
  size_t n = 0;
  if (negative && magnitude != 0) text[n++] = L'-';
  for (const char* p = digits; p < end; ++p) text[n++] = *p == '.' ? decimal : static_cast<wchar_t>(*p);
  writeResult(buffer, capacity, std::wstring_view(text, n));
}

}  // namespace

bool validNumberSection(const std::vector<Item>& items) {
  Layout l;
  return analyse(items, l);
}

}  // namespace kc::fmt

using namespace kc::fmt;

uint32_t kc::fmt::formatNumberSections(wchar_t* buffer, int capacity, const Compiled& c, const Magnitude& magnitude,
                                       int sign, bool isNull) {
  const size_t n = c.sections.size();
  const FormatSection* section = &c.sections[0];
  Magnitude m = magnitude;
  bool negative = false;
  if (isNull) {
    if (n < 4) return 0;
    section = &c.sections[3];
    m = Magnitude{};
  } else if (sign < 0 && n >= 2) {
    section = &c.sections[1];
  } else if (sign == 0 && n >= 3) {
    section = &c.sections[2];
  } else {
    negative = sign < 0;
  }
  if (!m.exact && section->items.size() == 1 && section->items[0].code == General) {
    writeGeneral(buffer, capacity, m.value, negative, c.decimal);
    return section->color;
  }
  writeResult(buffer, capacity, render(c, section->items, m, negative));
  return section->color;
}

KCAPI uint32_t KcFormatNumber(wchar_t* buffer, int capacity, const wchar_t* compiled, double value, int flags) {
  if (!buffer || capacity < 1) return 0;
  buffer[0] = L'\0';
  try {
    const std::shared_ptr<const Compiled> shared = sharedCompiled(compiled, KindNumber);
    const Compiled& c = *shared;
    const bool isNull = (flags & KC_FORMAT_NULL) != 0;
    if (!isNull && !std::isfinite(value)) {
      writeResult(buffer, capacity, generalText(value, c.decimal));
      return c.sections[0].color;
    }
    Magnitude m;
    m.value = std::fabs(value);
    return formatNumberSections(buffer, capacity, c, m, value < 0 ? -1 : value == 0 ? 0 : 1, isNull);
  } catch (...) {
    buffer[0] = L'\0';
    return 0;
  }
}
