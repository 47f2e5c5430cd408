// The Korlang compiler against its own scanner: one compile of a generated 100,000-line
// script (scanner, LR parser and action dispatch) over one pass of the scanner alone
// taking every token of the same text. Both report lines per second; the ratio is what
// parsing costs on top of cutting the text into tokens.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "context/cm_context.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "parser/gr_parser.h"
#include "scanner/lx_scanner.h"

namespace {

constexpr int kLines = 100000;

// Routines of declarations, assignments, loops, choices and exception handling, repeated
// until the script has kLines lines.
std::wstring GenerateScript() {
  std::wstring s;
  s.reserve(static_cast<size_t>(kLines) * 32);
  int lines = 0;
  for (int r = 0; lines + 40 <= kLines; ++r) {
    const std::wstring n = std::to_wstring(r);
    const wchar_t* body[] = {
        L"function long f_work_",
        L" (long al_count, string as_name)\r\n",
        L"long ll_i, ll_total = 0\r\n",
        L"string ls_text = \"routine ~\"quoted~\" text\"\r\n",
        L"decimal ld_rate = 12.75\r\n",
        L"date ld_day = 2024-02-29\r\n",
        L"// a line comment\r\n",
        L"for ll_i = 1 to al_count step 2\r\n",
        L"\tll_total = ll_total + ll_i * 3 - (ll_i / 2) ^ 2\r\n",
        L"\tif ll_total > 1000 and not (ll_i = 7) then\r\n",
        L"\t\tll_total = ll_total - 500\r\n",
        L"\telseif ll_total < 0 or ll_i <> 3 then\r\n",
        L"\t\tll_total = 0\r\n",
        L"\telse\r\n",
        L"\t\tll_total++\r\n",
        L"\tend if\r\n",
        L"next\r\n",
        L"do while ll_total > 100\r\n",
        L"\tll_total -= 10\r\n",
        L"loop\r\n",
        L"choose case ll_total\r\n",
        L"\tcase 1, 2\r\n",
        L"\t\tls_text = as_name + \" small\"\r\n",
        L"\tcase 3 to 10\r\n",
        L"\t\tls_text = as_name + \" medium\"\r\n",
        L"\tcase is > 10\r\n",
        L"\t\tls_text = as_name + \" large\"\r\n",
        L"\tcase else\r\n",
        L"\t\tls_text = \"\"\r\n",
        L"end choose\r\n",
        L"try\r\n",
        L"\tll_total = this.of_scale(ll_total, ld_rate)\r\n",
        L"catch (runtimeerror lre_error)\r\n",
        L"\tll_total = -1\r\n",
        L"finally\r\n",
        L"\tll_i = 0\r\n",
        L"end try\r\n",
        L"/* a block comment */\r\n",
        L"return ll_total\r\n",
        L"end function\r\n",
        L"\r\n",
    };
    s += body[0];
    s += n;
    for (size_t i = 1; i < std::size(body); ++i) s += body[i];
    lines += static_cast<int>(std::size(body)) - 1;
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
  kxbench::RatioTable table;
  // Each side five times, the two taking turns; the table keeps each side's fastest run.
  // The compiles of a run go into the one context, as an editor compiling a script again
  // does.
  for (int run = 0; run < 5; ++run) {
    table.Add("korlang_100k/compile", Compile, 1)->Unit(benchmark::kMillisecond);
    table.Add("korlang_100k/scanner_pass", Scan, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"100,000 lines: compile over one scan", "korlang_100k/compile", "korlang_100k/scanner_pass"}});
}
