// Date-time formatting with a compiled display format.
#include <cstdio>
#include <string>

#include "format_internal.h"
#include "kxcommon/kc_format.h"

namespace kc::fmt {
namespace {

// Used when Windows returns no name. The index is the zero-based month.
const wchar_t* const kMonthNames[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                      L"July",    L"August",   L"September", L"October", L"November", L"December"};
// Monday comes first to match LOCALE_SDAYNAME1, so one index serves both this table and the
// Windows lookup.
const wchar_t* const kDayNames[] = {L"Monday", L"Tuesday",  L"Wednesday", L"Thursday",
                                    L"Friday", L"Saturday", L"Sunday"};

std::wstring name(LCID lcid, LCTYPE type, const wchar_t* fallback, bool abbreviated) {
  std::wstring s = localeString(lcid, type);
  if (s.empty()) s = abbreviated ? std::wstring(fallback).substr(0, 3) : fallback;
  return s;
}

// The width is a minimum: 5 at width 2 gives "05", while a longer number is written in full.
std::wstring padded(long v, int width) {
  wchar_t buf[24];
  swprintf(buf, 24, L"%0*ld", width, v);
  return buf;
}

// Writes one value with one compiled format. It keeps references to both, so they must outlive it.
class DateWriter {
 public:
  DateWriter(const Compiled& c, const KcDateTime& v) : c_(c), v_(v) {
    hasDate_ = v.year != KC_DT_NO_DATE;
    hasTime_ = v.hour != KC_DT_NO_TIME;
    // The value counts years from 1900, so 124 is 2024, and months from 0. A value without a date
    // is written as 1 January 1900, and one without a time as midnight, from the member
    // initialisers.
    year_ = hasDate_ ? v.year + 1900 : 1900;
    month_ = hasDate_ ? v.month : 0;
    day_ = hasDate_ ? v.day : 1;
    if (hasTime_) {
      hour_ = v.hour;
      minute_ = v.minute;
      second_ = v.second;
      micro_ = v.microseconds;
    }
  }

  std::wstring write(const std::vector<Item>& items) {
    std::wstring out;
    write(items, 0, items.size(), out);
    return out;
  }

 private:
  // Handles the half-open range [from, to), so that a [GENERAL] block can call it again for just
  // its date part or its time part.
  void write(const std::vector<Item>& items, size_t from, size_t to, std::wstring& out) {
    for (size_t i = from; i < to; ++i) {
      const wchar_t code = items[i].code;
      if (code == General) {
        // Finds the two fences that the compiler placed after General. If one is missing, the
        // search stops at `to`.
        size_t mid = i + 1, end;
        while (mid < to && items[mid].code != GeneralTime) ++mid;
        end = mid;
        while (end < to && items[end].code != GeneralEnd) ++end;
        const bool midnight = hour_ == 0 && minute_ == 0 && second_ == 0 && micro_ == 0;
        if (hasDate_) write(items, i + 1, mid, out);
        // The time is left out when a date is present and the time is exactly midnight; a value
        // with only a time shows it even then. With US pictures, 5 March 2024 14:30 gives
        // "3/5/2024 2:30:00 PM", and midnight gives "3/5/2024".
        if (hasTime_ && (!hasDate_ || !midnight)) {
          if (hasDate_) out += L' ';
          // The compiler stores no space between the two parts, hence the one added above. The
          // min() covers a missing GeneralTime, where mid + 1 would pass the end.
          write(items, std::min(mid + 1, end), end, out);
        }
        // Leaves i on GeneralEnd; the loop's increment then steps past it.
        i = end;
        continue;
      }
      one(items[i], out);
    }
  }

  void one(const Item& it, std::wstring& out) {
    const bool monthOk = month_ <= 11;
    switch (it.code) {
      case 0:
        out += it.ch;
        break;
      case Day:
        out += std::to_wstring(day_);
        break;
      case Day2:
        out += padded(day_, 2);
        break;
      case WeekdayShort:
      case WeekdayLong: {
        const int dow = hasDate_ ? KcDateDayOfWeek(&v_) : 1;  // 1900-01-01 was a Monday
        if (dow < 0) break;
        // Turns a week that counts from Sunday as 0 into one that counts from Monday as 0: Sunday
        // 0 becomes 6 and Monday 1 becomes 0. A negative day number has already left without
        // output.
        const int mondayBased = (dow + 6) % 7;
        const bool abbreviated = it.code == WeekdayShort;
        out += name(c_.lcid, (abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + mondayBased,
                    kDayNames[mondayBased], abbreviated);
        break;
      }
      case Month:
        out += std::to_wstring(month_ + 1);
        break;
      case Month2:
        out += padded(month_ + 1, 2);
        break;
      case MonthShort:
      case MonthLong:
        // A month above 11 writes no name, since it would index past the end of the table.
        if (monthOk) {
          const bool abbreviated = it.code == MonthShort;
          out += name(c_.lcid, (abbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + month_,
                      kMonthNames[month_], abbreviated);
        }
        break;
      case Year2:
        // The second modulo keeps the result in 0 to 99 for a negative year too: -5 gives 95.
        out += padded(((year_ % 100) + 100) % 100, 2);
        break;
      case Year4:
        out += padded(year_, 4);
        break;
      case Hour12:
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        out += std::to_wstring(hour_ % 12 == 0 ? 12 : hour_ % 12);
        break;
      case Hour12Pad:
        out += padded(hour_ % 12 == 0 ? 12 : hour_ % 12, 2);
        break;
      case Hour24:
        out += std::to_wstring(hour_);
        break;
      case Hour24Pad:
        out += padded(hour_, 2);
        break;
      case Minute:
        out += std::to_wstring(minute_);
        break;
      case Minute2:
        out += padded(minute_, 2);
        break;
      case Second:
        out += std::to_wstring(second_);
        break;
      case Second2:
        out += padded(second_, 2);
        break;
      case AmPmUpper:
        out += hour_ < 12 ? L"AM" : L"PM";
        break;
      case AmPmLower:
        out += hour_ < 12 ? L"am" : L"pm";
        break;
      case ApUpper:
        out += hour_ < 12 ? L'A' : L'P';
        break;
      case ApLower:
        out += hour_ < 12 ? L'a' : L'p';
        break;
      default:
        if (it.code >= Fraction1 && it.code <= Fraction6) {
          const int digits = it.code - Fraction1 + 1;
          long v = micro_ < 0 || micro_ > 999999 ? 0 : micro_;
          // Digits are cut off, not rounded: 987654 at two digits gives "98". Padding restores
          // leading zeros, so 5000 microseconds at three digits gives "005".
          for (int k = digits; k < 6; ++k) v /= 10;
          out += padded(v, digits);
        }
        break;
    }
  }

  const Compiled& c_;
  const KcDateTime& v_;
  bool hasDate_, hasTime_;
  int year_, month_, day_;
  int hour_ = 0, minute_ = 0, second_ = 0;
  long micro_ = 0;
};

}  // namespace
}  // namespace kc::fmt

using namespace kc::fmt;

KCAPI uint32_t KcFormatDateTime(wchar_t* buffer, int capacity, const wchar_t* compiled, const KcDateTime* value,
                                int flags) {
  if (!buffer || capacity < 1) return 0;
  // Emptied first, so that the early return for a null value leaves a valid empty string.
  buffer[0] = L'\0';
  try {
    // This pointer must live until the text is written, because `c` and `section` point into the
    // format it holds.
    const std::shared_ptr<const Compiled> shared = sharedCompiled(compiled, KindDateTime);
    const Compiled& c = *shared;
    // A value with neither date nor time counts as null, as do a missing value and either null
    // flag. Null values use the second section; without one the result is empty and the colour 0.
    const bool null = (flags & (KC_FORMAT_NULL | KC_FORMAT_NULL_ALT)) || !value ||
                      (value->year == KC_DT_NO_DATE && value->hour == KC_DT_NO_TIME);
    KcDateTime v{};
    v.year = KC_DT_NO_DATE;
    v.hour = KC_DT_NO_TIME;
    const FormatSection* section = &c.sections[0];
    if (null) {
      if (c.sections.size() < 2) return 0;
      section = &c.sections[1];
    } else {
      v = *value;
    }
    writeResult(buffer, capacity, DateWriter(c, v).write(section->items));
    return section->color;
  } catch (...) {
    buffer[0] = L'\0';
    return 0;
  }
}
