// Opening and listing a library of 20,000 entries: through kxlibdir, loaded by name as
// the system loads it, and through kxcommon's own reading of the same file. The library
// is written once by kxcommon's engine before the runs. The ratio table gives kxlibdir's
// open and list over kxcommon's, each side's fastest of five runs taking turns.
#include "kxcommon/kc_lib.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxlibdir/kxlibmgr.h"

namespace {

constexpr int kEntries = 20000;

// The file name is fixed, so a library left by an earlier run is deleted before a new one is
// created. The static makes this happen once per process, on the first call.
std::wstring LibraryPath() {
  static const std::wstring path = [] {
    wchar_t dir[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, dir);
    std::wstring p = std::wstring(dir) + L"bench_library_20000.kxl";
    DeleteFileW(p.c_str());
    KcLibCreateEx(nullptr, p.c_str(), L"benchmark", KC_LIB_FORM_SINGLE_BYTE);
    KCLIB lib = KcLibOpen(nullptr, p.c_str(), KC_LIB_READWRITE, 0);
    std::vector<int> order(kEntries);
    for (int i = 0; i < kEntries; ++i) order[i] = i;
    // The entries go in out of name order, and the fixed seed repeats the same order on every run.
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    std::string body(300, 'x');
    for (int i : order) {
      // Odd numbers become source names and even ones compiled names, such as object_7.srw and
      // object_8.win.
      const std::wstring name = L"object_" + std::to_wstring(i) + (i % 2 ? L".srw" : L".win");
      KcLibEntryRecord desc{};
      wcscpy(desc.comment, L"an entry of the benchmark library");
      KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, &desc);
      // Write and close name no entry: they act on the one open on this handle, so each entry is
      // closed before the next is opened.
      KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size()));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    return p;
  }();
  return path;
}

void OpenAndListKxlibdir(benchmark::State& state) {
  const std::wstring path = LibraryPath();
  // The module is loaded before the loop, so the time covers opening, listing and closing but not
  // loading the DLL.
  KxlibdirModule lm;
  if (!lm) {
    state.SkipWithError("kxlibdir.dll cannot be loaded");
    return;
  }
  for (auto _ : state) {
    LM_LibraryHandle* h = lm->OpenLibrary(path.c_str(), LM_MODE_READ);
    wchar_t pattern[] = L".*";
    int count = 0;
    // The lambda captures nothing, so that it can be passed as a plain function pointer; the
    // counter reaches it through the void pointer.
    lm->ListEntries(
        h, pattern, [](const LM_EntryRecord*, void* n) { ++*static_cast<int*>(n); }, &count);
    lm->CloseLibrary(h);
    if (count != kEntries) state.SkipWithError("wrong entry count");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void OpenAndListKxcommon(benchmark::State& state) {
  const std::wstring path = LibraryPath();
  for (auto _ : state) {
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
    // Here the count is the call's own result and the callback does no work, unlike the kxlibdir
    // side, where the callback counts.
    const int count = KcLibEnumEntriesMatching(
        lib, L".*", [](KcLibEntryRecord*, void*) { return 0; }, nullptr);
    KcLibClose(lib);
    if (count != kEntries) state.SkipWithError("wrong entry count");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// The pattern matches only an empty name, so no entry is reported and the time is close to that of
// opening and closing alone.
void OpenKxcommon(benchmark::State& state) {
  const std::wstring path = LibraryPath();
  for (auto _ : state) {
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
    const int count = KcLibEnumEntriesMatching(lib, L"^$", nullptr, nullptr);
    KcLibClose(lib);
    benchmark::DoNotOptimize(count);
  }
}
}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    // Passing kEntries gives times per entry on both sides.
    table.Add("library/open_list_kxlibdir", OpenAndListKxlibdir, kEntries)->Unit(benchmark::kMillisecond);
    table.Add("library/open_list_kxcommon", OpenAndListKxcommon, kEntries)->Unit(benchmark::kMillisecond);
  }
  // This one counts a whole open as its unit and takes no part in the ratio below.
  table.Add("library/open_kxcommon", OpenKxcommon, 1)->Unit(benchmark::kMillisecond);
  return table.Run(
      argc, argv,
      {{"open and list 20,000 entries, per entry", "library/open_list_kxlibdir", "library/open_list_kxcommon"}});
}
