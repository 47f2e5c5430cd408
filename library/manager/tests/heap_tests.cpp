// The heap manager through kxlibdir's exports: size classes, block sizes and resizing,
// families, the buddy system, settings, thread safety and the reports in the heap log.
#include "heap_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>

using namespace heaptest;

namespace {

// The struct starts zeroed, so a refused class number fails the expectation and then reads as
// empty instead of as random values.
KxHeapClassStats ClassStats(int cls) {
  KxHeapClassStats s{};
  EXPECT_EQ(KxHeap_getClassStats(cls, &s), 1);
  return s;
}

// Returns a snapshot; tests that compare before and after have to call it again after each
// operation.
KxHeapStats Stats() {
  KxHeapStats s{};
  KxHeap_getStats(&s);
  return s;
}

KxHeapSettings Settings() {
  KxHeapSettings s{};
  KxHeap_getSettings(&s);
  return s;
}

// The three values KxHeap_size reports. `minimum` and `maximum` bound the sizes the block can be
// resized to without leaving its class.
struct Sizes {
  size_t current, minimum, maximum;
};
Sizes SizeOf(void* block) {
  Sizes s{};
  KxHeap_size(block, &s.current, &s.minimum, &s.maximum);
  return s;
}

// Sums classes 0 to 19, the small ones; class 20 and up come from the buddy system and are not
// counted here.
uint32_t UsedSmallBlocks() {
  uint32_t used = 0;
  for (int c = 0; c < 20; ++c) used += ClassStats(c).usedBlocks;
  return used;
}

// Lines of the log from the first one equal to `first`.
bool LogHasInOrder(const std::vector<std::string>& expected) {
  // Goes through the log once and moves on to the next expected line at each match. The lines
  // therefore have to appear whole and in this order, but others may stand between them.
  auto lines = LogLines();
  size_t at = 0;
  for (const auto& line : lines)
    if (at < expected.size() && line == expected[at]) ++at;
  return at == expected.size();
}

// Searches the raw text, so it also finds part of a line or, with newlines in `text`, a stretch
// over several lines.
bool LogContains(const std::string& text) { return ReadLog().find(text) != std::string::npos; }

// Type record for debug blocks: the type name, the words that replace "alloc" and "free" in
// descriptions, and the source position. The path has directories so that tests can tell the short
// form from the full one.
const KxTypeRecord kReaderBuffer = {"ReaderBuffer", "readerAlloc", "readerFree", "C:\\work\\lib\\reader.cpp", 42};

}  // namespace

// ---- Size classes -------------------------------------------------------------------------

TEST(HeapClasses, TableFollowsThePageSize) {
  Restart({});
  // The sizes below hold for pages of 4096 bytes; stopping here avoids a row of misleading
  // failures on another page size.
  ASSERT_EQ(Settings().pageSize, 4096u);
  ASSERT_EQ(KxHeap_classCount(), 47);
  const std::pair<int, uint32_t> known[] = {
      {0, 8},      {1, 12},     {2, 16},      {3, 24},           {4, 32},           {5, 48},
      {18, 4096},  {19, 6144},  {20, 8192},   {21, 12288},       {22, 20480},       {23, 32768},
      {24, 53248}, {25, 86016}, {26, 139264}, {45, 1301753856u}, {46, 2106281984u},
  };
  for (auto [cls, size] : known) EXPECT_EQ(KxHeap_classSize(cls), size) << "class " << cls;
  // From class 23 on each size is the sum of the two before it, for example 32768 = 20480 + 12288.
  // That is what lets a buddy block split into one block of each of the next two lower classes
  // without a remainder.
  for (int c = 23; c < 47; ++c) EXPECT_EQ(KxHeap_classSize(c), KxHeap_classSize(c - 1) + KxHeap_classSize(c - 2));
  // 47 is one past the last class and gives size 0.
  EXPECT_EQ(KxHeap_classSize(47), 0u);
}

TEST(HeapClasses, RequestsGetTheirClass) {
  Restart({});
  // Small requests round up to their class, and 0 counts as the smallest. Above 6144 the 72 bytes
  // of headers are added first: 8120 + 72 = 8192 still fits class 20, while 8121 + 72 = 8193 needs
  // class 21. Past the largest class the answer is -1, also for SIZE_MAX, where adding 72 in 32
  // bits would wrap to a small number.
  const std::pair<size_t, int> cases[] = {
      {0, 0},
      {1, 0},
      {8, 0},
      {9, 1},
      {12, 1},
      {13, 2},
      {100, 8},
      {6144, 19},
      {6145, 20},
      {8119, 20},
      {8120, 20},
      {8121, 21},
      {12216, 21},
      {12217, 22},
      {2106281984u - 72, 46},
      {2106281984u - 71, -1},
      {3000000000u, -1},
      {SIZE_MAX, -1},
  };
  for (auto [size, cls] : cases) EXPECT_EQ(KxHeap_classOf(size), cls) << "size " << size;
}

TEST(HeapBlocks, SizesOfSmallAndLargeBlocks) {
  Restart({});
  struct Case {
    size_t request, current, minimum, maximum;
  };
  // Without debug blocks a small block reports its class size as current, a large one the
  // requested size. The minimum is one more than the class below can hold: 97 follows 96, and for
  // class 22 it is 12288 - 72 + 1 = 12217. The maximum there is 20480 - 72 = 20408.
  const Case cases[] = {
      {1, 8, 0, 8},                  // class 0
      {10, 12, 9, 12},               // class 1
      {100, 128, 97, 128},           // class 8
      {6144, 6144, 4097, 6144},      // the largest small class
      {8119, 8119, 6073, 8120},      // buddy class 20: 72 bytes of the class go to the headers
      {20000, 20000, 12217, 20408},  // buddy class 22
  };
  for (const Case& c : cases) {
    void* p = KxHeap_alloc(c.request, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    Sizes s = SizeOf(p);
    EXPECT_EQ(s.current, c.current) << c.request;
    EXPECT_EQ(s.minimum, c.minimum) << c.request;
    EXPECT_EQ(s.maximum, c.maximum) << c.request;
    // Writing the whole request faults if any page of it was not committed.
    std::memset(p, 0x5A, c.request);
    KxHeap_free(p);
  }
  EXPECT_EQ(UsedSmallBlocks(), 0u);
  EXPECT_EQ(ReadLog(), "");
}

// Freed small blocks go to their class's list and are handed out again.
TEST(HeapBlocks, FreedSmallBlocksAreReused) {
  Restart({});
  // 40 bytes belong to class 5, which holds 33 to 48 bytes, so the later request for 33 can take
  // the block freed here.
  void* a = KxHeap_alloc(40, nullptr, nullptr);
  void* b = KxHeap_alloc(40, nullptr, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(ClassStats(5).usedBlocks, 2u);
  KxHeap_free(a);
  EXPECT_EQ(ClassStats(5).usedBlocks, 1u);
  EXPECT_EQ(ClassStats(5).freeBlocks, 1u);
  EXPECT_EQ(KxHeap_alloc(33, nullptr, nullptr), a);
  KxHeap_free(a);
  KxHeap_free(b);
  // Freeing null is accepted and leaves the counts alone, as the two free blocks below confirm.
  KxHeap_free(nullptr);
  EXPECT_EQ(ClassStats(5).freeBlocks, 2u);
}

// ---- Resizing -----------------------------------------------------------------------------

TEST(HeapResize, LargeBlockKeepsItsContentsAndCommitsOnlyWhatItNeeds) {
  Restart({});
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(20000, nullptr, nullptr));
  ASSERT_NE(p, nullptr);
  // The pattern repeats only after 256 bytes, so contents that were moved by a few bytes would
  // show.
  for (size_t i = 0; i < 20000; ++i) p[i] = static_cast<uint8_t>(i * 7 + 3);
  // Taken after the allocation, as the baseline for the two page counts below.
  uint32_t committed = Stats().committedBytes;
  Sizes s = SizeOf(p);

  EXPECT_EQ(KxHeap_resize(p, s.current, 12300, s.minimum, s.maximum), p);
  EXPECT_EQ(SizeOf(p).current, 12300u);
  EXPECT_EQ(Stats().committedBytes, committed - 4096);  // 12372 bytes in 4 pages instead of 5
  // 20408 is the maximum: with the 72 header bytes it fills exactly 20480 bytes, or five pages, so
  // the page given up before has to be committed again.
  EXPECT_EQ(KxHeap_resize(p, 12300, 20408, s.minimum, s.maximum), p);
  EXPECT_EQ(Stats().committedBytes, committed);
  std::memset(p + 12300, 0, 20408 - 12300);  // the pages are back
  // Only the first 12300 bytes are compared, since the shrunken block promised to keep no more
  // than those.
  for (size_t i = 0; i < 12300; ++i) ASSERT_EQ(p[i], static_cast<uint8_t>(i * 7 + 3)) << i;
  EXPECT_EQ(ReadLog(), "");
  KxHeap_free(p);
}

TEST(HeapResize, OutOfRangeIsReportedAndRefused) {
  // Each size misses the range 12217 to 20408 of a 20000-byte block by one, on either side.
  const struct {
    size_t newSize;
    const char* message;
  } cases[] = {
      {20409, "resize: new size is greater than maximum size"},
      {12216, "resize: new size is less than minimum size"},
  };
  for (const auto& c : cases) {
    // A restart for each case starts a new log, so the report's lines stand at fixed positions.
    Restart({});
    void* p = KxHeap_alloc(20000, nullptr, nullptr);
    Sizes s = SizeOf(p);
    EXPECT_EQ(KxHeap_resize(p, s.current, c.newSize, s.minimum, s.maximum), nullptr);
    auto lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "KX Heap Manager Error:");
    EXPECT_EQ(lines[2], c.message);
    // A refused resize leaves the block as it was.
    EXPECT_EQ(SizeOf(p).current, 20000u);
  }
  // Limits wider than the block's own do not let a block grow past its class.
  Restart({});
  void* small = KxHeap_alloc(10, nullptr, nullptr);
  // The block belongs to class 1 and ends at 12 bytes; the caller's limit of 100000 must not
  // override that.
  EXPECT_EQ(KxHeap_resize(small, 12, 4000, 0, 100000), nullptr);
  EXPECT_TRUE(LogContains("resize: new size is greater than maximum size"));
}

TEST(HeapResize, DebugBlockMovesItsGuard) {
  // With debug blocks the current size is the exact request, because the guard sits directly
  // behind the user area and has to move with every resize. The checks would report a guard that
  // stayed at its old place, since the memset overwrites it there.
  Restart({{L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_CHECK", L"true"}});
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(100, nullptr, nullptr));
  Sizes s = SizeOf(p);
  EXPECT_EQ(s.current, 100u);
  EXPECT_EQ(s.maximum, 128u);
  ASSERT_EQ(KxHeap_resize(p, 100, 128, s.minimum, s.maximum), p);
  std::memset(p, 1, 128);  // the whole class is the block's now
  // 97 is the smallest size of class 8. The guard now goes over bytes that the memset filled with
  // ones, so it has to be written anew.
  ASSERT_EQ(KxHeap_resize(p, 128, 97, s.minimum, s.maximum), p);
  KxHeap_free(p);
  EXPECT_EQ(ReadLog(), "");
  EXPECT_EQ(Stats().debugBlocks, 0u);
}

// ---- Oversize requests --------------------------------------------------------------------

TEST(HeapOversize, FailsWithTheExceptionReportAndTheSummary) {
  // The number in the message is the request plus 72 header bytes: 3000000000 becomes 3000000072.
  // For SIZE_MAX of a 32-bit process the sum is 4294967367, which no longer fits in 32 bits and
  // shows that it was computed in a wider type.
  const struct {
    size_t size;
    const char* message;
  } cases[] = {
      {3000000000u, "alloc(3000000072) failed: buddy system maximum size = 2106281984"},
      {2106281984u - 71, "alloc(2106281985) failed: buddy system maximum size = 2106281984"},
      {SIZE_MAX, "alloc(4294967367) failed: buddy system maximum size = 2106281984"},  // no wrap-around
  };
  for (const auto& c : cases) {
    Restart({});
    EXPECT_EQ(KxHeap_alloc(c.size, nullptr, nullptr), nullptr);
    auto lines = LogLines();
    // The report takes the first four lines, and the heap summary follows it directly.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], kUnderscores);
    EXPECT_EQ(lines[1], "KX Heap Manager Exception:");
    EXPECT_EQ(lines[2], c.message);
    EXPECT_EQ(lines[3], kUnderscores);
    EXPECT_EQ(lines[4], "KX Heap Summary:");
  }
}

// ---- Families ----------------------------------------------------------------------------

TEST(HeapFamilies, FreeingAParentFreesItsChildren) {
  Restart({});
  // The parent falls into class 6, the two small children into class 4 and the third child into
  // the buddy system, so the release has to cross from small to large blocks.
  void* parent = KxHeap_alloc(64, nullptr, nullptr);
  void* c1 = KxHeap_alloc(32, nullptr, parent);
  void* c2 = KxHeap_alloc(32, nullptr, parent);
  void* c3 = KxHeap_alloc(20000, nullptr, parent);
  EXPECT_EQ(KxHeap_parent(c1), parent);
  EXPECT_EQ(KxHeap_parent(c3), parent);
  EXPECT_EQ(KxHeap_parent(parent), nullptr);
  EXPECT_EQ(ClassStats(4).usedBlocks, 2u);

  KxHeap_free(c2);  // only unlinked from the parent
  EXPECT_EQ(ClassStats(4).usedBlocks, 1u);
  EXPECT_EQ(KxHeap_parent(c1), parent);

  // Has to free both remaining children; c2 is already gone, and a stale link to it would bring a
  // double-free report into the log.
  KxHeap_free(parent);
  EXPECT_EQ(ClassStats(4).usedBlocks, 0u);
  EXPECT_EQ(ClassStats(6).usedBlocks, 0u);
  EXPECT_EQ(ClassStats(22).usedBlocks, 0u);
  EXPECT_EQ(ReadLog(), "");
}

TEST(HeapFamilies, AdoptionTakesTheChildsChildrenAlong) {
  Restart({});
  void* root = KxHeap_alloc(8, nullptr, nullptr);
  void* a = KxHeap_alloc(8, nullptr, nullptr);
  void* g = KxHeap_alloc(8, nullptr, a);
  EXPECT_EQ(KxHeap_adopt(a, root), a);
  EXPECT_EQ(KxHeap_parent(a), root);
  // Families are one level deep: when `a` gets a parent, its own child moves up to that parent and
  // becomes a sibling of `a`.
  EXPECT_EQ(KxHeap_parent(g), root);
  EXPECT_EQ(KxHeap_adopt(a, root), a);  // the same parent again changes nothing
  // A block allocated into a child joins the child's parent.
  void* h = KxHeap_alloc(8, nullptr, a);
  EXPECT_EQ(KxHeap_parent(h), root);
  // One call releases all four blocks, since a, g and h hang directly on the root.
  KxHeap_free(root);
  EXPECT_EQ(ClassStats(0).usedBlocks, 0u);
  EXPECT_EQ(ReadLog(), "");
}

TEST(HeapFamilies, BadAdoptionsAreReported) {
  enum Kind { NullChild, NullParent, FreedChild, FreedParent, Adopted };
  const struct {
    Kind kind;
    const char* message;
  } cases[] = {
      {NullChild, "adopt: child is NULL"},
      {NullParent, "adopt: parent is NULL"},
      {FreedChild, "adopt: child block was previously freed"},
      {FreedParent, "adopt: parent block was previously freed"},
      {Adopted, "adopt: child block was already adopted"},
  };
  for (const auto& c : cases) {
    Restart({});
    void* child = KxHeap_alloc(16, nullptr, nullptr);
    void* parent = KxHeap_alloc(16, nullptr, nullptr);
    void* other = KxHeap_alloc(16, nullptr, nullptr);
    switch (c.kind) {
      case NullChild:
        child = nullptr;
        break;
      case NullParent:
        parent = nullptr;
        break;
      case FreedChild:
        // The freed pointer is used again on purpose: the heap has to recognise the block as freed
        // from its header.
        KxHeap_free(child);
        break;
      case FreedParent:
        KxHeap_free(parent);
        break;
      case Adopted:
        // The child already belongs to `other`, so a second, different parent is refused. Adopting
        // into the same parent again is allowed, as the previous test shows.
        KxHeap_adopt(child, other);
        break;
    }
    EXPECT_EQ(KxHeap_adopt(child, parent), nullptr) << c.message;
    auto lines = LogLines();
    ASSERT_GE(lines.size(), 3u) << c.message;
    EXPECT_EQ(lines[2], c.message);
  }
}

// ---- Buddy system -------------------------------------------------------------------------

TEST(HeapBuddy, BuddiesSplitAndMergeBack) {
  // 20480 bytes are exactly one block of class 22, so the buddy system starts with a single free
  // block and each split or merge is easy to follow.
  Restart({{L"KX_HEAP_SIZE", L"20480"}, {L"KX_HEAP_TRACE", L"true"}});
  EXPECT_EQ(ClassStats(22).freeBlocks, 1u);
  // With 72 header bytes the requests become 12072 and 8072, which need 12288 and 8192 bytes.
  // Together they use up the whole reservation.
  auto* a = static_cast<uint8_t*>(KxHeap_alloc(12000, nullptr, nullptr));  // 12288
  auto* b = static_cast<uint8_t*>(KxHeap_alloc(8000, nullptr, nullptr));   // 8192
  ASSERT_TRUE(a && b);
  // The user area starts 32 bytes into its buddy block; the trace lines below name both addresses.
  uint8_t* base = a - 32;
  // The larger half of a split lies in front, so `b` gets the rest that the first allocation left
  // over.
  EXPECT_EQ(b - 32, base + 12288);
  EXPECT_EQ(ClassStats(22).freeBlocks, 0u);
  EXPECT_EQ(ClassStats(21).usedBlocks, 1u);
  EXPECT_EQ(ClassStats(20).usedBlocks, 1u);

  KxHeap_free(a);
  EXPECT_EQ(ClassStats(21).freeBlocks, 1u);
  // No merge yet: the buddy of `a` is still in use.
  EXPECT_EQ(ClassStats(22).freeBlocks, 0u);
  KxHeap_free(b);
  EXPECT_EQ(ClassStats(20).freeBlocks, 0u);
  EXPECT_EQ(ClassStats(21).freeBlocks, 0u);
  EXPECT_EQ(ClassStats(22).freeBlocks, 1u);
  // Blocks of these two classes give their pages back when they are freed instead of waiting in
  // the cache.
  EXPECT_EQ(Stats().committedBytes, 0u);

  std::string pair = " @ " + P(base) + ":" + P(base + 12288) + ")";
  // There is one split line for two allocations, because the second request fits the remaining
  // half exactly. The merge comes last, after both halves have been decommitted.
  EXPECT_TRUE(LogHasInOrder({
      P(base) + "  allocVM(20480)",
      P(base) + "  initBuddySystem (heap size 20480)",
      P(base) + "  newBuddyBlock (size 20480)",
      P(base) + "  buddy split (size 20480 -> 12288:8192" + pair,
      P(a) + "  alloc (size 12000)",
      P(a) + "  free (size 12000)",
      P(base) + "  decommitVM(12288)",
      P(base + 12288) + "  decommitVM(8192)",
      P(base) + "  buddy merge (size 20480 <- 12288:8192" + pair,
  })) << ReadLog();
}

// More address space is reserved when the buddy system runs out.
TEST(HeapBuddy, GrowsBeyondTheFirstReservation) {
  // Each block takes 32768 bytes, so 40 of them need 1310720 bytes, twenty times the first
  // reservation of 65536.
  Restart({{L"KX_HEAP_SIZE", L"64K"}});
  std::vector<void*> blocks;
  for (int i = 0; i < 40; ++i) {
    void* p = KxHeap_alloc(30000, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    std::memset(p, i, 30000);
    blocks.push_back(p);
  }
  EXPECT_GT(Stats().reservedBytes, 40u * 30000);
  for (void* p : blocks) KxHeap_free(p);
  EXPECT_EQ(ClassStats(23).usedBlocks, 0u);
  EXPECT_EQ(ReadLog(), "");
}

// ---- Large-block cache ---------------------------------------------------------------------

bool Committed(const void* p) {
  MEMORY_BASIC_INFORMATION mbi{};
  // VirtualQuery looks at the state of the page without touching its contents, so it also works
  // for addresses whose pages have been given back, where a read would fault.
  return VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi && mbi.State == MEM_COMMIT;
}

TEST(HeapCache, FreedLargeBlockComesBackCommitted) {
  Restart({});
  // 65536 + 72 bytes are too many for class 24 (53248), so the block is of class 25 and needs 17
  // pages.
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(65536, nullptr, nullptr));
  ASSERT_NE(p, nullptr);
  const uint32_t committed = Stats().committedBytes;
  KxHeap_free(p);
  EXPECT_EQ(Stats().cachedBlocks, 1u);
  // The pages stay committed while the block is in the cache, although it no longer counts as
  // used.
  EXPECT_EQ(Stats().committedBytes, committed);
  EXPECT_EQ(ClassStats(25).usedBlocks, 0u);
  EXPECT_TRUE(Committed(p));

  // A smaller request of the same class gets it, with only the pages it needs.
  auto* q = static_cast<uint8_t*>(KxHeap_alloc(60000, nullptr, nullptr));
  EXPECT_EQ(q, p);
  EXPECT_EQ(Stats().cachedBlocks, 0u);
  EXPECT_EQ(Stats().committedBytes, committed - 2 * 4096);  // 60072 bytes in 15 pages, not 17
  EXPECT_EQ(SizeOf(q).current, 60000u);
  std::memset(q, 1, 60000);
  KxHeap_free(q);
  KxHeap_free(q);  // a cached block is still a freed one
  auto lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "free: block was previously freed");
}

TEST(HeapCache, ChecksStillCatchAWritePastAReusedBlock) {
  Restart({{L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_CHECK", L"true"}});
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(65536, &kReaderBuffer, nullptr));
  KxHeap_free(p);
  auto* q = static_cast<uint8_t*>(KxHeap_alloc(65000, &kReaderBuffer, nullptr));
  ASSERT_EQ(q, p);
  q[65000] = 'x';  // one byte past the user area, where the old block's data went on
  // Any operation runs the checks here. This one finds the damaged guard and fails, so its null
  // result is the expected sign of the report.
  EXPECT_EQ(KxHeap_alloc(8, nullptr, nullptr), nullptr);
  EXPECT_TRUE(LogHasInOrder({
      "KX Heap Manager Error:",
      "check: invalid guard suffix (address: " + P(q + 65004) + ")",
      P(q) + "  parent ReaderBuffer (size 65000, file reader.cpp, line 42)",
  })) << ReadLog();
  q[65000] = 0;
  std::memcpy(q + 65000, q - 64, 4);  // the sequence number: mended
  // The free passes the checks only because the guard was restored first.
  KxHeap_free(q);
  EXPECT_EQ(Stats().debugBlocks, 0u);
}

TEST(HeapCache, OldestBlockIsDecommittedWhenTheCacheIsFull) {
  Restart({});
  std::vector<void*> blocks;
  // Nine blocks of one class are one more than the cache holds, so the first one freed has to make
  // room for the last.
  for (int i = 0; i < 9; ++i) blocks.push_back(KxHeap_alloc(30000, nullptr, nullptr));
  for (void* p : blocks) KxHeap_free(p);
  EXPECT_EQ(Stats().cachedBlocks, 8u);
  EXPECT_FALSE(Committed(blocks[0]));
  for (size_t i = 1; i < blocks.size(); ++i) EXPECT_TRUE(Committed(blocks[i])) << i;
  // The most recently freed comes back first.
  void* again = KxHeap_alloc(30000, nullptr, nullptr);
  EXPECT_EQ(again, blocks.back());
  KxHeap_free(again);
}

TEST(HeapCache, ResetBuddyDecommitsAtOnce) {
  Restart({{L"KX_HEAP_RESET_BUDDY", L"true"}});
  void* p = KxHeap_alloc(65536, nullptr, nullptr);
  KxHeap_free(p);
  // With this setting freed blocks skip the cache.
  EXPECT_EQ(Stats().cachedBlocks, 0u);
  EXPECT_FALSE(Committed(p));
  SetEnvironmentVariableW(L"KX_HEAP_RESET_BUDDY", nullptr);
}

TEST(HeapCache, CachedBlocksMergeBeforeMoreIsReserved) {
  Restart({{L"KX_HEAP_SIZE", L"139264"}});          // one block of class 26
  void* p = KxHeap_alloc(65536, nullptr, nullptr);  // class 25, split from it
  KxHeap_free(p);
  EXPECT_EQ(Stats().cachedBlocks, 1u);
  // 100072 bytes exceed class 25, so the request needs the whole reservation in one piece. That
  // works only if the cached block leaves the cache and merges with its free buddy: 86016 + 53248
  // = 139264.
  void* q = KxHeap_alloc(100000, nullptr, nullptr);  // class 26: the whole reservation
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(Stats().cachedBlocks, 0u);
  // An unchanged reservation proves that the space came from merging and not from new address
  // space.
  EXPECT_EQ(Stats().reservedBytes, 139264u);
  EXPECT_EQ(static_cast<uint8_t*>(q), static_cast<uint8_t*>(p));
  KxHeap_free(q);
  EXPECT_EQ(ReadLog(), "");
}

// ---- Settings ------------------------------------------------------------------------------

TEST(HeapSettings, DefaultsWithoutVariables) {
  Restart({});
  KxHeapSettings s = Settings();
  EXPECT_EQ(s.heapSize, 0x1F8000u);
  // One slot number less than there are processors, with 31 as the upper limit; on a single
  // processor the result is 0.
  EXPECT_EQ(s.maxSlot, std::min<uint32_t>(s.processors - 1, 31));
  EXPECT_EQ(s.largestSlotClass, 19);
  EXPECT_EQ(s.poolThreshold, 0x40000u);
  EXPECT_EQ(s.memLowThreshold, 0u);
  EXPECT_EQ(s.debug, 0);
  EXPECT_EQ(s.check, 0);
  EXPECT_EQ(s.trace, 0);
  EXPECT_EQ(s.showFullPath, 0);
  EXPECT_EQ(s.checkGuardSuffix, 1);
  EXPECT_EQ(s.checkInterval, 1u);
  // -1 stands for "off" in the settings whose valid values start at 0.
  EXPECT_EQ(s.allocInit, -1);
  EXPECT_EQ(s.freeFill, -1);
  EXPECT_EQ(s.printSizeIndex, -1);
  EXPECT_EQ(s.poolCheck, 0);
  EXPECT_EQ(s.logOverwrite, 1);
  // Open because Restart names a log file unless told otherwise.
  EXPECT_EQ(s.logFileOpen, 1);
  // The first reservation is made at the start, before any block is requested.
  EXPECT_EQ(Stats().reservedBytes, 0x1F8000u);
}

TEST(HeapSettings, ReadFromTheEnvironment) {
  using Field = int64_t (*)(const KxHeapSettings&);
  const Field heapSize = [](const KxHeapSettings& s) -> int64_t { return s.heapSize; };
  // Sizes take k or m in either case. Any other ending, even a blank, and numbers beyond 32 bits
  // give the default rather than a part of the value. A slot number that is too high is cut to 31,
  // whereas a fill byte above 255 switches the fill off. For switches "true" and "t" count in
  // either case and "yes" does not.
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    Field field;
    int64_t expected;
  } cases[] = {
      {L"KX_HEAP_SIZE", L"4M", heapSize, 4194304},
      {L"KX_HEAP_SIZE", L"64k", heapSize, 65536},
      {L"KX_HEAP_SIZE", L"2m", heapSize, 2097152},
      {L"KX_HEAP_SIZE", L"300000", heapSize, 300000},
      {L"KX_HEAP_SIZE", L"12x", heapSize, 0x1F8000},  // not a size: the default
      {L"KX_HEAP_SIZE", L"4M ", heapSize, 0x1F8000},
      {L"KX_HEAP_SIZE", L"99999999999", heapSize, 0x1F8000},  // beyond 32 bits
      {L"KX_HEAP_SIZE", L"8G", heapSize, 0x1F8000},
      {L"KX_HEAP_MP_MAX_SLOT", L"3", [](const KxHeapSettings& s) -> int64_t { return s.maxSlot; }, 3},
      {L"KX_HEAP_MP_MAX_SLOT", L"40", [](const KxHeapSettings& s) -> int64_t { return s.maxSlot; }, 31},
      {L"KX_HEAP_MP_MAX_SIZE", L"100", [](const KxHeapSettings& s) -> int64_t { return s.largestSlotClass; }, 8},
      {L"KX_POOL_THRESHOLD", L"1M", [](const KxHeapSettings& s) -> int64_t { return s.poolThreshold; }, 1048576},
      {L"KX_MEMLOW_WARNING_THRESHOLD", L"2k", [](const KxHeapSettings& s) -> int64_t { return s.memLowThreshold; },
       2048},
      {L"KX_HEAP_DEBUG", L"true", [](const KxHeapSettings& s) -> int64_t { return s.debug; }, 1},
      {L"KX_HEAP_DEBUG", L"T", [](const KxHeapSettings& s) -> int64_t { return s.debug; }, 1},
      {L"KX_HEAP_DEBUG", L"yes", [](const KxHeapSettings& s) -> int64_t { return s.debug; }, 0},
      {L"KX_HEAP_CHECK", L"t", [](const KxHeapSettings& s) -> int64_t { return s.check; }, 1},
      {L"KX_HEAP_TRACE", L"TRUE", [](const KxHeapSettings& s) -> int64_t { return s.trace; }, 1},
      {L"KX_HEAP_SHOW_FULL_PATH", L"true", [](const KxHeapSettings& s) -> int64_t { return s.showFullPath; }, 1},
      {L"KX_HEAP_CHECK_GUARD_SUFFIX", L"no", [](const KxHeapSettings& s) -> int64_t { return s.checkGuardSuffix; }, 0},
      {L"KX_HEAP_CHECK_GUARD_SUFFIX", L"true", [](const KxHeapSettings& s) -> int64_t { return s.checkGuardSuffix; },
       1},
      {L"KX_HEAP_CHECK_INTERVAL", L"10", [](const KxHeapSettings& s) -> int64_t { return s.checkInterval; }, 10},
      {L"KX_HEAP_ALLOC_INIT", L"170", [](const KxHeapSettings& s) -> int64_t { return s.allocInit; }, 170},
      {L"KX_HEAP_ALLOC_INIT", L"300", [](const KxHeapSettings& s) -> int64_t { return s.allocInit; }, -1},
      {L"KX_HEAP_FREE_FILL", L"221", [](const KxHeapSettings& s) -> int64_t { return s.freeFill; }, 221},
      {L"KX_HEAP_PRINT_SIZEINDEX", L"8", [](const KxHeapSettings& s) -> int64_t { return s.printSizeIndex; }, 8},
      {L"KX_HEAP_POOL_CHECK", L"true", [](const KxHeapSettings& s) -> int64_t { return s.poolCheck; }, 1},
      {L"KX_HEAP_LOGFILE_OVERWRITE", L"no", [](const KxHeapSettings& s) -> int64_t { return s.logOverwrite; }, 0},
  };
  for (const auto& c : cases) {
    // Restart clears the variables of the previous row, so each row is tested against defaults.
    Restart({{c.name, c.value}});
    EXPECT_EQ(c.field(Settings()), c.expected) << "\"" << std::string(c.name, c.name + wcslen(c.name)) << "\"";
  }
  Restart({{L"KX_HEAP_SIZE", L"4M"}});
  EXPECT_EQ(Stats().reservedBytes, 4194304u);
}

TEST(HeapSettings, FillBytesOfDebugBlocks) {
  Restart({{L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_ALLOC_INIT", L"170"}, {L"KX_HEAP_FREE_FILL", L"221"}});
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(16, nullptr, nullptr));
  // 170 is 0xAA, and 221 below is 0xDD; the fill has to cover the whole user area.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0xAA);
  KxHeap_free(p);  // small blocks stay committed on their free list
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0xDD);
}

TEST(HeapSettings, PrintSizeIndexTracesOneClass) {
  Restart({{L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_PRINT_SIZEINDEX", L"8"}});
  void* a = KxHeap_alloc(100, nullptr, nullptr);  // class 8
  void* b = KxHeap_alloc(10, nullptr, nullptr);   // class 1
  KxHeap_free(a);
  KxHeap_free(b);
  // Comparing the whole log also shows that the block of class 1 left no line.
  EXPECT_EQ(ReadLog(), "a" + P(a) + "\nf" + P(a) + "\n");
}

TEST(HeapSettings, TraceLinesDescribeEachOperation) {
  Restart({{L"KX_HEAP_TRACE", L"true"}});
  // Without debug blocks the heap knows only the class size, so the trace says 12 for a request of
  // 10.
  void* p = KxHeap_alloc(10, nullptr, nullptr);
  void* c = KxHeap_alloc(10, nullptr, nullptr);
  KxHeap_adopt(c, p);
  // The parent is traced before the child that is freed with it.
  KxHeap_free(p);
  EXPECT_TRUE(LogHasInOrder({
      P(p) + "  alloc (size 12)",
      P(c) + "  alloc (size 12)",
      P(c) + "  adopt:child (size 12)",
      P(p) + "  adopt:parent (size 12)",
      P(p) + "  free (size 12)",
      P(c) + "  free (size 12)",
  })) << ReadLog();
}

TEST(HeapSettings, DescriptionLinesOfDebugBlocks) {
  // "alloc" and "free" are replaced by the words of the type record, other words are printed as
  // given, and a null word becomes "parent" for a block that has none above it.
  const struct {
    bool fullPath;
    const char* word;
    const char* expected;
  } cases[] = {
      {false, "alloc", "  readerAlloc ReaderBuffer (size 10, file reader.cpp, line 42)"},
      {false, "free", "  readerFree ReaderBuffer (size 10, file reader.cpp, line 42)"},
      {false, "resize:old", "  resize:old ReaderBuffer (size 10, file reader.cpp, line 42)"},
      {false, nullptr, "  parent ReaderBuffer (size 10, file reader.cpp, line 42)"},
      {true, "alloc", "  readerAlloc ReaderBuffer (size 10, file C:\\work\\lib\\reader.cpp, line 42)"},
  };
  for (const auto& c : cases) {
    Restart({{L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_SHOW_FULL_PATH", c.fullPath ? L"true" : L"false"}});
    void* p = KxHeap_alloc(10, &kReaderBuffer, nullptr);
    KxHeap_describeBlock(c.word, p);
    EXPECT_EQ(ReadLog(), P(p) + c.expected + "\n");
  }
  Restart({{L"KX_HEAP_DEBUG", L"true"}});
  void* parent = KxHeap_alloc(10, nullptr, nullptr);
  void* child = KxHeap_alloc(10, nullptr, parent);
  KxHeap_describeBlock(nullptr, child);
  EXPECT_EQ(ReadLog(), P(child) + "    child void* (size 10, file ?, line 0)\n");
}

TEST(HeapSettings, LogFileIsOverwrittenOrAppended) {
  for (bool append : {false, true}) {
    {
      // The inner scope closes this stream before the heap opens the same file.
      std::ofstream old(std::filesystem::path(LogPath()), std::ios::binary | std::ios::trunc);
      old << "previous run\n";
    }
    Restart({{L"KX_HEAP_LOGFILE_OVERWRITE", append ? L"no" : L"true"}});
    KxHeap_log("this run");
    EXPECT_EQ(ReadLog(), append ? "previous run\nthis run\n" : "this run\n");
  }
}

TEST(HeapSettings, LowMemoryWarningBeforeReserving) {
  Restart({{L"KX_MEMLOW_WARNING_THRESHOLD", L"4000M"}});  // more than a 32-bit process has
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatusEx(&status);
  auto lines = LogLines();
  ASSERT_GE(lines.size(), 5u);
  // Restart alone brings up the warning, since the first reservation already goes through the
  // check.
  EXPECT_EQ(lines[0], "KX HEAP WARNING: Available virtual memory at low level");
  EXPECT_EQ(lines[1], "Total Virtual Memory = " + std::to_string(status.ullTotalVirtual) + " bytes");
  // Only the start of the line is compared, because the available amount can change between the
  // heap's query and the test's.
  EXPECT_EQ(lines[2].rfind("Available Virtual Memory = ", 0), 0u);
  EXPECT_EQ(lines[4], "KX Heap Summary:");
}

// ---- Reports --------------------------------------------------------------------------------

TEST(HeapReports, DoubleFreeWithoutDebugBlocks) {
  Restart({});
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(100, nullptr, nullptr));
  KxHeap_free(p);
  KxHeap_free(p);
  // Builds one row of the hex dump: the address and colon padded to column 18, the 8 header bytes
  // as 16 digits, then blanks up to column 59 and the same bytes as text. 0xBB and 0xFF are
  // printed as they are, zero bytes as dots.
  std::string header = P(p - 8) + ":" + std::string(18 - P(p - 8).size() - 1, ' ') + "BBFFBBFF00000000" +
                       std::string(59 - 18 - 16, ' ') + "\xBB\xFF\xBB\xFF....";
  // The complete log is compared, so any change to the wording or the blank lines of the report
  // has to be repeated here. For a freed block without debug data the guard section shows the
  // header row again.
  EXPECT_EQ(ReadLog(), kUnderscores +
                           "\n"
                           "KX Heap Manager Error:\n"
                           "free: block was previously freed\n"
                           "\n----------------- Block Header (Freed block)\n\n" +
                           header +
                           "\n"
                           "\n----------------- Guard Suffix\n\n" +
                           header +
                           "\n"
                           "\n----------------- Data Type and Source File Information\n\n" +
                           P(p) + "  parent (size 0)\n" + kUnderscores +
                           "\n"
                           "Now checking all other heap blocks...\n"
                           "\nPlease set environment variable KX_HEAP_DEBUG=true and re-test.\n");
  // The process goes on (quiet mode) and the heap still works.
  void* q = KxHeap_alloc(100, nullptr, nullptr);
  // The refused second free must not have put the block on the free list twice or damaged the
  // list; the next request gets it back normally.
  EXPECT_EQ(q, p);
  KxHeap_free(q);
}

// A freed large block has given its pages back; freeing it again is still a report.
TEST(HeapReports, DoubleFreeOfALargeBlockAndForeignPointers) {
  Restart({});
  void* p = KxHeap_alloc(100000, nullptr, nullptr);
  KxHeap_free(p);
  KxHeap_free(p);
  auto lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "free: block was previously freed");

  Restart({});
  int local = 0;
  KxHeap_free(&local);
  lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "free: block is not a heap block (address: " + P(&local) + ")");
}

TEST(HeapReports, GuardSuffixOverwritten) {
  Restart({{L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_CHECK", L"true"}});
  void* other = KxHeap_alloc(30, nullptr, nullptr);
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(10, &kReaderBuffer, nullptr));
  uint32_t sequence;
  // A debug block keeps its sequence number 64 bytes before the user area; `other` was number 1,
  // so this one is 2.
  std::memcpy(&sequence, p - 64, 4);
  ASSERT_EQ(sequence, 2u);
  p[10] = 'x';  // one byte past the user area
  EXPECT_EQ(KxHeap_alloc(8, nullptr, nullptr), nullptr);
  // Pads with blanks up to the column. The text must not be longer than that, or the unsigned
  // difference wraps to a huge length.
  auto pad = [](const std::string& s, size_t column) { return s + std::string(column - s.size(), ' '); };
  // The guard was 02000000 02000000 in memory. The write replaced its first byte with 'x' (0x78),
  // so the dump shows 7800000002000000, and the reported address p + 14 is the second copy.
  EXPECT_TRUE(LogHasInOrder({
      kUnderscores,
      "KX Heap Manager Error:",
      "check: invalid guard suffix (address: " + P(p + 14) + ")",
      "----------------- Block Header (Debug)",
      "----------------- User Buffer",
      "----------------- Guard Suffix",
      pad(pad(P(p + 10) + ":", 18) + "7800000002000000", 59) + "x.......",
      "----------------- Data Type and Source File Information",
      P(p) + "  parent ReaderBuffer (size 10, file reader.cpp, line 42)",
      kUnderscores,
      "Now checking all other heap blocks...",
      "Please check usage of heap blocks allocated at:",
      " file: C:\\work\\lib\\reader.cpp",
      " line: 42",
  })) << ReadLog();
  // The broken block is reported once; the sound one is not reported at all.
  std::string log = ReadLog();
  // The first and the last occurrence are the same, so there is exactly one report; the check
  // above has already shown that there is at least one.
  EXPECT_EQ(log.find("KX Heap Manager Error:"), log.rfind("KX Heap Manager Error:"));
  EXPECT_EQ(log.find(P(other) + "  "), std::string::npos);
  // 2 is the low byte of the sequence number, which comes first in memory on this platform.
  p[10] = 2;  // mended, the heap goes on
  KxHeap_free(p);
  KxHeap_free(other);
  EXPECT_EQ(Stats().debugBlocks, 0u);
}

TEST(HeapReports, ChecksRunOnEveryNthOperation) {
  Restart({{L"KX_HEAP_DEBUG", L"true"}, {L"KX_HEAP_CHECK", L"true"}, {L"KX_HEAP_CHECK_INTERVAL", L"10"}});
  auto* p = static_cast<uint8_t*>(KxHeap_alloc(20, nullptr, nullptr));  // operation 1
  // Flipping all bits changes the byte whatever it held; a fixed value might happen to equal the
  // guard.
  p[20] ^= 0xFF;
  std::vector<void*> blocks;
  for (int op = 2; op <= 9; ++op) blocks.push_back(KxHeap_alloc(8, nullptr, nullptr));
  // The damage stays unnoticed for operations 2 to 9, because a check runs only on each tenth one.
  EXPECT_EQ(ReadLog(), "");
  EXPECT_EQ(KxHeap_alloc(8, nullptr, nullptr), nullptr);  // operation 10 checks
  EXPECT_TRUE(LogContains("check: invalid guard suffix (address: " + P(p + 24) + ")"));
  // The block has no type record, so the advice names the allocating function in place of a file
  // and line.
  EXPECT_TRUE(LogContains("\nPlease check usage of heap blocks allocated using KxHeap_alloc.\n"));
}

TEST(HeapReports, HexDumpLayout) {
  Restart({});
  // 25 bytes make one full row of 20 and a short one of 5, which tests the padding of an
  // incomplete row.
  uint8_t bytes[25];
  const char text[] = "Heap dump of 25 bytes";
  // Copies the 21 characters without the terminating zero; the four bytes after them test the text
  // column, where 0x01, 0x7F and 0x9F become dots and 0xC1 is printed as it is.
  std::memcpy(bytes, text, 21);
  bytes[21] = 0x01;
  bytes[22] = 0x7F;
  bytes[23] = 0x9F;
  bytes[24] = 0xC1;
  KxHeap_hexDump(bytes, sizeof bytes);
  auto pad = [](const std::string& s, size_t column) { return s + std::string(column - s.size(), ' '); };
  std::string first =
      pad(pad(P(bytes) + ":", 18) + "486561702064756D70206F662032352062797465", 59) + "Heap dump of 25 byte";
  std::string second = pad(pad(P(bytes + 20) + ":", 18) + "73017F9FC1", 59) + "s...\xC1";
  auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], first);
  // 59 columns plus 20 characters, the same width as the underscore rules.
  EXPECT_EQ(lines[0].size(), 79u);
  EXPECT_EQ(lines[1], second);
}

TEST(HeapReports, SummaryCountsTheClasses) {
  Restart({});
  void* p = KxHeap_alloc(100, nullptr, nullptr);
  void* q = KxHeap_alloc(100, nullptr, nullptr);
  KxHeap_free(q);
  KxHeap_dump(2);
  // Each 100-byte block costs 144 bytes: the 128 of class 8 and 16 more. Two of them are cut from
  // one region of 20480 bytes, which leaves 20480 - 288 = 20192 unused. That region is also the
  // one block in use of class 22.
  EXPECT_TRUE(LogHasInOrder({
      kUnderscores,
      "KX Heap Summary:",
      kUnderscores,
      "#blocks  #blocks  #blocks  #bytes     #bytes     #bytes     size index | range",
      "free     in use   total    free       in use     total",
      "________ ________ ________ __________ __________ __________ ___________________",
      "1        1        2        144        144        288        08 | 97..128",
      "0        1        1        0          20480      20480      22 | 12217..20408",
      "1        0        1        20192      0          20192      unused small blocks",
      "________ ________ ________ __________ __________ __________ ___________________",
      kUnderscores,
      "committed bytes: 20480 (total)",
      "in small blocks: 20192 (unused), 144 (free), 144 (in use)",
      "in large blocks: 0 (in use)",
      "permanent bytes: 0",
      kUnderscores,
  })) << ReadLog();
  EXPECT_FALSE(LogContains("discrepancy"));
  EXPECT_TRUE(LogContains("VM size: 2064384"));
  // The default reservation is 504 pages. Taking the largest fitting class each time gives 377 +
  // 89 + 34 + 3 = 503 pages, and the single page left is smaller than the smallest buddy block of
  // two pages.
  EXPECT_TRUE(LogContains("4096       0          4096       buddy system waste"));
  KxHeap_free(p);
}

// ---- Threads ---------------------------------------------------------------------------------

namespace {

// The sizes cover small classes and the buddy system. None is below 5, because a stamped block
// needs four bytes for its size and at least one for the pattern.
constexpr size_t kThreadSizes[] = {5, 8, 13, 24, 40, 100, 250, 500, 1000, 3000, 6000, 9000, 20000, 70000};

// A block records its own size in its first word, so that it can travel between
// threads alone; a pattern from its address fills the rest.
void Stamp(void* p, size_t n) {
  // The pattern depends on the address, so two blocks that overlap or get mixed up are likely to
  // differ.
  auto v = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(p) >> 3);
  auto size = static_cast<uint32_t>(n);
  std::memcpy(p, &size, 4);
  // Stamps only the first 64 bytes and the last one, which keeps large blocks cheap and still
  // catches damage at both ends. n has to be at least 5: below 4 the length would wrap around.
  std::memset(static_cast<uint8_t*>(p) + 4, v, std::min<size_t>(n, 64) - 4);
  static_cast<uint8_t*>(p)[n - 1] = v;
}

bool StampHolds(void* p) {
  uint32_t n;
  std::memcpy(&n, p, 4);
  // Checks the stored size before using it as an index, since a damaged one would lead the reads
  // far outside the block.
  if (n < 5 || n > 70000) return false;
  auto v = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(p) >> 3);
  auto* b = static_cast<uint8_t*>(p);
  for (size_t i = 4; i < std::min<size_t>(n, 64); ++i)
    if (b[i] != v) return false;
  return b[n - 1] == v;
}

// Threads allocate, keep, pass to each other and free blocks of every kind; then every
// block must have kept its contents and the heap's counts must come back to nothing.
void RunThreads(int threads, int iterations) {
  // Static, so it outlives the call. It has to be emptied at the end, or the next run would find
  // pointers into a heap that has been restarted since.
  static std::atomic<void*> exchange[64];
  std::atomic<int> broken{0};
  auto work = [&](int seed) {
    // The seed makes each thread's own choices repeatable, but not the way the threads interleave.
    std::mt19937 random(seed);
    std::vector<void*> live;
    for (int i = 0; i < iterations; ++i) {
      size_t n = kThreadSizes[random() % std::size(kThreadSizes)];
      void* p = KxHeap_alloc(n, nullptr, nullptr);
      if (!p) {
        ++broken;
        continue;
      }
      Stamp(p, n);
      live.push_back(p);
      // Releases a block in about one round of three and whenever more than 48 are held, so a
      // thread never carries more than 48 into the next round.
      if (live.size() > 48 || random() % 3 == 0) {
        size_t at = random() % live.size();
        void* q = live[at];
        live.erase(live.begin() + at);
        if (random() % 2) {  // hand it to whichever thread looks next
          // The atomic swap passes ownership: whoever takes a pointer out of the array is the only
          // one to check and free it, so no block is freed twice.
          if (void* old = exchange[random() % 64].exchange(q)) {
            if (!StampHolds(old)) ++broken;
            KxHeap_free(old);
          }
          continue;
        }
        if (!StampHolds(q)) ++broken;
        KxHeap_free(q);
      }
    }
    for (void* q : live) {
      if (!StampHolds(q)) ++broken;
      KxHeap_free(q);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, t + 1);
  for (auto& t : pool) t.join();
  // Runs after the joins, so no thread can put a new block into a place already emptied.
  for (auto& e : exchange)
    if (void* p = e.exchange(nullptr)) {
      if (!StampHolds(p)) ++broken;
      KxHeap_free(p);
    }
  EXPECT_EQ(broken.load(), 0);
}

}  // namespace

TEST(HeapThreads, ConcurrentAllocationAndFreeing) {
  Restart({{L"KX_HEAP_MP_MAX_SLOT", L"3"}});  // fewer slots than threads: they share
  RunThreads(8, 20000);
  EXPECT_EQ(UsedSmallBlocks(), 0u);
  for (int c = 20; c < KxHeap_classCount(); ++c) {
    KxHeapClassStats s = ClassStats(c);
    if (s.usedBlocks) {
      // Regions that hold small blocks are themselves buddy blocks and stay in use after the small
      // blocks are freed, so these classes need not come back to zero.
      EXPECT_LE(s.usedBlocks, Stats().smallRegions) << "only small regions stay in use";
    }
  }
  KxHeapStats s = Stats();
  EXPECT_EQ(s.committedBytes, s.smallBlockBytes + s.smallUnusedBytes + s.cachedBytes);  // no large block left
  KxHeap_dump(2);
  EXPECT_FALSE(LogContains("discrepancy"));
  EXPECT_TRUE(LogContains("in large blocks: 0 (in use)"));
  // Both the error and the exception report carry this title, so its absence rules out either.
  EXPECT_FALSE(LogContains("KX Heap Manager"));
}

TEST(HeapThreads, ConcurrentDebugBlocksWithChecks) {
  Restart({{L"KX_HEAP_DEBUG", L"true"},
           {L"KX_HEAP_CHECK", L"true"},
           {L"KX_HEAP_CHECK_INTERVAL", L"64"},
           {L"KX_HEAP_MP_MAX_SLOT", L"3"}});
  // Fewer threads and rounds than above, as every 64th operation also checks the debug blocks.
  RunThreads(6, 4000);
  EXPECT_EQ(UsedSmallBlocks(), 0u);
  EXPECT_EQ(Stats().debugBlocks, 0u);
  // An empty log means that no check mistook a block another thread was just working on for a
  // damaged one.
  EXPECT_EQ(ReadLog(), "");
}
