// Pie geometry: slices of the positive values clockwise from the top, the explode room,
// and the labels of one series (per slice) or of several (per series).
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "graph/graph_pie.h"
#include "graph/graph_series.h"
#include "graph/tests/graph_canvas.h"
#include "graph/tests/graph_fixture.h"

namespace {

class PieTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ASSERT_EQ(graph_->SetType(BGR_TYPE_PIE, 0), 0);
    graph_->diameter = 200;
    graph_->centreX = 150;
    graph_->centreY = 120;
  }
  int32_t Plan(bool threeD = false) { return bgrPlanPie(graph_, threeD, &slices_, &labels_); }
  std::vector<BGRPIESLICEPLAN> slices_;
  std::vector<BGRPIELABELPLAN> labels_;
};

TEST_F(PieTest, PositiveValuesGetSlicesClockwiseFromTheTop) {
  EXPECT_EQ(Plan(), 1);  // no series, nothing to draw
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"S", 0), 1);
  BGRSERIES* s = graph_->SeriesAt(1);
  bgrSeriesSetValue(s, 0, L"a", 1);
  bgrSeriesSetValue(s, 0, L"zero", 0);
  bgrSeriesSetValue(s, 0, L"b", 3);
  bgrSeriesSetValue(s, 0, L"minus", -4);
  bgrSeriesSetValue(s, 0, L"gone", 9);
  s->ClearPoint(5);  // a null point
  ASSERT_EQ(Plan(), 0);
  ASSERT_EQ(slices_.size(), 2u);
  EXPECT_EQ(slices_[0].point, 1);
  EXPECT_NEAR(slices_[0].start, 1.570796, 1e-9);
  EXPECT_NEAR(slices_[0].end, 0.25 * 6.283184 + 1.570796, 1e-9);
  EXPECT_EQ(slices_[1].point, 3);
  EXPECT_NEAR(slices_[1].end, 6.283184 + 1.570796, 1e-9);
  EXPECT_EQ(slices_[0].radius, 100);
  EXPECT_EQ(slices_[0].centreX, 150);
  // One series: a label per slice, at 1.1 r on the middle angle, aligned away from the centre.
  ASSERT_EQ(labels_.size(), 2u);
  const double middle = slices_[0].middle;
  EXPECT_EQ(labels_[0].to.x, 150 - static_cast<LONG>(cos(middle) * 110));
  EXPECT_EQ(labels_[0].to.y, 120 - static_cast<LONG>(sin(middle) * 110));
  EXPECT_EQ(labels_[0].horizontal, 0);  // right of the centre: left-aligned
  EXPECT_EQ(labels_[0].vertical, 1);    // above the centre
}

TEST_F(PieTest, ExplodeShrinksTheScale) {
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"S", 0), 1);
  BGRSERIES* s = graph_->SeriesAt(1);
  bgrSeriesSetValue(s, 0, L"a", 1);
  bgrSeriesSetValue(s, 0, L"b", 1);
  s->Point(2)->explode = 50;
  EXPECT_NEAR(bgrPieScale(graph_, 100), 100 / 1.5, 1e-9);
  ASSERT_EQ(Plan(), 0);
  ASSERT_EQ(slices_.size(), 2u);
  EXPECT_EQ(slices_[0].radius, 67);
  EXPECT_EQ(slices_[0].centreX, 150);  // not exploded
  const double m = slices_[1].middle;  // exploded by half its radius along its middle
  EXPECT_EQ(slices_[1].centreX, 150 - static_cast<LONG>(cos(m) * 0.5 * 67));
  EXPECT_EQ(bgrPieScale(graph_, 0), 1);
}

TEST_F(PieTest, SeveralSeriesAreRingsWithSeriesLabelsOnTheRight) {
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"inner", 0), 1);
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"outer", 0), 2);
  bgrSeriesSetValue(graph_->SeriesAt(1), 0, L"a", 2);
  bgrSeriesSetValue(graph_->SeriesAt(2), 0, L"a", 5);
  ASSERT_EQ(Plan(), 0);
  ASSERT_EQ(slices_.size(), 2u);
  EXPECT_EQ(slices_[0].series, 2);  // the outermost ring first
  EXPECT_EQ(slices_[0].radius, 100);
  EXPECT_EQ(slices_[1].radius, 50);
  ASSERT_EQ(labels_.size(), 2u);  // no slice labels, one per series
  const double angles[2] = {1.570796 + 2.0 / 3 * 3.141592, 1.570796 + 1.0 / 3 * 3.141592};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(labels_[i].point, -1);
    EXPECT_GT(labels_[i].to.x, 150) << i;
    EXPECT_EQ(labels_[i].to.x, 150 - static_cast<LONG>(cos(angles[i]) * 110)) << i;
  }
}

TEST_F(PieTest, SlicesPaintInPaletteColoursAtTheirAngles) {
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"S", 0), 1);
  BGRSERIES* s = graph_->SeriesAt(1);
  bgrSeriesSetValue(s, 0, L"a", 1);  // the first quarter, clockwise from the top
  bgrSeriesSetValue(s, 0, L"b", 3);
  bgrFillDefaultExpressions(graph_);
  Canvas canvas(300, 240);
  graph_->root->target = canvas.dc();
  graph_->root->output = canvas.dc();
  ASSERT_EQ(bgrDrawPie(graph_), 0);
  EXPECT_NE(s->Point(1)->firstObject, nullptr);  // slice, leader line and label
  graph_->root->Run(3);
  const auto at = [&](double angle, double radius) {
    return canvas.At(150 - static_cast<int>(cos(angle) * radius), 120 - static_cast<int>(sin(angle) * radius));
  };
  EXPECT_EQ(at(1.570796 + 0.25 * 3.141592, 60), qfcppPaletteColour(1) & 0xFFFFFF);  // upper right: point 1
  EXPECT_EQ(at(1.570796 + 1.2 * 3.141592, 60), qfcppPaletteColour(2) & 0xFFFFFF);   // lower left: point 2
  EXPECT_EQ(canvas.At(2, 2), 0x563412u);                                            // outside the pie the canvas stays
  graph_->root->Run(4);
}

}  // namespace
