// A new 200-column report through the wizard's request, up to the painter's dump, against
// compiling the report's source through the engine, in the same run: the painter builds the
// request's SELECT of 200 columns on a real SQLite file (the tabular style's default clauses,
// the statement described by the engine's generator, never run), reloads the canvas with the
// generated report and writes the test dump of its controls. The baseline compiles the
// generated source, as a command-line compiler does, and frees it. The ratio is what the
// wizard's report costs over the engine's own compile of it (goal: under 3).
#include <windows.h>

#include <string>

#include "bench_painter.h"
#include "bench_painter_db.h"
#include "bench_ratio.h"
#include "gvdesign/gvdesign.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "layout/painter_services.h"
#include "layout/test_dump.h"
#include "sourcewriter/source_sections.h"
#include "wizard/wizard_apply.h"

namespace {

constexpr int kColumns = 200;

std::wstring Name(int c) { return L"c_" + std::to_wstring(c); }

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  PainterDatabase db;
  std::wstring hook, dump, select, source;
  GvNewReportRequest request{};
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    KcSetQuiet(1);
    s.hook = kxsupport::FreshTempPath(L"gvwizard", L"hook.ini");
    s.dump = kxsupport::FreshTempPath(L"gvwizard", L"dump.txt");
    std::wstring create = L"create table t (";
    s.select = L"select ";
    for (int c = 1; c <= kColumns; ++c) {
      create += (c > 1 ? L", " : L"") + Name(c) + (c % 2 ? L" integer" : L" varchar(20)");
      s.select += (c > 1 ? L", " : L"") + Name(c);
    }
    create += L")";
    s.select += L" from t";
    s.db = SignOnToNewDatabase(&s.context, L"gvwizard", L"wizard.db", {create});
    WritePrivateProfileStringW(L"Output", L"Filename", s.dump.c_str(), s.hook.c_str());
    SetEnvironmentVariableW(L"KX_GVQAHOOK", s.hook.c_str());
    s.request.reportKind = 11;
    s.request.texts[0] = s.select.c_str();
    return s;
  }();
  return scene;
}

// The wizard's report loaded and dumped: 1, else 0.
int BuildAndDump(Scene& s) {
  if (pgvBuildWizardRequest(&s.context, &s.request) != 1) return 0;
  return pgvTestDump(&s.context, 1) == 0 ? 1 : 0;
}

void WizardReport(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (!BuildAndDump(s)) state.SkipWithError("not built");
}

void CompileReport(benchmark::State& state) { CompileSourceEachTurn(state, TheScene().source); }

}  // namespace

int main(int argc, char** argv) {
  Scene& s = TheScene();
  // The report is built with a control per column; its source is the baseline's text.
  if (!BuildAndDump(s)) PainterBenchFail("the first report was not built");
  if (s.context.loadedControls < kColumns) PainterBenchFail("the report lacks its columns");
  wchar_t* source = nullptr;
  if (pgvPrepareSource(&s.context, &source) <= 0 || !source) PainterBenchFail("no source");
  s.source = source;
  KcPoolFree(s.context.pool, source);
  const int result = kxbench::RunAlternating(argc, argv, "a 200-column wizard report up to the dump (aim < 3)",
                                             "wizard_report_200/painter_build_dump", WizardReport,
                                             "wizard_report_200/engine_compile", CompileReport);
  SignOffAndRemove(&s.context, s.db);
  DeleteFileW(s.hook.c_str());
  DeleteFileW(s.dump.c_str());
  return result;
}
