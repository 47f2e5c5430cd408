// Declarations into the class model: the source blocks of a generated object of 20,000
// declarations (members, routines and their locals) against one of 2,000, each compiled
// into a fresh class group. Tables that grow linearly keep the ratio near 10; a table
// searched or copied whole on every declaration would make it approach 100.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "context/cm_context.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

namespace {

constexpr int kLocalsPerRoutine = 12;

struct Object {
  std::vector<std::wstring> texts;
  std::vector<int32_t> kinds;
};

// A class with members, then routines of one argument and eleven locals, `declarations`
// in all (about a third of them members).
Object Generate(int declarations) {
  Object o;
  const int routines = declarations / (kLocalsPerRoutine + 1 + 7);
  const int members = declarations - routines * (kLocalsPerRoutine + 1);
  std::wstring cls = L"global type u_bench from nonvisualobject\r\n";
  for (int m = 0; m < members; ++m) cls += L"long il_member_" + std::to_wstring(m) + L"\r\n";
  cls += L"end type\r\n";
  o.texts.push_back(cls);
  o.kinds.push_back(CM_BLOCK_CLASS);
  for (int r = 0; r < routines; ++r) {
    std::wstring f = L"function long of_routine_" + std::to_wstring(r) + L" (long al_count)\r\n";
    for (int l = 0; l < kLocalsPerRoutine - 1; ++l) f += L"long ll_local_" + std::to_wstring(l) + L"\r\n";
    f += L"return al_count\r\nend function\r\n";
    o.texts.push_back(f);
    o.kinds.push_back(CM_BLOCK_FUNCTION);
  }
  return o;
}

const Object& Small() {
  static const Object o = Generate(2000);
  return o;
}
const Object& Large() {
  static const Object o = Generate(20000);
  return o;
}

// One compile of the object's blocks into a fresh session and group; 1 on success.
int CompileOnce(const Object& o) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  if (!session) return 0;
  const uint32_t group = RtCreateClassGroup(session, L"u_bench", nullptr);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_context* context = cm_init_script_compiler(session, nullptr, nullptr, &signOn, &signOff, 0);
  int result = 0;
  if (context) {
    KCPOOL pool = RtSessionPool(session);
    std::vector<wchar_t*> texts;
    for (const std::wstring& t : o.texts) {
      auto* copy =
          static_cast<wchar_t*>(KcPoolAlloc(pool, (t.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
      std::wmemcpy(copy, t.c_str(), t.size() + 1);
      texts.push_back(copy);
    }
    std::vector<int32_t> kinds = o.kinds;
    result =
        cm_src_block_compile(context, group, texts.data(), kinds.data(), static_cast<int>(texts.size()), CM_PASS_ALL);
    if (cm_get_error_list(context)) result = 0;
    for (wchar_t* t : texts) KcPoolFree(pool, t);
    cm_free_error_list(context);
    cm_terminate(context);
  }
  RtSessionDestroy(session);
  return result;
}

void Declare(benchmark::State& state, const Object& o) {
  for (auto _ : state) benchmark::DoNotOptimize(CompileOnce(o));
}
void DeclareSmall(benchmark::State& state) { Declare(state, Small()); }
void DeclareLarge(benchmark::State& state) { Declare(state, Large()); }

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  if (CompileOnce(Small()) != 1 || CompileOnce(Large()) != 1) {
    std::fprintf(stderr, "the generated objects do not compile\n");
    return 1;
  }
  kxbench::RatioTable table;
  // Each side's fastest of five runs, the sides taking turns.
  for (int run = 0; run < 5; ++run) {
    table.Add("declarations/20000", DeclareLarge, 1)->Unit(benchmark::kMillisecond);
    table.Add("declarations/2000", DeclareSmall, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"20,000 declarations over 2,000 (aim: under 12)", "declarations/20000", "declarations/2000"}});
}
