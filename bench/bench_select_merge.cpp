// Merging a new SELECT of 200 columns into a report of 200 column controls in the painter,
// against compiling the same report through the engine, in the same run: the painter
// verifies the statement on a real SQLite file (prepared and described, never run), matches
// every new column with its old one, renumbers and re-creates the 200 controls and derives
// the update settings from the table's key; each run takes the columns in the other order,
// so every merge moves every column. The baseline compiles the report's source text, as a
// command-line compiler does, and frees it. The ratio is what the merge costs over the
// engine's own compile of the report (goal: under 2).
#include <windows.h>

#include <string>

#include "bench_painter.h"
#include "bench_painter_db.h"
#include "bench_ratio.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "layout/painter_services.h"
#include "layout/report_loader.h"
#include "shell/select_merge.h"

namespace {

constexpr int kColumns = 200;

std::wstring Name(int c) { return L"c_" + std::to_wstring(c); }

std::wstring Select(bool reversed) {
  std::wstring text = L"select ";
  for (int i = 1; i <= kColumns; ++i) {
    const int c = reversed ? kColumns + 1 - i : i;
    text += (i > 1 ? L", t." : L"t.") + Name(c);
  }
  return text + L" from t";
}

std::wstring Report() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=400)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(";
  for (int c = 1; c <= kColumns; ++c)
    text += L"column=(type=" + std::wstring(c % 2 ? L"long" : L"char(20)") + L" update=yes updatewhereclause=yes" +
            (c == 1 ? L" key=yes" : L"") + L" name=" + Name(c) + L" dbname=\"t." + Name(c) + L"\") ";
  text += L"retrieve=\"" + Select(false) + L"\" update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n";
  for (int c = 1; c <= kColumns; ++c)
    text += L"column(band=detail id=" + std::to_wstring(c) + L" x=\"" + std::to_wstring(4 + (c - 1) % 10 * 78) +
            L"\" y=\"" + std::to_wstring(2 + (c - 1) / 10 * 19) + L"\" height=\"16\" width=\"74\" name=" + Name(c) +
            L")\r\n";
  return text;
}

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  PainterDatabase db;
  std::wstring source;
  std::wstring selects[2];
  int turn = 0;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    KcSetQuiet(1);
    std::wstring create = L"create table t (";
    for (int c = 1; c <= kColumns; ++c)
      create +=
          (c > 1 ? L", " : L"") + Name(c) + (c % 2 ? L" integer" : L" varchar(20)") + (c == 1 ? L" primary key" : L"");
    create += L")";
    s.db = SignOnToNewDatabase(&s.context, L"gvmerge", L"merge.db", {create});
    s.source = Report();
    if (pgvReloadReport(&s.context, s.source.c_str(), GV_RELOAD_SYNTAX) != 0)
      PainterBenchFail("the report was not opened");
    s.selects[0] = Select(true);
    s.selects[1] = Select(false);
    return s;
  }();
  return scene;
}

void MergeSelect(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    if (pgvMergeSelect(&s.context, s.parent, s.selects[s.turn].c_str()) != 1) state.SkipWithError("not merged");
    s.turn = 1 - s.turn;
  }
}

void CompileReport(benchmark::State& state) { CompileSourceEachTurn(state, TheScene().source); }

}  // namespace

int main(int argc, char** argv) {
  Scene& s = TheScene();
  // The merge keeps every column with its control and the update settings.
  if (pgvMergeSelect(&s.context, s.parent, s.selects[0].c_str()) != 1) PainterBenchFail("the first merge failed");
  s.turn = 1;
  const int result =
      kxbench::RunAlternating(argc, argv, "merge a 200-column SELECT (aim < 2)", "select_merge_200/painter_merge",
                              MergeSelect, "select_merge_200/engine_compile", CompileReport);
  SignOffAndRemove(&s.context, s.db);
  return result;
}
