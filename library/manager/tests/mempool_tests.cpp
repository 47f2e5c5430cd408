// Memory pools, the MemPool interface and pool sets over the heap, through kxlibdir's
// exports: adopted blocks below the pool threshold, carved blocks above it, resizing
// and moving, destruction of everything a pool holds, and misuse reports.
#include "heap_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace heaptest;

namespace {

// Blocks in use in each small class, then the buddy blocks in use other than the
// small-block regions (which the heap keeps).
std::vector<uint32_t> UsedBlocks() {
  std::vector<uint32_t> used;
  uint32_t buddy = 0;
  for (int c = 0; c < KxHeap_classCount(); ++c) {
    KxHeapClassStats s{};
    KxHeap_getClassStats(c, &s);
    if (s.size < 8192) used.push_back(s.usedBlocks);
    else buddy += s.usedBlocks;
  }
  KxHeapStats stats{};
  KxHeap_getStats(&stats);
  used.push_back(buddy - stats.smallRegions);
  return used;
}

size_t MaximumOf(void* block) {
  size_t current, minimum, maximum;
  KxHeap_size(block, &current, &minimum, &maximum);
  return maximum;
}

}  // namespace

TEST(PoolSet, AllocationSizes) {
  Restart({});
  KxPoolSet* set = KxPoolSetCreate(0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->blockSize, 0x4000u);
  EXPECT_STREQ(set->ring->name, "@SP@<default>");
  EXPECT_EQ(KxPoolAlloc(set, 0, nullptr), nullptr);
  void* p = KxPoolAlloc(set, 5, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MaximumOf(p), 8u);
  EXPECT_EQ(KxHeap_parent(p), set->pool->pool);
  char* text = KxPoolStrdup(set, "library entry", nullptr);
  EXPECT_STREQ(text, "library entry");
  EXPECT_EQ(KxPoolStrdup(set, nullptr, nullptr), nullptr);
  KxPoolSetDestroy(set);
  EXPECT_EQ(ReadLog(), "");
}

TEST(PoolSet, ReallocAllocatesResizesAndFrees) {
  Restart({});
  KxPoolSet* set = KxPoolSetCreate(0);
  auto* p = static_cast<char*>(KxPoolRealloc(set, nullptr, 10, nullptr));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "0123456789", 10);
  auto* q = static_cast<char*>(KxPoolRealloc(set, p, 300, nullptr));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::memcmp(q, "0123456789", 10), 0);
  EXPECT_EQ(KxPoolRealloc(set, q, 0, nullptr), nullptr);
  KxPoolSetDestroy(set);
  EXPECT_EQ(ReadLog(), "");
}

// Destroying a set frees its sub-pools, their buffers and every block in them.
TEST(PoolSet, DestroyFreesEverything) {
  Restart({{L"KX_POOL_THRESHOLD", L"1K"}});
  void* warmUp = KxHeap_alloc(16, nullptr, nullptr);  // the first small region, kept
  std::vector<uint32_t> before = UsedBlocks();
  KxHeapStats stats{};

  KxPoolSet* set = KxPoolSetCreate(0);
  KxSubPool* sub = KxPoolNewSubpool(set, 0, 0);
  KxSubPool* sub2 = KxPoolNewSubpool(set, 0x1000, 0);
  ASSERT_TRUE(sub && sub2);
  EXPECT_STREQ(sub->name, "@SP@<none>");
  EXPECT_EQ(sub2->pool->blockSize, 0x1000u);
  EXPECT_EQ(sub->pool->blockSize, 0x4000u);
  EXPECT_EQ(set->subPools, 3u);
  for (int i = 0; i < 3000; ++i) {
    KxSubPool* into = i % 3 == 0 ? nullptr : i % 3 == 1 ? sub : sub2;
    size_t n = 1 + (i * 37) % 700;
    if (i % 500 == 0) n = 30000;  // large blocks, adopted
    void* p = KxPoolAlloc(set, n, into);
    ASSERT_NE(p, nullptr);
    std::memset(p, i, n);
  }
  KxHeap_getStats(&stats);
  EXPECT_GT(stats.permanentBytes, 0u);  // buffers were carved from
  KxPoolSetDestroy(set);
  EXPECT_EQ(UsedBlocks(), before);
  KxHeap_getStats(&stats);
  EXPECT_EQ(stats.permanentBytes, 0u);
  EXPECT_EQ(ReadLog(), "");
  KxHeap_free(warmUp);
}

// Below the threshold blocks are ordinary heap blocks adopted by the pool; from the
// threshold on, small blocks are carved from the pool's own buffers.
TEST(MemPool, ThresholdSwitchesToBuffers) {
  Restart({});
  MEM_POOL* mp = MemPoolInit(0);
  ASSERT_NE(mp, nullptr);
  MemoryPool* pool = mp->pool;
  EXPECT_EQ(poolSize(pool), 0u);
  for (int i = 0; i < 2048; ++i) {
    void* p = MemAllocPtr(mp, 100, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(KxHeap_parent(p), pool);
  }
  EXPECT_EQ(poolSize(pool), 262144u);  // 2048 blocks of class 128
  auto* a = static_cast<uint8_t*>(MemAllocPtr(mp, 100, MEM_ZERO));
  EXPECT_EQ(poolSize(pool), 262144u + 8192);  // a buffer for ten blocks and more
  auto* b = static_cast<uint8_t*>(MemAllocPtr(mp, 128, 0));
  EXPECT_EQ(b, a + 128 + 8);  // 8 bytes of prefix only
  EXPECT_EQ(poolSize(pool), 262144u + 8192);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], 0);
  // A freed carved block goes to the pool's list and comes back.
  EXPECT_EQ(MemFreePtr(a), 1);
  EXPECT_EQ(MemAllocPtr(mp, 120, 0), a);
  auto* fs1 = static_cast<uint8_t*>(MemAllocFS(mp));
  auto* fs2 = static_cast<uint8_t*>(MemAllocFS(mp));
  EXPECT_EQ(fs2, fs1 + 16);  // 8-byte blocks, carved one after the other
  EXPECT_EQ(MemPoolFree(mp), 1);
  EXPECT_EQ(ReadLog(), "");
}

TEST(MemPool, ReallocInPlaceOrMoved) {
  Restart({});
  MEM_POOL* mp = MemPoolInit(0);
  MemoryPool* pool = mp->pool;
  auto* p = static_cast<char*>(MemAllocPtr(mp, 10, 0));
  std::memcpy(p, "abcdefghij", 10);
  EXPECT_EQ(poolSize(pool), 12u);
  EXPECT_EQ(MemReAllocPtr(p, 12, 0), p);  // class 12 holds it
  EXPECT_EQ(MemReAllocPtr(p, 100, MEM_NOMOVE), nullptr);
  EXPECT_EQ(std::memcmp(p, "abcdefghij", 10), 0);  // the old block stays valid
  auto* q = static_cast<char*>(MemReAllocPtr(p, 100, MEM_ZERO));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_EQ(std::memcmp(q, "abcdefghij", 10), 0);
  for (int i = 12; i < 100; ++i) EXPECT_EQ(q[i], 0) << i;
  EXPECT_EQ(KxHeap_parent(q), pool);  // moved within the same pool
  EXPECT_EQ(poolSize(pool), 128u);

  // Shrinking a large block below its class copies only what the new block holds.
  auto* big = static_cast<uint8_t*>(MemAllocPtr(mp, 100000, 0));
  for (int i = 0; i < 100000; ++i) big[i] = static_cast<uint8_t>(i);
  auto* small = static_cast<uint8_t*>(MemReAllocPtr(big, 50, 0));
  ASSERT_NE(small, nullptr);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(small[i], static_cast<uint8_t>(i));
  EXPECT_EQ(MaximumOf(small), 64u);
  EXPECT_EQ(MemReAllocPtr(nullptr, 10, 0), nullptr);
  MemPoolFree(mp);
  EXPECT_EQ(ReadLog(), "");
}

TEST(MemPool, MisuseIsReported) {
  const struct {
    int kind;
    const char* message;
  } cases[] = {
      {0, "allocFromPool: pool is NULL"},
      {1, "freePool: pool is NULL"},
      {2, "free: block was previously freed"},
  };
  for (const auto& c : cases) {
    Restart({{L"KX_POOL_THRESHOLD", L"0"}});
    MEM_POOL* mp = MemPoolInit(0);
    void* carved = MemAllocPtr(mp, 20, 0);
    switch (c.kind) {
      case 0:
        EXPECT_EQ(allocFromPool(10, nullptr, nullptr), nullptr);
        break;
      case 1:
        freePool(nullptr);
        break;
      case 2:
        MemFreePtr(carved);
        MemFreePtr(carved);
        break;
    }
    auto lines = LogLines();
    ASSERT_GE(lines.size(), 3u) << c.message;
    EXPECT_EQ(lines[1], "KX Heap Manager Error:");
    EXPECT_EQ(lines[2], c.message);
    EXPECT_EQ(MemPoolFree(mp), 1);
  }
  EXPECT_EQ(MemFreePtr(nullptr), 0);
  EXPECT_EQ(MemPoolFree(nullptr), 0);
}

TEST(MemPool, TraceAndDebugBlocks) {
  Restart({{L"KX_POOL_THRESHOLD", L"0"}, {L"KX_HEAP_TRACE", L"true"}});
  MEM_POOL* mp = MemPoolInit(0);
  void* carved = MemAllocPtr(mp, 10, 0);
  EXPECT_NE(ReadLog().find(P(carved) + "  allocFromPool (size 12)\n"), std::string::npos);
  MemPoolFree(mp);

  // Debug blocks are always ordinary heap blocks, adopted, with the pools' type records.
  Restart({{L"KX_POOL_THRESHOLD", L"0"}, {L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_CHECK", L"true"}});
  mp = MemPoolInit(0);
  void* p = MemAllocPtr(mp, 10, 0);
  EXPECT_EQ(KxHeap_parent(p), mp->pool);
  KxHeap_describeBlock("alloc", p);
  EXPECT_EQ(ReadLog(), P(p) + "  MemAllocPtr void* (size 10, file file?, line 0)\n");
  KxHeap_describeBlock(nullptr, mp->pool);
  EXPECT_NE(ReadLog().find(P(mp->pool) + "  parent MemoryPool (size 384, file skxheap, line 617)"), std::string::npos);
  MemPoolFree(mp);
  KxHeapStats stats{};
  KxHeap_getStats(&stats);
  EXPECT_EQ(stats.debugBlocks, 0u);
}

// Several threads share one pool carving from buffers: each class has its own lock.
TEST(MemPool, ThreadsShareAPool) {
  Restart({{L"KX_POOL_THRESHOLD", L"0"}});
  MEM_POOL* mp = MemPoolInit(0);
  std::atomic<int> broken{0};
  auto work = [&](int seed) {
    std::mt19937 random(seed);
    std::vector<std::pair<uint8_t*, size_t>> live;
    for (int i = 0; i < 20000; ++i) {
      size_t n = 1 + random() % 3000;
      auto* p = static_cast<uint8_t*>(MemAllocPtr(mp, n, 0));
      if (!p) {
        ++broken;
        continue;
      }
      std::memset(p, seed, n);
      live.emplace_back(p, n);
      if (live.size() > 40) {
        size_t at = random() % live.size();
        auto [q, m] = live[at];
        for (size_t k = 0; k < m; ++k)
          if (q[k] != static_cast<uint8_t>(seed)) {
            ++broken;
            break;
          }
        MemFreePtr(q);
        live.erase(live.begin() + at);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t <= 6; ++t) threads.emplace_back(work, t);
  for (auto& t : threads) t.join();
  EXPECT_EQ(broken.load(), 0);
  EXPECT_EQ(MemPoolFree(mp), 1);
  EXPECT_EQ(ReadLog(), "");
}
