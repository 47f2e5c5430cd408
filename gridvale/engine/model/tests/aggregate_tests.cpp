// Aggregates over inline rows: every member with nulls, DISTINCT, the cumulative
// and ratio forms, the page and object ranges, results kept current after a value
// changes, the compute-once marks of describe evaluations and the deferral of
// recalculation.
#include <gtest/gtest.h>

#include <string>

#include "expr/agg.h"
#include "expr/agg_state.h"
#include "expr/expr_parser.h"
#include "expr/tree_helpers.h"
#include "model/tests/agg_fixture.h"
#include "rowstore/item_access.h"

using aggtest::Compute;
using aggtest::Narrow;
using aggtest::Report;
using aggtest::Source;

namespace {

struct Case {
  const wchar_t* columns;     // "x:number" ...
  const wchar_t* rows;        // the data section's values
  const wchar_t* expression;  // the computed field's expression
  const wchar_t* expected;    // at row 0, or "v0|v1|..." at every row
  uint32_t leftOut = 0;       // rows carrying the left-out mark (bit per row)
};

const Case kCases[] = {
    // Nothing but nulls: SUM and COUNT answer 0, the others null.
    {L"x:number", L"null null", L"sum(x for all)", L"0"},
    {L"x:number", L"null null", L"avg(x for all)", L"null"},
    {L"x:number", L"null null", L"count(x for all)", L"0"},
    {L"x:number", L"null null", L"max(x for all)", L"null"},
    {L"x:number", L"1 2 null 3", L"avg(x for all)", L"2"},
    {L"x:number", L"1 2 null 3", L"count(x for all)", L"3"},
    {L"x:number", L"null 5 6", L"first(x for all)", L"5"},
    {L"x:number", L"5 6 null", L"last(x for all)", L"6"},
    {L"x:number", L"3 9 null 1", L"max(x for all)", L"9"},
    {L"x:number", L"3 9 null 1", L"min(x for all)", L"1"},
    // Dispersion: sample and population forms, one value, no value.
    {L"x:number", L"2 4 4 4 5 5 7 9", L"stdev(x for all)", L"2.138089935"},
    {L"x:number", L"2 4 4 4 5 5 7 9", L"stdevp(x for all)", L"2"},
    {L"x:number", L"2 4 4 4 5 5 7 9", L"var(x for all)", L"4.571428571"},
    {L"x:number", L"2 4 4 4 5 5 7 9", L"varp(x for all)", L"4"},
    {L"x:number", L"5", L"stdev(x for all)", L"0"},
    {L"x:number", L"null", L"stdev(x for all)", L"null"},
    // Sorted members.
    {L"x:number", L"1 2 3 4", L"median(x for all)", L"2.5"},
    {L"x:number", L"3 null 1", L"median(x for all)", L"2"},
    {L"x:number", L"null null", L"median(x for all)", L"null"},
    {L"x:number", L"1 2 2 3 3", L"mode(x for all)", L"2"},
    {L"x:number", L"1 2 3", L"mode(x for all)", L"null"},
    {L"x:number", L"4 9 6", L"large(x, x, 1 for all)", L"9"},
    {L"x:number", L"4 9 6", L"large(x, x, 2 for all)", L"6"},
    {L"x:number", L"null 4 9", L"small(x, x, 1 for all)", L"4"},
    {L"x:number", L"4 9 6", L"large(x, x, 0 for all)", L"null"},
    {L"x:number", L"4 9 6", L"large(x, x, 4 for all)", L"null"},
    {L"x:number,y:char(5)", L"4 \"a\" 9 \"b\" 6 \"c\"", L"large(y, x, 1 for all)", L"'b'"},
    // Texts: MAX by code unit, LARGE by the locale order; empty texts count.
    {L"x:char(5)", L"\"b\" \"B\"", L"max(x for all)", L"'b'"},
    {L"x:char(5)", L"\"b\" \"B\"", L"min(x for all)", L"'B'"},
    {L"x:char(5)", L"\"b\" \"B\"", L"large(x, x, 1 for all)", L"'B'"},
    {L"x:char(5)", L"\"\" null \"x\"", L"count(x for all)", L"2"},
    {L"x:char(5)", L"null \"q\" \"r\"", L"first(x for all)", L"'q'"},
    {L"x:char(5)", L"\"q\" \"r\" null", L"last(x for all)", L"'r'"},
    // Decimals.
    {L"x:decimal(2)", L"1.50 null 2.25", L"sum(x for all)", L"3.75"},
    {L"x:decimal(2)", L"1.50 null 2.25", L"avg(x for all)", L"1.875"},
    {L"x:decimal(2)", L"1.50 null 2.25", L"count(x for all)", L"2"},
    {L"x:decimal(2)", L"1.50 null 2.25", L"max(x for all)", L"2.25"},
    {L"x:decimal(2)", L"1.50 null 2.25", L"median(x for all)", L"1.875"},
    {L"x:decimal(2)", L"1 2 3 4", L"varp(x for all)", L"1.2500"},
    {L"x:decimal(2)", L"2 2 3", L"mode(x for all)", L"2.00"},
    {L"x:decimal(2)", L"null null", L"sum(x for all)", L"0"},
    // Dates and times.
    {L"x:date", L"2024-01-15 null 2023-05-01", L"max(x for all)", L"2024-01-15"},
    {L"x:date", L"2024-01-15 null 2023-05-01", L"min(x for all)", L"2023-05-01"},
    {L"x:date", L"2024-01-15 null 2023-05-01", L"count(x for all)", L"2"},
    {L"x:time", L"10:30:00 08:00:00 null", L"max(x for all)", L"10:30:00"},
    {L"x:time", L"10:30:00 08:00:00 null", L"small(x, x, 1 for all)", L"08:00:00"},
    // DISTINCT: on the argument, on another expression (a null key is always
    // accepted), on a pair (parts joined without separator).
    {L"x:number", L"1 1 2", L"sum(x for all distinct)", L"3"},
    {L"x:number,y:char(5)", L"1 null 1 null", L"sum(x for all distinct y)", L"2"},
    {L"x:number,y:char(5)", L"1 \"a\" 2 \"a\" 4 \"b\"", L"sum(x for all distinct y)", L"5"},
    {L"x:char(5),y:char(5)", L"\"1\" \"23\" \"12\" \"3\"", L"count(x for all distinct x, y)", L"1"},
    {L"x:number", L"5 5 7 7", L"median(x for all distinct)", L"6"},
    // Left-out rows add nothing.
    {L"x:number", L"1 100 2", L"sum(x for all)", L"3", 0x2},
    {L"x:number", L"1 100 2", L"count(x for all)", L"2", 0x2},
    // A number column's slots are read in place, a long column and an expression through
    // the evaluator: the same sums, nulls and left-out rows skipped.
    {L"x:number", L"1.5 null 2 100", L"sum(x for all)", L"3.5", 0x8},
    {L"x:number", L"1.5 null 2 100", L"avg(x for all)", L"1.75", 0x8},
    {L"x:long", L"1 null 2", L"sum(x for all)", L"3"},
    {L"x:number", L"1 null 2", L"sum(x * 2 + 1 for all)", L"8"},
    // Cumulative and ratio forms.
    {L"x:number", L"1 100 2 null 3", L"cumulativesum(x for all)", L"1|1|3|3|6", 0x2},
    {L"x:decimal(2)", L"1.5 2 null", L"cumsum(x for all)", L"1.50|3.50|3.50"},
    {L"x:number", L"1 1 2", L"cumulativesum(x for all distinct)", L"1|1|3"},
    {L"x:number", L"1 3", L"percent(x for all)", L"0.25|0.75"},
    {L"x:number", L"1 3", L"cumulativepercent(x for all)", L"0.25|1"},
    {L"x:number", L"0 0", L"percent(x for all)", L"null|null"},
};

class Aggregates : public ::testing::TestWithParam<Case> {};

TEST_P(Aggregates, OverInlineRows) {
  const Case& c = GetParam();
  Report report(Source(c.columns, c.rows, Compute(L"c", c.expression)));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare(c.leftOut);
  const std::wstring expected = c.expected;
  const std::wstring actual = expected.find(L'|') == std::wstring::npos ? report.Value(L"c", 0) : report.Values(L"c");
  EXPECT_EQ(Narrow(actual), Narrow(expected)) << Narrow(c.expression) << " over " << Narrow(c.rows);
}

INSTANTIATE_TEST_SUITE_P(Table, Aggregates, ::testing::ValuesIn(kCases));

// Equal aggregates share one entry; cumulative sums, ranked ones and the object
// range never do.
TEST(AggregateLists, EqualAggregatesShareAnEntry) {
  Report report(Source(L"x:number", L"1 2 3",
                       Compute(L"a", L"sum(x for all)") + Compute(L"b", L"sum(x for all) * 2") +
                           Compute(L"c", L"large(x, x, 1 for all)") + Compute(L"d", L"large(x, x, 1 for all)") +
                           Compute(L"e", L"sum(x for graph)") + Compute(L"f", L"sum(x for graph)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  const GVAggregateList* all = gvAggregateListOf(report.instance, GV_RANGE_ALL);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->count, 3);  // the sum once, the two LARGE apart
  const GVAggregateList* object = gvAggregateListOf(report.instance, GV_RANGE_OBJECT);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->count, 2);
  EXPECT_EQ(Narrow(report.Value(L"b", 0)), "12");
  EXPECT_EQ(Narrow(report.Value(L"d", 0)), "3");
  // Binding a bound tree again changes nothing.
  GVExprNode* bound = report.Expression(L"a");
  EXPECT_EQ(gvExprBindAggregates(report.instance, &bound), 0);
  EXPECT_EQ(gvAggregateListOf(report.instance, GV_RANGE_ALL)->count, 3);
}

// Once a list holds a cumulative sum, its entries are never shared again.
TEST(AggregateLists, NoSharingAfterACumulativeEntry) {
  Report report(Source(L"x:number", L"1 2",
                       Compute(L"a", L"cumulativesum(x for all)") + Compute(L"b", L"sum(x for all)") +
                           Compute(L"c", L"sum(x for all)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  const GVAggregateList* all = gvAggregateListOf(report.instance, GV_RANGE_ALL);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->count, 3);
  EXPECT_EQ(all->hasCumulative, 1);
  EXPECT_EQ(Narrow(report.Values(L"a")), "1|3");
  EXPECT_EQ(Narrow(report.Values(L"c")), "3|3");
}

// The object range is computed by the object that owns its rows.
TEST(AggregateLists, ObjectRangeOverTheRowsAnObjectHandsIn) {
  Report report(
      Source(L"x:number", L"1 2 3 4", Compute(L"c", L"sum(x for graph)") + Compute(L"d", L"count(x for crosstab)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  EXPECT_EQ(Narrow(report.Value(L"c", 0)), "null");  // nothing handed in yet
  gvEvaluateObjectAggregates(report.instance, 0, 2, 1, 3);
  EXPECT_EQ(Narrow(report.Value(L"c", 0)), "5");
  EXPECT_EQ(Narrow(report.Value(L"d", 0)), "2");
  gvEvaluateObjectAggregates(report.instance, 0, 1, 0, 4);
  EXPECT_EQ(Narrow(report.Value(L"c", 0)), "10");
  EXPECT_EQ(Narrow(report.Value(L"d", 0)), "2");  // outside the entries evaluated
}

// Sums and averages computed while the rows are grouped give what a walk over each group
// gives: left-out rows and null values are skipped, a group without values averages to null.
TEST(AggregateLists, GroupedSumsAndAveragesMatchTheWalkOverEachGroup) {
  Report report(
      Source(L"x:number", L"1 2 3 4 5 6 7", Compute(L"c", L"sum(x for graph)") + Compute(L"d", L"avg(x for graph)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare(1u << 1 | 1u << 6);        // rows 1 and 6 left out
  report.table()->primary->FreeItem(3, 1);  // row 3 holds no value
  const int32_t groupOf[] = {0, 0, 0, 1, 1, 1, 2};
  const char* expected[][2] = {{"4", "2"}, {"11", "5.5"}, {"0", "null"}};
  const int32_t starts[] = {0, 3, 6, 7};
  GVGroupedObjectAggregates grouped;
  ASSERT_TRUE(grouped.Begin(report.instance, 0, 2));
  for (int32_t r = 0; r < 7; ++r) grouped.Add(groupOf[r], r);
  for (int g = 0; g < 3; ++g) {
    grouped.Store(g);
    const std::string sum = Narrow(report.Value(L"c", 0)), average = Narrow(report.Value(L"d", 0));
    EXPECT_EQ(sum, expected[g][0]) << "group " << g;
    EXPECT_EQ(average, expected[g][1]) << "group " << g;
    gvEvaluateObjectAggregates(report.instance, 0, 2, starts[g], starts[g + 1]);
    EXPECT_EQ(Narrow(report.Value(L"c", 0)), sum) << "group " << g;
    EXPECT_EQ(Narrow(report.Value(L"d", 0)), average) << "group " << g;
  }
}

// The page range covers the shown rows; nothing shown is an empty range.
TEST(PageAggregates, CoverTheShownRows) {
  Report report(
      Source(L"x:number", L"1 2 3 4", Compute(L"p", L"sum(x for page)") + Compute(L"q", L"count(x for page)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVTableData* table = report.table();
  table->firstShownRow = 1;
  table->lastShownRow = 2;
  gvEvaluatePageAggregates(report.instance);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "5");
  EXPECT_EQ(Narrow(report.Value(L"q", 3)), "2");
  table->firstShownRow = 0;
  table->lastShownRow = -1;
  gvEvaluatePageAggregates(report.instance);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "0");
  EXPECT_EQ(Narrow(report.Value(L"q", 0)), "0");
}

// Redraw off: page aggregates keep their old values and the pending mark stays;
// reading recomputes the report-wide aggregates only; printing computes anyway.
TEST(PageAggregates, WaitWhileNothingCanBeSeen) {
  Report report(Source(L"x:number", L"1 2 3", Compute(L"p", L"sum(x for page)") + Compute(L"a", L"sum(x for all)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVInstance* instance = report.instance;
  report.table()->firstShownRow = 0;
  report.table()->lastShownRow = 2;
  gvEvaluatePageAggregates(instance);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "6");

  double ten = 10;
  ASSERT_EQ(gvItemSetDouble(report.table(), instance, 0, 1, 1, &ten), 0);
  instance->stateFlags |= GV_STATE_REDRAW_OFF;
  gvRecalcAggregatesAndPage(instance);
  EXPECT_NE(instance->stateFlags & GV_STATE_AGGREGATES_DUE, 0u);
  gvEvaluatePageAggregates(instance);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "6");   // kept
  EXPECT_EQ(Narrow(report.Value(L"a", 0)), "15");  // the reader caught up
  EXPECT_EQ(instance->stateFlags & GV_STATE_AGGREGATES_DUE, 0u);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "6");  // still the old page values

  instance->stateFlags |= GV_STATE_PRINTING;
  gvEvaluatePageAggregates(instance);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "15");
  instance->stateFlags &= ~(GV_STATE_PRINTING | GV_STATE_REDRAW_OFF);
}

// A hidden control window defers too; its page aggregates follow once shown.
TEST(PageAggregates, HiddenWindowDefers) {
  Report report(Source(L"x:number", L"1 2", Compute(L"p", L"sum(x for page)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVInstance* instance = report.instance;
  report.table()->lastShownRow = 1;
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  instance->window = window;
  gvEvaluatePageAggregates(instance);
  EXPECT_NE(instance->stateFlags & GV_STATE_AGGREGATES_DUE, 0u);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "0");  // from the first computation: nothing shown
  ShowWindow(window, SW_SHOWNA);
  gvEvaluatePageAggregates(instance);
  EXPECT_EQ(Narrow(report.Value(L"p", 0)), "3");
  instance->window = nullptr;
  DestroyWindow(window);
}

// Values changed through item access: the recalculation after a changed item
// brings the report-wide aggregates up to date.
TEST(KeptCurrent, AfterAValueChanges) {
  Report report(Source(L"x:number,s:char(5)", L"1 \"b\" 2 \"a\" 3 \"c\"",
                       Compute(L"total", L"sum(x for all)") + Compute(L"top", L"max(s for all)") +
                           Compute(L"share", L"x / sum(x for all)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  EXPECT_EQ(Narrow(report.Value(L"total", 0)), "6");
  EXPECT_EQ(Narrow(report.Value(L"top", 0)), "'c'");
  double forty = 40;
  ASSERT_EQ(gvItemSetDouble(report.table(), report.instance, 0, 2, 1, &forty), 0);
  ASSERT_EQ(gvItemSetString(report.table(), report.instance, 0, 1, 2, L"z"), 0);
  gvRecalcComputedValues(report.instance);
  EXPECT_EQ(Narrow(report.Value(L"total", 2)), "44");
  EXPECT_EQ(Narrow(report.Value(L"top", 1)), "'z'");
  EXPECT_EQ(Narrow(report.Value(L"share", 1)), "0.9090909091");
  // A text result that becomes null leaves no text behind.
  ASSERT_EQ(gvItemSetNull(report.table(), report.instance, 0, 1, 1, 2), 0);
  ASSERT_EQ(gvItemSetNull(report.table(), report.instance, 0, 1, 2, 2), 0);
  ASSERT_EQ(gvItemSetNull(report.table(), report.instance, 0, 1, 3, 2), 0);
  gvRecalcAggregates(report.instance);
  EXPECT_EQ(Narrow(report.Value(L"top", 0)), "null");
}

// An aggregate that only a describe evaluation added is computed once and then
// kept, until the report itself binds the same aggregate.
TEST(ComputeOnce, DescribeAggregatesFreezeUntilTheReportBindsThem) {
  Report report(Source(L"x:number", L"1 2", Compute(L"own", L"sum(x for all)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVInstance* instance = report.instance;
  GVExprContext* context = instance->exprContext;
  ASSERT_NE(context, nullptr);
  auto parse = [&](const wchar_t* text) {
    wchar_t error[256] = {};
    context->text = text;
    GVExprNode* tree = gvExprParse(context, 175, 0, error);
    EXPECT_NE(tree, nullptr) << Narrow(error);
    return tree;
  };
  auto value = [&](GVExprNode* tree) {
    GVEvalContext eval{};
    gvEvalContextInit(&eval, instance, 0, GV_EVAL_PRIMARY);
    GVEvalResult result{};
    gvEvalValue(tree, &eval, &result);
    std::wstring text = aggtest::Render(result);
    gvEvalResultRelease(instance, &result);
    return Narrow(text);
  };
  instance->viewFlags |= GV_VIEW_DESCRIBE_EVALUATING;
  GVExprNode* described = parse(L"max(x for all)");
  gvExprBindAggregates(instance, &described);
  gvRecalcAggregatesNow(instance);
  instance->viewFlags &= ~GV_VIEW_DESCRIBE_EVALUATING;
  EXPECT_EQ(value(described), "2");

  double nine = 9;
  ASSERT_EQ(gvItemSetDouble(report.table(), instance, 0, 1, 1, &nine), 0);
  gvRecalcAggregatesNow(instance);
  EXPECT_EQ(value(described), "2");                  // frozen
  EXPECT_EQ(Narrow(report.Value(L"own", 0)), "11");  // the report's own moves on

  GVExprNode* own = parse(L"max(x for all)");
  gvExprBindAggregates(instance, &own);
  gvRecalcAggregatesNow(instance);
  EXPECT_EQ(value(described), "9");
  EXPECT_EQ(value(own), "9");
  gvExprFree(instance, described);
  gvExprFree(instance, own);
}

// Result arrays are kept when their count matches and rebuilt otherwise.
TEST(ResultArrays, KeptWhenTheCountMatches) {
  Report report(Source(L"x:number", L"1 2", Compute(L"a", L"sum(x for all)") + Compute(L"b", L"min(x for all)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVInstance* instance = report.instance;
  const GVAggregateList* list = gvAggregateListOf(instance, GV_RANGE_ALL);
  ASSERT_NE(list, nullptr);
  GVAggregateResults* results = gvAggregateResultsAt(instance, GV_RANGE_ALL, 0, 0);
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(gvPrepareAggregateResults(instance, results, list), results);
  GVAggregateList empty{};
  EXPECT_EQ(gvPrepareAggregateResults(instance, nullptr, &empty), nullptr);
  EXPECT_EQ(gvEvaluateAggregateList(nullptr, list, results, 0, 2), list->count);
  EXPECT_EQ(gvEvaluateAggregateList(nullptr, nullptr, results, 0, 2), 0);
}

// Aggregates met unbound (an expression a describe request evaluates) are
// computed on the spot over their range.
TEST(Unbound, ExpressionTextsEvaluateTheirAggregates) {
  Report report(Source(L"x:number,g:char(2)", L"1 \"a\" 2 \"a\" 5 \"b\"",
                       L"group(level=1 header.height=0 trailer.height=0 by=(\"g\"))\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  const struct {
    const wchar_t* text;
    int32_t row;
    const wchar_t* expected;
  } cases[] = {
      {L"sum(x for all)", 0, L"8"},
      {L"sum(x for group 1)", 1, L"3"},
      {L"count(x for group 1)", 2, L"1"},
      {L"cumulativesum(x for all)", 1, L"3"},
  };
  for (const auto& c : cases) {
    wchar_t buffer[64] = {}, error[64] = {};
    EXPECT_EQ(gvEvalExpressionText(report.instance, c.text, c.row, buffer, 64, error, 64), 0) << Narrow(c.text);
    EXPECT_EQ(Narrow(buffer), Narrow(c.expected)) << Narrow(c.text);
  }
}

// The sorted values behind MEDIAN, MODE, LARGE and SMALL: nulls first, and a
// leading-null count of 0 when every entry is null.
TEST(SortedValues, NullsFirstAndTheirCount) {
  const struct {
    const wchar_t* rows;
    const wchar_t* sorted;
    uint32_t leadingNulls;
  } cases[] = {
      {L"3 null 1 null", L"null null 1 3", 2},
      {L"null null", L"null null", 0},
      {L"2 1", L"1 2", 0},
  };
  for (const auto& c : cases) {
    Report report(Source(L"x:number", c.rows, L""));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    wchar_t error[256] = {};
    report.instance->exprContext->text = L"median(x for all)";
    GVExprNode* value = gvExprParse(report.instance->exprContext, 175, 0, error);
    ASSERT_NE(value, nullptr) << Narrow(error);
    const GVExprNode* node = reinterpret_cast<GVExprValue*>(value)->tree;
    ASSERT_TRUE(node && gvIsAggregateToken(node->code));
    GVEvalContext context{};
    gvEvalContextInit(&context, report.instance, 0, GV_EVAL_PRIMARY);
    GVSortedValues* sorted = gvCollectSortedValues(
        node, &context, reinterpret_cast<const GVExprAggregate*>(node)->argument, 0, report.rows());
    ASSERT_NE(sorted, nullptr);
    std::wstring text;
    for (uint32_t i = 0; i < sorted->count; ++i) {
      const double v = sorted->entries[i]->value.number;
      text += (i ? L" " : L"") + (gvIsNoValue(v) ? std::wstring(L"null") : std::to_wstring(static_cast<int>(v)));
    }
    EXPECT_EQ(Narrow(text), Narrow(c.sorted));
    EXPECT_EQ(gvCountLeadingNulls(sorted), c.leadingNulls);
    EXPECT_LE(gvCompareSortedValues(sorted, sorted->entries[0], sorted->entries[sorted->count - 1]), 0);
    gvFreeSortedValues(&context, sorted);
    gvExprFree(report.instance, value);
  }
  EXPECT_EQ(gvCountLeadingNulls(nullptr), 0u);
  EXPECT_EQ(gvComputeAggregate(nullptr, nullptr, 0, 0, nullptr), 0);
}

}  // namespace
