// A local debug session's cost on a run: a 100,000-line run script played by kxruntime
// with a kxdebugger session holding 50 armed breakpoints that are never hit, against the
// same run without a session.
#include <windows.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler.h"
#include "kxdebug.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

namespace {

constexpr int kScriptLines = 100000;
constexpr int kBreakpoints = 50;
constexpr int kHotLines = 40;

struct Debuggee {
  RtSession* session = nullptr;
  uint32_t group = RT_NO_GROUP;
  std::wstring script;
  bool ok = false;
};

// u_bench: of_hot with kHotLines statements (the run plays them), of_cold with one
// statement a line for the breakpoints.
std::wstring Routine(const wchar_t* name, int statements) {
  std::wstring text = std::wstring(L"function long ") + name + L" (long al)\r\nlong ll_x\r\n";
  for (int i = 0; i < statements; ++i) text += L"ll_x = ll_x + al\r\n";
  return text + L"return ll_x\r\nend function\r\n";
}

Debuggee& Setup() {
  static Debuggee d = [] {
    Debuggee made;
    made.session = RtSessionCreate(nullptr, nullptr, nullptr);
    RtSetSessionMode(made.session, RT_MODE_DEVELOP);
    made.group = RtCreateClassGroup(made.session, L"u_bench", L"u_bench.kxs");
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    cm_context* compiler =
        cm_init_script_compiler(made.session, RtSessionPool(made.session), nullptr, &signOn, &signOff, 0);
    const std::wstring blocks[] = {L"global type u_bench from nonvisualobject\r\nend type\r\n",
                                   Routine(L"of_hot", kHotLines), Routine(L"of_cold", kBreakpoints + 10)};
    int32_t kinds[] = {CM_BLOCK_CLASS, CM_BLOCK_FUNCTION, CM_BLOCK_FUNCTION};
    std::vector<wchar_t*> texts;
    for (const std::wstring& b : blocks)
      texts.push_back(KcPoolStrDup(RtSessionPool(made.session), b.c_str(), RtSessionSubPool(made.session)));
    made.ok = compiler && cm_src_block_compile(compiler, made.group, texts.data(), kinds, 3, 2) == 1;
    // The run: of_hot's statement lines (3 to kHotLines + 2) again and again.
    made.script = L"call u_bench.of_hot\n";
    for (int i = 1; i < kScriptLines - 1; ++i) made.script += L"line " + std::to_wstring(3 + i % kHotLines) + L"\n";
    made.script += L"return\n";
    return made;
  }();
  return d;
}

void Play(benchmark::State& state, Debuggee& d) {
  for (auto _ : state) {
    RtDebugRunResult result{};
    if (!RtDebugRun(d.session, d.group, d.script.c_str(), &result)) {
      state.SkipWithError("the run failed");
      break;
    }
  }
}

void WithoutSession(benchmark::State& state) {
  Debuggee& d = Setup();
  if (!d.ok) state.SkipWithError("the debuggee did not compile");
  Play(state, d);
}

struct NoStops final : IKXX_DebugHost {
  int OnBreak(IKXX_BreakBase* reason) override {
    reason->GetSession()->Continue();
    return 0;
  }
  void OnState(int) override {}
};

void WithSession(benchmark::State& state) {
  Debuggee& d = Setup();
  if (!d.ok) state.SkipWithError("the debuggee did not compile");
  static HMODULE library = LoadLibraryW(L"kxdebugger.dll");
  auto create = library ? reinterpret_cast<KXX_CreateDebugSessionFn>(
                              reinterpret_cast<void*>(GetProcAddress(library, "KX_CreateDebugSession")))
                        : nullptr;
  KXX_DebugTarget target{d.session, d.session, nullptr, nullptr, L"bench"};
  KXX_CreationRecord record{&target, 0};
  IKXX_DebugSession* session = create ? create(&record) : nullptr;
  if (!session) {
    state.SkipWithError("no debug session");
    return;
  }
  NoStops host;
  session->SetHost(&host);
  int armed = 0;
  for (int line = 3; line < 3 + kBreakpoints; ++line)
    if (IKXX_RoutineBreakpoint* b = session->AddRoutineBreakpoint(L"u_bench.of_cold", line)) armed += b->SetEnabled(1);
  if (armed != kBreakpoints) state.SkipWithError("the breakpoints were not armed");
  Play(state, d);
  session->Release();
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Setup();
  return kxbench::RunAlternating(argc, argv, "100,000-line run, 50 breakpoints: session over none",
                                 "debug_run/session_50_breakpoints", WithSession, "debug_run/no_session",
                                 WithoutSession);
}
