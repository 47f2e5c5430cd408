// Report generation against compiling what it generates: a grid report generated from a
// SELECT of 1,000 columns on SQLite (the statement described, never run) over one compile
// of the generated source (goal: under 3).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "model/generate/syntax_generator.h"
#include "expr/syntax_context.h"

namespace {

constexpr int kColumns = 1000;
constexpr wchar_t kPresentation[] = L"style(type=grid)";

KCPOOL g_pool = nullptr;
KcDbTransaction* g_t = nullptr;
std::wstring g_select;
std::wstring g_source;

[[noreturn]] void Fail(const char* what, const std::wstring& detail = L"") {
  std::fprintf(stderr, "bench_generate: %s %ls\n", what, detail.c_str());
  std::exit(1);
}

// A table of 1,000 columns of mixed types and the SELECT that lists them all.
void Connect(const std::wstring& path) {
  DeleteFileW(path.c_str());
  g_pool = KcPoolCreate(0);
  const std::wstring params =
      L"ConnectString='DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path) + L"',AutoCommit=1";
  KcDbTransInit(g_pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &g_t);
  if (!g_t || g_t->errorCode) Fail("no transaction", g_t ? g_t->message : L"");
  KcDbConnect(g_t, L"", L"", L"", 0);
  if (g_t->errorCode) Fail("cannot connect:", g_t->message);
  static const wchar_t* const types[] = {L"INTEGER", L"VARCHAR(20)", L"DOUBLE PRECISION", L"DATE"};
  std::wstring create = L"CREATE TABLE wide (id INTEGER PRIMARY KEY";
  g_select = L"SELECT id";
  for (int i = 1; i < kColumns; ++i) {
    const std::wstring name = L"c" + std::to_wstring(i);
    create += L", " + name + L" " + types[i % 4];
    g_select += L", " + name;
  }
  create += L")";
  g_select += L" FROM wide";
  if (!KcDbExecImmediate(g_t, create.c_str())) Fail("cannot create:", g_t->message);
}

wchar_t* GenerateOnce(GVSyntaxError* error) {
  return gvSyntaxFromSQL(g_pool, nullptr, g_t, g_select.c_str(), nullptr, kPresentation, error);
}

void Generate(benchmark::State& state) {
  for (auto _ : state) {
    wchar_t* text = GenerateOnce(nullptr);
    benchmark::DoNotOptimize(text);
    KcPoolFree(g_pool, text);
  }
}

void Compile(benchmark::State& state) {
  for (auto _ : state) {
    GVInstance* instance = gvCompile(g_source.c_str(), nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(instance);
    state.PauseTiming();
    gvDestroyInstance(instance);
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  Connect(std::wstring(dir, n) + L"kx_bench_generate.db");
  // Both sides work on the same text: it must generate and compile first.
  GVSyntaxError error{};
  wchar_t* text = GenerateOnce(&error);
  if (!text) Fail("the grid report was not generated:", error.text);
  g_source = text;
  KcPoolFree(g_pool, text);
  wchar_t compileError[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(g_source.c_str(), compileError, nullptr, nullptr);
  if (!instance) Fail("the generated report does not compile:", compileError);
  gvDestroyInstance(instance);
  std::printf("generated report: %zu characters\n", g_source.size());
  kxbench::RatioTable table;
  // Each side's fastest of five runs, the two sides taking turns.
  for (int run = 0; run < 5; ++run) {
    table.Add("generate_1000/gvSyntaxFromSQL", Generate, 1)->Unit(benchmark::kMillisecond);
    table.Add("generate_1000/gvCompile", Compile, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(argc, argv,
                               {{"grid of 1,000 columns: generate over compile (aim < 3)",
                                 "generate_1000/gvSyntaxFromSQL", "generate_1000/gvCompile"}});
  KcDbTransFree(g_t);
  KcPoolDestroy(g_pool);
  return result;
}
