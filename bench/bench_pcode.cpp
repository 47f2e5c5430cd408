// The Korlang compiler generating p-code against the same compiler declaring only: one
// compile of a generated 50,000-line object through its source blocks (a class block and
// one block per routine, every routine body compiled into p-code, as kxc --blocks does)
// over one compile of the same routines as a script without code (cm_compile_script).
// Both report lines per second; the ratio is what the p-code costs.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "korlang_blocks.h"
#include "context/cm_context.h"
#include "korlang_gen.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

namespace {

constexpr int kLines = 50000;

const wchar_t kClass[] = L"global type u_bench from nonvisualobject\r\nend type\r\n";
const wchar_t kScale[] =
    L"function long of_scale (long al_value, decimal ad_rate)\r\nreturn al_value * ad_rate\r\nend function\r\n";

struct Compiler {
  RtSession* session = nullptr;
  cm_context* context = nullptr;
  uint32_t blocksGroup = RT_NO_GROUP;
  uint32_t scriptGroup = RT_NO_GROUP;
  std::vector<std::wstring> routines;  // of_scale, then the generated routines
  std::wstring script;                 // the class and the same routines in one text
  int lines = 0;
};

// The object's blocks in the session's pool, as cm_src_block_compile takes them: the
// class block, then one function block per routine.
int CompileBlocks(Compiler& c) {
  return kxbench::CompileObjectBlocks(c.session, c.context, c.blocksGroup, kClass, c.routines);
}

bool Clean(Compiler& c, int result) {
  const bool ok = result == 1 && !cm_get_error_list(c.context);
  cm_free_error_list(c.context);
  return ok;
}

Compiler& Setup() {
  static Compiler compiler = [] {
    Compiler c;
    c.routines.push_back(kScale);
    c.lines = 2 + 3;
    for (int r = 0; c.lines + kxbench::kRoutineLines <= kLines; ++r) {
      std::wstring routine;
      kxbench::AppendKorlangRoutine(routine, r);
      c.routines.push_back(std::move(routine));
      c.lines += kxbench::kRoutineLines;
    }
    c.script = kClass;
    for (const std::wstring& routine : c.routines) c.script += routine;
    c.session = RtSessionCreate(nullptr, nullptr, nullptr);
    if (c.session) RtSetSessionMode(c.session, RT_MODE_DEVELOP);
    c.blocksGroup = c.session ? RtCreateClassGroup(c.session, L"u_bench", nullptr) : RT_NO_GROUP;
    c.scriptGroup = c.session ? RtCreateClassGroup(c.session, L"u_script", nullptr) : RT_NO_GROUP;
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    c.context = c.scriptGroup != RT_NO_GROUP
                    ? cm_init_script_compiler(c.session, RtSessionPool(c.session), nullptr, &signOn, &signOff, 0)
                    : nullptr;
    if (!c.context) {
      std::fprintf(stderr, "the compiler could not be started\n");
      std::exit(1);
    }
    if (!Clean(c, CompileBlocks(c)) || !Clean(c, cm_compile_script(c.context, c.scriptGroup, c.script.c_str()))) {
      std::fprintf(stderr, "the generated object does not compile\n");
      std::exit(1);
    }
    std::printf("generated object: %d lines in %zu routine blocks, %zu characters\n", c.lines, c.routines.size(),
                c.script.size());
    return c;
  }();
  return compiler;
}

void Lines(benchmark::State& state) {
  state.counters["lines_per_s"] = benchmark::Counter(Setup().lines, benchmark::Counter::kIsIterationInvariantRate);
}

void WithCode(benchmark::State& state) {
  Compiler& c = Setup();
  for (auto _ : state) {
    if (!Clean(c, CompileBlocks(c))) {
      state.SkipWithError("the object did not compile");
      break;
    }
  }
  Lines(state);
}

void WithoutCode(benchmark::State& state) {
  Compiler& c = Setup();
  for (auto _ : state) {
    if (!Clean(c, cm_compile_script(c.context, c.scriptGroup, c.script.c_str()))) {
      state.SkipWithError("the script did not compile");
      break;
    }
  }
  Lines(state);
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Setup();
  return kxbench::RunAlternating(argc, argv, "50,000 lines: p-code over declarations", "korlang_50k/blocks_with_code",
                                 WithCode, "korlang_50k/script_without_code", WithoutCode);
}
