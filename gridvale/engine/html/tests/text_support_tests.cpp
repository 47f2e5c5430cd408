// The plain-text renderer's containers: the cell grid's growth and used rows, the span
// array's growth, appends and inserts, the position comparators, the CSS writer record.
#include <gtest/gtest.h>

#include <vector>

#include "html/text_support.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_sort.h"

namespace {

int g_cells[4];

TEST(CellGrid, RowsGrowTenPastTheOneAsked) {
  GVCellGrid grid(3);
  EXPECT_EQ(grid.rows, 0);
  EXPECT_EQ(grid.MaxRows(), 0);
  ASSERT_TRUE(grid.SetCell(1, 0, &g_cells[0]));
  EXPECT_EQ(grid.rows, 10);
  EXPECT_EQ(grid.byteSize, static_cast<int32_t>(3 * 10 * sizeof(void*)));
  ASSERT_TRUE(grid.SetCell(2, 25, &g_cells[1]));
  EXPECT_EQ(grid.rows, 35);
  EXPECT_EQ(grid.byteSize, static_cast<int32_t>(3 * 35 * sizeof(void*)));
  // The first cell survived the growth and the new rows are empty.
  EXPECT_EQ(grid.Cell(1, 0), &g_cells[0]);
  EXPECT_EQ(grid.Cell(1, 30), nullptr);
  EXPECT_EQ(grid.ColumnRows(1), 1);
  EXPECT_EQ(grid.ColumnRows(2), 26);
  EXPECT_EQ(grid.MaxRows(), 26);
}

TEST(CellGrid, NullCellsAndColumnsOutsideChangeNothing) {
  GVCellGrid grid(2);
  ASSERT_TRUE(grid.SetCell(0, 4, nullptr));
  EXPECT_EQ(grid.rows, 14);
  EXPECT_EQ(grid.ColumnRows(0), 0);
  EXPECT_FALSE(grid.SetCell(2, 0, &g_cells[0]));
  EXPECT_FALSE(grid.SetCell(-1, 0, &g_cells[0]));
  EXPECT_FALSE(grid.SetCell(0, -1, &g_cells[0]));
  EXPECT_EQ(grid.rows, 14);
  EXPECT_EQ(grid.ColumnRows(2), 0);
  EXPECT_EQ(grid.Cell(5, 0), nullptr);
  GVCellGrid none(0);
  EXPECT_EQ(none.MaxRows(), 0);
  EXPECT_FALSE(none.SetCell(0, 0, &g_cells[0]));
}

TEST(SpanArray, AtExtendsWithZeroedEntries) {
  for (KCPOOL pool : {static_cast<KCPOOL>(nullptr), KcPoolCreate(0)}) {
    {
      GVSpanArray spans(4, pool);
      GVSpanEntry* first = spans.At(0);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(spans.count, 1);
      EXPECT_EQ(spans.capacity, 4);
      EXPECT_EQ(first->start, 0);
      EXPECT_EQ(first->cells, nullptr);
      spans.At(3);
      EXPECT_EQ(spans.capacity, 4);
      GVSpanEntry* ninth = spans.At(9);
      ASSERT_NE(ninth, nullptr);
      EXPECT_EQ(spans.capacity, 12);
      EXPECT_EQ(spans.count, 10);
      EXPECT_EQ(ninth->end, 0);
      EXPECT_EQ(spans.At(-1), nullptr);
    }
    if (pool) KcPoolDestroy(pool);
  }
}

TEST(SpanArray, InsertAtAppendsOrMovesTheRestUp) {
  GVSpanArray spans(2);
  spans.InsertAt(0, 10, 20, &g_cells[0]);
  spans.InsertAt(7, 30, 40, &g_cells[1]);  // past the end: appended
  spans.InsertAt(1, 21, 29, &g_cells[2]);
  spans.InsertAt(0, 1, 9, &g_cells[3]);
  ASSERT_EQ(spans.count, 4);
  const int32_t starts[] = {1, 10, 21, 30};
  const void* cells[] = {&g_cells[3], &g_cells[0], &g_cells[2], &g_cells[1]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(spans.entries[i].start, starts[i]) << i;
    EXPECT_EQ(spans.entries[i].cells, cells[i]) << i;
  }
  EXPECT_EQ(spans.InsertAt(-1, 0, 0, nullptr), nullptr);
}

// By column: left, right, top; by row: top, bottom, left; a 16-bit difference.
TEST(CellComparators, OrderDescriptors) {
  GVCellPosition a = {10, 5, 20, 9}, b = {10, 1, 20, 30}, c = {5, 50, 40, 60}, d = {10, 1, 25, 2};
  EXPECT_GT(gvCompareByColumn(&a, &b), 0);  // equal left and right: by top
  EXPECT_LT(gvCompareByColumn(&c, &a), 0);
  EXPECT_LT(gvCompareByColumn(&a, &d), 0);
  EXPECT_EQ(gvCompareByColumn(&a, &a), 0);
  EXPECT_LT(gvCompareByRow(&b, &a), 0);
  EXPECT_LT(gvCompareByRow(&d, &b), 0);  // equal top: by bottom
  GVCellPosition far = {70000, 0, 0, 0}, near = {4464, 0, 0, 0};
  EXPECT_EQ(gvCompareByColumn(&far, &near), 0);  // 65536 apart: the same 16 bits
  std::vector<void*> items = {&a, &b, &c, &d};
  ASSERT_EQ(KcSortArray(items.data(), 4, gvCompareByColumn), 1);
  EXPECT_EQ(items, (std::vector<void*>{&c, &b, &a, &d}));
}

}  // namespace
