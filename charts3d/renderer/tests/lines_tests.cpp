// kx_add_test: SCREEN
// Line charts, and the series of column charts drawn as lines, rendered through the exports
// under the X11 display and read back: ribbons in their colours from point to point, gaps
// at missing points, and hits naming series and item.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kxsupport/dib.h"
#include "renderer_api.h"

using kxsupport::Dib;

namespace {

bool greenish(COLORREF c) { return GetGValue(c) > GetRValue(c) + 50 && GetGValue(c) > GetBValue(c) + 50; }
bool reddish(COLORREF c) { return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60; }

class Lines : public RendererSessionTest {
 protected:
  // Five categories from -150 to 150 (points at -100, -50, 0, 50, 100), values 0 to 100 drawn
  // from -100 to 100, seen from 20 degrees above.
  KXCHART3D_CHART lineChart(int seriesCount) {
    KXCHART3D_CHART chart =
        api_.CreateLineChart(session_, seriesCount, -100, 100, 100, 0, 20, -50, 50, seriesCount, -150, 150, 5, 4, 0);
    EXPECT_NE(chart, nullptr) << api_.lastError();
    EXPECT_EQ(api_.SetView(chart, -0.35f, -0.35f, 30), S_OK);
    return chart;
  }
};

TEST_F(Lines, RibbonsRunFromPointToPointAndAreHit) {
  KXCHART3D_CHART chart = lineChart(1);
  ASSERT_EQ(api_.CreateLineChartSeries(chart, 1, 5, 0), S_OK);
  const float values[] = {20, 80, 40, 90, 10};
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(api_.CreateLine(chart, 1, i + 1, -100 + 50.0f * i, 100 - 2 * values[i], RGB(0, 180, 0), 255, nullptr,
                              nullptr, 0),
              S_OK);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_lines.bmp"));
  // The ribbon crosses the picture from the first point to the last.
  int first = -1, last = -1, peakX = -1, peakY = 480;
  for (int x = 0; x < 640; ++x) {
    bool any = false;
    for (int y = 0; y < 480; ++y)
      if (greenish(dib.Pixel(x, y))) {
        if (!any && y < peakY) peakX = x, peakY = y;
        any = true;
      }
    if (any) {
      if (first < 0) first = x;
      last = x;
    }
  }
  ASSERT_GE(first, 0);
  EXPECT_GT(last - first, 250);
  // The highest point of the ribbon is the fourth point's (90).
  int series = -1, item = -1;
  EXPECT_EQ(api_.GetClickedObject(chart, peakX, peakY + 4, 0, 0, 640, 480, &series, &item), 2);
  EXPECT_EQ(series, 1);
  EXPECT_EQ(item, 4);
}

TEST_F(Lines, AMissingPointLeavesAGapAndEqualPointsCollapse) {
  KXCHART3D_CHART chart = lineChart(1);
  ASSERT_EQ(api_.CreateLineChartSeries(chart, 1, 5, 0), S_OK);
  // Point 3 is never set; points 4 and 5 lie on one spot.
  const int set[] = {1, 2, 4, 5};
  for (int i : set) {
    float x = i == 5 ? 50.0f : -100 + 50.0f * (i - 1);
    ASSERT_EQ(api_.CreateLine(chart, 1, i, x, 0, RGB(0, 180, 0), 255, nullptr, nullptr, 0), S_OK);
  }
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_line_gap.bmp"));
  int runs = 0;
  bool inside = false;
  for (int x = 0; x < 640; ++x) {
    bool any = false;
    for (int y = 0; y < 480 && !any; ++y) any = greenish(dib.Pixel(x, y));
    if (any && !inside) ++runs;
    inside = any;
  }
  EXPECT_EQ(runs, 2) << "one piece each side of the missing point";
}

TEST_F(Lines, ColumnSeriesDrawnAsLineGoToTheCompanion) {
  KXCHART3D_CHART chart = api_.CreateColumnChart(session_, 2, -100, 100, 100, 40, 20, -50, 50, 2, -150, 150, 3, 4, 0);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(api_.CreateColumnChartSeries(chart, 1, 3, -20, 0), S_OK);
  ASSERT_EQ(api_.CreateColumnChartSeries(chart, 2, 3, 20, 1), S_OK);
  for (int i = 1; i <= 3; ++i) {
    float x = -150 + 75.0f * i;
    ASSERT_EQ(api_.CreateColumn(chart, 1, i, x, 100, 60, RGB(220, 0, 0), 255, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(api_.CreateColumn(chart, 2, i, x, 100 - 40.0f * i, 0, RGB(0, 180, 0), 255, nullptr, nullptr, 0), S_OK);
  }
  EXPECT_EQ(api_.CreateColumn(chart, 2, 4, 0, 0, 0, 0, 255, nullptr, nullptr, 0), E_INVALIDARG);
  ASSERT_EQ(api_.SetView(chart, -0.35f, -0.35f, 30), S_OK);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_column_line.bmp"));
  int red = 0, green = 0, gx = 0, gy = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      red += reddish(dib.Pixel(x, y));
      if (greenish(dib.Pixel(x, y))) ++green, gx = x, gy = y;
    }
  EXPECT_GT(red, 3000);
  EXPECT_GT(green, 500);
  int series = -1, item = -1;
  EXPECT_EQ(api_.GetClickedObject(chart, gx, gy, 0, 0, 640, 480, &series, &item), 2);
  EXPECT_EQ(series, 2);
  EXPECT_GE(item, 1);
  api_.DestroyChart(chart);
}

}  // namespace
