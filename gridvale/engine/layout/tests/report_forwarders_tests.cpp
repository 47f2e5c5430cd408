// The report object's row heights and its forwarders to the query-mode manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/layout_state.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"

namespace {

// The fixture's report (detail height 30 pixels) with the given rows.
std::unique_ptr<layouttest::Report> ReportWith(const std::wstring& rows) {
  layouttest::Parts parts;
  parts.rows = rows;
  return std::make_unique<layouttest::Report>(parts);
}

TEST(RowHeights, OwnHeightsOnlyWhenRowsCarryThem) {
  const auto made = ReportWith(L"\"a\" 1, \"b\" 2, \"c\" 3");
  layouttest::Report& report = *made;
  ASSERT_TRUE(report.ok()) << layouttest::Narrow(report.error);
  GVGridvale* gv = report.report();
  // The height of 45 is stored while the row-height mode is still off, so the first loop proves
  // that storing a height alone changes nothing: row 1 still answers 30.
  ASSERT_EQ(1, gvSetRowDetailHeight(report.instance, 1, 45));
  const int32_t rows[] = {-1, 0, 1, 2, 3};
  for (int32_t row : rows) EXPECT_EQ(30, gv->RowHeight(row)) << "row " << row << " without own heights";
  // With the flag set, row 1 answers its stored 45. Rows 0 and 2 were given no height of their own
  // and fall back to 30, as do -1 and 3, which lie outside the three rows.
  report.instance->modeFlags |= GV_LAYOUT_MODE_ROW_HEIGHTS;
  const int32_t expected[] = {30, 30, 45, 30, 30};  // -1 and a row past the end: the detail band's
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(expected[i], gv->RowHeight(rows[i])) << "row " << rows[i];
}

TEST(QueryForwarders, ReachTheQueryModeOfTheReport) {
  const auto made = ReportWith(L"\"a\" 1, \"b\" 2");
  layouttest::Report& report = *made;
  ASSERT_TRUE(report.ok()) << layouttest::Narrow(report.error);
  GVGridvale* gv = report.report();
  EXPECT_EQ(nullptr, gv->QueryWhereText());
  EXPECT_EQ(nullptr, gv->QuerySortText());
  int column = -1;
  int32_t row = -1;
  wchar_t name[40] = {};
  EXPECT_EQ(0, gv->CheckRequiredCriteria(&column, &row, name, std::size(name), 0, 1));
  // The same call enters and leaves query mode, so the state flag is read after each toggle. The
  // criteria rows are counted in between, while the mode is on.
  ASSERT_EQ(1, gv->ToggleQueryMode(0));
  EXPECT_NE(0u, report.instance->stateFlags & GV_STATE_QUERY_MODE);
  EXPECT_GE(gv->QueryCriteriaRowCount(), 1);
  ASSERT_EQ(1, gv->ToggleQueryMode(0));
  EXPECT_EQ(0u, report.instance->stateFlags & GV_STATE_QUERY_MODE);
}

}  // namespace
