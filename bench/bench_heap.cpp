// kxlibdir's heap manager against the C runtime's malloc and free doing the same work.
// After the runs a table gives the time per operation of ours over the baseline's
// (below 1 means ours is faster). One row runs four threads at once against each other.
// kx_bench: THREADS
#include "../library/manager/src/kxheap.h"

#include <cstdlib>

#include "bench_ratio.h"

namespace {

using kxbench::kBatch;
using kxbench::kMixedSizes;
using kxbench::kSizeCount;
constexpr int kPoolBlocks = 1000;
constexpr size_t kLarge = 64 * 1024;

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

}  // namespace

int main(int argc, char** argv) {
  KxHeap_init();
  kxbench::RatioTable table;
  table.Add("pair/kxheap", HeapPair, 2);
  table.Add("pair/crt_malloc", CrtPair, 2);
  table.Add("pair/kxheap", HeapPair, 2)->Threads(4)->UseRealTime();
  table.Add("pair/crt_malloc", CrtPair, 2)->Threads(4)->UseRealTime();
  table.Add("mixed/kxheap", HeapMixed, 2 * kBatch);
  table.Add("mixed/crt_malloc", kxbench::CrtMixed, 2 * kBatch);
  table.Add("large/kxheap", HeapLarge, 2);
  table.Add("large/crt_malloc", CrtLarge, 2);
  table.Add("pool_life/kxheap", PoolLife, kPoolBlocks);
  table.Add("pool_life/crt_malloc", kxbench::CrtBlocksLife<kPoolBlocks>, kPoolBlocks);
  return table.Run(argc, argv,
                   {{"alloc+free, 32 bytes", "pair/kxheap", "pair/crt_malloc"},
                    {"alloc+free, 32 bytes, 4 threads", "pair/kxheap/threads:4", "pair/crt_malloc/threads:4"},
                    {"batch of mixed small sizes", "mixed/kxheap", "mixed/crt_malloc"},
                    {"alloc+free, 64 KB", "large/kxheap", "large/crt_malloc"},
                    {"pool of 1000 blocks, freed whole", "pool_life/kxheap", "pool_life/crt_malloc"}});
}
