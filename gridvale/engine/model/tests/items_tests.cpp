// Item value access and typed item access over a compiled report with inline DATA
// rows, with memory storage and with the temporary row file: every answer must be
// the same for both.
#include <windows.h>

#include <math.h>

#include <string>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "model/tests/rows_fixture.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/row_file.h"

namespace {

using namespace rowstest;

// The tests write decimals as text, so a value such as 1.005 reaches the setter exactly as
// written; as a double it would already be a little below 1.005.
KcDecimal Dec(const wchar_t* text) {
  KcDecimal d;
  KcDecFromText(&d, text);
  return d;
}

std::wstring DecText(const KcDecimal& d) {
  wchar_t text[KC_DEC_TEXT_SIZE];
  KcDecToText(text, &d);
  return text;
}

// Runs against either storage through the test parameter. Both helpers read buffer 0, the primary
// one, and take 1-based rows and columns.
class Items : public StoredRowsFixture {
 protected:
  // Returns the item's text, or the return code in angle brackets when the read fails, so a null
  // and an empty text stay apart: a null gives <-6>, an empty text gives an empty string. The
  // original argument set to 1 asks for the value before the first change.
  std::wstring Text(int32_t row, int column, int original = 0) {
    wchar_t buffer[64];
    wchar_t* out = buffer;
    int32_t length = 0;
    const int code = gvItemGetText(Table(), instance, 0, row, column, &out, original, 64, &length, nullptr, 0, nullptr);
    return code == 0 ? std::wstring(buffer) : L"<" + std::to_wstring(code) + L">";
  }
  // The -999 comes back when the getter writes nothing, so a failed read can't pass for a real
  // zero. Callers that need the reason pass code.
  double Number(int32_t row, int column, int* code = nullptr) {
    double v = -999;
    const int c = gvItemGetNumber(Table(), instance, 0, row, column, &v, 0);
    if (code) *code = c;
    return v;
  }
};

// Each TEST_P below runs twice, once per storage name. An expectation without a branch on the
// storage kind therefore demands the same answer from pool blocks and from file records.
INSTANTIATE_TEST_SUITE_P(Storage, Items, ::testing::Values(L"memory", L"disk"));

TEST_P(Items, StorageIsAsCompiled) {
  // Building a std::wstring makes the comparison go by characters and not by the address of the
  // literal.
  const uint16_t kind = std::wstring(GetParam()) == L"disk" ? 1 : 0;
  EXPECT_EQ(Table()->storageKind, kind);
  EXPECT_EQ(Primary()->storageKind, kind);
  // The row file must exist exactly when the storage is on disk; a memory table has none.
  EXPECT_EQ(gvRowFileOf(instance) != nullptr, kind == 1);
}

TEST_P(Items, GettersReadEveryTypeAndNull) {
  struct NumberCase {
    int column;
    double value;
  };
  // The 4000000000 lies above the int32 maximum, so reading the ulong column as signed would give
  // -294967296 and fail. The fractions are exact in binary, which lets the real column compare
  // equal after widening from float to double.
  for (const NumberCase& c : {NumberCase{kN, 1.5}, NumberCase{kDec, 1.25}, NumberCase{kR, 2.5}, NumberCase{kL, -7},
                              NumberCase{kU, 4000000000.0}}) {
    int code = 1;
    EXPECT_DOUBLE_EQ(Number(1, c.column, &code), c.value) << c.column;
    EXPECT_EQ(code, 0);
    // Row 2 holds a null in all of these columns.
    Number(2, c.column, &code);
    EXPECT_EQ(code, GV_ITEM_NULL) << c.column;
    KcDecimal d;
    // The same item is read again as a decimal and turned back into a double, so the two
    // conversion paths must agree for each numeric column type.
    EXPECT_EQ(gvItemGetDecimal(Table(), instance, 0, 1, c.column, &d, 0), 0);
    double back = 0;
    KcDecToDouble(&back, &d);
    EXPECT_DOUBLE_EQ(back, c.value);
  }
  KcDecimal dec;
  ASSERT_EQ(gvItemGetDecimal(Table(), instance, 0, 1, kDec, &dec, 0), 0);
  EXPECT_EQ(DecText(dec), L"1.25");

  KcDateTime v{};
  ASSERT_EQ(gvItemGetDateTime(Table(), instance, 0, 1, kDT, &v, 0), 0);
  EXPECT_EQ(v.year, 124);
  EXPECT_EQ(v.hour, 10);
  EXPECT_EQ(v.minute, 30);
  EXPECT_EQ(gvItemGetDateTime(Table(), instance, 0, 2, kD, &v, 0), GV_ITEM_NULL);
  // The typed getter takes the value type as an extra argument before the row. Asking for a
  // datetime works on a time column.
  EXPECT_EQ(gvItemGetTyped(Table(), instance, 0, GV_COL_DATETIME, 1, kT, &v, 0), 0);
  EXPECT_EQ(v.second, 6);
  // The typed getter answers 0 for a type it doesn't dispatch, so a 0 from it does not prove that
  // a value was written to the output.
  EXPECT_EQ(gvItemGetTyped(Table(), instance, 0, GV_COL_CHAR, 1, kT, &v, 0), 0);  // not dispatched

  EXPECT_EQ(Text(1, kS), L"ann");
  EXPECT_EQ(Text(3, kS), L"");  // an empty text is no null
  EXPECT_EQ(Text(2, kS), L"<-6>");
  // The length counts characters without the terminator: "ann" gives 3. A null text has length 0
  // here, while the text length call below reports a null with its own code.
  EXPECT_EQ(gvItemGetLength(Table(), instance, 0, 1, kS, 0), 3);
  EXPECT_EQ(gvItemGetLength(Table(), instance, 0, 2, kS, 0), 0);
  for (int column : {kN, kDT, kDec, kR, kL, kU}) {
    // Storage size in bytes, indexed by column number. The order must follow the numeric values of
    // the column constants, so renumbering the fixture's columns means reordering this table.
    static const int sizes[] = {0, 0, 8, 12, 12, 12, 16, 4, 4, 4};
    EXPECT_EQ(gvItemGetLength(Table(), instance, 0, 1, column, 0), sizes[column]) << column;
  }
  // This is the length of the value once formatted as text, not its storage size: the long takes 4
  // bytes but prints as 2 characters.
  EXPECT_EQ(gvItemGetTextLength(Table(), instance, 0, 1, kL, 0), 2);  // "-7"
  EXPECT_EQ(gvItemGetTextLength(Table(), instance, 0, 2, kL, 0), GV_ITEM_NULL);

  // Starts at -1, a value that is neither answer, so a call that returned 0 without setting the
  // flag would be noticed.
  int isNull = -1;
  EXPECT_EQ(gvItemIsNull(Table(), instance, 0, 2, kN, 0, &isNull), 0);
  EXPECT_EQ(isNull, 1);
  EXPECT_EQ(gvItemIsNull(Table(), instance, 0, 3, kS, 0, &isNull), 0);
  EXPECT_EQ(isNull, 0);
  // The null test accepts a blob column, which the length and text calls refuse.
  EXPECT_EQ(gvItemIsNull(Table(), instance, 0, 1, kB, 0, &isNull), 0);
  EXPECT_EQ(isNull, 1);
}

// Several arguments are wrong at once and are put right one at a time, so the code returned shows
// which check comes first. Arguments after the instance are buffer, row, column.
TEST_P(Items, ChecksRunColumnBufferRowThenType) {
  double v = 0;
  EXPECT_EQ(gvItemGetNumber(Table(), instance, 7, 99, 99, &v, 0), GV_ITEM_BAD_COLUMN);
  EXPECT_EQ(gvItemGetNumber(Table(), instance, 7, 99, kN, &v, 0), GV_ITEM_NO_BUFFER);
  EXPECT_EQ(gvItemGetNumber(Table(), instance, 0, 99, kN, &v, 0), GV_ITEM_BAD_ROW);
  // Rows count from 1, so row 0 is as invalid as row 99.
  EXPECT_EQ(gvItemGetNumber(Table(), instance, 0, 0, kN, &v, 0), GV_ITEM_BAD_ROW);
  EXPECT_EQ(gvItemGetNumber(Table(), instance, 0, 1, kS, &v, 0), GV_ITEM_BAD_TYPE);
  EXPECT_EQ(gvItemGetNumber(Table(), instance, 1, 1, kN, &v, 0), GV_ITEM_BAD_ROW);  // the deleted buffer is empty
  EXPECT_EQ(gvItemGetLength(Table(), instance, 0, 9, kN, 0), GV_ITEM_NO_BUFFER);
  EXPECT_EQ(gvItemGetLength(Table(), instance, 0, 1, kB, 0), GV_ITEM_BAD_COLUMN);
  // The code for a bad column depends on the call: the text length answers column 0 with the
  // no-buffer code, while the column type call two lines down answers it with the bad-column code.
  EXPECT_EQ(gvItemGetTextLength(Table(), instance, 0, 1, 0, 0), GV_ITEM_NO_BUFFER);
  EXPECT_EQ(gvItemColumnType(Table(), kDec), GV_COL_DECIMAL);
  EXPECT_EQ(gvItemColumnType(Table(), 0), GV_ITEM_BAD_COLUMN);
  EXPECT_EQ(gvItemRowCount(Table(), 0), 3);
  EXPECT_EQ(gvItemRowCount(Table(), 4), GV_ITEM_NO_BUFFER);
  // A null table is reported as a bad column, with no crash, even though the other arguments are
  // fine.
  EXPECT_EQ(gvItemSetDouble(nullptr, instance, 0, 1, kN, &v), GV_ITEM_BAD_COLUMN);
}

TEST_P(Items, TextGoesIntoTheCallersBufferOrThePool) {
  wchar_t small[3];
  wchar_t* out = small;
  int32_t length = 0;
  // A non-zero size means that out points at the caller's buffer. The size counts the terminator,
  // so 3 leaves room for two characters of "ann".
  EXPECT_EQ(gvItemGetText(Table(), instance, 0, 1, kS, &out, 0, 3, &length, nullptr, 0, nullptr), 0);
  EXPECT_STREQ(small, L"an");  // cut to fit, terminated
  wchar_t* block = nullptr;
  // Size 0 together with a pool makes the call allocate the text itself and hand the block back
  // through the pointer. The caller then owns it and must free it to the same pool.
  EXPECT_EQ(gvItemGetText(Table(), instance, 0, 1, kS, &block, 0, 0, &length, instance->pool, 0, nullptr), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, L"ann");
  // The reported length includes the terminator here: three characters plus one.
  EXPECT_EQ(length, 4);
  KcPoolFree(instance->pool, block);
  // Pointed at something non-null first, so the check below proves that a null item resets the
  // pointer.
  block = small;
  EXPECT_EQ(gvItemGetText(Table(), instance, 0, 2, kS, &block, 0, 0, &length, instance->pool, 0, nullptr),
            GV_ITEM_NULL);
  EXPECT_EQ(block, nullptr);
  out = small;
  // With the caller's own buffer a null still leaves a valid empty string, replacing the "an"
  // written earlier.
  EXPECT_EQ(gvItemGetText(Table(), instance, 0, 2, kS, &out, 0, 3, &length, nullptr, 0, nullptr), GV_ITEM_NULL);
  EXPECT_STREQ(small, L"");
  // The blob in row 1 is null, yet the answer is the type code: the type check comes before the
  // null check.
  EXPECT_EQ(gvItemGetText(Table(), instance, 0, 1, kB, &out, 0, 3, &length, nullptr, 0, nullptr), GV_ITEM_BAD_TYPE);
}

// One setter call and what the column reads back.
struct SetCase {
  const char* name;
  int valueType;  // GV_COL_* of the value given
  int column;
  double number;        // for double, real, long, ulong values
  const wchar_t* text;  // for string and decimal values
  int code;
  double expected;  // read back as a number (NAN: a refused call leaves the value)
};

TEST_P(Items, SettersConvertToTheColumnType) {
  // Conversions run in this order on row 1 and leave their results behind for the next case.
  // Doubles and decimals going into a long drop the fraction toward zero (-3.9 gives -3, -2.9
  // gives -2), and -1 wraps to 4294967295 in the ulong column. A decimal is rounded to the
  // column's two places, so 1.005 becomes 1.01.
  const SetCase cases[] = {
      {"double into long truncates", GV_COL_NUMBER, kL, 3.9, nullptr, 0, 3},
      {"negative double into long", GV_COL_NUMBER, kL, -3.9, nullptr, 0, -3},
      {"double into ulong keeps the low bits", GV_COL_NUMBER, kU, -1, nullptr, 0, 4294967295.0},
      {"double too large for long", GV_COL_NUMBER, kL, 1e12, nullptr, GV_ITEM_BAD_TYPE, NAN},
      {"NaN into long", GV_COL_NUMBER, kL, NAN, nullptr, GV_ITEM_BAD_TYPE, NAN},
      {"double into decimal", GV_COL_NUMBER, kDec, 0.1, nullptr, 0, 0.1},
      {"double into real", GV_COL_NUMBER, kR, 0.5, nullptr, 0, 0.5},
      {"real into number", GV_COL_REAL, kN, 0.25, nullptr, 0, 0.25},
      {"long into number", GV_COL_LONG, kN, -12, nullptr, 0, -12},
      {"ulong into real", GV_COL_ULONG, kR, 7, nullptr, 0, 7},
      {"ulong into decimal", GV_COL_ULONG, kDec, 4000000000.0, nullptr, 0, 4000000000.0},
      {"decimal into decimal rescales", GV_COL_DECIMAL, kDec, 0, L"1.005", 0, 1.01},
      {"decimal into long", GV_COL_DECIMAL, kL, 0, L"-2.9", 0, -2},
      {"decimal too large for long", GV_COL_DECIMAL, kL, 0, L"1e20", GV_ITEM_BAD_TYPE, NAN},
      {"string into number", GV_COL_CHAR, kN, 0, L"5", GV_ITEM_BAD_TYPE, NAN},
      {"number into string column", GV_COL_NUMBER, kS, 5, nullptr, GV_ITEM_BAD_TYPE, NAN},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken per case because earlier cases have already changed the row. Text is used since it
    // also works for the string column, which can't be read as a number.
    const std::wstring before = Text(1, c.column);
    int code = 99;
    // The casts bring the test number to the setter's own argument type. The conversion under
    // test, from that type to the column's, happens inside the setter.
    switch (c.valueType) {
      case GV_COL_NUMBER:
        code = gvItemSetDouble(Table(), instance, 0, 1, c.column, &c.number);
        break;
      case GV_COL_REAL: {
        const float f = static_cast<float>(c.number);
        code = gvItemSetReal(Table(), instance, 0, 1, c.column, &f);
        break;
      }
      case GV_COL_LONG: {
        const int32_t l = static_cast<int32_t>(c.number);
        code = gvItemSetLong(Table(), instance, 0, 1, c.column, &l);
        break;
      }
      case GV_COL_ULONG: {
        const uint32_t u = static_cast<uint32_t>(c.number);
        code = gvItemSetULong(Table(), instance, 0, 1, c.column, &u);
        break;
      }
      case GV_COL_DECIMAL: {
        const KcDecimal d = Dec(c.text);
        code = gvItemSetDecimal(Table(), instance, 0, 1, c.column, &d);
        break;
      }
      default:
        code = gvItemSetString(Table(), instance, 0, 1, c.column, c.text);
        break;
    }
    EXPECT_EQ(code, c.code);
    // NAN marks a refused call. It needs isnan because a NaN never compares equal, even to itself.
    if (!isnan(c.expected)) {
      EXPECT_NEAR(Number(1, c.column), c.expected, 1e-6);
    } else {
      EXPECT_EQ(Text(1, c.column), before);
    }
  }
  // The last decimal stored came from 1.005, which has three places. Scale 2 shows that the column
  // decides the scale, not the value given.
  KcDecimal d;
  ASSERT_EQ(gvItemGetDecimal(Table(), instance, 0, 1, kDec, &d, 0), 0);
  EXPECT_EQ(KcDecScale(&d), 2);  // the column's decimals
}

TEST_P(Items, DateTimeSettersFollowTheColumnKind) {
  // A datetime with the no-time marker in its hour stands for a bare date. Storing it in a
  // datetime column must turn the marker into a real hour.
  KcDateTime noTime = Stamp(2024, 5, 6, 0, 0, 0);
  noTime.hour = KC_DT_NO_TIME;
  ASSERT_EQ(gvItemSetDateTime(Table(), instance, 0, 1, kDT, &noTime), 0);
  KcDateTime v{};
  ASSERT_EQ(gvItemGetDateTime(Table(), instance, 0, 1, kDT, &v, 0), 0);
  EXPECT_EQ(v.hour, 0);  // midnight
  EXPECT_EQ(v.day, 6);
  const KcDateTime full = Stamp(2024, 5, 6, 7, 8, 9, 10);
  // The same full stamp goes into a date and a time column. Each keeps its own half and puts a
  // marker in the other: the hour for a date, the year for a time.
  ASSERT_EQ(gvItemSetDateTime(Table(), instance, 0, 1, kD, &full), 0);
  ASSERT_EQ(gvItemGetDateTime(Table(), instance, 0, 1, kD, &v, 0), 0);
  EXPECT_EQ(v.hour, KC_DT_NO_TIME);
  // Months are stored from 0, so the 5 given to Stamp reads back as 4.
  EXPECT_EQ(v.month, 4);
  ASSERT_EQ(gvItemSetDateTime(Table(), instance, 0, 1, kT, &full), 0);
  ASSERT_EQ(gvItemGetDateTime(Table(), instance, 0, 1, kT, &v, 0), 0);
  EXPECT_EQ(v.year, KC_DT_NO_DATE);
  EXPECT_EQ(v.minute, 8);
  EXPECT_EQ(gvItemSetDateTime(Table(), instance, 0, 1, kN, &full), GV_ITEM_BAD_TYPE);
  // The value type says date while the column holds a time; the null is accepted all the same.
  EXPECT_EQ(gvItemSetNull(Table(), instance, 0, GV_COL_DATE, 1, kT), 0);
  EXPECT_EQ(gvItemGetDateTime(Table(), instance, 0, 1, kT, &v, 0), GV_ITEM_NULL);
}

TEST_P(Items, AChangeKeepsTheFirstOriginalAndMarksTheRow) {
  EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 1), GV_ROWSTATUS_NOT_MODIFIED);
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 1, kS, L"bea"), 0);
  // The second change must not replace the saved original: "ann" stays, and the intermediate "bea"
  // is lost.
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 1, kS, L"cy"), 0);
  const double pay = 9;
  ASSERT_EQ(gvItemSetDouble(Table(), instance, 0, 1, kN, &pay), 0);
  EXPECT_EQ(Text(1, kS), L"cy");
  EXPECT_EQ(Text(1, kS, 1), L"ann");  // the value before the first change
  double original = 0;
  EXPECT_EQ(gvItemGetNumber(Table(), instance, 0, 1, kN, &original, 1), 0);
  EXPECT_DOUBLE_EQ(original, 1.5);
  EXPECT_EQ(Text(1, kL, 1), L"-7");  // unchanged: the current value
  EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 1), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(gvItemIsModified(Table(), instance, 0, 1, kS), 1);
  EXPECT_EQ(gvItemIsModified(Table(), instance, 0, 1, kL), 0);
  // RowAt counts rows from 0, the item calls from 1, so this is row 1 of the calls above. The
  // header pointer is read again after later changes, which relies on the row header staying in
  // place.
  const GVRowHeader* header = gvRowHeader(Primary()->RowAt(0));
  EXPECT_TRUE(header->state & GV_ROW_KEY_CHANGED);  // s is a key column
  // Counts changes, not changed columns: two sets of the text and one of the number.
  EXPECT_EQ(header->changeCount, 3);

  // A null set on a changed row keeps the original readable.
  ASSERT_EQ(gvItemSetNull(Table(), instance, 0, GV_COL_NUMBER, 1, kN), 0);
  int isNull = 0;
  EXPECT_EQ(gvItemIsNull(Table(), instance, 0, 1, kN, 0, &isNull), 0);
  EXPECT_EQ(isNull, 1);
  EXPECT_EQ(gvItemIsNull(Table(), instance, 0, 1, kN, 1, &isNull), 0);
  EXPECT_EQ(isNull, 0);

  // Item status 0 drops the originals one by one; the last one makes the row clean.
  EXPECT_EQ(gvItemSetStatus(Table(), instance, 0, 1, kS, 0), 0);
  // The key flag goes with the original of the key column. The number column still has its
  // original, so the row stays modified until that one is dropped too.
  EXPECT_FALSE(header->state & GV_ROW_KEY_CHANGED);
  EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 1), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(gvItemSetStatus(Table(), instance, 0, 1, kN, 0), 0);
  EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 1), GV_ROWSTATUS_NOT_MODIFIED);
  EXPECT_EQ(header->originals, nullptr);
  EXPECT_EQ(Text(1, kS), L"cy");  // the current value stays
  // A status that doesn't exist is reported with the no-buffer code.
  EXPECT_EQ(gvItemSetStatus(Table(), instance, 0, 1, kS, 5), GV_ITEM_NO_BUFFER);
}

TEST_P(Items, ItemStatusModifiedKeepsTheCurrentValueAsOriginal) {
  // Setting the status to modified saves the current 42 as the original without changing the
  // value. The later change to 5 finds an original already there and leaves it alone.
  ASSERT_EQ(gvItemSetStatus(Table(), instance, 0, 3, kL, 1), 0);
  EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 3), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(gvItemIsModified(Table(), instance, 0, 3, kL), 1);
  const int32_t v = 5;
  ASSERT_EQ(gvItemSetLong(Table(), instance, 0, 3, kL, &v), 0);
  EXPECT_EQ(Text(3, kL, 1), L"42");
  ASSERT_EQ(gvItemSetStatus(Table(), instance, 0, 3, kL, 0), 0);
  EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 3), GV_ROWSTATUS_NOT_MODIFIED);
  // A null becomes a null original.
  ASSERT_EQ(gvItemSetStatus(Table(), instance, 0, 2, kN, 1), 0);
  int isNull = 0;
  EXPECT_EQ(gvItemIsNull(Table(), instance, 0, 2, kN, 1, &isNull), 0);
  EXPECT_EQ(isNull, 1);
}

TEST_P(Items, RowStatusValues) {
  struct Case {
    int status;
    int code;
    int reads;
  };
  // The cases act on the same row one after another. The refused status 4 must leave the 0 set
  // just before it.
  for (const Case& c : {Case{2, 0, 2}, Case{3, 0, 3}, Case{1, 0, 1}, Case{0, 0, 0}, Case{4, GV_ITEM_NO_BUFFER, 0}}) {
    EXPECT_EQ(gvItemSetRowStatus(Table(), instance, 0, 2, c.status), c.code) << c.status;
    EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 2), c.reads) << c.status;
  }
  // The primary buffer holds three rows, so row 4 is the first one past the end.
  EXPECT_EQ(gvItemSetRowStatus(Table(), instance, 0, 4, 0), GV_ITEM_BAD_ROW);
  EXPECT_EQ(gvItemSetRowStatus(Table(), instance, 5, 1, 0), GV_ITEM_NO_BUFFER);

  // A new row keeps no originals: a change marks it new and modified.
  ASSERT_EQ(gvItemSetRowStatus(Table(), instance, 0, 2, 2), 0);
  EXPECT_TRUE(Table()->flags & GV_TABLE_ROWS_CHANGED);
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 2, kS, L"new"), 0);
  EXPECT_EQ(gvItemRowStatus(Table(), instance, 0, 2), GV_ROWSTATUS_NEW_MODIFIED);
  // Index 1 is row 2 of the item calls. With no originals kept, the key flag isn't raised either,
  // although the key column was changed.
  EXPECT_EQ(gvRowHeader(Primary()->RowAt(1))->originals, nullptr);
  EXPECT_FALSE(gvRowHeader(Primary()->RowAt(1))->state & GV_ROW_KEY_CHANGED);
  // There is no original to compare with on a new row: the column that now holds text counts as
  // modified, the null one doesn't.
  EXPECT_EQ(gvItemIsModified(Table(), instance, 0, 2, kS), 1);
  EXPECT_EQ(gvItemIsModified(Table(), instance, 0, 2, kN), 0);  // still null
}

// The hook receives nothing but the instance and a code, so the count has to live outside the test
// body.
int g_notified = 0;
// Counts one notification code and ignores others, so unrelated events can't disturb the totals.
void countNotify(GVInstance*, int code) {
  if (code == 258) ++g_notified;
}

// Four typed sets give four notifications: one succeeds, one has the wrong type, one has an
// unknown value type and one a bad row. Code that handles the notification can't take it as proof
// of a change.
TEST_P(Items, SetItemTypedTellsTheHostEvenWhenItFails) {
  gvSetItemNotifyHook(countNotify);
  g_notified = 0;
  const double v = 2;
  EXPECT_EQ(gvItemSetTyped(Table(), instance, 0, GV_COL_NUMBER, 3, kN, &v), 0);
  // The event arguments carry the column first and then the 1-based row, the reverse of the order
  // in the call.
  EXPECT_EQ(instance->eventArgs[0], static_cast<uint32_t>(kN));
  EXPECT_EQ(instance->eventArgs[1], 3u);
  EXPECT_EQ(gvItemSetTyped(Table(), instance, 0, GV_COL_NUMBER, 3, kS, &v), GV_ITEM_BAD_TYPE);
  EXPECT_EQ(gvItemSetTyped(Table(), instance, 0, 99, 3, kS, &v), 0);  // an unknown value type does nothing
  EXPECT_EQ(gvItemSetTyped(Table(), instance, 0, GV_COL_NUMBER, 9, kN, &v), GV_ITEM_BAD_ROW);
  EXPECT_EQ(g_notified, 4);
  g_notified = 0;
  // Setting a null directly does not go through the notification.
  EXPECT_EQ(gvItemSetNull(Table(), instance, 0, GV_COL_NUMBER, 3, kN), 0);
  EXPECT_EQ(g_notified, 0);
  // The hook is set globally, not per instance, so it must be removed or later tests would keep
  // calling it. The checks above are EXPECTs, which let a failing run still get here.
  gvSetItemNotifyHook(nullptr);
}

TEST_P(Items, QueryModeTakesTextForAnyColumn) {
  // In query mode an item may hold criteria such as "> 5" in place of a value, so memory storage
  // accepts text even in a number column.
  instance->stateFlags |= GV_STATE_QUERY_MODE;
  // The row file keeps a number column's records as numbers: no criteria text there.
  const int expected = Primary()->storageKind == 1 ? GV_ITEM_BAD_TYPE : 0;
  EXPECT_EQ(gvItemSetString(Table(), instance, 0, 1, kN, L"> 5"), expected);
  EXPECT_EQ(gvItemSetString(Table(), instance, 0, 1, kS, L"> 5"), 0);
  instance->stateFlags &= ~GV_STATE_QUERY_MODE;
}

// A designator combines a buffer flag with a version flag. The result is the buffer number used by
// the item calls, 0 primary, 1 deleted, 2 filtered, and the original flag comes back separately.
TEST(ItemDesignators, NameABufferAndAVersion) {
  int original = -1;
  EXPECT_EQ(gvItemBufferKind(GV_BUFFER_PRIMARY | GV_BUFFER_ORIGINAL, &original), 0);
  EXPECT_EQ(original, 1);
  EXPECT_EQ(gvItemBufferKind(GV_BUFFER_DELETE, &original), 1);
  // The output is written in both cases, so the 1 from the previous call doesn't survive.
  EXPECT_EQ(original, 0);
  EXPECT_EQ(gvItemBufferKind(GV_BUFFER_FILTER | GV_BUFFER_DATA, nullptr), 2);
  EXPECT_EQ(gvItemBufferKind(GV_BUFFER_CURRENT, nullptr), 0);
  // Nothing named means the primary buffer.
  EXPECT_EQ(gvItemBufferKind(0, nullptr), 0);
  // Two buffers at once are ambiguous and refused, not resolved in favour of one.
  EXPECT_EQ(gvItemBufferKind(GV_BUFFER_FILTER | GV_BUFFER_DELETE, nullptr), GV_ITEM_NO_BUFFER);
}

// --- the temporary row file ---------------------------------------------------------

class RowFile : public RowsFixture {
 protected:
  // Opens on disk directly, because these tests look at file offsets and records that memory
  // storage doesn't have.
  void SetUp() override { Open(L"disk"); }
  GVRowFile* File() const { return gvRowFileOf(instance); }
  // With disk storage a row's pointer slot carries a file offset instead of an address, and 0
  // stands for a null. The value passes through uintptr_t so that the narrowing to 32 bits is done
  // on an integer. Rows count from 0 here.
  uint32_t Slot(int32_t row, int column) const {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Primary()->rows[row][column]));
  }
};

TEST_F(RowFile, IsARealTemporaryFileRemovedWithTheInstance) {
  ASSERT_NE(File(), nullptr);
  // Copied, since the row file object and its name go away with the instance below, and the name
  // is still needed afterwards.
  const std::wstring name = File()->name;
  EXPECT_NE(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
  // The file starts with the tag.
  char tag[4] = {};
  // Offset 0 marks a null and can't be read as a record, so the tag has to be checked through the
  // raw handle.
  ASSERT_TRUE(gvRowFileRead(0, File(), 4, tag) == 0);  // the tag is no record
  HANDLE handle = File()->handle;
  LARGE_INTEGER zero{};
  ASSERT_TRUE(SetFilePointerEx(handle, zero, nullptr, FILE_BEGIN));
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(handle, tag, 4, &read, nullptr));
  // The length is given because the four bytes have no terminator.
  EXPECT_EQ(std::string(tag, 4), "GVTM");
  gvDestroyInstance(instance);
  // The instance is already destroyed, so the fixture must not keep a pointer to it.
  instance = nullptr;
  EXPECT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RowFile, RecordsAreAppendedAndNeverRewritten) {
  // Row 1's first value was the first record written.
  EXPECT_EQ(Slot(0, kS), GV_ROW_FILE_FIRST);
  EXPECT_EQ(Slot(1, kS), 0u);  // a null never reaches the file
  EXPECT_NE(Slot(2, kS), 0u);  // an empty text is a 4-byte record
  const uint32_t end = File()->position;
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 3, kS, L"x"), 0);
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 3, kS, L"yz"), 0);
  // A text record is a 4-byte head plus two bytes per character, with no terminator: "x" takes 6
  // bytes and "yz" takes 8. Since just 14 bytes are added, saving the original wrote no new
  // record.
  EXPECT_EQ(File()->position, end + (4 + 2) + (4 + 4));  // two records
  EXPECT_EQ(Slot(2, kS), end + 6);                       // the slot points at the second

  // Moves the write position back to the first record. Slots in the rows still hold their old
  // offsets, so the rows aren't read again after this.
  gvTruncateRowFile(instance);
  EXPECT_EQ(File()->position, GV_ROW_FILE_FIRST);
  const double v = 8;
  EXPECT_EQ(gvRowFileWriteValue(instance, kN, &v), GV_ROW_FILE_FIRST);
  EXPECT_EQ(gvRowFileWriteValue(instance, kB, &v), 0u);  // blobs never go to the file
  // Reading gives a fresh pool block that the caller owns and frees.
  void* back = gvRowFileReadValue(instance, kN, GV_ROW_FILE_FIRST);
  ASSERT_NE(back, nullptr);
  EXPECT_DOUBLE_EQ(*static_cast<double*>(back), 8);
  KcPoolFree(instance->pool, back);
  EXPECT_EQ(gvRowFileReadValue(instance, kN, 5000), nullptr);  // never written
}

TEST_F(RowFile, BlobsKeepTheirPointer) {
  void* blob = gvInstanceAlloc(instance, 16);
  // Stores the pointer as it is, by 0-based row. Unlike other columns on disk, the slot then holds
  // a real address and not an offset.
  ASSERT_EQ(Primary()->SetItemRaw(0, kB, blob), 0);
  EXPECT_EQ(Primary()->rows[0][kB], blob);
  void* fetched = gvFetchItemValue(instance, kB, 1, Primary()->rows[0][kB]);
  EXPECT_EQ(fetched, blob);
  // The fetched pointer is the row's own block, not a copy, so releasing it must leave it
  // allocated. The block size check that follows would fail if it had been freed.
  EXPECT_EQ(gvReleaseItemValue(instance, kB, 1, fetched), 1);  // frees nothing
  EXPECT_EQ(KcPoolBlockSize(instance->pool, blob) >= 16, true);
  GVFetchedItem item(Primary(), 0, kB);
  EXPECT_EQ(item.get(), blob);
}

TEST_F(RowFile, SwitchingStorageKeepsEveryValueAndOriginal) {
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 1, kS, L"changed"), 0);
  EXPECT_EQ(gvSetRowStorage(instance, 1), 1);  // already disk: nothing
  // The return value is the kind in force afterwards, not a success code, so an unknown kind
  // answers with the unchanged 1.
  EXPECT_EQ(gvSetRowStorage(instance, 7), 1);  // no such kind
  EXPECT_EQ(gvSetRowStorage(instance, 0), 0);
  EXPECT_EQ(File(), nullptr);
  EXPECT_EQ(Primary()->storageKind, 0);
  // The buffers switch together; the deleted one must not keep a different kind from the primary.
  EXPECT_EQ(Table()->deleted->storageKind, 0);
  EXPECT_STREQ(static_cast<wchar_t*>(Primary()->rows[0][kS]), L"changed");  // a pool block again
  // Reads through the public getter, so the same checks work before and after each switch. Any
  // failed read comes back as <null>.
  auto text = [&](int32_t row, int column, int original) {
    wchar_t buffer[40];
    wchar_t* out = buffer;
    return gvItemGetText(Table(), instance, 0, row, column, &out, original, 40, nullptr, nullptr, 0, nullptr) == 0
               ? std::wstring(buffer)
               : std::wstring(L"<null>");
  };
  EXPECT_EQ(text(1, kS, 1), L"ann");
  EXPECT_EQ(text(3, kS, 0), L"");
  EXPECT_EQ(text(2, kN, 0), L"<null>");
  // Going back to disk creates a new file and writes current values and originals into it; the
  // offsets of the closed file mean nothing there.
  EXPECT_EQ(gvSetRowStorage(instance, 1), 1);
  ASSERT_NE(File(), nullptr);
  EXPECT_EQ(text(1, kS, 0), L"changed");
  EXPECT_EQ(text(1, kS, 1), L"ann");
  EXPECT_EQ(text(1, kL, 0), L"-7");
  EXPECT_EQ(text(3, kS, 0), L"");
}

TEST_F(RowFile, AnInstanceShowingAnothersRowsUsesTheOwnersFile) {
  GVInstance* second = gvNewInstance(nullptr);
  ASSERT_NE(second, nullptr);
  GVTableData* data = gvNewTableData(second, kColumns);
  ASSERT_NE(data, nullptr);
  // Columns count from 1. The second table needs the same column descriptions to interpret the
  // owner's records.
  for (int c = 1; c <= kColumns; ++c) data->columns[c] = Table()->columns[c];
  data->storageKind = 1;
  // This link makes the first instance the owner of the rows, and the file is looked up through
  // it.
  data->primaryInstance = instance;
  EXPECT_EQ(gvRowsOwner(second), instance);
  EXPECT_EQ(gvRowFileOf(second), File());
  // The slot is an offset in the owner's file, fetched here through the other instance.
  void* value = gvFetchItemValue(second, kS, 1, Primary()->rows[0][kS]);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(static_cast<wchar_t*>(value), L"ann");
  gvReleaseItemValue(second, kS, 1, value);  // into the owner's pool
  gvOpenRowFile(second);
  EXPECT_EQ(data->rowFile, nullptr);  // never a file of its own
  // Closing through the borrower must not touch the owner's file, and neither must destroying the
  // borrower below.
  gvCloseRowFile(second);
  EXPECT_NE(File(), nullptr);
  gvDestroyInstance(second);
  EXPECT_NE(File(), nullptr);
}

TEST_F(RowFile, WithoutATemporaryFolderTheTableStaysInMemory) {
  // Back to memory first, so that the switch below has to create a file.
  ASSERT_EQ(gvSetRowStorage(instance, 0), 0);
  wchar_t saved[MAX_PATH] = {};
  const DWORD had = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
  // GetTempPathW looks at TMP first and doesn't check that the folder exists, so the failure comes
  // when the file is created.
  SetEnvironmentVariableW(L"TMP", L"Z:\\no\\such\\folder\\for\\rows");
  const int kind = gvSetRowStorage(instance, 1);
  // Restored before any expectation can end the test. A null value removes the variable, which is
  // right when it wasn't set at the start.
  SetEnvironmentVariableW(L"TMP", had ? saved : nullptr);
  wchar_t probe[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, probe);
  if (std::wstring(probe).find(L"no\\such") == std::wstring::npos && kind == 1)
    GTEST_SKIP() << "the temporary folder does not follow TMP here";
  // The failed switch reports memory and leaves table and buffer on that kind, with the slots
  // still pointing at pool blocks.
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(Table()->storageKind, 0);
  EXPECT_EQ(Primary()->storageKind, 0);
  EXPECT_STREQ(static_cast<wchar_t*>(Primary()->rows[0][kS]), L"ann");
}

}  // namespace
