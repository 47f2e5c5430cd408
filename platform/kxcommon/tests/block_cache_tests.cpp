#include "kxcommon/kc_block_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A cache of four 8-byte classes (blocks up to 32 bytes), 48 bytes kept at most.
using SmallCache = KcBlockCache<8, 4>;

TEST(BlockCache, AGivenBlockServesTheNextOfItsClassUpToTheCap) {
  static constinit SmallCache cache(48);
  // A block of 10 bytes is one of 16: all of it may be written.
  void* a = cache.Take(10);
  ASSERT_NE(a, nullptr);
  std::memset(a, 0x5a, 16);
  cache.Give(a, 10);
  EXPECT_EQ(cache.KeptBytes(), 16u);
  // Any size of its class takes it back; another class does not.
  void* other = cache.Take(24);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, a);
  EXPECT_EQ(cache.Take(16), a);
  EXPECT_EQ(cache.KeptBytes(), 0u);
  cache.Give(other, 24);
  cache.Give(a, 16);
  EXPECT_EQ(cache.KeptBytes(), 40u);

  // Beyond the cap a block goes back to the heap, and is not handed out again.
  void* b = cache.Take(16);
  void* c = cache.Take(16);
  EXPECT_EQ(b, a);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(cache.KeptBytes(), 24u);
  cache.Give(b, 16);  // 40
  cache.Give(c, 16);  // 56 would pass the cap: freed
  EXPECT_EQ(cache.KeptBytes(), 40u);
  EXPECT_EQ(cache.Take(16), b);
  void* fresh = cache.Take(16);
  EXPECT_NE(fresh, b);

  // Blocks above the largest class and of no bytes come from the heap and go back to it.
  void* large = cache.Take(33);
  ASSERT_NE(large, nullptr);
  std::memset(large, 1, 33);
  cache.Give(large, 33);
  void* none = cache.Take(0);
  ASSERT_NE(none, nullptr);
  cache.Give(none, 0);
  cache.Give(nullptr, 8);
  EXPECT_EQ(cache.KeptBytes(), 24u + 8u);

  // A block from the cache is a heap block: free() takes it.
  std::free(cache.Take(24));
  std::free(b);
  std::free(fresh);
}

// Threads taking and giving blocks at once each keep what they wrote in theirs.
TEST(BlockCache, BlocksTakenOnSeveralThreadsAtOnceAreEachTheirOwn) {
  static constinit KcBlockCache<8, 8> cache(4096);
  std::vector<std::thread> threads;
  std::vector<int> faults(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &faults] {
      std::vector<unsigned char*> held;
      for (int round = 0; round < 2000; ++round) {
        for (int i = 0; i < 16; ++i) {
          const size_t size = 1 + static_cast<size_t>((round + i) % 64);
          auto* block = static_cast<unsigned char*>(cache.Take(size));
          if (!block) {
            ++faults[t];
            continue;
          }
          std::memset(block, t + 1, size);
          block[0] = static_cast<unsigned char>(size);
          held.push_back(block);
        }
        for (unsigned char* block : held) {
          const size_t size = block[0];
          for (size_t at = 1; at < size; ++at)
            if (block[at] != t + 1) ++faults[t];
          cache.Give(block, size);
        }
        held.clear();
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(faults[t], 0) << t;
  EXPECT_LE(cache.KeptBytes(), 4096u);
}

}  // namespace
