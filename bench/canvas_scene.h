// The canvas scene the canvas benchmarks share: an 800x600 report painter canvas with 4
// bands and 200 controls (150 texts, 50 rectangles) over a DIB section of the same size,
// made once per process, and its paint by WM_PRINTCLIENT into that DIB.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "canvas/kxdraw.h"
#include "kxsupport/dib.h"

namespace canvas_scene {

// Builds one hidden window with a canvas full of controls and lets benchmarks time how long the
// canvas takes to paint itself into a memory picture. TheScene makes everything on its first call
// and hands out the same scene afterwards, so a benchmark that wants to keep setup out of its
// times has to call it before its timed loop, as PaintCanvas does. The canvas window belongs to
// the thread that made that first call.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBands = 4;
// Bottom edges in ascending order. The layout in TheScene takes a band's top from the entry before
// it.
constexpr int kBandBottom[kBands] = {120, 300, 450, 580};
constexpr int kControls = 200;

struct Control {
  RECT rect;
  bool text;
  std::wstring label;
  int band;
};

// Move-only because of `picture`. `dc` is taken from `picture`, so the picture has to stay alive
// as long as anything draws through it.
struct Scene {
  HWND parent = nullptr;
  HWND canvas = nullptr;
  std::unique_ptr<kxsupport::Dib> picture;
  HDC dc = nullptr;
  HFONT font = nullptr;
  std::vector<Control> controls;
};

inline const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    KXGVD_Init(GetModuleHandleW(nullptr));
    // The parent is made without WS_VISIBLE, so nothing appears on screen even though the canvas
    // itself has that style.
    s.parent = CreateWindowExW(0, L"STATIC", L"canvas bench", WS_OVERLAPPEDWINDOW, 0, 0, kWidth + 40, kHeight + 60,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    s.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, s.parent,
                               reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
    if (!s.canvas) {
      std::fprintf(stderr, "the canvas was not made\n");
      std::exit(1);
    }
    kxDrawSetUnits(s.canvas, 1);
    kxDrawSetBkColor(s.canvas, RGB(255, 255, 255));
    std::vector<KXDrawBand*> bands;
    for (int b = 0; b < kBands; ++b) {
      KXDrawBackground background{};
      background.color = RGB(240, 240, 255);
      const std::wstring label = L"Band " + std::to_wstring(b + 1);
      bands.push_back(kxDrawSection(s.canvas, nullptr, 1, kBandBottom[b], label.c_str(), &background, nullptr, 0));
    }
    KXDrawAttribute* font = kxDrawFont(s.canvas, -8, 0, 400, 0, 0, 0, 0, 0, 2, L"Arial", 1);
    KXDrawAttribute* pen = kxDrawPen(s.canvas, 0, 1, 0);
    KXDrawAttribute* brush = kxDrawBrush(s.canvas, 6, RGB(200, 220, 240));
    KXDrawAttribute* bk = kxDrawBkgrnd(s.canvas, 1, 0);
    for (int i = 0; i < kControls; ++i) {
      const int band = i % kBands;
      // Controls go round the bands, five rows to a column within each band. For i = 46 the band
      // is 2, the row 11 % 5 = 1 and the column 46 / 20 = 2, so top = 315 + 4 + 22 = 341 and left
      // = 4 + 2 * 79 = 162.
      const int top = (band ? kBandBottom[band - 1] + 15 : 0) + 4 + (i / kBands % 5) * 22;
      const int left = 4 + (i / (kBands * 5)) * 79;
      // i % 4 is also the band number here, so the rectangles all land in the last band and the
      // texts in the first three.
      Control c{{left, top, left + 75, top + 18}, i % 4 != 3, L"Control " + std::to_wstring(i), band};
      if (c.text)
        kxDrawText(s.canvas, bands[band], nullptr, nullptr, nullptr, nullptr, font, bk, c.label.c_str(), 0, 0,
                   c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, 0, 1);
      else
        kxDrawRect(s.canvas, bands[band], nullptr, nullptr, nullptr, pen, bk, brush, c.rect.left, c.rect.top,
                   c.rect.right, c.rect.bottom);
      s.controls.push_back(c);
    }
    s.picture = std::make_unique<kxsupport::Dib>(kWidth, kHeight);
    s.dc = s.picture->dc();
    LOGFONTW face = {};
    // Eight points in pixels: at 96 dpi MulDiv(8, 96, 72) rounds to 11. The minus sign asks for
    // character height instead of cell height.
    face.lfHeight = -MulDiv(8, GetDeviceCaps(s.dc, LOGPIXELSY), 72);
    wcscpy(face.lfFaceName, L"Arial");
    s.font = CreateFontIndirectW(&face);
    return s;
  }();
  return scene;
}

inline void PaintCanvas(benchmark::State& state) {
  const Scene& s = TheScene();
  for (auto _ : state) {
    SendMessageW(s.canvas, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc), PRF_CLIENT);
    // GDI may batch drawing calls, so the flush makes the drawing finish within the iteration that
    // asked for it.
    GdiFlush();
  }
}

}  // namespace canvas_scene
