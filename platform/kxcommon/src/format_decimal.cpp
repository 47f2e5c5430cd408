// Decimal and real formatting: the number formatter fed with exact digits.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "format_internal.h"
#include "kxcommon/kc_format.h"

namespace kc::fmt {
namespace {

// The digits of a plain unsigned number text "123.4500" or "1.5e-07".
template <typename Char>
Digits parseDigits(std::basic_string_view<Char> text) {
  Digits d;
  // Counts the digits read before the point; -1 means no point was seen, so the point lies after
  // the last digit.
  int pointAt = -1;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const Char ch = text[i];
    if (ch == Char('.')) {
      pointAt = static_cast<int>(d.digits.size());
    } else if (ch >= Char('0') && ch <= Char('9')) {
      d.digits += static_cast<char>(ch);
    } else {
      break;
    }
  }
  int exponent = 0;
  if (i < text.size() && (text[i] == Char('e') || text[i] == Char('E'))) {
    bool negative = false;
    ++i;
    if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) negative = text[i++] == Char('-');
    for (; i < text.size() && text[i] >= Char('0') && text[i] <= Char('9'); ++i)
      exponent = exponent * 10 + static_cast<int>(text[i] - Char('0'));
    if (negative) exponent = -exponent;
  }
  // "123.4500" has its point after 3 digits, so exp is 3; "1.5e-07" gives digits 15 and 1 - 7 =
  // -6, that is 0.15 x 10^-6.
  d.exp = (pointAt < 0 ? static_cast<int>(d.digits.size()) : pointAt) + exponent;
  const size_t lead = d.digits.find_first_not_of('0');
  // A zero has to leave here with no digits and exp 0, the form the rounding and sign code
  // expects.
  if (lead == std::string::npos) return {};
  d.digits.erase(0, lead);
  // Each leading zero dropped moves the point: "0.05" reads as 005 with exp 1 and becomes 5 with
  // exp -1. Trailing zeros leave exp alone.
  d.exp -= static_cast<int>(lead);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

}  // namespace
}  // namespace kc::fmt

using namespace kc::fmt;

KCAPI uint32_t KcFormatDec(wchar_t* buffer, int capacity, const wchar_t* compiled, const KcDecimal* value, int flags) {
  if (!buffer || capacity < 1) return 0;
  // formatNumberSections writes nothing for a null when the format has fewer than four sections,
  // so the text must already be empty.
  buffer[0] = L'\0';
  try {
    const std::shared_ptr<const Compiled> shared = sharedCompiled(compiled, KindNumber);
    const Compiled& c = *shared;
    wchar_t text[KC_DEC_TEXT_SIZE];
    // With the null flag set, value is not read; a failed conversion counts as null too.
    const bool isNull = (flags & KC_FORMAT_NULL) != 0 || KcDecToText(text, value) != KC_DEC_OK;
    Magnitude m;
    int sign = 0;
    if (!isNull) {
      std::wstring_view plain(text);
      const bool negative = !plain.empty() && plain[0] == L'-';
      // parseDigits stops at the first character that is neither digit nor point, so a leading
      // minus would make the value zero.
      if (negative) plain.remove_prefix(1);
      m.exact = true;
      m.digits = parseDigits(plain);
      // Taken from the digits, so a negative zero text still picks the zero section.
      sign = m.digits.digits.empty() ? 0 : negative ? -1 : 1;
    }
    return formatNumberSections(buffer, capacity, c, m, sign, isNull);
  } catch (...) {
    buffer[0] = L'\0';
    return 0;
  }
}

KCAPI uint32_t KcFormatReal(wchar_t* buffer, int capacity, const wchar_t* compiled, const float* value, int flags) {
  if (!buffer || capacity < 1) return 0;
  buffer[0] = L'\0';
  const bool isNull = (flags & KC_FORMAT_NULL) != 0 || !value;
  // Infinities and NaN read as the number formatter shows them.
  if (isNull || !std::isfinite(*value))
    return KcFormatNumber(buffer, capacity, compiled, isNull ? 0.0 : static_cast<double>(*value),
                          isNull ? KC_FORMAT_NULL : flags);
  try {
    const std::shared_ptr<const Compiled> shared = sharedCompiled(compiled, KindNumber);
    const Compiled& c = *shared;
    const float v = *value;
    char text[64];
    // The float overload gives the shortest digits that read back as the same float: 0.1f yields
    // 1e-01, where widening to double first would expose digits such as 0.100000001490116.
    const auto r = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific);
    Magnitude m;
    m.exact = true;
    m.digits = parseDigits(std::string_view(text, static_cast<size_t>(r.ptr - text)));
    const int sign = m.digits.digits.empty() ? 0 : v < 0 ? -1 : 1;
    return formatNumberSections(buffer, capacity, c, m, sign, false);
  } catch (...) {
    buffer[0] = L'\0';
    return 0;
  }
}

KCAPI int KcDecPrepareFormat(const KcDecimal* value) {
  if (KcDecIsNull(value)) return 0;
  // Built once, on the first call with a non-null value.
  static const KcDecimal limit = [] {
    KcDecimal d;
    KcDecFromLong(&d, 2147483647);
    return d;
  }();
  KcDecimal magnitude;
  if (KcDecAbs(&magnitude, value) != KC_DEC_OK) return 0;
  // Compares the magnitude, so 2147483647 gives 0 while -2147483648 gives 1.
  return KcDecCompare(&magnitude, &limit) > 0 ? 1 : 0;
}
