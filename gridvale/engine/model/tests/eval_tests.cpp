// Expression evaluation over a report compiled from source with inline rows:
// numbers, booleans, CASE, dates, decimals, texts and display formats, string
// built-ins, host functions and stored aggregates.
#include <gtest/gtest.h>

#include <windows.h>

#include <math.h>
#include <string.h>

#include <map>
#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/eval.h"
#include "expr/expr_parser.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "model/tests/report_sources.h"
#include "rowstore/table_data.h"

namespace {

using reportsources::Narrow;

// Rows: 0 has values, 1 is all null, 2 holds an empty text and edge values.
const wchar_t kSource[] =
    L"release 17;\n"
    L"gridvale(processing=0)\n"
    L"detail(height=80)\n"
    L"table(column=(type=char(20) dbname=\"s\" name=s) column=(type=number dbname=\"n\" name=n) "
    L"column=(type=date dbname=\"d\" name=d) column=(type=time dbname=\"t\" name=t) "
    L"column=(type=datetime dbname=\"dt\" name=dt) column=(type=decimal(2) dbname=\"dec\" name=dec) "
    L"column=(type=long dbname=\"l\" name=l) retrieve=\"select s, n, d, t, dt, dec, l from x\" "
    L"arguments=((\"arg_n\", number), (\"arg_s\", string), (\"arg_l\", stringlist), (\"arg_d\", date), "
    L"(\"arg_x\", number)))\n"
    L"compute(band=detail expression=\"n * 2\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=twice)\n"
    L"compute(band=detail expression=\"'[' + s + ']'\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=wrapped)\n"
    L"data(\"ab  \", 1.5, 2024-01-15, 10:30:00, 2024-01-15 10:30:00, 1.25, -7,\n"
    L" null, null, null, null, null, null, null,\n"
    L" \"\", 3, 2024-12-31, 23:59:59, 2024-12-31 00:00:00, 0, 2147483647)\n";

// The host's functions: myb() answers -1 (a boolean error), mytext() a pool text,
// twice_host(x) the double of a number.
GVInstance* gHostInstance = nullptr;
// The same hook serves two calls, told apart by evaluate. With 0 it is asked for the result type
// of a name, and result points to an int32_t; otherwise the function runs, and result points to a
// GVExternalCallResult. The type query has to return before the second cast, or the record fields
// would be written over a plain int.
int hostHook(const wchar_t* name, int count, const uint16_t* types, void** values, void* result, int evaluate) {
  const std::wstring n = name;
  if (!evaluate) {
    auto* type = static_cast<int32_t*>(result);
    if (n == L"myb") *type = 7;
    else if (n == L"mytext") *type = 6;
    else if (n == L"twice_host" || n == L"dayof") *type = 1;
    else return 0;
    // 1 says that the name is known and its type has been written; a name that matches none of the
    // above has already left with 0 and an untouched result.
    return 1;
  }
  auto* record = static_cast<GVExternalCallResult*>(result);
  if (n == L"myb") record->integer = -1;
  // The text comes from the instance's own pool, so the instance must be known. gHostInstance is
  // still null while the report compiles and null again after teardown, and the record then keeps
  // its preset text.
  if (n == L"mytext" && gHostInstance) record->text = KcPoolStrDup(gHostInstance->pool, L"from host", nullptr);
  // The type code is checked before the cast, because values holds untyped pointers. A null
  // argument arrives as a null pointer; nothing is written then and the preset result stands,
  // which is why twice_host(n) shows no value for row 1.
  if (n == L"twice_host" && count == 1 && types[0] == 4 && values[0])
    record->number = 2 * *static_cast<double*>(values[0]);
  // dayof follows the same pattern with a date argument: type 14 is read as a KcDateTime, and a
  // null date leaves the record as it was.
  if (n == L"dayof" && count == 1 && types[0] == 14 && values[0])
    record->number = static_cast<KcDateTime*>(values[0])->day;
  // The answer is 1 even if nothing was written, so a missing result is told by the untouched
  // record and not by the return code.
  return 1;
}

// One table entry: the expression is parsed afresh, evaluated for the row counted from 0, and its
// display text compared with shown. An empty shown means an empty text, which is a different
// answer from "<null>".
struct Case {
  const wchar_t* expression;
  int32_t row;
  const wchar_t* shown;  // display text, "<null>" for no value
};

// All tests share one compiled report, and the helpers follow one pattern: parse a text, evaluate
// the tree in a fresh context, free the tree to the instance's pool. Since the instance outlives
// each test, a test that plants retrieval values or aggregate hooks has to take them out again
// before it ends, or later tests would read them.
class Eval : public ::testing::Test {
 protected:
  // Uses EXPECT, so a wrong entry doesn't stop the rest of the table. Both sides go through Narrow
  // to make a mismatch readable in the test output.
  void Run(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i)
      EXPECT_EQ(Narrow(Show(cases[i].expression, cases[i].row)), Narrow(cases[i].shown))
          << "expression: " << Narrow(cases[i].expression) << " row " << cases[i].row;
  }

  // Runs once before the first test of the suite, which is why the instance is static. The order
  // is compile, InitData, then gHostInstance: the hook can answer type queries from the compile
  // onwards, but mytext can allocate its text after the last step at the earliest.
  static void SetUpTestSuite() {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVHostHooks hooks{&hostHook, nullptr, nullptr};
    instance_ = gvCompile(kSource, error, &hooks, nullptr);
    ASSERT_NE(instance_, nullptr) << Narrow(error);
    ASSERT_EQ(instance_->report->InitData(), 1);
    gHostInstance = instance_;
  }
  // The instance is null if the compile failed, hence the test. Both pointers are cleared, so
  // hostHook can't allocate from the pool of a destroyed instance.
  static void TearDownTestSuite() {
    if (instance_) gvDestroyInstance(instance_);
    instance_ = nullptr;
    gHostInstance = nullptr;
  }

  // The parsed typed value node of a text (any type), or null with a failure.
  GVExprNode* Parse(const std::wstring& text) {
    wchar_t error[GV_EXPR_ERROR_SIZE] = {};
    // The instance has one expression context, and each Parse gives it a new text, so expressions
    // are parsed one at a time. The returned tree belongs to the caller, who frees it with
    // gvExprFreeTree.
    instance_->exprContext->text = text.c_str();
    GVExprNode* node = gvExprParse(instance_->exprContext, GV_EXPR_NO_KEYWORD, 0, error);
    // ASSERT can't be used in a function that returns a value, so a parse failure is recorded here
    // and the null node goes on to the caller, who has to check it.
    EXPECT_NE(node, nullptr) << Narrow(text) << ": " << Narrow(error);
    return node;
  }
  // Starts in the primary buffer. The row is not checked here; tests pass rows such as 7 on
  // purpose, and some change row or bufferKind afterwards to evaluate the same tree elsewhere.
  GVEvalContext Context(int32_t row) {
    GVEvalContext context;
    gvEvalContextInit(&context, instance_, row, GV_EVAL_PRIMARY);
    return context;
  }
  // The display text of an expression for a row; "<null>" for no value.
  std::wstring Show(const std::wstring& text, int32_t row = 0) {
    // The order matters: the text is copied into a std::wstring before its reference is released,
    // and the reference is released before the tree is freed, because a literal hands out a record
    // of its own node. A null value is turned into "<null>" and then released like any other,
    // which gvTextRelease accepts.
    GVExprNode* node = Parse(text);
    if (!node) return L"<parse error>";
    GVEvalContext context = Context(row);
    GVTextValue* value = gvEvalAsText(&context, node);
    std::wstring shown = value ? value->text : L"<null>";
    gvTextRelease(instance_, value);
    gvExprFreeTree(instance_->pool, node);
    return shown;
  }
  // Returns the raw double, so tests can tell GV_NO_VALUE from NaN, which a display text would
  // blur. A text that doesn't parse gives -12345, and Parse has already recorded the failure.
  double Number(const std::wstring& text, int32_t row = 0) {
    GVExprNode* node = Parse(text);
    GVEvalContext context = Context(row);
    const double value = node ? gvEvalNumber(node, &context) : -12345;
    if (node) gvExprFreeTree(instance_->pool, node);
    return value;
  }
  // Returns the raw 16-bit result because a boolean has three answers here: 1, 0 and -1 for a host
  // error. The -99 for a text that doesn't parse is none of them.
  int16_t Boolean(const std::wstring& text, int32_t row = 0) {
    GVExprNode* node = Parse(text);
    GVEvalContext context = Context(row);
    const int16_t value = node ? gvEvalBoolean(node, &context) : -99;
    if (node) gvExprFreeTree(instance_->pool, node);
    return value;
  }

  // Static because SetUpTestSuite runs before any fixture object exists; gtest makes a new Eval
  // object for each test, and all of them use this one instance.
  static GVInstance* instance_;
};

GVInstance* Eval::instance_ = nullptr;

// The count comes from sizeof, so the argument must be the array itself; a pointer to its first
// entry would give a wrong count.
#define RUN_CASES(table) Run(table, sizeof(table) / sizeof(table[0]))

// Each association case would give another answer if grouped the other way: 2 ^ 3 ^ 2 is (2 ^ 3) ^
// 2 = 64 and not 2 ^ 9 = 512, and 10 - 4 - 3 is 3 and not 9. 2.675 has no exact binary form and is
// stored slightly too low, so plain rounding would give 2.67 where 2.68 is wanted.
TEST_F(Eval, NumbersPrecedenceAndEdges) {
  // Some entries pack several results into one number. The sign line is -1 + 0 * 10 + 1 * 100 =
  // 99, and month * 10000 + year is 30000 + 2024 = 32024. rgb(255, 1, 2) is 255 + 1 * 256 + 2 *
  // 65536 = 131583, while 256.9 is cut to 256 and keeps just its low byte, 0.
  static const Case cases[] = {
      // Precedence and left association, the power operator included.
      {L"1 + 2 * 3", 0, L"7"},
      {L"(1 + 2) * 3", 0, L"9"},
      {L"10 - 4 - 3", 0, L"3"},
      {L"2 ^ 3 ^ 2", 0, L"64"},
      {L"2 * 3 ^ 2", 0, L"18"},
      {L"-2 + 5", 0, L"3"},
      {L"12 / 4 / 3", 0, L"1"},
      // No value travels through the arithmetic.
      {L"5 / 0", 0, L"<null>"},
      {L"0 / 0", 0, L"<null>"},
      {L"n + 1", 1, L"<null>"},
      {L"-n", 1, L"<null>"},
      {L"fact(0)", 0, L"<null>"},
      {L"fact(171)", 0, L"<null>"},
      {L"fact(2.5)", 0, L"<null>"},
      {L"fact(5)", 0, L"120"},
      {L"sqrt(-1)", 0, L"<null>"},
      {L"sqrt(0)", 0, L"0"},
      {L"sqrt(9)", 0, L"3"},
      // Powers of negative bases: odd roots are real.
      {L"(-8) ^ (1/3)", 0, L"-2"},
      {L"(-8) ^ 0.5", 0, L"<null>"},
      {L"(-8) ^ 2", 0, L"64"},
      {L"(-8) ^ 0.4", 0, L"<null>"},
      {L"(-8) ^ -1", 0, L"-0.125"},
      // Rounding halves away from zero, despite binary representation.
      {L"round(2.675, 2)", 0, L"2.68"},
      {L"round(-2.675, 2)", 0, L"-2.68"},
      {L"round(-2.5, 0)", 0, L"-3"},
      {L"round(2.5, 0)", 0, L"3"},
      {L"round(1234.5678, -2)", 0, L"1200"},
      {L"truncate(-2.999999999999999, 0)", 0, L"-3"},
      {L"truncate(2.99, 1)", 0, L"2.9"},
      {L"truncate(-2.5, 0)", 0, L"-2"},
      {L"rand(0)", 0, L"<null>"},
      {L"rand(-1)", 0, L"<null>"},
      {L"int(-2.5)", 0, L"-3"},
      {L"ceiling(2.1)", 0, L"3"},
      {L"abs(-2)", 0, L"2"},
      {L"sign(-3) + sign(0) * 10 + sign(4) * 100", 0, L"99"},
      {L"pi(1)", 0, L"3.14159265358979"},
      {L"rgb(255, 1, 2)", 0, L"131583"},
      {L"rgb(256.9, 0, 0)", 0, L"0"},
      {L"exp(0)", 0, L"1"},
      {L"logten(1000)", 0, L"3"},
      // Searches.
      {L"pos('abcabc', 'c', 4)", 0, L"6"},
      {L"pos('abc', 'c', 40000)", 0, L"0"},
      {L"pos('abc', '', 1)", 0, L"0"},
      {L"pos('abc', 'x')", 0, L"0"},
      {L"pos(s, 'b')", 1, L"<null>"},
      {L"lastpos('abcabc', 'bc', 4)", 0, L"2"},
      {L"lastpos('abcabc', 'bc')", 0, L"5"},
      {L"lastpos('abcabc', 'bc', 0)", 0, L"0"},
      {L"posa('abcabc', 'c', 4)", 0, L"6"},
      // Text conversions.
      {L"integer('40000')", 0, L"0"},
      {L"integer('-123')", 0, L"-123"},
      {L"long('1.5')", 0, L"<null>"},
      {L"long('abc')", 0, L"0"},
      {L"real('abc')", 0, L"0"},
      {L"real('2.5')", 0, L"2.5"},
      {L"number('abc')", 0, L"0"},
      {L"number('12abc')", 0, L"12"},
      {L"len('abc')", 0, L"3"},
      {L"len(s)", 2, L"0"},
      {L"len(s)", 1, L"<null>"},
      {L"lena('abc')", 0, L"3"},
      {L"asc('A')", 0, L"65"},
      {L"asc('')", 0, L"0"},
      {L"asca('A')", 0, L"65"},
      // Dates and times as numbers.
      {L"month(date(2024, 3, 5)) * 10000 + year(date(2024, 3, 5))", 0, L"32024"},
      {L"day(d)", 0, L"15"},
      {L"day(d)", 1, L"<null>"},
      {L"daynumber(date(2024, 1, 14))", 0, L"1"},
      {L"daysafter(date(2024, 1, 1), date(2024, 3, 1))", 0, L"60"},
      {L"daysafter(date(2024, 3, 1), date(2024, 1, 1))", 0, L"-60"},
      {L"daysafter(d, d)", 0, L"0"},
      {L"secondsafter(time('10:00:00'), time('10:01:30'))", 0, L"90"},
      {L"secondsafter(t, time('10:00:00'))", 1, L"<null>"},
      {L"hour(dt) * 100 + minute(dt)", 0, L"1030"},
      {L"second(t)", 2, L"59"},
      // Rows: GETROW counts from 1 and follows the row offset.
      {L"getrow()", 0, L"1"},
      {L"getrow()", 2, L"3"},
      {L"rowcount()", 0, L"3"},
      {L"l", 2, L"2147483647"},
      {L"l * 2", 0, L"-14"},
      {L"if(isnull(n), 1, 2)", 1, L"1"},
      {L"if(n > 1, n, 0)", 0, L"1.5"},
  };
  // Conversions differ in how they fail: long('abc') is 0, long('1.5') is no value, and
  // number('12abc') reads the leading 12. An exponent of 1/3 takes the real odd root of -8, but
  // 0.4 gives no value. From 1 January to 1 March 2024 daysafter counts 31 + 29 = 60 days, the
  // leap day included.
  RUN_CASES(cases);
}

// Two results that are not numbers must stay apart. Division by zero gives GV_NO_VALUE, which
// equals itself and can be compared with EXPECT_EQ; mod by zero and acos(2) give NaN, which equals
// nothing and needs isnan.
TEST_F(Eval, NumberResultsKeepTheirEdges) {
  EXPECT_EQ(Number(L"5 / 0"), GV_NO_VALUE);
  // 170 is the last factorial that fits a double: 171! is about 1.24e309, above the limit of about
  // 1.8e308, so fact(171) has no value. The tolerance of 1e293 is about 1.4e-14 of the result,
  // which leaves room for rounding in the product.
  EXPECT_NEAR(Number(L"fact(170)"), 7.257415615307994e306, 1e293);
  EXPECT_TRUE(isnan(Number(L"mod(5, 0)")));
  EXPECT_EQ(Number(L"mod(7, 3)"), 1);
  // 1/3 is not exact in binary, so the root is compared with a tolerance.
  EXPECT_NEAR(Number(L"(-27) ^ (1/3)"), -3, 1e-12);
  EXPECT_TRUE(isnan(Number(L"acos(2)")));
  // A NaN compares unordered: neither equal nor less, only different.
  EXPECT_EQ(Boolean(L"mod(5, 0) = mod(5, 0)"), 0);
  // The inequality is true for a NaN, whereas a null operand makes the same relation false. Code
  // that treated the two alike would break one of these rules.
  EXPECT_EQ(Boolean(L"mod(5, 0) <> 1"), 1);
}

// 4000 draws over four values give about 1000 each. The accepted counts are 801 to 1199, some
// seven standard deviations (about 27) to either side, so a chance failure is very unlikely.
TEST_F(Eval, RandomNumbersAreWholeAndEvenlySpread) {
  GVExprNode* node = Parse(L"rand(4)");
  ASSERT_NE(node, nullptr);
  GVEvalContext context = Context(0);
  std::map<double, int> counts;
  const int draws = 4000;
  // One tree serves all draws: evaluation doesn't use it up, and rand must give a new number each
  // time. The results are exact map keys, so a fractional result or a 0 or 5 would add a key and
  // fail the size check below.
  for (int i = 0; i < draws; ++i) ++counts[gvEvalNumber(node, &context)];
  gvExprFreeTree(instance_->pool, node);
  ASSERT_EQ(counts.size(), 4u);
  for (double v = 1; v <= 4; ++v) {
    // The key is looked up with count first, because counts[v] would insert a zero for a missing
    // value.
    ASSERT_EQ(counts.count(v), 1u) << v;
    // Evaluated from left to right in whole numbers: 4000 / 4 * 8 / 10 is 800, and with 12 it is
    // 1200.
    EXPECT_GT(counts[v], draws / 4 * 8 / 10) << v;
    EXPECT_LT(counts[v], draws / 4 * 12 / 10) << v;
  }
  // A fraction below 1 still gives a whole number: 1.
  EXPECT_EQ(Number(L"rand(0.5)"), 1);
}

// The sum 0.1 + 0.2 is both = 0.3 and <> 0.3, because = allows a small tolerance and <> does not.
// A null operand gives plain false and no third state, so not (n > 1) is true for the null row.
TEST_F(Eval, BooleansComparisonsAndPatterns) {
  // With one shared precedence, 1 = 1 or 1 = 2 and 1 = 2 reads as (true or false) and false, which
  // is false; if AND bound tighter it would be true. The stored text is "ab  ", yet it equals
  // 'ab': trailing blanks don't count in the comparison.
  static const Case cases[] = {
      // The tolerance of = and the exact order of <>.
      {L"0.1 + 0.2 = 0.3", 0, L"true"},
      {L"0.1 + 0.2 <> 0.3", 0, L"true"},
      {L"0.1 + 0.2 >= 0.3", 0, L"true"},
      {L"0.1 + 0.2 < 0.3", 0, L"false"},
      {L"1 = 1.001", 0, L"false"},
      // A null operand makes every relation false.
      {L"n = 1 or n <> 1", 1, L"false"},
      {L"isnull(n)", 1, L"true"},
      {L"isnull(n)", 0, L"false"},
      {L"not (n > 1)", 1, L"true"},
      // AND and OR share one precedence and associate to the left.
      {L"1 = 1 or 1 = 2 and 1 = 2", 0, L"false"},
      {L"1 = 2 and 1 = 2 or 1 = 1", 0, L"true"},
      {L"not 1 = 2 and 1 = 1", 0, L"true"},
      // Texts.
      {L"'abc' < 'abd'", 0, L"true"},
      {L"s = 'ab'", 0, L"true"},
      {L"'ab' = s", 0, L"true"},
      {L"s = 'AB'", 0, L"false"},
      {L"s = 'a'", 0, L"false"},
      {L"s = ''", 2, L"true"},
      {L"s = ''", 1, L"false"},
      {L"isnull(s)", 1, L"true"},
      {L"isnull(s)", 2, L"false"},
      // Dates: a missing time counts as midnight for =.
      {L"d = date('2024-01-15')", 0, L"true"},
      {L"dt > datetime(d)", 0, L"true"},
      {L"datetime(d) = datetime(d, time('00:00:00'))", 0, L"true"},
      {L"t < time('10:30:01')", 0, L"true"},
      {L"t = time('10:30:00')", 0, L"true"},
      {L"d = d", 1, L"false"},
      {L"isnull(d)", 1, L"true"},
      // Decimals.
      {L"dec = dec('1.250')", 0, L"true"},
      {L"dec > dec('1')", 0, L"true"},
      {L"dec = dec", 1, L"false"},
      // BETWEEN and IN.
      {L"n between 1 and 2", 0, L"true"},
      {L"n between 2 and 3", 0, L"false"},
      {L"1.5 between n and 2", 1, L"false"},
      {L"'b' between 'a' and 'c'", 0, L"true"},
      {L"'B' between 'a' and 'c'", 0, L"false"},
      {L"d between date(2024, 1, 1) and date(2024, 12, 31)", 0, L"true"},
      {L"dec between dec('1') and dec('2')", 0, L"true"},
      {L"2 in (n, 2)", 1, L"true"},
      {L"2 in (n, 3)", 1, L"false"},
      {L"n in (1, 2)", 1, L"false"},
      {L"'b' in ('a', 'b')", 0, L"true"},
      {L"'B' in ('a', 'b')", 0, L"false"},
      {L"time('10:30:00') in (t, time('11:00:00'))", 0, L"true"},
      // LIKE with escapes.
      {L"'abc' like 'a%'", 0, L"true"},
      {L"'abc' like '%%c'", 0, L"false"},
      {L"'' like '%'", 0, L"true"},
      {L"'' like ''", 0, L"true"},
      {L"'a' like ''", 0, L"false"},
      {L"'a_c' like 'a!_c' escape '!'", 0, L"true"},
      {L"'axc' like 'a!_c' escape '!'", 0, L"false"},
      {L"'axc' like 'a_c'", 0, L"true"},
      {L"'50%' like '50!%' escape '!'", 0, L"true"},
      {L"'500' like '50!%' escape '!'", 0, L"false"},
      {L"'abc' like 'ab!' escape '!'", 0, L"false"},
      {L"'ABC' like 'abc'", 0, L"false"},
      {L"'x.y' like 'x.y'", 0, L"true"},
      {L"'xzy' like 'x.y'", 0, L"false"},
      {L"'a[b]*' like 'a[b]*'", 0, L"true"},
      {L"'abcbxd' like '%b_d'", 0, L"true"},
      {L"'abcbd' like '%b_d'", 0, L"false"},
      {L"'abcabc' like '%bc%bc'", 0, L"true"},
      {L"'abcab' like '%bc%bc'", 0, L"false"},
      {L"s like 'a%'", 1, L"false"},
      {L"'abc' like 'a%' escape s", 1, L"false"},
      // MATCH and the text tests.
      {L"match('abc123', '^[a-z]+[0-9]+$')", 0, L"true"},
      {L"match('abc', '[')", 0, L"false"},
      {L"isnumber('1,234.5')", 0, L"true"},
      {L"isnumber('x')", 0, L"false"},
      {L"isdate('2024-02-29')", 0, L"true"},
      {L"isdate('2023-02-29')", 0, L"false"},
      {L"istime('10:61')", 0, L"false"},
      {L"istime('10:30')", 0, L"true"},
      {L"isrownew()", 0, L"false"},
      {L"isrowmodified(0)", 0, L"false"},
  };
  // The LIKE cases make the matcher go on after a failed first try. In 'abcbxd' the first b is
  // followed by "cb", which doesn't fit b_d, but the later "bxd" does. Characters special to
  // regular expressions, such as the dot, brackets and star, stand for themselves, and a pattern
  // ending in its escape character matches nothing.
  RUN_CASES(cases);
}

// -1 passes through AND, from either side, and through NOT, where a plain negation would turn it
// into 0 or 1. OR with a true operand gives 1. Where a yes or no is needed, in IF or in the
// display text, -1 counts as true because it is not zero.
TEST_F(Eval, HostBooleanErrorsPassThroughAndAndNot) {
  EXPECT_EQ(Boolean(L"myb()"), -1);
  EXPECT_EQ(Boolean(L"1 = 1 and myb()"), -1);
  EXPECT_EQ(Boolean(L"myb() and 1 = 1"), -1);
  EXPECT_EQ(Boolean(L"myb() or 1 = 1"), 1);
  EXPECT_EQ(Boolean(L"not myb()"), -1);
  EXPECT_EQ(Show(L"myb()"), L"true");
  EXPECT_EQ(Show(L"if(myb(), 'x', 'y')"), L"x");
  EXPECT_EQ(Show(L"mytext() + '!'"), L"from host!");
  // Row 0 holds 1.5, so the hook doubles it to 3.
  EXPECT_EQ(Show(L"twice_host(n)"), L"3");
  EXPECT_EQ(Show(L"twice_host(n)", 1), L"<null>");  // the host left the preset no value
  // A pure date reaches the host as a value (at midnight), a null date as null.
  EXPECT_EQ(Show(L"dayof(d)"), L"15");
  EXPECT_EQ(Show(L"dayof(d)", 1), L"<null>");
}

// Builds by hand the record that holds the retrieval arguments, with the entries in the order in
// which kSource declares them. The record is filled before it is attached to the table, and
// detached before it is freed.
TEST_F(Eval, RetrievalArgumentsReadTheirValues) {
  GVTableData* table = instance_->rowData;
  // The size is the part before entries plus five entries, one for each declared argument, so it
  // doesn't depend on how many entries the struct itself declares.
  const size_t bytes = offsetof(GVRetrieveValues, entries) + 5 * sizeof(GVRetrieveValue);
  auto* values = static_cast<GVRetrieveValues*>(KcPoolAlloc(instance_->pool, bytes, nullptr));
  ASSERT_NE(values, nullptr);
  // Zeroed so that the fifth entry, which lies past count, holds no stray pointer.
  memset(values, 0, bytes);
  // The entries below point straight at these locals, so they have to live until the record is
  // detached from the table.
  double number = 4.5;
  wchar_t text[] = L"abc";
  wchar_t first[] = L"a";
  void* list[2] = {first, nullptr};
  KcDateTime date;
  // KC_DT_NO_TIME in place of the hour makes this a date without a time of day.
  KcDateTimeMake(&date, 2021, 6, 7, KC_DT_NO_TIME, 0, 0, 0);
  values->count = 4;  // the fifth argument has no value record
  // The second field is -1 for a single value. For the list it is the number of items, and the
  // pointer then leads to an array of text pointers, in which an item may be null.
  values->entries[0] = {GV_ARG_NUMBER, -1, &number};
  values->entries[1] = {GV_ARG_STRING, -1, text};
  values->entries[2] = {GV_ARG_STRING, 2, list};
  values->entries[3] = {GV_ARG_DATE, -1, &date};
  table->retrieveValues = values;
  EXPECT_EQ(Show(L"arg_n * 2"), L"9");
  EXPECT_EQ(Show(L"arg_s + '!'"), L"abc!");
  EXPECT_EQ(Show(L"string(arg_d, 'yyyy-mm-dd')"), L"2021-06-07");
  EXPECT_EQ(Show(L"arg_x"), L"<null>");
  GVExprNode* node = Parse(L"arg_l");
  if (node) {
    GVEvalContext context = Context(0);
    // A parsed text comes back as a typed value node, seen here as its plain head. The cast
    // reaches the tree below it, so that the list is read as a string directly: each item in
    // quotes with a blank between, the null item as ''.
    GVTextValue* shown = gvEvalString(reinterpret_cast<GVExprValue*>(node)->tree, &context);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->text, L"'a' ''");
    gvTextRelease(instance_, shown);
    gvExprFreeTree(instance_->pool, node);
  }
  // Detached before it is freed, since the table would otherwise point to a freed block while
  // arg_n is evaluated below. The argument is still declared, so the expression parses and merely
  // has no value.
  table->retrieveValues = nullptr;
  KcPoolFree(instance_->pool, values);
  EXPECT_EQ(Show(L"arg_n"), L"<null>");
}

// The three fallbacks are kept apart: a missing key or a missing file gives the default, while a
// null argument makes the whole result null. A numeric default is truncated, so 5.9 gives 5.
TEST_F(Eval, ProfileFunctionsReadAnIniFile) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  const std::wstring path = std::wstring(folder) + L"gv_eval_profile.ini";
  // Creates the file if it isn't there. The path must be complete, because Windows looks for a
  // bare file name in its own directory.
  ASSERT_TRUE(WritePrivateProfileStringW(L"sec", L"size", L"17", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"sec", L"name", L"grid", path.c_str()));
  // The path becomes a text literal of the expression language, so it needs its quotes.
  const std::wstring file = L"'" + path + L"'";
  EXPECT_EQ(Show(L"profileint(" + file + L", 'sec', 'size', 5)"), L"17");
  EXPECT_EQ(Show(L"profileint(" + file + L", 'sec', 'other', 5.9)"), L"5");
  EXPECT_EQ(Show(L"profileint(" + file + L", 'sec', s, 5)", 1), L"<null>");
  EXPECT_EQ(Show(L"profilestring(" + file + L", 'sec', 'name', 'none')"), L"grid");
  EXPECT_EQ(Show(L"profilestring(" + file + L", 'sec', 'other', 'none')"), L"none");
  EXPECT_EQ(Show(L"profilestring('no_such_file.ini', 'sec', 'name', 'none')"), L"none");
  EXPECT_EQ(Show(L"profilestring(" + file + L", 'sec', 'name', s)", 1), L"<null>");
  // Removes the file so that no keys stay behind in the temporary folder.
  DeleteFileW(path.c_str());
}

// The first matching branch wins, and without ELSE an unmatched value gives null. CASE compares
// numbers exactly, unlike =, so 0.1 + 0.2 doesn't match 0.3. A null subject or a null range bound
// matches nothing and falls to ELSE.
TEST_F(Eval, CaseForms) {
  static const Case cases[] = {
      {L"case(5 when 1 to 4 then 'a' when 5, 6 then 'b' else 'c')", 0, L"b"},
      {L"case(3 when 1 to 4 then 'a' when 5, 6 then 'b' else 'c')", 0, L"a"},
      {L"case(9 when 1 to 4 then 'a' when 5, 6 then 'b' else 'c')", 0, L"c"},
      {L"case(n when is > 10 then 1 else 2)", 1, L"2"},
      {L"case(n when is > 1 then 1 else 2)", 0, L"1"},
      {L"case(n when is <> 1.5 then 1 else 2)", 0, L"2"},
      {L"case('B' when 'b' then 1 else 2)", 0, L"2"},
      {L"case('ab' when is < 'abc' then 1 else 2)", 0, L"1"},
      {L"case(0.1 + 0.2 when 0.3 then 1 else 2)", 0, L"2"},
      {L"case(1 when n to 5 then 1 else 2)", 1, L"2"},
      {L"case(9 when 1 then 1)", 0, L"<null>"},
      {L"case(9 when 1 then 'x')", 0, L"<null>"},
      {L"case(s when 'ab  ' then 'padded' else 'other')", 0, L"padded"},
      {L"string(case(1 when 1 then date(2024, 1, 1) else date(2025, 1, 1)), 'yyyy')", 0, L"2024"},
      {L"string(case(d when is >= date(2024, 6, 1) then time('23:00:00') else time('01:00:00')), 'hh')", 0, L"01"},
      {L"string(case(dec when dec('1.25') then dec('7.5') else dec('0')))", 0, L"7.5"},
      {L"case(dec when is > dec('1') then 'big' else 'small')", 0, L"big"},
  };
  // The result's type is independent of the subject's: a date chooses between two times here, and
  // row 0, in January, is before June and takes 01:00. The decimal cases do the same with a
  // decimal subject and a text result.
  RUN_CASES(cases);
}

// Values out of range give null and are never carried over: 31 February doesn't become March, and
// 23:59:30 plus 40 seconds doesn't wrap to 00:00:10. Fractions are cut toward zero, so
// relativedate(d, -15.9) goes back 15 days from 15 January to 31 December.
TEST_F(Eval, DatesTimesAndDecimals) {
  static const Case cases[] = {
      // Dates built from numbers: ranges checked, fractions truncated.
      {L"string(date(2024, 3, 5), 'yyyy-mm-dd')", 0, L"2024-03-05"},
      {L"string(date(2024.9, 1.9, 1.9), 'yyyy-mm-dd')", 0, L"2024-01-01"},
      {L"isnull(date(0, 1, 1))", 0, L"true"},
      {L"isnull(date(32001, 1, 1))", 0, L"true"},
      {L"isnull(date(2024, 13, 1))", 0, L"true"},
      {L"isnull(date(2024, 1, 0))", 0, L"true"},
      {L"isnull(date(2024, 2, 31))", 0, L"true"},
      {L"isnull(date(n, 1, 1))", 1, L"true"},
      {L"string(date(dec('2024'), dec('2'), dec('29')), 'yyyy-mm-dd')", 0, L"2024-02-29"},
      // Parsing and parts.
      {L"string(date('2024-01-15 10:30:00'), 'yyyy-mm-dd hh')", 0, L"2024-01-15 00"},
      {L"isnull(date('nonsense'))", 0, L"true"},
      {L"string(time('10:30:15'), 'hh:mm:ss')", 0, L"10:30:15"},
      {L"string(datetime(d), 'yyyy-mm-dd hh:mm:ss')", 0, L"2024-01-15 00:00:00"},
      {L"string(datetime(d, t), 'yyyy-mm-dd hh:mm:ss')", 0, L"2024-01-15 10:30:00"},
      {L"isnull(datetime(date(2024, 1, 1), t))", 1, L"true"},
      {L"string(date(dt), 'yyyy-mm-dd')", 0, L"2024-01-15"},
      {L"string(time(dt), 'hh:mm')", 0, L"10:30"},
      {L"string(relativedate(d, 20), 'yyyy-mm-dd')", 0, L"2024-02-04"},
      {L"string(relativedate(d, -15.9), 'yyyy-mm-dd')", 0, L"2023-12-31"},
      {L"isnull(relativedate(d, 1))", 1, L"true"},
      {L"isnull(relativetime(time('23:59:30'), 40))", 0, L"true"},
      {L"isnull(relativetime(time('00:00:10'), -20))", 0, L"true"},
      {L"string(relativetime(time('10:00:00'), 3600.9), 'hh:mm:ss')", 0, L"11:00:00"},
      {L"isnull(now())", 0, L"false"},
      {L"isnull(date(today()))", 0, L"false"},
      {L"string(date(today()), 'hh')", 0, L"00"},
      {L"year(today()) > 2000", 0, L"true"},
      // STRING of a date-time without a format: midnight shows the date alone.
      {L"string(dt) = string(date(dt))", 2, L"true"},
      {L"string(dt) = string(date(dt))", 0, L"false"},
      {L"isnull(string(d))", 1, L"true"},
      // Decimals: exact arithmetic, text conversion, nulls.
      {L"string(dec * 2)", 0, L"2.5"},
      {L"dec('0.1') + dec('0.2') = dec('0.3')", 0, L"true"},
      {L"string(dec('1.5') + dec('2.25'))", 0, L"3.75"},
      {L"string(dec('10') / dec('4'))", 0, L"2.5"},
      {L"string(-dec('2.5'))", 0, L"-2.5"},
      {L"string(abs(dec('-2.5')))", 0, L"2.5"},
      {L"string(mod(dec('7'), dec('2')))", 0, L"1"},
      {L"string(dec('abc'))", 0, L"0"},
      {L"isnull(dec(s))", 1, L"true"},
      {L"isnull(dec * 2)", 1, L"true"},
      {L"string(dec('12.345'), '0.00')", 0, L"12.35"},
      {L"string(if(dec > dec('1'), dec, dec('0')))", 0, L"1.25"},
      {L"dec + 1", 0, L"2.25"},
      {L"isnull(dec('1') / dec('0'))", 0, L"true"},
  };
  // Decimals are exact where doubles are not, so dec('0.1') + dec('0.2') equals dec('0.3') without
  // help from a tolerance. A date taken from a date-time text drops the time, which is why its
  // hour shows as 00.
  RUN_CASES(cases);
}

// Null and empty are kept apart: a null operand makes a joined text null, while an empty one adds
// nothing. Two fills of 16000 join to 32000 characters, but 16001 twice is too long and gives null
// rather than a cut text.
TEST_F(Eval, TextsFormatsAndNullVersusEmpty) {
  static const Case cases[] = {
      {L"'ab' + 'cd'", 0, L"abcd"},
      {L"s + 'x'", 1, L"<null>"},
      {L"s + 'x'", 2, L"x"},
      {L"'n=' + n", 0, L"n=1.5"},
      {L"isnull(fill('a', 16001) + fill('b', 16001))", 0, L"true"},
      {L"len(fill('a', 16000) + fill('b', 16000))", 0, L"32000"},
      {L"right('abc', 5)", 0, L"abc"},
      {L"right('abc', -1)", 0, L"abc"},
      {L"right('abc', 0)", 0, L""},
      {L"right('abc', 2)", 0, L"bc"},
      {L"right('abc', n)", 1, L"<null>"},
      {L"wordcap('hELLO wORLD')", 0, L"Hello World"},
      {L"wordcap('mary-ann smith')", 0, L"Mary-ann Smith"},
      {L"trim('   ')", 0, L""},
      {L"trim('  a b  ')", 0, L"a b"},
      {L"upper('abc')", 0, L"ABC"},
      {L"isnull(upper(s))", 1, L"true"},
      // STRING: a written format shows its null section; no format gives null.
      {L"string(12.5, '0.00')", 0, L"12.50"},
      {L"string(-3, '0;(0)')", 0, L"(3)"},
      {L"string(n, '0.0;-0.0;zero;none')", 1, L"none"},
      {L"isnull(string(n, '#,##0'))", 1, L"false"},
      {L"isnull(string(n))", 1, L"true"},
      {L"string(n)", 0, L"1.5"},
      {L"isnull(string(12, s))", 1, L"true"},
      {L"string('abcd', '@@')", 0, L"ab"},
      {L"string('abc')", 0, L"abc"},
      {L"string(time('13:05:00'), 'hh:mm')", 0, L"13:05"},
      {L"string(d, 'yyyy/mm/dd')", 0, L"2024/01/15"},
      {L"isnull(string(d, 'yyyy'))", 1, L"true"},
      // Typed values of other classes joined with text.
      {L"'on ' + string(d, 'dd')", 0, L"on 15"},
      {L"if(isnull(n), 'x', 'y')", 1, L"x"},
      {L"if(isnull(n), 'x', 'y')", 0, L"y"},
  };
  // A null number with a written format still gives a text, here the fourth section "none", but a
  // null date stays null even with a format. For -3 the format 0;(0) uses its second section,
  // which shows (3) without a minus sign.
  RUN_CASES(cases);
}

// Odd counts are bent into range in different ways, function by function: LEFT cuts 0.9 to 0,
// RIGHT takes -1 as the whole text, SPACE gives one blank for 0 or less, and FILL gives null. MID
// reads a start of 0 as 1.
TEST_F(Eval, StringBuiltinEdges) {
  static const Case cases[] = {
      {L"char(65.9)", 0, L"A"},
      {L"char(0)", 0, L""},
      {L"len(char(0))", 0, L"0"},
      {L"chara(66)", 0, L"B"},
      {L"fill('ab', 5)", 0, L"ababa"},
      {L"isnull(fill('ab', 32001))", 0, L"true"},
      {L"isnull(fill('ab', -1))", 0, L"true"},
      {L"fill('', 3)", 0, L""},
      {L"filla('ab', 3)", 0, L"aba"},
      {L"left('abc', 0.9)", 0, L""},
      {L"left('abc', 10)", 0, L"abc"},
      {L"left('abc', 2)", 0, L"ab"},
      {L"lefta('abc', 2)", 0, L"ab"},
      {L"mid('abcdef', 0, 2)", 0, L"ab"},
      {L"mid('abcdef', 1, 2)", 0, L"ab"},
      {L"mid('abc', 5)", 0, L""},
      {L"mid('abcdef', 3)", 0, L"cdef"},
      {L"mid('abcdef', 3, 0)", 0, L""},
      {L"isnull(mid('abc', n))", 1, L"true"},
      {L"mida('abcdef', 2, 3)", 0, L"bcd"},
      {L"replace('abcdef', 2, 3, 'X')", 0, L"aXef"},
      {L"replace('abc', 10, 1, 'X')", 0, L"abcX"},
      {L"replace('abc', 1, -2, 'X')", 0, L"Xabc"},
      {L"replace('abc', 2, 99, '')", 0, L"a"},
      {L"replacea('abcdef', 2, 3, 'X')", 0, L"aXef"},
      {L"isnull(replace(s, 1, 1, 'x'))", 1, L"true"},
      {L"space(0)", 0, L" "},
      {L"space(3)", 0, L"   "},
      {L"space(-4)", 0, L" "},
      // SPACE has no upper limit (unlike FILL).
      {L"len(space(32001))", 0, L"32001"},
      {L"len(space(100000.7))", 0, L"100000"},
      {L"lefttrim('  x ')", 0, L"x "},
      {L"asc(lefttrim(char(9) + 'x'))", 0, L"9"},
      {L"righttrim('ab  ')", 0, L"ab"},
      {L"righta('abc', -1)", 0, L"abc"},
      {L"righta('abc', 0)", 0, L""},
      {L"righta('abc', 2)", 0, L"bc"},
      {L"lower('ABC')", 0, L"abc"},
      {L"len(dayname(date(2024, 1, 14))) > 0", 0, L"true"},
      {L"dayname(dt) = dayname(date(2024, 1, 15))", 0, L"true"},
      {L"isnull(dayname(d))", 1, L"true"},
      {L"if(myb(), 'x', 'y')", 0, L"x"},
      {L"lookupdisplay(s)", 2, L""},
  };
  // REPLACE past the end appends, and with a negative count it inserts without removing anything.
  // LEFTTRIM removes blanks but not a tab, so the first character left is still code 9. CHAR(0)
  // gives an empty text of length 0.
  RUN_CASES(cases);
}

// An offset is added to the current row, and a target outside rows 0 to 2 reads as null. It
// applies to its own column alone: getrow() + n[-2] in the last row is 3 + 1.5 = 4.5, so the row
// number is not moved along with n.
TEST_F(Eval, RowOffsetsAndNamedFields) {
  static const Case cases[] = {
      {L"n[-1]", 0, L"<null>"},
      {L"n[-1]", 2, L"<null>"},
      {L"n[-2]", 2, L"1.5"},
      {L"n[1]", 0, L"<null>"},
      {L"n[1]", 1, L"3"},
      {L"n[5]", 0, L"<null>"},
      {L"s[-1] + '|'", 1, L"ab  |"},
      {L"string(d[2], 'yyyy')", 0, L"2024"},
      {L"string(dec[2] + dec('1'))", 0, L"1"},
      {L"n[1] = 3", 1, L"true"},
      {L"getrow() + n[-2]", 2, L"4.5"},
      {L"twice", 0, L"3"},
      {L"twice + 1", 2, L"7"},
      {L"twice", 1, L"<null>"},
      {L"wrapped", 2, L"[]"},
      {L"wrapped", 1, L"<null>"},
      {L"wrapped", 0, L"[ab  ]"},
  };
  // The computed fields twice and wrapped are evaluated for the row asked for: 3 * 2 + 1 = 7 in
  // row 2, and null where their column is null. The stored blanks of "ab  " are kept, although =
  // ignores them.
  RUN_CASES(cases);
}

// The operations of a computed field read number slots and literals in place; each
// answer is the same as the item reader's: a null slot or a null operand gives no value,
// a long column goes through the reader, a division by zero gives no value.
TEST_F(Eval, OperationsOnSlotsAndLiteralsKeepTheReadersAnswers) {
  // The expected values are raw doubles, compared exactly. That works because the numbers here,
  // such as 1.5 and 0.75, have exact binary forms. Two worked entries: l * 2 + n in row 0 is -14 +
  // 1.5 = -12.5, and n[-2] * 2 + n in row 2 is 3 + 3 = 6.
  static const struct {
    const wchar_t* expression;
    int32_t row;
    double expected;
  } cases[] = {
      {L"n * 2 + n", 0, 4.5},
      {L"n * 2 + n", 1, GV_NO_VALUE},
      {L"n * 2 + n", 2, 9},
      {L"(n - 1) * (n + 1)", 2, 8},
      {L"n * n - n / 2", 0, 1.5},
      {L"2 * (3 + n)", 0, 9},
      {L"n / 0", 0, GV_NO_VALUE},
      {L"n / (n - n)", 0, GV_NO_VALUE},
      {L"0 / n", 0, 0},
      {L"l * 2 + n", 0, -12.5},
      {L"l - l", 1, GV_NO_VALUE},
      {L"n[-2] * 2 + n", 2, 6},
      {L"n[1] * 2 + n", 0, GV_NO_VALUE},
      {L"-n * 2", 0, -3},
      {L"twice * 2 + n", 0, 7.5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Number(c.expression, c.row), c.expected) << Narrow(c.expression) << " row " << c.row;
  // Another buffer's rows are read from that buffer (none in the deleted one here).
  GVExprNode* node = Parse(L"n * 2 + n");
  ASSERT_NE(node, nullptr);
  GVEvalContext context = Context(0);
  // The row stays 0, where the primary buffer would give 4.5. No value here shows that the
  // in-place reading of slots follows the context's buffer too.
  context.bufferKind = GV_EVAL_DELETED;
  EXPECT_EQ(gvEvalNumber(node, &context), GV_NO_VALUE);
  gvExprFreeTree(instance_->pool, node);
}

// A context is not checked when it is made, so each read has to cope with a bad row or buffer. The
// tree isn't bound to a row, and the same node is used for all the contexts.
TEST_F(Eval, InvalidRowsAndBuffersReadAsNoValue) {
  GVExprNode* node = Parse(L"n");
  ASSERT_NE(node, nullptr);
  // The rows run from 0 to 2, so 7 is past the end; -1 then tries the other side.
  GVEvalContext context = Context(7);
  EXPECT_EQ(gvEvalNumber(node, &context), GV_NO_VALUE);
  context.row = -1;
  EXPECT_EQ(gvEvalNumber(node, &context), GV_NO_VALUE);
  // Back to a valid row first, so that the empty filter buffer is the one cause of the missing
  // value.
  context.row = 0;
  context.bufferKind = GV_EVAL_FILTER;  // no rows there
  EXPECT_EQ(gvEvalNumber(node, &context), GV_NO_VALUE);
  context.bufferKind = 9;  // any other kind is the primary buffer
  EXPECT_EQ(gvEvalNumber(node, &context), 1.5);
  gvExprFreeTree(instance_->pool, node);
  // Null trees and contexts.
  KcDateTime value;
  KcDecimal decimal;
  // The context is still usable here, as the read above has just shown, so the null tree alone
  // decides these results. Each evaluator has its own form of nothing: GV_NO_VALUE, 0, a null
  // pointer, a date without a year, a null decimal.
  EXPECT_EQ(gvEvalNumber(nullptr, &context), GV_NO_VALUE);
  EXPECT_EQ(gvEvalBoolean(nullptr, &context), 0);
  EXPECT_EQ(gvEvalString(nullptr, &context), nullptr);
  EXPECT_EQ(gvEvalDateTime(&value, nullptr, &context)->year, KC_DT_NO_DATE);
  gvEvalDecimal(nullptr, &context, &decimal);
  EXPECT_TRUE(KcDecIsNull(&decimal));
  EXPECT_EQ(gvCaseMatch(nullptr, &context), 0xFFFF);
}

// gvEvalValue returns the class of the expression, and the class tells which member of the result
// holds the value. Null is told separately by isNull, so the class is known even for a row without
// a value.
TEST_F(Eval, TypedResultsAndTextOfAnExpression) {
  GVExprNode* node = Parse(L"dec * dec('2')");
  ASSERT_NE(node, nullptr);
  GVEvalContext context = Context(0);
  GVEvalResult result;
  EXPECT_EQ(gvEvalValue(node, &context, &result), GV_CLASS_DECIMAL);
  EXPECT_EQ(result.isNull, 0);
  double d = 0;
  KcDecToDouble(&d, &result.decimal);
  EXPECT_EQ(d, 2.5);
  // Released before the same result is filled again below, or the reference to what it holds would
  // be lost.
  gvEvalResultRelease(instance_, &result);
  gvExprFreeTree(instance_->pool, node);

  node = Parse(L"s + '!'");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(gvEvalValue(node, &context, &result), GV_CLASS_STRING);
  ASSERT_NE(result.text, nullptr);
  EXPECT_STREQ(result.text->text, L"ab  !");
  gvEvalResultRelease(instance_, &result);
  // The same tree in the null row: the class remains string and isNull alone changes.
  context.row = 1;
  EXPECT_EQ(gvEvalValue(node, &context, &result), GV_CLASS_STRING);
  EXPECT_EQ(result.isNull, 1);
  gvExprFreeTree(instance_->pool, node);

  // The one-call form: rows are limited to the primary buffer, the buffer is
  // filled safely.
  wchar_t buffer[8];
  wchar_t error[64];
  // The return code tells the outcomes apart: 0 for a value, 1 for a text that doesn't parse, 2
  // for no value, and 3 for unusable arguments such as a null instance or a buffer of size 0.
  EXPECT_EQ(gvEvalExpressionText(instance_, L"1+1", 0, buffer, 8, error, 64), 0);
  EXPECT_STREQ(buffer, L"2");
  // Row 99 is brought back to the last row, which getrow() counts as 3.
  EXPECT_EQ(gvEvalExpressionText(instance_, L"getrow()", 99, buffer, 8, error, 64), 0);
  EXPECT_STREQ(buffer, L"3");
  // 100 characters go into a buffer of 8, so 7 are kept and the terminator takes the last place.
  EXPECT_EQ(gvEvalExpressionText(instance_, L"fill('x', 100)", 0, buffer, 8, error, 64), 0);
  EXPECT_STREQ(buffer, L"xxxxxxx");
  // With no value the buffer is emptied; otherwise the x's of the call before would still stand
  // there as if they were the answer.
  EXPECT_EQ(gvEvalExpressionText(instance_, L"n", 1, buffer, 8, error, 64), 2);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(gvEvalExpressionText(instance_, L"1 +", 0, buffer, 8, error, 64), 1);
  EXPECT_NE(error[0], 0);
  EXPECT_EQ(gvEvalExpressionText(nullptr, L"1", 0, buffer, 8, nullptr, 0), 3);
  EXPECT_EQ(gvEvalExpressionText(instance_, L"1", 0, buffer, 0, nullptr, 0), 3);
}

// Needs its own instance, because the shared one has rows. Without rows there is no last row to
// fall back on, yet constants and rowcount() must still work; a column has no value whatever row
// is asked for.
TEST_F(Eval, AnEmptyReportEvaluatesConstants) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* empty = gvCompile(
      L"release 17;\ngridvale(processing=0)\ndetail(height=80)\n"
      L"table(column=(type=number dbname=\"n\" name=n) retrieve=\"select n from x\")\n",
      error, nullptr, nullptr);
  ASSERT_NE(empty, nullptr) << Narrow(error);
  ASSERT_EQ(empty->report->InitData(), 1);
  wchar_t buffer[32];
  EXPECT_EQ(gvEvalExpressionText(empty, L"1+1", 0, buffer, 32, nullptr, 0), 0);
  EXPECT_STREQ(buffer, L"2");
  EXPECT_EQ(gvEvalExpressionText(empty, L"n", 5, buffer, 32, nullptr, 0), 2);
  EXPECT_EQ(gvEvalExpressionText(empty, L"rowcount()", 0, buffer, 32, nullptr, 0), 0);
  EXPECT_STREQ(buffer, L"0");
  // This instance is not known to the suite's teardown, so the test destroys it itself.
  EXPECT_EQ(gvDestroyInstance(empty), 1);
}

// --- stored aggregates through the hooks ---

struct FakeAggregates {
  double number = 42;
  KcDecimal decimal{};
  GVCumulativeValues cumulative{};
  // The running total after each row: rows 0, 1 and 2 read 1, 3 and 6.
  double running[3] = {1, 3, 6};
  GVExprNode numberNode{55, 0};  // COUNT: a number aggregate
  GVExprNode decimalNode{300, 0};
  // Counts the recalculations, to show that a pending one runs once and not at every read.
  int recalcs = 0;
} gFake;

// Hands out untyped pointers: a double for index 0, a decimal for 1, a cumulative record for 2.
// The reader must know the type from the kind of reference, so index and kind have to agree in the
// test. Null means that there is no stored result.
const void* fakeEntry(const GVEvalContext*, int16_t range, int16_t index) {
  if (range != GV_RANGE_ALL) return nullptr;
  switch (index) {
    case 0:
      return &gFake.number;
    case 1:
      return &gFake.decimal;
    case 2:
      return &gFake.cumulative;
    default:
      return nullptr;
  }
}
// Gives the aggregate's node, from which its class is known. The cumulative entry has none here,
// so its reference is read as a number and never as display text.
const GVExprNode* fakeNode(GVInstance*, int16_t range, int16_t index) {
  if (range != GV_RANGE_ALL) return nullptr;
  return index == 0 ? &gFake.numberNode : index == 1 ? &gFake.decimalNode : nullptr;
}
// Clears the due flag as a real recalculation has to; if it stayed set, the next read would start
// another one and the count would go past 1.
void fakeRecalc(GVInstance* instance, int32_t) {
  ++gFake.recalcs;
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
}

// The references are built by hand and not parsed, so the reading is tested without any real
// aggregate. The hooks are global and not part of the instance, so the earlier ones are put back
// at the end.
TEST_F(Eval, StoredAggregatesAreReadThroughTheHooks) {
  const GVAggregateHooks* saved = gvGetAggregateHooks();
  // The earlier hooks are copied by value, since the returned pointer may lead to storage that the
  // next gvSetAggregateHooks changes.
  GVAggregateHooks previous{};
  if (saved) previous = *saved;
  GVAggregateHooks hooks{&fakeRecalc, &fakeEntry, &fakeNode, nullptr};
  gvSetAggregateHooks(&hooks);
  KcDecFromDouble(&gFake.decimal, 2.5);
  // Set up here and not in the struct, because the record needs the address of the running totals.
  gFake.cumulative = {0, 3, 1, gFake.running};

  // Each reference names its kind, a range and an index, and the index picks the entry in
  // fakeEntry. Index 7 has no entry there and stands for a missing result. The head is what the
  // evaluators take as a node.
  GVAggregateRef plain{{GV_EXPR_AGG_REF, 0}, GV_RANGE_ALL, 0};
  GVAggregateRef decimal{{GV_EXPR_AGG_REF_DECIMAL, 0}, GV_RANGE_ALL, 1};
  GVAggregateRef missing{{GV_EXPR_AGG_REF_DECIMAL, 0}, GV_RANGE_ALL, 7};
  GVAggregateRef running{{GV_EXPR_AGG_REF_CUMULATIVE, 0}, GV_RANGE_ALL, 2};
  GVEvalContext context = Context(1);
  // Set by hand to make a recalculation pending; the first read below must notice it before it
  // fetches the value.
  instance_->stateFlags |= GV_STATE_AGGREGATES_DUE;
  EXPECT_EQ(gvEvalNumber(&plain.head, &context), 42);
  EXPECT_EQ(gFake.recalcs, 1);  // the pending recalculation ran first, once
  EXPECT_EQ(gvEvalNumber(&plain.head, &context), 42);
  EXPECT_EQ(gFake.recalcs, 1);
  EXPECT_EQ(gvEvalNumber(&decimal.head, &context), 2.5);
  // A missing decimal result reads as zero, its number reading as no value.
  KcDecimal out;
  gvEvalDecimal(&missing.head, &context, &out);
  EXPECT_TRUE(KcDecIsZero(&out));
  EXPECT_EQ(gvEvalNumber(&missing.head, &context), GV_NO_VALUE);
  // The context is at row 1, so the second running total is read; moving to row 2 gives the third.
  EXPECT_EQ(gvEvalNumber(&running.head, &context), 3);
  context.row = 2;
  EXPECT_EQ(gvEvalNumber(&running.head, &context), 6);
  // endRow is exclusive: with 2, rows 0 and 1 are stored and row 2 is not, although the array
  // still has a third number.
  gFake.cumulative.endRow = 2;  // the row lies beyond the stored rows
  EXPECT_EQ(gvEvalNumber(&running.head, &context), GV_NO_VALUE);
  // The display text takes the aggregate's class.
  GVTextValue* text = gvEvalAsText(&context, &plain.head);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->text, L"42");
  gvTextRelease(instance_, text);
  // Without hooks every stored result is missing.
  gvSetAggregateHooks(nullptr);
  EXPECT_EQ(gvEvalNumber(&plain.head, &context), GV_NO_VALUE);
  // If no hooks were set before, null is passed back. The local hooks must not stay in force after
  // this test, because their record ends with it.
  gvSetAggregateHooks(saved ? &previous : nullptr);
}

// Each gvTextNew or gvTextRetain adds one reference, and each needs one gvTextRelease. After the
// last one the record must not be touched, so the count is read for the last time while it is
// still 1.
TEST_F(Eval, TextValuesAreReferenceCounted) {
  // Takes 3 of the 6 characters and adds a terminator, so the text is "abc".
  GVTextValue* value = gvTextNew(instance_, L"abcdef", 3);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->references, 1);
  EXPECT_STREQ(value->text, L"abc");
  EXPECT_EQ(gvTextRetain(value), value);
  EXPECT_EQ(value->references, 2);
  gvTextRelease(instance_, value);
  EXPECT_EQ(value->references, 1);
  gvTextRelease(instance_, value);
  // A null source with length 0 gives a record with an empty text, not a null record: null would
  // mean no value.
  GVTextValue* blank = gvTextNew(instance_, nullptr, 0);
  ASSERT_NE(blank, nullptr);
  EXPECT_STREQ(blank->text, L"");
  gvTextRelease(instance_, blank);
  EXPECT_EQ(gvTextNew(nullptr, L"x"), nullptr);
  gvTextRelease(instance_, nullptr);

  // A literal hands out its own record: evaluating it twice gives the same block.
  GVExprNode* node = Parse(L"'lit'");
  ASSERT_NE(node, nullptr);
  GVEvalContext context = Context(0);
  // Both calls return the same record, but each hands out its own reference, so both are released,
  // and before the tree that holds the literal is freed.
  GVTextValue* a = gvEvalString(node, &context);
  GVTextValue* b = gvEvalString(node, &context);
  EXPECT_EQ(a, b);
  gvTextRelease(instance_, a);
  gvTextRelease(instance_, b);
  gvExprFreeTree(instance_->pool, node);
}

// The column type alone decides how the untyped pointer is read, so type and variable must match
// in each call.
TEST_F(Eval, ColumnValuesConvertByType) {
  const double d = 2.5;
  const float f = 1.5f;
  const int32_t l = -7;
  // Larger than 2147483647, the top of a signed 32-bit number: read as signed, it would come out
  // as -294967296.
  const uint32_t u = 4000000000u;
  KcDecimal dec;
  KcDecFromDouble(&dec, 1.25);
  KcDecimal null;
  KcDecReset(&null, 1);
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_NUMBER, &d), 2.5);
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_REAL, &f), 1.5);
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_LONG, &l), -7);
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_ULONG, &u), 4000000000.0);
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_DECIMAL, &dec), 1.25);
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_DECIMAL, &null), GV_NO_VALUE);
  // A text column is not converted, even if its text looks like a number.
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_CHAR, L"1"), GV_NO_VALUE);
  EXPECT_EQ(gvColumnValueAsNumber(GV_COL_NUMBER, nullptr), GV_NO_VALUE);
}

}  // namespace
