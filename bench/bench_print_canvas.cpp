// Printing the report painter's canvas into an enhanced metafile against painting it, in
// the same run: the 800x600 canvas of bench_canvas (4 bands, 200 controls: 150 texts, 50
// rectangles) printed by kxDrawPrint, each run a metafile made, printed into and deleted,
// against the canvas painted by WM_PRINTCLIENT into a DIB section. The ratio is what the
// print's own drawing (printer objects made per print, the extent, band clipping in
// printer pixels, the frame and the bars) costs over the screen's (goal: under 3).
#include <windows.h>

#include <cstdio>

#include "bench_ratio.h"
#include "canvas_scene.h"
#include "kxcommon/kc_base.h"

namespace {

using namespace canvas_scene;

void PrintCanvas(benchmark::State& state) {
  const Scene& s = TheScene();
  const RECT frame = {0, 0, kWidth * 2540 / 96, kHeight * 2540 / 96};
  for (auto _ : state) {
    HDC metafile = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    kxDrawPrint(s.canvas, metafile, nullptr, nullptr, nullptr);
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  const Scene& s = TheScene();
  // The print must hold the controls before the times mean anything: the metafile has
  // records for each of them.
  const RECT frame = {0, 0, kWidth * 2540 / 96, kHeight * 2540 / 96};
  HDC metafile = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  kxDrawPrint(s.canvas, metafile, nullptr, nullptr, nullptr);
  HENHMETAFILE printed = CloseEnhMetaFile(metafile);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(printed, sizeof header, &header);
  DeleteEnhMetaFile(printed);
  if (header.nRecords < static_cast<DWORD>(kControls)) {
    std::fprintf(stderr, "the print recorded %u records for %d controls\n", static_cast<unsigned>(header.nRecords),
                 kControls);
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("canvas_200_controls/kxdrawprint_emf", PrintCanvas, 1)->Unit(benchmark::kMicrosecond);
    table.Add("canvas_200_controls/wm_printclient", PaintCanvas, 1)->Unit(benchmark::kMicrosecond);
  }
  return table.Run(argc, argv,
                   {{"canvas 800x600, 200 controls printed (aim < 3)", "canvas_200_controls/kxdrawprint_emf",
                     "canvas_200_controls/wm_printclient"}});
}
