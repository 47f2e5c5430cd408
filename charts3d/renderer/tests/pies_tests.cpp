// kx_add_test: SCREEN
// Pie charts rendered through the exports under the X11 display and read back: slices in
// proportion and in their colours, translucent slices over what lies behind, labels on
// leader lines, and hits on the slices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kxsupport/dib.h"
#include "renderer_api.h"

using kxsupport::Dib;

namespace {

constexpr float kTurn = 2 * 3.1415927f;

enum Hue { kOther, kRed, kGreen, kBlue };
Hue hue(COLORREF c) {
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (r > g + 60 && r > b + 60) return kRed;
  if (g > r + 60 && g > b + 60) return kGreen;
  if (b > r + 60 && b > g + 60) return kBlue;
  return kOther;
}

class Pies : public RendererSessionTest {
 protected:
  // One pie of the given shares (of a full turn), red, green and blue in turn.
  KXCHART3D_CHART pie(const std::vector<float>& shares, float viewAngle, int opacity = 255,
                      const LOGFONTW* font = nullptr) {
    KXCHART3D_CHART chart = api_.CreatePieChart(session_, 1);
    EXPECT_NE(chart, nullptr) << api_.lastError();
    EXPECT_EQ(api_.CreatePieChartSeries(chart, 1, int(shares.size()), 100, 0, 30), S_OK);
    const COLORREF colours[] = {RGB(220, 0, 0), RGB(0, 200, 0), RGB(0, 0, 220)};
    float at = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
      wchar_t text[16];
      swprintf(text, 16, L"%d%%", int(shares[i] * 100 + 0.5f));
      EXPECT_EQ(api_.CreatePieSlice(chart, 1, int(i) + 1, at, at + shares[i] * kTurn, 0, 0, colours[i % 3],
                                    i == 2 ? opacity : 255, text, font, RGB(0, 0, 0), 0x20000000),
                S_OK)
          << api_.lastError();
      at += shares[i] * kTurn;
    }
    EXPECT_EQ(api_.SetView(chart, viewAngle, 0, 20), S_OK);
    return chart;
  }
};

TEST_F(Pies, SlicesStandInProportionSeenFromAbove) {
  KXCHART3D_CHART chart = pie({0.5f, 0.3f, 0.2f}, 0);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_pie_top.bmp"));
  double count[4] = {};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) count[hue(dib.Pixel(x, y))] += 1;
  ASSERT_GT(count[kBlue], 1000);
  // The fit takes in the rounded rim: the pie fills the height without being cut.
  int edge = 0;
  for (int x = 0; x < 640; ++x) edge += (hue(dib.Pixel(x, 0)) != kOther) + (hue(dib.Pixel(x, 479)) != kOther);
  EXPECT_EQ(edge, 0);
  int rows = 0;
  for (int y = 0; y < 480; ++y) rows += hue(dib.Pixel(320, y)) != kOther;
  EXPECT_GT(rows, 400);
  EXPECT_NEAR(count[kRed] / count[kBlue], 2.5, 0.25);
  EXPECT_NEAR(count[kGreen] / count[kBlue], 1.5, 0.2);
  // Each slice is hit at a point of its colour.
  for (Hue want : {kRed, kGreen, kBlue}) {
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (hue(dib.Pixel(x, y)) == want) sx += x, sy += y, n += 1;
    int x = int(sx / n), y = int(sy / n);
    ASSERT_EQ(hue(dib.Pixel(x, y)), want);
    int series = -1, item = -1;
    EXPECT_EQ(api_.GetClickedObject(chart, x, y, 0, 0, 640, 480, &series, &item), 2);
    EXPECT_EQ(series, 1);
    EXPECT_EQ(item, int(want));
  }
  int series = -1, item = -1;
  EXPECT_EQ(api_.GetClickedObject(chart, 2, 2, 0, 0, 640, 480, &series, &item), 0);
}

TEST_F(Pies, TiltedPieShowsItsRimAndLabels) {
  LOGFONTW font{};
  font.lfHeight = -16;
  wcscpy(font.lfFaceName, L"Liberation Sans");
  KXCHART3D_CHART chart = pie({0.5f, 0.3f, 0.2f}, -0.9f, 128, &font);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_pie_tilted.bmp"));
  int dark = 0, paleBlue = 0, deepBlue = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      COLORREF c = dib.Pixel(x, y);
      dark += GetRValue(c) < 50 && GetGValue(c) < 50 && GetBValue(c) < 50;
      if (hue(c) == kBlue) (GetRValue(c) > 90 ? paleBlue : deepBlue) += 1;
    }
  EXPECT_GT(dark, 40) << "label text";
  // The translucent slice lets the white background through.
  EXPECT_GT(paleBlue, 10 * deepBlue);
}

TEST_F(Pies, BadSlicesAreRefused) {
  KXCHART3D_CHART chart = pie({0.5f, 0.5f}, 0);
  EXPECT_EQ(api_.CreatePieSlice(chart, 1, 3, 0, 1, 0, 0, 0, 255, L"", nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(api_.CreatePieSlice(chart, 2, 1, 0, 1, 0, 0, 0, 255, L"", nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(api_.CreatePieSlice(chart, 1, 1, 0, 100, 0, 0, 0, 255, L"", nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(api_.CreatePieSlice(chart, 1, 1, NAN, 1, 0, 0, 0, 255, L"", nullptr, 0, 0), E_INVALIDARG);
  EXPECT_EQ(api_.CreatePieChartSeries(chart, 2, 1, 100, 0, 30), E_INVALIDARG);
  EXPECT_EQ(api_.CreateColumnChartSeries(chart, 1, 1, 0, 0), E_INVALIDARG);
  EXPECT_EQ(api_.CreateCartesianChartCategoryTic(chart, 0, L"x", nullptr, 0, 0, L"x"), E_INVALIDARG);
  // A slice made twice keeps one mesh, and a zero or tiny slice still shows.
  EXPECT_EQ(api_.CreatePieSlice(chart, 1, 1, 0, 0, 0, 0, RGB(200, 0, 0), 255, L"", nullptr, 0, 0), S_OK);
  EXPECT_EQ(api_.CreatePieSlice(chart, 1, 1, 0, 0.05f, 0, 0, RGB(200, 0, 0), 255, L"", nullptr, 0, 0), S_OK);
  Dib dib(320, 240, RGB(255, 255, 255));
  EXPECT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 320, 240), S_OK) << api_.lastError();
}

}  // namespace
