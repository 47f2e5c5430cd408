// The 12-byte date-time value that row data stores for date, time and date-time
// columns, and the calendar operations on it.
//
// A value has a date part and a time part, each of which may be missing: a pure date
// carries hour KC_DT_NO_TIME, a pure time carries year KC_DT_NO_DATE, and a value
// with both missing is the null of every class. The calendar is the proleptic
// Gregorian one; years 1 to 34667 (everything the year field can hold) are handled.
#pragma once

#include "kxcommon/kc_base.h"

typedef struct KcDateTime {
  int32_t microseconds;  // fraction of the second, 0-999999
  int16_t year;          // the year minus 1900; KC_DT_NO_DATE: no date part
  uint8_t month;         // 0-11 (January is 0)
  uint8_t day;           // 1-31
  uint8_t hour;          // 0-23; KC_DT_NO_TIME: no time part
  uint8_t minute;        // 0-59
  uint8_t second;        // 0-59
  uint8_t reserved;      // written as 0
} KcDateTime;

#ifdef __cplusplus
static_assert(sizeof(KcDateTime) == 12, "KcDateTime is a stored 12-byte layout");
#endif

#define KC_DT_NO_DATE (-32767)
#define KC_DT_NO_TIME 255

// Parse kinds.
#define KC_DT_KIND_DATETIME 1
#define KC_DT_KIND_DATE 2
#define KC_DT_KIND_TIME 3

// Results of the parse, check, make and add operations; callers show a message per
// number, so the numbers stay as they are.
#define KC_DT_OK 0
#define KC_DT_ERR_ARGUMENT 1  // null pointer or unknown kind
#define KC_DT_ERR_SYNTAX 2    // the text is in no accepted form
#define KC_DT_ERR_DATE 3      // no such date (month 13, 31 April, 29 February 2023...)
#define KC_DT_ERR_TIME 4      // no such time (hour 24, minute 60...)
#define KC_DT_ERR_RANGE 5     // the year falls outside 1-34667

// Reads the system's own forms into `result`:
//   date       yyyy-mm-dd              (month and day may have one digit)
//   time       hh:mm  hh:mm:ss  hh:mm:ss.ffffff  hh:mm:ss:ffffff
//   date-time  date, blanks or "T", time
// A fraction of 1-6 digits is scaled (".5" is 500000 microseconds); blanks around
// the text are ignored. By kind:
//   1 date-time: a date-time, or a date alone (taken as 00:00:00); both parts set.
//   2 date:      a date, or a date-time whose time is valid and then dropped.
//   3 time:      a time, or a date-time whose date is valid and then dropped.
// Returns KC_DT_OK or a KC_DT_ERR_ number; on failure the result is null (no date,
// no time).
KCAPI int KcDateTimeParse(KcDateTime* result, const wchar_t* text, int kind);

// The second attempt, for the forms people type. Accepts everything the first
// attempt does and:
//   numeric dates   3 numbers separated by "/", "-" or ".": year first when the first
//                   has 4 digits; day.month.year with "."; otherwise the user's
//                   short-date order (LOCALE_IDATE) when bit 0 of `flags` is set,
//                   month/day/year when it is not. "yyyymmdd" as 8 digits.
//   month names     "Jan 31, 2024", "January 31 2024", "31 January 2024",
//                   "31-Jan-2024", "2024-Jan-31"; English names, full or cut to at
//                   least 3 letters, and (bit 0 of `flags`) the user's own names; a
//                   leading weekday name and "st", "nd", "rd", "th" after the day are
//                   skipped.
//   years           two digits fall in 1950-2049 (00-49 are 20xx, 50-99 19xx).
//   times           h[:mm[:ss[.f]]] with "am", "pm", "a", "p", "a.m.", "p.m." (any
//                   case, blank optional; 12 am is 00); h:mm and up without one.
// Kinds and results as KcDateTimeParse. `flags`: bit 0 = use the user's locale.
KCAPI int KcDateTimeParseAlt(KcDateTime* result, const wchar_t* text, int kind, int flags);

// Checks `value` for `kind` (1 both parts, 2 the date part, 3 the time part, 0
// whatever parts it has, at least one): KC_DT_OK when the needed parts are present
// and valid. When they are not and `text` is given, the text is parsed into `value`
// with KcDateTimeParseAlt(value, text, kind, flags) and that result is returned, so
// the call both validates a first parse and retries a failed one.
KCAPI int KcDateTimeCheck(KcDateTime* value, const wchar_t* text, int kind, int flags);

// The current local date and time, microseconds from the system clock. KC_DT_OK, or
// KC_DT_ERR_ARGUMENT for a null result.
KCAPI int KcDateTimeNow(KcDateTime* result);

// Builds a value from calendar fields; the month is 1-12 here (stored as 0-11).
// Year, month and day all 0 give no date part; hour KC_DT_NO_TIME gives no time
// part (minute, second and microseconds are then ignored). A date that does not
// exist (2024-02-31) or a time out of range fails: nonzero, and the result is null.
KCAPI int KcDateTimeMake(KcDateTime* result, int year, int month, int day, int hour, int minute, int second,
                         int32_t microseconds);

// Days from `b` to `a` (a - b): positive when `a` is later. 0 when either lacks its
// date part.
KCAPI int32_t KcDateDaysBetween(const KcDateTime* a, const KcDateTime* b);

// Whole seconds from the time of `b` to the time of `a` (a - b, microseconds not
// counted), within one day: -86399 to 86399. A missing time part counts as 00:00:00.
KCAPI int32_t KcTimeSecondsBetween(const KcDateTime* a, const KcDateTime* b);

// `value` moved by `days` (negative goes back); the time part is kept. `result` may
// be `value`. Fails (nonzero, result null) without a date part or outside the years
// handled.
KCAPI int KcDateAddDays(KcDateTime* result, const KcDateTime* value, int32_t days);

// Day of the week: 0 Sunday, 1 Monday ... 6 Saturday; -1 without a date part.
KCAPI int KcDateDayOfWeek(const KcDateTime* value);

// The user's name of a day of the week (0 Sunday ... 6 Saturday), truncated to the
// buffer. KC_DT_OK, or KC_DT_ERR_ARGUMENT for a bad day or buffer.
KCAPI int KcDayName(wchar_t* buffer, int capacity, int dayOfWeek);

// Fixed text forms, as the parser reads them back. `mode` 1 "yyyy-mm-dd
// hh:mm:ss.ffffff", 2 "yyyy-mm-dd", 3 "hh:mm:ss.ffffff"; a missing part is written
// as its zero value. Truncated to the buffer. KC_DT_OK or KC_DT_ERR_ARGUMENT.
KCAPI int KcDateTimeToText(wchar_t* buffer, int capacity, const KcDateTime* value, int mode);

// Conversions with the Windows calendar record. A SYSTEMTIME has always both parts;
// a missing part converts as its zero value (1900-01-01, 00:00:00), and the
// milliseconds are the microseconds / 1000. KC_DT_OK or a KC_DT_ERR_ number.
struct _SYSTEMTIME;
KCAPI int KcDateTimeFromSystemTime(KcDateTime* result, const struct _SYSTEMTIME* time);
KCAPI int KcDateTimeToSystemTime(const KcDateTime* value, struct _SYSTEMTIME* time);
