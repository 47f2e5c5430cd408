// kx_add_test: SCREEN
// Pie charts rendered through the exports under the X11 display and read back: slices in
// proportion and in their colours, translucent slices over what lies behind, labels on
// leader lines outside their slices, upright or turned, and hits on the slices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// Four quarter slices seen from above, each labelled on a leader line: every label stands
// outside the pie in its slice's direction, its leader line running out to it over the white;
// a label font turned by 90 degrees stands its text upright along the same place.
TEST_F(Pies, LabelsStandOnLeaderLinesOutsideTheirSlicesAndTurnWithTheirFont) {
  const COLORREF colours[] = {RGB(220, 0, 0), RGB(0, 200, 0), RGB(0, 0, 220), RGB(220, 0, 0)};
  auto dark = [](COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; };
  // Leader lines are black blended half over the white.
  auto leader = [](COLORREF c) {
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 90 && r < 215;
  };
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, n = 0;
    void add(int x, int y) {
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y), ++n;
    }
  };
  // The label text's pixels of each slice: the dark pixels outside the pie nearest in angle to
  // the slice's own pixels.
  struct Picture {
    double cx = 0, cy = 0, radius = 0;
    double direction[4] = {};
    Box labels[4];
    int leaders[4] = {};
  };
  auto read = [&](Dib& dib) {
    Picture p;
    double sx[4] = {}, sy[4] = {}, n[4] = {}, all = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        Hue h = hue(dib.Pixel(x, y));
        if (h == kOther) continue;
        p.cx += x, p.cy += y, all += 1;
      }
    p.cx /= all, p.cy /= all;
    p.radius = std::sqrt(all / 3.1415927);
    // The slices' directions from the pie's centre: the second (green) and third (blue)
    // slices' own, the others a quarter on either side (the first and last share red).
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const Hue h = hue(dib.Pixel(x, y));
        if (h == kGreen || h == kBlue) sx[h - 1] += x, sy[h - 1] += y, n[h - 1] += 1;
      }
    const double green = std::atan2(sy[1] / n[1] - p.cy, sx[1] / n[1] - p.cx);
    const double blue = std::atan2(sy[2] / n[2] - p.cy, sx[2] / n[2] - p.cx);
    const double step = std::remainder(green - blue, double(kTurn));
    const double dirs[4] = {blue + 2 * step, green, blue, blue - step};
    auto apart = [](double a, double b) {
      double d = std::fmod(std::fabs(a - b), double(kTurn));
      return std::min(d, kTurn - d);
    };
    for (int k = 0; k < 4; ++k) p.direction[k] = dirs[k];
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const COLORREF c = dib.Pixel(x, y);
        const double dx = x - p.cx, dy = y - p.cy, r = std::sqrt(dx * dx + dy * dy);
        if (r < p.radius * 1.1) continue;
        const double a = std::atan2(dy, dx);
        int best = 0;
        for (int k = 1; k < 4; ++k)
          if (apart(a, dirs[k]) < apart(a, dirs[best])) best = k;
        if (dark(c)) p.labels[best].add(x, y);
        // A leader runs out along the slice's middle direction.
        else if (leader(c) && apart(a, dirs[best]) < 0.12) ++p.leaders[best];
      }
    return p;
  };
  const wchar_t* texts[] = {L"First quarter", L"Second quarter", L"Third quarter", L"Fourth quarter"};
  auto show = [&](const LOGFONTW& font, const wchar_t* bmp) {
    KXCHART3D_CHART chart = api_.CreatePieChart(session_, 1);
    EXPECT_EQ(api_.CreatePieChartSeries(chart, 1, 4, 100, 0, 30), S_OK);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(api_.CreatePieSlice(chart, 1, i + 1, i * kTurn / 4, (i + 1) * kTurn / 4, 0, 0, colours[i], 255,
                                    texts[i], &font, RGB(0, 0, 0), 0x20000000),
                S_OK)
          << api_.lastError();
    EXPECT_EQ(api_.SetView(chart, 0, 0, 20), S_OK);
    Dib dib(640, 480, RGB(255, 255, 255));
    EXPECT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
    dib.WriteBmp(resultFile(bmp));
    api_.DestroyChart(chart);
    return read(dib);
  };
  LOGFONTW font{};
  font.lfHeight = -16;
  wcscpy(font.lfFaceName, L"Liberation Sans");
  const Picture upright = show(font, L"kxchart3d_pie_labels.bmp");
  font.lfEscapement = font.lfOrientation = 900;
  const Picture turned = show(font, L"kxchart3d_pie_labels_turned.bmp");
  ASSERT_GT(upright.radius, 40);
  // The fit takes in each label's text, upright or turned: none is cut at the picture's
  // edges, so each shows the whole length of its text.
  font.lfEscapement = font.lfOrientation = 0;
  HDC measure = CreateCompatibleDC(nullptr);
  HFONT face = CreateFontIndirectW(&font);
  HGDIOBJ old = SelectObject(measure, face);
  int length[4] = {};
  for (int k = 0; k < 4; ++k) {
    SIZE size{};
    GetTextExtentPoint32W(measure, texts[k], int(wcslen(texts[k])), &size);
    length[k] = size.cx;
  }
  SelectObject(measure, old);
  DeleteObject(face);
  DeleteDC(measure);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(testing::Message() << "slice " << k + 1);
    const Box& u = upright.labels[k];
    const Box& t = turned.labels[k];
    ASSERT_GT(u.n, 30) << "the label's text";
    ASSERT_GT(t.n, 30) << "the turned label's text";
    // Outside the pie, in the slice's direction.
    const double ux = (u.left + u.right) / 2.0 - upright.cx, uy = (u.top + u.bottom) / 2.0 - upright.cy;
    EXPECT_GT(std::sqrt(ux * ux + uy * uy), upright.radius * 1.3);
    EXPECT_GT(ux * std::cos(upright.direction[k]) + uy * std::sin(upright.direction[k]), 0);
    EXPECT_GT(upright.leaders[k], 15) << "its leader line";
    EXPECT_GT(turned.leaders[k], 15) << "its leader line under the turned font";
    EXPECT_GE(u.right - u.left + 1, length[k] - 4) << "the whole text";
    EXPECT_GE(t.bottom - t.top + 1, length[k] - 4) << "the whole turned text";
    // Upright text runs across, turned text up the picture.
    EXPECT_GT(u.right - u.left, 2 * (u.bottom - u.top));
    EXPECT_GT(t.bottom - t.top, 2 * (t.right - t.left));
  }
}

// With two rings every label of a ring stands at that ring's angle, whatever its slice: the
// outer ring's at a half turn, the inner ring's at a full turn, on opposite sides of the pie.
TEST_F(Pies, LabelsOfTwoRingsStandTogetherOnOppositeSides) {
  KXCHART3D_CHART chart = api_.CreatePieChart(session_, 2);
  ASSERT_NE(chart, nullptr) << api_.lastError();
  ASSERT_EQ(api_.CreatePieChartSeries(chart, 1, 2, 100, 0, 30), S_OK);
  ASSERT_EQ(api_.CreatePieChartSeries(chart, 2, 2, 60, 30, 30), S_OK);
  LOGFONTW font{};
  font.lfHeight = -16;
  wcscpy(font.lfFaceName, L"Liberation Sans");
  const COLORREF ink[] = {RGB(0, 0, 0), RGB(255, 0, 255)};
  for (int s = 1; s <= 2; ++s)
    for (int i = 1; i <= 2; ++i)
      ASSERT_EQ(api_.CreatePieSlice(chart, s, i, (i - 1) * kTurn / 2, i * kTurn / 2, 0, 0, RGB(230, 230, 120), 255,
                                    i == 1 ? L"first" : L"second", &font, ink[s - 1], 0x20000000),
                S_OK)
          << api_.lastError();
  ASSERT_EQ(api_.SetView(chart, 0, 0, 20), S_OK);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_.ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_pie_rings_labels.bmp"));
  // The pie's middle and the mean place of each ring's label text.
  double px = 0, py = 0, pn = 0, lx[2] = {}, ly[2] = {}, ln[2] = {};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const COLORREF c = dib.Pixel(x, y);
      const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      if (r > 150 && g > 150 && b < 110) px += x, py += y, pn += 1;
      const int ring = std::max({r, g, b}) < 60 ? 0 : (r > 200 && b > 200 && g < 60) ? 1 : -1;
      if (ring >= 0) lx[ring] += x, ly[ring] += y, ln[ring] += 1;
    }
  ASSERT_GT(pn, 1000);
  ASSERT_GT(ln[0], 30);
  ASSERT_GT(ln[1], 30);
  const double ax = lx[0] / ln[0] - px / pn, ay = ly[0] / ln[0] - py / pn;
  const double bx = lx[1] / ln[1] - px / pn, by = ly[1] / ln[1] - py / pn;
  // Each ring's two labels stand in one place, so their pixels lie close about their mean.
  double spread[2] = {};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const COLORREF c = dib.Pixel(x, y);
      const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      const int ring = std::max({r, g, b}) < 60 ? 0 : (r > 200 && b > 200 && g < 60) ? 1 : -1;
      if (ring >= 0) spread[ring] = std::max(spread[ring], std::fabs(y - ly[ring] / ln[ring]));
    }
  EXPECT_LT(spread[0], 40) << "the outer ring's labels stand together";
  EXPECT_LT(spread[1], 40) << "the inner ring's labels stand together";
  EXPECT_LT(ax * bx + ay * by, 0) << "on opposite sides: (" << ax << ", " << ay << ") and (" << bx << ", " << by << ")";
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
