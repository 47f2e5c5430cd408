// The attribute operations of the graph model that the handle and the property pages
// use: the first sample layout, copying settings and view from another graph, and the
// text elements' attribute records.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/text_report.h"
#include "kxcommon/kc_pool.h"

namespace {

// Graphs are made in a pool and noted in graphs_, so TearDown can destroy them one by one while
// the pool they were made from still exists.
class GraphAttributesTest : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = KcPoolCreateAlt(0); }
  void TearDown() override {
    for (BGRGRAPH* graph : graphs_) bgrDestroyGraph(graph);
    KcPoolDestroy(pool_);
  }

  // Makes a 400 by 300 graph from default settings and then gives it its type. If creation fails
  // it returns null and notes nothing for TearDown.
  BGRGRAPH* Graph(int32_t type) {
    BGRGRAPHSETTINGS settings{};
    settings.useDefaults = 1;
    settings.width = 400;
    settings.height = 300;
    settings.backgroundColour = 0xFFFFFF;
    BGRGRAPH* graph = bgrCreateGraph(&settings, nullptr, pool_);
    if (graph) {
      bgrSetGraphType(graph, type);
      graphs_.push_back(graph);
    }
    return graph;
  }

  KCPOOL pool_ = nullptr;
  std::vector<BGRGRAPH*> graphs_;
};

// Building a std::wstring from a null pointer is undefined, so null becomes a visible word that a
// failed check can print.
std::wstring text(const wchar_t* value) { return value ? value : L"<null>"; }

// Sample data depends on the graph type: a pie gets one series of five values, a column graph
// changed to a line graph gets three.
TEST_F(GraphAttributesTest, TheFirstSampleLayoutOnAPieHasOneSeries) {
  BGRGRAPH* pie = Graph(BGR_TYPE_PIE);
  ASSERT_NE(pie, nullptr);
  ASSERT_EQ(pie->SampleLayout1(), 0);
  EXPECT_EQ(pie->sampleMode, 1);
  ASSERT_EQ(bgrSeriesCount(pie), 1);
  EXPECT_EQ(text(bgrSeriesName(pie, 1)), L"Unix");
  const double values[] = {250, 150, 200, 130, 100};
  const wchar_t* names[] = {L"A", L"B", L"C", L"D", L"E"};
  // Series and points are numbered from 1 in the graph's interface, while the arrays here start at
  // 0.
  for (int32_t p = 1; p <= 5; ++p) {
    EXPECT_EQ(bgrGetDataValue(pie, 1, p, 1), values[p - 1]) << p;
    EXPECT_EQ(text(bgrCategoryName(pie, p)), names[p - 1]) << p;
  }
  // A column graph's first layout has the three named series, sorted by name.
  BGRGRAPH* column = Graph(BGR_TYPE_COLUMN);
  ASSERT_EQ(column->SetType(BGR_TYPE_LINE, 1), 0);
  ASSERT_EQ(bgrSeriesCount(column), 3);
  EXPECT_EQ(text(bgrSeriesName(column, 1)), L"Mac");
  EXPECT_EQ(bgrGetDataValue(column, 1, 1, 1), 500);
  // Real data resets the mode: a type change then leaves the series alone.
  ASSERT_EQ(bgrReset(column, 0), 0);
  EXPECT_EQ(column->sampleMode, 0);
  bgrSetGraphType(column, BGR_TYPE_AREA);
  // With sampleMode at 0 the type change must not bring the sample series back, so the emptied
  // graph stays empty.
  EXPECT_EQ(bgrSeriesCount(column), 0);
}

// Source and target start with different types, and the source is then given its own value for
// each setting checked, so the target can match only by copying.
TEST_F(GraphAttributesTest, CopySettingsTakesTypeSpacingLegendTitleAndSorts) {
  BGRGRAPH* source = Graph(BGR_TYPE_BAR);
  BGRGRAPH* target = Graph(BGR_TYPE_PIE);
  ASSERT_TRUE(source && target);
  bgrSetSpacing(source, 250);
  bgrSetOverlapPercent(source, 40);
  bgrSetLegendLocation(source, BGR_LEGEND_TOP);
  bgrSetTitle(source, L"Sales");
  bgrSetSeriesSort(source, 2);
  BGRDISPLAYRECORD title{};
  ASSERT_EQ(bgrGetDisplayDef(source, 1, &title), 0);
  // With autosize on, the display record would report the font height as 0, so it is turned off
  // for the -22 to be comparable.
  title.autosize = 0;
  title.font.lfHeight = -22;
  title.textColour = 0x0000FF;
  ASSERT_EQ(bgrSetDisplayDef(source, 1, &title), 0);
  ASSERT_EQ(target->CopySettings(source), 0);
  EXPECT_EQ(bgrGetGraphType(target), BGR_TYPE_BAR);
  EXPECT_EQ(bgrGetSpacing(target), 250);
  EXPECT_EQ(bgrGetOverlapPercent(target), 40);
  EXPECT_EQ(bgrGetLegendLocation(target), BGR_LEGEND_TOP);
  EXPECT_EQ(text(bgrGetTitle(target)), L"Sales");
  int32_t order = 0;
  bgrGetSeriesSort(target, &order);
  EXPECT_EQ(order, 2);
  BGRDISPLAYRECORD copied{};
  ASSERT_EQ(bgrGetDisplayDef(target, 1, &copied), 0);
  EXPECT_EQ(copied.font.lfHeight, -22);
  EXPECT_EQ(copied.textColour, 0x0000FFu);
  EXPECT_EQ(copied.autosize, 0);
}

// Elevation 120 is brought down to 90 and perspective 0 up to 1, while rotation -35 is within its
// limits and passes unchanged. The fields are written directly because the setters would have
// clamped them at once.
TEST_F(GraphAttributesTest, CopyViewClampsAsTheSettersDo) {
  BGRGRAPH* source = Graph(BGR_TYPE_COLUMN_3D);
  BGRGRAPH* target = Graph(BGR_TYPE_COLUMN_3D);
  source->elevation = 120;  // beyond the setters' limits, as a settings record can leave it
  source->rotation = -35;
  source->perspective = 0;
  source->depth = 2.5;
  ASSERT_EQ(target->CopyView(source), 0);
  EXPECT_EQ(bgrGetElevation(target), 90);
  EXPECT_EQ(bgrGetRotation(target), -35);
  EXPECT_EQ(bgrGetPerspective(target), 1);
  // The field holds a factor and the getter returns hundredths of it, so 2.5 reads as 250.
  EXPECT_EQ(bgrGetDepth(target), 250);
}

TEST_F(GraphAttributesTest, AnEmptiedExpressionGetsItsBuiltInOneBack) {
  BGRGRAPH* graph = Graph(BGR_TYPE_COLUMN);
  BGRDISPLAYRECORD record{};
  ASSERT_EQ(bgrGetDisplayDef(graph, 3, &record), 0);
  // Copied into a string of its own, since the record's pointer is overwritten before the
  // comparison.
  const std::wstring builtIn = text(record.expression);
  ASSERT_FALSE(builtIn.empty());
  record.expression = L"";
  ASSERT_EQ(bgrSetDisplayDef(graph, 3, &record), 0);
  ASSERT_EQ(bgrGetDisplayDef(graph, 3, &record), 0);
  EXPECT_EQ(text(record.expression), builtIn);
  // There is no element 10 to answer for, so the height is -1. On the next line, index 0 must lead
  // to the same display as index 8.
  EXPECT_EQ(graph->ElementFontHeight(10), -1);
  EXPECT_EQ(graph->ElementDisplay(0), graph->ElementDisplay(8));
}

// The display record gives an autosized element's font height as 0; the height getter
// gives the one the element keeps, and refuses what it cannot answer.
TEST_F(GraphAttributesTest, TheKeptFontHeightOfAnAutosizedElement) {
  // Sets -16 with autosize on and reads it back both ways: the display record gives 0, the height
  // getter -16. With autosize off, the getter gives the height just set, -20.
  BGRGRAPH* graph = Graph(BGR_TYPE_COLUMN);
  BGRDISPLAYRECORD record{};
  ASSERT_EQ(bgrGetDisplayDef(graph, 1, &record), 0);
  record.autosize = 1;
  record.font.lfHeight = -16;
  ASSERT_EQ(bgrSetDisplayDef(graph, 1, &record), 0);
  ASSERT_EQ(bgrGetDisplayDef(graph, 1, &record), 0);
  EXPECT_EQ(record.font.lfHeight, 0);
  int32_t height = 0;
  ASSERT_EQ(bgrGetDisplayFontHeight(graph, 1, &height), 0);
  EXPECT_EQ(height, -16);
  record.autosize = 0;
  record.font.lfHeight = -20;
  ASSERT_EQ(bgrSetDisplayDef(graph, 1, &record), 0);
  ASSERT_EQ(bgrGetDisplayFontHeight(graph, 1, &height), 0);
  EXPECT_EQ(height, -20);
  // An unknown element, a missing result pointer and a missing graph are all refused with -1.
  EXPECT_EQ(bgrGetDisplayFontHeight(graph, 10, &height), -1);
  EXPECT_EQ(bgrGetDisplayFontHeight(graph, 1, nullptr), -1);
  EXPECT_EQ(bgrGetDisplayFontHeight(nullptr, 1, &height), -1);
}

}  // namespace
