/*
 * Exercises the date and time functions of kc_datetime.h through their return codes and the values
 * they leave behind. The helpers at the top build values with KcDateTimeMake and turn results into
 * text with show(), so most comparisons are plain string comparisons. A value carries a date part
 * and a time part that can each be missing, marked by KC_DT_NO_DATE in year and KC_DT_NO_TIME in
 * hour. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kxcommon/kc_datetime.h"

namespace {

// KC_DT_NO_TIME as the hour leaves the time part missing, which is not the same as midnight. The
// check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value, so
// a test goes on after a failure here.
KcDateTime date(int y, int m, int d) {
  KcDateTime v;
  EXPECT_EQ(KcDateTimeMake(&v, y, m, d, KC_DT_NO_TIME, 0, 0, 0), KC_DT_OK);
  return v;
}

KcDateTime dateTime(int y, int m, int d, int h, int mi, int s, int us = 0) {
  KcDateTime v;
  EXPECT_EQ(KcDateTimeMake(&v, y, m, d, h, mi, s, us), KC_DT_OK);
  return v;
}

// Year, month and day all zero ask for a value without a date. A zero year beside a real month and
// day is an error instead, as BuildsOrFailsToNull checks with 0, 1, 1.
KcDateTime timeOnly(int h, int mi, int s, int us = 0) { return dateTime(0, 0, 0, h, mi, s, us); }

// Looks at the two marker fields alone; whatever is left in month, day, minute and the others does
// not count.
bool isNull(const KcDateTime& v) { return v.year == KC_DT_NO_DATE && v.hour == KC_DT_NO_TIME; }

// The value as "yyyy-mm-dd hh:mm:ss.ffffff", with "-" for a missing part.
std::string show(const KcDateTime& v) {
  char buf[64];
  std::string s;
  if (v.year == KC_DT_NO_DATE) {
    s = "-";
  } else {
    // The year is held as an offset from 1900 and the month from 0, while the day starts at 1:
    // 2024-01-31 is stored as 124, 0, 31.
    snprintf(buf, sizeof buf, "%04d-%02d-%02d", v.year + 1900, v.month + 1, v.day);
    s = buf;
  }
  if (v.hour == KC_DT_NO_TIME) return s + " -";
  // Six padded digits keep 7 microseconds as .000007. The cast makes the argument match %ld
  // whatever integer type the field has, and buf can be reused because s already holds its own
  // copy of the date.
  snprintf(buf, sizeof buf, " %02d:%02d:%02d.%06ld", v.hour, v.minute, v.second, static_cast<long>(v.microseconds));
  return s + buf;
}

// A row of either parse test. Failing rows expect "- -", so an error code alone is not enough: the
// output must be null as well.
struct ParseCase {
  const wchar_t* text;
  int kind;
  int rc;
  const char* expected;  // show() of the result
};

// A date without a time becomes midnight when a DATETIME is asked for, but a time without a date
// is a syntax error. Asking for DATE or TIME drops the other part of a full text, yet the dropped
// part is still validated: "2024-01-31 25:00" read as a date gives KC_DT_ERR_TIME.
TEST(DateTimeParse, ProductForms) {
  // Fraction digits count from the left, so ".5" is 500000 microseconds, and a seventh digit is a
  // syntax error. The February rows pin the century rule: 2000 is a leap year, 1900 is not.
  const ParseCase cases[] = {
      {L"2024-01-31", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"2024-1-5", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-05 -"},
      {L"  2024-01-31  ", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"2024-01-31", KC_DT_KIND_DATETIME, KC_DT_OK, "2024-01-31 00:00:00.000000"},
      {L"2024-02-29", KC_DT_KIND_DATE, KC_DT_OK, "2024-02-29 -"},
      {L"2000-02-29", KC_DT_KIND_DATE, KC_DT_OK, "2000-02-29 -"},
      {L"2023-02-29", KC_DT_KIND_DATE, KC_DT_ERR_DATE, "- -"},
      {L"1900-02-29", KC_DT_KIND_DATE, KC_DT_ERR_DATE, "- -"},
      {L"2024-04-31", KC_DT_KIND_DATE, KC_DT_ERR_DATE, "- -"},
      {L"2024-13-01", KC_DT_KIND_DATE, KC_DT_ERR_DATE, "- -"},
      {L"0000-01-01", KC_DT_KIND_DATE, KC_DT_ERR_RANGE, "- -"},
      {L"10:20:30", KC_DT_KIND_TIME, KC_DT_OK, "- 10:20:30.000000"},
      {L"9:05", KC_DT_KIND_TIME, KC_DT_OK, "- 09:05:00.000000"},
      {L"10:20:30.5", KC_DT_KIND_TIME, KC_DT_OK, "- 10:20:30.500000"},
      {L"10:20:30.123456", KC_DT_KIND_TIME, KC_DT_OK, "- 10:20:30.123456"},
      {L"10:20:30:000123", KC_DT_KIND_TIME, KC_DT_OK, "- 10:20:30.000123"},
      {L"10:20:30.1234567", KC_DT_KIND_TIME, KC_DT_ERR_SYNTAX, "- -"},
      {L"24:00:00", KC_DT_KIND_TIME, KC_DT_ERR_TIME, "- -"},
      {L"10:60", KC_DT_KIND_TIME, KC_DT_ERR_TIME, "- -"},
      {L"2024-01-31 10:20:30.25", KC_DT_KIND_DATETIME, KC_DT_OK, "2024-01-31 10:20:30.250000"},
      {L"2024-01-31T10:20:30", KC_DT_KIND_DATETIME, KC_DT_OK, "2024-01-31 10:20:30.000000"},
      {L"2024-01-31 10:20:30:000001", KC_DT_KIND_DATETIME, KC_DT_OK, "2024-01-31 10:20:30.000001"},
      {L"2024-01-31 10:20:30", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"2024-01-31 10:20:30", KC_DT_KIND_TIME, KC_DT_OK, "- 10:20:30.000000"},
      {L"2024-01-31 25:00", KC_DT_KIND_DATE, KC_DT_ERR_TIME, "- -"},
      {L"10:20:30", KC_DT_KIND_DATETIME, KC_DT_ERR_SYNTAX, "- -"},
      {L"2024-01-31", KC_DT_KIND_TIME, KC_DT_ERR_SYNTAX, "- -"},
      {L"2024-01-31x", KC_DT_KIND_DATE, KC_DT_ERR_SYNTAX, "- -"},
      {L"01/31/2024", KC_DT_KIND_DATE, KC_DT_ERR_SYNTAX, "- -"},
      {L"", KC_DT_KIND_DATE, KC_DT_ERR_SYNTAX, "- -"},
      {L"2024-01-31", 7, KC_DT_ERR_ARGUMENT, "- -"},
  };
  for (const ParseCase& c : cases) {
    KcDateTime v = dateTime(1999, 9, 9, 9, 9, 9);  // must be overwritten
    EXPECT_EQ(KcDateTimeParse(&v, c.text, c.kind), c.rc) << c.text;
    EXPECT_EQ(show(v), c.expected) << c.text;
  }
  EXPECT_EQ(KcDateTimeParse(nullptr, L"2024-01-01", 2), KC_DT_ERR_ARGUMENT);
  KcDateTime v;
  // Unlike the call above, there is an output to write to here, so the error must also leave it
  // null.
  EXPECT_EQ(KcDateTimeParse(&v, nullptr, 2), KC_DT_ERR_ARGUMENT);
  EXPECT_TRUE(isNull(v));
}

// The test prefix runs with English (US) settings: month/day/year.
TEST(DateTimeParse, SecondAttemptForms) {
  // Two-digit years fall into two centuries: 34 gives 2034 and 50 gives 1950. On the 12-hour clock
  // 12:30 a.m. is 00:30 and 12pm stays 12:00, while 13:00 pm is a time error. "31/31" has no year
  // and "7" has neither minutes nor an am/pm mark, so both are syntax errors.
  const ParseCase cases[] = {
      {L"01/31/2024", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"1/2/34", KC_DT_KIND_DATE, KC_DT_OK, "2034-01-02 -"},
      {L"1/2/50", KC_DT_KIND_DATE, KC_DT_OK, "1950-01-02 -"},
      {L"31.01.2024", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"2024/01/31", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"20240131", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"Jan 31, 2024", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"31 January 2024", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"31-jan-2024", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"2024-Sept-30", KC_DT_KIND_DATE, KC_DT_OK, "2024-09-30 -"},
      {L"Wednesday, January 31st, 2024", KC_DT_KIND_DATE, KC_DT_OK, "2024-01-31 -"},
      {L"3:04 pm", KC_DT_KIND_TIME, KC_DT_OK, "- 15:04:00.000000"},
      {L"12:30 a.m.", KC_DT_KIND_TIME, KC_DT_OK, "- 00:30:00.000000"},
      {L"12pm", KC_DT_KIND_TIME, KC_DT_OK, "- 12:00:00.000000"},
      {L"1/31/2024 3:04:05.5 PM", KC_DT_KIND_DATETIME, KC_DT_OK, "2024-01-31 15:04:05.500000"},
      {L"Jan 31, 2024 at 10:00", KC_DT_KIND_DATETIME, KC_DT_OK, "2024-01-31 10:00:00.000000"},
      {L"2024-01-31 10:20", KC_DT_KIND_DATETIME, KC_DT_OK, "2024-01-31 10:20:00.000000"},
      {L"02/30/2024", KC_DT_KIND_DATE, KC_DT_ERR_DATE, "- -"},
      {L"13:00 pm", KC_DT_KIND_TIME, KC_DT_ERR_TIME, "- -"},
      {L"Foo 31 2024", KC_DT_KIND_DATE, KC_DT_ERR_SYNTAX, "- -"},
      {L"31/31", KC_DT_KIND_DATE, KC_DT_ERR_SYNTAX, "- -"},
      {L"7", KC_DT_KIND_TIME, KC_DT_ERR_SYNTAX, "- -"},
  };
  for (const ParseCase& c : cases) {
    KcDateTime v;
    EXPECT_EQ(KcDateTimeParseAlt(&v, c.text, c.kind, 1), c.rc) << c.text;
    EXPECT_EQ(show(v), c.expected) << c.text;
  }
}

// With no text the check judges the value itself against the kind: a pure date passes as DATE but
// fails as DATETIME and as TIME, since each needs a time part.
TEST(DateTimeCheck, ValidatesAndRetriesTheText) {
  KcDateTime v = date(2024, 1, 31);
  EXPECT_EQ(KcDateTimeCheck(&v, nullptr, KC_DT_KIND_DATE, 1), KC_DT_OK);
  EXPECT_NE(KcDateTimeCheck(&v, nullptr, KC_DT_KIND_DATETIME, 1), KC_DT_OK);
  EXPECT_NE(KcDateTimeCheck(&v, nullptr, KC_DT_KIND_TIME, 1), KC_DT_OK);
  v.day = 32;  // a stored value gone bad
  EXPECT_EQ(KcDateTimeCheck(&v, nullptr, 0, 1), KC_DT_ERR_DATE);

  // After a failed first parse the check reads the text the second way.
  KcDateTimeParse(&v, L"Jan 5, 2024", KC_DT_KIND_DATE);
  // The successful second reading is stored in v, which the next line relies on.
  EXPECT_EQ(KcDateTimeCheck(&v, L"Jan 5, 2024", KC_DT_KIND_DATE, 1), KC_DT_OK);
  EXPECT_EQ(show(v), "2024-01-05 -");
  KcDateTimeParse(&v, L"nonsense", KC_DT_KIND_DATE);
  EXPECT_NE(KcDateTimeCheck(&v, L"nonsense", KC_DT_KIND_DATE, 1), KC_DT_OK);
}

TEST(DateTimeMake, BuildsOrFailsToNull) {
  EXPECT_EQ(show(dateTime(2024, 2, 29, 23, 59, 59, 999999)), "2024-02-29 23:59:59.999999");
  EXPECT_EQ(show(date(2024, 12, 1)), "2024-12-01 -");
  EXPECT_EQ(show(timeOnly(10, 20, 30, 5)), "- 10:20:30.000005");
  KcDateTime v;
  // A high year still has to fit the stored offset: 32000 is kept as 30100.
  EXPECT_EQ(KcDateTimeMake(&v, 32000, 12, 31, KC_DT_NO_TIME, 0, 0, 0), KC_DT_OK);
  EXPECT_EQ(v.year, 32000 - 1900);
  // Each row breaks one rule: a day past the month's end, a leap day in a common year, month 13,
  // day 0, year 0 with a real month and day, hour 24, second 60, and a full million microseconds.
  const int bad[][7] = {{2024, 2, 30, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0},     {2024, 13, 1, 0, 0, 0, 0},
                        {2024, 1, 0, 0, 0, 0, 0},  {0, 1, 1, 0, 0, 0, 0},         {2024, 1, 1, 24, 0, 0, 0},
                        {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000000}};
  for (const auto& b : bad) {
    EXPECT_NE(KcDateTimeMake(&v, b[0], b[1], b[2], b[3], b[4], b[5], b[6]), KC_DT_OK)
        << b[0] << "-" << b[1] << "-" << b[2];
    // Before the first row v still holds the valid 32000-12-31, so there this shows that a failure
    // clears an earlier value.
    EXPECT_TRUE(isNull(v));
  }
}

// The result is the first date minus the second, in calendar days. 1900-01-01 to 2000-01-01 is 100
// * 365 plus 24 leap days, 36524, as 1900 has none. Times are ignored, so one second across
// midnight counts as 1, and a value without a date gives 0.
TEST(DateTimeCalendar, DaysBetween) {
  struct {
    KcDateTime a, b;
    int32_t days;
  } const cases[] = {
      {date(2024, 3, 1), date(2024, 2, 28), 2},
      {date(2023, 3, 1), date(2023, 2, 28), 1},
      {date(2000, 3, 1), date(2000, 2, 28), 2},
      {date(1900, 3, 1), date(1900, 2, 28), 1},
      {date(2025, 1, 1), date(2024, 1, 1), 366},
      {date(2024, 1, 1), date(2023, 1, 1), 365},
      {date(2000, 1, 1), date(1900, 1, 1), 36524},
      {date(2023, 12, 31), date(2024, 1, 1), -1},
      {date(9999, 12, 31), date(1, 1, 1), 3652058},
      {dateTime(2024, 1, 2, 0, 0, 0), dateTime(2024, 1, 1, 23, 59, 59), 1},
      {timeOnly(1, 0, 0), date(2024, 1, 1), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KcDateDaysBetween(&c.a, &c.b), c.days) << show(c.a) << " / " << show(c.b);
}

TEST(DateTimeCalendar, SecondsBetween) {
  // The microseconds are left out before subtracting: 10:00:00 is second 36000 and 09:59:30.9
  // counts as 35970, giving 30 although the true gap is 29.1 seconds.
  const KcDateTime t10 = timeOnly(10, 0, 0), t0959 = timeOnly(9, 59, 30, 900000);
  EXPECT_EQ(KcTimeSecondsBetween(&t10, &t0959), 30);
  EXPECT_EQ(KcTimeSecondsBetween(&t0959, &t10), -30);
  const KcDateTime late = timeOnly(23, 59, 59), pureDate = date(2024, 1, 1);
  EXPECT_EQ(KcTimeSecondsBetween(&late, &pureDate), 86399);  // no time part is midnight
  const KcDateTime dt = dateTime(2020, 5, 5, 0, 1, 0);
  EXPECT_EQ(KcTimeSecondsBetween(&dt, &t10), 60 - 36000);  // the dates do not count
}

// The time part travels along unchanged: 30 days after 2024-01-31 08:30 is 2024-03-01 08:30,
// because February has 29 days that year.
TEST(DateTimeCalendar, AddDays) {
  struct {
    KcDateTime from;
    int32_t days;
    const char* expected;
  } const cases[] = {
      {date(2024, 1, 31), 1, "2024-02-01 -"},
      {date(2024, 2, 28), 1, "2024-02-29 -"},
      {date(2023, 2, 28), 1, "2023-03-01 -"},
      {date(2024, 12, 31), 1, "2025-01-01 -"},
      {date(2024, 3, 1), -1, "2024-02-29 -"},
      {date(2024, 1, 1), 366, "2025-01-01 -"},
      {date(2000, 1, 1), -36524, "1900-01-01 -"},
      {dateTime(2024, 1, 31, 8, 30, 0, 7), 30, "2024-03-01 08:30:00.000007"},
  };
  for (const auto& c : cases) {
    KcDateTime r;
    EXPECT_EQ(KcDateAddDays(&r, &c.from, c.days), KC_DT_OK);
    EXPECT_EQ(show(r), c.expected);
  }
  KcDateTime v = date(2024, 1, 1);
  EXPECT_EQ(KcDateAddDays(&v, &v, 10), KC_DT_OK);  // in place
  EXPECT_EQ(show(v), "2024-01-11 -");
  // Two ways to fail: a value with no date to move, and a step back past 0001-01-01, the first day
  // there is. Both must leave the output null.
  const KcDateTime t = timeOnly(1, 2, 3), first = date(1, 1, 1);
  EXPECT_NE(KcDateAddDays(&v, &t, 1), KC_DT_OK);
  EXPECT_TRUE(isNull(v));
  EXPECT_NE(KcDateAddDays(&v, &first, -1), KC_DT_OK);
  EXPECT_TRUE(isNull(v));
}

// Days are numbered from Sunday as 0 to Saturday as 6; a value without a date has no weekday and
// gives -1.
TEST(DateTimeCalendar, DayOfWeekAndName) {
  struct {
    KcDateTime d;
    int dow;
  } const cases[] = {{date(2024, 1, 31), 3}, {date(2000, 1, 1), 6},   {date(1900, 1, 1), 1},
                     {date(1970, 1, 1), 4},  {date(2023, 12, 31), 0}, {date(1, 1, 1), 1}};
  for (const auto& c : cases) EXPECT_EQ(KcDateDayOfWeek(&c.d), c.dow) << show(c.d);
  const KcDateTime t = timeOnly(1, 0, 0);
  EXPECT_EQ(KcDateDayOfWeek(&t), -1);

  // Room for three characters and the terminator. A name cut short still returns KC_DT_OK, so
  // callers learn nothing of the cut from the code.
  wchar_t name[4];
  EXPECT_EQ(KcDayName(name, 4, 0), KC_DT_OK);
  EXPECT_STREQ(name, L"Sun");  // truncated to the buffer
  wchar_t full[64];
  EXPECT_EQ(KcDayName(full, 64, 6), KC_DT_OK);
  EXPECT_STREQ(full, L"Saturday");
  EXPECT_NE(KcDayName(full, 64, 7), KC_DT_OK);
}

TEST(DateTimeNow, IsTheLocalClock) {
  KcDateTime now;
  ASSERT_EQ(KcDateTimeNow(&now), KC_DT_OK);
  // Stored years are offsets from 1900, so this asks for 2021 or later.
  EXPECT_GT(now.year, 120);
  EXPECT_EQ(KcDateTimeCheck(&now, nullptr, KC_DT_KIND_DATETIME, 0), KC_DT_OK);
  SYSTEMTIME st;
  GetLocalTime(&st);
  // The two clock readings are taken at different instants, so finer fields could differ between
  // them.
  EXPECT_EQ(now.year + 1900, st.wYear);
}

TEST(DateTimeText, FixedFormsAndSystemTime) {
  const KcDateTime v = dateTime(2024, 1, 31, 10, 20, 30, 123);
  wchar_t text[40];
  const wchar_t* expected[] = {L"2024-01-31 10:20:30.000123", L"2024-01-31", L"10:20:30.000123"};
  // Mode 1 writes both parts, 2 the date and 3 the time. The same number is then passed as the
  // kind for parsing, so the mode and kind values must stay in step.
  for (int mode = 1; mode <= 3; ++mode) {
    ASSERT_EQ(KcDateTimeToText(text, 40, &v, mode), KC_DT_OK);
    EXPECT_STREQ(text, expected[mode - 1]);
    KcDateTime back;
    EXPECT_EQ(KcDateTimeParse(&back, text, mode), KC_DT_OK) << text;
  }
  // Five characters hold "2024" and the terminator; the cut is no error.
  ASSERT_EQ(KcDateTimeToText(text, 5, &v, 1), KC_DT_OK);
  EXPECT_STREQ(text, L"2024");

  SYSTEMTIME st;
  ASSERT_EQ(KcDateTimeToSystemTime(&v, &st), KC_DT_OK);
  // SYSTEMTIME counts months from 1 and holds the full year, so both offsets must be undone. The
  // weekday is worked out from the date, 3 being Wednesday.
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDayOfWeek, 3);
  // SYSTEMTIME stops at milliseconds, so the 123 microseconds of v cannot survive the trip.
  // Setting 250 here shows the scaling back to 250000 microseconds.
  st.wMilliseconds = 250;
  KcDateTime back;
  ASSERT_EQ(KcDateTimeFromSystemTime(&back, &st), KC_DT_OK);
  EXPECT_EQ(show(back), "2024-01-31 10:20:30.250000");
}

}  // namespace
