// Pools and hash tables of kxcommon against the C runtime's heap and the standard
// library's hash map, doing the same work. After the runs a table gives the time
// per operation of ours over the baseline's (below 1 means ours is faster).
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "bench_ratio.h"

namespace {

using kxbench::kBatch;
using kxbench::kMixedSizes;
using kxbench::kSizeCount;

constexpr int kSubPoolBlocks = 1000;
constexpr int kHashKeys = 10000;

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

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  table.Add("pool_mixed/kxcommon", PoolMixed, 2 * kBatch);
  table.Add("pool_mixed/crt_malloc", kxbench::CrtMixed, 2 * kBatch);
  table.Add("subpool_life/kxcommon", SubPoolLife, kSubPoolBlocks);
  table.Add("subpool_life/crt_malloc", kxbench::CrtBlocksLife<kSubPoolBlocks>, kSubPoolBlocks);
  table.Add(
      "hash_exact/kxcommon", [](benchmark::State& s) { HashInsertFind(s, KC_HASH_EXACT); }, 2 * kHashKeys);
  table.Add(
      "hash_nocase/kxcommon", [](benchmark::State& s) { HashInsertFind(s, KC_HASH_NOCASE); }, 2 * kHashKeys);
  table.Add("hash/std_unordered_map", StdHashInsertFind, 2 * kHashKeys);
  return table.Run(argc, argv,
                   {{"pool alloc+free, mixed small sizes", "pool_mixed/kxcommon", "pool_mixed/crt_malloc"},
                    {"sub-pool open, 1000 allocs, close", "subpool_life/kxcommon", "subpool_life/crt_malloc"},
                    {"hash insert+find, exact keys", "hash_exact/kxcommon", "hash/std_unordered_map"},
                    {"hash insert+find, case-insensitive", "hash_nocase/kxcommon", "hash/std_unordered_map"}});
}
