// kx_add_test: SCREEN
// Area charts rendered through the exports under the X11 display and read back: the slab
// filled down to the baseline, each point's piece hit on its own, translucent series and the
// opacity that makes a point translucent, and a baseline inside the axis with points on both
// sides of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kxsupport/dib.h"
#include "renderer_api.h"

using kxsupport::Dib;

namespace {

bool orange(COLORREF c) { return GetRValue(c) > 120 && GetRValue(c) > GetBValue(c) + 60 && GetGValue(c) > 40; }
bool coloured(COLORREF c) {
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

class Areas : public RendererSessionTest {
 protected:
  // Five points at -100 .. 100 over categories from -150 to 150, values from -100 to 100 with
  // the baseline at origin (100: the floor; 0: the middle), seen from 20 degrees above.
  KXCHART3D_CHART area(const std::vector<float>& heights, float origin, int opacity = 255) {
    KXCHART3D_CHART chart = api_.CreateAreaChart(session_, 1, -100, 100, origin, 0, 30, -50, 50, 1, -150, 150, 5, 4, 0);
    EXPECT_NE(chart, nullptr) << api_.lastError();
    EXPECT_EQ(api_.CreateAreaChartSeries(chart, 1, int(heights.size()), 0, 0), S_OK);
    for (size_t i = 0; i < heights.size(); ++i)
      EXPECT_EQ(api_.CreateArea(chart, 1, int(i) + 1, -100 + 50.0f * i, -heights[i], RGB(240, 140, 0), opacity, nullptr,
                                nullptr, 0),
                S_OK)
          << api_.lastError();
    EXPECT_EQ(api_.SetView(chart, -0.35f, -0.35f, 30), S_OK);
    return chart;
  }
};

TEST_F(Areas, TheSlabIsFilledDownToTheFloorAndEachPointIsHit) {
  KXCHART3D_CHART chart = area({-60, 60, -20, 80, -80}, 100);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_area.bmp"));
  // One solid region: in each column the slab's pixels run from its top down without a gap.
  int columns = 0, holes = 0, first = -1, last = -1;
  std::vector<int> top(640, -1);
  for (int x = 0; x < 640; ++x) {
    int bottom = -1;
    for (int y = 0; y < 480; ++y)
      if (orange(dib.Pixel(x, y))) {
        if (top[x] < 0) top[x] = y;
        bottom = y;
      }
    if (top[x] < 0) continue;
    ++columns;
    if (first < 0) first = x;
    last = x;
    for (int y = top[x]; y <= bottom; ++y) holes += coloured(dib.Pixel(x, y)) ? 0 : 1;
  }
  ASSERT_GT(columns, 250);
  EXPECT_LT(holes, columns * 3) << "the slab is filled";
  // Its outline rises and falls with the points: the fourth (80) stands highest.
  int peak = int(std::min_element(top.begin() + first, top.begin() + last + 1) - top.begin());
  int series = -1, item = -1;
  EXPECT_EQ(api_.GetClickedObject(chart, peak, top[peak] + 6, 0, 0, 640, 480, &series, &item), 2);
  EXPECT_EQ(series, 1);
  EXPECT_EQ(item, 4);
  // Low on the slab, near its left end, lies the first point's piece.
  int x1 = first + 8, y1 = -1;
  for (int y = 479; y >= 0 && y1 < 0; --y)
    if (orange(dib.Pixel(x1, y))) y1 = y - 8;
  EXPECT_EQ(api_.GetClickedObject(chart, x1, y1, 0, 0, 640, 480, &series, &item), 2);
  EXPECT_EQ(item, 1);
}

TEST_F(Areas, TranslucentSeriesLetTheBackgroundThrough) {
  KXCHART3D_CHART opaque = area({-50, -50, -50, -50, -50}, 100);
  KXCHART3D_CHART translucent = area({-50, -50, -50, -50, -50}, 100, 100);
  Dib a(640, 480, RGB(255, 255, 255)), b(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(opaque, a.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  ASSERT_EQ(api_.ShowChart(translucent, b.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  b.WriteBmp(resultFile(L"kxchart3d_area_translucent.bmp"));
  long blueA = 0, blueB = 0, countA = 0, countB = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (orange(a.Pixel(x, y))) blueA += GetBValue(a.Pixel(x, y)), ++countA;
      if (coloured(b.Pixel(x, y))) blueB += GetBValue(b.Pixel(x, y)), ++countB;
    }
  ASSERT_GT(countA, 1000);
  ASSERT_GT(countB, 1000);
  // White shows through: the translucent slab's pixels carry much more blue.
  EXPECT_GT(blueB / countB, blueA / countA + 40);
}

// One point below full opacity makes its series translucent, from 254 down: its piece is
// blended over what lies behind it, and the inner cross walls go; at 191 (a transparency of
// 25) the white behind shows through the piece, while 255 draws the all-opaque slab.
TEST_F(Areas, OnePointFrom254DownMakesItsSeriesTranslucent) {
  struct Case {
    int opacity;
    int moreBlue;  // the least rise of the piece's blue over the opaque slab's
  } cases[] = {{255, 0}, {254, 0}, {191, 10}};
  double opaqueBlue = -1;
  std::vector<COLORREF> opaque;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacity);
    KXCHART3D_CHART chart = api_.CreateAreaChart(session_, 1, -100, 100, 100, 0, 30, -50, 50, 1, -150, 150, 5, 4, 0);
    ASSERT_EQ(api_.CreateAreaChartSeries(chart, 1, 5, 0, 0), S_OK);
    for (int i = 1; i <= 5; ++i)
      ASSERT_EQ(api_.CreateArea(chart, 1, i, -100 + 50.0f * (i - 1), 50, RGB(240, 140, 0), i == 3 ? c.opacity : 255,
                                nullptr, nullptr, 0),
                S_OK);
    ASSERT_EQ(api_.SetView(chart, -0.35f, -0.35f, 30), S_OK);
    Dib dib(640, 480, RGB(255, 255, 255));
    ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
    if (c.opacity == 191) dib.WriteBmp(resultFile(L"kxchart3d_area_point_191.bmp"));
    api_.DestroyChart(chart);
    // The slab's pixels in a band through the middle point's piece.
    double blue = 0, n = 0;
    std::vector<COLORREF> band;
    for (int y = 0; y < 480; ++y)
      for (int x = 305; x < 335; ++x) {
        COLORREF p = dib.Pixel(x, y);
        band.push_back(p);
        if (coloured(p) && GetRValue(p) > GetBValue(p)) blue += GetBValue(p), n += 1;
      }
    ASSERT_GT(n, 1000);
    blue /= n;
    if (c.opacity == 255) {
      opaqueBlue = blue;
      opaque = band;
      continue;
    }
    EXPECT_NE(band, opaque) << "drawn otherwise than the opaque slab";
    EXPECT_GE(blue, opaqueBlue + c.moreBlue) << "opaque " << opaqueBlue;
  }
}

TEST_F(Areas, ABaselineInsideTheAxisHoldsPiecesAboveAndBelowIt) {
  KXCHART3D_CHART chart = area({-60, 40, -20, 0, 70}, 0);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_area_inside.bmp"));
  int columns = 0;
  for (int x = 0; x < 640; ++x)
    for (int y = 0; y < 480; ++y)
      if (orange(dib.Pixel(x, y))) {
        ++columns;
        break;
      }
  EXPECT_GT(columns, 250);
  // A one-point series, a missing point and an as-line series show without failing.
  KXCHART3D_CHART mixed = api_.CreateAreaChart(session_, 2, -100, 100, 100, 0, 30, -50, 50, 2, -150, 150, 5, 4, 0);
  ASSERT_EQ(api_.CreateAreaChartSeries(mixed, 1, 3, -20, 0), S_OK);
  ASSERT_EQ(api_.CreateArea(mixed, 1, 1, -100, -50, RGB(240, 140, 0), 255, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(api_.CreateArea(mixed, 1, 3, 0, -30, RGB(240, 140, 0), 255, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(api_.CreateAreaChartSeries(mixed, 2, 2, 20, 1), S_OK);
  ASSERT_EQ(api_.CreateArea(mixed, 2, 1, -100, 20, RGB(0, 0, 200), 255, L"20", nullptr, 0), S_OK);
  ASSERT_EQ(api_.CreateArea(mixed, 2, 2, 0, 60, RGB(0, 0, 200), 255, L"60", nullptr, 0), S_OK);
  EXPECT_EQ(api_.CreateArea(mixed, 2, 3, 0, 60, 0, 255, nullptr, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(api_.ShowChart(mixed, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  KXCHART3D_CHART one = api_.CreateAreaChart(session_, 1, -100, 100, 100, 0, 30, -50, 50, 1, -150, 150, 1, 4, 0);
  ASSERT_EQ(api_.CreateAreaChartSeries(one, 1, 1, 0, 0), S_OK);
  ASSERT_EQ(api_.CreateArea(one, 1, 1, 0, -40, RGB(240, 140, 0), 254, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(api_.ShowChart(one, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
}

}  // namespace
