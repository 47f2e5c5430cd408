// Painting the report painter's canvas against plain GDI drawing, in the same run: an
// 800x600 canvas with 4 bands and 200 controls (150 texts, 50 rectangles), painted by
// WM_PRINTCLIENT into a DIB section; the baseline fills the same bands and bars and draws
// the same rectangles and texts with Rectangle and DrawTextW into the same DIB. The ratio
// is what the canvas's composition (off-screen bitmap, clipping, attribute selection,
// borders) costs over the bare drawing (goal: under 3).
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_ratio.h"
#include "canvas_scene.h"
#include "kxcommon/kc_base.h"

namespace {

using namespace canvas_scene;

// The same picture by hand: background, band areas and bars, then the controls.
void PaintLoop(benchmark::State& state) {
  const Scene& s = TheScene();
  HBRUSH band = CreateSolidBrush(RGB(240, 240, 255));
  HBRUSH fill = CreateSolidBrush(RGB(200, 220, 240));
  for (auto _ : state) {
    const RECT all = {0, 0, kWidth, kHeight};
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int b = 0; b < kBands; ++b) {
      const RECT area = {0, b ? kBandBottom[b - 1] + 15 : 0, kWidth, kBandBottom[b]};
      FillRect(s.dc, &area, band);
      SelectObject(s.dc, GetStockObject(BLACK_PEN));
      SelectObject(s.dc, GetSysColorBrush(COLOR_BTNFACE));
      Rectangle(s.dc, -2, kBandBottom[b] + 1, kWidth + 2, kBandBottom[b] + 14);
      RECT bar = {2, kBandBottom[b], kWidth, kBandBottom[b] + 15};
      const std::wstring label = L"Band " + std::to_wstring(b + 1);
      DrawTextW(s.dc, label.c_str(), -1, &bar, DT_SINGLELINE | DT_VCENTER);
    }
    SelectObject(s.dc, s.font);
    SelectObject(s.dc, fill);
    SetBkMode(s.dc, TRANSPARENT);
    for (const Control& c : s.controls) {
      RECT r = c.rect;
      if (c.text) DrawTextW(s.dc, c.label.c_str(), static_cast<int>(c.label.size()), &r, DT_LEFT | DT_SINGLELINE);
      else Rectangle(s.dc, r.left, r.top, r.right, r.bottom);
    }
    GdiFlush();
  }
  DeleteObject(band);
  DeleteObject(fill);
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  const Scene& s = TheScene();
  // The canvas must draw the controls before the times mean anything: the first
  // rectangle's middle holds its fill.
  SendMessageW(s.canvas, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc), PRF_CLIENT);
  GdiFlush();
  const Control* rect = nullptr;
  for (const Control& c : s.controls)
    if (!c.text) rect = rect ? rect : &c;
  const uint32_t middle = s.picture->bits()[(rect->rect.top + 9) * kWidth + rect->rect.left + 30] & 0xFFFFFF;
  if (middle != 0xC8DCF0u) {
    std::fprintf(stderr, "the canvas drew no rectangle fill (0x%06x)\n", static_cast<unsigned>(middle));
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("canvas_200_controls/wm_printclient", PaintCanvas, 1)->Unit(benchmark::kMicrosecond);
    table.Add("canvas_200_controls/gdi_loop", PaintLoop, 1)->Unit(benchmark::kMicrosecond);
  }
  return table.Run(argc, argv,
                   {{"canvas 800x600, 200 controls (aim < 3)", "canvas_200_controls/wm_printclient",
                     "canvas_200_controls/gdi_loop"}});
}
