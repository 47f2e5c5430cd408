#include "kxcommon/kc_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

KcPoolStatsRecord Stats(KCPOOL pool) {
  KcPoolStatsRecord s{};
  EXPECT_EQ(KcPoolStats(pool, &s), 1);
  return s;
}

void Fill(void* block, size_t bytes, unsigned seed) {
  auto* p = static_cast<unsigned char*>(block);
  for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(seed * 31 + i * 7);
}

bool Holds(const void* block, size_t bytes, unsigned seed) {
  auto* p = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < bytes; ++i)
    if (p[i] != static_cast<unsigned char>(seed * 31 + i * 7)) return false;
  return true;
}

// Sizes across the small classes, the page limit and large blocks.
size_t SizeAt(unsigned i) {
  static const size_t sizes[] = {0, 1, 7, 8, 9, 24, 100, 129, 500, 1000, 2047, 3000, 4096, 4097, 9000, 70000};
  return sizes[i % (sizeof sizes / sizeof sizes[0])];
}

}  // namespace

// Blocks of every size are 8-aligned, at least as big as asked, and never overlap:
// each keeps its own pattern while the others are written and some freed.
TEST(Pool, BlocksAreDistinctAlignedAndSized) {
  for (uint32_t pageSize : {0u, 8192u}) {
    KCPOOL pool = KcPoolCreateAlt(pageSize);
    ASSERT_NE(pool, nullptr);
    std::vector<void*> blocks;
    for (unsigned i = 0; i < 2000; ++i) {
      size_t bytes = SizeAt(i);
      void* b = KcPoolAlloc(pool, bytes, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
      EXPECT_GE(KcPoolBlockSize(pool, b), bytes);
      Fill(b, bytes, i);
      blocks.push_back(b);
      if (i % 3 == 2) {  // free some on the way so that freed blocks get reused
        KcPoolFree(pool, blocks[i - 1]);
        blocks[i - 1] = nullptr;
      }
    }
    for (unsigned i = 0; i < blocks.size(); ++i)
      if (blocks[i]) {
        EXPECT_TRUE(Holds(blocks[i], SizeAt(i), i)) << "block " << i;
      }
    EXPECT_EQ(KcPoolPageSize(pool), pageSize);
    KcPoolDestroy(pool);
  }
}

// Closing a sub-pool gives back every block at once, large ones included; the
// pool's own blocks stay, and a second round reuses the memory instead of taking more.
TEST(Pool, SubPoolCloseFreesEverything) {
  KCPOOL pool = KcPoolCreate(0);
  ASSERT_NE(pool, nullptr);
  void* kept = KcPoolAlloc(pool, 40, nullptr);
  Fill(kept, 40, 1);
  const KcPoolStatsRecord before = Stats(pool);
  EXPECT_EQ(before.count, 1u);

  uint32_t totalAfterFirst = 0;
  for (int round = 0; round < 2; ++round) {
    KCSUBPOOL sub = KcSubPoolOpen(pool);
    ASSERT_NE(sub, nullptr);
    KcSubPoolSetName(pool, sub, L"round");
    for (unsigned i = 0; i < 20000; ++i) ASSERT_NE(KcPoolAlloc(pool, SizeAt(i), sub), nullptr);
    EXPECT_EQ(Stats(pool).count, before.count + 20000);
    KcSubPoolClose(pool, sub);
    KcPoolStatsRecord after = Stats(pool);
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.alloc, before.alloc);
    EXPECT_EQ(after.total - after.alloc, after.free);
    if (round == 0) totalAfterFirst = after.total;
    else EXPECT_EQ(after.total, totalAfterFirst);
  }
  EXPECT_TRUE(Holds(kept, 40, 1));

  // Destroying frees open sub-pools as well.
  KCSUBPOOL open = KcSubPoolOpen(pool);
  ASSERT_NE(KcPoolAlloc(pool, 100000, open), nullptr);
  ASSERT_NE(KcPoolAlloc(pool, 10, open), nullptr);
  KcPoolDestroy(pool);
}

// Growing and shrinking keeps the contents up to the smaller size, across classes,
// into and out of large blocks, and the block stays in its sub-pool.
TEST(Pool, ReallocKeepsContents) {
  struct Case {
    size_t from, to;
  };
  const Case cases[] = {{10, 100},        {100, 10},    {120, 130}, {3000, 5000}, {5000, 100000},
                        {100000, 300000}, {300000, 50}, {64, 0},    {4096, 4100}, {1, 1}};
  for (uint32_t pageSize : {0u, 8192u}) {
    KCPOOL pool = KcPoolCreateAlt(pageSize);
    KCSUBPOOL sub = KcSubPoolOpen(pool);
    const uint32_t base = Stats(pool).count;
    unsigned seed = 0;
    for (const Case& c : cases) {
      void* b = KcPoolAlloc(pool, c.from, sub);
      ASSERT_NE(b, nullptr);
      Fill(b, c.from, ++seed);
      b = KcPoolRealloc(pool, b, c.to, nullptr);
      ASSERT_NE(b, nullptr) << c.from << " -> " << c.to;
      EXPECT_GE(KcPoolBlockSize(pool, b), c.to);
      EXPECT_TRUE(Holds(b, c.from < c.to ? c.from : c.to, seed)) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(Stats(pool).count, base + std::size(cases));
    KcSubPoolClose(pool, sub);
    EXPECT_EQ(Stats(pool).count, base);

    void* fresh = KcPoolRealloc(pool, nullptr, 33, nullptr);  // a null block allocates
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Stats(pool).count, base + 1);
    KcPoolDestroy(pool);
  }
}

TEST(Pool, StrDupCopiesText) {
  KCPOOL pool = KcPoolCreate(0);
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  const wchar_t* text = L"gvCompile \u00e9t\u00e9";
  wchar_t* copy = KcPoolStrDup(pool, text, sub);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy, text);
  wchar_t* empty = KcPoolStrDup(pool, L"", nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, L"");
  EXPECT_EQ(KcPoolStrDup(pool, nullptr, nullptr), nullptr);
  KcPoolDestroy(pool);
}

// Misuse that is cheap to detect is ignored rather than corrupting the pool.
TEST(Pool, BadCallsAreHarmless) {
  KCPOOL pool = KcPoolCreate(0);
  KcPoolSetName(pool, L"a label longer than the sixty-three characters that a pool keeps for itself");
  EXPECT_EQ(wcslen(KcPoolName(pool)), 63u);

  void* a = KcPoolAlloc(pool, 16, nullptr);
  void* big = KcPoolAlloc(pool, 50000, nullptr);
  const uint32_t count = Stats(pool).count;
  KcPoolFree(pool, a);
  KcPoolFree(pool, a);  // second free of a small block is ignored
  KcPoolFree(pool, nullptr);
  EXPECT_EQ(Stats(pool).count, count - 1);
  EXPECT_EQ(KcPoolBlockSize(pool, a), 0u);
  EXPECT_EQ(KcPoolRealloc(pool, a, 10, nullptr), nullptr);
  void* b = KcPoolAlloc(pool, 16, nullptr);
  void* c = KcPoolAlloc(pool, 16, nullptr);
  EXPECT_NE(b, c);  // the freed block went back once only
  KcPoolFree(pool, big);

  KCSUBPOOL sub = KcSubPoolOpen(pool);
  KcSubPoolClose(pool, sub);
  EXPECT_EQ(KcPoolAlloc(pool, 8, sub), nullptr);  // closed sub-pool
  KcSubPoolClose(pool, sub);                      // closing twice does nothing
  KcSubPoolClose(pool, nullptr);

  KCPOOL other = KcPoolCreate(0);
  KCSUBPOOL foreign = KcSubPoolOpen(other);
  EXPECT_EQ(KcPoolAlloc(pool, 8, foreign), nullptr);
  KcPoolDestroy(other);

  EXPECT_EQ(KcPoolAlloc(nullptr, 8, nullptr), nullptr);
  EXPECT_EQ(KcSubPoolOpen(nullptr), nullptr);
  EXPECT_EQ(KcPoolAlloc(pool, SIZE_MAX - 4, nullptr), nullptr);  // never a throw
  KcPoolStatsRecord s{};
  EXPECT_EQ(KcPoolStats(nullptr, &s), 0);
  KcPoolDestroy(pool);
  KcPoolDestroy(nullptr);
}

// A freed large block is kept for the pool's next large block of a size it holds and not
// under half its size (a text written again each time reuses its pages); it is freed
// block and live in turn, never both, and counted in the pool's total meanwhile.
TEST(Pool, FreedLargeBlockServesTheNextOne) {
  KCPOOL pool = KcPoolCreate(0);
  const size_t kBig = 1u << 20;
  void* first = KcPoolAlloc(pool, kBig, nullptr);
  ASSERT_NE(first, nullptr);
  Fill(first, kBig, 5);
  const uint32_t totalLive = Stats(pool).total;
  KcPoolFree(pool, first);
  EXPECT_EQ(Stats(pool).alloc, 0u);
  EXPECT_EQ(Stats(pool).total, totalLive);  // kept, not given back
  EXPECT_EQ(KcPoolBlockSize(pool, first), 0u);
  KcPoolFree(pool, first);  // a second free of the kept block does nothing

  void* small = KcPoolAlloc(pool, 300u << 10, nullptr);  // under half: a block of its own
  ASSERT_NE(small, nullptr);
  EXPECT_NE(small, first);
  void* again = KcPoolAlloc(pool, 700u << 10, nullptr);
  EXPECT_EQ(again, first);
  EXPECT_GE(KcPoolBlockSize(pool, again), kBig);
  Fill(again, kBig, 9);
  EXPECT_TRUE(Holds(again, kBig, 9));
  void* grown = KcPoolRealloc(pool, again, 3 * kBig, nullptr);
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(Holds(grown, kBig, 9));
  KcPoolFree(pool, small);
  KcPoolFree(pool, grown);  // the last one freed is kept, the one kept before goes back
  void* third = KcPoolAlloc(pool, 2 * kBig, nullptr);
  EXPECT_EQ(third, grown);
  KcPoolFree(pool, third);
  KcPoolDestroy(pool);  // frees the kept block
}

// A pool answers for its own live blocks only, so a caller can refuse to free a block
// that a host handed it from elsewhere.
TEST(Pool, OwnsOnlyItsLiveBlocks) {
  KCPOOL pool = KcPoolCreate(0);
  KCPOOL other = KcPoolCreate(0);
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  void* small = KcPoolAlloc(pool, 16, nullptr);
  void* big = KcPoolAlloc(pool, 50000, nullptr);
  void* inSub = KcPoolAlloc(pool, 24, sub);
  void* foreign = KcPoolAlloc(other, 16, nullptr);
  void* heap = KcNew(64);
  EXPECT_EQ(KcPoolOwns(pool, small), 1);
  EXPECT_EQ(KcPoolOwns(pool, big), 1);
  EXPECT_EQ(KcPoolOwns(pool, inSub), 1);
  EXPECT_EQ(KcPoolOwns(pool, foreign), 0);
  EXPECT_EQ(KcPoolOwns(other, foreign), 1);
  EXPECT_EQ(KcPoolOwns(pool, heap), 0);
  EXPECT_EQ(KcPoolOwns(pool, nullptr), 0);
  EXPECT_EQ(KcPoolOwns(nullptr, small), 0);
  KcPoolFree(pool, small);
  EXPECT_EQ(KcPoolOwns(pool, small), 0);
  KcSubPoolClose(pool, sub);
  EXPECT_EQ(KcPoolOwns(pool, inSub), 0);
  KcDelete(heap);
  KcPoolDestroy(other);
  KcPoolDestroy(pool);
}

// The global heap is zeroed, shared between threads and guards its size sums.
TEST(Pool, GlobalHeap) {
  auto* z = static_cast<unsigned char*>(KcNew(300));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(z[i], 0);
  KcDelete(z);
  KcDelete(nullptr);

  auto* arr = static_cast<uint32_t*>(KcHeapAlloc(8, 50));
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(arr[99], 0u);
  arr[99] = 42;
  arr = static_cast<uint32_t*>(KcHeapRealloc(arr, 8 * 100));
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(arr[99], 42u);
  KcDelete(arr);
  EXPECT_EQ(KcHeapAlloc(SIZE_MAX / 2, 3), nullptr);

  // Blocks made on one thread are freed on another.
  std::vector<void*> handed(4000);
  std::atomic<int> bad{0};
  std::thread maker([&] {
    for (size_t i = 0; i < handed.size(); ++i) handed[i] = KcNew(i % 200 + 1);
  });
  maker.join();
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (size_t i = t; i < handed.size(); i += 4) KcDelete(handed[i]);
      for (int i = 0; i < 2000; ++i) {
        auto* p = static_cast<unsigned char*>(KcNew(64));
        if (!p || p[63] != 0) ++bad;
        KcDelete(p);
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(bad.load(), 0);
}

// A text built by appends in a sub-pool: it starts from null, grows past its first room,
// stays terminated and goes with the sub-pool; bad arguments change nothing.
TEST(Pool, GrowingTextsAppendInTheSubPool) {
  KCPOOL pool = KcPoolCreate(0);
  ASSERT_NE(pool, nullptr);
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  wchar_t* text = nullptr;
  int used = 5, capacity = 9;  // ignored while the text is null
  ASSERT_EQ(KcBufAppendString(pool, sub, &text, &used, &capacity, L"name\t"), 1);
  EXPECT_EQ(used, 5);
  EXPECT_GE(capacity, 256);
  std::wstring expected = L"name\t";
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(KcBufAppendChar(pool, sub, &text, &used, &capacity, L'a' + i % 26), 1);
    expected += static_cast<wchar_t>(L'a' + i % 26);
  }
  ASSERT_EQ(KcBufAppendString(pool, sub, &text, &used, &capacity, nullptr), 1);
  EXPECT_EQ(std::wstring(text), expected);
  EXPECT_EQ(used, static_cast<int>(expected.size()));
  EXPECT_GT(capacity, used);
  EXPECT_EQ(KcPoolOwns(pool, text), 1);
  EXPECT_EQ(KcBufAppendString(nullptr, sub, &text, &used, &capacity, L"x"), 0);
  EXPECT_EQ(KcBufAppendString(pool, sub, nullptr, &used, &capacity, L"x"), 0);
  int full = capacity;  // a used length at the capacity is no text of this form
  EXPECT_EQ(KcBufAppendString(pool, sub, &text, &full, &capacity, L"x"), 0);
  EXPECT_EQ(std::wstring(text), expected);
  KcSubPoolClose(pool, sub);
  EXPECT_EQ(KcPoolOwns(pool, text), 0);
  KcPoolDestroy(pool);
}
