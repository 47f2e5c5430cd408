// Groups over inline rows: group aggregates with their breaks, break comparisons,
// the group sort, results kept current and the deferral of regrouping.
#include <gtest/gtest.h>

#include <string>

#include "expr/expr_parser.h"
#include "model/tests/agg_fixture.h"
#include "rowstore/item_access.h"

using aggtest::Compute;
using aggtest::Narrow;
using aggtest::Report;
using aggtest::Source;

namespace {

std::wstring Group(int level, const std::wstring& by, const std::wstring& sort = L"") {
  std::wstring text = L"group(level=" + std::to_wstring(level) + L" header.height=0 trailer.height=0 by=(" + by + L")";
  if (!sort.empty()) text += L" sort=\"" + sort + L"\"";
  return text + L")\r\n";
}

struct GroupCase {
  const wchar_t* columns;
  const wchar_t* rows;
  const wchar_t* groups;  // 1: by g; 2: by g, then by h
  const wchar_t* expression;
  const wchar_t* expected;  // the value at every row
};

const GroupCase kGroupCases[] = {
    {L"g:char(2),x:number", L"\"A\" 1 \"A\" 2 \"B\" 3 \"B\" 4 \"B\" 5", L"1", L"sum(x for group 1)", L"3|3|12|12|12"},
    {L"g:char(2),x:number", L"\"A\" 1 \"A\" 2 \"B\" 3 \"B\" 4 \"B\" 5", L"1", L"count(x for group 1)", L"2|2|3|3|3"},
    {L"g:char(2),x:number", L"\"A\" 1 \"A\" 2 \"B\" 3 \"B\" 4 \"B\" 5", L"1", L"cumulativesum(x for group 1)",
     L"1|3|3|7|12"},
    {L"g:char(2),x:number", L"\"A\" 1 \"A\" 2 \"B\" 3 \"B\" 4 \"B\" 5", L"1", L"x / sum(x for group 1)",
     L"0.3333333333|0.6666666667|0.25|0.3333333333|0.4166666667"},
    {L"g:char(2),x:number", L"\"A\" 1 \"A\" 2 \"B\" 3", L"1", L"sum(x for all) - sum(x for group 1)", L"3|3|3"},
    {L"g:char(2),s:char(2)", L"\"A\" \"q\" \"A\" \"r\" \"B\" null", L"1", L"max(s for group 1)", L"'r'|'r'|null"},
    // Two nulls are one group; texts that differ in case are not.
    {L"g:char(2),x:number", L"null 1 null 2 \"A\" 3", L"1", L"sum(x for group 1)", L"3|3|3"},
    {L"g:char(2),x:number", L"\"a\" 1 \"A\" 2", L"1", L"sum(x for group 1)", L"1|2"},
    {L"g:number,x:number", L"null 1 null 2 7 3", L"1", L"sum(x for group 1)", L"3|3|3"},
    // A change of the outer group starts a new run of the inner one.
    {L"g:char(2),h:char(2),x:number", L"\"A\" \"p\" 1 \"A\" \"p\" 2 \"B\" \"p\" 3", L"2", L"sum(x for group 2)",
     L"3|3|3"},
    {L"g:char(2),h:char(2),x:number", L"\"A\" \"p\" 1 \"A\" \"q\" 2 \"A\" \"q\" 4", L"2", L"sum(x for group 2)",
     L"1|6|6"},
    {L"g:char(2),h:char(2),x:number", L"\"A\" \"p\" 1 \"A\" \"q\" 2 \"A\" \"q\" 4", L"2", L"sum(x for group 1)",
     L"7|7|7"},
};

class GroupAggregates : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupAggregates, FollowTheBreaks) {
  const GroupCase& c = GetParam();
  std::wstring groups = Group(1, L"\"g\"");
  if (std::wstring(c.groups) == L"2") groups += Group(2, L"\"h\"");
  Report report(Source(c.columns, c.rows, groups + Compute(L"c", c.expression)));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  EXPECT_EQ(Narrow(report.Values(L"c")), Narrow(c.expected)) << Narrow(c.expression) << " over " << Narrow(c.rows);
}

INSTANTIATE_TEST_SUITE_P(Table, GroupAggregates, ::testing::ValuesIn(kGroupCases));

// The break records: where runs start and end, outermost group first.
TEST(GroupBreaks, RecordWhereRunsStartAndEnd) {
  Report report(Source(L"g:char(2),h:char(2)", L"\"A\" \"p\" \"A\" \"q\" \"B\" \"q\" \"B\" \"q\"",
                       Group(1, L"\"g\"") + Group(2, L"\"h\"")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVGroupNode* outer = gvGroupNodeAt(report.instance, 0);
  GVGroupNode* inner = gvGroupNodeAt(report.instance, 1);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  const struct {
    GVGroupNode* starting;
    GVGroupNode* ending;
  } expected[] = {{outer, inner}, {inner, outer}, {outer, nullptr}, {nullptr, outer}};
  for (int r = 0; r < 4; ++r) {
    GVGroupRowRecord* record = gvRowGroupRecord(report.instance, r);
    ASSERT_NE(record, nullptr) << "row " << r;
    EXPECT_EQ(record->starting, expected[r].starting) << "row " << r;
    EXPECT_EQ(record->ending, expected[r].ending) << "row " << r;
    EXPECT_NE(record->startArray, nullptr);
    EXPECT_NE(record->endArray, nullptr);
  }
  EXPECT_EQ(gvRowGroupRecord(report.instance, 99), nullptr);
  GVGroupRowRecord bare{};
  gvAllocGroupRowArrays(nullptr, report.instance);
  gvAllocGroupRowArrays(&bare, nullptr);
  EXPECT_EQ(bare.startArray, nullptr);
}

// A break expression at two rows: 0 for equal values (two nulls are equal).
TEST(BreakComparisons, ByTheKindOfTheExpression) {
  Report report(Source(
      L"s:char(5),n:number,d:date,t:time,c:decimal(2)",
      L"\"a\", null, 2024-01-01, 10:00, 1.5, \"A\", null, 2024-01-01, 11:00, 1.50, \"a\", 3, null, 10:00, null", L""));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVExprContext* context = report.instance->exprContext;
  ASSERT_NE(context, nullptr);
  const struct {
    const wchar_t* text;
    uint16_t expected;  // the typed value's code
    int32_t a, b;
    bool differs;
  } cases[] = {
      {L"s", 37, 0, 1, true},                            // case tells
      {L"s", 37, 0, 2, false}, {L"n", 35, 0, 1, false},  // null and null
      {L"n", 35, 1, 2, true},                            // null and a value
      {L"d", 41, 0, 1, false}, {L"d", 41, 1, 2, true},      {L"t", 40, 0, 1, true},
      {L"t", 40, 0, 2, false}, {L"c", 299, 0, 1, false},     // 1.5 and 1.50
      {L"c", 299, 1, 2, true}, {L"n > 1", 34, 1, 2, false},  // booleans never break
  };
  for (const auto& c : cases) {
    wchar_t error[256] = {};
    context->text = c.text;
    GVExprNode* tree = gvExprParse(context, 175, 0, error);
    ASSERT_NE(tree, nullptr) << Narrow(error);
    EXPECT_EQ(tree->code, c.expected) << Narrow(c.text);
    GVEvalContext eval{};
    gvEvalContextInit(&eval, report.instance, 0, GV_EVAL_PRIMARY);
    EXPECT_EQ(gvCompareExprAtRows(tree, &eval, c.a, c.b) != 0, c.differs) << Narrow(c.text) << " " << c.a << "/" << c.b;
    EXPECT_EQ(eval.row, c.b);
    EXPECT_EQ(gvGroupExprDiffers(tree, &eval, c.a, c.b), c.differs ? 1 : 0);
    gvExprFreeTree(report.instance->pool, tree);
  }
  GVEvalContext eval{};
  gvEvalContextInit(&eval, report.instance, 0, GV_EVAL_PRIMARY);
  EXPECT_EQ(gvCompareExprAtRows(nullptr, &eval, 0, 1), -1);
}

// Rows in column order as text, for the sort tests.
std::wstring Column(Report& report, int column) {
  std::wstring out;
  for (int32_t r = 0; r < report.rows(); ++r) {
    if (r) out += L" ";
    out += report.Text(r, column);
  }
  return out;
}

struct SortCase {
  const wchar_t* groups;
  const wchar_t* rows;      // g, h, id
  const wchar_t* expected;  // the id column after the sort
};

const SortCase kSortCases[] = {
    // Runs of one group ordered by its key, descending; rows keep their order in a run.
    {L"g:g D", L"\"A\" \"p\" \"1\" \"B\" \"p\" \"2\" \"B\" \"q\" \"3\" \"C\" \"p\" \"4\"", L"4 2 3 1"},
    {L"g:g A", L"\"B\" \"p\" \"1\" \"A\" \"p\" \"2\" \"C\" \"q\" \"3\"", L"2 1 3"},
    // No sort key: never reordered.
    {L"g:", L"\"B\" \"p\" \"1\" \"A\" \"p\" \"2\" \"C\" \"q\" \"3\"", L"1 2 3"},
    // Outer descending by its key, the inner groups without a key keep their order.
    {L"g:g D|h:", L"\"A\" \"z\" \"1\" \"A\" \"y\" \"2\" \"B\" \"x\" \"3\" \"B\" \"w\" \"4\"", L"3 4 1 2"},
    // Inner sorted within each outer run.
    {L"g:|h:h A", L"\"A\" \"z\" \"1\" \"A\" \"y\" \"2\" \"B\" \"x\" \"3\" \"B\" \"w\" \"4\"", L"2 1 4 3"},
};

class GroupSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(GroupSort, OrdersRunsByTheirKeys) {
  const SortCase& c = GetParam();
  std::wstring groups;
  int level = 1;
  std::wstring definitions = c.groups;
  size_t start = 0;
  while (start <= definitions.size()) {
    size_t bar = definitions.find(L'|', start);
    if (bar == std::wstring::npos) bar = definitions.size();
    const std::wstring definition = definitions.substr(start, bar - start);
    const size_t colon = definition.find(L':');
    groups += Group(level++, L"\"" + definition.substr(0, colon) + L"\"", definition.substr(colon + 1));
    start = bar + 1;
  }
  Report report(Source(L"g:char(2),h:char(2),id:char(2)", c.rows, groups + Compute(L"n", L"count(id for group 1)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();  // regroups with the sort flag
  EXPECT_EQ(Narrow(Column(report, 3)), Narrow(c.expected)) << Narrow(c.groups);
  // The breaks and group aggregates follow the new order.
  const std::wstring first = report.Text(0, 1);
  int32_t run = 0;
  while (run < report.rows() && report.Text(run, 1) == first) ++run;
  EXPECT_EQ(Narrow(report.Value(L"n", 0)), std::to_string(run));
}

INSTANTIATE_TEST_SUITE_P(Table, GroupSort, ::testing::ValuesIn(kSortCases));

// Group results follow a changed value with the recalculation after a changed
// item; a text result that becomes null leaves no text in any row of the group.
TEST(GroupResults, KeptCurrentAfterAValueChanges) {
  Report report(
      Source(L"g:char(2),x:number,s:char(2)", L"\"A\" 1 \"p\" \"A\" 2 null \"B\" 3 \"q\"",
             Group(1, L"\"g\"") + Compute(L"sum", L"sum(x for group 1)") + Compute(L"top", L"max(s for group 1)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  EXPECT_EQ(Narrow(report.Values(L"sum")), "3|3|3");
  EXPECT_EQ(Narrow(report.Values(L"top")), "'p'|'p'|'q'");
  double ten = 10;
  ASSERT_EQ(gvItemSetDouble(report.table(), report.instance, 0, 2, 2, &ten), 0);
  ASSERT_EQ(gvItemSetNull(report.table(), report.instance, 0, 1, 1, 3), 0);
  gvRecalcComputedValues(report.instance);
  EXPECT_EQ(Narrow(report.Values(L"sum")), "11|11|3");
  EXPECT_EQ(Narrow(report.Values(L"top")), "null|null|'q'");
  // A changed group value moves a row into the next run.
  ASSERT_EQ(gvItemSetString(report.table(), report.instance, 0, 2, 1, L"B"), 0);
  gvRecalcComputedValues(report.instance);
  EXPECT_EQ(Narrow(report.Values(L"sum")), "1|13|13");
  // Recomputed from the recorded breaks, the values are the same.
  gvRecomputeGroupAggregates(report.instance);
  EXPECT_EQ(Narrow(report.Values(L"sum")), "1|13|13");
  // The per-row arrays can be freed; the reader then finds none.
  GVRowLayout* layout = gvRowOwnLayout(report.table(), report.table()->primary->RowAt(1));
  gvFreeRowGroupResults(report.instance, layout);
  EXPECT_EQ(gvRowGroupResults(layout, 0), nullptr);
  EXPECT_EQ(Narrow(report.Value(L"sum", 1)), "null");
}

// While redraw is off regrouping waits; the no-deferral flag computes anyway.
TEST(GroupResults, RegroupingWaitsWhileRedrawIsOff) {
  Report report(
      Source(L"g:char(2),x:number", L"\"A\" 1 \"B\" 2", Group(1, L"\"g\"") + Compute(L"sum", L"sum(x for group 1)")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVInstance* instance = report.instance;
  ASSERT_EQ(gvItemSetString(report.table(), instance, 0, 2, 1, L"A"), 0);
  instance->stateFlags |= GV_STATE_REDRAW_OFF;
  EXPECT_EQ(gvRecalcAndRegroup(instance), 0);
  EXPECT_NE(instance->stateFlags & GV_STATE_AGGREGATES_DUE, 0u);
  EXPECT_EQ(Narrow(report.Values(L"sum")), "1|2");
  gvRecalcComputedValues(instance);
  EXPECT_EQ(Narrow(report.Values(L"sum")), "1|2");
  instance->stateFlags |= GV_STATE_PRINTING;
  gvRecalcAndRegroup(instance);
  EXPECT_EQ(instance->stateFlags & GV_STATE_AGGREGATES_DUE, 0u);
  EXPECT_EQ(Narrow(report.Values(L"sum")), "3|3");
  instance->stateFlags &= ~(GV_STATE_PRINTING | GV_STATE_REDRAW_OFF);
  EXPECT_EQ(gvHasAggregates(instance), 0);  // only group aggregates
  EXPECT_EQ(gvRecalcDeferred(nullptr), 0);
}

}  // namespace
