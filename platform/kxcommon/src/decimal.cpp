// The 16-byte exact decimal: a 96-bit coefficient with a decimal scale (layout in
// kc_decimal.h). All arithmetic runs on a 256-bit working integer of 32-bit limbs, wide
// enough for any exact intermediate (a 96 x 96-bit product, an operand aligned by 10^28,
// 60 digits of text), so that every result is exact before the single rounding step.
#include "kxcommon/kc_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <type_traits>

namespace {

constexpr int kMaxScale = KC_DEC_MAX_SCALE;
constexpr uint8_t kNullFlag = 0x02;
constexpr uint8_t kNegative = 0x80;
constexpr uint8_t kFormatMark = 0x02;
// Significant digits of text kept exactly; later ones only decide rounding. Far more
// than 29, so that rounding to any scale sees the right first dropped digit.
constexpr int kTextDigits = 60;

// Unsigned 256-bit integer, least significant 32-bit limb first.
struct Wide {
  static constexpr int kLimbs = 8;
  uint32_t limb[kLimbs] = {};

  static Wide of(uint64_t v) noexcept {
    Wide w;
    w.limb[0] = static_cast<uint32_t>(v);
    w.limb[1] = static_cast<uint32_t>(v >> 32);
    return w;
  }
  bool isZero() const noexcept {
    return std::all_of(limb, limb + kLimbs, [](uint32_t l) { return l == 0; });
  }
  bool fits96() const noexcept {
    return std::all_of(limb + 3, limb + kLimbs, [](uint32_t l) { return l == 0; });
  }
  bool fits64() const noexcept {
    return std::all_of(limb + 2, limb + kLimbs, [](uint32_t l) { return l == 0; });
  }
  uint64_t low64() const noexcept { return (uint64_t{limb[1]} << 32) | limb[0]; }
  int compare(const Wide& o) const noexcept {
    for (int i = kLimbs - 1; i >= 0; --i)
      if (limb[i] != o.limb[i]) return limb[i] < o.limb[i] ? -1 : 1;
    return 0;
  }
  // The arithmetic below reports whether the result still fits 256 bits.
  bool mulSmall(uint32_t m) noexcept {
    uint64_t carry = 0;
    for (uint32_t& l : limb) {
      uint64_t t = uint64_t{l} * m + carry;
      l = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    return carry == 0;
  }
  bool addSmall(uint32_t a) noexcept {
    uint64_t carry = a;
    for (uint32_t& l : limb) {
      if (carry == 0) break;
      uint64_t t = uint64_t{l} + carry;
      l = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    return carry == 0;
  }
  bool add(const Wide& o) noexcept {
    uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      uint64_t t = uint64_t{limb[i]} + o.limb[i] + carry;
      limb[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    return carry == 0;
  }
  // Requires *this >= o.
  void sub(const Wide& o) noexcept {
    int64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      int64_t t = int64_t{limb[i]} - o.limb[i] - borrow;
      borrow = t < 0 ? 1 : 0;
      limb[i] = static_cast<uint32_t>(t);
    }
  }
  uint32_t divSmall(uint32_t d) noexcept {
    uint64_t rem = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      uint64_t cur = (rem << 32) | limb[i];
      limb[i] = static_cast<uint32_t>(cur / d);
      rem = cur % d;
    }
    return static_cast<uint32_t>(rem);
  }
  bool mulPow10(int n) noexcept {
    for (; n >= 9; n -= 9)
      if (!mulSmall(1000000000u)) return false;
    static constexpr uint32_t kPow[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    return mulSmall(kPow[n]);
  }
  int bitLength() const noexcept {
    for (int i = kLimbs - 1; i >= 0; --i)
      if (limb[i] != 0) return i * 32 + 32 - __builtin_clz(limb[i]);
    return 0;
  }
  bool bit(int i) const noexcept { return (limb[i / 32] >> (i % 32)) & 1u; }
  void shiftLeft1() noexcept {
    for (int i = kLimbs - 1; i > 0; --i) limb[i] = (limb[i] << 1) | (limb[i - 1] >> 31);
    limb[0] <<= 1;
  }
};

// out = a * b; false when the product needs more than 256 bits.
bool multiply(const Wide& a, const Wide& b, Wide& out) noexcept {
  Wide r;
  for (int i = 0; i < Wide::kLimbs; ++i) {
    if (a.limb[i] == 0) continue;
    uint64_t carry = 0;
    for (int j = 0; j < Wide::kLimbs; ++j) {
      uint64_t t = uint64_t{a.limb[i]} * b.limb[j] + carry;  // at most 2^64 - 1
      if (i + j < Wide::kLimbs) {
        t += r.limb[i + j];
        r.limb[i + j] = static_cast<uint32_t>(t);
        carry = t >> 32;
      } else if (t != 0) {
        return false;
      }
    }
    if (carry != 0) return false;
  }
  out = r;
  return true;
}

// Quotient and remainder; den must be nonzero and below 2^255.
void divide(const Wide& num, const Wide& den, Wide& quot, Wide& rem) noexcept {
  if (den.bitLength() <= 32) {
    quot = num;
    rem = Wide::of(quot.divSmall(den.limb[0]));
    return;
  }
  Wide q, r;
  for (int i = num.bitLength() - 1; i >= 0; --i) {
    r.shiftLeft1();
    r.limb[0] |= num.bit(i) ? 1u : 0u;
    if (r.compare(den) >= 0) {
      r.sub(den);
      q.limb[i / 32] |= 1u << (i % 32);
    }
  }
  quot = q;
  rem = r;
}

// A decoded, non-null value.
struct Dec {
  Wide coef;
  int scale = 0;
  bool negative = false;
};

std::optional<Dec> decode(const KcDecimal* v) noexcept {
  if (v == nullptr) return std::nullopt;
  const uint8_t* b = v->bytes;
  if ((b[14] & kNullFlag) != 0 || b[12] > kMaxScale) return std::nullopt;
  Dec d;
  for (int i = 0; i < 3; ++i) {
    d.coef.limb[i] =
        uint32_t{b[4 * i]} | uint32_t{b[4 * i + 1]} << 8 | uint32_t{b[4 * i + 2]} << 16 | uint32_t{b[4 * i + 3]} << 24;
  }
  d.scale = b[12];
  d.negative = (b[13] & kNegative) != 0 && !d.coef.isZero();
  return d;
}

void setNull(KcDecimal* v) noexcept {
  if (v == nullptr) return;
  std::memset(v->bytes, 0, sizeof v->bytes);
  v->bytes[14] = kNullFlag;
  v->bytes[15] = kFormatMark;
}

// Writes a value that is known to fit (coefficient of 96 bits, scale 0-28).
void store(KcDecimal* v, const Dec& d) noexcept {
  std::memset(v->bytes, 0, sizeof v->bytes);
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k) v->bytes[4 * i + k] = static_cast<uint8_t>(d.coef.limb[i] >> (8 * k));
  }
  v->bytes[12] = static_cast<uint8_t>(d.scale);
  v->bytes[13] = d.negative && !d.coef.isZero() ? kNegative : 0;
  v->bytes[15] = kFormatMark;
}

int fail(KcDecimal* result, int status) noexcept {
  setNull(result);
  return status;
}

// Brings an exact value (coef / 10^scale, with `roundDigit` the first digit already
// dropped from coef, 0 when none) to a scale between minScale and maxScale with a 96-bit
// coefficient, rounding half away from zero, and stores it. Fails with an overflow when
// even minScale cannot hold it.
int finish(KcDecimal* result, Wide coef, long long scale, bool negative, int roundDigit, int minScale = 0,
           int maxScale = kMaxScale) noexcept {
  if (coef.isZero() && roundDigit == 0) {  // a zero keeps its scale, within the range
    scale = std::clamp<long long>(scale, minScale, maxScale);
  } else if (scale > maxScale + kTextDigits + 2) {
    // Every digit (at most 78 of them) would be dropped, the first dropped one being 0.
    if (coef.bitLength() <= 200) {
      coef = Wide{};
      roundDigit = 0;
      scale = maxScale;
    }
  } else if (scale < -40) {
    return fail(result, KC_DEC_OVERFLOW);
  }
  while (scale > maxScale || !coef.fits96()) {
    if (scale <= minScale) return fail(result, KC_DEC_OVERFLOW);
    roundDigit = static_cast<int>(coef.divSmall(10));
    --scale;
  }
  if (roundDigit >= 5) {
    coef.addSmall(1);
    if (!coef.fits96()) {  // 2^96: one digit more must go
      if (scale <= minScale) return fail(result, KC_DEC_OVERFLOW);
      if (coef.divSmall(10) >= 5) coef.addSmall(1);
      --scale;
    }
  }
  for (; scale < minScale; ++scale) {
    if (!coef.mulSmall(10) || !coef.fits96()) return fail(result, KC_DEC_OVERFLOW);
  }
  Dec d;
  d.coef = coef;
  d.scale = static_cast<int>(scale);
  d.negative = negative;
  store(result, d);
  return KC_DEC_OK;
}

// Both coefficients brought to the larger scale (exact: 96 bits times 10^28 fits).
int align(const Dec& a, const Dec& b, Wide& ca, Wide& cb) noexcept {
  int scale = std::max(a.scale, b.scale);
  ca = a.coef;
  cb = b.coef;
  ca.mulPow10(scale - a.scale);
  cb.mulPow10(scale - b.scale);
  return scale;
}

int compareValues(const Dec& a, const Dec& b) noexcept {
  if (a.negative != b.negative) return a.negative ? -1 : 1;  // zeros are never negative
  Wide ca, cb;
  align(a, b, ca, cb);
  int c = ca.compare(cb);
  return a.negative ? -c : c;
}

int addSigned(KcDecimal* result, const KcDecimal* a, const KcDecimal* b, bool subtract) noexcept {
  if (result == nullptr) return KC_DEC_INVALID;
  auto x = decode(a), y = decode(b);
  if (!x || !y) return fail(result, KC_DEC_NULL);
  bool yNegative = y->negative != subtract;
  Wide cx, cy;
  int scale = align(*x, *y, cx, cy);
  bool negative = x->negative;
  if (x->negative == yNegative) {
    cx.add(cy);
  } else if (cx.compare(cy) >= 0) {
    cx.sub(cy);
  } else {
    cy.sub(cx);
    cx = cy;
    negative = yNegative;
  }
  return finish(result, cx, scale, negative, 0);
}

bool isBlank(unsigned c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(unsigned c) noexcept { return c >= '0' && c <= '9'; }

// An exact reading of a number text, before it is brought to a stored scale.
struct Parsed {
  Wide coef;
  long long scale = 0;
  bool negative = false;
  int roundDigit = 0;
};

template <class Ch>
bool parseNumber(const Ch* text, Parsed& out) noexcept {
  auto at = [&](const Ch* p) { return static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(*p)); };
  const Ch* p = text;
  while (isBlank(at(p))) ++p;
  if (at(p) == '+' || at(p) == '-') {
    out.negative = at(p) == '-';
    ++p;
  }
  int kept = 0, dropped = 0;
  long long fractionDigits = 0;
  bool anyDigit = false;
  auto take = [&](unsigned c) {
    anyDigit = true;
    uint32_t digit = c - '0';
    if (kept == 0 && digit == 0) return;  // leading zero
    if (kept < kTextDigits) {
      out.coef.mulSmall(10);
      out.coef.addSmall(digit);
      ++kept;
    } else {
      if (dropped == 0) out.roundDigit = static_cast<int>(digit);
      ++dropped;
    }
  };
  for (;; ++p) {
    if (isDigit(at(p))) {
      take(at(p));
    } else if (at(p) == ',' && anyDigit && isDigit(at(p - 1)) && isDigit(at(p + 1))) {
      continue;  // thousands separator
    } else {
      break;
    }
  }
  if (at(p) == '.') {
    for (++p; isDigit(at(p)); ++p) {
      take(at(p));
      ++fractionDigits;
    }
  }
  if (!anyDigit) return false;
  long long exponent = 0;
  if (at(p) == 'e' || at(p) == 'E') {
    ++p;
    bool negativeExponent = false;
    if (at(p) == '+' || at(p) == '-') {
      negativeExponent = at(p) == '-';
      ++p;
    }
    if (!isDigit(at(p))) return false;
    for (; isDigit(at(p)); ++p) exponent = std::min<long long>(exponent * 10 + (at(p) - '0'), 1000000);
    if (negativeExponent) exponent = -exponent;
  }
  while (isBlank(at(p))) ++p;
  if (at(p) != 0) return false;
  out.scale = fractionDigits - dropped - exponent;
  if (out.coef.isZero() && out.roundDigit == 0) out.negative = false;
  return true;
}

template <class Ch>
int fromText(KcDecimal* result, const Ch* text, int minScale, int maxScale) noexcept {
  if (result == nullptr) return KC_DEC_INVALID;
  if (text == nullptr) return fail(result, KC_DEC_INVALID);
  Parsed parsed;
  if (!parseNumber(text, parsed)) return fail(result, KC_DEC_SYNTAX);
  return finish(result, parsed.coef, parsed.scale, parsed.negative, parsed.roundDigit, minScale, maxScale);
}

// The plain text of a value into `out` (at least KC_DEC_TEXT_SIZE chars); gives its length.
int formatPlain(const Dec& d, char* out) noexcept {
  char digits[40];
  int n = 0;
  Wide c = d.coef;
  do {
    digits[n++] = static_cast<char>('0' + c.divSmall(10));
  } while (!c.isZero());
  while (n <= d.scale) digits[n++] = '0';  // a leading 0 before the point
  int len = 0;
  if (d.negative) out[len++] = '-';
  for (int i = n - 1; i >= 0; --i) {
    out[len++] = digits[i];
    if (i == d.scale && i != 0) out[len++] = '.';
  }
  out[len] = 0;
  return len;
}

// Integer part, truncated toward zero; false when it exceeds the given magnitude limit.
bool truncated(const Dec& d, uint64_t limit, uint64_t& magnitude) noexcept {
  Wide c = d.coef;
  for (int s = d.scale; s > 0; s -= std::min(s, 9)) {
    static constexpr uint32_t kPow[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    c.divSmall(kPow[std::min(s, 9)]);
  }
  if (!c.fits64() || c.low64() > limit) return false;
  magnitude = c.low64();
  return true;
}

template <class Int>
int toInteger(Int* out, const KcDecimal* value, uint64_t positiveLimit, uint64_t negativeLimit) noexcept {
  if (out == nullptr) return KC_DEC_INVALID;
  *out = 0;
  auto d = decode(value);
  if (!d) return KC_DEC_NULL;
  uint64_t magnitude = 0;
  if (!truncated(*d, d->negative ? negativeLimit : positiveLimit, magnitude)) return KC_DEC_OVERFLOW;
  // Two's complement negation of the magnitude, well defined for the most negative value.
  *out = d->negative ? static_cast<Int>(0 - magnitude) : static_cast<Int>(magnitude);
  return KC_DEC_OK;
}

template <class Float>
int toFloating(Float* out, const KcDecimal* value) noexcept {
  if (out == nullptr) return KC_DEC_INVALID;
  *out = 0;
  auto d = decode(value);
  if (!d) return KC_DEC_NULL;
  char text[KC_DEC_TEXT_SIZE];
  int len = formatPlain(*d, text);
  Float f = 0;
  if (std::from_chars(text, text + len, f).ec != std::errc{}) return KC_DEC_OVERFLOW;  // cannot happen within 7.9e28
  *out = f;
  return KC_DEC_OK;
}

template <class Float>
int fromFloating(KcDecimal* result, Float number) noexcept {
  if (result == nullptr) return KC_DEC_INVALID;
  if (!std::isfinite(number)) return fail(result, KC_DEC_INVALID);
  // The shortest digits that read back as the same number: what the user wrote.
  char text[64];
  auto written = std::to_chars(text, text + sizeof text - 1, number);
  if (written.ec != std::errc{}) return fail(result, KC_DEC_INVALID);
  *written.ptr = 0;
  return fromText(result, text, 0, kMaxScale);
}

int fromMagnitude(KcDecimal* result, uint64_t magnitude, bool negative) noexcept {
  if (result == nullptr) return KC_DEC_INVALID;
  Dec d;
  d.coef = Wide::of(magnitude);
  d.negative = negative;
  store(result, d);
  return KC_DEC_OK;
}

}  // namespace

KCAPI void KcDecReset(KcDecimal* value, int isNull) {
  if (value == nullptr) return;
  setNull(value);
  if (isNull == 0) value->bytes[14] = 0;
}

KCAPI int KcDecIsNull(const KcDecimal* value) { return decode(value) ? 0 : 1; }

KCAPI int KcDecIsZero(const KcDecimal* value) {
  auto d = decode(value);
  return d && d->coef.isZero() ? 1 : 0;
}

KCAPI int KcDecScale(const KcDecimal* value) {
  auto d = decode(value);
  return d ? d->scale : 0;
}

KCAPI int KcDecPrecision(const KcDecimal* value) {
  auto d = decode(value);
  if (!d) return 0;
  int digits = 0;
  for (Wide c = d->coef; !c.isZero(); c.divSmall(10)) ++digits;
  return std::max({digits, d->scale, 1});
}

KCAPI int KcDecCompare(const KcDecimal* a, const KcDecimal* b) {
  auto x = decode(a), y = decode(b);
  if (!x || !y) return (x ? 1 : 0) - (y ? 1 : 0);
  return compareValues(*x, *y);
}

KCAPI int KcDecAdd(KcDecimal* result, const KcDecimal* a, const KcDecimal* b) { return addSigned(result, a, b, false); }

KCAPI int KcDecSub(KcDecimal* result, const KcDecimal* a, const KcDecimal* b) { return addSigned(result, a, b, true); }

KCAPI int KcDecMul(KcDecimal* result, const KcDecimal* a, const KcDecimal* b) {
  if (result == nullptr) return KC_DEC_INVALID;
  auto x = decode(a), y = decode(b);
  if (!x || !y) return fail(result, KC_DEC_NULL);
  Wide product;
  multiply(x->coef, y->coef, product);  // 192 bits at most
  return finish(result, product, x->scale + y->scale, x->negative != y->negative, 0);
}

KCAPI int KcDecDiv(KcDecimal* result, const KcDecimal* a, const KcDecimal* b) {
  if (result == nullptr) return KC_DEC_INVALID;
  auto x = decode(a), y = decode(b);
  if (!x || !y) return fail(result, KC_DEC_NULL);
  if (y->coef.isZero()) return fail(result, KC_DEC_DIVZERO);
  bool negative = x->negative != y->negative;
  // Start at the natural scale of the quotient, then add digits while the division is
  // inexact and they fit.
  int scale = std::max(x->scale - y->scale, 0);
  Wide num = x->coef;
  num.mulPow10(scale + y->scale - x->scale);
  Wide quot, rem;
  divide(num, y->coef, quot, rem);
  if (!quot.fits96()) return fail(result, KC_DEC_OVERFLOW);
  while (!rem.isZero() && scale < kMaxScale) {
    Wide next = rem;
    next.mulSmall(10);
    uint32_t digit = 0;
    while (next.compare(y->coef) >= 0) {
      next.sub(y->coef);
      ++digit;
    }
    Wide longer = quot;
    longer.mulSmall(10);
    longer.addSmall(digit);
    if (!longer.fits96()) break;
    quot = longer;
    rem = next;
    ++scale;
  }
  // Half away from zero: up when the remainder is at least half the divisor.
  Wide twice = rem;
  twice.shiftLeft1();
  int roundDigit = twice.compare(y->coef) >= 0 ? 5 : 0;
  return finish(result, quot, scale, negative, roundDigit);
}

KCAPI int KcDecMod(KcDecimal* result, const KcDecimal* a, const KcDecimal* b) {
  if (result == nullptr) return KC_DEC_INVALID;
  auto x = decode(a), y = decode(b);
  if (!x || !y) return fail(result, KC_DEC_NULL);
  if (y->coef.isZero()) return fail(result, KC_DEC_DIVZERO);
  Wide cx, cy, quot, rem;
  int scale = align(*x, *y, cx, cy);
  divide(cx, cy, quot, rem);  // the remainder is below both unscaled coefficients: it fits
  return finish(result, rem, scale, x->negative, 0);
}

KCAPI int KcDecAbs(KcDecimal* result, const KcDecimal* value) {
  if (result == nullptr) return KC_DEC_INVALID;
  auto d = decode(value);
  if (!d) return fail(result, KC_DEC_NULL);
  d->negative = false;
  store(result, *d);
  return KC_DEC_OK;
}

KCAPI int KcDecNegate(KcDecimal* result, const KcDecimal* value) {
  if (result == nullptr) return KC_DEC_INVALID;
  auto d = decode(value);
  if (!d) return fail(result, KC_DEC_NULL);
  d->negative = !d->negative;
  store(result, *d);
  return KC_DEC_OK;
}

KCAPI int KcDecRescale(KcDecimal* value, int decimals) {
  if (value == nullptr) return KC_DEC_INVALID;
  auto d = decode(value);
  if (!d) return fail(value, KC_DEC_NULL);
  if (decimals < 0 || decimals > kMaxScale) return fail(value, KC_DEC_INVALID);
  return finish(value, d->coef, d->scale, d->negative, 0, decimals, decimals);
}

KCAPI int KcDecFromText(KcDecimal* result, const wchar_t* text) { return fromText(result, text, 0, kMaxScale); }

KCAPI int KcDecFromTextScaled(KcDecimal* result, const wchar_t* text, int decimals) {
  if (result == nullptr) return KC_DEC_INVALID;
  if (decimals < 0 || decimals > kMaxScale) return fail(result, KC_DEC_INVALID);
  // Rounded once, from the exact reading of the text.
  return fromText(result, text, decimals, decimals);
}

KCAPI int KcDecToTextN(wchar_t* buffer, size_t capacity, const KcDecimal* value) {
  if (buffer == nullptr || capacity == 0) return KC_DEC_INVALID;
  auto d = decode(value);
  if (!d) {
    buffer[0] = 0;
    return KC_DEC_NULL;
  }
  char text[KC_DEC_TEXT_SIZE];
  size_t len = static_cast<size_t>(formatPlain(*d, text));
  // A cut-off number would read as another value: give an empty text instead.
  if (len >= capacity) {
    buffer[0] = 0;
    return KC_DEC_TRUNCATED;
  }
  for (size_t i = 0; i < len; ++i) buffer[i] = static_cast<wchar_t>(text[i]);
  buffer[len] = 0;
  return KC_DEC_OK;
}

KCAPI int KcDecToText(wchar_t* buffer, const KcDecimal* value) { return KcDecToTextN(buffer, KC_DEC_TEXT_SIZE, value); }

KCAPI int KcDecFromDouble(KcDecimal* result, double number) { return fromFloating(result, number); }
KCAPI int KcDecFromFloat(KcDecimal* result, float number) { return fromFloating(result, number); }

KCAPI int KcDecFromLong(KcDecimal* result, int32_t number) {
  return fromMagnitude(result, number < 0 ? 0 - static_cast<uint64_t>(int64_t{number}) : uint64_t(number), number < 0);
}

KCAPI int KcDecFromUnsigned(KcDecimal* result, uint32_t number) { return fromMagnitude(result, number, false); }

KCAPI int KcDecFromInt(KcDecimal* result, int64_t number) {
  return fromMagnitude(result, number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number),
                       number < 0);
}

KCAPI int KcDecToDouble(double* out, const KcDecimal* value) { return toFloating(out, value); }
KCAPI int KcDecToFloat(float* out, const KcDecimal* value) { return toFloating(out, value); }

KCAPI int KcDecToLong(int32_t* out, const KcDecimal* value) {
  return toInteger(out, value, INT32_MAX, uint64_t{INT32_MAX} + 1);
}

KCAPI int KcDecToUnsigned(uint32_t* out, const KcDecimal* value) { return toInteger(out, value, UINT32_MAX, 0); }

KCAPI int KcDecToInt(int64_t* out, const KcDecimal* value) {
  return toInteger(out, value, INT64_MAX, uint64_t{INT64_MAX} + 1);
}
