// A new 200-column report through the wizard's request, in the painter and the plain way,
// in the same run, on a real SQLite file.
// Ours: the painter takes the tabular style's default clauses, has the engine's generator
// build the report of the request's SELECT (the statement described on the IDE's
// connection, never run), reloads the canvas with the generated report and writes the
// test dump of its bands and controls.
// The baseline: the same generator builds the report of the same SELECT on the same
// connection with the same clauses (taken once before the times), the engine compiles it,
// and the describe answers a command-line describer prints for it (bands, objects, each
// object's type, band and geometry) are written to a file. Before the times, the two must
// generate the same source and the painter's written report must give the same describe
// answers as the baseline's. The ratio is what the wizard's report costs over the plain
// one (goal: under 3).
#include <windows.h>

#include <string>
#include <vector>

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
#include "wizard/new_report.h"
#include "wizard/preview_style.h"
#include "wizard/wizard_apply.h"

namespace {

constexpr int kColumns = 200;

std::wstring Name(int c) { return L"c_" + std::to_wstring(c); }

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  PainterDatabase db;
  std::wstring hook, dump, described, select, style;
  GvNewReportRequest request{};
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    KcSetQuiet(1);
    s.hook = kxsupport::FreshTempPath(L"gvwizard", L"hook.ini");
    s.dump = kxsupport::FreshTempPath(L"gvwizard", L"dump.txt");
    s.described = kxsupport::FreshTempPath(L"gvwizard", L"described.txt");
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

// The plain way: the report generated, compiled and described; its source, empty when a
// step failed.
std::wstring GenerateAndDescribe(Scene& s) {
  wchar_t message[GV_SYNTAX_ERROR_CHARS] = {};
  wchar_t* built = GveBuildSyntax(s.context.ide->transaction, s.select.c_str(), nullptr, s.style.c_str(), message);
  if (!built) return L"";
  std::wstring source = built;
  GveFreeString(built);
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  if (!report) return L"";
  PainterBenchWriteText(s.described, PainterBenchDescribe(report));
  GveDestroyObject(report);
  return source;
}

void PlainReport(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (GenerateAndDescribe(s).empty()) state.SkipWithError("not generated");
}

// The describe answers of a report's source, empty when it does not compile.
std::wstring DescribeSource(const std::wstring& source) {
  GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  if (!report) return L"";
  std::wstring answers = PainterBenchDescribe(report);
  GveDestroyObject(report);
  return answers;
}

}  // namespace

int main(int argc, char** argv) {
  Scene& s = TheScene();
  // The report is built with a control per column.
  if (!BuildAndDump(s)) PainterBenchFail("the first report was not built");
  if (s.context.loadedControls < kColumns) PainterBenchFail("the report lacks its columns");
  std::vector<wchar_t> style(kGvPreviewStyleTextSize, L'\0');
  if (!pgvPreviewStyle(s.context.ide, s.request.reportKind, style.data(), s.context.viewWindow))
    PainterBenchFail("no style");
  s.style = style.data();
  // Both ways generate the same report, and the painter writes it back with the same bands
  // and controls where the engine has them.
  std::wstring painterSyntax;
  if (!pgvSelectSyntax(&s.context, s.select.c_str(), s.request.reportKind, nullptr, painterSyntax))
    PainterBenchFail("the painter generated nothing");
  const std::wstring plain = GenerateAndDescribe(s);
  if (plain.empty() || plain != painterSyntax) PainterBenchFail("the two ways generate different reports");
  wchar_t* written = nullptr;
  if (pgvPrepareSource(&s.context, &written) <= 0 || !written) PainterBenchFail("no source");
  const std::wstring painterAnswers = DescribeSource(written);
  KcPoolFree(s.context.pool, written);
  if (painterAnswers.empty() || painterAnswers != DescribeSource(plain))
    PainterBenchFail("the painter's report differs from the generated one");
  const int result = kxbench::RunAlternating(argc, argv, "a 200-column wizard report up to the dump (aim < 3)",
                                             "wizard_report_200/painter_build_dump", WizardReport,
                                             "wizard_report_200/plain_generate_describe", PlainReport);
  SignOffAndRemove(&s.context, s.db);
  DeleteFileW(s.hook.c_str());
  DeleteFileW(s.dump.c_str());
  DeleteFileW(s.described.c_str());
  return result;
}
