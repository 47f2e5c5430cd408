// kx_add_test: SCREEN
// Bar and column charts rendered through the exports into a bitmap under the X11 display, and
// read back pixel by pixel: series colours, lit fronts and darker caps, backgrounds, tiles,
// labels and hits, the caller's control word, and refusals of bad handles and numbers.
#include <float.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kxsupport/dib.h"
#include "renderer_api.h"

using kxsupport::Dib;

namespace {

constexpr COLORREF kRed = RGB(220, 0, 0), kBlue = RGB(0, 0, 220);

// The channel must lead both others by more than 60, so white, greys and black fail while a shaded
// red such as (100, 0, 0) still passes. Lit and dark faces of a column therefore both count.
bool reddish(COLORREF c) { return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60; }
bool bluish(COLORREF c) { return GetBValue(c) > GetGValue(c) + 60 && GetBValue(c) > GetRValue(c) + 60; }

LOGFONTW labelFont() {
  LOGFONTW font{};
  // A negative height asks for the character height, without the internal leading. The remaining
  // fields are zero, so the text is upright unless a test sets an escapement.
  font.lfHeight = -14;
  font.lfWeight = FW_NORMAL;
  wcscpy(font.lfFaceName, L"Liberation Sans");
  return font;
}

// The loaded exports and one session are shared by the tests of the suite, while charts_ belongs
// to a single test, since gtest builds a new fixture object for each. State left on the session is
// therefore visible to later tests.
class Renderer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    api_ = new RendererApi;
    ASSERT_TRUE(api_->load());
    session_ = api_->CreateSession();
    ASSERT_NE(session_, nullptr) << api_->lastError();
  }
  static void TearDownTestSuite() {
    // The session goes before api_, whose function is needed to destroy it; it is null when the
    // setup stopped early.
    if (session_) api_->DestroySession(session_);
    delete api_;
  }
  void TearDown() override {
    for (KXCHART3D_CHART c : charts_) api_->DestroyChart(c);
  }

  // A column chart of two series and three categories: values 0 to 100 drawn from -100 to
  // 100, categories from -150 to 150, series from -50 to 50, seen from 20 degrees above.
  KXCHART3D_CHART columns(const std::vector<std::vector<float>>& values, bool bars = false) {
    // Both chart kinds take the same arguments here, so one body builds either. Failures are
    // reported with EXPECT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    auto create = bars ? api_->CreateBarChart : api_->CreateColumnChart;
    KXCHART3D_CHART chart = create(session_, static_cast<int>(values.size()), -100, 100, 100, 40, 20, -50, 50,
                                   static_cast<int>(values.size()), -150, 150, 3, 4, 0);
    EXPECT_NE(chart, nullptr) << api_->lastError();
    // Registered before the remaining calls, so TearDown destroys the chart however the test ends.
    // A null entry does no harm, as DestroyChart accepts null.
    charts_.push_back(chart);
    // Spreads the series evenly inside -50 to 50: one series stands at 0, two stand at about -16.7
    // and 16.7, the first of them nearer the viewer.
    float step = 100.0f / (values.size() + 1);
    for (size_t s = 0; s < values.size(); ++s) {
      auto series = bars ? api_->CreateBarChartSeries : api_->CreateColumnChartSeries;
      EXPECT_EQ(series(chart, int(s) + 1, int(values[s].size()), -50 + step * (s + 1), 0), S_OK);
      for (size_t i = 0; i < values[s].size(); ++i) {
        // Positions suit three categories: -75, 0 and 75. Values from 0 to 100 cover an axis 200
        // units long, hence the doubling: 30 becomes a height of 60 measured from the base at 100.
        float x = -150 + 75.0f * (i + 1), height = values[s][i] * 2;
        COLORREF colour = s == 0 ? kRed : kBlue;
        HRESULT made =
            bars ? api_->CreateBar(chart, int(s) + 1, int(i) + 1, x, 100, height, colour, 255, nullptr, nullptr, 0)
                 : api_->CreateColumn(chart, int(s) + 1, int(i) + 1, x, 100, height, colour, 255, nullptr, nullptr, 0);
        EXPECT_EQ(made, S_OK) << api_->lastError();
      }
    }
    EXPECT_EQ(api_->SetView(chart, -20 * 2 * 3.1415927f / 360, -20 * 2 * 3.1415927f / 360, 30), S_OK);
    EXPECT_EQ(api_->SetBkColor(chart, RGB(255, 255, 255)), S_OK);
    return chart;
  }

  static RendererApi* api_;
  static KXCHART3D_SESSION session_;
  std::vector<KXCHART3D_CHART> charts_;
};

RendererApi* Renderer::api_ = nullptr;
KXCHART3D_SESSION Renderer::session_ = nullptr;

// The x ranges of the runs of columns that hold a pixel the test accepts.
template <class Accept>
std::vector<std::pair<int, int>> runs(const Dib& dib, Accept accept) {
  // Each range is half open: the first matching column and the first one after the run. The loop
  // goes one step past the last column, where nothing can match, so a run touching the right edge
  // is closed as well.
  std::vector<std::pair<int, int>> found;
  int start = -1;
  for (int x = 0; x <= dib.width(); ++x) {
    bool any = false;
    for (int y = 0; x < dib.width() && y < dib.height() && !any; ++y) any = accept(dib.Pixel(x, y));
    if (any && start < 0) start = x;
    if (!any && start >= 0) {
      found.push_back({start, x});
      start = -1;
    }
  }
  return found;
}

TEST_F(Renderer, ColumnsStandInSeriesColoursWithLitFrontsAndDarkerCaps) {
  KXCHART3D_CHART chart = columns({{30, 60, 90}, {80, 50, 20}});
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_columns.bmp"));

  // Three red columns stand left to right, growing; the blue ones behind them shrink.
  auto red = runs(dib, reddish);
  ASSERT_EQ(red.size(), 3u);
  std::vector<int> tops;
  for (auto [from, to] : red) {
    // The middle of the run is sampled to keep away from the column's sides. Rows count downward,
    // so top is the smallest row with red in it.
    int x = (from + to) / 2, top = -1, bottom = -1;
    for (int y = 0; y < dib.height(); ++y)
      if (reddish(dib.Pixel(x, y))) {
        if (top < 0) top = y;
        bottom = y;
      }
    tops.push_back(top);
    // The cap, seen from above, is darker than the front the light shines on.
    int capRed = GetRValue(dib.Pixel(x, top + 2));
    int frontRed = GetRValue(dib.Pixel(x, (top + bottom) / 2 + 10));
    EXPECT_LT(capRed + 40, frontRed) << "column at x " << x;
    EXPECT_GT(frontRed, 180);
  }
  // A taller column has a smaller top row, so growing values mean falling numbers.
  EXPECT_GT(tops[0], tops[1]);
  EXPECT_GT(tops[1], tops[2]);
  EXPECT_GT(dib.Count(RGB(255, 255, 255), 0, 0, 640, 480), 640 * 480 / 3);
  int blue = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) blue += bluish(dib.Pixel(x, y)) ? 1 : 0;
  EXPECT_GT(blue, 1000);
}

TEST_F(Renderer, BarsLieAlongTheValues) {
  KXCHART3D_CHART chart = columns({{30, 60, 90}}, true);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_bars.bmp"));
  // Three bars one above the other, each wider than high, 30 : 60 : 90 long.
  std::vector<int> lengths;
  // Counts the consecutive rows that hold red. The first row of a band opens a new entry, and each
  // later row can only raise it, so an entry ends as the band's largest count of red pixels.
  int run = 0;
  for (int y = 0; y <= 480; ++y) {
    int count = 0;
    for (int x = 0; y < 480 && x < 640; ++x) count += reddish(dib.Pixel(x, y)) ? 1 : 0;
    if (count && !run) lengths.push_back(0);
    if (count) lengths.back() = std::max(lengths.back(), count);
    run = count ? run + 1 : 0;
  }
  ASSERT_EQ(lengths.size(), 3u);
  // Sorted because the order of the bars from top to bottom is not under test. The ratios have
  // wide margins: 0.4 with 0.12 accepts 0.28 to 0.52, which includes the plain 30 / 90 = 0.33.
  std::sort(lengths.begin(), lengths.end());
  EXPECT_GT(lengths[2], 200);
  EXPECT_NEAR(double(lengths[1]) / lengths[2], 0.66, 0.12);
  EXPECT_NEAR(double(lengths[0]) / lengths[2], 0.4, 0.12);
}

TEST_F(Renderer, BackgroundIsTheChartColourOrTheDeviceContextsPixels) {
  // The bitmap is filled with magenta, which neither the chart nor its background uses, so a
  // corner pixel tells whether the chart painted it. Bit 0x20000000 asks for a transparent
  // background, and the green given with it must then not appear.
  struct Case {
    COLORREF colour;
    COLORREF expected;
  } cases[] = {
      {RGB(0, 200, 0), RGB(0, 200, 0)}, {0x20000000 | RGB(0, 200, 0), RGB(255, 0, 255)},  // transparent: the fill stays
  };
  for (const Case& c : cases) {
    KXCHART3D_CHART chart = columns({{50, 50, 50}});
    ASSERT_EQ(api_->SetBkColor(chart, c.colour), S_OK);
    Dib dib(640, 480, RGB(255, 0, 255));
    ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
    // Two opposite corners, away from the chart itself.
    EXPECT_EQ(dib.Pixel(3, 3), c.expected);
    EXPECT_EQ(dib.Pixel(636, 476), c.expected);
    EXPECT_EQ(runs(dib, reddish).size(), 3u);
  }
}

// Only the low byte of an opacity counts, and only 255 is opaque: 254 lets the white through.
TEST_F(Renderer, OpacityBytesDecideTranslucency) {
  struct Case {
    int opacity;
    bool translucent;
  } cases[] = {{255, false}, {0x1FF, false}, {254, true}, {0x1FE, true}};
  // Set by the first opaque case, which the others are compared with, so an opaque case has to
  // stay at the head of the table.
  int opaqueGreen = -1;
  for (const Case& c : cases) {
    KXCHART3D_CHART chart =
        api_->CreateColumnChart(session_, 1, -100, 100, 100, 40, 20, -50, 50, 1, -150, 150, 1, 4, 0);
    ASSERT_EQ(api_->CreateColumnChartSeries(chart, 1, 1, 0, 0), S_OK);
    ASSERT_EQ(api_->CreateColumn(chart, 1, 1, 0, 100, 150, RGB(220, 0, 0), c.opacity, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(api_->SetView(chart, -0.35f, -0.35f, 30), S_OK);
    Dib dib(640, 480, RGB(255, 255, 255));
    ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
    api_->DestroyChart(chart);
    // The column's middle: opaque red, or red over white with a trace of the white.
    int green = GetGValue(dib.Pixel(320, 240));
    if (!c.translucent) {
      if (opaqueGreen < 0) opaqueGreen = green;
      EXPECT_EQ(green, opaqueGreen) << c.opacity;
    } else {
      EXPECT_GT(green, opaqueGreen) << c.opacity;
    }
  }
}

// A category range of 2000 or more turns the chart orthographic, with grid lines ten pixels
// wide; 1999.9 keeps the perspective and thin lines.
TEST_F(Renderer, RangesOf2000TurnOrthographic) {
  // Holds the number of pixels that are not white. The charts have no series, so what is counted
  // is their walls and lines, and the wide lines of the second must cover more than three times as
  // much.
  int grey[2] = {};
  const float ends[2] = {1999.9f, 2000};
  for (int k = 0; k < 2; ++k) {
    KXCHART3D_CHART chart =
        api_->CreateColumnChart(session_, 1, -100, 100, 100, 40, 20, -50, 50, 1, 0, ends[k], 3, 4, 0);
    ASSERT_NE(chart, nullptr);
    charts_.push_back(chart);
    ASSERT_EQ(api_->SetView(chart, -0.35f, -0.35f, 30), S_OK);
    Dib dib(640, 480, RGB(255, 255, 255));
    ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
    grey[k] = 640 * 480 - dib.Count(RGB(255, 255, 255), 0, 0, 640, 480);
  }
  EXPECT_GT(grey[1], 3 * grey[0]);
}

// Pictures larger than one 640 x 480 tile are rendered tile by tile; the tiles meet without
// a seam: next to every tile boundary the pixels on both sides agree.
TEST_F(Renderer, TilesMeetWithoutSeams) {
  // The first size fills four tiles exactly. The second is one pixel too wide for a single tile
  // and so tests a grid that is much larger than the picture.
  struct Case {
    int width, height;
    const wchar_t* file;
  } cases[] = {{1280, 960, L"kxchart3d_tiles4.bmp"}, {641, 480, L"kxchart3d_tiles2.bmp"}};
  for (const Case& c : cases) {
    KXCHART3D_CHART chart = columns({{30, 60, 90}, {80, 50, 20}});
    Dib dib(c.width, c.height, RGB(255, 0, 255));
    ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, c.width, c.height), S_OK) << api_->lastError();
    dib.WriteBmp(resultFile(c.file));
    // The magenta fill is in no chart colour, so one pixel of it left over means that a tile was
    // missing or misplaced.
    EXPECT_EQ(dib.Count(RGB(255, 0, 255), 0, 0, c.width, c.height), 0) << c.width;
    EXPECT_EQ(runs(dib, reddish).size(), 3u) << c.width;
    // Adds the differences of the three channels; up to 90 counts as agreement, which leaves room
    // for shading that changes gently from pixel to pixel.
    auto differ = [](COLORREF a, COLORREF b) {
      return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                 std::abs(GetBValue(a) - GetBValue(b)) >
             90;
    };
    // Tile columns start (640 - (tiles * 640 - width) / 2) apart from the left edge.
    int tilesX = (c.width + 639) / 640, tilesY = (c.height + 479) / 480;
    // For 641 pixels two tiles span 1280, so 319 hang over on the left and the boundary falls at x
    // = 640 - 319 = 321. For 1280 nothing hangs over and it falls at 640.
    int left = (tilesX * 640 - c.width) / 2, top = (tilesY * 480 - c.height) / 2;
    for (int i = 1; i < tilesX; ++i) {
      int x = 640 * i - left, seams = 0;
      for (int y = 0; y < c.height; ++y) seams += differ(dib.Pixel(x - 1, y), dib.Pixel(x, y));
      // A few differing pixels are allowed, since a real edge of the chart may cross or follow the
      // boundary: 9 of 480 rows stay under the limit's integer value, and a broken seam would show
      // in many more.
      EXPECT_LT(seams, c.height / 50) << "boundary x " << x;
    }
    for (int j = 1; j < tilesY; ++j) {
      int y = 480 * j - top, seams = 0;
      for (int x = 0; x < c.width; ++x) seams += differ(dib.Pixel(x, y - 1), dib.Pixel(x, y));
      EXPECT_LT(seams, c.width / 50) << "boundary y " << y;
    }
  }
}

// 600 thin columns of the 20,000-face unit cylinder in one frame, laid out as the graph engine
// lays out 12 series of 50 values: the picture holds them all, and the driver still has room
// for another device afterwards, which draws a chart of its own.
TEST_F(Renderer, AFrameOfManyColumnsLeavesRoomForAnotherDevice) {
  // The numbers fit together: 12 series 44 apart run from -255.5 to 228.5 inside 274.5, and 50
  // items 11 apart run from -273.5 to 265.5 inside 275.5. Changing a count means checking the
  // spacing again.
  constexpr int kSeries = 12, kItems = 50, kWidth = 551, kHeight = 314;
  KXCHART3D_CHART chart = api_->CreateColumnChart(session_, kSeries, -157, 157, 157, 1.37406f, 21.96f, -274.5f, 274.5f,
                                                  kSeries, -275.5f, 275.5f, kItems, 5, 0);
  ASSERT_NE(chart, nullptr) << api_->lastError();
  charts_.push_back(chart);
  // The heights vary without a random source: the remainder is taken first and then multiplied by
  // 3, so they run from 30 to at most 297, below the axis length of 314.
  for (int s = 0; s < kSeries; ++s) {
    ASSERT_EQ(api_->CreateColumnChartSeries(chart, s + 1, kItems, -255.5f + 44 * s, 0), S_OK);
    for (int i = 0; i < kItems; ++i)
      ASSERT_EQ(api_->CreateColumn(chart, s + 1, i + 1, -273.5f + 11 * i, 157, 30 + (s * 7 + i * 13) % 90 * 3,
                                   s % 2 ? kBlue : kRed, 255, nullptr, nullptr, 0),
                S_OK)
          << api_->lastError();
  }
  ASSERT_EQ(api_->SetView(chart, -0.349066f, 0.349066f, 2), S_OK);
  ASSERT_EQ(api_->SetBkColor(chart, RGB(255, 255, 255)), S_OK);
  Dib dense(kWidth, kHeight, RGB(0, 255, 0));
  ASSERT_EQ(api_->ShowChart(chart, dense.dc(), 0, 0, kWidth, kHeight), S_OK) << api_->lastError();
  dense.WriteBmp(resultFile(L"kxchart3d_many_columns.bmp"));
  int red = 0, blue = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      red += reddish(dense.Pixel(x, y)) ? 1 : 0;
      blue += bluish(dense.Pixel(x, y)) ? 1 : 0;
    }
  // Red and blue alternate by series, so both counts show that the front and the rows behind it
  // were drawn, and the white count that the background was as well.
  EXPECT_GT(red, 2000);
  EXPECT_GT(blue, 2000);
  EXPECT_GT(dense.Count(RGB(255, 255, 255), 0, 0, kWidth, kHeight), kWidth * kHeight / 10);
  EXPECT_EQ(dense.Count(RGB(0, 0, 0), 0, 0, kWidth, kHeight), 0);

  // Made while the first session and its large chart are still alive, which is the point: the
  // second device has to find room beside them.
  KXCHART3D_SESSION other = api_->CreateSession();
  ASSERT_NE(other, nullptr) << api_->lastError();
  // Not added to charts_, because TearDown runs after this session has been destroyed.
  KXCHART3D_CHART small = api_->CreateColumnChart(other, 1, -100, 100, 100, 40, 20, -50, 50, 1, -150, 150, 3, 4, 0);
  ASSERT_NE(small, nullptr) << api_->lastError();
  // From here on EXPECT is used, so that a failure still reaches the DestroySession at the end.
  EXPECT_EQ(api_->CreateColumnChartSeries(small, 1, 3, 0, 0), S_OK);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(api_->CreateColumn(small, 1, i + 1, -150 + 75.0f * (i + 1), 100, 60.0f * (i + 1), kRed, 255, nullptr,
                                 nullptr, 0),
              S_OK);
  EXPECT_EQ(api_->SetView(small, -20 * 2 * 3.1415927f / 360, -20 * 2 * 3.1415927f / 360, 30), S_OK);
  EXPECT_EQ(api_->SetBkColor(small, RGB(255, 255, 255)), S_OK);
  Dib dib(640, 480, RGB(0, 255, 0));
  EXPECT_EQ(api_->ShowChart(small, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
  EXPECT_EQ(runs(dib, reddish).size(), 3u);
  EXPECT_EQ(api_->DestroySession(other), S_OK);
}

TEST_F(Renderer, HitsNameTheSeriesAndItemUnderThePoint) {
  KXCHART3D_CHART chart = columns({{30, 60, 90}, {80, 50, 20}});
  Dib dib(640, 480, RGB(255, 255, 255));
  // Shown away from the origin and smaller than the bitmap, so that a hit test ignoring the
  // rectangle's position would miss. GetClickedObject needs the same rectangle and takes the point
  // in bitmap coordinates.
  ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 10, 20, 600, 440), S_OK) << api_->lastError();
  auto red = runs(dib, reddish);
  ASSERT_EQ(red.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    int x = (red[k].first + red[k].second) / 2, y = -1;
    for (int row = 479; row >= 0 && y < 0; --row)
      if (reddish(dib.Pixel(x, row))) y = row - 5;
    int series = -1, item = -1;
    // The code 2 stands for a data item; series and item are numbered from 1.
    EXPECT_EQ(api_->GetClickedObject(chart, x, y, 10, 20, 600, 440, &series, &item), 2);
    EXPECT_EQ(series, 1);
    EXPECT_EQ(item, k + 1);
  }
  // The top left corner of the picture holds nothing.
  int series = -1, item = -1;
  EXPECT_EQ(api_->GetClickedObject(chart, 12, 22, 10, 20, 600, 440, &series, &item), 0);
  // A miss leaves the caller's variables as they were, so the -1 set above is still there.
  EXPECT_EQ(series, -1);
}

TEST_F(Renderer, CategoryTicLabelsAreDrawnUnderTheFloorAndHit) {
  KXCHART3D_CHART chart = columns({{30, 60, 90}});
  LOGFONTW font = labelFont();
  const wchar_t* names[] = {L"North", L"Centre", L"South"};
  // Tics are numbered from 0, unlike series and items. The flag 0x20000000 gives the text a
  // transparent background.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(api_->CreateCartesianChartCategoryTic(chart, i, names[i], &font, RGB(0, 0, 0), 0x20000000, names[i]),
              S_OK);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_labels.bmp"));
  auto dark = [](COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; };
  // The lowest red row limits the search for text to the area below the columns, so darker pixels
  // higher in the chart cannot be taken for a label.
  int lowestColumn = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (reddish(dib.Pixel(x, y))) lowestColumn = std::max(lowestColumn, y);
  int textX = -1, textY = -1;
  for (int y = lowestColumn; y < 480 && textX < 0; ++y)
    for (int x = 0; x < 640 && textX < 0; ++x)
      if (dark(dib.Pixel(x, y))) textX = x, textY = y;
  ASSERT_GE(textX, 0) << "no label text under the columns";
  int series = -1, item = -1;
  // The code 3 stands for a category tic. It belongs to no series, so series becomes 0, while the
  // item reported counts from 1.
  EXPECT_EQ(api_->GetClickedObject(chart, textX, textY, 0, 0, 640, 480, &series, &item), 3);
  EXPECT_EQ(series, 0);
  EXPECT_GE(item, 1);
}

// Values tics stand evenly from the floor to the top of the values axis, and are hit.
TEST_F(Renderer, ValuesTicsStandEvenlyUpTheAxis) {
  KXCHART3D_CHART chart = columns({{30, 60, 90}});
  LOGFONTW font = labelFont();
  // Four value intervals have five ends, so tics 0 to 4 exist. The text is blue to stand apart
  // from the red columns.
  const wchar_t* texts[] = {L"0", L"25", L"50", L"75", L"100"};
  for (int j = 0; j < 5; ++j)
    ASSERT_EQ(api_->CreateCartesianChartValuesTic(chart, j, texts[j], &font, RGB(0, 0, 255), 0x20000000, texts[j]),
              S_OK);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_values_tics.bmp"));
  // The rows holding text pixels fall into five bands, one per tic, evenly apart.
  std::vector<int> centres;
  // The loop runs one row past the bitmap to close a band at its lower edge. A band from row 100
  // to 109 ends at y = 110 and gets the centre (100 + 110 - 1) / 2 = 104.
  int start = -1;
  for (int y = 0; y <= 480; ++y) {
    bool dark = false;
    for (int x = 0; y < 480 && x < 640 && !dark; ++x) {
      COLORREF c = dib.Pixel(x, y);
      dark = GetBValue(c) > 150 && GetRValue(c) < 100 && GetGValue(c) < 100;
    }
    if (dark && start < 0) start = y;
    if (!dark && start >= 0) centres.push_back((start + y - 1) / 2), start = -1;
  }
  ASSERT_EQ(centres.size(), 5u);
  int gap = centres[1] - centres[0];
  EXPECT_GT(gap, 30);
  // The tolerance of 8 pixels covers the perspective and the differing shapes of the digits, whose
  // pixels decide each centre.
  for (int k = 1; k < 4; ++k) EXPECT_NEAR(centres[k + 1] - centres[k], gap, 8) << k;
  int series = -1, item = -1;
  // Finds the leftmost blue pixel on the middle row of the third label and clicks one pixel to its
  // right. The code 11 stands for a values tic.
  int x = -1;
  for (int px = 0; px < 640 && x < 0; ++px) {
    COLORREF c = dib.Pixel(px, centres[2]);
    if (GetBValue(c) > 150 && GetRValue(c) < 100 && GetGValue(c) < 100) x = px;
  }
  EXPECT_EQ(api_->GetClickedObject(chart, x + 1, centres[2], 0, 0, 640, 480, &series, &item), 11);
}

// Seen straight on, the back wall of a chart whose values run from -100 to 100 in three
// intervals shows four value grid lines, evenly apart from the top of the wall to its
// bottom, and the floor at the origin between them; every column of the wall crosses the
// same five lines.
TEST_F(Renderer, BackWallShowsEveryValueGridLine) {
  KXCHART3D_CHART chart = api_->CreateColumnChart(session_, 1, -100, 100, 0, 40, 20, -50, 50, 1, -150, 150, 3, 3, 0);
  ASSERT_NE(chart, nullptr) << api_->lastError();
  charts_.push_back(chart);
  // A series without items is valid and leaves the wall uncovered.
  ASSERT_EQ(api_->CreateColumnChartSeries(chart, 1, 0, 0, 0), S_OK);
  ASSERT_EQ(api_->SetView(chart, 0, 0, 30), S_OK);
  ASSERT_EQ(api_->SetBkColor(chart, RGB(255, 255, 255)), S_OK);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_back_wall.bmp"));
  // Between the category lines, the rows a line darkens.
  for (int x : {100, 250, 390, 540}) {
    std::vector<int> centres;
    int start = -1;
    for (int y = 0; y <= dib.height(); ++y) {
      // A red level under 240 counts as part of a line, so faint lines are found on the white
      // wall. The test for the last row comes first, which keeps Pixel from being called outside
      // the bitmap.
      const bool dark = y < dib.height() && GetRValue(dib.Pixel(x, y)) < 240;
      if (dark && start < 0) start = y;
      if (!dark && start >= 0) centres.push_back((start + y - 1) / 2), start = -1;
    }
    // Three intervals put grid lines at -100, -33.3, 33.3 and 100, and the floor at 0 adds the
    // fifth.
    ASSERT_EQ(centres.size(), 5u) << "x " << x;
    // The floor, seen edge on, is the darkest line, halfway down the wall.
    int floor = 0;
    for (int k = 1; k < 5; ++k)
      if (GetRValue(dib.Pixel(x, centres[k])) < GetRValue(dib.Pixel(x, centres[floor]))) floor = k;
    EXPECT_EQ(floor, 2) << "x " << x;
    const int gap = centres[1] - centres[0];
    EXPECT_GT(gap, 60) << "x " << x;
    EXPECT_NEAR(centres[3] - centres[1], gap, 3) << "x " << x;
    EXPECT_NEAR(centres[4] - centres[3], gap, 3) << "x " << x;
    EXPECT_NEAR(centres[2] * 2, centres[0] + centres[4], 4) << "x " << x;
  }
}

// A title turned by 90 degrees is hit on its turned box, where its text is seen.
TEST_F(Renderer, TurnedTitlesAreHitWhereTheyStand) {
  KXCHART3D_CHART chart = columns({{30, 60, 90}});
  LOGFONTW font = labelFont();
  font.lfHeight = -24;
  // Tenths of a degree, so 900 is a quarter turn. GDI's compatible graphics mode expects both
  // fields to hold the same angle.
  font.lfEscapement = font.lfOrientation = 900;
  ASSERT_EQ(api_->CreateCartesianChartValuesAxisTitle(chart, L"Turnover in thousands", &font, RGB(0, 0, 0), 0x20000000),
            S_OK);
  Dib dib(640, 480, RGB(255, 255, 255));
  ASSERT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK) << api_->lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_turned_title.bmp"));
  // The limits start inside out, so the first black pixel sets all four. If none is found, right
  // stays at -1 and the check below fails.
  int left = 640, right = -1, top = 480, bottom = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      COLORREF c = dib.Pixel(x, y);
      if (GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, 0) << "the title is drawn";
  // Standing text: taller than wide, and the fit takes in its turned box, so that the chart
  // with its title fills the picture (no room is kept for the upright box).
  EXPECT_GT(bottom - top, 3 * (right - left));
  EXPECT_GT(right, 540);
  int series = -1, item = -1;
  EXPECT_EQ(api_->GetClickedObject(chart, (left + right) / 2, (top + bottom) / 2, 0, 0, 640, 480, &series, &item), 7);
  // A point near the upper end of the text tells the two boxes apart: an upright box is only one
  // line high and would not reach it.
  EXPECT_EQ(api_->GetClickedObject(chart, (left + right) / 2, top + 4, 0, 0, 640, 480, &series, &item), 7);
}

TEST_F(Renderer, EveryExportGivesTheCallerItsOwnControlWord) {
  // A zero mask changes nothing and returns the current word. Direct3D 9 may lower the x87
  // precision for its own work, so the test asks for the highest precision and expects to find it
  // again after each export.
  unsigned before = _control87(0, 0);
  _control87(_PC_64 | _RC_NEAR, _MCW_PC | _MCW_RC);
  unsigned mine = _control87(0, 0);
  KXCHART3D_CHART chart = columns({{30, 60, 90}});
  EXPECT_EQ(_control87(0, 0), mine);
  Dib dib(640, 480);
  EXPECT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 640, 480), S_OK);
  EXPECT_EQ(_control87(0, 0), mine);
  int series, item;
  api_->GetClickedObject(chart, 320, 240, 0, 0, 640, 480, &series, &item);
  EXPECT_EQ(_control87(0, 0), mine);
  // A refused call too.
  EXPECT_EQ(api_->CreateColumn(chart, 9, 1, 0, 0, 0, 0, 255, nullptr, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(_control87(0, 0), mine);
  // The full mask restores every bit. The checks above are EXPECTs, so this line is reached even
  // when one of them fails, and later tests start with the usual word.
  _control87(before, 0xFFFFFFFF);
}

TEST_F(Renderer, BadHandlesKindsAndNumbersAreRefused) {
  KXCHART3D_CHART chart = columns({{30, 60, 90}});
  KXCHART3D_CHART bars = columns({{30}}, true);
  // A non-null address that no create call returned, so the exports have to recognise their own
  // handles and not merely test for null.
  auto bogus = reinterpret_cast<KXCHART3D_CHART>(&chart);
  LOGFONTW font = labelFont();
  Dib dib(100, 100);
  int s = 0, i = 0;
  // The calls run while the table is being initialised, in the order written; the loop below only
  // looks at their results. Many entries sit just past a limit: tics count from 0, so 3 of 3 is
  // one too far, while items count from 1, so 0 and 4 of 3 are.
  struct Call {
    const char* what;
    HRESULT result;
  } calls[] = {
      {"show of an unknown handle", api_->ShowChart(bogus, dib.dc(), 0, 0, 100, 100)},
      {"show of null", api_->ShowChart(nullptr, dib.dc(), 0, 0, 100, 100)},
      {"show without a context", api_->ShowChart(chart, nullptr, 0, 0, 100, 100)},
      {"show of an empty rectangle", api_->ShowChart(chart, dib.dc(), 0, 0, 0, 100)},
      {"show of a rectangle over 8192 pixels high", api_->ShowChart(chart, dib.dc(), 0, 0, 100, 8193)},
      {"bar on a column chart", api_->CreateBar(chart, 1, 1, 0, 0, 1, 0, 255, nullptr, nullptr, 0)},
      {"column on a bar chart", api_->CreateColumn(bars, 1, 1, 0, 0, 1, 0, 255, nullptr, nullptr, 0)},
      {"series 0", api_->CreateColumnChartSeries(chart, 0, 3, 0, 0)},
      {"series 2 of 1", api_->CreateColumnChartSeries(chart, 2, 3, 0, 0)},
      {"negative item count", api_->CreateColumnChartSeries(chart, 1, -1, 0, 0)},
      {"item 0", api_->CreateColumn(chart, 1, 0, 0, 0, 1, 0, 255, nullptr, nullptr, 0)},
      {"item 4 of 3", api_->CreateColumn(chart, 1, 4, 0, 0, 1, 0, 255, nullptr, nullptr, 0)},
      {"not a number", api_->CreateColumn(chart, 1, 1, NAN, 0, 1, 0, 255, nullptr, nullptr, 0)},
      {"infinite height", api_->CreateColumn(chart, 1, 1, 0, 0, INFINITY, 0, 255, nullptr, nullptr, 0)},
      {"tic 3 of 3", api_->CreateCartesianChartCategoryTic(chart, 3, L"x", &font, 0, 0, L"x")},
      {"tic -1", api_->CreateCartesianChartValuesTic(chart, -1, L"x", &font, 0, 0, L"x")},
      {"values tic 5 of 5", api_->CreateCartesianChartValuesTic(chart, 5, L"x", &font, 0, 0, L"x")},
      {"series tic 1 of 1", api_->CreateCartesianChartSeriesTic(chart, 1, L"x", &font, 0, 0, L"x")},
      {"title of an unknown handle", api_->CreateCartesianChartValuesAxisTitle(bogus, L"x", &font, 0, 0)},
      {"view with NaN", api_->SetView(chart, NAN, 0, 30)},
      {"perspective 0", api_->SetView(chart, 0, 0, 0)},
      {"colour of an unknown handle", api_->SetBkColor(bogus, 0)},
      {"destroy of an unknown handle", api_->DestroyChart(bogus)},
      {"destroy of an unknown session", api_->DestroySession(reinterpret_cast<KXCHART3D_SESSION>(&chart))},
  };
  for (const Call& call : calls) {
    EXPECT_EQ(call.result, E_INVALIDARG) << call.what;
  }
  // The last entry of the table was refused as well, so a message must be present here, whereas
  // the successful call at the end of the test has to clear it.
  EXPECT_FALSE(api_->lastError().empty());
  // Hit tests and create calls have no HRESULT to return, so a refusal shows as 0 or as a null
  // handle.
  EXPECT_EQ(api_->GetClickedObject(bogus, 1, 1, 0, 0, 10, 10, &s, &i), 0);
  EXPECT_EQ(api_->GetClickedObject(chart, 1, 1, 0, 0, 10, 10, nullptr, &i), 0);
  EXPECT_EQ(api_->CreateColumnChart(reinterpret_cast<KXCHART3D_SESSION>(&chart), 1, -100, 100, 100, 40, 20, -50, 50, 1,
                                    -150, 150, 3, 4, 0),
            nullptr);
  EXPECT_EQ(api_->CreateColumnChart(session_, 1, -100, 100, 100, 40, 20, -50, 50, 1, -150, 150, 3, -1, 0), nullptr);
  EXPECT_EQ(api_->CreateColumnChart(session_, 1, -100, 100, 100, 40, 20, -50, 50, 1, -150, 150, 65537, 4, 0), nullptr)
      << "more categories than a chart takes";
  // Null counts as nothing to destroy and succeeds, unlike an unknown handle.
  EXPECT_EQ(api_->DestroyChart(nullptr), S_OK);
  EXPECT_EQ(api_->DestroySession(nullptr), S_OK);
  // The chart still works after all of that.
  EXPECT_EQ(api_->ShowChart(chart, dib.dc(), 0, 0, 100, 100), S_OK) << api_->lastError();
  EXPECT_TRUE(api_->lastError().empty());
}

// Random charts (nulls, negatives, zeros, one point, extremes) through the real renderer:
// each call succeeds or is refused, and hits answer a known code.
TEST_F(Renderer, RandomChartsNeverCrash) {
  // The fixed seed repeats the same charts on each run of one build. Several arguments below draw
  // numbers within a single call, and C++ leaves their order open, so another compiler may build
  // different charts.
  std::mt19937 random(45);
  // The list holds both zeros, both sides of the orthographic limit of 2000, and numbers that are
  // finite themselves but overflow a float when squared, such as 1e30.
  const float extremes[] = {0, -0.0f, 1, -1, 1e-30f, 1e30f, -1e30f, 2000, 1999.9f, 123.5f};
  // About two draws in three come from the ordinary range and the rest from the extremes, so most
  // charts mix both kinds.
  auto value = [&] {
    return random() % 3 ? std::uniform_real_distribution<float>(-300, 300)(random) : extremes[random() % 10];
  };
  Dib dib(320, 240, RGB(255, 255, 255));
  enum Kind { kColumns, kBars, kLines, kAreas, kPies };
  for (int round = 0; round < 80; ++round) {
    Kind kind = Kind(random() % 5);
    // Each of these can be 0, so charts without series, categories or intervals come up too.
    int seriesCount = random() % 4, categories = random() % 5, intervals = random() % 6;
    float vEnd = value();
    KXCHART3D_CHART chart = nullptr;
    if (kind == kPies) {
      chart = api_->CreatePieChart(session_, seriesCount);
    } else {
      auto create = kind == kColumns ? api_->CreateColumnChart
                    : kind == kBars  ? api_->CreateBarChart
                    : kind == kLines ? api_->CreateLineChart
                                     : api_->CreateAreaChart;
      // The axis runs from -vEnd to vEnd, so a negative vEnd turns it round and 0 leaves it
      // without length. About half the time the baseline lies on the end of the axis, otherwise
      // somewhere at random.
      chart = create(session_, seriesCount, -vEnd, vEnd, random() % 2 ? vEnd : value(), value(), value(), value(),
                     value(), random() % 4, value(), value(), categories, intervals, 0);
    }
    // A refused create is an accepted outcome here, and the round ends without a chart to fill.
    if (!chart) continue;
    charts_.push_back(chart);
    for (int s = 1; s <= seriesCount; ++s) {
      // The item count is drawn independently of the categories, so a series can have more or
      // fewer items than the chart has places. The results of the series calls are not checked:
      // after a refusal, the item calls below have to cope.
      int items = random() % 4, asLine = random() % 3 == 0;
      switch (kind) {
        case kColumns:
          api_->CreateColumnChartSeries(chart, s, items, value(), asLine);
          break;
        case kBars:
          api_->CreateBarChartSeries(chart, s, items, value(), asLine);
          break;
        case kLines:
          api_->CreateLineChartSeries(chart, s, items, value());
          break;
        case kAreas:
          api_->CreateAreaChartSeries(chart, s, items, value(), asLine);
          break;
        case kPies:
          api_->CreatePieChartSeries(chart, s, items, value(), int(random() % 50), int(random() % 50));
          break;
      }
      for (int i = 1; i <= items; ++i) {
        if (random() % 4 == 0) continue;  // a null point
        COLORREF colour = RGB(200, 0, 0);
        int opacity = random() % 256;
        HRESULT r = S_OK;
        switch (kind) {
          case kColumns:
            r = api_->CreateColumn(chart, s, i, value(), value(), value(), colour, opacity, L"7", nullptr, 0);
            break;
          case kBars:
            r = api_->CreateBar(chart, s, i, value(), value(), value(), colour, opacity, L"7", nullptr, 0);
            break;
          case kLines:
            r = api_->CreateLine(chart, s, i, value(), value(), colour, opacity, L"7", nullptr, 0);
            break;
          case kAreas:
            r = api_->CreateArea(chart, s, i, value(), value(), colour, opacity, L"7", nullptr, 0);
            break;
          case kPies:
            r = api_->CreatePieSlice(chart, s, i, value() / 100, value() / 100, int(random() % 400) - 200,
                                     int(random() % 400) - 200, colour, opacity, L"7", nullptr, 0, 0);
            break;
        }
        // Only success or a refusal of the arguments is accepted; another failure code would mean
        // that bad numbers got further than the checks.
        EXPECT_TRUE(r == S_OK || r == E_INVALIDARG) << std::hex << r;
      }
    }
    api_->SetView(chart, value() / 100, value() / 100, 1 + random() % 100);
    HRESULT shown = api_->ShowChart(chart, dib.dc(), 0, 0, 320, 240);
    EXPECT_TRUE(shown == S_OK || shown == E_INVALIDARG) << std::hex << shown;
    int s = -1, i = -1;
    // The hit test follows even when the show was refused, so it also meets charts that have not
    // been drawn. The codes run from 0 for nothing to 11 for a values tic.
    int code = api_->GetClickedObject(chart, random() % 320, random() % 240, 0, 0, 320, 240, &s, &i);
    EXPECT_TRUE(code >= 0 && code <= 11) << code;
  }
}

}  // namespace
