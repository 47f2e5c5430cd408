// kx_add_test: SCREEN
// A graph's area outlines on a real window: a part's area inverted on the window and
// restored by a second call, read back from the window's pixels, and the axis under a
// point found from the same outlines.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <set>
#include <vector>

#include "core/module_init.h"
#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/tests/graph_canvas.h"
#include "kxcommon/kc_pool.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

LRESULT CALLBACK quietWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {  // the test draws the graph itself; nothing erases it
    ValidateRect(window, nullptr);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

void pump() {
  for (int round = 0; round < 10; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

class GraphOutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool module = [] {  // the hidden report's window class
      gvModuleInit(GetModuleHandleW(nullptr));
      return true;
    }();
    (void)module;
    pool_ = KcPoolCreateAlt(0);
  }
  void TearDown() override {
    for (BGRGRAPH* graph : graphs_) bgrDestroyGraph(graph);
    if (window_) DestroyWindow(window_);
    KcPoolDestroy(pool_);
  }

  // A graph of `type` with the three-series sample data, a title, axis titles and a
  // legend on the right, laid out by a paint.
  BGRGRAPH* Graph(int32_t type) {
    BGRGRAPHSETTINGS settings{};
    settings.useDefaults = 1;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.backgroundColour = 0xFFFFFF;
    BGRGRAPH* graph = bgrCreateGraph(&settings, nullptr, pool_);
    if (!graph) return nullptr;
    graphs_.push_back(graph);
    bgrSetGraphType(graph, type);
    bgrSetSampleData(graph, 1);
    bgrSetTitle(graph, L"Quarterly sales");
    bgrSetLegendLocation(graph, BGR_LEGEND_RIGHT);
    bgrSetAxisLabel(graph, 0, L"Region");
    bgrSetAxisLabel(graph, 1, L"Month");
    bgrSetAxisLabel(graph, 2, L"Amount");
    Canvas canvas(kWidth, kHeight);
    if (bgrPaint(graph, canvas.dc(), 0, 0, kWidth, kHeight) != 0) return nullptr;
    return graph;
  }

  // A shown top-level window the graph is painted on.
  HWND Window(BGRGRAPH* graph) {
    WNDCLASSW type{};
    type.lpfnWndProc = quietWindow;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"GraphOutlineTestHost";
    RegisterClassW(&type);
    window_ = CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                              nullptr, nullptr, type.hInstance, nullptr);
    if (!window_) return nullptr;
    pump();
    bgrSetWindow(graph, window_);
    HDC dc = GetDC(window_);
    bgrPaint(graph, dc, 0, 0, kWidth, kHeight);
    ReleaseDC(window_, dc);
    return window_;
  }

  // The window's pixels as COLORREFs, row by row.
  std::vector<uint32_t> Shot() {
    Canvas canvas(kWidth, kHeight);
    HDC dc = GetDC(window_);
    BitBlt(canvas.dc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    ReleaseDC(window_, dc);
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = canvas.At(x, y);
    return pixels;
  }

  static bool NoScreen() { return GetSystemMetrics(SM_CXSCREEN) <= 1; }

  KCPOOL pool_ = nullptr;
  std::vector<BGRGRAPH*> graphs_;
  HWND window_ = nullptr;
};

// Pixels that differ between two shots; each differing pixel must be the other's inverse.
struct Change {
  int changed = 0, notInverted = 0;
  std::vector<bool> at;
};
Change compare(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
  Change change;
  change.at.assign(before.size(), false);
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    change.at[i] = true;
    ++change.changed;
    if ((before[i] ^ 0xFFFFFFu) != after[i]) ++change.notInverted;
  }
  return change;
}

TEST_F(GraphOutlineTest, APartsAreaIsInvertedOnTheWindowAndASecondCallRestoresIt) {
  if (NoScreen()) GTEST_SKIP() << "no screen";
  struct Case {
    int32_t type, part, area, dx, dy;
  };
  // Part code to area type; the bar graph exchanges the horizontal and vertical ones.
  const Case cases[] = {
      {BGR_TYPE_COLUMN, QFCPP_PART_TITLE, BGR_AREA_TITLE, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_LEGEND, BGR_AREA_LEGEND, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_SERIES_LABEL, BGR_AREA_SERIES_TITLE, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_CATEGORY_LABEL, BGR_AREA_HORIZONTAL_TITLE, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_VALUE_LABEL, BGR_AREA_VERTICAL_TITLE, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_SERIES_AXIS, BGR_AREA_SERIES_LABELS, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_CATEGORY_AXIS, BGR_AREA_HORIZONTAL_LABELS, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_VALUE_AXIS, BGR_AREA_VERTICAL_LABELS, 0, 0},
      {BGR_TYPE_COLUMN, QFCPP_PART_TITLE, BGR_AREA_TITLE, 7, 5},  // shifted
      {BGR_TYPE_BAR, QFCPP_PART_CATEGORY_LABEL, BGR_AREA_VERTICAL_TITLE, 0, 0},
      {BGR_TYPE_BAR, QFCPP_PART_VALUE_LABEL, BGR_AREA_HORIZONTAL_TITLE, 0, 0},
      {BGR_TYPE_BAR, QFCPP_PART_CATEGORY_AXIS, BGR_AREA_VERTICAL_LABELS, 0, 0},
      {BGR_TYPE_BAR, QFCPP_PART_VALUE_AXIS, BGR_AREA_HORIZONTAL_LABELS, -4, -3},
  };
  for (int32_t type : {BGR_TYPE_COLUMN, BGR_TYPE_BAR}) {
    BGRGRAPH* graph = Graph(type);
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(Window(graph), nullptr);
    const BGRDRAWAREAS* areas = graph->areas;
    ASSERT_NE(areas, nullptr);
    // The areas the mapping tells apart are drawn and distinct.
    for (int32_t area : {BGR_AREA_TITLE, BGR_AREA_LEGEND, BGR_AREA_HORIZONTAL_TITLE, BGR_AREA_VERTICAL_TITLE,
                         BGR_AREA_HORIZONTAL_LABELS, BGR_AREA_VERTICAL_LABELS})
      ASSERT_TRUE(areas->width[area] > 0 && areas->height[area] > 0) << "area " << area;
    const std::vector<uint32_t> original = Shot();
    for (const Case& c : cases) {
      if (c.type != type) continue;
      SCOPED_TRACE(testing::Message() << "type " << type << " part " << c.part << " shift " << c.dx << "," << c.dy);
      ASSERT_EQ(graph->HighlightArea(window_, c.dx, c.dy, c.part), 0);
      const Change once = compare(original, Shot());
      EXPECT_EQ(once.notInverted, 0);
      // Exactly the area's rectangle, shifted, is inverted (a two-dimensional graph's
      // outlines are its area rectangles).
      const int left = areas->x[c.area] + c.dx, top = areas->y[c.area] + c.dy;
      const int right = left + areas->width[c.area], bottom = top + areas->height[c.area];
      int outside = 0, missed = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const bool inside = x >= left && x < right && y >= top && y < bottom;
          const bool changed = once.at[y * kWidth + x];
          if (changed && !inside) ++outside;
          if (!changed && inside) ++missed;
        }
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(missed, 0);
      EXPECT_EQ(once.changed, (right - left) * (bottom - top));
      ASSERT_EQ(graph->HighlightArea(window_, c.dx, c.dy, c.part), 0);
      EXPECT_EQ(compare(original, Shot()).changed, 0);
    }
    // 12 draws nothing; codes outside 4-12 are refused and draw nothing either.
    EXPECT_EQ(graph->HighlightArea(window_, 0, 0, 12), 0);
    for (int32_t part : {-1, 0, 3, 13, 50, 51}) EXPECT_EQ(graph->HighlightArea(window_, 0, 0, part), -1) << part;
    EXPECT_EQ(compare(original, Shot()).changed, 0);
    // No window, or one that is gone: no device context.
    EXPECT_EQ(graph->HighlightArea(nullptr, 0, 0, QFCPP_PART_TITLE), -1);
    DestroyWindow(window_);
    EXPECT_EQ(graph->HighlightArea(window_, 0, 0, QFCPP_PART_TITLE), -1);
    window_ = nullptr;
  }
}

TEST_F(GraphOutlineTest, AThreeDimensionalGraphsAxisBandsAreInvertedWhereTheAxisIsFound) {
  if (NoScreen()) GTEST_SKIP() << "no screen";
  BGRGRAPH* graph = Graph(BGR_TYPE_COLUMN_3D);
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->threeD);
  ASSERT_NE(Window(graph), nullptr);
  const std::vector<uint32_t> original = Shot();
  for (int32_t part : {QFCPP_PART_SERIES_AXIS, QFCPP_PART_CATEGORY_AXIS, QFCPP_PART_VALUE_AXIS}) {
    SCOPED_TRACE(testing::Message() << "part " << part);
    ASSERT_EQ(graph->HighlightArea(window_, 0, 0, part), 0);
    const Change once = compare(original, Shot());
    EXPECT_GT(once.changed, 0);
    EXPECT_EQ(once.notInverted, 0);
    // Every point where this axis is found lies in what was inverted.
    int found = 0, notShown = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        int32_t at = 0;
        graph->AxisAtPoint(window_, x, y, &at);
        if (at != part) continue;
        ++found;
        if (!once.at[y * kWidth + x]) ++notShown;
      }
    EXPECT_GT(found, 0);
    EXPECT_EQ(notShown, 0);
    ASSERT_EQ(graph->HighlightArea(window_, 0, 0, part), 0);
    EXPECT_EQ(compare(original, Shot()).changed, 0);
  }
}

// The answers of AxisAtPoint over the whole graph, every second pixel.
std::set<int32_t> axesFound(BGRGRAPH* graph) {
  std::set<int32_t> found;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      int32_t part = 77;
      EXPECT_EQ(graph->AxisAtPoint(nullptr, x, y, &part), 0);
      found.insert(part);
    }
  return found;
}

TEST_F(GraphOutlineTest, TheAxisUnderAPointComesFromItsLabelBand) {
  // The middle of each label band of a two-dimensional graph.
  struct Case {
    int32_t type, area, part;
  };
  const Case cases[] = {
      {BGR_TYPE_COLUMN, BGR_AREA_HORIZONTAL_LABELS, QFCPP_PART_CATEGORY_AXIS},
      {BGR_TYPE_COLUMN, BGR_AREA_VERTICAL_LABELS, QFCPP_PART_VALUE_AXIS},
      {BGR_TYPE_BAR, BGR_AREA_HORIZONTAL_LABELS, QFCPP_PART_VALUE_AXIS},
      {BGR_TYPE_BAR, BGR_AREA_VERTICAL_LABELS, QFCPP_PART_CATEGORY_AXIS},
      {BGR_TYPE_LINE, BGR_AREA_HORIZONTAL_LABELS, QFCPP_PART_CATEGORY_AXIS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " area " << c.area);
    BGRGRAPH* graph = Graph(c.type);
    ASSERT_NE(graph, nullptr);
    const BGRDRAWAREAS* areas = graph->areas;
    int32_t part = 77;
    EXPECT_EQ(graph->AxisAtPoint(nullptr, areas->x[c.area] + areas->width[c.area] / 2,
                                 areas->y[c.area] + areas->height[c.area] / 2, &part),
              0);
    EXPECT_EQ(part, c.part);
    // Outside every band the answer stays untouched.
    part = 77;
    EXPECT_EQ(graph->AxisAtPoint(nullptr, -50, -50, &part), 0);
    EXPECT_EQ(part, 77);
  }
  // Two dimensions never give the series axis; three dimensions do.
  for (int32_t type : {BGR_TYPE_COLUMN, BGR_TYPE_BAR, BGR_TYPE_AREA, BGR_TYPE_LINE}) {
    const std::set<int32_t> found = axesFound(Graph(type));
    EXPECT_EQ(found.count(QFCPP_PART_SERIES_AXIS), 0u) << type;
    EXPECT_EQ(found.count(QFCPP_PART_CATEGORY_AXIS), 1u) << type;
    EXPECT_EQ(found.count(QFCPP_PART_VALUE_AXIS), 1u) << type;
  }
  for (int32_t type : {BGR_TYPE_COLUMN_3D, BGR_TYPE_BAR_3D}) {
    const std::set<int32_t> found = axesFound(Graph(type));
    EXPECT_EQ(found.count(QFCPP_PART_SERIES_AXIS), 1u) << type;
  }
  // A pie has no axes: nothing anywhere.
  for (int32_t type : {BGR_TYPE_PIE, BGR_TYPE_PIE_3D}) EXPECT_EQ(axesFound(Graph(type)), std::set<int32_t>{77}) << type;
}

TEST_F(GraphOutlineTest, TheHitTestAnswersTheAxisWhereNoDrawnPartIs) {
  for (int32_t type : {BGR_TYPE_COLUMN, BGR_TYPE_BAR, BGR_TYPE_COLUMN_3D}) {
    BGRGRAPH* graph = Graph(type);
    ASSERT_NE(graph, nullptr);
    int axes = 0;
    for (int y = 0; y < kHeight; y += 3)
      for (int x = 0; x < kWidth; x += 3) {
        int32_t part = -1, series = -1, data = -1;
        ASSERT_EQ(bgrObjectAtPoint(graph, POINT{x, y}, &part, &series, &data), 0);
        if (part < QFCPP_PART_SERIES_AXIS || part > QFCPP_PART_VALUE_AXIS) continue;
        int32_t axis = 0;
        graph->AxisAtPoint(nullptr, x, y, &axis);
        if (axis == part) ++axes;
        else {
          // Axis lines and ticks are drawn parts of their axis: the drawing found them.
          QFCPPDRAWOBJECT* object = nullptr;
          EXPECT_TRUE(graph->root->HitTest(POINT{x, y}, &object) == 0 && object) << x << "," << y;
        }
      }
    EXPECT_GT(axes, 0) << type;
  }
}

}  // namespace

// FillArea paints the area's rectangle, one pixel taller, in the graph's foreground colour on
// the drawing tree's output context, and nothing beside it; without an output context, for an
// area outside 0-8 or before a layout it answers -1 and paints nothing.
TEST_F(GraphOutlineTest, FillAreaErasesOneAreaInTheForegroundColour) {
  BGRGRAPH* graph = Graph(BGR_TYPE_COLUMN);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(bgrSetForeColor(graph, 0x0000FF), 0);
  ASSERT_NE(graph->areas, nullptr);
  ASSERT_NE(graph->root, nullptr);
  const int32_t x = graph->areas->x[BGR_AREA_TITLE], y = graph->areas->y[BGR_AREA_TITLE];
  const int32_t w = graph->areas->width[BGR_AREA_TITLE], h = graph->areas->height[BGR_AREA_TITLE];
  ASSERT_GT(w, 2);
  ASSERT_GT(h, 2);
  ASSERT_LT(y + h + 2, kHeight);

  Canvas canvas(kWidth, kHeight);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HDC kept = graph->root->output;
  graph->root->output = nullptr;
  EXPECT_EQ(graph->FillArea(BGR_AREA_TITLE), -1);
  graph->root->output = canvas.dc();
  EXPECT_EQ(graph->FillArea(-1), -1);
  EXPECT_EQ(graph->FillArea(9), -1);
  EXPECT_EQ(canvas.At(x + 1, y + 1), 0xFFFFFFu) << "a refused call paints nothing";
  EXPECT_EQ(graph->FillArea(BGR_AREA_TITLE), 0);
  graph->root->output = kept;

  int inside = 0, outside = 0;
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px) {
      const bool in = px >= x && px < x + w && py >= y && py < y + h + 1;
      const uint32_t pixel = canvas.At(px, py);
      if (in) inside += pixel == 0x0000FFu;
      else outside += pixel != 0xFFFFFFu;
    }
  EXPECT_EQ(inside, w * (h + 1)) << "the whole rectangle, one pixel taller";
  EXPECT_EQ(outside, 0);
}
