// Pools and hash tables of kxcommon against the C runtime's heap and the standard
// library's hash map, doing the same work. After the runs a table gives the time
// per operation of ours over the baseline's (below 1 means ours is faster).
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kMixedSizes[] = {16, 24, 40, 64, 100, 128, 200, 256, 32, 48, 80, 12, 8, 160, 72, 500};
constexpr int kSizeCount = sizeof kMixedSizes / sizeof kMixedSizes[0];
constexpr int kBatch = 64;          // blocks alive at once in the mixed test
constexpr int kSubPoolBlocks = 1000;
constexpr int kHashKeys = 10000;

// Operations per iteration of each benchmark, to report time per operation.
std::map<std::string, double> opsPerIteration;

// Allocates a batch of mixed sizes, then frees it in another order (evens, then odds).
void PoolMixed(benchmark::State& state) {
  KCPOOL pool = KcPoolCreate(0);
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = KcPoolAlloc(pool, kMixedSizes[i % kSizeCount], nullptr);
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; i += 2) KcPoolFree(pool, blocks[i]);
    for (int i = 1; i < kBatch; i += 2) KcPoolFree(pool, blocks[i]);
  }
  KcPoolDestroy(pool);
}

void CrtMixed(benchmark::State& state) {
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(kMixedSizes[i % kSizeCount]);
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; i += 2) std::free(blocks[i]);
    for (int i = 1; i < kBatch; i += 2) std::free(blocks[i]);
  }
}

// A sub-pool's life: open, many allocations, close. The baseline frees each block.
void SubPoolLife(benchmark::State& state) {
  KCPOOL pool = KcPoolCreate(0);
  for (auto _ : state) {
    KCSUBPOOL sub = KcSubPoolOpen(pool);
    for (int i = 0; i < kSubPoolBlocks; ++i)
      benchmark::DoNotOptimize(KcPoolAlloc(pool, kMixedSizes[i % kSizeCount], sub));
    KcSubPoolClose(pool, sub);
  }
  KcPoolDestroy(pool);
}

void CrtSubPoolLife(benchmark::State& state) {
  std::vector<void*> blocks(kSubPoolBlocks);
  for (auto _ : state) {
    for (int i = 0; i < kSubPoolBlocks; ++i) blocks[i] = std::malloc(kMixedSizes[i % kSizeCount]);
    benchmark::DoNotOptimize(blocks.data());
    for (void* b : blocks) std::free(b);
  }
}

const std::vector<std::wstring>& Keys() {
  static const std::vector<std::wstring> keys = [] {
    std::vector<std::wstring> k;
    for (int i = 0; i < kHashKeys; ++i) k.push_back(L"compute_" + std::to_wstring(i * 7919) + L"_col");
    return k;
  }();
  return keys;
}

// A table's life: made for the expected count, every key inserted, then found.
void HashInsertFind(benchmark::State& state, int kind) {
  const auto& keys = Keys();
  KCPOOL pool = KcPoolCreate(0);
  for (auto _ : state) {
    KCHASH table = KcHashCreate(kHashKeys, nullptr, kind, 0, pool, nullptr);
    for (const auto& k : keys) KcHashInsert(table, const_cast<wchar_t*>(k.c_str()));
    for (const auto& k : keys) benchmark::DoNotOptimize(KcHashFind(table, k.c_str()));
    KcHashDestroy(table);
  }
  KcPoolDestroy(pool);
}

void StdHashInsertFind(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    std::unordered_map<std::wstring, const wchar_t*> map;
    map.reserve(kHashKeys);
    for (const auto& k : keys) map.emplace(k, k.c_str());
    for (const auto& k : keys) benchmark::DoNotOptimize(map.find(k));
  }
}

struct Pair {
  const char* label;
  const char* ours;
  const char* baseline;
};
const Pair kPairs[] = {
    {"pool alloc+free, mixed small sizes", "pool_mixed/kxcommon", "pool_mixed/crt_malloc"},
    {"sub-pool open, 1000 allocs, close", "subpool_life/kxcommon", "subpool_life/crt_malloc"},
    {"hash insert+find, exact keys", "hash_exact/kxcommon", "hash/std_unordered_map"},
    {"hash insert+find, case-insensitive", "hash_nocase/kxcommon", "hash/std_unordered_map"},
};

// Keeps the time per operation of every run while the console shows them.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerOp;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      name = name.substr(0, name.find("/min_time:"));  // the run's name carries its options
      double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                  benchmark::GetTimeUnitMultiplier(run.time_unit);
      nsPerOp[name] = ns / opsPerIteration[name];
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void Register(const char* name, void (*fn)(benchmark::State&), double ops) {
  opsPerIteration[name] = ops;
  benchmark::RegisterBenchmark(name, fn)->MinTime(0.4);
}

}  // namespace

int main(int argc, char** argv) {
  Register("pool_mixed/kxcommon", PoolMixed, 2 * kBatch);
  Register("pool_mixed/crt_malloc", CrtMixed, 2 * kBatch);
  Register("subpool_life/kxcommon", SubPoolLife, kSubPoolBlocks);
  Register("subpool_life/crt_malloc", CrtSubPoolLife, kSubPoolBlocks);
  Register("hash_exact/kxcommon", [](benchmark::State& s) { HashInsertFind(s, KC_HASH_EXACT); }, 2 * kHashKeys);
  Register("hash_nocase/kxcommon", [](benchmark::State& s) { HashInsertFind(s, KC_HASH_NOCASE); }, 2 * kHashKeys);
  Register("hash/std_unordered_map", StdHashInsertFind, 2 * kHashKeys);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-38s %12s %12s %8s\n", "time per operation", "ours ns", "baseline ns", "ratio");
  for (const Pair& p : kPairs) {
    auto ours = reporter.nsPerOp.find(p.ours);
    auto base = reporter.nsPerOp.find(p.baseline);
    if (ours == reporter.nsPerOp.end() || base == reporter.nsPerOp.end()) continue;
    std::printf("%-38s %12.2f %12.2f %8.2f\n", p.label, ours->second, base->second,
                ours->second / base->second);
  }
  return 0;
}
