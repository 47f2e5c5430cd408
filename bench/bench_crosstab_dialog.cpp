// Rebuilding a static crosstab of 20 data columns from the Crosstab Definition dialog, against
// compiling the report source it writes through the engine, in the same run: the painter
// holds a crosstab report over a real SQLite table of 20 years and 50 regions; each turn
// opens the dialog over it (its source described on the connection, the check record
// made), and OK, clicked as soon as the dialog is up, retrieves the rows under the Crosstab
// Retrieval dialog, builds the crosstab with one column per year and reloads the painter
// with it. The baseline compiles the written source of the rebuilt report, as gvtool does,
// and frees it. The ratio is what the rebuild from the dialog costs over the engine's own
// compile of its result (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_painter.h"
#include "bench_painter_db.h"
#include "bench_ratio.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "layout/painter_services.h"
#include "layout/report_loader.h"
#include "sourcewriter/source_sections.h"

namespace {

constexpr int kYears = 20, kRegions = 50;

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=4)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=region dbname=\"region\")\r\n"
    L" column=(type=long name=year dbname=\"year\")\r\n"
    L" column=(type=number name=amount dbname=\"amount\")\r\n"
    L" retrieve=\"select region, year, amount from sales\")\r\n"
    L"crosstab(band=foreground crosstabonly=yes columns=\"year\" rows=\"region\" "
    L"values=\"sum(amount for crosstab)\" sourcenames=\"region, year, amount\")\r\n";

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  PainterDatabase db;
  std::wstring source;
};

// Clicks OK of the Crosstab Definition dialog as soon as it is up (the click waits in its
// queue behind WM_INITDIALOG); the Crosstab Retrieval dialog ends by itself.
LRESULT CALLBACK ClickOk(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    if (message->message == WM_INITDIALOG && GetPropW(message->hwnd, L"CRFDILOG"))
      PostMessageW(message->hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    s.context.frame = s.parent;
    KcSetQuiet(1);
    std::vector<std::wstring> statements = {L"create table sales (region varchar(10), year integer, amount real)"};
    for (int region = 1; region <= kRegions; ++region)
      for (int year = 1; year <= kYears; ++year)
        statements.push_back(L"insert into sales values ('r" + std::to_wstring(region) + L"', " +
                             std::to_wstring(2000 + year) + L", " + std::to_wstring(region * year) + L".5)");
    s.db = SignOnToNewDatabase(&s.context, L"gvcrosstab", L"sales.db", statements);
    if (pgvReloadReport(&s.context, kReport, GV_RELOAD_SYNTAX) != 0) PainterBenchFail("the report was not opened");
    if (!SetWindowsHookExW(WH_CALLWNDPROCRET, ClickOk, nullptr, GetCurrentThreadId())) PainterBenchFail("no hook");
    return s;
  }();
  return scene;
}

// The crosstab rebuilt from its dialog: 1, else 0.
int Rebuild(Scene& s) { return pgvCrosstabDialog(&s.context, nullptr, 0) == 1 ? 1 : 0; }

void RebuildFromDialog(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (!Rebuild(s)) state.SkipWithError("not rebuilt");
}

void CompileSource(benchmark::State& state) { CompileSourceEachTurn(state, TheScene().source); }

}  // namespace

int main(int argc, char** argv) {
  Scene& s = TheScene();
  // The first rebuild gives the source the baseline compiles: a data column per year.
  if (!Rebuild(s)) PainterBenchFail("the crosstab was not rebuilt");
  wchar_t* source = nullptr;
  if (pgvPrepareSource(&s.context, &source) <= 0 || !source) PainterBenchFail("no source");
  s.source = source;
  KcPoolFree(s.context.pool, source);
  const std::wstring last = L"text=\"" + std::to_wstring(2000 + kYears) + L"\"";
  if (s.source.find(last) == std::wstring::npos) PainterBenchFail("the crosstab lacks its columns");
  int result =
      kxbench::RunAlternating(argc, argv, "rebuild a 20-column crosstab (aim < 2)", "crosstab_dialog_20/dialog_rebuild",
                              RebuildFromDialog, "crosstab_dialog_20/engine_compile", CompileSource);
  // Every turn rebuilt the same report: the source is still the first rebuild's.
  source = nullptr;
  if (pgvPrepareSource(&s.context, &source) <= 0 || !source || s.source != source) {
    std::fprintf(stderr, "the rebuilds wrote another report\n");
    result = 1;
  }
  if (source) KcPoolFree(s.context.pool, source);
  SignOffAndRemove(&s.context, s.db);
  return result;
}
