// Dragging one control on the report painter's canvas against drawing what the drag draws
// by hand, in the same run: an 800x600 canvas with 4 bands and 200 controls (150 texts, 50
// rectangles). One side highlights a rectangle and drags it by the mouse messages the
// canvas gets from a hand: button down, 100 moves of a pixel each (every one proposed to
// the owner, its outline drawn and taken away again), button up with the move applied
// and the old and new places repainted; the next drag takes it back. The baseline draws
// the same: 100 steps of the outline taken away and drawn a pixel further with a XOR pen
// on the canvas's window, then the old and the new places invalidated and repainted by
// the canvas. The ratio is what the drag's tracking (hit test, proposals, the move) costs
// over its bare drawing (goal: under 1.5).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBands = 4;
constexpr int kBandBottom[kBands] = {120, 300, 450, 580};
constexpr int kControls = 200;
constexpr int kSteps = 100;

struct Scene {
  HWND parent = nullptr;
  HWND canvas = nullptr;
  KXDrawGob* dragged = nullptr;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    KXGVD_Init(GetModuleHandleW(nullptr));
    // A static control answers every notification 0: each proposed step is accepted.
    s.parent = CreateWindowExW(0, L"STATIC", L"drag bench", WS_OVERLAPPEDWINDOW, 0, 0, kWidth + 40, kHeight + 60,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    s.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, s.parent,
                               reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
    if (!s.canvas) {
      std::fprintf(stderr, "the canvas was not made\n");
      std::exit(1);
    }
    kxDrawSetUnits(s.canvas, 1);
    kxDrawSnapGrid(s.canvas, 0);
    kxDrawSetBkColor(s.canvas, RGB(255, 255, 255));
    KXDrawBand* bands[kBands];
    for (int b = 0; b < kBands; ++b) {
      KXDrawBackground background{};
      background.color = RGB(240, 240, 255);
      const std::wstring label = L"Band " + std::to_wstring(b + 1);
      bands[b] = kxDrawSection(s.canvas, nullptr, 1, kBandBottom[b], label.c_str(), &background, nullptr, 0);
    }
    KXDrawAttribute* font = kxDrawFont(s.canvas, -8, 0, 400, 0, 0, 0, 0, 0, 2, L"Arial", 1);
    KXDrawAttribute* pen = kxDrawPen(s.canvas, 0, 1, 0);
    KXDrawAttribute* brush = kxDrawBrush(s.canvas, 6, RGB(200, 220, 240));
    KXDrawAttribute* bk = kxDrawBkgrnd(s.canvas, 1, 0);
    for (int i = 0; i < kControls; ++i) {
      const int band = i % kBands;
      const int top = (band ? kBandBottom[band - 1] + 15 : 0) + 4 + (i / kBands % 5) * 22;
      const int left = 4 + (i / (kBands * 5)) * 79;
      const std::wstring label = L"Control " + std::to_wstring(i);
      KXDrawGob* gob = i % 4 != 3 ? kxDrawText(s.canvas, bands[band], nullptr, nullptr, nullptr, nullptr, font, bk,
                                               label.c_str(), 0, 0, left, top, left + 75, top + 18, 0, 1)
                                  : kxDrawRect(s.canvas, bands[band], nullptr, nullptr, nullptr, pen, bk, brush, left,
                                               top, left + 75, top + 18);
      if (i == 3) s.dragged = gob;  // a rectangle at the top of the first band
    }
    // Shown, so that the places a drag invalidates are painted at its button-up.
    ShowWindow(s.parent, SW_SHOWNOACTIVATE);
    UpdateWindow(s.parent);
    kxDrawHilite(s.canvas, s.dragged);
    return s;
  }();
  return scene;
}

// Drags the control by `dx` pixels to the right in kSteps moves.
void DragOnce(const Scene& s, int dx) {
  RECT r{};
  kxDrawGetGobRect(s.canvas, s.dragged, &r);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  SendMessageW(s.canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  for (int i = 1; i <= kSteps; ++i)
    SendMessageW(s.canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx * i / kSteps, y));
  SendMessageW(s.canvas, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y));
  GdiFlush();
}

void Drag(benchmark::State& state) {
  const Scene& s = TheScene();
  int direction = 1;
  for (auto _ : state) {
    DragOnce(s, direction * kSteps);
    direction = -direction;
  }
}

// The outline of the control's rectangle moved `dx` pixels to the right, XOR-drawn on dc.
void DrawOutline(HDC dc, const RECT& r, int dx) {
  const int oldRop = SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left + dx, r.top, r.right + dx, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetROP2(dc, oldRop);
}

// A drag's drawing without its tracking: each step takes the last outline away and draws
// the next, then the places the control left and took are repainted.
void DrawByHand(benchmark::State& state) {
  const Scene& s = TheScene();
  RECT r{};
  kxDrawGetGobRect(s.canvas, s.dragged, &r);
  const int margin = 4 * GetSystemMetrics(SM_CXBORDER) + 2;  // the canvas's handles and their border
  for (auto _ : state) {
    for (int i = 1; i <= kSteps; ++i) {
      HDC dc = GetDC(s.canvas);
      if (i > 1) DrawOutline(dc, r, i - 1);
      DrawOutline(dc, r, i);
      ReleaseDC(s.canvas, dc);
    }
    RECT left = r, taken = r;
    OffsetRect(&taken, kSteps, 0);
    InflateRect(&left, margin, margin);
    InflateRect(&taken, margin, margin);
    InvalidateRect(s.canvas, &left, TRUE);
    InvalidateRect(s.canvas, &taken, TRUE);
    UpdateWindow(s.canvas);
    GdiFlush();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  const Scene& s = TheScene();
  // The drag must move the control before the times mean anything.
  RECT before{}, after{};
  kxDrawGetGobRect(s.canvas, s.dragged, &before);
  DragOnce(s, kSteps);
  kxDrawGetGobRect(s.canvas, s.dragged, &after);
  DragOnce(s, -kSteps);
  if (after.left != before.left + kSteps) {
    std::fprintf(stderr, "the drag did not move the control (%ld to %ld)\n", before.left, after.left);
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("canvas_drag/100_steps", Drag, 1)->Unit(benchmark::kMicrosecond);
    table.Add("canvas_drag/100_steps_drawn", DrawByHand, 1)->Unit(benchmark::kMicrosecond);
  }
  return table.Run(
      argc, argv,
      {{"100 drag steps of one control in 200 (aim < 1.5)", "canvas_drag/100_steps", "canvas_drag/100_steps_drawn"}});
}
