// Pasting a 50-control group in the painter against creating the same 50 gobs through
// kxDraw calls, in the same run: a report of 50 texts and rectangles is opened on an
// 800x600 canvas and every control copied once; each step pastes the group (new painter
// records with their own texts, fresh names, gobs with their attributes, the selection
// group) and deletes it again; the baseline creates the same texts and rectangles with the
// same attributes straight on the canvas and deletes them. The ratio is what the saved
// form and the painter records cost over the bare gobs (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_painter.h"
#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/layout_writer.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "shell/control_delete.h"
#include "shell/saved_controls.h"
#include "shell/selection_editing.h"

namespace {

constexpr int kControls = 50;

std::wstring Report() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\n"
      L"header(height=300)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n";
  for (int i = 0; i < kControls; ++i) {
    const int x = 4 + (i / 10) * 79, y = 2 + (i % 10) * 22;
    const std::wstring n = std::to_wstring(i);
    const std::wstring place =
        L" x=\"" + std::to_wstring(x) + L"\" y=\"" + std::to_wstring(y) + L"\" height=\"18\" width=\"75\"";
    if (i % 5 == 4) text += L"rectangle(band=header" + place + L" name=r_" + n + L" brush.color=\"15790320\")\r\n";
    else
      text += L"text(band=header text=\"Label " + n + L"\"" + place + L" name=t_" + n +
              L" font.face=\"Arial\" font.height=\"-8\")\r\n";
  }
  return text;
}

struct Plain {
  RECT rect;
  bool text;
  std::wstring label;
};

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  GvSavedControls* saved = nullptr;
  std::vector<Plain> plain;
  KXDrawBand* header = nullptr;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    const std::wstring source = kxsupport::FreshTempPath(L"gvpaste", L"report.srd");
    pgvWriteSourceText(source.c_str(), Report().c_str());
    if (pgvReloadReport(&s.context, source.c_str(), GV_RELOAD_FILE) != 0) {
      std::fprintf(stderr, "the report did not open\n");
      std::exit(1);
    }
    DeleteFileW(source.c_str());
    s.context.reportLoaded = 1;
    s.saved = pgvCreateSavedControls();
    HWND canvas = s.context.canvas;
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
      pgvSaveControl(&s.context, gob, s.saved);
      const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
      RECT rect{};
      kxDrawGetGobRect(canvas, gob, &rect);
      const wchar_t* label = kxDrawGetText(canvas, gob);
      s.plain.push_back({rect, record && record->kind == GV_KIND_TEXT, label ? label : L""});
    }
    s.header = kxDrawGetSection(canvas, kxDrawGetGobFirst(canvas));
    return s;
  }();
  return scene;
}

// Pastes the group and deletes it again: the number of controls pasted.
int PasteAndDelete(Scene& s) {
  KXDrawGob* group = pgvRestoreControls(&s.context, s.saved, GV_RESTORE_COPY, nullptr);
  if (!group) return 0;
  const GvControlRecord* record = pgvRecordOf(&s.context, group);
  int made = 0;
  if (record && record->kind == GV_KIND_SELECTION)
    for (KXDrawGob* m = kxDrawGetGroupFirst(s.context.canvas, group); m; m = kxDrawGetGroupNext(s.context.canvas, m))
      ++made;
  pgvDeleteControl(&s.context, group, 0);
  return made;
}

void Paste50(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (PasteAndDelete(s) != kControls) state.SkipWithError("not pasted");
}

void Draw50(benchmark::State& state) {
  Scene& s = TheScene();
  HWND canvas = s.context.canvas;
  std::vector<KXDrawGob*> made(kControls);
  for (auto _ : state) {
    KXDrawAttribute* font = kxDrawFont(canvas, -8, 0, 400, 0, 0, 0, 0, 0, 2, L"Arial", 1);
    KXDrawAttribute* bk = kxDrawBkgrnd(canvas, 1, 0xFFFFFF);
    KXDrawAttribute* pen = kxDrawPen(canvas, 0, 1, 0);
    KXDrawAttribute* brush = kxDrawBrush(canvas, 0, 15790320);
    for (int i = 0; i < kControls; ++i) {
      const Plain& p = s.plain[static_cast<size_t>(i)];
      made[static_cast<size_t>(i)] =
          p.text ? kxDrawText(canvas, s.header, nullptr, nullptr, nullptr, nullptr, font, bk, p.label.c_str(), 0, 0,
                              p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, 0, 0)
                 : kxDrawRect(canvas, s.header, nullptr, nullptr, nullptr, pen, bk, brush, p.rect.left, p.rect.top,
                              p.rect.right, p.rect.bottom);
    }
    for (KXDrawGob* gob : made) kxDrawGobDelete(canvas, gob, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Scene& s = TheScene();
  if (pgvSavedControlCount(s.saved) != kControls || PasteAndDelete(s) != kControls) {
    std::fprintf(stderr, "the group was not copied and pasted whole\n");
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("paste_50_controls/painter_paste", Paste50, 1)->Unit(benchmark::kMicrosecond);
    table.Add("paste_50_controls/kxdraw_calls", Draw50, 1)->Unit(benchmark::kMicrosecond);
  }
  return table.Run(
      argc, argv,
      {{"paste a 50-control group (aim < 2)", "paste_50_controls/painter_paste", "paste_50_controls/kxdraw_calls"}});
}
