// kxlibdir's heap manager against the C runtime's malloc and free doing the same work.
// After the runs a table gives the time per operation of ours over the baseline's
// (below 1 means ours is faster).
#include "../library/manager/src/kxheap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kMixedSizes[] = {16, 24, 40, 64, 100, 128, 200, 256, 32, 48, 80, 12, 8, 160, 72, 500};
constexpr int kSizeCount = sizeof kMixedSizes / sizeof kMixedSizes[0];
constexpr int kBatch = 64;
constexpr int kPoolBlocks = 1000;
constexpr size_t kLarge = 64 * 1024;

std::map<std::string, double> opsPerIteration;

// One small block allocated and freed at once: the free-list pop and push.
void HeapPair(benchmark::State& state) {
  for (auto _ : state) {
    void* p = KxHeap_alloc(32, nullptr, nullptr);
    benchmark::DoNotOptimize(p);
    KxHeap_free(p);
  }
}

void CrtPair(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(32);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}

// A batch of mixed small sizes, freed in another order (evens, then odds).
void HeapMixed(benchmark::State& state) {
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = KxHeap_alloc(kMixedSizes[i % kSizeCount], nullptr, nullptr);
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; i += 2) KxHeap_free(blocks[i]);
    for (int i = 1; i < kBatch; i += 2) KxHeap_free(blocks[i]);
  }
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

// A 64 KB block, touched once: buddy blocks commit and decommit their pages.
void HeapLarge(benchmark::State& state) {
  for (auto _ : state) {
    auto* p = static_cast<char*>(KxHeap_alloc(kLarge, nullptr, nullptr));
    p[0] = p[kLarge - 1] = 1;
    benchmark::DoNotOptimize(p);
    KxHeap_free(p);
  }
}

void CrtLarge(benchmark::State& state) {
  for (auto _ : state) {
    auto* p = static_cast<char*>(std::malloc(kLarge));
    p[0] = p[kLarge - 1] = 1;
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}

// A pool's life: made, 1000 blocks, freed as a whole. The baseline frees each block.
void PoolLife(benchmark::State& state) {
  for (auto _ : state) {
    MEM_POOL* pool = MemPoolInit(0);
    for (int i = 0; i < kPoolBlocks; ++i) benchmark::DoNotOptimize(MemAllocPtr(pool, kMixedSizes[i % kSizeCount], 0));
    MemPoolFree(pool);
  }
}

void CrtPoolLife(benchmark::State& state) {
  std::vector<void*> blocks(kPoolBlocks);
  for (auto _ : state) {
    for (int i = 0; i < kPoolBlocks; ++i) blocks[i] = std::malloc(kMixedSizes[i % kSizeCount]);
    benchmark::DoNotOptimize(blocks.data());
    for (void* b : blocks) std::free(b);
  }
}

struct Pair {
  const char* label;
  const char* ours;
  const char* baseline;
};
const Pair kPairs[] = {
    {"alloc+free, 32 bytes", "pair/kxheap", "pair/crt_malloc"},
    {"alloc+free, 32 bytes, 4 threads", "pair/kxheap/threads:4", "pair/crt_malloc/threads:4"},
    {"batch of mixed small sizes", "mixed/kxheap", "mixed/crt_malloc"},
    {"alloc+free, 64 KB", "large/kxheap", "large/crt_malloc"},
    {"pool of 1000 blocks, freed whole", "pool_life/kxheap", "pool_life/crt_malloc"},
};

// The run's name without the options it carries (minimum time, real time).
std::string CleanName(const std::string& full) {
  std::string name;
  size_t start = 0;
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    std::string part = full.substr(start, end - start);
    if (part.rfind("min_time:", 0) != 0 && part != "real_time") name += (name.empty() ? "" : "/") + part;
    start = end + 1;
  }
  return name;
}

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerOp;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      std::string name = CleanName(run.benchmark_name());
      std::string base = name.substr(0, name.find("/threads:"));
      double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                  benchmark::GetTimeUnitMultiplier(run.time_unit);
      nsPerOp[name] = ns / opsPerIteration[base];
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

benchmark::internal::Benchmark* Register(const char* name, void (*fn)(benchmark::State&), double ops) {
  opsPerIteration[name] = ops;
  return benchmark::RegisterBenchmark(name, fn)->MinTime(0.4);
}

}  // namespace

int main(int argc, char** argv) {
  KxHeap_init();
  Register("pair/kxheap", HeapPair, 2);
  Register("pair/crt_malloc", CrtPair, 2);
  Register("pair/kxheap", HeapPair, 2)->Threads(4)->UseRealTime();
  Register("pair/crt_malloc", CrtPair, 2)->Threads(4)->UseRealTime();
  Register("mixed/kxheap", HeapMixed, 2 * kBatch);
  Register("mixed/crt_malloc", CrtMixed, 2 * kBatch);
  Register("large/kxheap", HeapLarge, 2);
  Register("large/crt_malloc", CrtLarge, 2);
  Register("pool_life/kxheap", PoolLife, kPoolBlocks);
  Register("pool_life/crt_malloc", CrtPoolLife, kPoolBlocks);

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
    std::printf("%-38s %12.2f %12.2f %8.2f\n", p.label, ours->second, base->second, ours->second / base->second);
  }
  return 0;
}
