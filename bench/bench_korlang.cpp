// The Korlang compiler against its own scanner: one compile of a generated 100,000-line
// script (scanner, LR parser and action dispatch) over one pass of the scanner alone
// taking every token of the same text. Both report lines per second; the ratio is what
// parsing costs on top of cutting the text into tokens.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "korlang_gen.h"
#include "context/cm_context.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "parser/gr_parser.h"
#include "scanner/lx_scanner.h"

namespace {

constexpr int kLines = 100000;

// Routines repeated until the script has kLines lines.
std::wstring GenerateScript() {
  std::wstring s;
  s.reserve(static_cast<size_t>(kLines) * 32);
  int lines = 0;
  for (int r = 0; lines + kxbench::kRoutineLines <= kLines; ++r) {
    kxbench::AppendKorlangRoutine(s, r);
    lines += kxbench::kRoutineLines;
  }
  while (lines < kLines) {
    s += L"\r\n";
    ++lines;
  }
  return s;
}

struct Compiler {
  RtSession* session = nullptr;
  cm_context* context = nullptr;
  uint32_t group = RT_NO_GROUP;
  std::wstring script;
};

Compiler& Setup() {
  static Compiler compiler = [] {
    Compiler c;
    c.script = GenerateScript();
    c.session = RtSessionCreate(nullptr, nullptr, nullptr);
    c.group = RtCreateClassGroup(c.session, L"u_bench", nullptr);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    c.context = c.session ? cm_init_script_compiler(c.session, nullptr, nullptr, &signOn, &signOff, 0) : nullptr;
    if (!c.context) {
      std::fprintf(stderr, "the compiler could not be started\n");
      std::exit(1);
    }
    const int result = cm_compile_script(c.context, c.group, c.script.c_str());
    if (result != 1 || cm_get_error_list(c.context)) {
      std::fprintf(stderr, "the generated script does not compile\n");
      std::exit(1);
    }
    std::printf("generated script: %d lines, %zu characters\n", kLines, c.script.size());
    return c;
  }();
  return compiler;
}

void Lines(benchmark::State& state) {
  state.counters["lines_per_s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}

void Compile(benchmark::State& state) {
  Compiler& c = Setup();
  for (auto _ : state) {
    const int result = cm_compile_script(c.context, c.group, c.script.c_str());
    benchmark::DoNotOptimize(result);
    const bool failed = result != 1 || cm_get_error_list(c.context);
    cm_free_error_list(c.context);
    if (failed) {
      state.SkipWithError("the script did not compile");
      break;
    }
  }
  Lines(state);
}

// The scanner alone over the same text, through the same character input; the values it
// queues are recycled as the parser would take them.
void Scan(benchmark::State& state) {
  Compiler& c = Setup();
  cm_parser* parser = c.context->parser;
  for (auto _ : state) {
    cm_set_block_text(c.script.c_str(), 0);
    gr_set_char_source(parser, cm_next_block_char);
    gr_reset(parser);
    lx_begin(c.context);
    long tokens = 0;
    while (lx_scan() > 0) {
      ++tokens;
      gr_recycle_values(parser);
    }
    benchmark::DoNotOptimize(tokens);
    cm_reset_temp_pool(c.context);
  }
  Lines(state);
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Setup();
  // The compiles of a run go into the one context, as an editor compiling a script again
  // does.
  return kxbench::RunAlternating(argc, argv, "100,000 lines: compile over one scan", "korlang_100k/compile", Compile,
                                 "korlang_100k/scanner_pass", Scan);
}
