// kxlibrary's source-control engine over the file-share provider kxfilescc, in one run:
// - a status refresh of 2,000 controlled files in 20 folders (the refresh queue run on
//   the calling thread, as the IDE's main window runs it) against the host opening and
//   reading the same 2,000 .prp status files in a loop;
// - the offline status file of 20,000 cached entries written against one WriteFile of
//   the same bytes.
// The engine works for a workspace of its own: its settings lie below a registry key of
// this run, and a key of this run stands for HKEY_LOCAL_MACHINE, where the provider is
// registered.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_folders.h"
#include "bench_provider.h"
#include "bench_ratio.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxsystem.h"
#include "kxsupport/temp.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kFolders = 20;
constexpr int kCacheEntries = 20000;

struct Workspace {
  std::wstring top, store, local, workspace, kxc, copy, root, machine;
  std::vector<std::wstring> names, statusFiles;
  std::vector<const wchar_t*> pointers;
  HMODULE library = nullptr;
  IKX_SourceControl* engine = nullptr;
  void* queue = nullptr;  // the engine's refresh queue, from its first 0x45F message
  std::string kxcBytes;
};

Workspace& The() {
  static Workspace w;
  return w;
}

void Fail(const char* what) {
  std::fprintf(stderr, "bench_sourcecontrol: %s\n", what);
  std::exit(1);
}

void SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  if (!kxbench::SetUserText(key, name, value)) Fail("a registry key cannot be made");
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  if (!kxsupport::WriteFileBytes(path, bytes)) Fail("a file cannot be written");
}

std::string ReadBytes(const std::wstring& path) { return kxbench::ReadFileBytes(path); }

// The refresh queue reaches the main window as the lParam of message 0x45F.
void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t l, const wchar_t*, const wchar_t*) {
  if (event == KXS_EVENT_MAIN && code == 0x45F && l) The().queue = reinterpret_cast<void*>(l);
}

template <class Fn>
Fn Export(const char* name) {
  FARPROC function = GetProcAddress(The().library, name);
  if (!function) Fail(name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

void PumpUntilIdle(IKX_SourceControl* engine) {
  CKX_SccConnection* connection = nullptr;
  for (int waited = 0; waited < 60000; waited += 10) {
    KxsHostPumpMessages();
    if (SUCCEEDED(engine->GetConnection(&connection)) && connection && connection->state == KX_SCC_CONNECTED &&
        The().queue)
      return;
    Sleep(10);
  }
  Fail("the first refresh does not end");
}

// The store and working folders with 2,000 files added through the engine, connected,
// and its first refresh run.
void SetUp() {
  Workspace& w = The();
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring id = std::to_wstring(GetCurrentProcessId());
  // In lower case, as the IDE names files (the refresh queue keeps names so).
  w.top = std::wstring(temp) + L"kxbench_scc" + id;
  CharLowerBuffW(w.top.data(), static_cast<DWORD>(w.top.size()));
  w.store = w.top + L"\\store";
  w.local = w.top + L"\\work";
  w.workspace = w.top + L"\\app.kxw";
  w.kxc = w.top + L"\\app.kxc";
  w.copy = w.top + L"\\copy.kxc";
  for (const std::wstring& folder : {w.top, w.store, w.local}) CreateDirectoryW(folder.c_str(), nullptr);
  for (int f = 0; f < kFolders; ++f) CreateDirectoryW((w.local + L"\\lib" + std::to_wstring(f)).c_str(), nullptr);
  for (int i = 0; i < kFiles; ++i) {
    const std::wstring rel = L"lib" + std::to_wstring(i % kFolders) + L"\\w_object" + std::to_wstring(i) + L".srw";
    w.names.push_back(w.local + L"\\" + rel);
    w.statusFiles.push_back(w.store + L"\\" + rel + L".prp");
    WriteBytes(w.names.back(), "forward\r\nend forward\r\n");
  }
  for (const std::wstring& name : w.names) w.pointers.push_back(name.c_str());
  WriteBytes(w.workspace, "");
  WriteBytes(w.top + L"\\kx.ini", "[library]\r\nsccmultithread=0\r\n");

  // The provider registered below the key standing for HKEY_LOCAL_MACHINE.
  w.root = L"Software\\KxBenchScc\\" + id;
  w.machine = w.root + L"_machine";
  if (!kxbench::RegisterFileShareProvider(w.machine)) Fail("the provider cannot be registered");
  const std::wstring folder = kxbench::ProgramFolder();

  // The workspace's settings: no log, statuses kept for a day.
  std::wstring path = w.workspace;
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  const std::wstring key = w.root + L"\\Workspace\\" + path + L"\\SourceControl";
  SetValue(key, L"Provider", L"KX Native");
  SetValue(key, L"UserID", L"bench");
  SetValue(key, L"Project", w.store);
  SetValue(key, L"AuxProject", L"");
  SetValue(key, L"LocalRoot", w.local + L"\\");
  SetValue(key, L"Logging", L"0");
  SetValue(key, L"RefreshRate", L"1440");

  if (!KxsHostCreate(0)) Fail("no host");
  KxsHostSetListener(Listen, nullptr);
  KxsHostSetSettingsFile((w.top + L"\\kx.ini").c_str());
  KxsHostSetRegistryRoot(w.root.c_str());
  KxsHostSetWorkspaceFile(w.workspace.c_str());
  w.library = LoadLibraryW((folder + L"kxlibrary.dll").c_str());
  if (!w.library) Fail("kxlibrary.dll does not load");
  if (FAILED(Export<KX_CreateSourceControlFn>("KX_CreateSourceControl")(nullptr, &w.engine)) || !w.engine)
    Fail("no engine");
  if (w.engine->Connect() != S_OK) Fail("the engine does not connect");
  IKX_SourceControlOperations* ops = nullptr;
  w.engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&ops));
  uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
  if (!ops || ops->Add(kFiles, w.pointers.data(), L"bench", &quiet, nullptr) != S_OK) Fail("the files are not added");
  ops->Release();
  PumpUntilIdle(w.engine);
}

// Every file made stale and queued, as a refresh finds them.
void QueueAll(IKX_SourceControl* engine) {
  Workspace& w = The();
  for (const wchar_t* name : w.pointers) engine->InvalidateStatus(name);
  engine->ControlRefreshQueue(3);
  IKX_SourceControlOperations* ops = nullptr;
  engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&ops));
  std::vector<int32_t> statuses(kFiles);
  ops->Status(kFiles, w.pointers.data(), 0, statuses.data(), nullptr, nullptr);
  ops->Release();
}

void EngineRefresh(benchmark::State& state) {
  Workspace& w = The();
  auto launch = Export<KX_LaunchProcessSccQueueFn>("KX_LaunchProcessSccQueue");
  int32_t status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QueueAll(w.engine);
    state.ResumeTiming();
    launch(w.queue);
  }
  const HRESULT cached = w.engine->GetCachedStatus(w.pointers[kFiles - 1], &status, nullptr);
  if (cached != S_OK || !(status & 0x1)) {
    std::fprintf(stderr, "refresh: 0x%08lx 0x%lx\n", static_cast<unsigned long>(cached), static_cast<long>(status));
    state.SkipWithError("the refresh stored no status");
  }
}

void ReadStatusFiles(benchmark::State& state) {
  Workspace& w = The();
  std::vector<long> statuses(kFiles);
  char bytes[300];
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      HANDLE file = CreateFileW(w.statusFiles[i].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      DWORD read = 0;
      ReadFile(file, bytes, sizeof bytes, &read, nullptr);
      CloseHandle(file);
      statuses[i] = read && bytes[0] == '1' ? 0x1001 : 0x1;
    }
    benchmark::DoNotOptimize(statuses.data());
  }
}

// 20,000 more entries in the status cache, and the file they make once.
void FillCache() {
  Workspace& w = The();
  for (int i = 0; i < kCacheEntries - kFiles; ++i) {
    const std::wstring name =
        w.local + L"\\lib" + std::to_wstring(i % kFolders) + L"\\n_object" + std::to_wstring(i) + L".srd";
    w.engine->SetRefreshStatus(name.c_str(), 0x1 | (i % 3 ? 0 : 0x1000), i % 2 ? L"1.12" : nullptr);
  }
  if (w.engine->UpdateOfflineStatusCache(3, 3) != S_OK) Fail("no offline status file");
  w.kxcBytes = ReadBytes(w.kxc);
  if (w.kxcBytes.size() < 2 * 20 * kCacheEntries) Fail("the offline status file is short");
}

void EngineWriteKxc(benchmark::State& state) {
  Workspace& w = The();
  for (auto _ : state)
    if (w.engine->UpdateOfflineStatusCache(3, 3) != S_OK) state.SkipWithError("not written");
}

void WriteKxcBytes(benchmark::State& state) {
  Workspace& w = The();
  for (auto _ : state) {
    HANDLE file = CreateFileW(w.copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, w.kxcBytes.data(), static_cast<DWORD>(w.kxcBytes.size()), &written, nullptr);
    CloseHandle(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetUp();
  FillCache();
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("scc/refresh_2000", EngineRefresh, 1)->Unit(benchmark::kMillisecond);
    table.Add("scc/read_prp_loop", ReadStatusFiles, 1)->Unit(benchmark::kMillisecond);
  }
  for (int run = 0; run < 5; ++run) {
    table.Add("scc/write_kxc_20000", EngineWriteKxc, 1)->Unit(benchmark::kMillisecond);
    table.Add("scc/WriteFile_kxc_bytes", WriteKxcBytes, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(argc, argv,
                               {{"refresh of 2,000 files", "scc/refresh_2000", "scc/read_prp_loop"},
                                {".kxc of 20,000 entries", "scc/write_kxc_20000", "scc/WriteFile_kxc_bytes"}});
  Workspace& w = The();
  KxsHostPumpMessages();
  w.engine->Disconnect();
  w.engine->Release();
  KxsHostDestroy();
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, w.root.c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, w.machine.c_str());
  kxsupport::RemoveTree(w.top);
  return result;
}
