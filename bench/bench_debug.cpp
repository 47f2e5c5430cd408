// A local debug session's cost on a run: a 100,000-line run script played by kxruntime
// with a kxdebugger session holding 50 armed breakpoints that are never hit, against the
// same run without a session. The remote debug event channel's cost: 10,000 event
// messages from the server through the listener into a session's notifications, against
// one socket that accepts the same connection and reads the same bytes in 64-byte
// messages. The server writes from a thread of its own while the listener reads.
// kx_bench: THREADS
#include "remote/event_channel.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdebugger/kxdebug.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

namespace {

// The count takes in the first call line and the closing return, so the script has 99,998 line
// entries between them.
constexpr int kScriptLines = 100000;
constexpr int kBreakpoints = 50;
constexpr int kHotLines = 40;

// One compiled class and one script that both run benchmarks share. Setup fills it once, and ok
// stays false unless the compile succeeded, so callers check it before they play.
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

// The static is built on the first call and kept until the process ends. Main calls this before
// any benchmark, which keeps the compile out of the measured times.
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
    // The compiler takes writable text pointers, so each block is copied into the session's pool
    // instead of being passed from the const strings.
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
      // SkipWithError only marks the benchmark as failed. The break is what leaves the loop.
      state.SkipWithError("the run failed");
      break;
    }
  }
}

void WithoutSession(benchmark::State& state) {
  Debuggee& d = Setup();
  // An error set before the loop keeps the loop in Play from running, so no return is needed here.
  if (!d.ok) state.SkipWithError("the debuggee did not compile");
  Play(state, d);
}

// The script names only lines of of_hot, so the breakpoints in of_cold cause no stop. Should a
// break be reported all the same, the run is told to go on at once.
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
  // The library is loaded once and stays loaded across the repeated runs. A failed load or a
  // missing export leaves create null, which ends in the skip below.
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
  // The session is handed a pointer to this local, so it has to be released before the function
  // returns.
  NoStops host;
  session->SetHost(&host);
  int armed = 0;
  for (int line = 3; line < 3 + kBreakpoints; ++line)
    if (IKXX_RoutineBreakpoint* b = session->AddRoutineBreakpoint(L"u_bench.of_cold", line)) armed += b->SetEnabled(1);
  if (armed != kBreakpoints) state.SkipWithError("the breakpoints were not armed");
  Play(state, d);
  // Also reached when arming failed, since that skip does not return. The side without a session
  // plays on the same RtSession in turn.
  session->Release();
}

// ---- The event channel.

constexpr int kEvents = 10000;
// The hello message carries this number and the listener is told to expect it, so both must use
// the same constant.
constexpr uint32_t kDebugger = 7;

// Hello, then kEvents messages (type 70, big-endian values).
const std::vector<char>& Bytes() {
  static const std::vector<char> bytes = [] {
    std::vector<char> out(static_cast<size_t>(kEvents + 1) * kxremote::DBG_Listener::kMessageBytes, 0);
    for (int i = 0; i <= kEvents; ++i) {
      char* m = out.data() + static_cast<size_t>(i) * kxremote::DBG_Listener::kMessageBytes;
      m[0] = static_cast<char>(i == 0 ? 10 : 70);
      const uint32_t first = i == 0 ? kDebugger : static_cast<uint32_t>(i);
      // Writes the highest byte first: 300 becomes 0, 0, 1, 44 in bytes 1 to 4. The rest of the
      // message stays zero.
      for (int b = 0; b < 4; ++b) m[1 + b] = static_cast<char>(first >> (24 - 8 * b));
    }
    return out;
  }();
  return bytes;
}

// Connects to the port, sends every byte and closes (the listener closes its side only
// when it is released).
void Serve(uint16_t port) {
  // The port must already be in network byte order, because it goes into the address unconverted.
  // OneSocket passes sin_port just as getsockname gave it.
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = port;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    const std::vector<char>& bytes = Bytes();
    size_t at = 0;
    while (at < bytes.size()) {
      // A send may take only part of the buffer, so the next one starts after the bytes already
      // accepted.
      const int sent = send(s, bytes.data() + at, static_cast<int>(bytes.size() - at), 0);
      if (sent <= 0) break;
      at += static_cast<size_t>(sent);
    }
  }
  // A graceful close: the bytes sent still arrive.
  shutdown(s, SD_SEND);
  closesocket(s);
}

// Lives on the stack of one iteration, so the reference calls return a fixed 1 and delete nothing.
// The count is atomic because the benchmark's thread polls it while notifications may arrive on
// another.
class Counter final : public kxremote::EventSink {
 public:
  ULONG SinkAddRef() override { return 1; }
  ULONG SinkRelease() override { return 1; }
  HRESULT NotifyStopped(uint32_t, uint32_t) override { return Count(); }
  HRESULT NotifyStarted(uint32_t) override { return Count(); }
  HRESULT NotifyEnded(uint32_t) override { return Count(); }
  HRESULT NotifyIdle(uint32_t) override { return Count(); }
  HRESULT NotifyNotice(uint32_t) override { return Count(); }
  HRESULT NotifyMessage(uint32_t, uint32_t) override { return Count(); }
  std::atomic<int> count{0};

 private:
  HRESULT Count() {
    ++count;
    return S_OK;
  }
};

void Channel(benchmark::State& state) {
  for (auto _ : state) {
    Counter counter;
    kxremote::DBG_Listener* listener = nullptr;
    if (FAILED(kxremote::DBG_Listener::Create(&counter, htonl(INADDR_LOOPBACK), &listener))) {
      state.SkipWithError("no listener");
      break;
    }
    // Set before the server thread starts, so the expected number is in place when the hello
    // arrives.
    listener->ExpectDebugger(kDebugger);
    uint32_t address = 0, port = 0;
    listener->BoundAddress(&address, &port);
    std::thread server(Serve, static_cast<uint16_t>(port));
    // The unsigned difference stays right when the tick count wraps. After 30 seconds the wait
    // gives up instead of hanging on a lost event.
    const DWORD start = GetTickCount();
    while (counter.count < kEvents && GetTickCount() - start < 30000) Sleep(0);
    const bool all = counter.count >= kEvents;
    listener->Stop();
    // Joined before the result is checked, because destroying a thread that is still joinable
    // would terminate the process.
    server.join();
    listener->Release();
    if (!all) {
      state.SkipWithError("the events did not all arrive");
      break;
    }
  }
}

void OneSocket(benchmark::State& state) {
  for (auto _ : state) {
    SOCKET listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof local;
    // The port is left at zero, so the system picks a free one, and getsockname then reads it back
    // for the server thread.
    bind(listening, reinterpret_cast<sockaddr*>(&local), sizeof local);
    // Listening starts before the server thread does, otherwise its connect could be refused.
    listen(listening, 1);
    getsockname(listening, reinterpret_cast<sockaddr*>(&local), &length);
    std::thread server(Serve, local.sin_port);
    SOCKET s = accept(listening, nullptr, nullptr);
    closesocket(listening);
    char message[kxremote::DBG_Listener::kMessageBytes];
    int messages = 0, filled = 0;
    // Counts the hello too, so the loop ends after 10,001 messages.
    while (messages <= kEvents) {
      // TCP keeps no message boundaries. If 40 of 64 bytes arrive, the next call asks for the
      // remaining 24, and a message counts only once it is full.
      const int got = recv(s, message + filled, static_cast<int>(sizeof message) - filled, 0);
      if (got <= 0) break;
      filled += got;
      if (filled == static_cast<int>(sizeof message)) {
        benchmark::DoNotOptimize(message[0]);
        ++messages;
        filled = 0;
      }
    }
    closesocket(s);
    server.join();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Setup();
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  kxbench::RatioTable table;
  // The four benchmarks take turns in each round, so a slow spell of the machine does not fall on
  // one side alone.
  for (int run = 0; run < 5; ++run) {
    table.Add("debug_run/session_50_breakpoints", WithSession, 1)->Unit(benchmark::kMillisecond);
    table.Add("debug_run/no_session", WithoutSession, 1)->Unit(benchmark::kMillisecond);
    table.Add("debug_channel/listener", Channel, 1)->Unit(benchmark::kMillisecond);
    table.Add("debug_channel/one_socket", OneSocket, 1)->Unit(benchmark::kMillisecond);
  }
  // The result is held so that Winsock is shut down after the last benchmark and before main
  // returns.
  const int result = table.Run(
      argc, argv,
      {{"100,000-line run, 50 breakpoints: session over none", "debug_run/session_50_breakpoints",
        "debug_run/no_session"},
       {"10,000 event messages: channel over one socket", "debug_channel/listener", "debug_channel/one_socket"}});
  WSACleanup();
  return result;
}
