// Painting a report window against a plain GDI loop, in the same run: a 400x600
// control over a 10,000-row report of 8 columns, scrolled to the middle, painted by
// WM_PRINTCLIENT into a DIB section; the baseline fills the same background and
// draws the same texts of the same rows with DrawTextW into the same DIB. The ratio
// is what the paint road, the paint service and the column painters cost over the
// bare drawing (goal: under 1.5).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_control.h"
#include "bench_ratio.h"
#include "control/control_create.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/dib.h"
#include "layout/paint_entry.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 8;
constexpr int kWidth = 400;
constexpr int kHeight = 600;
constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 20;
constexpr int kColumnWidth = 48;  // 8 columns of 48 and 2 pixels between them fill the width

// The report: a header of column titles, a detail row of 8 char columns, all in
// pixel units on a white background.
std::wstring ReportSource() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ntable(";
  for (int c = 0; c < kColumns; ++c)
    text += L"column=(type=char(12) name=c" + std::to_wstring(c) + L" dbname=\"c" + std::to_wstring(c) + L"\") ";
  text += L"retrieve=\"select * from t\")\r\ndata(";
  for (int row = 0; row < kRows; ++row)
    for (int c = 0; c < kColumns; ++c) text += L"\"r" + std::to_wstring(row) + L"c" + std::to_wstring(c) + L"\" ";
  text += L")\r\n";
  for (int c = 0; c < kColumns; ++c) {
    const std::wstring x = std::to_wstring(2 + c * (kColumnWidth + 2));
    text += L"column(band=detail id=" + std::to_wstring(c + 1) + L" x=\"" + x + L"\" y=\"2\" height=\"16\" width=\"" +
            std::to_wstring(kColumnWidth) + L"\" name=c" + std::to_wstring(c) +
            L" font.face=\"Arial\" font.height=\"-8\")\r\n";
  }
  return text;
}

struct Scene {
  GVInstance* instance = nullptr;
  HWND parent = nullptr;
  HWND window = nullptr;
  std::unique_ptr<kxsupport::Dib> canvas;  // the picture both sides draw into
  HDC dc = nullptr;                        // the canvas's context
  uint32_t* bits = nullptr;                // the canvas's pixels
  HFONT font = nullptr;
  int32_t firstRow = 0;  // 0-based first shown row
  int32_t lastRow = 0;
  std::vector<std::wstring> texts;  // the shown rows' texts, row by row
};

void Fill(const Scene& s) { s.canvas->Fill(kxsupport::kDibFill); }

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    s.instance = kxbench::CompileControlReport(ReportSource());
    s.parent = kxbench::MakeControlHost(L"paint bench", kWidth + 40, kHeight + 60);
    s.window = gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, s.parent, nullptr, nullptr,
                               s.instance);
    if (!s.window || !s.instance->report || !s.instance->rowData || !s.instance->rowData->primary ||
        s.instance->rowData->primary->rowCount != kRows) {
      std::fprintf(stderr, "the benchmark control was not made with its %d rows\n", kRows);
      std::exit(1);
    }
    gvScrollToRow(s.instance->report, kRows / 2);
    s.canvas = std::make_unique<kxsupport::Dib>(kWidth, kHeight);
    s.dc = s.canvas->dc();
    s.bits = s.canvas->bits();
    // The baseline's font: what the columns ask for at the screen's resolution.
    LOGFONTW face = {};
    face.lfHeight = -MulDiv(8, GetDeviceCaps(s.dc, LOGPIXELSY), 72);
    wcscpy(face.lfFaceName, L"Arial");
    s.font = CreateFontIndirectW(&face);
    SelectObject(s.dc, s.font);
    const GVTableData* data = s.instance->rowData;
    s.firstRow = data->firstShownRow;
    s.lastRow = data->lastShownRow;
    if (s.firstRow < kRows / 4 || s.lastRow < s.firstRow) {
      std::fprintf(stderr, "the view is not scrolled to the middle (rows %ld-%ld)\n", static_cast<long>(s.firstRow),
                   static_cast<long>(s.lastRow));
      std::exit(1);
    }
    for (int32_t row = s.firstRow; row <= s.lastRow; ++row)
      for (int c = 0; c < kColumns; ++c) s.texts.push_back(L"r" + std::to_wstring(row) + L"c" + std::to_wstring(c));
    std::printf("shown rows: %ld-%ld\n", static_cast<long>(s.firstRow + 1), static_cast<long>(s.lastRow + 1));
    return s;
  }();
  return scene;
}

void PaintEngine(benchmark::State& state) {
  const Scene& s = TheScene();
  for (auto _ : state) {
    SendMessageW(s.window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc), PRF_CLIENT);
    GdiFlush();
  }
}

// The same picture by hand: the background, then each shown row's texts in their
// cells below the header.
void PaintLoop(benchmark::State& state) {
  const Scene& s = TheScene();
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  for (auto _ : state) {
    const RECT all = {0, 0, kWidth, kHeight};
    FillRect(s.dc, &all, white);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(0, 0, 0));
    size_t text = 0;
    for (int32_t row = s.firstRow; row <= s.lastRow; ++row) {
      const int top = kHeaderHeight + 1 + (row - s.firstRow) * kRowHeight + 2;
      for (int c = 0; c < kColumns; ++c) {
        RECT cell = {2 + c * (kColumnWidth + 2), top, 2 + c * (kColumnWidth + 2) + kColumnWidth, top + 16};
        const std::wstring& value = s.texts[text++];
        DrawTextW(s.dc, value.c_str(), static_cast<int>(value.size()), &cell, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
      }
    }
    GdiFlush();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  const Scene& s = TheScene();
  // The engine must draw the rows' texts where the loop draws them before the
  // times mean anything: the middle row's first cell holds ink in both pictures.
  Fill(s);
  SendMessageW(s.window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc), PRF_CLIENT);
  GdiFlush();
  int ink = 0;
  const int top = kHeaderHeight + 1 + 2;
  for (int y = top; y < top + 16; ++y)
    for (int x = 2; x < 2 + kColumnWidth; ++x) ink += (s.bits[y * kWidth + x] & 0xFFFFFF) == 0 ? 1 : 0;
  if (ink == 0) {
    std::fprintf(stderr, "the engine drew no text in the first shown row\n");
    return 1;
  }
  kxbench::RatioTable table;
  // Five runs of each side, alternating; the table keeps each side's fastest.
  for (int run = 0; run < 5; ++run) {
    table.Add("paint_400x600/wm_printclient", PaintEngine, 1)->Unit(benchmark::kMicrosecond);
    table.Add("paint_400x600/gdi_loop", PaintLoop, 1)->Unit(benchmark::kMicrosecond);
  }
  return table.Run(
      argc, argv, {{"paint 400x600, 8 columns (aim < 1.5)", "paint_400x600/wm_printclient", "paint_400x600/gdi_loop"}});
}
