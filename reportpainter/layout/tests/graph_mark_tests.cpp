// kx_add_test: SCREEN FOCUS
// The graph part under the mouse on a shown canvas: the part the engine finds at the
// cursor's place in the graph's picture, its area's outline inverted on the canvas (and
// restored by a second ask), 0 outside the gob.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "gvengine/gve_graph.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=300)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=dept_id dbname=\"d.dept_id\") column=(type=char(20) name=dept_name "
    L"dbname=\"d.dept_name\") retrieve=\"select dept_id, dept_name from d\")\r\n"
    L"graph(band=header x=\"20\" y=\"10\" height=\"260\" width=\"360\" name=gr_one graphtype=\"7\" "
    L"title=\"Sales by department\")\r\n";

class GraphMark : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    if (HasFatalFailure()) return;
    ShowWindow(parent_, SW_SHOWNOACTIVATE);
    ASSERT_EQ(pgvReloadReport(&context_, kSource, GV_RELOAD_SYNTAX), 0);
    gob_ = kxDrawGetGobFirst(context_.canvas);
    ASSERT_NE(gob_, nullptr);
    graph_ = kxDrawGraphGetHandle(context_.canvas, gob_);
    ASSERT_NE(graph_, nullptr);
    // The paint lays the graph out.
    RedrawWindow(context_.canvas, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ASSERT_NE(kxDrawGetGobScreenRect(context_.canvas, gob_, &box_), 0);
    auto areas = reinterpret_cast<GV_PFN_bgrGetDrawAreas>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"gvnetengine.dll"), "bgrGetDrawAreas")));
    ASSERT_NE(areas, nullptr);
    ASSERT_EQ(areas(static_cast<BGRGRAPH*>(graph_), &areas_), 0);
  }

  // The part under the cursor placed at a point of the canvas's client area.
  int32_t PartAt(POINT client) {
    POINT screen = client;
    ClientToScreen(context_.canvas, &screen);
    SetCursorPos(screen.x, screen.y);
    return kxDrawGraphMousePos(context_.canvas, gob_);
  }
  // A point of the graph's picture in the canvas's client area.
  POINT InGob(int x, int y) const { return POINT{box_.left + x, box_.top + y}; }
  // The centre of a draw area (0 the title, 9 the plot) in the canvas's client area.
  POINT Centre(int area) const {
    return InGob(areas_.x[area] + areas_.width[area] / 2, areas_.y[area] + areas_.height[area] / 2);
  }
  // The canvas's pixels of a client rectangle, as the screen shows them.
  std::vector<COLORREF> Pixels(const RECT& r) {
    std::vector<COLORREF> out;
    GdiFlush();
    HDC dc = GetDC(context_.canvas);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(context_.canvas, dc);
    return out;
  }

  KXDrawGob* gob_ = nullptr;
  void* graph_ = nullptr;
  RECT box_{};
  BGRDRAWAREASRECORD areas_{};
};

TEST_F(GraphMark, ThePartUnderTheMouseIsTheEnginesPartThere) {
  ASSERT_GT(areas_.width[0], 0);
  ASSERT_GT(areas_.width[9], 0);
  const POINT title = Centre(0), plot = Centre(9);
  // The canvas answers what the engine finds at the same place of the picture.
  EXPECT_EQ(PartAt(title), 4);
  EXPECT_EQ(GveGraphPartAtPoint(graph_, title.x - box_.left, title.y - box_.top), 4);
  const int32_t inPlot = PartAt(plot);
  EXPECT_EQ(inPlot, GveGraphPartAtPoint(graph_, plot.x - box_.left, plot.y - box_.top));
  EXPECT_GE(inPlot, 0);
  EXPECT_LE(inPlot, 3);  // a data point, its series, its category or the graph
  // Outside the gob: nothing, next to it or far away.
  EXPECT_EQ(PartAt(POINT{box_.right + 5, box_.top + 5}), 0);
  EXPECT_EQ(PartAt(POINT{box_.left - 3, box_.bottom - 3}), 0);
  EXPECT_EQ(PartAt(POINT{box_.left + 5, box_.bottom + 2}), 0);
  // Without a graph, a gob, a canvas: nothing.
  EXPECT_EQ(GveGraphPartAtPoint(nullptr, 10, 10), 0);
  EXPECT_EQ(GveGraphMarkPart(nullptr, context_.canvas, 0, 0, 4), -1);
  EXPECT_EQ(GveGraphMarkPart(graph_, nullptr, 0, 0, 4), -1);
  EXPECT_EQ(kxDrawGraphMousePos(context_.canvas, nullptr), 0);
  EXPECT_EQ(kxDrawGraphMousePos(nullptr, gob_), 0);
}

TEST_F(GraphMark, TheTitleIsMarkedOnTheCanvasAndUnmarkedByTheNextAsk) {
  const RECT title{box_.left + areas_.x[0], box_.top + areas_.y[0], box_.left + areas_.x[0] + areas_.width[0],
                   box_.top + areas_.y[0] + areas_.height[0]};
  ASSERT_GT(title.right - title.left, 4);
  ASSERT_GT(title.bottom - title.top, 4);
  // The inside of the title's area, kept clear of its outline's edges.
  const RECT inside{title.left + 2, title.top + 2, title.right - 2, title.bottom - 2};
  const std::vector<COLORREF> plain = Pixels(inside);
  ASSERT_EQ(PartAt(Centre(0)), 4);
  const std::vector<COLORREF> marked = Pixels(inside);
  ASSERT_EQ(marked.size(), plain.size());
  size_t inverted = 0;
  for (size_t i = 0; i < plain.size(); ++i) inverted += marked[i] == (plain[i] ^ 0xFFFFFF);
  EXPECT_EQ(inverted, plain.size()) << "every pixel of the title's area is inverted";
  // Around the graph nothing changed.
  const RECT outside{box_.right + 1, box_.top, box_.right + 20, box_.top + 20};
  const std::vector<COLORREF> around = Pixels(outside);
  ASSERT_EQ(PartAt(Centre(0)), 4);
  EXPECT_EQ(Pixels(inside), plain) << "the second mark takes the first away";
  EXPECT_EQ(Pixels(outside), around);
  // A part without an area of its own is not marked.
  EXPECT_EQ(GveGraphMarkPart(graph_, context_.canvas, box_.left, box_.top, 2), -1);
  EXPECT_EQ(Pixels(inside), plain);
}

}  // namespace
