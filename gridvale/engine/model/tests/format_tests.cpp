// Value formatting: display texts of typed values with default formats, edit
// formats and edit masks, raw texts, and the preparation of display formats.
#include <string.h>

#include <string>
#include <vector>

#include "core/gob_record.h"
#include "expr/item_text.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_pattern.h"
#include "kxcommon/kc_textbuf.h"
#include "model/tests/rows_fixture.h"
#include "rowstore/item_access.h"
#include "rowstore/value_format.h"

namespace {

using namespace rowstest;

// The helpers turn results into std::wstring, so that tests can compare by content and need not
// free anything themselves. Formats made with gvPrepareDisplayFormat are the exception: each test
// frees those to the instance's pool.
class Formats : public StoredRowsFixture {
 protected:
  // Takes over a pool text of the instance.
  std::wstring Take(wchar_t* text) {
    // A missing text gets a marker of its own, so a test that expects L"" fails when the call
    // returned null instead of an empty text.
    if (!text) return L"<null>";
    std::wstring copy = text;
    KcPoolFree(instance->pool, text);
    return copy;
  }
  // The type decides how the untyped value is read, so the caller must pass the matching C++ type:
  // a double for GV_COL_NUMBER, an int32_t for GV_COL_LONG. The format must already be compiled;
  // with null the default applies.
  std::wstring With(const void* value, int type, const wchar_t* format = nullptr, uint32_t editKind = 0) {
    return Take(gvFormatValueWith(instance, value, type, format, editKind, 0));
  }
  // Gives the expected text for a compiled format of the instance, so the tests hold whatever date
  // and time formats that instance carries.
  std::wstring DateTimeText(const wchar_t* compiled, const KcDateTime& v) {
    wchar_t out[256];
    KcFormatDateTime(out, 256, compiled, &v, 0);
    return out;
  }
  // Asked for at run time, so that no test assumes a particular separator before the fraction.
  std::wstring Separator() {
    wchar_t s[11];
    gvTimeSeparator(s, 11);
    return s;
  }
};

// Each test below runs twice, once with the rows in memory and once with them on disk.
INSTANTIATE_TEST_SUITE_P(Storage, Formats, ::testing::Values(L"memory", L"disk"));

TEST_P(Formats, NumbersUseTheDefaultFormatOrTheOneGiven) {
  const double n = 1.5;
  const int32_t l = -7;
  const uint32_t u = 4000000000u;
  // The nearest float to 0.1 is about 0.10000000149, so the short text below shows that a real is
  // not printed with the digits of a double.
  const float r = 0.1f;
  KcDecimal d;
  // This has 22 significant digits, more than a double can hold, so a detour through double would
  // change the text.
  KcDecFromText(&d, L"12345678901234567890.12");
  EXPECT_EQ(With(&n, GV_COL_NUMBER), L"1.5");
  EXPECT_EQ(With(&l, GV_COL_LONG), L"-7");
  EXPECT_EQ(With(&u, GV_COL_ULONG), L"4000000000");
  EXPECT_EQ(With(&r, GV_COL_REAL), L"0.1");
  EXPECT_EQ(With(&d, GV_COL_DECIMAL), L"12345678901234567890.12");
  // The format is prepared for a number column but is used for the long value as well, where -7
  // gives -7.000.
  wchar_t* fixed = gvPrepareDisplayFormat(instance, L"0.000", GV_COL_NUMBER, 0);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(With(&n, GV_COL_NUMBER, fixed), L"1.500");
  EXPECT_EQ(With(&l, GV_COL_LONG, fixed), L"-7.000");
  KcPoolFree(instance->pool, fixed);
  EXPECT_EQ(With(nullptr, GV_COL_NUMBER), L"");  // null
  EXPECT_EQ(With(&n, GV_COL_BLOB), L"");         // nothing to show
}

TEST_P(Formats, DateTimesFollowTheirParts) {
  const KcDateTime dateOnly = Stamp(2024, 1, 15, 0, 0, 0);
  // A time of midnight counts as no time, so only the date format is used.
  EXPECT_EQ(With(&dateOnly, GV_COL_DATETIME), DateTimeText(instance->dateFormat, dateOnly));
  const KcDateTime withTime = Stamp(2024, 1, 15, 10, 30, 0);
  EXPECT_EQ(With(&withTime, GV_COL_DATETIME), DateTimeText(instance->datetimeFormat, withTime));
  const KcDateTime fraction = Stamp(2024, 1, 15, 10, 30, 0, 250000);
  // The fraction is given in microseconds and loses its trailing zeros: 250000 is shown as 25.
  EXPECT_EQ(With(&fraction, GV_COL_DATETIME), DateTimeText(instance->datetimeFormat, fraction) + Separator() + L"25");
  const KcDateTime time = Stamp(1900, 1, 1, 10, 20, 30, 5);
  // Leading zeros of the fraction stay, since 5 microseconds without them would read as half a
  // second.
  EXPECT_EQ(With(&time, GV_COL_TIME), DateTimeText(instance->timeFormat, time) + Separator() + L"000005");
}

TEST_P(Formats, EditMasksShowFixedForms) {
  struct Case {
    KcDateTime value;
    int type;
    const wchar_t* text;
  };
  KcDateTime noMonth = Stamp(2024, 1, 15, 0, 0, 0);
  // A month out of range is shown as 00 in the fixed form, and the year and day keep their places.
  noMonth.month = 0xFF;
  // Unlike the default formats, these forms do not depend on the instance: the fraction always has
  // six digits after a colon, even when it is zero.
  const Case cases[] = {
      {Stamp(1900, 1, 1, 10, 20, 30, 5), GV_COL_TIME, L"10:20:30:000005"},
      {noMonth, GV_COL_DATE, L"2024-00-15"},
      {Stamp(2024, 1, 15, 10, 30, 0), GV_COL_DATETIME, L"2024-01-15 10:30:00:000000"},
      {Stamp(1999, 12, 31, 23, 59, 59, 999999), GV_COL_DATETIME, L"1999-12-31 23:59:59:999999"},
  };
  for (const Case& c : cases) EXPECT_EQ(With(&c.value, c.type, nullptr, GV_EDIT_STYLE_EDITMASK), c.text);
}

TEST_P(Formats, LongTextsWithAnEditFormatAreFormattedInFull) {
  wchar_t* format = gvPrepareDisplayFormat(instance, L"[GENERAL]", GV_COL_CHAR, 0);
  ASSERT_NE(format, nullptr);
  // The length is chosen above 255, the limit that applies to numbers further down.
  const std::wstring text(300, L'q');
  EXPECT_EQ(With(text.c_str(), GV_COL_CHAR, format).size(), 300u);
  EXPECT_EQ(With(text.c_str(), GV_COL_CHAR).size(), 300u);  // copied unchanged
  KcPoolFree(instance->pool, format);
  // Numbers are cut at 255 characters.
  const std::wstring literal = L"\"" + std::wstring(300, L'x') + L"\"0";
  // The format is a quoted literal of 300 characters and one digit, so the value 3 would take 301
  // characters if it were not cut.
  wchar_t* wide = gvPrepareDisplayFormat(instance, literal.c_str(), GV_COL_NUMBER, 0);
  ASSERT_NE(wide, nullptr);
  const double n = 3;
  EXPECT_EQ(With(&n, GV_COL_NUMBER, wide).size(), 255u);
  KcPoolFree(instance->pool, wide);
}

// A text column's general format (in any spelling, compiled as a report compiles it)
// shows what the formatter itself writes: the text unchanged, no colour, nothing for a
// null value.
TEST_P(Formats, GeneralTextFormatsShowWhatTheFormatterWrites) {
  // Several of these hold characters that mean something in a format, such as the semicolon, the
  // brackets, @ and the backslash. In a value they are plain data and must come through as they
  // are.
  const std::wstring texts[] = {L"",    L"row 7 <&> \"'",   std::wstring(300, L'q'), L"pair \xD83D\xDE00 end",
                                L"a;b", L"[general] @@ \\x"};
  for (const wchar_t* spelling : {L"[general]", L"[General]", L"[GENERAL]"}) {
    wchar_t* format = gvPrepareDisplayFormat(instance, spelling, GV_COL_CHAR, 0);
    ASSERT_NE(format, nullptr) << spelling;
    for (const std::wstring& text : texts) {
      std::vector<wchar_t> expected(text.size() + 64);
      EXPECT_EQ(KcFormatString(expected.data(), static_cast<int>(expected.size()), format, text.c_str(), 0), 0u);
      EXPECT_EQ(With(text.c_str(), GV_COL_CHAR, format), expected.data()) << spelling;
      GVTextBuffer appended = {};
      // Starts at a value other than the expected 0, so the check below also proves that the call
      // set it.
      uint32_t colour = 1;
      EXPECT_TRUE(gvAppendFormattedValue(instance, text.c_str(), GV_COL_CHAR, format, 0, &appended, &colour, 1));
      // The buffer starts zeroed and its text may still be null when an empty value was appended.
      // Building a std::wstring from a null pointer is undefined, hence the test.
      EXPECT_EQ(std::wstring(appended.text ? appended.text : L""), expected.data()) << spelling;
      EXPECT_EQ(colour, 0u);
      KcTextBufFree(&appended);
    }
    EXPECT_EQ(With(nullptr, GV_COL_CHAR, format), L"");
    GVTextBuffer none = {};
    // A null value counts as success and appends nothing. This call also passes no place for the
    // colour.
    EXPECT_TRUE(gvAppendFormattedValue(instance, nullptr, GV_COL_CHAR, format, 0, &none, nullptr, 1));
    EXPECT_EQ(none.length, 0);
    KcTextBufFree(&none);
    KcPoolFree(instance->pool, format);
  }
}

TEST_P(Formats, PreparingFallsBackToTheDefaultOfTheType) {
  struct Case {
    const wchar_t* text;
    int type;
    const wchar_t* fallback;  // null: no fallback expected
    // Looked at only when no fallback is given: true expects a compiled format, false expects
    // null.
    bool compiled;
  };
  // The unclosed quote cannot be compiled, so the date default takes its place, as it does when no
  // text is given. A char column has no default and gives null.
  const Case cases[] = {
      {L"\"open", GV_COL_DATE, instance->dateFormat, false},
      {nullptr, GV_COL_DATETIME, instance->datetimeFormat, false},
      {nullptr, GV_COL_TIME, instance->timeFormat, false},
      {nullptr, GV_COL_LONG, instance->numberFormat, false},
      {nullptr, GV_COL_CHAR, nullptr, false},
      {L"yyyy", GV_COL_DATE, nullptr, true},
      {L"#,##0.00", GV_COL_DECIMAL, nullptr, true},
  };
  for (const Case& c : cases) {
    wchar_t* prepared = gvPrepareDisplayFormat(instance, c.text, c.type, 0);
    if (c.fallback) {
      ASSERT_NE(prepared, nullptr);
      EXPECT_STREQ(prepared, c.fallback);
      // The caller frees what it gets, so handing out the instance's own format would leave the
      // instance with a dangling pointer.
      EXPECT_NE(prepared, c.fallback);  // a copy
    } else if (c.compiled) {
      EXPECT_NE(prepared, nullptr);
    } else {
      EXPECT_EQ(prepared, nullptr);
    }
    if (prepared) KcPoolFree(instance->pool, prepared);
  }
  // These two types get no format even from a text that is valid for numbers.
  EXPECT_EQ(gvPrepareDisplayFormat(instance, L"0", GV_COL_BLOB, 0), nullptr);
  EXPECT_EQ(gvPrepareDisplayFormat(instance, L"0", GV_COL_TIMESTAMP, 0), nullptr);
  wchar_t* lenient = gvPrepareDisplayFormatAlt(instance, L"[nonsense] 0", GV_COL_NUMBER, 1);
  ASSERT_NE(lenient, nullptr);
  KcPoolFree(instance->pool, lenient);
}

TEST_P(Formats, CellTextsComeThroughTheFetch) {
  GVColumnGobRecord gob{};
  gob.columnNumber = kL;
  // Rows count from 0 here. A null value and a row outside the data both give an empty text, not a
  // null pointer.
  EXPECT_EQ(Take(gvGetItemText(instance, 0, &gob)), L"-7");
  EXPECT_EQ(Take(gvGetItemText(instance, 1, &gob)), L"");  // null
  EXPECT_EQ(Take(gvGetItemText(instance, 3, &gob)), L"");  // beyond the rows
  EXPECT_EQ(Take(gvGetItemText(instance, -1, &gob)), L"");
  // Raw texts use the same fixed forms as the edit masks, whatever formats the instance has.
  EXPECT_EQ(Take(gvCellRawText(instance, 0, kDT)), L"2024-01-15 10:30:00:000000");
  EXPECT_EQ(Take(gvCellRawText(instance, 0, kD)), L"2024-02-29");
  EXPECT_EQ(Take(gvCellRawText(instance, 0, kT)), L"12:05:06:000000");
  EXPECT_EQ(Take(gvCellRawText(instance, 0, kDec)), L"1.25");
  EXPECT_EQ(Take(gvCellRawText(instance, 0, kU)), L"4000000000");
  EXPECT_EQ(Take(gvCellRawText(instance, 1, kS)), L"");
  EXPECT_EQ(Take(gvCellRawText(instance, 0, 99)), L"");

  // An edit format of the plain edit style.
  GVExprValue format{};
  format.head.code = GV_EXPR_VALUE_STRING_TYPED;
  // The compiled format sits in the cached text of a string expression. The test made it, so the
  // test frees it at the end.
  format.value.text.cached = gvPrepareDisplayFormat(instance, L"0.000", GV_COL_NUMBER, 0);
  GVEditSettings settings{};
  settings.format = &format.head;
  gob.columnNumber = kN;
  gob.editStyle = GV_EDIT_STYLE_EDIT;
  gob.editSettings = &settings;
  // Set to a row other than the one fetched, so that the check after the call can tell a restored
  // row from one left behind.
  instance->evalRow = 2;
  EXPECT_EQ(Take(gvGetItemText(instance, 0, &gob)), L"1.500");
  EXPECT_EQ(instance->evalRow, 2);  // restored
  KcPoolFree(instance->pool, format.value.text.cached);
}

TEST_P(Formats, QueryModeShowsTheCriteriaAsTyped) {
  GVColumnGobRecord gob{};
  // Any other storage kind gets the number column, where the criterion could not be kept as a
  // number.
  gob.columnNumber = Primary()->storageKind == 1 ? kS : kN;  // criteria of any column in memory
  const int column = gob.columnNumber;
  // The mode must be on before the criteria are stored, since "> 5" is not a value that a number
  // column could take.
  instance->stateFlags |= GV_STATE_QUERY_MODE;
  // The setter counts rows from 1 and the text call below from 0, so row 1 here is row 0 there.
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 1, column, L"> 5"), 0);
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 2, column, L""), 0);
  EXPECT_EQ(Take(gvGetItemText(instance, 0, &gob)), L"> 5");
  EXPECT_EQ(Take(gvGetItemText(instance, 1, &gob)), L"");
  instance->stateFlags &= ~GV_STATE_QUERY_MODE;
}

TEST_P(Formats, PatternsAndOriginals) {
  wchar_t* pattern = gvCompilePattern(instance, L"^a.c$");
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(KcPatternMatch(L"abc", pattern), 1);
  KcPoolFree(instance->pool, pattern);
  // An empty pattern is valid and gives a result that has to be freed, while a null pattern gives
  // null.
  wchar_t* empty = gvCompilePattern(instance, L"");
  ASSERT_NE(empty, nullptr);
  KcPoolFree(instance->pool, empty);
  EXPECT_EQ(gvCompilePattern(instance, L"[a"), nullptr);
  EXPECT_EQ(gvCompilePattern(instance, nullptr), nullptr);

  EXPECT_EQ(gvHasOriginalValue(Primary()->RowAt(0), kS), 0);
  // The first change to a cell makes the row keep its original value. This is tracked by column,
  // so kN in the same row still reports none.
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 1, kS, L"x"), 0);
  EXPECT_EQ(gvHasOriginalValue(Primary()->RowAt(0), kS), 1);
  EXPECT_EQ(gvHasOriginalValue(Primary()->RowAt(0), kN), 0);
  EXPECT_EQ(gvHasOriginalValue(nullptr, kS), 0);
}

}  // namespace
