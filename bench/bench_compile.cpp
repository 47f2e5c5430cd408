// The report compiler against the scanner it reads with: one compile of a large
// generated report (hundreds of columns, thousands of objects) over one pass of
// kxcommon's scanner taking every token of the same text. The ratio is what the
// compiler's own work costs on top of cutting the text into tokens (goal: under 2.5).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"
#include "expr/syntax_context.h"
#include "report_gen.h"

namespace {

const std::wstring& Report() {
  static const std::wstring report = [] {
    std::wstring text = kxbench::GenerateReport();
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* instance = gvCompile(text.c_str(), error, nullptr, nullptr);
    if (!instance) {
      std::fprintf(stderr, "the generated report does not compile: %ls\n", error);
      std::exit(1);
    }
    gvDestroyInstance(instance);
    std::printf("generated report: %zu characters (%zu bytes as UTF-16)\n", text.size(), text.size() * sizeof(wchar_t));
    return text;
  }();
  return report;
}

void Compile(benchmark::State& state) {
  const std::wstring& text = Report();
  for (auto _ : state) {
    GVInstance* instance = gvCompile(text.c_str(), nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(instance);
    state.PauseTiming();
    gvDestroyInstance(instance);
    state.ResumeTiming();
  }
}

// One scanner pass: every token taken by its kind and released, as the readers do.
void Scan(benchmark::State& state) {
  const std::wstring& text = Report();
  for (auto _ : state) {
    KCPOOL pool = KcPoolCreateAlt(0);
    KCLEX scanner = KcLexOpen(pool, 0, text.c_str());
    long tokens = 0;
    for (int kind; (kind = KcLexNextKind(scanner)) != KC_LEX_END && kind >= 0; ++tokens)
      KcLexRelease(pool, KcLexTakeValue(scanner, kind));
    benchmark::DoNotOptimize(tokens);
    KcLexClose(scanner);
    KcPoolDestroy(pool);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Report();
  kxbench::RatioTable table;
  // Each side's fastest of five runs, the two sides taking turns, so that a spell of
  // other work on a busy machine does not weigh on one side alone.
  for (int run = 0; run < 5; ++run) {
    table.Add("compile_1mb/gvCompile", Compile, 1)->Unit(benchmark::kMillisecond);
    table.Add("compile_1mb/scanner_pass", Scan, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"1 MB report: compile over one scan (aim < 2.5)", "compile_1mb/gvCompile", "compile_1mb/scanner_pass"}});
}
