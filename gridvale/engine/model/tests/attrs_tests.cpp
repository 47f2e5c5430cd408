// Attribute evaluation: constants converted once and then read from the cache,
// expressions evaluated for each row with the constant as fallback, texts,
// formats and mouse pointers.
#include <gtest/gtest.h>

#include <windows.h>

#include "expr/attr_eval.h"
#include "expr/expr_parser.h"
#include "model/tests/rows_fixture.h"

namespace {

using namespace rowstest;

// Builds attribute records by hand in an instance opened on memory storage and reads them through
// the gvEvalAttr and gvAttr calls. New makes an unread record, Expression supplies a tree to hang
// on it, and the tests then watch evaluate and the cached field to tell a fresh evaluation from a
// cached read.
class Attrs : public RowsFixture {
 protected:
  void SetUp() override {
    Open(L"memory");
    // Units and resolutions are pinned because the expected pixel counts below are worked out for
    // 96. Another resolution would change 22 and 25.
    instance->units = 0;
    instance->resolutionX = instance->screenResolutionX = 96;
    instance->resolutionY = instance->screenResolutionY = 96;
  }
  // The record starts with evaluate set to 1, meaning not read yet. The tests count on the other
  // fields starting at zero, as a text record without a constant must read as null. The memory
  // belongs to the instance, so no test frees a record.
  GVExprValue* New(uint16_t code) {
    auto* value = static_cast<GVExprValue*>(gvInstanceAlloc(instance, sizeof(GVExprValue)));
    value->head.code = code;
    value->evaluate = 1;
    return value;
  }
  // The expression part of a compiled number text.
  GVExprNode* Expression(const wchar_t* text, uint16_t expected = 35) {
    // The tests pass 35 for number results, 34 for a comparison and 37 for a text.
    GVExprMessagePolicy quiet{};
    quiet.noMessageBox = 1;
    GVExprNode* node = gvExprCompile(instance->exprContext, text, expected, 0, &quiet);
    // The compiled root is itself a value record. Its tree alone is handed back, so that a test
    // can attach it to a record with a kind and constant of its own. A failed compile gives null.
    return node ? reinterpret_cast<GVExprValue*>(node)->tree : nullptr;
  }
};

TEST_F(Attrs, ACoordinateConstantIsConvertedOnceThenCached) {
  GVExprValue* x = New(GV_EXPR_VALUE_INTEGER);
  x->value.integer.constant = 100;
  x->value.integer.unitAxis = 1;
  EXPECT_EQ(gvEvalAttrLong(instance, &x->head), 22);  // (100 x 96 x 7 + 1536) / 3072
  EXPECT_EQ(x->evaluate, 0);
  EXPECT_EQ(x->value.integer.cached, 22);
  x->value.integer.cached = 99;  // later reads take the cache, no evaluation
  EXPECT_EQ(gvAttrLong(instance, &x->head), 99);
  // Converts the constant again and neither reads nor writes the cache, which is why 99 survives
  // the call.
  EXPECT_EQ(gvAttrConstPixels(instance, &x->head), 22);
  EXPECT_EQ(x->value.integer.cached, 99);  // untouched
  GVExprValue* height = New(GV_EXPR_VALUE_INTEGER);
  height->value.integer.constant = 3072;
  height->value.integer.unitAxis = 1;
  // 3072 on axis 1 makes 3072 x 96 x 7 / 3072 = 672 pixels, 7 times the resolution, hence 7000
  // thousandths. Axis 2 uses 8 in place of 7. Changing the axis is enough for the second result,
  // with no reset of evaluate.
  EXPECT_EQ(gvEvalAttrThousandths(instance, &height->head), 7000);
  height->value.integer.unitAxis = 2;
  EXPECT_EQ(gvEvalAttrThousandths(instance, &height->head), 8000);
  EXPECT_EQ(gvEvalAttrLong(instance, nullptr), 0);
  EXPECT_EQ(gvAttrLong(instance, nullptr), 0);
  EXPECT_EQ(gvAttrConstPixels(instance, nullptr), 0);
}

// A record with a tree keeps evaluate at 1, because a cached result would be wrong for the next
// row. The constant steps in when the expression has no value for the row.
TEST_F(Attrs, AnExpressionIsEvaluatedForEachRowWithTheConstantAsFallback) {
  ASSERT_NE(instance->exprContext, nullptr);
  GVExprValue* width = New(GV_EXPR_VALUE_INTEGER);
  width->value.integer.constant = 7;
  width->tree = Expression(L"n * 10");
  ASSERT_NE(width->tree, nullptr);
  struct Case {
    int32_t row, value;
  };
  // evalRow counts from 0, so the second row is evalRow 1. The values of n are 1.5, none and -3,
  // giving 15, the fallback 7 and -30. The empty row comes last, so a result left over from an
  // earlier row would show up as -30 instead of 7.
  for (const Case& c : {Case{0, 15}, Case{2, -30}, Case{1, 7}}) {  // row 2 has no value
    instance->evalRow = c.row;
    EXPECT_EQ(gvAttrLong(instance, &width->head), c.value) << c.row;
    EXPECT_EQ(width->evaluate, 1);  // still an expression
  }
  GVExprValue* factor = New(GV_EXPR_VALUE_NUMBER);
  factor->value.number.constant = 0.5;
  factor->tree = Expression(L"n / 2");
  instance->evalRow = 0;
  EXPECT_DOUBLE_EQ(gvEvalAttrDouble(instance, &factor->head), 0.75);
  // The first row gives 1.5 / 2 = 0.75. This one has no n, so the constant 0.5 is returned.
  instance->evalRow = 1;
  EXPECT_DOUBLE_EQ(gvEvalAttrDouble(instance, &factor->head), 0.5);
  GVExprValue* flag = New(GV_EXPR_VALUE_BOOLEAN);
  flag->value.boolean = 1;
  EXPECT_EQ(gvEvalAttrBool(instance, &flag->head), 1);
  // The tree is attached after the constant was already read, and it still wins: 1.5 > 2 is false,
  // so the result is 0 although the constant is 1.
  flag->tree = Expression(L"n > 2", 34);
  instance->evalRow = 0;
  EXPECT_EQ(gvEvalAttrBool(instance, &flag->head), 0);
  EXPECT_EQ(gvEvalAttrBool(instance, nullptr), 0);
}

TEST_F(Attrs, TextsAndDateTimes) {
  GVExprValue* tag = New(GV_EXPR_VALUE_STRING);
  EXPECT_EQ(gvEvalAttrString(instance, &tag->head), nullptr);
  EXPECT_EQ(tag->evaluate, 0);
  // The constant is set after the first read has cleared evaluate. gvEvalAttrString evaluates
  // again regardless of that mark, so the new text is seen without resetting it.
  tag->value.text.constant = gvInstanceStrDup(instance, L"plain");
  EXPECT_STREQ(gvEvalAttrString(instance, &tag->head), L"plain");
  EXPECT_NE(tag->value.text.cached, tag->value.text.constant);  // the record's own copy
  tag->tree = Expression(L"s + \"!\"", 37);
  ASSERT_NE(tag->tree, nullptr);
  instance->evalRow = 0;
  EXPECT_STREQ(gvEvalAttrString(instance, &tag->head), L"ann!");
  EXPECT_EQ(gvEvalAttrString(instance, nullptr), nullptr);

  // A null attribute must mark both halves as missing: the year stands for the date and the hour
  // for the time. The zeroed record holds neither mark beforehand. The return value is the
  // caller's own record.
  KcDateTime out{};
  EXPECT_EQ(gvEvalAttrDateTime(&out, instance, nullptr), &out);
  EXPECT_EQ(out.year, KC_DT_NO_DATE);
  EXPECT_EQ(out.hour, KC_DT_NO_TIME);
  GVExprValue* when = New(GV_EXPR_VALUE_DATE);
  // Years count from 1900 and months from 0, so this is 1 January 2000.
  when->value.datetime.constant.year = 100;
  when->value.datetime.constant.day = 1;
  gvEvalAttrDateTime(&out, instance, &when->head);
  EXPECT_EQ(out.year, 100);
  EXPECT_EQ(when->evaluate, 0);
}

TEST_F(Attrs, FormatsFollowingTheRegionalSettingsAreCompiledOnEveryUse) {
  struct Case {
    const wchar_t* text;
    uint16_t evaluate;
  };
  // The keyword is matched without regard to case and must be the whole text. With " hh" after it
  // the format is compiled once and cached like an ordinary one, so evaluate drops to 0.
  for (const Case& c :
       {Case{L"[SHORTDATE]", 1}, Case{L"[longdate]", 1}, Case{L"[shortdate] hh", 0}, Case{L"yyyy-mm-dd", 0}}) {
    GVExprValue* format = New(GV_EXPR_VALUE_STRING_TYPED);
    format->value.text.extra = GV_COL_DATE;
    format->value.text.constant = gvInstanceStrDup(instance, c.text);
    EXPECT_NE(gvEvalAttrFormat(instance, &format->head), nullptr);
    EXPECT_EQ(format->evaluate, c.evaluate) << static_cast<const void*>(c.text);
    // This call hands out a separate compiled format that the caller owns and gives back to the
    // instance's pool. It must not be the cached one, which the record goes on using.
    wchar_t* fresh = gvCompileAttrFormat(instance, &format->head);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, format->value.text.cached);
    KcPoolFree(instance->pool, fresh);
  }
  GVExprValue* none = New(GV_EXPR_VALUE_STRING_TYPED);
  // For a typed string, extra holds the column type, which selects the default format when the
  // record has no constant.
  none->value.text.extra = GV_COL_NUMBER;
  EXPECT_STREQ(gvEvalAttrFormat(instance, &none->head), instance->numberFormat);  // the default
  EXPECT_EQ(gvEvalAttrFormat(instance, nullptr), nullptr);
}

TEST_F(Attrs, PointersResolveKeywordsAndCacheByName) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  EXPECT_EQ(gvEvalAttrCursor(instance, nullptr), arrow);  // no window: the arrow
  GVExprValue* pointer = New(GV_EXPR_VALUE_STRING_CURSOR);
  pointer->value.text.constant = gvInstanceStrDup(instance, L"hyperlink!");
  const HCURSOR hand = gvEvalAttrCursor(instance, &pointer->head);
  EXPECT_NE(hand, nullptr);
  // The entry is kept in extra, so the second read below must return the same handle.
  EXPECT_NE(pointer->value.text.extra, 0u);  // the cache entry
  EXPECT_EQ(gvEvalAttrCursor(instance, &pointer->head), hand);
  GVExprValue* beam = New(GV_EXPR_VALUE_STRING_CURSOR);
  beam->value.text.constant = gvInstanceStrDup(instance, L"Beam!");
  // Handles can be compared directly, since LoadCursorW returns the same shared handle for a
  // system cursor on each call.
  EXPECT_EQ(gvEvalAttrCursor(instance, &beam->head), LoadCursorW(nullptr, IDC_IBEAM));
  GVExprValue* missing = New(GV_EXPR_VALUE_STRING_CURSOR);
  missing->value.text.constant = gvInstanceStrDup(instance, L"Z:\\no\\such.cur");
  EXPECT_EQ(gvEvalAttrCursor(instance, &missing->head), arrow);

  struct Case {
    const wchar_t* text;
    int code;
  };
  // Keywords match in either case. "icon!" shares code 1 with "arrow!", so a code cannot be turned
  // back into its keyword.
  for (const Case& c : {Case{L"HOURGLASS!", 9}, Case{L"arrow!", 1}, Case{L"hyperlink!", 14}, Case{L"SIZEWE!", 7},
                        Case{L"icon!", 1}, Case{L"no!", 10}}) {
    GVExprValue* value = New(GV_EXPR_VALUE_STRING);
    value->value.text.constant = gvInstanceStrDup(instance, c.text);
    EXPECT_EQ(gvEvalAttrEnum(instance, &value->head, nullptr), c.code);
  }
  GVExprValue* other = New(GV_EXPR_VALUE_STRING);
  other->value.text.constant = gvInstanceStrDup(instance, L"pencil");
  // A text that is no keyword gives 99, and a record without a text gives 0. The copy passed as
  // third argument is not touched again by the test.
  EXPECT_EQ(gvEvalAttrEnum(instance, &other->head, gvInstanceStrDup(instance, L"freed")), 99);
  EXPECT_EQ(gvEvalAttrEnum(instance, &New(GV_EXPR_VALUE_STRING)->head, nullptr), 0);
}

TEST_F(Attrs, ACopyWithItsOwnKind) {
  // A constant that was read keeps its cached pixels in the copy; one never read is read
  // by the copy on its first use, in the copy's own coordinate kind (a shared width read
  // as pixels before its units were converted laid grid columns out too wide).
  for (const bool read : {true, false}) {
    GVExprValue* shared = New(GV_EXPR_VALUE_INTEGER);
    shared->text = gvInstanceStrDup(instance, L"100");
    shared->value.integer.constant = 100;
    // 100 is deliberately not what a conversion would give, so the result shows which way was
    // taken: 100 comes from the cache, 25 from (100 x 96 x 8 + 1536) / 3072.
    shared->value.integer.cached = read ? 100 : 0;
    shared->evaluate = read ? 0 : 1;
    GVExprNode* attr = &shared->head;
    // The address of the attribute pointer is passed because the call redirects it to the copy.
    // The shared record keeps its own kind and its own text.
    GVExprNode* copy = gvCopyAttrValueWithKind(instance, &attr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(attr, copy);
    const auto* value = reinterpret_cast<GVExprValue*>(copy);
    EXPECT_EQ(value->value.integer.unitAxis, 2);
    EXPECT_EQ(value->evaluate, read ? 0 : 1) << read;
    EXPECT_STREQ(value->text, L"100");
    EXPECT_NE(value->text, shared->text);
    EXPECT_EQ(gvAttrLong(instance, copy), read ? 100 : 25) << read;  // the cache, or a first read
    // The evaluating call ignores the cache, so it gives 25 in both rounds, even where the plain
    // read has just returned 100.
    EXPECT_EQ(gvEvalAttrLong(instance, copy), 25);
    EXPECT_EQ(shared->value.integer.unitAxis, 0);
  }
  GVExprNode* none = nullptr;
  EXPECT_EQ(gvCopyAttrValueWithKind(instance, &none, 1), nullptr);
}

}  // namespace
