// The heap's state and block layout, shared by the heap, its reports and the pools.
#pragma once

#include "kxheap.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kxheap {

static_assert(sizeof(void*) == 4, "the block layout is one of 32-bit words");

// ---- Block layout ---------------------------------------------------------------------

constexpr uint32_t kFreeWord = 0xFFBBFFBBu;
constexpr uint32_t kChildBit = 1u << 28;
constexpr uint32_t kLargeBit = 1u << 29;
constexpr uint32_t kDebugBit = 1u << 30;
constexpr uint32_t kPoolBit = 1u << 31;

constexpr uint32_t kLargeReserve = 72;  // prefix and suffix room of a large request
constexpr uint32_t kSmallPrefix = 16;
constexpr uint32_t kLargePrefix = 32;
constexpr uint32_t kDebugPrefix = 64;
constexpr uint32_t kGuardSize = 8;
constexpr uint32_t kPoolPrefix = 8;

// Word offsets from the user address.
enum : int {
  kOffSequence = -64,
  kOffTypeName = -60,
  kOffAllocRoutine = -56,
  kOffFreeRoutine = -52,
  kOffSourceFile = -48,
  kOffSourceLine = -44,
  kOffDebugPrev = -40,
  kOffDebugNext = -36,
  kOffDescriptor = -32,
  kOffCurrentSize = -28,
  kOffMaximumSize = -24,
  kOffPrevSibling = -16,
  kOffNextSibling = -12,  // the first child for a parent block
  kOffHeader = -8,
  kOffLink = -4,  // parent, owning pool or next free block
};

inline uint32_t& word(void* user, int offset) {
  return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(user) + offset);
}
template <class T>
inline T* ptrAt(void* user, int offset) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word(user, offset)));
}
inline uint32_t toWord(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

inline uint32_t headerClass(uint32_t header) { return (header >> 8) & 0xFF; }
inline uint32_t headerSlot(uint32_t header) { return header & 0xFF; }

// ---- Locks ---------------------------------------------------------------------------

// A spin lock on a 32-bit word: two immediate attempts, then busy waits of doubling
// length, yielding the processor after the longest.
void spinAcquire(uint32_t& lockWord);
inline void spinRelease(uint32_t& lockWord) { std::atomic_ref<uint32_t>(lockWord).store(0, std::memory_order_release); }

class SpinLock {
 public:
  void lock() { spinAcquire(word_); }
  void unlock() { spinRelease(word_); }

 private:
  alignas(4) uint32_t word_ = 0;
};

template <class L>
class Guard {
 public:
  explicit Guard(L& l) : l_(l) { l_.lock(); }
  ~Guard() { l_.unlock(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  L& l_;
};

// ---- Buddy blocks ----------------------------------------------------------------------

struct BuddyBlock {
  uint32_t inUse;  // handed out or split
  uint32_t size;
  uint32_t committed;
  uint32_t cls;
  uint8_t* address;
  BuddyBlock* buddy;
  BuddyBlock* parent;
  BuddyBlock* left;   // class - 1, at the block's start
  BuddyBlock* right;  // class - 2, behind the left child
  BuddyBlock* prev;   // on the class's free list
  BuddyBlock* next;
};
static_assert(sizeof(BuddyBlock) == 44);

// ---- Heap state ----------------------------------------------------------------------

constexpr int kMaxClasses = 64;
constexpr int kMaxSmallClasses = 40;
constexpr int kMaxSlots = 32;
constexpr int kParentLocks = 16;
constexpr uint32_t kDumpLimit = 200;
// The large-block cache: at most this many freed blocks, holding at most kCacheBytes
// committed, each of a class from the split limit up to kCacheLargestBlock bytes.
constexpr uint32_t kCacheBlocks = 8;
constexpr uint32_t kCacheBytes = 4u << 20;
constexpr uint32_t kCacheLargestBlock = 1u << 20;

struct Settings {
  uint32_t heapSize = 0x1F8000;
  uint32_t maxSlot = 0;
  uint32_t mpMaxSize = 0;
  uint32_t poolThreshold = 0x40000;
  uint32_t memLowThreshold = 0;
  bool debug = false;
  bool check = false;
  bool trace = false;
  bool showFullPath = false;
  bool checkGuardSuffix = true;
  uint32_t checkInterval = 1;
  int allocInit = -1;
  int freeFill = -1;
  int printSizeIndex = -1;
  bool poolCheck = false;
  bool logOverwrite = true;
  bool resetBuddyAtStart = false;  // KX_HEAP_RESET_BUDDY when the heap started
};

// One thread slot's lists and counters for one small class.
struct SlotClass {
  SpinLock lock;
  uint8_t* freeList = nullptr;
  uint8_t* debugFreeList = nullptr;
  std::atomic<uint32_t> inUse{0};
  std::atomic<uint32_t> freeCount{0};
};

struct alignas(64) Slot {
  std::atomic<uint32_t> owner{0};  // thread id
  std::atomic<uint32_t> stamp{0};
  SlotClass cls[kMaxSmallClasses];
};

struct DescriptorChunk {
  DescriptorChunk* next;
  uint32_t used;
  BuddyBlock blocks[1000];
};

struct Reservation {
  Reservation* next;
  uint8_t* base;
  uint32_t size;
};

struct Heap {
  Settings settings;
  uint32_t pageSize = 4096;
  uint32_t processors = 1;

  uint32_t classSize[kMaxClasses] = {};
  int classCount = 0;
  int smallClasses = 0;     // classes below the buddy threshold
  uint32_t threshold = 0;   // T: the first buddy class size
  uint32_t splitLimit = 0;  // S: buddy blocks below it are never split
  uint32_t maxSize = 0;     // the largest class
  int largestSlotClass = 0;
  uint32_t slotCount = 1;

  // Buddy system (buddy lock).
  BuddyBlock* buddyFree[kMaxClasses] = {};
  uint32_t buddyFreeCount[kMaxClasses] = {};
  std::atomic<uint32_t> buddyInUse[kMaxClasses] = {};
  DescriptorChunk* chunks = nullptr;
  // Freed large blocks kept committed for reuse, oldest first (buddy lock).
  BuddyBlock* cache[kCacheBlocks] = {};
  uint32_t cacheCount = 0;
  uint32_t cacheBytes = 0;  // committed in them

  // Small-block region (region lock).
  uint8_t* regionStart = nullptr;
  uint32_t regionUsed = 0;
  uint32_t regionSize = 0;
  int regionClass = -1;

  // Debug blocks (global lock).
  uint8_t* debugList = nullptr;
  uint32_t debugBlocks = 0;
  std::atomic<uint32_t> sequence{0};

  // Statistics.
  std::atomic<uint32_t> reservedBytes{0};
  std::atomic<uint32_t> committedBytes{0};
  std::atomic<uint32_t> smallBlockBytes{0};
  std::atomic<uint32_t> smallUnusedBytes{0};
  std::atomic<uint32_t> smallRegions{0};
  uint32_t buddyWasteBytes = 0;
  uint32_t buddyWasteCount = 0;
  std::atomic<uint32_t> permanentBytes{0};

  Reservation* reservations = nullptr;  // VM lock

  // Locks, in the order they are all taken.
  SpinLock globalLock;
  SpinLock parentLocks[kParentLocks];
  Slot slots[kMaxSlots];
  SpinLock regionLock;
  SpinLock buddyLock;
  SpinLock vmLock;
  SpinLock logLock;

  std::atomic<uint32_t> stampCounter{0};
  std::atomic<uint32_t> checkCount{0};

  // Reports.
  FILE* logFile = nullptr;
  std::atomic<void*> underReport{nullptr};
  std::atomic<int> fatalDepth{0};
  uint32_t lastLowMemoryLevel = 0;
  bool lowMemoryWarned = false;
  void (*talHeapDump)(int) = nullptr;
};

Heap& heap();
// Starts the heap when it has not started.
void ensureStarted();
// The start of every public heap operation: start, then the periodic check.
// False when the check found a broken block (quiet mode only; otherwise it stops).
bool enter();

// ---- Heap operations used across the files ----------------------------------------------

int classOf(uint64_t size);
// The smallest class of at least `size` bytes, or -1.
int classAtLeastSize(uint64_t size);
void* allocBlock(uint64_t size, const KxTypeRecord* type, void* parent);
void freeBlock(void* user);
uint32_t committedFor(uint32_t bytes);

BuddyBlock* allocBuddyBlock(int cls, bool takeUnsplittable);
void freeBuddyBlock(BuddyBlock* block);
// Blocks of each class in the large-block cache (under the buddy lock).
uint32_t cachedBlocksOf(const Heap& h, int cls);
bool commitVM(void* address, uint32_t length);
void decommitVM(void* address, uint32_t length);

// True when every byte of [address, address + length) lies in pages the heap has
// committed: the test that keeps reports and checks off foreign or freed memory.
bool isHeapMemory(const void* address, uint32_t length);
// True when the block's header word can be read and the block looks like ours.
bool isHeapBlock(const void* user);
// True when the pages can be read at all (any memory, for dumps).
bool isReadable(const void* address, size_t length);

// The heap's own limits of a live block: current size, minimum and maximum.
bool blockLimits(void* user, uint32_t& current, uint32_t& minimum, uint32_t& maximum);
// Resizes in place within the given limits and the block's own; null on failure.
void* resizeBlock(void* block, size_t newSize, size_t minimum, size_t maximum);
bool isReservedByHeap(const void* address);

// The block's current size as reports see it (0 when unknown).
uint32_t currentSizeOf(void* user);
bool isPoolRecord(void* user);

// ---- Pools -------------------------------------------------------------------------

void freePoolBlock(void* user);  // called by the heap's free
void addPoolSize(void* poolUser, int64_t delta);

// ---- Reports ------------------------------------------------------------------------

void openLog();
void closeLog();
void logLine(const char* line);
void logf(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
void errorReport(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
void exceptionReport(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
// The error report, then the fatal report for the block; always false (when quiet).
bool misuse(void* block, const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));
void fatal(void* block);
bool checkBlock(void* user);
bool checkAllBlocks();
void describe(const char* label, void* user);
void hexDump(const void* address, size_t length);
void summary(int mode);
void lowMemoryCheck();
void trace(const char* label, void* user);
bool tracing();

// Taking and releasing every lock, in order; the calling thread then logs without
// taking the log lock again.
void lockAll();
void unlockAll();

}  // namespace kxheap
