// Null-aware comparators: one null convention for every value type, and rows
// compared by a column key or an expression key.
#include <gtest/gtest.h>

#include "expr/comparators.h"
#include "expr/expr_parser.h"
#include "model/tests/rows_fixture.h"
#include "rowstore/item_access.h"

namespace {

using namespace rowstest;

KcDateTime NullDate() {
  // The other fields stay a valid date on purpose: the year alone decides that a date is null.
  KcDateTime v = Stamp(1900, 1, 1, 0, 0, 0);
  v.year = KC_DT_NO_DATE;
  return v;
}

struct Case {
  const char* name;
  int result;
  int hadNull;
  // A plain function pointer, so the lambdas stored here may capture nothing. The values they
  // share are therefore static locals, and the rest is built inside them.
  int (*compare)(int* hadNull);
};

TEST(Comparators, NullsSortFirstInEveryType) {
  static const KcDateTime year1 = Stamp(1, 1, 1, 0, 0, 0);
  static const KcDateTime lateNight = Stamp(2024, 3, 1, 23, 59, 59, 999999);
  static const KcDateTime nextMorning = Stamp(2024, 3, 2, 0, 0, 0);
  static const double one = 1, two = 2;
  static const float half = 0.5f;
  static const int32_t minusOne = -1;
  // As a signed 32-bit number the bits of 4000000000 are -294967296, so the same value sorts after
  // 1 as ulong and before 1 as long.
  static const uint32_t big = 4000000000u, small = 1;
  static KcDecimal dec1, decNull;
  KcDecFromText(&dec1, L"1.50");
  // Gives a decimal that exists but is flagged as null, unlike a null pointer.
  KcDecReset(&decNull, 1);
  // A null sorts before the smallest real value, even year 1 or -1e300, and two nulls are equal,
  // yet both cases report hadNull. The pointer form for decimals looks for a null pointer and does
  // not report the flag inside the record, while the form taking values does. That is why the two
  // flagged cases differ in hadNull though both return 1.
  const Case cases[] = {
      {"null date before year 1", -1, 1, [](int* f) { return gvCompareDateValues(NullDate(), year1, f); }},
      {"two null dates", 0, 1, [](int* f) { return gvCompareDateValues(NullDate(), NullDate(), f); }},
      {"null date pointer", -1, 1, [](int* f) { return gvCompareDate(nullptr, &year1, f); }},
      {"dates by day", -1, 0, [](int* f) { return gvCompareDate(&lateNight, &nextMorning, f); }},
      {"late night before next morning", -1, 0,
       [](int* f) { return gvCompareDateTimeValues(lateNight, nextMorning, f); }},
      {"but after it by time of day", 1, 0, [](int* f) { return gvCompareTimeValues(lateNight, nextMorning, f); }},
      {"null time", -1, 1,
       [](int* f) {
         KcDateTime t = lateNight;
         // The hour alone marks a time as null. The minutes and seconds left from lateNight must
         // not count.
         t.hour = KC_DT_NO_TIME;
         return gvCompareTime(&t, &nextMorning, f);
       }},
      {"null date-time pointers", 0, 1, [](int* f) { return gvCompareDateTime(nullptr, nullptr, f); }},
      {"ulong is unsigned", 1, 0, [](int* f) { return gvCompareULong(&big, &small, f); }},
      {"the same bits as long", -1, 0,
       [](int* f) {
         const int32_t asLong = static_cast<int32_t>(big), one32 = 1;
         return gvCompareLong(&asLong, &one32, f);
       }},
      {"null long", -1, 1, [](int* f) { return gvCompareLong(nullptr, &minusOne, f); }},
      {"reals", -1, 0,
       [](int* f) {
         const float quarter = 0.25f;
         return gvCompareReal(&quarter, &half, f);
       }},
      {"equal reals", 0, 0, [](int* f) { return gvCompareReal(&half, &half, f); }},
      {"doubles by pointer", -1, 0, [](int* f) { return gvCompareDouble(&one, &two, f); }},
      {"no value before a number", -1, 1, [](int* f) { return gvCompareDoubleValues(GV_NO_VALUE, -1e300, f); }},
      {"two no values", 0, 1, [](int* f) { return gvCompareDoubleValues(GV_NO_VALUE, GV_NO_VALUE, f); }},
      {"boolean null", -1, 1, [](int* f) { return gvCompareBool(-1, 0, f); }},
      {"booleans", 1, 0, [](int* f) { return gvCompareBool(1, 0, f); }},
      {"decimal null pointer", -1, 1, [](int* f) { return gvCompareDecimal(nullptr, &dec1, f); }},
      {"flagged decimal by pointer: no null reported", 1, 0,
       [](int* f) { return gvCompareDecimal(&dec1, &decNull, f); }},
      {"flagged decimal by value", 1, 1, [](int* f) { return gvCompareDecimalValues(dec1, decNull, f); }},
      {"equal decimals of two scales", 0, 0,
       [](int* f) {
         KcDecimal d;
         KcDecFromText(&d, L"1.5");
         return gvCompareDecimalValues(dec1, d, f);
       }},
      {"locale order puts a first", -1, 0, [](int* f) { return gvCompareString(L"a", L"B", f); }},
      {"code units put B first", 1, 0, [](int* f) { return gvCompareStringOrdinal(L"a", L"B", f); }},
      {"prefix first", -1, 0, [](int* f) { return gvCompareStringOrdinal(L"ab", L"abc", f); }},
      {"null string", -1, 1, [](int* f) { return gvCompareString(nullptr, L"", f); }},
      {"null string values", 0, 1, [](int* f) { return gvCompareStringValuesOrdinal(nullptr, nullptr, f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from -1 shows that the comparator writes the flag in both cases, also when it has
    // to report 0.
    int flag = -1;
    EXPECT_EQ(c.compare(&flag), c.result);
    EXPECT_EQ(flag, c.hadNull);
    EXPECT_EQ(c.compare(nullptr), c.result);  // the flag is optional
  }
}

// Compares pairs of stored rows by a key, once with memory storage and once with disk storage. The
// same expected results must hold for both, so a key has to read values through the storage and
// not assume where they lie.
class RowKeys : public StoredRowsFixture {
 protected:
  void SetUp() override {
    // The base class has to run first: it provides the instance that the evaluation context is
    // then bound to.
    StoredRowsFixture::SetUp();
    gvEvalContextInit(&context, instance, 0, GV_EVAL_PRIMARY);
  }
  // Rows are given as indexes from 0 into the primary buffer and passed on as row pointers. The
  // flag may be null, and a nonzero ordinal asks for code unit order in texts.
  int Compare(const GVExprNode* key, int a, int b, int* flag, int ordinal = 0) {
    return gvCompareRowsByExpr(&context, key, Primary()->rows[a], Primary()->rows[b], flag, ordinal);
  }
  GVEvalContext context{};
};

INSTANTIATE_TEST_SUITE_P(Storage, RowKeys, ::testing::Values(L"memory", L"disk"));

TEST_P(RowKeys, ColumnKeysCompareTheStoredValues) {
  struct KeyCase {
    uint16_t code;
    int column;
    int a, b;
    int result, hadNull;
  };
  // Index 1 is the row without values. Compared with itself it is equal but still reports a null,
  // as for kU. Column 99 does not exist, so its rows count as equal and the flag is written as 0.
  const KeyCase cases[] = {
      {GV_KEY_COLUMN_NUMBER, kN, 0, 2, 1, 0},   // 1.5 after -3
      {GV_KEY_COLUMN_NUMBER, kN, 1, 0, -1, 1},  // null first
      {GV_KEY_COLUMN_STRING, kS, 2, 0, -1, 0},  // "" before "ann"
      {GV_KEY_COLUMN_DATETIME, kDT, 2, 0, -1, 0}, {GV_KEY_COLUMN_DATE, kD, 0, 2, 1, 0},
      {GV_KEY_COLUMN_TIME, kT, 2, 0, -1, 0},      {GV_KEY_COLUMN_DECIMAL, kDec, 2, 0, -1, 0},
      {GV_KEY_COLUMN_LONG, kL, 0, 2, -1, 0},      {GV_KEY_COLUMN_REAL, kR, 0, 2, 1, 0},
      {GV_KEY_COLUMN_ULONG, kU, 0, 2, 1, 0},      {GV_KEY_COLUMN_ULONG, kU, 1, 1, 0, 1},
      {GV_KEY_COLUMN_LONG, 99, 0, 2, 0, 0},  // no such column
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.code << " column " << c.column);
    GVColumnKey key{};
    key.head.code = c.code;
    key.column = static_cast<uint16_t>(c.column);
    int flag = -1;
    EXPECT_EQ(Compare(&key.head, c.a, c.b, &flag), c.result);
    EXPECT_EQ(flag, c.hadNull);
  }
  GVColumnKey unsupported{};
  // A code that is not one of the key kinds makes the rows equal, which leaves their order to
  // whatever else a sort compares.
  unsupported.head.code = GV_EXPR_NUMBER;
  unsupported.column = kN;
  EXPECT_EQ(Compare(&unsupported.head, 0, 2, nullptr), 0);
}

TEST_P(RowKeys, ExpressionKeysAreEvaluatedForEachRow) {
  ASSERT_NE(instance->exprContext, nullptr);
  GVExprNode* byNumber = gvExprParseSortKey(instance->exprContext, kN);
  GVExprNode* byText = gvExprParseSortKey(instance->exprContext, kS);
  ASSERT_NE(byNumber, nullptr);
  ASSERT_NE(byText, nullptr);
  int flag = -1;
  EXPECT_EQ(Compare(byNumber, 0, 2, &flag), 1);
  EXPECT_EQ(flag, 0);
  // The flag is reused without a reset, so the comparison must set it from 0 to 1 itself.
  EXPECT_EQ(Compare(byNumber, 1, 0, &flag), -1);  // the row without a value first
  EXPECT_EQ(flag, 1);
  // gvItemSetString counts rows from 1 while Compare counts from 0, so rows 3 and 1 here are
  // indexes 2 and 0 below.
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 3, kS, L"B"), 0);
  ASSERT_EQ(gvItemSetString(Table(), instance, 0, 1, kS, L"a"), 0);
  // Locale order puts "a" before "B" and gives -1. By code units "B" is 66 and "a" is 97, so the
  // same rows compare as 1.
  EXPECT_EQ(Compare(byText, 0, 2, &flag, 0), -1);
  EXPECT_EQ(Compare(byText, 0, 2, &flag, 1), 1);
  // The buffer's rows are as they were.
  EXPECT_EQ(gvItemGetLength(Table(), instance, 0, 1, kS, 0), 1);
  // The parser hands the key trees to the caller, who returns them to the pool of the instance
  // they were parsed for.
  gvExprFreeTree(instance->pool, byNumber);
  gvExprFreeTree(instance->pool, byText);
}

}  // namespace
