// The shown rows of a laid-out report: the first and last shown row for a table of
// scroll positions, client heights and row layouts (plain rows, N-up lines, rows that
// take no room), whatever rows were shown before, and while rows are added below them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "layout/tests/layout_fixture.h"
#include "rowdata/visible_rows.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;
using layouttest::Rows;

namespace {

struct ShownCase {
  const char* name;
  const wchar_t* report;  // gridvale clause attributes
  int32_t rows;
  const char* noRoom;  // '0' at a row that takes no height, else '.'; empty: none
  int32_t topRow;
  int32_t clientHeight;
  int32_t first, last;  // expected
};

// The bands: header 20, detail 30, footer 5 pixels, so the area is the client height
// less 25.
const ShownCase kShown[] = {
    {"top of plain rows, area of exact rows", L"", 40, "", 0, 25 + 90, 0, 2},
    {"top of plain rows, a row cut by the bottom", L"", 40, "", 0, 25 + 100, 0, 2},
    {"scrolled plain rows", L"", 40, "", 10, 25 + 95, 10, 12},
    {"scrolled to the end", L"", 40, "", 38, 25 + 300, 38, 39},
    {"an area smaller than a row", L"", 40, "", 5, 25 + 10, 5, 5},
    {"no area", L"", 40, "", 5, 0, 5, 5},
    {"every row fits", L"", 6, "", 0, 25 + 600, 0, 5},
    {"three rows per line", L"rows_per_detail=3", 40, "", 9, 25 + 70, 9, 14},
    {"three rows per line, the last line partly filled", L"rows_per_detail=3", 40, "", 36, 25 + 300, 36, 39},
    {"rows without room before the top row's line", L"", 40, "....00.", 6, 25 + 60, 4, 7},
    {"rows without room at the bottom count as rows of the detail's height", L"", 40, "........00", 6, 25 + 60, 6, 7},
    {"the top row takes no room: the row of its line that does", L"", 40, "...0", 3, 25 + 60, 4, 5},
};

// Rows that take no room are given height 0 and the rows after them move up.
void TakeRoomAway(Report& report, const char* noRoom) {
  int32_t y = 0;
  for (int32_t r = 0; r < report.rows(); ++r) {
    GVRowLayout* layout = report.Layout(r);
    const bool none = r < static_cast<int32_t>(std::char_traits<char>::length(noRoom)) && noRoom[r] == '0';
    const int32_t across = report.instance->rowsPerDetail > 0 ? report.instance->rowsPerDetail : 1;
    layout->yOffset = y;
    if (none) layout->height = 0;
    if (!none && (r + 1) % across == 0) y += layout->height;
  }
}

std::pair<int32_t, int32_t> Shown(Report& report, int32_t firstBefore, int32_t lastBefore) {
  GVTableData* data = report.instance->rowData;
  data->firstShownRow = firstBefore;
  data->lastShownRow = lastBefore;
  gvComputeVisibleRows(report.instance, 0);
  return {data->firstShownRow, data->lastShownRow};
}

class ShownRows : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownRows, DoNotDependOnTheRowsShownBefore) {
  const ShownCase& c = GetParam();
  Parts parts;
  parts.report = c.report;
  parts.rows = Rows(std::wstring(static_cast<size_t>(c.rows), L'A'));
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  gvRunLayout(report.report(), nullptr, 1);
  TakeRoomAway(report, c.noRoom);
  report.instance->topRow = c.topRow;
  report.instance->clientHeight = c.clientHeight;
  // None shown before: the rows are searched for.
  const std::pair<int32_t, int32_t> expected{c.first, c.last};
  EXPECT_EQ(Shown(report, -1, -10), expected) << c.name;
  // Any rows shown before, near the answer or not, give the same rows.
  for (int32_t firstBefore : {-1, 0, c.first - 1, c.first, c.first + 1, c.rows - 1, c.rows})
    for (int32_t lastBefore : {-1, 0, c.last - 2, c.last - 1, c.last, c.last + 1, c.rows - 1, c.rows})
      EXPECT_EQ(Shown(report, firstBefore, lastBefore), expected)
          << c.name << ": shown before " << firstBefore << ".." << lastBefore;
}

INSTANTIATE_TEST_SUITE_P(Table, ShownRows, ::testing::ValuesIn(kShown));

// Rows added one at a time below the shown ones, as a retrieve's fetch adds them: after
// each the shown rows are those a fresh search finds over the rows there are.
TEST(ShownRows, FollowRowsAddedBelowThem) {
  for (const wchar_t* attributes : {L"", L"rows_per_detail=2"}) {
    Parts parts;
    parts.report = attributes;
    parts.rows = Rows(std::wstring(30, L'A'));
    Report full(parts);
    ASSERT_TRUE(full.ok()) << Narrow(full.error);
    gvRunLayout(full.report(), nullptr, 1);
    GVDataBuffer* rows = full.instance->rowData->primary;
    const int32_t all = rows->rowCount;
    for (int32_t topRow : {0, 4}) {
      full.instance->topRow = topRow;
      full.instance->clientHeight = 25 + 100;
      std::vector<std::pair<int32_t, int32_t>> grown, searched;
      full.instance->rowData->firstShownRow = full.instance->rowData->lastShownRow = -1;
      for (int32_t count = topRow + 1; count <= all; ++count) {
        rows->rowCount = count;
        gvComputeVisibleRows(full.instance, 0);
        grown.emplace_back(full.instance->rowData->firstShownRow, full.instance->rowData->lastShownRow);
        searched.push_back(Shown(full, -1, -10));
        // The fetch goes on from the rows found as it grew.
        full.instance->rowData->firstShownRow = grown.back().first;
        full.instance->rowData->lastShownRow = grown.back().second;
      }
      rows->rowCount = all;
      EXPECT_EQ(grown, searched) << Narrow(attributes) << " top row " << topRow;
      EXPECT_EQ(grown.back().first, topRow);
    }
  }
}

}  // namespace
