// Graph values: compare, parse, format, date arithmetic and the factories.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <random>
#include <string>

#include "graph/display_definition.h"
#include "graph/tests/graph_fixture.h"
#include "graph/graph_value.h"
#include "kxcommon/kc_pool.h"

namespace {

// Exercises graph values from their creation out of text or records to comparing, parsing,
// formatting and date arithmetic. The factories return 0 with a value or a negative status, and
// Delete gives a value back to the pool. Text values share the definition they are given, while
// numbers and dates get one of their own, and the pool's block count shows whether both kinds are
// freed fully. A date value has a single record whose year and hour can each be marked absent, and
// its type code follows from which halves are present.
class GraphValueTest : public DefinitionTest {
 protected:
  // Taken before and after a run of calls, the count reveals a leaked block when it rises and one
  // freed by mistake when it falls.
  uint32_t Blocks() {
    KcPoolStatsRecord stats{};
    KcPoolStats(pool_, &stats);
    return stats.count;
  }
  // Type 0 lets the factory choose the type. The status check does not stop the test, so a failure
  // comes back as a null value the caller has to look for.
  QFCPPDATA* FromText(const wchar_t* text, int32_t type = 0) {
    QFCPPDATA* value = nullptr;
    EXPECT_EQ(qfcppValueFromText(definition_, definition_, text, &value, type), 0) << (text ? "text" : "null");
    return value;
  }
  static std::wstring Formatted(QFCPPDATA* value, int32_t capacity = 64) {
    std::wstring buffer(static_cast<size_t>(capacity), L'#');
    value->Format(buffer.data(), capacity, nullptr);
    return buffer.c_str();
  }
  // Takes a plain year but a month counted from 0: Record(2024, 1, 29, -1) is 29 February with
  // year 124 and no time. A negative year or hour sets the marker for a missing date or time,
  // which is not the same as hour 0, midnight.
  static KcDateTime Record(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    KcDateTime r{};
    r.year = static_cast<int16_t>(year < 0 ? KC_DT_NO_DATE : year - 1900);
    r.month = static_cast<uint8_t>(month);
    r.day = static_cast<uint8_t>(day);
    r.hour = static_cast<uint8_t>(hour < 0 ? KC_DT_NO_TIME : hour);
    r.minute = static_cast<uint8_t>(minute);
    r.second = static_cast<uint8_t>(second);
    return r;
  }
};

TEST_F(GraphValueTest, TextFactoryPicksTheTypeTheTextHolds) {
  struct Case {
    const wchar_t* text;
    int32_t type;
  };
  // The text must be used up entirely and fit the type: 12abc has a rest, 1e999 passes the range
  // of a double and 2023 has no 29 February, so all three stay text.
  const Case cases[] = {
      {L"12:30", QFCPP_TYPE_TIME},  {L"12", QFCPP_TYPE_NUMBER},       {L"12abc", QFCPP_TYPE_TEXT},
      {L"1e999", QFCPP_TYPE_TEXT},  {L"2024-02-29", QFCPP_TYPE_DATE}, {L"2024-02-29T13:45:10", QFCPP_TYPE_DATETIME},
      {L"-2.5", QFCPP_TYPE_NUMBER}, {L"", QFCPP_TYPE_TEXT},           {L"2023-02-29", QFCPP_TYPE_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
    QFCPPDATA* value = FromText(c.text);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->TypeCode(), c.type);
    // Text shares the given definition; other kinds take their own of their kind.
    EXPECT_EQ(value->displayDef == definition_, c.type == QFCPP_TYPE_TEXT);
    EXPECT_EQ(value->ownsDisplayDef, c.type == QFCPP_TYPE_TEXT ? 0 : 1);
    value->Delete();
  }
  // An explicit type never falls back to another.
  QFCPPDATA* value = nullptr;
  EXPECT_EQ(qfcppValueFromText(definition_, definition_, L"12abc", &value, QFCPP_TYPE_NUMBER), -1);
  EXPECT_EQ(qfcppValueFromText(definition_, definition_, L"12", &value, QFCPP_TYPE_DATE), -1);
  EXPECT_EQ(value, nullptr);
}

TEST_F(GraphValueTest, ADateTimeTextKeepsItsDateWhenParsed) {
  QFCPPDATETIME* value = new (definition_) QFCPPDATETIME(definition_, nullptr);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Parse(L"2024-02-29T13:45:10"), 0);
  EXPECT_EQ(value->TypeCode(), QFCPP_TYPE_DATETIME);
  EXPECT_EQ(value->record.year, 124);
  EXPECT_EQ(value->record.hour, 13);
  // Parsing replaces the whole record, so the date from the first text is gone and the type
  // becomes time.
  EXPECT_EQ(value->Parse(L"13:45"), 0);
  EXPECT_EQ(value->TypeCode(), QFCPP_TYPE_TIME);
  EXPECT_EQ(value->Parse(L"soon"), -1);
  // A failed parse clears both halves, unlike QFCPPDOUBLE, whose number stays as it was.
  EXPECT_EQ(value->record.year, KC_DT_NO_DATE);
  EXPECT_EQ(value->record.hour, KC_DT_NO_TIME);
  value->Delete();
}

TEST_F(GraphValueTest, NumberParseReportsEachFailure) {
  // A status of -1 means no number at the start, -2 characters left over after one, and -3 a value
  // too large for a double. Leading blanks are accepted.
  struct Case {
    const wchar_t* text;
    int32_t status;
  } const cases[] = {{L"", -1}, {L"abc", -1}, {L"12x", -2}, {L"1e999", -3}, {L" 7.5", 0}, {L"-0", 0}};
  QFCPPDOUBLE* value = new (definition_) QFCPPDOUBLE(definition_, 42);
  ASSERT_NE(value, nullptr);
  for (const Case& c : cases) {
    double parsed = 1;
    EXPECT_EQ(qfcppParseDouble(&parsed, c.text), c.status);
    EXPECT_EQ(value->Parse(c.text), c.status);
    if (c.status != 0) {
      EXPECT_EQ(value->value, 42);  // a failed parse leaves the number
    }
    value->value = 42;
  }
  value->Delete();
}

TEST_F(GraphValueTest, CompareOrdersEachKindAndNeverMatchesAcrossTypes) {
  QFCPPDATETIME* date = new (definition_) QFCPPDATETIME(definition_, nullptr);
  QFCPPDATETIME* stamp = new (definition_) QFCPPDATETIME(definition_, nullptr);
  ASSERT_TRUE(date && stamp);
  const KcDateTime d = Record(2024, 1, 29, -1), dt = Record(2024, 1, 29, 0);
  date->SetDateTime(&d);
  stamp->SetDateTime(&dt);
  EXPECT_EQ(date->TypeCode(), QFCPP_TYPE_DATE);
  EXPECT_EQ(stamp->TypeCode(), QFCPP_TYPE_DATETIME);
  EXPECT_EQ(date->Compare(stamp), -1);
  // Both directions give -1, so between different types the result means only not equal and cannot
  // serve as a sort order.
  EXPECT_EQ(stamp->Compare(date), -1);

  // A null text sorts before an empty one. Letters go by code unit, not by alphabet: B (66) comes
  // before a (97).
  QFCPPTEXT* none = new (definition_) QFCPPTEXT(definition_, nullptr);
  QFCPPTEXT* empty = new (definition_) QFCPPTEXT(definition_, L"");
  QFCPPTEXT* lower = new (definition_) QFCPPTEXT(definition_, L"a");
  QFCPPTEXT* upper = new (definition_) QFCPPTEXT(definition_, L"B");
  QFCPPDOUBLE* one = new (definition_) QFCPPDOUBLE(definition_, 1);
  QFCPPDOUBLE* two = new (definition_) QFCPPDOUBLE(definition_, 2);
  struct Case {
    QFCPPDATA *a, *b;
    int32_t result;
  } const cases[] = {{none, empty, -1}, {empty, none, 1}, {none, none, 0}, {upper, lower, -1},
                     {lower, upper, 1}, {one, two, -1},   {two, one, 1},   {one, one, 0},
                     {one, lower, -1},  {lower, one, -1}, {date, date, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.a->Compare(c.b), c.result);

  // Times compare only when both records have one.
  const KcDateTime early = Record(2024, 1, 29, 8), late = Record(2024, 1, 29, 9);
  stamp->SetDateTime(&early);
  QFCPPDATETIME* other = new (definition_) QFCPPDATETIME(definition_, &late);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(stamp->Compare(other), -1);
  EXPECT_EQ(other->Compare(stamp), 1);
}

TEST_F(GraphValueTest, PlainNumberFormatRoundsHalfAwayFromZeroInSixtyFourBits) {
  QFCPPDOUBLE* value = new (definition_) QFCPPDOUBLE(definition_, 0);
  ASSERT_NE(value, nullptr);
  // A format that does not compile (no kind above 5 does) leaves the plain form.
  ASSERT_EQ(value->OwnDisplayDef()->SetFormat(L"0.00", 9, 1), -2);
  // The plain form is used when no compiled format exists, so this has to hold before the cases
  // mean anything.
  ASSERT_EQ(value->displayDef->CompiledFormat(), nullptr);
  // Halves go away from zero, so 2.5 gives 3 where rounding to even would give 2. 3e9 passes the
  // signed 32-bit limit of 2147483647, and 1e20 passes even the signed 64-bit one of about 9.2e18,
  // yet all its digits appear.
  struct Case {
    double number;
    const wchar_t* text;
  } const cases[] = {{2.5, L"3"}, {-2.5, L"-3"},        {0.49, L"0"},           {-0.5, L"-1"},
                     {1.5, L"2"}, {3e9, L"3000000000"}, {-3e9, L"-3000000000"}, {1e20, L"100000000000000000000"}};
  for (const Case& c : cases) {
    value->value = c.number;
    EXPECT_EQ(Formatted(value), c.text) << c.number;
  }
  value->value = 3e9;
  EXPECT_EQ(Formatted(value, 4), L"300");  // cut to the capacity, terminated
}

TEST_F(GraphValueTest, FormatsThroughTheDisplayFormat) {
  QFCPPDATA* number = FromText(L"2.5");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(Formatted(number), L"2.5");
  number->SetFormat(L"0.00", 1);
  EXPECT_EQ(Formatted(number), L"2.50");
  QFCPPDATA* text = FromText(L"graph");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Formatted(text, 4), L"gra");
  QFCPPTEXT* none = new (definition_) QFCPPTEXT(definition_, nullptr);
  wchar_t buffer[8] = L"xx";
  EXPECT_EQ(none->Format(buffer, 8, nullptr), nullptr);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(GraphValueTest, TimeAndGeneralFormatsFollowTheKind) {
  // A date without a time cannot show [time] and gets [General]; a time without a date turns
  // [general] into [TIME]. A format that suits the value, or a custom one such as yyyy, stays.
  struct Case {
    const wchar_t *format, *text, *after;
  } const cases[] = {{L"[time]", L"2024-02-29", L"[General]"},
                     {L"[general]", L"12:30", L"[TIME]"},
                     {L"[TIME]", L"13:00", L"[TIME]"},
                     {L"yyyy", L"2024-02-29", L"yyyy"}};
  for (const Case& c : cases) {
    QFCPPDISPLAYDEF* shared = new (pool_, sub_) QFCPPDISPLAYDEF();
    ASSERT_NE(shared, nullptr);
    shared->formatText = c.format;
    shared->formatKind = QFCPP_TYPE_DATETIME;
    QFCPPDATA* value = nullptr;
    ASSERT_EQ(qfcppValueFromText(shared, shared, c.text, &value, 0), 0);
    EXPECT_EQ(std::wstring(value->displayDef->FormatText()), c.after);
  }
}

TEST_F(GraphValueTest, DateArithmeticClampsTheDayAndKeepsTheHourInTheDay) {
  // Months: 31 January plus 1 is cut to the last day of February, 29 in 2024 and 28 in 2023; month
  // 11 plus 13 is 24, two years on and month 0. Hours without a date wrap: 20 + 129 = 149, less 6
  // * 24 = 144, leaves 5. With a date the surplus goes to the day, so 23:59 on 29 February plus
  // one minute is 1 March 00:00.
  struct Case {
    KcDateTime start;
    int unit;  // 0 months, 1 hours, 2 minutes, 3 microseconds
    int32_t amount;
    KcDateTime end;
  } const cases[] = {
      {Record(2024, 0, 31, -1), 0, 1, Record(2024, 1, 29, -1)},
      {Record(2023, 0, 31, -1), 0, 1, Record(2023, 1, 28, -1)},
      {Record(2024, 11, 31, -1), 0, 13, Record(2026, 0, 31, -1)},
      {Record(2024, 2, 31, -1), 0, 1, Record(2024, 3, 30, -1)},
      {Record(-1, 0, 0, 20), 1, 10, Record(-1, 0, 0, 6)},
      {Record(-1, 0, 0, 20), 1, 129, Record(-1, 0, 0, 5)},
      {Record(2024, 1, 28, 23), 1, 2, Record(2024, 1, 29, 1)},
      {Record(2024, 1, 29, 23, 59), 2, 1, Record(2024, 2, 1, 0, 0)},
      {Record(-1, 0, 0, 23, 59, 59), 3, 1000000, Record(-1, 0, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    QFCPPDATETIME* value = new (definition_) QFCPPDATETIME(definition_, &c.start);
    ASSERT_NE(value, nullptr);
    const int32_t status = c.unit == 0   ? value->AddMonths(c.amount)
                           : c.unit == 1 ? value->AddHours(c.amount)
                           : c.unit == 2 ? value->AddMinutes(c.amount)
                                         : value->AddMicroseconds(c.amount);
    EXPECT_EQ(status, 0);
    // Compares every byte, so the arithmetic must also leave alone the fields that Record zeroed;
    // the end record is built the same way.
    EXPECT_EQ(memcmp(&value->record, &c.end, sizeof(KcDateTime)), 0)
        << c.unit << " +" << c.amount << " -> " << value->record.year + 1900 << "-" << int(value->record.month) << "-"
        << int(value->record.day) << " " << int(value->record.hour) << ":" << int(value->record.minute);
    EXPECT_LE(value->record.hour == KC_DT_NO_TIME ? 0 : value->record.hour, 23);
    value->Delete();
  }
}

TEST_F(GraphValueTest, RecordFactoryAnswersEachTypeCode) {
  double real = 2.5;
  const wchar_t* text = L"north";
  KcDateTime stamp = Record(2024, 1, 29, 13, 45);
  // Types 1, 2, 9 and 10 read the integer in the record, while 4, 6, 12, 13 and 14 follow its
  // pointer and have their own status when it is null. One stamp gives type codes 4, 5 and 3 under
  // 12, 13 and 14, so the record type decides which halves are kept. A flags value of 1 is refused
  // with -4, although the same type without it is accepted.
  struct Case {
    uint16_t flags, type;
    void* pointer;
    int32_t value, status, typeCode;
  } const cases[] = {
      {1, 2, nullptr, 5, -4, 0},     {0, 1, nullptr, 0xFFFF, 0, 2}, {0, 2, nullptr, -7, 0, 2},
      {0, 9, nullptr, 0xFFFF, 0, 2}, {0, 10, nullptr, -1, 0, 2},    {0, 4, &real, 0, 0, 2},
      {0, 4, nullptr, 0, -5, 0},     {0, 5, nullptr, 0, -15, 0},    {0, 6, (void*)text, 0, 0, 1},
      {0, 6, nullptr, 0, -7, 0},     {0, 12, &stamp, 0, 0, 4},      {0, 12, nullptr, 0, -9, 0},
      {0, 13, &stamp, 0, 0, 5},      {0, 13, nullptr, 0, -10, 0},   {0, 14, &stamp, 0, 0, 3},
      {0, 14, nullptr, 0, -11, 0},   {0, 7, nullptr, 0, -14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QFCPPVALUERECORD record{};
    if (c.pointer) record.value.p = c.pointer;
    else record.value.i = c.value;
    record.flags = c.flags;
    record.type = c.type;
    QFCPPDATA* value = nullptr;
    EXPECT_EQ(qfcppValueFromRecord(definition_, definition_, &record, &value), c.status);
    EXPECT_EQ(value != nullptr, c.status == 0);
    if (value) {
      EXPECT_EQ(value->TypeCode(), c.typeCode);
      value->Delete();
    }
  }
  QFCPPVALUERECORD record{};
  QFCPPDATA* value = nullptr;
  EXPECT_EQ(qfcppValueFromRecord(nullptr, definition_, &record, &value), -1);
  EXPECT_EQ(qfcppValueFromRecord(definition_, definition_, nullptr, &value), -2);
  EXPECT_EQ(qfcppValueFromRecord(definition_, definition_, &record, nullptr), -3);
  QFCPPVALUERECORD small{};
  small.type = 1;
  // 0xFFFF is 65535 as a 32-bit number but -1 in the low 16 bits, the width type 1 reads.
  small.value.i = 0xFFFF;
  ASSERT_EQ(qfcppValueFromRecord(definition_, definition_, &small, &value), 0);
  double number = 0;
  EXPECT_EQ(value->GetDouble(&number), 0);
  EXPECT_EQ(number, -1);  // a 16-bit integer is signed
}

TEST_F(GraphValueTest, CopiesOwnTheirDefinitionAndFreeEverything) {
  const uint32_t before = Blocks();
  QFCPPDATA* text = FromText(L"north");
  ASSERT_NE(text, nullptr);
  QFCPPDATA* shared = text->Clone();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->displayDef, definition_);  // the source shares, so does the copy
  QFCPPDATA* owned = text->CloneInto(definition_);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->ownsDisplayDef, 1);
  EXPECT_NE(owned->displayDef, definition_);
  EXPECT_EQ(owned->Compare(text), 0);
  QFCPPDATA* number = FromText(L"7");
  QFCPPDATA* numberCopy = number->CloneInto(definition_);
  ASSERT_NE(numberCopy, nullptr);
  EXPECT_NE(numberCopy->displayDef, number->displayDef);
  EXPECT_EQ(numberCopy->displayDef->formatKind, QFCPP_TYPE_NUMBER);
  EXPECT_EQ(numberCopy->Assign(text), -1);
  EXPECT_EQ(text->Assign(number), -1);
  for (QFCPPDATA* value : {text, shared, owned, number, numberCopy}) value->Delete();
  // Equality also shows that deleting the sharing values left definition_ alone, since freeing it
  // would bring the count below before.
  EXPECT_EQ(Blocks(), before);
}

TEST_F(GraphValueTest, ItemCallsRefuseAWindowThatShowsNoReport) {
  // A STATIC control is a valid window that is no report, so the last call passes the null checks
  // and reaches the -4 case.
  HWND plain = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  QFCPPDATA* value = nullptr;
  EXPECT_EQ(qfcppValueFromItem(nullptr, definition_, plain, 1, 1, &value), -1);
  EXPECT_EQ(qfcppValueFromItem(definition_, definition_, nullptr, 1, 1, &value), -2);
  EXPECT_EQ(qfcppValueFromItem(definition_, definition_, plain, 1, 1, nullptr), -3);
  EXPECT_EQ(qfcppValueFromItem(definition_, definition_, plain, 1, 1, &value), -4);
  EXPECT_EQ(value, nullptr);
  for (const wchar_t* text : {L"north", L"7", L"2024-02-29"}) {
    QFCPPDATA* held = FromText(text);
    ASSERT_NE(held, nullptr);
    EXPECT_LT(held->StoreToItem(plain, 1, 1), 0);
    const std::wstring before = Formatted(held);
    EXPECT_LT(held->LoadFromItem(plain, 1, 1), 0);
    held->itemBound = 1;  // a bound value whose cell cannot be read keeps what it holds
    held->itemWindow = plain;
    EXPECT_EQ(Formatted(held), before);
    held->Delete();
  }
  DestroyWindow(plain);
}

// Random texts through the factories and every parse, each formatted into a small buffer.
TEST_F(GraphValueTest, FuzzedTextsNeverBreakTheFactoriesOrParse) {
  std::mt19937 random(20261228);
  const wchar_t alphabet[] = L"0123456789:-./ Te+EaAPM,[]\u00e4\uffff";
  definition_->CompiledFormat();  // the shared definition's cache is made once
  // Counted after CompiledFormat, whose lasting cache would otherwise look like a leak at the end.
  const uint32_t before = Blocks();
  for (int round = 0; round < 3000; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
    QFCPPDATA* value = nullptr;
    const int32_t type = static_cast<int32_t>(random() % 6);
    const int32_t status = qfcppValueFromText(definition_, definition_, text.c_str(), &value, type);
    ASSERT_TRUE(status == 0 || status == -1);
    ASSERT_EQ(value != nullptr, status == 0);
    if (!value) continue;
    // For a request of 3 or more, any of the date and time codes is accepted, because the final
    // code follows from the halves the text holds.
    if (type >= 3) {
      ASSERT_GE(value->TypeCode(), 3);
    }
    if (type == 2) {
      ASSERT_EQ(value->TypeCode(), 2);
    }
    const int32_t parsed = value->Parse(text.c_str());
    ASSERT_LE(parsed, 0);
    const int32_t capacity = 1 + static_cast<int32_t>(random() % 12);
    // One unit beyond the capacity stays # as a guard, and a capacity of 1 leaves room for the
    // terminator only.
    std::wstring buffer(static_cast<size_t>(capacity) + 1, L'#');
    value->Format(buffer.data(), capacity, nullptr);
    ASSERT_LT(wcslen(buffer.c_str()), static_cast<size_t>(capacity));
    ASSERT_EQ(buffer[static_cast<size_t>(capacity)], L'#');
    KcDateTime* record = nullptr;
    if (value->DateTimePtr(&record) == 0) {
      ASSERT_TRUE(record->hour <= 23 || record->hour == KC_DT_NO_TIME);
    }
    value->Delete();
  }
  EXPECT_EQ(Blocks(), before);
}

}  // namespace
