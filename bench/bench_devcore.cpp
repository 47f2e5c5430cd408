// The development core's hot paths against the plain work they wrap: PublishEx to 50
// subscribers against a loop of virtual calls to the same subscribers, and installing a
// list of 100 libraries against checking each library and setting the session's list.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_session.h"

namespace {

constexpr int kSubscribers = 50;
constexpr int kLibraries = 100;

// The count starts at 1 and Release never deletes, because the objects belong to the vector in
// Subscribers and not to whoever holds a reference.
class Counter final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&references_); }
  // The answer is left untouched. It stays 0, so the baseline loop goes through all 50
  // subscribers.
  STDMETHODIMP OnNotify(uint32_t code, void*, int32_t*) override {
    heard_ += code;
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  uint32_t heard_ = 0;

 private:
  LONG references_ = 1;
};

// Both sides call these same objects. The vector is sized once and never grows, so pointers to its
// elements stay valid.
std::vector<Counter>& Subscribers() {
  static std::vector<Counter> subscribers(kSubscribers);
  return subscribers;
}

void PublishEx(benchmark::State& state) {
  IKX_Publisher* publisher = nullptr;
  KX_CreatePublisher(&publisher);
  // Creating the publisher and subscribing happen before the loop, so only publishing is timed.
  for (Counter& s : Subscribers()) publisher->Subscribe(&s);
  for (auto _ : state) {
    int32_t answer = 0;
    publisher->PublishEx(nullptr, 1, nullptr, &answer);
  }
  publisher->Release();
}

// What a publisher does at the least: each subscriber held for its call and told.
void VirtualCalls(benchmark::State& state) {
  std::vector<IKX_Subscriber*> subscribers;
  for (Counter& s : Subscribers()) subscribers.push_back(&s);
  // Lets the pointers escape, so the compiler cannot assume which objects they name and turn the
  // virtual calls into direct ones.
  benchmark::DoNotOptimize(subscribers.data());
  for (auto _ : state) {
    int32_t answer = 0;
    for (IKX_Subscriber* s : subscribers) {
      s->AddRef();
      s->OnNotify(1, nullptr, &answer);
      s->Release();
      if (answer) break;
    }
  }
}

// The library files are created on the first call, and main deletes them after the run.
std::vector<std::wstring>& LibraryPaths() {
  static std::vector<std::wstring> paths = [] {
    std::vector<std::wstring> made;
    wchar_t dir[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, dir);
    for (int i = 0; i < kLibraries; ++i) {
      const std::wstring path = std::wstring(dir) + L"bench_devcore_" + std::to_wstring(i) + L".kxl";
      // Removes a file left by an earlier run before the library is created under the same name.
      DeleteFileW(path.c_str());
      KcLibCreate(nullptr, path.c_str(), nullptr);
      made.push_back(path);
    }
    return made;
  }();
  return paths;
}

// Created once and used by both library list benchmarks, so they work on the same session.
SyIdeContext* Context() {
  static SyIdeContext* context = [] {
    SyIdeContext* made = KxsHostCreate(0);
    wchar_t dir[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, dir);
    KxsHostSetSettingsFile((std::wstring(dir) + L"bench_devcore.ini").c_str());
    return made;
  }();
  return context;
}

void SetLibList(benchmark::State& state) {
  std::wstring list;
  // GetTempPathW ends its path with a backslash, and each entry here ends with a separator, the
  // last one included.
  for (const std::wstring& path : LibraryPaths()) list += path + L"; ";
  SyIdeContext* context = Context();
  ProfilePutDefLib(context, LibraryPaths()[0].c_str());
  for (auto _ : state) ProfileSetLibList(context, LibraryPaths()[0].c_str(), L"app", list.c_str(), 0);
}

void CheckEachAndSet(benchmark::State& state) {
  SyIdeContext* context = Context();
  // These pointers refer to the strings of the static list, which is not changed afterwards, so
  // they stay valid for every iteration.
  std::vector<const wchar_t*> paths;
  for (const std::wstring& path : LibraryPaths()) paths.push_back(path.c_str());
  for (auto _ : state) {
    int older = 0;
    for (const wchar_t* path : paths) older += KcLibCheckFile(context->pool, path);
    // Using the sum keeps the results of the checks from being discarded.
    benchmark::DoNotOptimize(older);
    RtSetLibraryList(context->session, paths.data(), static_cast<int>(paths.size()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  table.Add("publish/PublishEx", PublishEx, kSubscribers)->Repetitions(5);
  table.Add("publish/virtual_calls", VirtualCalls, kSubscribers)->Repetitions(5);
  table.Add("liblist/ProfileSetLibList", SetLibList, kLibraries)->Repetitions(5);
  table.Add("liblist/check_and_set", CheckEachAndSet, kLibraries)->Repetitions(5);
  const int result =
      table.Run(argc, argv,
                {{"PublishEx, 50 subscribers", "publish/PublishEx", "publish/virtual_calls"},
                 {"ProfileSetLibList, 100 libraries", "liblist/ProfileSetLibList", "liblist/check_and_set"}});
  // If a filter left out both list benchmarks, this call creates the files first and the loop then
  // deletes them.
  for (const std::wstring& path : LibraryPaths()) DeleteFileW(path.c_str());
  return result;
}
