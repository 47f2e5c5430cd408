// The run-time's values: texts, decimals, dates, times, date-times, blobs, arrays and the value
// holder, the conversions between the kinds of value and their display texts.
#include <cmath>
#include <cfloat>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <new>

#include "cr_internal.h"

namespace kxcr {

// ---- Calendar

bool ValidDate(int year, int month, int day) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to pass this test before it is used as an index into kDays below.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // A century year is a leap year only when 400 divides it, so 29 February 2000 passes and 29
  // February 1900 does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Second 60 is refused, so a leap second cannot be represented. The fraction of a second is a
// count of microseconds.
bool ValidTime(int hour, int minute, int second, long microsecond) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && microsecond >= 0 &&
         microsecond <= 999999;
}

namespace {

// Days from 1 January of year 1 (proleptic Gregorian) to the date.
int64_t DayNumber(int year, int month, int day) {
  // The year is taken to start in March, which puts the leap day at its end and makes January and
  // February months 10 and 11 of the year before. (153 * m + 2) / 5 then gives the days before
  // month m: 0 for March, 31 for April, 61 for May. The count is 0 on 1 March of year 0 and 306 on
  // 1 January of year 1. Callers use only differences or the inverse below, so the origin cancels
  // out.
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t m = month <= 2 ? month + 9 : month - 3;
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
}
// Day zero of the OLE DATE scale, which is 693899 in DayNumber's count. Subtracting it gives an
// OLE day, so 1 January 1900 becomes 2, and adding it goes back.
const int64_t kDateZero = DayNumber(1899, 12, 30);

// The inverse of DayNumber, working in the same March-based years. For 693899 it finds y = 1899, d
// = 304 and mi = 9, which give 30 December 1899.
void DateOfDayNumber(int64_t n, int* year, int* month, int* day) {
  int64_t y = (10000 * n + 14780) / 3652425;
  int64_t d = n - (365 * y + y / 4 - y / 100 + y / 400);
  // The division by the average year of 365.2425 days can land one year too high for a day close
  // to the end of a March-based year. That shows as a negative d, and one step back corrects it.
  if (d < 0) {
    --y;
    d = n - (365 * y + y / 4 - y / 100 + y / 400);
  }
  // mi counts months from March as 0. January and February come out as 10 and 11, and (mi + 2) /
  // 12 is then 1, which moves them into the next calendar year.
  const int64_t mi = (100 * d + 52) / 3060;
  *month = static_cast<int>((mi + 2) % 12 + 1);
  *year = static_cast<int>(y + (mi + 2) / 12);
  *day = static_cast<int>(d - (mi * 306 + 5) / 10 + 1);
}

}  // namespace

// The result is whole days from kDateZero combined with the time as a fraction of a day. 06:00 on
// 29 December 1899 has days = -1 and fraction = 0.25, so it becomes -1.25 and not -0.75. An
// invalid moment returns false and leaves *date alone.
bool MomentToDate(const Moment& m, DATE* date) {
  if (!ValidDate(m.year, m.month, m.day) || !ValidTime(m.hour, m.minute, m.second, m.microsecond)) return false;
  const double days = static_cast<double>(DayNumber(m.year, m.month, m.day) - kDateZero);
  const double fraction = (m.hour * 3600.0 + m.minute * 60.0 + m.second + m.microsecond / 1e6) / 86400.0;
  // Before the zero day the fraction still counts forward from midnight (the OLE form).
  *date = days >= 0 ? days + fraction : days - fraction;
  return true;
}

// The date is split by truncation towards zero and the fraction is taken without its sign, so
// -1.25 gives day -1 at 06:00, the reading that matches what MomentToDate writes.
bool DateToMoment(DATE date, Moment* m) {
  // NaN compares false with both limits, so only the isfinite test keeps it away from the integer
  // casts below. The upper limit is midnight at the start of 1 January 10000.
  if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) return false;
  double whole = std::trunc(date);
  double fraction = std::fabs(date - whole);
  // Many times of day have no exact binary fraction. Rounding to the nearest microsecond keeps
  // 10:00:00 from turning into 09:59:59.999999.
  int64_t micro = static_cast<int64_t>(std::llround(fraction * 86400e6));
  if (micro >= 86400000000LL) {
    micro -= 86400000000LL;
    whole += date < 0 ? -1 : 1;
  }
  DateOfDayNumber(static_cast<int64_t>(whole) + kDateZero, &m->year, &m->month, &m->day);
  m->hour = static_cast<int>(micro / 3600000000LL);
  m->minute = static_cast<int>(micro / 60000000LL % 60);
  m->second = static_cast<int>(micro / 1000000LL % 60);
  m->microsecond = static_cast<long>(micro % 1000000LL);
  // The fields are already written when this test runs, so a caller must not use *m after a false
  // result.
  return ValidDate(m->year, m->month, m->day);
}

// ---- Value data

ValueData::ValueData(const ValueData& other) { *this = other; }

// A copy shares the held object through a reference of its own and duplicates the text and the
// bytes.
ValueData& ValueData::operator=(const ValueData& other) {
  if (this == &other) return *this;
  IUnknown* held = other.object;
  // The new reference is taken before Clear drops the old one. In the other order, releasing the
  // old object could destroy the new one when nothing else keeps it alive.
  if (held) held->AddRef();
  Clear();
  type = other.type;
  null = other.null;
  integer = other.integer;
  real = other.real;
  text = other.text;
  moment = other.moment;
  bytes = other.bytes;
  object = held;
  return *this;
}

// The contents are exchanged, so no reference count changes here. The source ends up with this
// value's former contents and releases them when it is cleared or destroyed.
ValueData& ValueData::operator=(ValueData&& other) noexcept {
  if (this == &other) return *this;
  std::swap(type, other.type);
  std::swap(null, other.null);
  std::swap(integer, other.integer);
  std::swap(real, other.real);
  text.swap(other.text);
  std::swap(moment, other.moment);
  bytes.swap(other.bytes);
  std::swap(object, other.object);
  return *this;
}

ValueData::~ValueData() { Clear(); }

// Drops the one reference this value owns and makes it null. The type is left as it was, so a
// caller that wants another one sets it afterwards, as Value::SetNull does.
void ValueData::Clear() {
  if (object) object->Release();
  object = nullptr;
  null = true;
  integer = 0;
  real = 0;
  text.clear();
  bytes.clear();
  moment = Moment();
}

const wchar_t* ValueTypeName(KXValueType type) {
  switch (type) {
    case KXValueTypeByte:
      return L"Byte";
    case KXValueTypeChar:
      return L"Char";
    case KXValueTypeShort:
      return L"Short";
    case KXValueTypeUShort:
      return L"UShort";
    case KXValueTypeFloat:
      return L"Float";
    case KXValueTypeDouble:
      return L"Double";
    case KXValueTypeDecimal:
      return L"Decimal";
    case KXValueTypeULong:
      return L"ULong";
    case KXValueTypeLong:
      return L"Long";
    case KXValueTypeInstance:
      return L"Instance";
    case KXValueTypeDate:
      return L"Date";
    case KXValueTypeTime:
      return L"Time";
    case KXValueTypeDateTime:
      return L"DateTime";
    case KXValueTypeBlob:
      return L"Blob";
    case KXValueTypeBoolean:
      return L"Boolean";
    case KXValueTypeLonglong:
      return L"Longlong";
    case KXValueTypeArray:
      return L"Array";
    case KXValueTypeAny:
      return L"Any";
    case KXValueTypeString:
      return L"String";
    default:
      return L"None";
  }
}

namespace {

// These kinds keep their value in `integer`: a Boolean as 0 or 1, a Char as its UTF-16 code unit.
// A new kind stored there has to be added here and, if it is narrower than 64 bits, to RangeOf.
bool IsIntegerKind(KXValueType t) {
  return t == KXValueTypeBoolean || t == KXValueTypeChar || t == KXValueTypeByte || t == KXValueTypeShort ||
         t == KXValueTypeUShort || t == KXValueTypeLong || t == KXValueTypeULong || t == KXValueTypeLonglong;
}
// Decimal shares `real` with Float and Double, so it carries the precision of a double, 15 to 17
// significant digits.
bool IsRealKind(KXValueType t) { return t == KXValueTypeFloat || t == KXValueTypeDouble || t == KXValueTypeDecimal; }
// These three share `moment`. Where a conversion leaves out a part, a fixed filler takes its
// place: midnight for a Date, 1 January 1900 for a Time.
bool IsMomentKind(KXValueType t) { return t == KXValueTypeDate || t == KXValueTypeTime || t == KXValueTypeDateTime; }
// This relies on the order of the enumeration, with Byte as the lowest and String as the highest
// kind. Coerce and MakeArray refuse a type outside that span, apart from Coerce's own allowance
// for Any.
bool KnownType(KXValueType t) { return t >= KXValueTypeByte && t <= KXValueTypeString; }

// The range of an integer kind.
void RangeOf(KXValueType t, int64_t* low, int64_t* high) {
  switch (t) {
    case KXValueTypeByte:
      *low = 0, *high = 255;
      break;
    case KXValueTypeChar:
    case KXValueTypeUShort:
      *low = 0, *high = 65535;
      break;
    case KXValueTypeShort:
      *low = -32768, *high = 32767;
      break;
    case KXValueTypeLong:
      *low = INT32_MIN, *high = INT32_MAX;
      break;
    case KXValueTypeULong:
      *low = 0, *high = UINT32_MAX;
      break;
    // Longlong ends up here, and its range lets each int64_t pass. Boolean does not need a range
    // because FromInteger deals with it first.
    default:
      *low = INT64_MIN, *high = INT64_MAX;
      break;
  }
}

// A null pointer counts as an empty text. For a text of spaces only, a meets b and the result is
// empty.
std::wstring Trimmed(const wchar_t* text) {
  std::wstring s = text ? text : L"";
  size_t a = 0, b = s.size();
  while (a < b && iswspace(s[a])) ++a;
  while (b > a && iswspace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// A text that spells a number: an integer (is_integer) or a real.
bool ParseNumber(const std::wstring& raw, bool* isInteger, int64_t* integer, double* real) {
  const std::wstring s = Trimmed(raw.c_str());
  if (s.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  // The integer reading comes first so that large whole numbers keep all their digits:
  // 9007199254740993 would lose its last digit as a double. "12.5" stops at the point and
  // "99999999999999999999" sets errno to ERANGE, so both go on to wcstod and count as reals.
  const long long n = wcstoll(s.c_str(), &end, 10);
  if (end && *end == 0 && errno == 0) {
    *isInteger = true;
    *integer = n;
    *real = static_cast<double>(n);
    return true;
  }
  errno = 0;
  const double d = wcstod(s.c_str(), &end);
  // The whole trimmed text has to be used up, so "12 kg" is not a number.
  if (!end || *end != 0 || end == s.c_str()) return false;
  // Only plain decimal forms: no hexadecimal floats, infinities or NaNs from text.
  for (wchar_t c : s)
    if (!(iswdigit(c) || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E')) return false;
  *isInteger = false;
  *real = d;
  *integer = 0;
  return std::isfinite(d);
}

// Writes only the value field; the caller has already set the type and the null flag. 300 gives
// KXCOM_ERR_OUT_OF_RANGE for Byte, 1 for Boolean and 300.0 for Double, and a date, text or object
// kind gives a type mismatch.
KXRESULT FromInteger(int64_t n, KXValueType to, ValueData* out) {
  if (to == KXValueTypeBoolean) {
    out->integer = n != 0;
  } else if (IsIntegerKind(to)) {
    int64_t low = 0, high = 0;
    RangeOf(to, &low, &high);
    if (n < low || n > high) return KXCOM_ERR_OUT_OF_RANGE;
    out->integer = n;
  } else if (IsRealKind(to)) {
    out->real = static_cast<double>(n);
    if (to == KXValueTypeFloat && std::fabs(out->real) > FLT_MAX) return KXCOM_ERR_OUT_OF_RANGE;
  } else {
    return KXCOM_ERR_TYPE_MISMATCH;
  }
  return KXRESULT_OK;
}

// The counterpart of FromInteger for a real source. Whole-number targets are truncated and then
// handed to FromInteger, so both paths share one range check.
KXRESULT FromReal(double d, KXValueType to, ValueData* out) {
  if (IsRealKind(to)) {
    // Float and Double accept infinities and NaN, and Decimal refuses them. A finite 1e39 is
    // refused for Float because the narrowing below could not hold it.
    if (to == KXValueTypeFloat && std::isfinite(d) && std::fabs(d) > FLT_MAX) return KXCOM_ERR_OUT_OF_RANGE;
    if (to == KXValueTypeDecimal && !std::isfinite(d)) return KXCOM_ERR_OUT_OF_RANGE;
    // Going through float drops the digits a Float cannot hold, so the stored double is exactly
    // the float's value.
    out->real = to == KXValueTypeFloat ? static_cast<float>(d) : d;
    return KXRESULT_OK;
  }
  if (to == KXValueTypeBoolean) {
    if (std::isnan(d)) return KXCOM_ERR_TYPE_MISMATCH;
    // There is no truncation for a Boolean, so 0.5 is true, although the same number gives 0 as a
    // Long.
    out->integer = d != 0;
    return KXRESULT_OK;
  }
  if (IsIntegerKind(to)) {
    if (!std::isfinite(d)) return KXCOM_ERR_OUT_OF_RANGE;
    // The fraction is cut off before the range is tested: 255.9 fits a Byte as 255 and -0.5
    // becomes 0, while 256.0 is refused.
    const double t = std::trunc(d);
    // Both limits are powers of two that a double holds exactly, -2^63 and 2^63. The upper one is
    // excluded because INT64_MAX itself has no exact double, and a cast of a value outside this
    // span would be undefined.
    if (t < -9.2233720368547758e18 || t >= 9.2233720368547758e18) return KXCOM_ERR_OUT_OF_RANGE;
    return FromInteger(static_cast<int64_t>(t), to, out);
  }
  return KXCOM_ERR_TYPE_MISMATCH;
}

// Reads the forms DisplayText writes: 2024-02-29, 13:45:00.250000, or both joined by T. *m is
// written only after the whole text has been accepted, so a failure leaves it as it was.
bool ParseMoment(const std::wstring& raw, KXValueType type, Moment* m) {
  const std::wstring s = Trimmed(raw.c_str());
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
  long micro = 0;
  auto parseTime = [&](const wchar_t* at) {
    int n = 0;
    // %n stores how many characters were read and is not counted in the result, so success is 3.
    // The count moves `at` to the optional fraction.
    if (swscanf(at, L"%2d:%2d:%2d%n", &h, &mi, &sec, &n) != 3) return false;
    at += n;
    if (*at == L'.') {
      ++at;
      // Up to six digits are read and then padded with zeros to microseconds: ".5" reads 5 and is
      // multiplied by 10 five times to 500000. A point without digits is refused, and a seventh
      // digit stays unread and fails the end test below.
      int digits = 0;
      micro = 0;
      while (iswdigit(*at) && digits < 6) micro = micro * 10 + (*at++ - L'0'), ++digits;
      if (!digits) return false;
      while (digits++ < 6) micro *= 10;
    }
    // Anything left after the time, such as a zone suffix, makes the text invalid.
    return *at == 0 && ValidTime(h, mi, sec, micro);
  };
  if (type == KXValueTypeTime) {
    if (!parseTime(s.c_str())) return false;
    // A time still needs a valid date in its moment, so it gets the same filler date that
    // CoerceUnguarded and MomentOf use.
    m->year = 1900, m->month = 1, m->day = 1;
  } else {
    if (swscanf(s.c_str(), L"%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || !ValidDate(y, mo, d)) return false;
    const wchar_t* rest = s.c_str() + used;
    if (type == KXValueTypeDate) {
      if (*rest) return false;
    } else if (*rest) {
      // Only a DateTime gets here. It may end after its date, and then the time stays 00:00:00;
      // otherwise one T or one space has to come before the time.
      if (*rest != L'T' && *rest != L' ') return false;
      if (!parseTime(rest + 1)) return false;
    }
    m->year = y, m->month = mo, m->day = d;
  }
  m->hour = h, m->minute = mi, m->second = sec, m->microsecond = micro;
  return true;
}

// Gives -1 for a character that is no hexadecimal digit, which the blob parser tests for.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

KXRESULT CoerceUnguarded(const ValueData& from, KXValueType to, ValueData* out);

// The COM methods of Value return this result directly, so an exception has to become a result
// code before it reaches them.
KXRESULT Coerce(const ValueData& from, KXValueType to, ValueData* out) {
  try {
    return CoerceUnguarded(from, to, out);
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

// The conversion table for all kinds of value. The result is built in a local and assigned to *out
// only once it has succeeded, so a refused conversion leaves the caller's value as it was.
KXRESULT CoerceUnguarded(const ValueData& from, KXValueType to, ValueData* out) {
  ValueData result;
  // Any as a target means that the source keeps its own kind and nothing is converted.
  result.type = to == KXValueTypeAny ? from.type : to;
  if (!KnownType(result.type) && result.type != KXValueTypeAny) return KXCOM_ERR_TYPE_MISMATCH;
  // A null of one kind becomes a null of the target kind without looking at the value, so even a
  // null Blob can become a null Long. A value of the right kind is copied whole, which is how
  // blobs, instances and arrays get through.
  if (from.null || to == KXValueTypeAny || to == from.type) {
    ValueData copy = from;
    copy.type = result.type;
    *out = copy;
    return KXRESULT_OK;
  }
  result.null = false;
  // A pair of kinds that no branch below handles stays a type mismatch. A Blob, Instance or Array
  // that is not null therefore converts to no other kind.
  KXRESULT hr = KXCOM_ERR_TYPE_MISMATCH;
  const KXValueType f = from.type;
  if (to == KXValueTypeString) {
    if (IsIntegerKind(f) || IsRealKind(f) || IsMomentKind(f)) {
      // The text is the display form, so a Boolean gives "true" or "false" and a Char gives the
      // character itself.
      result.text = DisplayText(from);
      hr = KXRESULT_OK;
    }
  } else if (to == KXValueTypeChar && f == KXValueTypeString) {
    // Only a text of exactly one code unit becomes a Char; an empty text and "ab" are both
    // mismatches.
    if (from.text.size() == 1) {
      result.integer = static_cast<uint16_t>(from.text[0]);
      hr = KXRESULT_OK;
    }
  } else if (to == KXValueTypeBoolean && f == KXValueTypeString) {
    // The words are accepted in any case and with spaces around them. Other texts are tried as
    // numbers, so "0" is false, "2" is true and "yes" is a mismatch.
    const std::wstring s = Trimmed(from.text.c_str());
    if (_wcsicmp(s.c_str(), L"true") == 0 || _wcsicmp(s.c_str(), L"false") == 0) {
      result.integer = _wcsicmp(s.c_str(), L"true") == 0;
      hr = KXRESULT_OK;
    } else {
      bool isInteger = false;
      int64_t n = 0;
      double d = 0;
      if (ParseNumber(s, &isInteger, &n, &d)) hr = isInteger ? FromInteger(n, to, &result) : FromReal(d, to, &result);
    }
  } else if (IsIntegerKind(to) || IsRealKind(to)) {
    // A Char converts by its code here, while a String is parsed: the Char '5' gives 53 as a Long
    // and the String "5" gives 5.
    if (IsIntegerKind(f)) {
      hr = FromInteger(from.integer, to, &result);
    } else if (IsRealKind(f)) {
      hr = FromReal(from.real, to, &result);
    } else if (f == KXValueTypeString) {
      bool isInteger = false;
      int64_t n = 0;
      double d = 0;
      if (ParseNumber(from.text, &isInteger, &n, &d))
        hr = isInteger ? FromInteger(n, to, &result) : FromReal(d, to, &result);
    }
  } else if (IsMomentKind(to)) {
    if (IsMomentKind(f)) {
      // A date-time gives its date or its time; a date becomes a date-time at midnight. A
      // time has no date to give.
      if (!(f == KXValueTypeTime && to != KXValueTypeTime) && !(f == KXValueTypeDate && to == KXValueTypeTime)) {
        result.moment = from.moment;
        // The part the target kind lacks is reset to its filler, so nothing of the source's time
        // or date stays hidden in the moment.
        if (to == KXValueTypeDate)
          result.moment.hour = result.moment.minute = result.moment.second = 0, result.moment.microsecond = 0;
        if (to == KXValueTypeTime) result.moment.year = 1900, result.moment.month = result.moment.day = 1;
        hr = KXRESULT_OK;
      }
    } else if (f == KXValueTypeString) {
      if (ParseMoment(from.text, to, &result.moment)) hr = KXRESULT_OK;
    }
  }
  if (hr == KXRESULT_OK) *out = result;
  return hr;
}

// The text form behind GetDisplayText and the conversions to String. For simple kinds and blobs
// ParseDisplayText can read it back, while the texts of instances and arrays are for display only.
std::wstring DisplayText(const ValueData& v) {
  if (v.null) return L"null";
  wchar_t buffer[96] = {0};
  switch (v.type) {
    case KXValueTypeBoolean:
      return v.integer ? L"true" : L"false";
    case KXValueTypeChar:
      return std::wstring(1, static_cast<wchar_t>(v.integer));
    case KXValueTypeByte:
    case KXValueTypeShort:
    case KXValueTypeUShort:
    case KXValueTypeLong:
    case KXValueTypeULong:
    case KXValueTypeLonglong:
      swprintf(buffer, 96, L"%lld", static_cast<long long>(v.integer));
      return buffer;
    case KXValueTypeFloat:
    case KXValueTypeDouble:
    case KXValueTypeDecimal: {
      // The shortest form that reads back as the same number.
      for (int digits = v.type == KXValueTypeFloat ? 6 : 15; digits <= 17; ++digits) {
        // Precision grows until the text reads back equal: a Double of 0.1 stops at 15 digits as
        // "0.1", and the sum 0.1 + 0.2 needs 17 as "0.30000000000000004". A Float is compared as
        // float, otherwise 0.1f would show the extra digits of its double form.
        swprintf(buffer, 96, L"%.*g", digits, v.real);
        const double back = wcstod(buffer, nullptr);
        if (v.type == KXValueTypeFloat ? static_cast<float>(back) == static_cast<float>(v.real) : back == v.real) break;
      }
      return buffer;
    }
    case KXValueTypeString:
      return v.text;
    case KXValueTypeDate:
      swprintf(buffer, 96, L"%04d-%02d-%02d", v.moment.year, v.moment.month, v.moment.day);
      return buffer;
    case KXValueTypeTime:
    case KXValueTypeDateTime: {
      std::wstring s;
      if (v.type == KXValueTypeDateTime) {
        swprintf(buffer, 96, L"%04d-%02d-%02dT", v.moment.year, v.moment.month, v.moment.day);
        s = buffer;
      }
      swprintf(buffer, 96, L"%02d:%02d:%02d", v.moment.hour, v.moment.minute, v.moment.second);
      s += buffer;
      // The fraction is left out when it is zero and padded to six digits otherwise, so 5000
      // microseconds show as ".005000".
      if (v.moment.microsecond) {
        swprintf(buffer, 96, L".%06ld", v.moment.microsecond);
        s += buffer;
      }
      return s;
    }
    case KXValueTypeBlob: {
      static const wchar_t kHex[] = L"0123456789ABCDEF";
      std::wstring s;
      // Two uppercase digits per byte, high half first, with nothing between bytes: 0x0A and 0xFF
      // give "0AFF".
      for (BYTE b : v.bytes) s += kHex[b >> 4], s += kHex[b & 15];
      return s;
    }
    case KXValueTypeInstance: {
      KXIInstance* instance = static_cast<KXIInstance*>(v.object);
      KXIString* name = nullptr;
      std::wstring s = L"instance";
      // Without an object, or when its name cannot be had, the plain word "instance" is the
      // result.
      if (instance && SUCCEEDED(instance->GetObjectName(&name)) && name) {
        // TextOf copies the characters, so the name object can be released right after.
        s = TextOf(name);
        name->Release();
      }
      return s;
    }
    // The items are joined by commas inside braces and are neither quoted nor escaped. A bounded
    // array of three Longs with only the first set, to 7, shows as {7,null,null}.
    case KXValueTypeArray: {
      KXIArray* array = static_cast<KXIArray*>(v.object);
      KXLONG count = 0;
      std::wstring s = L"{";
      if (array && SUCCEEDED(array->GetCount(&count))) {
        for (KXLONG i = 0; i < count; ++i) {
          KXIValue* item = nullptr;
          if (i) s += L",";
          if (SUCCEEDED(array->GetItem(i, &item)) && item) {
            // DataOf gives no data for an item it cannot read as this module's Value, and such an
            // item shows as "?". The item is a reference handed over by GetItem and has to be
            // released here.
            const ValueData* data = DataOf(item);
            s += data ? DisplayText(*data) : L"?";
            item->Release();
          }
        }
      }
      return s + L"}";
    }
    default:
      return L"null";
  }
}

KXRESULT ParseDisplayTextUnguarded(const wchar_t* text, KXValueType type, ValueData* out);

// Gives the unguarded version the same protection that Coerce gives its own: an exception becomes
// a result code.
KXRESULT ParseDisplayText(const wchar_t* text, KXValueType type, ValueData* out) {
  try {
    return ParseDisplayTextUnguarded(text, type, out);
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

// Reads a text as a value of the given kind. Null and blobs are handled here, and the other simple
// kinds go through Coerce as a String, so display texts and string conversions follow the same
// rules.
KXRESULT ParseDisplayTextUnguarded(const wchar_t* text, KXValueType type, ValueData* out) {
  if (!text || !out) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData result;
  result.type = type;
  // The word null, in lower case only, gives a null of the type. For a String it is an ordinary
  // text, so a String can hold "null" but cannot be made null this way.
  if (type != KXValueTypeString && wcscmp(text, L"null") == 0) {
    *out = result;
    return KXRESULT_OK;
  }
  if (type == KXValueTypeBlob) {
    const size_t n = wcslen(text);
    // Each byte takes two digits, so an odd length is refused. An empty text passes and gives an
    // empty blob that is not null.
    if (n % 2) return KXCOM_ERR_TYPE_MISMATCH;
    for (size_t i = 0; i < n; i += 2) {
      const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
      if (hi < 0 || lo < 0) return KXCOM_ERR_TYPE_MISMATCH;
      result.bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    result.null = false;
    *out = result;
    return KXRESULT_OK;
  }
  if (type == KXValueTypeArray || type == KXValueTypeInstance) return KXCOM_ERR_TYPE_MISMATCH;
  ValueData source;
  source.type = KXValueTypeString;
  source.null = false;
  source.text = text;
  // The kind is chosen here and passed to Coerce in place of Any, so *out carries the actual kind.
  if (type == KXValueTypeAny) {
    // The kind the text spells: a boolean, a whole number, a real number or a text.
    bool isInteger = false;
    int64_t n = 0;
    double d = 0;
    // Here the words have to be in lower case: "TRUE" becomes a String, although the same text
    // converts to true when a Boolean is asked for.
    if (wcscmp(text, L"true") == 0 || wcscmp(text, L"false") == 0) {
      type = KXValueTypeBoolean;
    } else if (ParseNumber(text, &isInteger, &n, &d)) {
      // "42" becomes a Long, "3000000000" is above INT32_MAX and becomes a Longlong, and "2.5"
      // becomes a Double.
      type = isInteger ? (n >= INT32_MIN && n <= INT32_MAX ? KXValueTypeLong : KXValueTypeLonglong) : KXValueTypeDouble;
    } else {
      type = KXValueTypeString;
    }
  }
  return Coerce(source, type, out);
}

// ---- Texts

namespace {

// A mutable text object. Its changing and comparing methods run inside Guard, so an exception
// comes back as a result code.
class String : public Object<KXIString> {
 public:
  explicit String(std::wstring text) : text_(std::move(text)) {}
  // The pointer goes into this object's own buffer. It is good only until the text is changed or
  // the object is destroyed, so a caller that keeps the text has to copy it.
  KXRESULT __stdcall GetValue(const KXCHAR** text) override {
    if (!text) return KXCOM_ERR_BAD_ARGUMENT;
    *text = text_.c_str();
    return KXRESULT_OK;
  }
  KXRESULT __stdcall GetLength(KXLONG* length) override {
    if (!length) return KXCOM_ERR_BAD_ARGUMENT;
    *length = static_cast<KXLONG>(text_.size());
    return KXRESULT_OK;
  }
  KXRESULT __stdcall SetValue(const KXCHAR* text) override {
    return Guard([&] { text_ = text ? text : L""; });
  }
  KXRESULT __stdcall Append(const KXCHAR* text) override {
    return Guard([&] { text_ += text ? text : L""; });
  }
  // Compares by code unit without regard to language, so "B" sorts before "a". The result is
  // reduced to -1, 0 or 1.
  KXRESULT __stdcall CompareTo(KXIString* other, int* result) override {
    if (!other || !result) return KXCOM_ERR_BAD_ARGUMENT;
    return Guard([&] {
      const std::wstring them = TextOf(other);
      *result = text_.compare(them) < 0 ? -1 : text_.compare(them) > 0 ? 1 : 0;
    });
  }
  KXRESULT __stdcall CompareNoCase(KXIString* other, int* result) override {
    if (!other || !result) return KXCOM_ERR_BAD_ARGUMENT;
    return Guard([&] {
      // _wcsicmp promises only the sign of its result, so it is reduced to -1, 0 or 1 as in
      // CompareTo.
      const int c = _wcsicmp(text_.c_str(), TextOf(other).c_str());
      *result = c < 0 ? -1 : c > 0 ? 1 : 0;
    });
  }
  KXRESULT __stdcall Clone(KXIString** copy) override { return MakeString(text_, copy); }

 private:
  template <class F>
  static KXRESULT Guard(F f) {
    try {
      f();
      return KXRESULT_OK;
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
  }
  std::wstring text_;
};

}  // namespace

// *out is cleared first, so after a failure the caller finds nullptr there. The new object is
// handed over to the caller, who has to release it.
KXRESULT MakeString(const std::wstring& text, KXIString** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  try {
    *out = new String(text);
    return KXRESULT_OK;
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

// Uses only the interface, so it also reads string objects implemented elsewhere. A null object or
// a failed GetValue gives an empty text.
std::wstring TextOf(KXIString* text) {
  const KXCHAR* chars = nullptr;
  KXLONG length = 0;
  if (!text || FAILED(text->GetValue(&chars)) || !chars) return std::wstring();
  // Without a usable length the characters are read up to the first NUL.
  if (FAILED(text->GetLength(&length)) || length < 0) return chars;
  return std::wstring(chars, static_cast<size_t>(length));  // NULs inside the text kept
}

// ---- Decimals, dates, times, date-times, blobs

namespace {

// A value's display text as a new string object.
KXRESULT MakeDisplayString(const ValueData& value, KXIString** out) {
  // Shared by Decimal::GetAsString and Value::GetDisplayText. It has its own guard because
  // DisplayText may throw.
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  try {
    return MakeString(DisplayText(value), out);
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

// A decimal object over a double. The factory and both setters refuse infinities and NaN, so
// value_ stays finite.
class Decimal : public Object<KXIDecimal> {
 public:
  explicit Decimal(double value) : value_(value) {}
  KXRESULT __stdcall GetAsDouble(double* value) override {
    if (!value) return KXCOM_ERR_BAD_ARGUMENT;
    *value = value_;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall SetFromDouble(double value) override {
    if (!std::isfinite(value)) return KXCOM_ERR_OUT_OF_RANGE;
    value_ = value;
    return KXRESULT_OK;
  }
  // The number is wrapped in a Decimal ValueData so that it is written by the same rules as a
  // Value's display text.
  KXRESULT __stdcall GetAsString(KXIString** text) override {
    ValueData v;
    v.type = KXValueTypeDecimal, v.null = false, v.real = value_;
    return MakeDisplayString(v, text);
  }
  KXRESULT __stdcall SetFromString(const KXCHAR* text) override {
    ValueData v;
    const KXRESULT hr = ParseDisplayText(text, KXValueTypeDecimal, &v);
    if (FAILED(hr)) return hr;
    // The word null parses successfully, but this object has no null state, so it is refused and
    // the old number stays.
    if (v.null) return KXCOM_ERR_TYPE_MISMATCH;
    value_ = v.real;
    return KXRESULT_OK;
  }

 private:
  double value_;
};

// The date and time slots over one moment; `hasDate`/`hasTime` say which parts the kind has.
template <class I>
class MomentObject : public Object<I> {
 public:
  explicit MomentObject(const Moment& m) : moment_(m) {}
  // Gives the stored moment without copying it; the reference is good only as long as the object.
  const Moment& moment() const { return moment_; }

 protected:
  KXRESULT DoGetDate(KXSHORT* year, KXSHORT* month, KXSHORT* day) {
    if (!year || !month || !day) return KXCOM_ERR_BAD_ARGUMENT;
    *year = static_cast<KXSHORT>(moment_.year), *month = static_cast<KXSHORT>(moment_.month),
    *day = static_cast<KXSHORT>(moment_.day);
    return KXRESULT_OK;
  }
  KXRESULT DoSetDate(KXSHORT year, KXSHORT month, KXSHORT day) {
    // The three parts are set and checked together, so the stored date stays valid. Moving from 31
    // January to 29 February needs one call, and a refused call changes nothing.
    if (!ValidDate(year, month, day)) return KXCOM_ERR_OUT_OF_RANGE;
    moment_.year = year, moment_.month = month, moment_.day = day;
    return KXRESULT_OK;
  }
  KXRESULT DoGetTime(KXSHORT* hour, KXSHORT* minute, KXSHORT* second, KXLONG* microsecond) {
    if (!hour || !minute || !second || !microsecond) return KXCOM_ERR_BAD_ARGUMENT;
    *hour = static_cast<KXSHORT>(moment_.hour), *minute = static_cast<KXSHORT>(moment_.minute),
    *second = static_cast<KXSHORT>(moment_.second), *microsecond = moment_.microsecond;
    return KXRESULT_OK;
  }
  KXRESULT DoSetTime(KXSHORT hour, KXSHORT minute, KXSHORT second, KXLONG microsecond) {
    // Checked as a whole for the same reason as the date; in a DateTime the date part is not
    // touched.
    if (!ValidTime(hour, minute, second, microsecond)) return KXCOM_ERR_OUT_OF_RANGE;
    moment_.hour = hour, moment_.minute = minute, moment_.second = second, moment_.microsecond = microsecond;
    return KXRESULT_OK;
  }
  Moment moment_;
};

// The interface methods only forward to the shared base. Each class overrides just the slots its
// own interface has, which is why the base offers them under Do names.
class Date : public MomentObject<KXIDate> {
 public:
  using MomentObject::MomentObject;
  KXRESULT __stdcall GetDate(KXSHORT* y, KXSHORT* m, KXSHORT* d) override { return DoGetDate(y, m, d); }
  KXRESULT __stdcall SetDate(KXSHORT y, KXSHORT m, KXSHORT d) override { return DoSetDate(y, m, d); }
};

class Time : public MomentObject<KXITime> {
 public:
  using MomentObject::MomentObject;
  KXRESULT __stdcall GetTime(KXSHORT* h, KXSHORT* m, KXSHORT* s, KXLONG* u) override { return DoGetTime(h, m, s, u); }
  KXRESULT __stdcall SetTime(KXSHORT h, KXSHORT m, KXSHORT s, KXLONG u) override { return DoSetTime(h, m, s, u); }
};

class DateTime : public MomentObject<KXIDateTime> {
 public:
  using MomentObject::MomentObject;
  KXRESULT __stdcall GetDate(KXSHORT* y, KXSHORT* m, KXSHORT* d) override { return DoGetDate(y, m, d); }
  KXRESULT __stdcall SetDate(KXSHORT y, KXSHORT m, KXSHORT d) override { return DoSetDate(y, m, d); }
  KXRESULT __stdcall GetTime(KXSHORT* h, KXSHORT* m, KXSHORT* s, KXLONG* u) override { return DoGetTime(h, m, s, u); }
  KXRESULT __stdcall SetTime(KXSHORT h, KXSHORT m, KXSHORT s, KXLONG u) override { return DoSetTime(h, m, s, u); }
};

// A byte buffer of its own: data is copied in by the factory and by SetData, so the caller may
// free its buffer afterwards.
class Blob : public Object<KXIBlob> {
 public:
  explicit Blob(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
  KXRESULT __stdcall GetLength(KXLONG* length) override {
    if (!length) return KXCOM_ERR_BAD_ARGUMENT;
    *length = static_cast<KXLONG>(bytes_.size());
    return KXRESULT_OK;
  }
  // An empty blob gives nullptr and still succeeds, so callers have to go by the length. The
  // pointer is good until SetData or the end of the object.
  KXRESULT __stdcall GetData(const KXBYTE** data) override {
    if (!data) return KXCOM_ERR_BAD_ARGUMENT;
    *data = bytes_.empty() ? nullptr : bytes_.data();
    return KXRESULT_OK;
  }
  KXRESULT __stdcall SetData(const KXBYTE* data, KXLONG length) override {
    // Null data is allowed only with length 0, which empties the blob.
    if (length < 0 || (length && !data)) return KXCOM_ERR_BAD_ARGUMENT;
    try {
      bytes_.assign(data, data + length);
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
    return KXRESULT_OK;
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

// Reads the parts of a date, time or date-time object of anyone's.
bool MomentOf(IUnknown* object, KXValueType type, Moment* m) {
  // The parts that a kind does not have keep these values, so a Time is dated 1 January 1900 and a
  // Date stands at midnight.
  KXSHORT y = 1900, mo = 1, d = 1, h = 0, mi = 0, s = 0;
  KXLONG u = 0;
  HRESULT hr = E_FAIL;
  // The casts rest on `type` alone, so the caller has to pass the kind that matches the interface
  // of the object.
  if (type == KXValueTypeDate) hr = static_cast<KXIDate*>(object)->GetDate(&y, &mo, &d);
  if (type == KXValueTypeTime) hr = static_cast<KXITime*>(object)->GetTime(&h, &mi, &s, &u);
  if (type == KXValueTypeDateTime) {
    hr = static_cast<KXIDateTime*>(object)->GetDate(&y, &mo, &d);
    if (SUCCEEDED(hr)) hr = static_cast<KXIDateTime*>(object)->GetTime(&h, &mi, &s, &u);
  }
  // The object may be another implementation, so its answers are checked before they become a
  // moment.
  if (FAILED(hr) || !ValidDate(y, mo, d) || !ValidTime(h, mi, s, u)) return false;
  m->year = y, m->month = mo, m->day = d, m->hour = h, m->minute = mi, m->second = s, m->microsecond = u;
  return true;
}

// ---- Arrays

class Array : public Object<KXIArray> {
 public:
  // Items are held in one flat list for all dimensions. The bounds give the item count and are
  // reported by GetBounds, but GetItem and SetItem take a flat index that starts at 0.
  Array(KXValueType type, bool bounded, std::vector<std::pair<KXLONG, KXLONG>> bounds)
      : type_(type), bounded_(bounded), bounds_(std::move(bounds)) {}
  ~Array() override {
    // Each filled slot owns one reference; slots that were never set are null.
    for (KXIValue* item : items_)
      if (item) item->Release();
  }
  // The number of items a bounded array holds, 0 when it would be too many.
  static KXLONG Capacity(const std::vector<std::pair<KXLONG, KXLONG>>& bounds) {
    // Bounds 1 to 3 and 0 to 4 give 3 * 5 = 15. An upper bound below its lower one gives 0, which
    // MakeArray treats as out of range.
    int64_t n = 1;
    for (const auto& b : bounds) {
      if (b.second < b.first) return 0;
      n *= static_cast<int64_t>(b.second) - b.first + 1;
      // Testing after each dimension keeps the product inside 64 bits: n is at most 2^24 before a
      // multiplication, and one dimension spans at most 2^32 values.
      if (n > kMaxItems) return 0;
    }
    return static_cast<KXLONG>(n);
  }
  // 16,777,216 items, the limit for bounded arrays when they are made and for unbounded ones in
  // SetItem.
  static constexpr int64_t kMaxItems = 1 << 24;

  KXRESULT __stdcall GetElementType(KXValueType* type) override {
    if (!type) return KXCOM_ERR_BAD_ARGUMENT;
    *type = type_;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall IsBounded(KXBOOL* bounded) override {
    if (!bounded) return KXCOM_ERR_BAD_ARGUMENT;
    *bounded = bounded_;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall GetDimensionCount(KXINDEX* count) override {
    if (!count) return KXCOM_ERR_BAD_ARGUMENT;
    *count = bounded_ ? static_cast<KXINDEX>(bounds_.size()) : 1;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall GetBounds(KXINDEX dimension, KXLONG* lower, KXLONG* upper) override {
    if (!lower || !upper) return KXCOM_ERR_BAD_ARGUMENT;
    // An unbounded array reports one dimension from 1 to its current size, so an empty one gives 1
    // to 0. Dimensions are numbered from 1 in both cases.
    if (!bounded_) {
      if (dimension != 1) return KXCOM_ERR_OUT_OF_RANGE;
      *lower = 1, *upper = static_cast<KXLONG>(items_.size());
      return KXRESULT_OK;
    }
    if (dimension < 1 || dimension > static_cast<KXINDEX>(bounds_.size())) return KXCOM_ERR_OUT_OF_RANGE;
    *lower = bounds_[dimension - 1].first, *upper = bounds_[dimension - 1].second;
    return KXRESULT_OK;
  }
  // A bounded array counts its full capacity even when nothing has been set. An unbounded one
  // counts up to the highest index set so far.
  KXRESULT __stdcall GetCount(KXLONG* count) override {
    if (!count) return KXCOM_ERR_BAD_ARGUMENT;
    *count = bounded_ ? Capacity(bounds_) : static_cast<KXLONG>(items_.size());
    return KXRESULT_OK;
  }
  KXRESULT __stdcall GetItem(KXLONG index, KXIValue** item) override {
    if (!item) return KXCOM_ERR_BAD_ARGUMENT;
    KXLONG count = 0;
    GetCount(&count);
    if (index < 0 || index >= count) return KXCOM_ERR_OUT_OF_RANGE;
    // The caller gets a clone, so changing it does not change the array; SetItem has to be called
    // to store it back. A slot that was never set reads as a null of the element type.
    if (static_cast<size_t>(index) < items_.size() && items_[index]) return items_[index]->Clone(item);
    ValueData empty;
    empty.type = type_;
    return MakeValue(empty, item);
  }
  // The item is copied into a new value of the element type, so it is converted on the way: a
  // String "12" put into a Long array is stored as 12. If it does not convert, the slot keeps its
  // old item.
  KXRESULT __stdcall SetItem(KXLONG index, KXIValue* item) override {
    if (!item) return KXCOM_ERR_BAD_ARGUMENT;
    const KXLONG limit = bounded_ ? Capacity(bounds_) : static_cast<KXLONG>(kMaxItems);
    if (index < 0 || index >= limit) return KXCOM_ERR_OUT_OF_RANGE;
    ValueData empty;
    empty.type = type_;
    KXIValue* copy = nullptr;
    KXRESULT hr = MakeValue(empty, &copy);
    if (SUCCEEDED(hr)) hr = copy->Assign(item);
    if (FAILED(hr)) {
      if (copy) copy->Release();
      return hr;
    }
    try {
      // Storage grows only as far as the highest index used, for bounded arrays too. Setting index
      // 5 in an empty unbounded array makes its count 6, and items 0 to 4 read as null.
      if (static_cast<size_t>(index) >= items_.size()) items_.resize(index + 1, nullptr);
    } catch (...) {
      copy->Release();
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
    // The old item is released only now, after everything that can fail is done.
    if (items_[index]) items_[index]->Release();
    items_[index] = copy;
    return KXRESULT_OK;
  }

 private:
  // The type each item is converted to; with Any an item keeps the kind it came with.
  KXValueType type_;
  bool bounded_;
  std::vector<std::pair<KXLONG, KXLONG>> bounds_;
  // It may be shorter than the capacity of a bounded array, so the size has to be tested before a
  // slot is read.
  std::vector<KXIValue*> items_;
};

// ---- Values

class Value : public Object<KXIValue> {
 public:
  // `declared` is the type the value was made for: Any takes every kind it is given.
  Value(const ValueData& data, KXValueType declared) : data_(data), declared_(declared) {}
  const ValueData& data() const { return data_; }

  // Reports the declared type, not the kind held at the moment: an Any that holds a Long still
  // answers Any.
  KXRESULT __stdcall GetValueType(KXValueType* type) override {
    if (!type) return KXCOM_ERR_BAD_ARGUMENT;
    *type = declared_;
    return KXRESULT_OK;
  }
  KXRESULT __stdcall IsNull(KXBOOL* null) override {
    if (!null) return KXCOM_ERR_BAD_ARGUMENT;
    *null = data_.null ? TRUE : FALSE;
    return KXRESULT_OK;
  }
  // Clear leaves the type alone, so it is set back here; otherwise an Any that held a Long would
  // remain a null Long.
  KXRESULT __stdcall SetNull() override {
    data_.Clear();
    data_.type = declared_;
    return KXRESULT_OK;
  }
  // Text and bytes are copied, but a held instance or array is shared by both values.
  KXRESULT __stdcall Clone(KXIValue** copy) override {
    if (!copy) return KXCOM_ERR_BAD_ARGUMENT;
    *copy = nullptr;
    try {
      *copy = new Value(data_, declared_);
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
    return KXRESULT_OK;
  }
  // Takes the other value's data directly and converts it to this value's declared type. A value
  // that DataOf cannot read is a bad argument.
  KXRESULT __stdcall Assign(KXIValue* other) override {
    const ValueData* them = DataOf(other);
    if (!them) return KXCOM_ERR_BAD_ARGUMENT;
    return Put(*them);
  }

  // The getters for numbers, texts and moments convert: a String holding "12" can be read as a
  // Long. They do not change the stored value.
  KXRESULT __stdcall GetValueAsBoolean(KXBOOL* v) override { return GetInteger(KXValueTypeBoolean, v); }
  KXRESULT __stdcall GetValueAsChar(KXCHAR* v) override { return GetInteger(KXValueTypeChar, v); }
  KXRESULT __stdcall GetValueAsByte(KXBYTE* v) override { return GetInteger(KXValueTypeByte, v); }
  KXRESULT __stdcall GetValueAsShort(KXSHORT* v) override { return GetInteger(KXValueTypeShort, v); }
  KXRESULT __stdcall GetValueAsUShort(KXUSHORT* v) override { return GetInteger(KXValueTypeUShort, v); }
  KXRESULT __stdcall GetValueAsLong(KXLONG* v) override { return GetInteger(KXValueTypeLong, v); }
  KXRESULT __stdcall GetValueAsULong(KXULONG* v) override { return GetInteger(KXValueTypeULong, v); }
  KXRESULT __stdcall GetValueAsLonglong(KXLONGLONG* v) override { return GetInteger(KXValueTypeLonglong, v); }
  KXRESULT __stdcall GetValueAsFloat(KXFLOAT* v) override { return GetReal(KXValueTypeFloat, v); }
  KXRESULT __stdcall GetValueAsDouble(KXDOUBLE* v) override { return GetReal(KXValueTypeDouble, v); }
  KXRESULT __stdcall GetValueAsDecimal(KXIDecimal** v) override {
    ValueData d;
    KXRESULT hr = Read(KXValueTypeDecimal, v, &d);
    // Read has tested v, so it may be passed on; a failed Read leaves *v as it was.
    return FAILED(hr) ? hr : CreateKXIDecimal(d.real, v);
  }
  KXRESULT __stdcall GetValueAsString(KXIString** v) override {
    ValueData d;
    KXRESULT hr = Read(KXValueTypeString, v, &d);
    return FAILED(hr) ? hr : MakeString(d.text, v);
  }
  KXRESULT __stdcall GetValueAsDate(KXIDate** v) override { return GetMoment<Date>(KXValueTypeDate, v); }
  KXRESULT __stdcall GetValueAsTime(KXITime** v) override { return GetMoment<Time>(KXValueTypeTime, v); }
  KXRESULT __stdcall GetValueAsDateTime(KXIDateTime** v) override {
    return GetMoment<DateTime>(KXValueTypeDateTime, v);
  }
  KXRESULT __stdcall GetValueAsBlob(KXIBlob** v) override {
    ValueData d;
    KXRESULT hr = Read(KXValueTypeBlob, v, &d);
    return FAILED(hr) ? hr : CreateKXIBlob(d.bytes.data(), static_cast<KXLONG>(d.bytes.size()), v);
  }
  // Unlike the getters above, the two object getters do not convert, and the held kind has to
  // match exactly.
  KXRESULT __stdcall GetValueAsInstance(KXIInstance** v) override { return GetObject(KXValueTypeInstance, v); }
  KXRESULT __stdcall GetValueAsArray(KXIArray** v) override { return GetObject(KXValueTypeArray, v); }

  // Each setter wraps its argument as a value of its own kind, and Put then converts that to the
  // declared type.
  KXRESULT __stdcall SetValueFromBoolean(KXBOOL v) override { return PutInteger(KXValueTypeBoolean, v != 0); }
  KXRESULT __stdcall SetValueFromChar(KXCHAR v) override { return PutInteger(KXValueTypeChar, v); }
  KXRESULT __stdcall SetValueFromByte(KXBYTE v) override { return PutInteger(KXValueTypeByte, v); }
  KXRESULT __stdcall SetValueFromShort(KXSHORT v) override { return PutInteger(KXValueTypeShort, v); }
  KXRESULT __stdcall SetValueFromUShort(KXUSHORT v) override { return PutInteger(KXValueTypeUShort, v); }
  KXRESULT __stdcall SetValueFromLong(KXLONG v) override { return PutInteger(KXValueTypeLong, v); }
  KXRESULT __stdcall SetValueFromULong(KXULONG v) override { return PutInteger(KXValueTypeULong, v); }
  KXRESULT __stdcall SetValueFromLonglong(KXLONGLONG v) override { return PutInteger(KXValueTypeLonglong, v); }
  KXRESULT __stdcall SetValueFromFloat(KXFLOAT v) override { return PutReal(KXValueTypeFloat, v); }
  KXRESULT __stdcall SetValueFromDouble(KXDOUBLE v) override { return PutReal(KXValueTypeDouble, v); }
  KXRESULT __stdcall SetValueFromDecimal(KXIDecimal* v) override {
    double d = 0;
    // The number is read through the interface, so a decimal object from elsewhere works too.
    if (!v || FAILED(v->GetAsDouble(&d))) return KXCOM_ERR_BAD_ARGUMENT;
    return PutReal(KXValueTypeDecimal, d);
  }
  KXRESULT __stdcall SetValueFromString(KXIString* v) override {
    if (!v) return KXCOM_ERR_BAD_ARGUMENT;
    ValueData d;
    d.type = KXValueTypeString, d.null = false;
    try {
      // TextOf allocates, so it needs its own guard; Put relies on the one inside Coerce.
      d.text = TextOf(v);
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
    return Put(d);
  }
  KXRESULT __stdcall SetValueFromDate(KXIDate* v) override { return PutMoment(KXValueTypeDate, v); }
  KXRESULT __stdcall SetValueFromTime(KXITime* v) override { return PutMoment(KXValueTypeTime, v); }
  KXRESULT __stdcall SetValueFromDateTime(KXIDateTime* v) override { return PutMoment(KXValueTypeDateTime, v); }
  KXRESULT __stdcall SetValueFromBlob(KXIBlob* v) override {
    KXLONG length = 0;
    const KXBYTE* bytes = nullptr;
    // The length and pointer may come from another implementation and are checked before the bytes
    // are copied. A null pointer is accepted for an empty blob.
    if (!v || FAILED(v->GetLength(&length)) || FAILED(v->GetData(&bytes)) || length < 0 || (length && !bytes))
      return KXCOM_ERR_BAD_ARGUMENT;
    ValueData d;
    d.type = KXValueTypeBlob, d.null = false;
    try {
      d.bytes.assign(bytes, bytes + length);
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
    return Put(d);
  }
  KXRESULT __stdcall SetValueFromInstance(KXIInstance* v) override { return PutObject(KXValueTypeInstance, v); }
  KXRESULT __stdcall SetValueFromArray(KXIArray* v) override { return PutObject(KXValueTypeArray, v); }
  // A null value succeeds here with the text "null", while GetValueAsString refuses it.
  KXRESULT __stdcall GetDisplayText(KXIString** text) override { return MakeDisplayString(data_, text); }
  // Parses with the declared type, so for Any the text decides the kind. If the text does not fit,
  // the old value stays.
  KXRESULT __stdcall SetFromDisplayText(const KXCHAR* text) override {
    ValueData d;
    const KXRESULT hr = ParseDisplayText(text, declared_, &d);
    if (SUCCEEDED(hr)) data_ = std::move(d);
    return hr;
  }

 private:
  // This value read as `type` into `out`; null reads as nothing.
  template <class P>
  KXRESULT Read(KXValueType type, P* pointer, ValueData* out) {
    if (!pointer) return KXCOM_ERR_BAD_ARGUMENT;
    // Null is not turned into 0 or an empty text. Callers have to ask IsNull first or treat the
    // mismatch as null.
    if (data_.null) return KXCOM_ERR_TYPE_MISMATCH;
    return Coerce(data_, type, out);
  }
  template <class T>
  KXRESULT GetInteger(KXValueType type, T* v) {
    ValueData d;
    const KXRESULT hr = Read(type, v, &d);
    // Coerce has already checked the range of the target kind, so the narrowing cast loses
    // nothing, and *v is written only on success.
    if (SUCCEEDED(hr)) *v = static_cast<T>(d.integer);
    return hr;
  }
  template <class T>
  KXRESULT GetReal(KXValueType type, T* v) {
    ValueData d;
    const KXRESULT hr = Read(type, v, &d);
    if (SUCCEEDED(hr)) *v = static_cast<T>(d.real);
    return hr;
  }
  template <class O, class I>
  KXRESULT GetMoment(KXValueType type, I** v) {
    ValueData d;
    KXRESULT hr = Read(type, v, &d);
    if (FAILED(hr)) return hr;
    try {
      *v = new O(d.moment);
    } catch (...) {
      return KXCOM_ERR_ALLOCATION_FAILED;
    }
    return KXRESULT_OK;
  }
  template <class I>
  KXRESULT GetObject(KXValueType type, I** v) {
    if (!v) return KXCOM_ERR_BAD_ARGUMENT;
    // The type test is what makes the cast below valid, because data_.object is kept as a plain
    // IUnknown.
    if (data_.null || data_.type != type || !data_.object) return KXCOM_ERR_TYPE_MISMATCH;
    *v = static_cast<I*>(data_.object);
    (*v)->AddRef();
    return KXRESULT_OK;
  }
  // Each SetValueFrom method and Assign ends here. The conversion goes into a local first, so
  // SetValueFromLong(300) on a Byte value returns KXCOM_ERR_OUT_OF_RANGE and the old byte stays.
  KXRESULT Put(const ValueData& given) {
    ValueData d;
    const KXRESULT hr = Coerce(given, declared_, &d);
    if (SUCCEEDED(hr)) data_ = std::move(d);
    return hr;
  }
  KXRESULT PutInteger(KXValueType type, int64_t n) {
    ValueData d;
    d.type = type, d.null = false, d.integer = n;
    return Put(d);
  }
  KXRESULT PutReal(KXValueType type, double r) {
    ValueData d;
    d.type = type, d.null = false, d.real = r;
    return Put(d);
  }
  KXRESULT PutMoment(KXValueType type, IUnknown* v) {
    ValueData d;
    d.type = type, d.null = false;
    // A null pointer is an error for dates and times, unlike in PutObject, where it makes the
    // value null.
    if (!v || !MomentOf(v, type, &d.moment)) return KXCOM_ERR_BAD_ARGUMENT;
    return Put(d);
  }
  KXRESULT PutObject(KXValueType type, IUnknown* v) {
    ValueData d;
    d.type = type;
    if (v) {
      d.null = false;
      // d owns this reference and releases it when it goes out of scope. If Put succeeds, data_
      // holds a reference of its own; if it fails, the count is back where it started.
      d.object = v;
      v->AddRef();
    }
    return Put(d);
  }

  ValueData data_;
  // Fixed when the value is made; changes through Put are converted to it.
  KXValueType declared_;
};

}  // namespace

// Looks inside a value without copying. The pointer belongs to the value and must not be used
// after that is released. The result can be nullptr, and each caller has to test for it.
const ValueData* DataOf(KXIValue* value) {
  const Value* own = Own<Value>(value);
  return own ? &own->data() : nullptr;
}

// The declared type is the type of the data, so a value made from a Long stays a Long holder. To
// get one that takes other kinds, pass Any to the longer form.
KXRESULT MakeValue(const ValueData& data, KXIValue** out) { return MakeValue(data, data.type, out); }

KXRESULT MakeValue(const ValueData& data, KXValueType declared, KXIValue** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  try {
    *out = new Value(data, declared);
    return KXRESULT_OK;
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

// Checks the shape before anything is made, so an Array is never built with a capacity of 0.
KXRESULT MakeArray(KXValueType type, bool bounded, KXINDEX dimensions, const KXLONG* bounds, KXIArray** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  // An array whose elements are declared as arrays is refused.
  if (!KnownType(type) || type == KXValueTypeArray) return KXCOM_ERR_BAD_ARGUMENT;
  std::vector<std::pair<KXLONG, KXLONG>> pairs;
  if (bounded) {
    if (dimensions < 1 || dimensions > 8 || !bounds) return KXCOM_ERR_BAD_ARGUMENT;
    // The bounds come as lower and upper pairs, one pair per dimension: 1, 3, 0, 4 describes two
    // dimensions, 1 to 3 and 0 to 4.
    for (KXINDEX d = 0; d < dimensions; ++d) pairs.emplace_back(bounds[2 * d], bounds[2 * d + 1]);
    // Capacity gives 0 both for reversed bounds and for more than kMaxItems items, so the two
    // cases share one result code.
    if (!Array::Capacity(pairs)) return KXCOM_ERR_OUT_OF_RANGE;
  } else if (dimensions != 1) {
    return KXCOM_ERR_BAD_ARGUMENT;
  }
  try {
    *out = new Array(type, bounded, std::move(pairs));
    return KXRESULT_OK;
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
}

}  // namespace kxcr

using namespace kxcr;

extern "C" {

// A null text makes an empty string object.
KXWINAPI(KXRESULT, CreateKXIString)(const KXCHAR* text, KXIString** out) { return MakeString(text ? text : L"", out); }

KXWINAPI(KXRESULT, CreateKXIDecimal)(double value, KXIDecimal** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  // The same rule as in Decimal::SetFromDouble, so a decimal object is finite from the start.
  if (!std::isfinite(value)) return KXCOM_ERR_OUT_OF_RANGE;
  *out = new (std::nothrow) Decimal(value);
  return *out ? KXRESULT_OK : KXCOM_ERR_ALLOCATION_FAILED;
}

KXWINAPI(KXRESULT, CreateKXIDate)(KXSHORT year, KXSHORT month, KXSHORT day, KXIDate** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  // *out is already null here, so a caller that ignores the result code does not pick up a stale
  // pointer.
  if (!ValidDate(year, month, day)) return KXCOM_ERR_OUT_OF_RANGE;
  Moment m;
  m.year = year, m.month = month, m.day = day;
  *out = new (std::nothrow) Date(m);
  return *out ? KXRESULT_OK : KXCOM_ERR_ALLOCATION_FAILED;
}

KXWINAPI(KXRESULT, CreateKXITime)(KXSHORT hour, KXSHORT minute, KXSHORT second, KXLONG microsecond, KXITime** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  if (!ValidTime(hour, minute, second, microsecond)) return KXCOM_ERR_OUT_OF_RANGE;
  Moment m;
  m.hour = hour, m.minute = minute, m.second = second, m.microsecond = microsecond;
  *out = new (std::nothrow) Time(m);
  return *out ? KXRESULT_OK : KXCOM_ERR_ALLOCATION_FAILED;
}

KXWINAPI(KXRESULT, CreateKXIDateTime)
(KXSHORT year, KXSHORT month, KXSHORT day, KXSHORT hour, KXSHORT minute, KXSHORT second, KXLONG microsecond,
 KXIDateTime** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  // Both parts have to be valid before the object is made; a date-time is never created with only
  // one of them usable.
  if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second, microsecond)) return KXCOM_ERR_OUT_OF_RANGE;
  Moment m;
  m.year = year, m.month = month, m.day = day, m.hour = hour, m.minute = minute, m.second = second,
  m.microsecond = microsecond;
  *out = new (std::nothrow) DateTime(m);
  return *out ? KXRESULT_OK : KXCOM_ERR_ALLOCATION_FAILED;
}

KXWINAPI(KXRESULT, CreateKXIBlob)(const KXBYTE* data, KXLONG length, KXIBlob** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  // This test has to come before data + length is formed below. Null data with length 0 makes an
  // empty blob, which GetValueAsBlob relies on for values without bytes.
  if (length < 0 || (length && !data)) return KXCOM_ERR_BAD_ARGUMENT;
  try {
    *out = new Blob(std::vector<BYTE>(data, data + length));
  } catch (...) {
    return KXCOM_ERR_ALLOCATION_FAILED;
  }
  return KXRESULT_OK;
}

KXWINAPI(KXRESULT, CreateKXIArray)
(KXValueType type, KXBOOL bounded, KXINDEX dimensions, const KXLONG* bounds, KXIArray** out) {
  return MakeArray(type, bounded != 0, dimensions, bounds, out);
}

// The value starts as a null of the given type and takes its content from the setters.
KXWINAPI(KXRESULT, CreateKXIValue)(KXValueType type, KXISession*, KXIValue** out) {
  if (!out) return KXCOM_ERR_BAD_ARGUMENT;
  *out = nullptr;
  // The same span as in KnownType, so both have to change together when a kind is added at either
  // end of the enumeration.
  if (type < KXValueTypeByte || type > KXValueTypeString) return KXCOM_ERR_BAD_ARGUMENT;
  ValueData d;
  d.type = type;
  return MakeValue(d, out);
}

}  // extern "C"
