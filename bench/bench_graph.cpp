// A graph's draw pass against a plain GDI loop, in the same run: 12 series over 50
// categories as columns at 800x600. The draw pass (a repaint after a change, so that
// the picture is rendered again) is timed against a loop that fills the same 600
// rectangles and writes the same 50 category labels with TextOutW into the same DIB
// (goal: under 4); a repaint without change, which copies the cached picture, is
// timed against one BitBlt of the same size (goal: 1.5).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "graph/graph_handles.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/dib.h"

namespace {

constexpr int kSeries = 12;
constexpr int kCategories = 50;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Scene {
  KCPOOL pool = nullptr;
  BGRGRAPH* graph = nullptr;
  kxsupport::Dib* picture = nullptr;
  kxsupport::Dib* copy = nullptr;
  std::vector<std::wstring> labels;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    s.pool = KcPoolCreateAlt(0);
    BGRGRAPHSETTINGS settings{};
    settings.useDefaults = 1;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.backgroundColour = 0xFFFFFF;
    s.graph = bgrCreateGraph(&settings, nullptr, s.pool);
    if (!s.graph || bgrSetGraphType(s.graph, 6) < 0) {
      std::fprintf(stderr, "no graph\n");
      std::exit(1);
    }
    for (int c = 0; c < kCategories; ++c) {
      s.labels.push_back(L"C" + std::to_wstring(c + 1));
      BGRVALUE category{};
      category.type = 6;
      category.value.p = const_cast<wchar_t*>(s.labels.back().c_str());
      bgrInsertCategory(s.graph, &category, 0);
    }
    for (int series = 1; series <= kSeries; ++series) {
      const std::wstring name = L"S" + std::to_wstring(series < 10 ? 0 : 1) + std::to_wstring(series % 10);
      // The graph keeps its series sorted by name: the data go to the index it gives.
      const int32_t index = bgrAddSeries(s.graph, name.c_str(), 0);
      for (int c = 1; c <= kCategories; ++c) {
        double value = 10 + (series * 7 + c * 13) % 90;
        BGRVALUE record{};
        record.type = 4;
        record.value.p = &value;
        bgrInsertData(s.graph, index, c, &record, 1);
      }
    }
    s.picture = new kxsupport::Dib(kWidth, kHeight, RGB(0, 0, 0));
    s.copy = new kxsupport::Dib(kWidth, kHeight, RGB(0, 0, 0));
    return s;
  }();
  return scene;
}

// The draw pass: a change makes the paint render the picture again.
void DrawPass(benchmark::State& state) {
  Scene& s = TheScene();
  int turn = 0;
  for (auto _ : state) {
    bgrSetRotation(s.graph, -20 + (turn++ & 1));
    bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
    GdiFlush();
  }
}

// The same rectangles and labels by hand.
void GdiLoop(benchmark::State& state) {
  Scene& s = TheScene();
  HDC dc = s.picture->dc();
  std::vector<HBRUSH> brushes;
  for (int series = 0; series < kSeries; ++series)
    brushes.push_back(CreateSolidBrush(RGB((series * 40) & 0xFF, (series * 90) & 0xFF, (series * 20) & 0xFF)));
  const int plotLeft = 60, plotTop = 40, plotWidth = kWidth - 100, plotHeight = kHeight - 120;
  const int slot = plotWidth / kCategories, bar = slot / (kSeries + 1);
  for (auto _ : state) {
    const RECT all = {0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int c = 0; c < kCategories; ++c) {
      for (int series = 0; series < kSeries; ++series) {
        const int height = plotHeight * (10 + (series * 7 + c * 13) % 90) / 100;
        const int left = plotLeft + c * slot + series * bar;
        const RECT column = {left, plotTop + plotHeight - height, left + bar, plotTop + plotHeight};
        FillRect(dc, &column, brushes[series]);
      }
      const std::wstring& label = s.labels[c];
      TextOutW(dc, plotLeft + c * slot, plotTop + plotHeight + 4, label.c_str(), static_cast<int>(label.size()));
    }
    GdiFlush();
  }
  for (HBRUSH brush : brushes) DeleteObject(brush);
}

// A repaint without change copies the cached picture.
void Repaint(benchmark::State& state) {
  Scene& s = TheScene();
  bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
  for (auto _ : state) {
    bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
    GdiFlush();
  }
}

void OneBitBlt(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    BitBlt(s.picture->dc(), 0, 0, kWidth, kHeight, s.copy->dc(), 0, 0, SRCCOPY);
    GdiFlush();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Scene& s = TheScene();
  if (bgrSeriesCount(s.graph) != kSeries || bgrCategoryCount(s.graph) != kCategories)
    std::fprintf(stderr, "the graph holds %d series over %d categories\n", bgrSeriesCount(s.graph),
                 bgrCategoryCount(s.graph));
  kxbench::RatioTable table;
  // Five runs of each side, alternating; the table keeps each side's fastest.
  for (int run = 0; run < 5; ++run) {
    table.Add("graph_800x600/draw_pass", DrawPass, 1)->Unit(benchmark::kMicrosecond);
    table.Add("graph_800x600/gdi_loop", GdiLoop, 1)->Unit(benchmark::kMicrosecond);
    table.Add("graph_800x600/repaint", Repaint, 1)->Unit(benchmark::kMicrosecond);
    table.Add("graph_800x600/bitblt", OneBitBlt, 1)->Unit(benchmark::kMicrosecond);
  }
  return table.Run(argc, argv,
                   {{"graph 12x50 columns (aim < 4)", "graph_800x600/draw_pass", "graph_800x600/gdi_loop"},
                    {"repaint without change (aim < 1.5)", "graph_800x600/repaint", "graph_800x600/bitblt"}});
}
