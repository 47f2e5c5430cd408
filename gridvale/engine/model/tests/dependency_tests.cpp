// Expression dependencies, repaint scheduling and sparse columns over compiled
// reports with inline rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "expr/deps.h"
#include "expr/expr_parser.h"
#include "expr/sparse.h"
#include "model/tests/agg_fixture.h"

using aggtest::Compute;
using aggtest::Narrow;
using aggtest::Report;
using aggtest::Source;

namespace {

// The gobs of a list, in list order.
std::vector<GVGobRecord*> Gobs(const GVExprDependency* list) {
  std::vector<GVGobRecord*> gobs;
  for (; list; list = list->next) gobs.push_back(list->gob);
  return gobs;
}

bool Holds(const GVExprDependency* list, GVGobRecord* gob) {
  for (; list; list = list->next)
    if (list->gob == gob) return true;
  return false;
}

const GVExprDependency* EntryOf(const GVExprDependency* list, GVGobRecord* gob) {
  for (; list; list = list->next)
    if (list->gob == gob) return list;
  return nullptr;
}

// Which lists each kind of expression lands in.
struct ListCase {
  const wchar_t* expression;
  const wchar_t* band;
  bool column, shown, clock, rowSet, currentRow;
};

const ListCase kListCases[] = {
    {L"price * 2", L"detail", true, false, false, false, false},
    {L"price", L"header", true, true, false, false, false},
    {L"price", L"footer", true, true, false, false, false},
    {L"today()", L"detail", false, false, true, false, false},
    {L"string(now())", L"detail", false, false, true, false, false},
    {L"rowcount()", L"detail", false, false, false, true, false},
    {L"page()", L"detail", false, true, false, true, false},
    {L"getrow()", L"detail", false, true, false, true, false},
    {L"currentrow()", L"detail", false, false, false, false, true},
    {L"sum(price for all)", L"summary", true, false, false, true, false},
    {L"sum(price for page)", L"footer", true, true, false, true, false},
    {L"if(price > 1, 'a', 'b')", L"detail", true, false, false, false, false},
    {L"case(price when 1 then 'a' else 'b')", L"detail", true, false, false, false, false},
    {L"1 + 2", L"detail", false, false, false, false, false},
};

class DependencyLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(DependencyLists, TakeTheGobsThatReadTheirSource) {
  const ListCase& c = GetParam();
  Report report(Source(L"price:number,name:char(5)", L"1 \"a\" 2 \"b\"", Compute(L"c", c.expression, c.band)));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVGobRecord* gob = report.Gob(L"c");
  ASSERT_NE(gob, nullptr);
  GVInstance* instance = report.instance;
  const std::string expression = Narrow(c.expression);
  const char* text = expression.c_str();
  EXPECT_EQ(Holds(gvColumnDependencies(report.table(), 1), gob), c.column) << text;
  EXPECT_FALSE(Holds(gvColumnDependencies(report.table(), 2), gob)) << text;
  EXPECT_EQ(Holds(gvShownRowDependencies(instance), gob), c.shown) << text;
  EXPECT_EQ(Holds(gvClockDependencies(instance), gob), c.clock) << text;
  EXPECT_EQ(Holds(gvRowSetDependencies(report.table()), gob), c.rowSet) << text;
  EXPECT_EQ(Holds(gvCurrentRowDependencies(instance), gob), c.currentRow) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, DependencyLists, ::testing::ValuesIn(kListCases));

// Linking, merging at the head, the other-row flag, removing.
TEST(Dependencies, LinkMergeAndRemove) {
  Report report(Source(L"price:number,name:char(5)", L"1 \"a\" 2 \"b\"",
                       Compute(L"a", L"price + price[-1]") + Compute(L"b", L"price * 2") +
                           L"text(band=background text=\"x\" x=\"0\" y=\"0\" height=\"10\" width=\"10\" name=t)\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVGobRecord* a = report.Gob(L"a");
  GVGobRecord* b = report.Gob(L"b");
  GVGobRecord* t = report.Gob(L"t");
  ASSERT_TRUE(a && b && t);
  const GVExprDependency* price = gvColumnDependencies(report.table(), 1);
  EXPECT_EQ(Gobs(price), (std::vector<GVGobRecord*>{b, a}));  // one entry per gob, newest first
  ASSERT_NE(EntryOf(price, a), nullptr);
  EXPECT_NE(EntryOf(price, a)->flags & GV_DEP_OTHER_ROW, 0);
  EXPECT_EQ(EntryOf(price, b)->flags & GV_DEP_OTHER_ROW, 0);
  EXPECT_TRUE(Holds(gvShownRowDependencies(report.instance), t));  // every background gob

  // Registering again merges with the head entry of the gob.
  gvExprDependsAddGob(report.instance, b);
  EXPECT_EQ(Gobs(gvColumnDependencies(report.table(), 1)).size(), 2u);

  void* head = nullptr;
  EXPECT_EQ(gvExprDependsLink(&head, a, report.instance, 4), gvExprDependsLink(&head, a, report.instance, 8));
  EXPECT_EQ(static_cast<GVExprDependency*>(head)->flags, 12);
  EXPECT_EQ(gvExprDependsLink(nullptr, a, report.instance, 0), nullptr);

  gvExprDependsRemoveGob(report.instance, a);
  EXPECT_EQ(Gobs(gvColumnDependencies(report.table(), 1)), (std::vector<GVGobRecord*>{b}));
  EXPECT_EQ(gvColumnDependencies(report.table(), 1)->previous, nullptr);
  gvExprDependsRemoveGob(report.instance, t);
  EXPECT_FALSE(Holds(gvShownRowDependencies(report.instance), t));
  gvExprDependsRemoveGob(report.instance, nullptr);
  gvExprDependsAddGob(report.instance, nullptr);
  gvExprDependsAddExpr(report.instance, b, nullptr);
}

// Computed fields that name each other are registered without endless recursion,
// and each reads what the other reads.
TEST(Dependencies, NamedValuesThatReferToEachOther) {
  Report report(Source(L"price:number,qty:number", L"1 2", Compute(L"first", L"1") + Compute(L"second", L"2")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGobRecord* first = report.Gob(L"first");
  GVGobRecord* second = report.Gob(L"second");
  ASSERT_TRUE(first && second);
  GVExprContext* context = report.instance->exprContext;
  auto reparse = [&](GVGobRecord* gob, const wchar_t* text) {
    wchar_t error[256] = {};
    context->text = text;
    GVExprNode* value = gvExprParse(context, 175, 0, error);
    ASSERT_NE(value, nullptr) << Narrow(error);
    reinterpret_cast<GVComputeGobRecord*>(gob)->expression = value;
  };
  reparse(first, L"price + second");
  reparse(second, L"qty + first");
  report.Prepare();
  EXPECT_TRUE(Holds(gvColumnDependencies(report.table(), 1), first));
  EXPECT_TRUE(Holds(gvColumnDependencies(report.table(), 2), first));
  EXPECT_TRUE(Holds(gvColumnDependencies(report.table(), 1), second));
  EXPECT_TRUE(Holds(gvColumnDependencies(report.table(), 2), second));
}

// A computed column shown by a column gob: the entries made meanwhile name the
// column, and an aggregate in it marks the column.
TEST(Dependencies, ComputedColumns) {
  const std::wstring table =
      L"release 17;\r\ndetail(height=20)\r\ntable(column=(type=number name=price dbname=\"price\") "
      L"column=(name=share compute=\"price / sum(price for all)\") column=(type=number name=qty dbname=\"qty\") "
      L"retrieve=\"select 1\")\r\ndata(1 5 3 6)\r\ncolumn(band=detail id=2 x=\"0\" y=\"0\" height=\"10\" width=\"10\" "
      L"name=c_share)\r\n";
  Report computed(table);
  ASSERT_TRUE(computed.ok()) << Narrow(computed.error);
  computed.Prepare();
  GVGobRecord* gob = computed.Gob(L"c_share");
  ASSERT_NE(gob, nullptr);
  const GVExprDependency* entry = EntryOf(gvColumnDependencies(computed.table(), 1), gob);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->column, 2);
  EXPECT_NE(computed.table()->columns[2].flags & GV_COLF_HOLDS_AGGREGATE, 0);
  EXPECT_TRUE(Holds(gvColumnDependencies(computed.table(), 2), gob));
  EXPECT_TRUE(Holds(gvRowSetDependencies(computed.table()), gob));
}

// What a repaint schedules, by band; the no-invalidation bit holds back gob areas
// and list repaints, not the whole-window repaints of summary and group bands.
std::vector<std::pair<const GVGobRecord*, int32_t>>& Repaints() {
  static std::vector<std::pair<const GVGobRecord*, int32_t>> repaints;
  return repaints;
}
void Observe(GVInstance*, const GVGobRecord* gob, int32_t row) { Repaints().push_back({gob, row}); }

class Repainting : public ::testing::Test {
 protected:
  void SetUp() override {
    Repaints().clear();
    gvSetRepaintObserver(&Observe);
  }
  void TearDown() override { gvSetRepaintObserver(nullptr); }
};

TEST_F(Repainting, ExactlyTheRowsWhereTheGobIsShown) {
  Report report(Source(L"price:number", L"1 2 3 4",
                       Compute(L"d", L"price * 2") + Compute(L"o", L"price[-1]") + Compute(L"h", L"price", L"header") +
                           Compute(L"f", L"price", L"footer") + Compute(L"s", L"sum(price for all)", L"summary")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVTableData* table = report.table();
  table->firstShownRow = 1;
  table->lastShownRow = 2;
  GVGobRecord* d = report.Gob(L"d");
  GVGobRecord* o = report.Gob(L"o");
  GVGobRecord* h = report.Gob(L"h");
  GVGobRecord* f = report.Gob(L"f");
  GVGobRecord* s = report.Gob(L"s");
  using Log = std::vector<std::pair<const GVGobRecord*, int32_t>>;

  gvInvalidateGob(report.instance, d, 2, 1);
  EXPECT_EQ(Repaints(), (Log{{d, 2}}));
  Repaints().clear();
  gvInvalidateGob(report.instance, d, -1, 1);
  EXPECT_EQ(Repaints(), (Log{{d, 1}, {d, 2}}));
  Repaints().clear();
  gvInvalidateGob(report.instance, d, 9, 1);  // beyond the rows: the last row
  EXPECT_EQ(Repaints(), (Log{{d, 3}}));
  Repaints().clear();
  gvInvalidateGob(report.instance, h, 3, 1);
  gvInvalidateGob(report.instance, f, 3, 1);
  gvInvalidateGob(report.instance, s, 3, 1);
  EXPECT_EQ(Repaints(), (Log{{h, 1}, {f, 2}, {nullptr, -1}}));

  // A changed price in row 3 repaints the gobs that read it: d in that row only, o
  // (reading another row) the whole window, h and f in their shown rows.
  Repaints().clear();
  gvInvalidateGobList(report.instance, gvColumnDependencies(table, 1), 3);
  const Log log = Repaints();
  auto has = [&](const GVGobRecord* gob, int32_t row) {
    return std::find(log.begin(), log.end(), std::pair<const GVGobRecord*, int32_t>(gob, row)) != log.end();
  };
  EXPECT_TRUE(has(d, 3));
  EXPECT_TRUE(has(o, 3));
  EXPECT_TRUE(has(nullptr, -1));
  EXPECT_TRUE(has(h, 1));
  EXPECT_TRUE(has(f, 2));
  EXPECT_FALSE(has(d, 1));

  // Redraw off: list repaints do nothing, gob areas neither; the summary band
  // still repaints the window.
  report.instance->stateFlags |= GV_STATE_REDRAW_OFF;
  Repaints().clear();
  gvInvalidateGobList(report.instance, gvColumnDependencies(table, 1), 3);
  gvInvalidateGob(report.instance, d, 1, 1);
  EXPECT_TRUE(Repaints().empty());
  gvInvalidateGob(report.instance, s, 1, 1);
  EXPECT_EQ(Repaints(), (Log{{nullptr, -1}}));
  report.instance->stateFlags &= ~GV_STATE_REDRAW_OFF;

  // No rows shown: a detail gob has nothing to repaint.
  table->lastShownRow = -1;
  Repaints().clear();
  gvInvalidateGob(report.instance, d, -1, 1);
  gvInvalidateGob(report.instance, nullptr, 1, 1);
  EXPECT_TRUE(Repaints().empty());
}

// Sparse columns: a repeated value is painted only at the top of its run; the
// list is hierarchical.
struct SparseCase {
  const wchar_t* names;  // the sparse list, tab-separated
  const wchar_t* rows;   // dept, name
  int32_t row;
  const wchar_t* hidden;  // for each listed object: 1 hidden, 0 painted
};

const SparseCase kSparseCases[] = {
    {L"dept", L"1 \"x\" 1 \"x\" 2 \"x\"", 1, L"1"},
    {L"dept", L"1 \"x\" 1 \"x\" 2 \"x\"", 2, L"0"},
    {L"dept\tname", L"1 \"x\" 1 \"x\" 2 \"x\"", 2, L"00"},
    {L"name\tdept", L"1 \"x\" 1 \"x\" 2 \"x\"", 2, L"10"},
    {L"name\tdept", L"1 \"x\" 1 \"x\" 2 \"x\"", 1, L"11"},
    {L"name", L"1 \"a\" 1 \"A\"", 1, L"0"},  // case tells
    {L"name", L"1 null 1 null", 1, L"1"},    // two nulls are equal
    {L"name", L"1 null 1 \"x\"", 1, L"0"},
    {L"name\tlabel", L"1 \"x\" 1 \"x\"", 1, L"11"},
    {L"label", L"1 null 1 \"x\"", 1, L"0"},  // a computed text that appears
    {L"dept", L"1 \"x\" 1 \"x\"", 0, L"0"},  // the first row shows everything
};

class SparseColumns : public ::testing::TestWithParam<SparseCase> {};

TEST_P(SparseColumns, PaintAValueOnceAtTheTopOfItsRun) {
  const SparseCase& c = GetParam();
  Report report(Source(L"dept:number,name:char(5)", c.rows,
                       L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"10\" width=\"10\" name=dept)\r\n"
                       L"column(band=detail id=2 x=\"0\" y=\"0\" height=\"10\" width=\"10\" name=name)\r\n" +
                           Compute(L"label", L"name") + L"sparse(names=\"" + c.names + L"\")\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVInstance* instance = report.instance;
  report.table()->firstShownRow = 0;
  ASSERT_EQ(instance->sparseCount, std::wstring(c.hidden).size());
  gvComputeSparseRow(instance, c.row);
  std::wstring hidden;
  for (uint16_t i = 0; i < instance->sparseCount; ++i)
    hidden += (instance->sparseList[i]->flags & GV_GOB_FLAG_SPARSE_HIDDEN) ? L'1' : L'0';
  EXPECT_EQ(Narrow(hidden), Narrow(c.hidden)) << Narrow(c.names) << " row " << c.row;
}

INSTANTIATE_TEST_SUITE_P(Table, SparseColumns, ::testing::ValuesIn(kSparseCases));

// The first shown row and the first row of a group show every sparse object, except
// in the crosstab style for groups.
TEST(SparseColumns, FirstShownRowAndGroupStarts) {
  Report report(Source(L"dept:number,g:char(2)", L"1 \"a\" 1 \"a\" 1 \"b\"",
                       L"group(level=1 header.height=0 trailer.height=0 by=(\"g\"))\r\n"
                       L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"10\" width=\"10\" name=dept)\r\n"
                       L"sparse(names=\"dept\")\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.Prepare();
  GVInstance* instance = report.instance;
  GVGobRecord* dept = instance->sparseList[0];
  report.table()->firstShownRow = 1;
  gvComputeSparseRow(instance, 1);
  EXPECT_EQ(dept->flags & GV_GOB_FLAG_SPARSE_HIDDEN, 0);
  report.table()->firstShownRow = 0;
  gvComputeSparseRow(instance, 1);
  EXPECT_NE(dept->flags & GV_GOB_FLAG_SPARSE_HIDDEN, 0);
  gvComputeSparseRow(instance, 2);  // a new group starts
  EXPECT_EQ(dept->flags & GV_GOB_FLAG_SPARSE_HIDDEN, 0);
  instance->presentationStyle = GV_PRESENTATION_CROSSTAB;
  gvComputeSparseRow(instance, 2);
  EXPECT_NE(dept->flags & GV_GOB_FLAG_SPARSE_HIDDEN, 0);
}

}  // namespace
