// The native build's C generation against the compile it starts from: one build of a
// generated 50,000-line object into C source only (typedef switch 1: no compiler, no
// link), over one compile of the same object through its source blocks, as kxc --blocks
// does. The ratio is what generating the C costs next to compiling the source.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "korlang_blocks.h"
#include "codegen/cg_files.h"
#include "context/cm_context.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxnativebuild.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

namespace {

constexpr int kLines = 50000;
constexpr int kRoutineLines = 25;

const wchar_t kClass[] = L"global type u_bench from nonvisualobject\r\nend type\r\n";

// Routine `r` of the object: locals, arithmetic, choices and a return, 25 lines.
std::wstring Routine(int r) {
  std::wstring s = L"function long of_work" + std::to_wstring(r) + L" (long al_count, long al_step)\r\n";
  s += L"long ll_i\r\nlong ll_total\r\nlong ll_rest\r\n";
  s += L"ll_total = al_count * 3 - al_step\r\nll_i = al_step + 1\r\n";
  s += L"if ll_total > 1000 then\r\n\tll_total = ll_total - 500\r\nelse\r\n\tll_total = ll_total + ll_i * 2\r\nend "
       L"if\r\n";
  s += L"ll_rest = ll_total - ll_i\r\nif ll_rest < 0 then ll_rest = 0\r\n";
  s += L"ll_total = ll_total + ll_rest * 7\r\nll_i = ll_i + 1\r\n";
  s += L"if ll_i > 10 and ll_total > 5 then\r\n\tll_total = ll_total * 2\r\nelse\r\n\tll_total = ll_total - 1\r\nend "
       L"if\r\n";
  s += L"ll_rest = ll_rest + ll_total\r\nreturn ll_rest + ll_i\r\nend function\r\n";
  return s;
}

struct Bench {
  RtSession* session = nullptr;
  cm_context* context = nullptr;
  uint32_t group = RT_NO_GROUP;
  std::vector<std::wstring> routines;
  std::vector<cm_compile_entry> list;
  int lines = 0;
};

int CompileBlocks(Bench& b) {
  const int result = kxbench::CompileObjectBlocks(b.session, b.context, b.group, kClass, b.routines);
  const bool clean = result == 1 && !cm_get_error_list(b.context);
  cm_free_error_list(b.context);
  return clean ? 1 : 0;
}

// One build into C source only: 1 when the set-up, the group and the finish-up succeeded.
int GenerateC(Bench& b) {
  KX_ExeBuildRecord record{};
  record.isExecutable = 1;
  record.machineCode = 1;
  record.typedefSwitch = 1;
  record.targetPath = L"_typdef";
  cm_set_compile_list(b.context, b.list.data(), static_cast<uint32_t>(b.list.size()));
  if (!cm_gen_exe_setup(b.context, &record)) return 0;
  const int group = cm_gen_group_code(b.context, &record, 0);
  const int finished = cm_gen_finish_up(b.context, &record, group ? 0 : 1, nullptr);
  return group && finished ? 1 : 0;
}

Bench& Setup() {
  static Bench bench = [] {
    Bench b;
    b.lines = 2;
    for (int r = 0; b.lines + kRoutineLines <= kLines; ++r) {
      b.routines.push_back(Routine(r));
      b.lines += kRoutineLines;
    }
    b.session = RtSessionCreate(nullptr, nullptr, nullptr);
    if (b.session) RtSetSessionMode(b.session, RT_MODE_DEVELOP);
    b.group = b.session ? RtCreateClassGroup(b.session, L"u_bench", nullptr) : RT_NO_GROUP;
    b.context = b.group != RT_NO_GROUP
                    ? cm_init_script_compiler(b.session, RtSessionPool(b.session), nullptr, nullptr, nullptr, 0)
                    : nullptr;
    if (!b.context || !CompileBlocks(b)) {
      std::fprintf(stderr, "the generated object does not compile\n");
      std::exit(1);
    }
    b.list.push_back({L"u_bench", RtGetClassGroup(b.session, b.group), {0, 0}});
    // The C goes to a folder of its own.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"kxbench_native";
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
    cmgen_setQuietHost(1);
    if (!GenerateC(b)) {
      std::fprintf(stderr, "the generated object does not translate to C\n");
      std::exit(1);
    }
    std::printf("generated object: %d lines in %zu routine blocks\n", b.lines, b.routines.size());
    return b;
  }();
  return bench;
}

void Generate(benchmark::State& state) {
  Bench& b = Setup();
  for (auto _ : state) {
    if (!GenerateC(b)) {
      state.SkipWithError("the object did not translate");
      break;
    }
  }
  state.counters["lines_per_s"] = benchmark::Counter(b.lines, benchmark::Counter::kIsIterationInvariantRate);
}

void Compile(benchmark::State& state) {
  Bench& b = Setup();
  for (auto _ : state) {
    if (!CompileBlocks(b)) {
      state.SkipWithError("the object did not compile");
      break;
    }
  }
  state.counters["lines_per_s"] = benchmark::Counter(b.lines, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Setup();
  return kxbench::RunAlternating(argc, argv, "50,000 lines: C over blocks compile", "native_50k/generate_c", Generate,
                                 "native_50k/blocks_compile", Compile);
}
