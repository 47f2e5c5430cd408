// The heap manager: size classes, thread slots, the small-block regions, the Fibonacci
// buddy system on reserved address space, block families, resizing and the settings.
#include "heap_internal.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace kxheap {
namespace {

// ---- Heap object and start -------------------------------------------------------------

alignas(Heap) unsigned char g_storage[sizeof(Heap)];
// Points into g_storage while the heap runs and is null otherwise. heap() dereferences it
// unchecked, so internal code may run only after startHeap has set it.
Heap* g_heap = nullptr;
// Only ensureStarted moves it to 1 and 2; KxHeap_restart sets it back to 0 after the heap is torn
// down.
std::atomic<int> g_state{0};  // 0 not started, 1 starting, 2 running

// Committed pages (4 KB units) and reserved 64 KB units of the 32-bit address space
// that belong to the heap.
constexpr uint32_t kBitPage = 4096;
constexpr uint32_t kReserveUnit = 65536;
// One bit per 4 KB page of 4 GB makes 1,048,576 bits in 32,768 words. Address checks read the bits
// without a lock.
std::atomic<uint32_t> g_committedPages[(0x100000000ull / kBitPage) / 32];
// One bit per 64 KB unit makes 65,536 bits in 2,048 words. A unit that is reserved but has no
// committed page is how a freed large block is told from a foreign address.
std::atomic<uint32_t> g_reservedUnits[(0x100000000ull / kReserveUnit) / 32];

// Sets or clears the bit of each unit the range touches, even in part. Pages 0x12345 and 0x12346
// are marked for address 0x12345000 and length 0x2000; the first is bit 5 of word 2330. The atomic
// bit operations let threads change neighbouring units in one word without losing an update.
void markRange(std::atomic<uint32_t>* bits, uint32_t unit, uintptr_t address, uint64_t length, bool on) {
  if (length == 0) return;
  uint64_t first = address / unit;
  uint64_t last = (address + length - 1) / unit;
  for (uint64_t i = first; i <= last; ++i) {
    uint32_t mask = 1u << (i % 32);
    if (on) bits[i / 32].fetch_or(mask, std::memory_order_release);
    else bits[i / 32].fetch_and(~mask, std::memory_order_release);
  }
}

bool allMarked(const std::atomic<uint32_t>* bits, uint32_t unit, uintptr_t address, uint64_t length) {
  // A length of 0 is tested as one byte, so the subtraction below cannot wrap.
  if (length == 0) length = 1;
  // The sum is made in 64 bits, so a range running past 4 GB is refused before it can index beyond
  // the bitmap.
  if (address + length > 0x100000000ull) return false;
  uint64_t first = address / unit;
  uint64_t last = (address + length - 1) / unit;
  for (uint64_t i = first; i <= last; ++i)
    if (!(bits[i / 32].load(std::memory_order_acquire) & (1u << (i % 32)))) return false;
  return true;
}

// Only a hint: threadSlot compares the slot's owner with the thread before trusting it, so a value
// left from before a restart does no harm.
thread_local uint32_t t_slot = 0;

// Rounds up to a multiple of the unit: 5000 with 4096 gives 8192, and 0 stays 0. The sum is
// 64-bit, but the result must fit 32 bits.
uint32_t roundUp(uint64_t n, uint32_t unit) { return static_cast<uint32_t>((n + unit - 1) / unit * unit); }

// ---- Settings ----------------------------------------------------------------------------

// False when the variable is not set (or too long for any value it could take).
bool readEnv(const char* name, char* buffer, DWORD capacity) {
  DWORD n = GetEnvironmentVariableA(name, buffer, capacity);
  // On success the call returns the length without the terminator; when the buffer is too small it
  // returns the size needed, which is at least the capacity. An empty value gives 0 and so counts
  // as not set.
  if (n == 0 || n >= capacity) {
    buffer[0] = 0;
    return false;
  }
  return true;
}

// Decimal digits, nothing else; out of 32 bits counts as not set.
bool parseDecimal(const char* text, uint32_t& value) {
  if (!*text) return false;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint32_t>(*p - '0');
    // Testing after each digit keeps the number within 32 bits before the next multiplication, so
    // the 64-bit value cannot overflow however long the text is. The caller's variable is written
    // only on success.
    if (v > 0xFFFFFFFFull) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// Decimal digits with an optional K, M or G.
bool parseSize(const char* text, uint32_t& value) {
  uint64_t v = 0;
  const char* p = text;
  if (*p < '0' || *p > '9') return false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<uint32_t>(*p - '0');
    if (v > 0xFFFFFFFFull) return false;
  }
  switch (*p) {
    case 0:
      break;
    case 'k':
    case 'K':
      v <<= 10;
      ++p;
      break;
    case 'm':
    case 'M':
      v <<= 20;
      ++p;
      break;
    case 'g':
    case 'G':
      v <<= 30;
      ++p;
      break;
    default:
      return false;
  }
  // Catches text after the suffix and results beyond 32 bits: "64K" gives 65536 and "3G"
  // 3221225472, while "4G" and "64KB" are refused.
  if (*p || v > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// Only the first letter counts: T or t means on and any other value, "1" included, means off. The
// fallback is used only when the variable is unset, empty or too long.
bool envSwitch(const char* name, bool fallback) {
  char text[64];
  if (!readEnv(name, text, sizeof text)) return fallback;
  return text[0] == 'T' || text[0] == 't';
}

bool envSize(const char* name, uint32_t& value) {
  char text[64];
  return readEnv(name, text, sizeof text) && parseSize(text, value);
}

bool envDecimal(const char* name, uint32_t& value) {
  char text[64];
  return readEnv(name, text, sizeof text) && parseDecimal(text, value);
}

// Gives 0 to 255, or -1 when the variable is unset or out of range. Callers test for 0 or more, so
// a fill byte of 0 remains a valid choice.
int envByte(const char* name) {
  uint32_t v;
  return envDecimal(name, v) && v <= 255 ? static_cast<int>(v) : -1;
}

// Read at every buddy free, so that it can be switched while the process runs.
bool resetBuddy() {
  char text[16];
  if (!readEnv("KX_HEAP_RESET_BUDDY", text, sizeof text)) return false;
  // Unlike the other switches this one wants the whole word, "true" or "t" in either case.
  return lstrcmpiA(text, "true") == 0 || lstrcmpiA(text, "t") == 0;
}

// A variable that is unset or cannot be parsed leaves the setting's earlier value alone. The rest
// of the start depends on these values, so they are read before the slots are set up.
void readSettings(Settings& s, uint32_t processors) {
  uint32_t v;
  if (envSize("KX_HEAP_SIZE", v)) s.heapSize = v;
  s.maxSlot = processors > 0 ? processors - 1 : 0;
  if (envDecimal("KX_HEAP_MP_MAX_SLOT", v)) s.maxSlot = v;
  // The cap holds for the processor count and the variable alike, because the slot number indexes
  // a fixed array of kMaxSlots entries.
  s.maxSlot = std::min<uint32_t>(s.maxSlot, kMaxSlots - 1);
  if (envDecimal("KX_HEAP_MP_MAX_SIZE", v)) s.mpMaxSize = v;
  if (envSize("KX_POOL_THRESHOLD", v)) s.poolThreshold = v;
  if (envSize("KX_MEMLOW_WARNING_THRESHOLD", v)) s.memLowThreshold = v;
  s.debug = envSwitch("KX_HEAP_DEBUG", false);
  s.check = envSwitch("KX_HEAP_CHECK", false);
  s.trace = envSwitch("KX_HEAP_TRACE", false);
  s.showFullPath = envSwitch("KX_HEAP_SHOW_FULL_PATH", false);
  s.checkGuardSuffix = envSwitch("KX_HEAP_CHECK_GUARD_SUFFIX", true);
  if (envDecimal("KX_HEAP_CHECK_INTERVAL", v)) s.checkInterval = std::max<uint32_t>(v, 1);
  s.allocInit = envByte("KX_HEAP_ALLOC_INIT");
  s.freeFill = envByte("KX_HEAP_FREE_FILL");
  if (envDecimal("KX_HEAP_PRINT_SIZEINDEX", v) && v < kMaxClasses) s.printSizeIndex = static_cast<int>(v);
  s.poolCheck = envSwitch("KX_HEAP_POOL_CHECK", false);
  s.logOverwrite = envSwitch("KX_HEAP_LOGFILE_OVERWRITE", true);
  s.resetBuddyAtStart = resetBuddy();
}

// ---- Size classes ----------------------------------------------------------------------

void buildClasses(Heap& h) {
  // Small classes alternate between one and a half times and twice a power of two. With 4 KB pages
  // they run 8, 12, 16, 24, 32 up to 6144, and 8192 at index 20 is the first buddy class. From
  // there each class is the sum of the two before it: 8192, 12288, 20480, 32768. That sum lets a
  // buddy block split into exactly the two next smaller classes.
  uint64_t twoP = 2ull * h.pageSize;
  int n = 0;
  auto add = [&](uint64_t size) { h.classSize[n++] = static_cast<uint32_t>(size); };
  add(8);
  add(12);
  add(16);
  for (uint64_t p = 16; p < twoP; p *= 2) {
    add(p * 3 / 2);
    add(p * 2);
  }
  h.smallClasses = n - 1;  // the class of 2 x P is the first buddy class
  h.threshold = static_cast<uint32_t>(twoP);
  add(twoP * 3 / 2);
  // The smallest block that splits into two buddy classes, 20480 = 12288 + 8192 with 4 KB pages.
  // Anything smaller has no pair of buddy classes that adds up to it.
  h.splitLimit = static_cast<uint32_t>(twoP + twoP * 3 / 2);
  while (h.classSize[n - 1] <= 2000000000u && n < kMaxClasses) add(uint64_t(h.classSize[n - 1]) + h.classSize[n - 2]);
  h.classCount = n;
  h.maxSize = h.classSize[n - 1];
}

// The smallest class of at least `size` bytes, or -1.
int classAtLeast(const Heap& h, uint64_t size) {
  const uint32_t* end = h.classSize + h.classCount;
  // The class table ascends, so a binary search does: 17 bytes find the class of 24, and 24 bytes
  // find it too.
  const uint32_t* it = std::lower_bound(h.classSize, end, size, [](uint32_t c, uint64_t s) { return c < s; });
  return it == end ? -1 : static_cast<int>(it - h.classSize);
}

// ---- Thread slots ------------------------------------------------------------------------

uint32_t threadSlot(Heap& h, int cls) {
  // Returns the slot whose free lists this thread should use, so that threads seldom meet at one
  // lock. Buddy classes and a heap with a single slot need no choice and use slot 0.
  if (cls > h.largestSlotClass || h.slotCount == 1) return 0;
  uint32_t tid = GetCurrentThreadId();
  uint32_t stamp = h.stampCounter.fetch_add(1, std::memory_order_relaxed) + 1;
  // The counter has wrapped; it is restarted at 1 so that 0 is not given out as a stamp.
  if (stamp == 0) {
    h.stampCounter.store(1, std::memory_order_relaxed);
    stamp = 1;
  }
  uint32_t hint = t_slot;
  if (hint < h.slotCount && h.slots[hint].owner.load(std::memory_order_relaxed) == tid) {
    h.slots[hint].stamp.store(stamp, std::memory_order_relaxed);
    return hint;
  }
  // The hint failed, so look for a slot this thread already owns and otherwise take over the least
  // recently stamped one. Two threads may end up in one slot without harm, because the slot's
  // lists have locks of their own and the header records which slot a block came from.
  uint32_t oldest = 0;
  for (uint32_t i = 0; i < h.slotCount; ++i) {
    if (h.slots[i].owner.load(std::memory_order_relaxed) == tid) {
      oldest = i;
      break;
    }
    if (h.slots[i].stamp.load(std::memory_order_relaxed) < h.slots[oldest].stamp.load(std::memory_order_relaxed))
      oldest = i;
  }
  h.slots[oldest].owner.store(tid, std::memory_order_relaxed);
  h.slots[oldest].stamp.store(stamp, std::memory_order_relaxed);
  t_slot = oldest;
  return oldest;
}

// ---- Virtual memory ------------------------------------------------------------------------

uint8_t* allocVM(uint32_t size) {
  // Reserves address space without committing any of it. The list entry comes from the process
  // heap, not from this heap, and stopHeap walks that list to release the ranges.
  Heap& h = heap();
  lowMemoryCheck();
  void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
  auto* r = p ? static_cast<Reservation*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Reservation))) : nullptr;
  if (!r) {
    // A range without a list entry could not be found again at shutdown, so it is given back at
    // once.
    if (p) VirtualFree(p, 0, MEM_RELEASE);
    exceptionReport("allocVM(%lu) failed", static_cast<unsigned long>(size));
    return nullptr;
  }
  r->base = static_cast<uint8_t*>(p);
  r->size = size;
  {
    Guard g(h.vmLock);
    r->next = h.reservations;
    h.reservations = r;
  }
  h.reservedBytes.fetch_add(size, std::memory_order_relaxed);
  markRange(g_reservedUnits, kReserveUnit, reinterpret_cast<uintptr_t>(p), size, true);
  if (tracing()) logf("%p  allocVM(%lu)", p, static_cast<unsigned long>(size));
  return static_cast<uint8_t*>(p);
}

// ---- Buddy system -------------------------------------------------------------------------

BuddyBlock* newDescriptor(Heap& h) {  // under the buddy lock
  // Descriptors are handed out in order from zero-filled chunks and are not freed one by one; the
  // chunks live until the heap stops. The zero fill is relied on: a new block has no buddy, no
  // children, nothing committed and is not in use.
  if (!h.chunks || h.chunks->used == std::size(h.chunks->blocks)) {
    auto* c = static_cast<DescriptorChunk*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(DescriptorChunk)));
    if (!c) return nullptr;
    c->next = h.chunks;
    h.chunks = c;
  }
  return &h.chunks->blocks[h.chunks->used++];
}

// The descriptor tree of a block of class `cls`, down to the blocks that are never split.
BuddyBlock* newBuddyTree(Heap& h, int cls, uint8_t* address, BuddyBlock* parent) {
  BuddyBlock* b = newDescriptor(h);
  if (!b) return nullptr;
  b->size = h.classSize[cls];
  b->cls = static_cast<uint32_t>(cls);
  b->address = address;
  b->parent = parent;
  // Builds the whole tree in advance, so splitting later needs no memory. With 4 KB pages 32768
  // becomes 20480 at the lower address and 12288 after it; the 20480 becomes 12288 and 8192, and
  // those stay leaves.
  if (b->size >= h.splitLimit) {
    b->left = newBuddyTree(h, cls - 1, address, b);
    b->right = b->left ? newBuddyTree(h, cls - 2, address + h.classSize[cls - 1], b) : nullptr;
    if (!b->right) {
      b->left = nullptr;  // no descriptors left: the block stays whole
    } else {
      b->left->buddy = b->right;
      b->right->buddy = b->left;
    }
  }
  return b;
}

void pushFree(Heap& h, BuddyBlock* b) {  // under the buddy lock
  // Adds at the head, so the block freed last is used first. The caller clears the in-use mark
  // itself.
  b->prev = nullptr;
  b->next = h.buddyFree[b->cls];
  if (b->next) b->next->prev = b;
  h.buddyFree[b->cls] = b;
  ++h.buddyFreeCount[b->cls];
}

void unlinkFree(Heap& h, BuddyBlock* b) {  // under the buddy lock
  if (b->prev) b->prev->next = b->next;
  else h.buddyFree[b->cls] = b->next;
  if (b->next) b->next->prev = b->prev;
  // The links are cleared because allocBuddyBlock takes a leftover link as proof that a block is
  // still on a free list.
  b->prev = b->next = nullptr;
  --h.buddyFreeCount[b->cls];
}

void initBuddySystem(uint8_t* range, uint32_t size) {
  Heap& h = heap();
  if (tracing())
    logf("%p  initBuddySystem (heap size %lu)", static_cast<void*>(range), static_cast<unsigned long>(size));
  // Cuts the range greedily into the largest classes that fit. With 4 KB pages 65536 becomes 53248
  // and then 12288, with nothing left; a single remaining page is too small for a buddy class and
  // is counted as waste.
  uint8_t* p = range;
  uint32_t left = size;
  for (;;) {
    int cls = classAtLeast(h, uint64_t(left) + 1) - 1;  // the largest class that fits
    // The search gives a negative index when nothing is left or when the rest exceeds the largest
    // class. Trying the largest class suits both: it is too big for an empty rest, which ends the
    // loop, and right for a huge one.
    if (cls < 0) cls = h.classCount - 1;
    if (h.classSize[cls] > left || cls < h.smallClasses) break;
    BuddyBlock* b;
    {
      Guard g(h.buddyLock);
      b = newBuddyTree(h, cls, p, nullptr);
      // Without a descriptor the loop ends, and the rest of the range goes into the waste counters
      // below.
      if (!b) break;
      pushFree(h, b);
    }
    if (tracing()) logf("%p  newBuddyBlock (size %lu)", static_cast<void*>(p), static_cast<unsigned long>(b->size));
    p += b->size;
    left -= b->size;
  }
  if (left) {
    Guard g(h.buddyLock);
    h.buddyWasteBytes += left;
    ++h.buddyWasteCount;
  }
}

bool reserveAndCarve(uint32_t size) {
  Heap& h = heap();
  // Whole pages only, because blocks are committed and decommitted by the page.
  size = roundUp(size, h.pageSize);
  uint8_t* range = allocVM(size);
  if (!range) return false;
  initBuddySystem(range, size);
  return true;
}

// The list must not be empty. Marking the block under the same lock keeps a buddy that is being
// freed from merging with it.
BuddyBlock* takeFree(Heap& h, int cls) {  // under the buddy lock
  BuddyBlock* b = h.buddyFree[cls];
  unlinkFree(h, b);
  b->inUse = 1;
  return b;
}

}  // namespace

// ---- Shared entry points -------------------------------------------------------------------

Heap& heap() { return *g_heap; }

uint32_t committedFor(uint32_t bytes) { return roundUp(bytes, heap().pageSize); }

void spinAcquire(uint32_t& lockWord) {
  // The lock is a plain word inside other structures, so while threads compete for it every access
  // has to go through an atomic_ref.
  std::atomic_ref<uint32_t> w(lockWord);
  if (w.exchange(1, std::memory_order_acquire) == 0) return;
  if (w.exchange(1, std::memory_order_acquire) == 0) return;
  for (;;) {
    // Waits 1, 2, 4 up to 1024 pauses between attempts and then yields the processor. The plain
    // load before the exchange keeps waiting threads from pulling the cache line away from the
    // holder.
    for (uint32_t n = 1; n <= 1024; n *= 2) {
      for (uint32_t i = 0; i < n; ++i) __builtin_ia32_pause();
      if (w.load(std::memory_order_relaxed) == 0 && w.exchange(1, std::memory_order_acquire) == 0) return;
    }
    SwitchToThread();
  }
}

int classOf(uint64_t size) {
  Heap& h = heap();
  // Sizes come as 64-bit values, so adding the reserve cannot wrap and slip a huge request past
  // the limit.
  if (size + kLargeReserve > h.maxSize) return -1;
  // A small class holds the user's bytes alone, since prefix and guard are carved in addition to
  // it; a buddy class has to hold the reserve as well. So 6144 bytes stay in the class of 6144 as
  // long as they and the reserve are below the threshold, while 7000 bytes already get the first
  // buddy class of 8192 (4 KB pages).
  if (size + kLargeReserve < h.threshold) return classAtLeast(h, size);
  return classAtLeast(h, size + kLargeReserve);
}

int classAtLeastSize(uint64_t size) { return classAtLeast(heap(), size); }

bool isHeapMemory(const void* address, uint32_t length) {
  return allMarked(g_committedPages, kBitPage, reinterpret_cast<uintptr_t>(address), length);
}

bool isHeapBlock(const void* user) {
  auto a = reinterpret_cast<uintptr_t>(user);
  // The lower bound keeps the header address from wrapping below zero. A true answer means that
  // the eight bytes from the header on are committed, not that a live block starts here; callers
  // still check the header word.
  return a >= 64 && (a & 3) == 0 && isHeapMemory(static_cast<const uint8_t*>(user) + kOffHeader, 8);
}

bool isReservedByHeap(const void* address) {
  return allMarked(g_reservedUnits, kReserveUnit, reinterpret_cast<uintptr_t>(address), 1);
}

bool isReadable(const void* address, size_t length) {
  if (length == 0) return true;
  // The heap's own pages are answered from the bitmap, which is far cheaper than asking the
  // system.
  if (isHeapMemory(address, static_cast<uint32_t>(length))) return true;
  auto p = reinterpret_cast<uintptr_t>(address);
  uintptr_t end = p + length;
  if (end < p) return false;
  while (p < end) {
    MEMORY_BASIC_INFORMATION mbi;
    if (!VirtualQuery(reinterpret_cast<void*>(p), &mbi, sizeof mbi)) return false;
    if (mbi.State != MEM_COMMIT || (mbi.Protect & (PAGE_NOACCESS | PAGE_GUARD))) return false;
    // One query covers a run of pages with equal attributes, so the walk jumps to the end of that
    // region, not page by page.
    p = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
  }
  return true;
}

bool commitVM(void* address, uint32_t length) {
  Heap& h = heap();
  if (length == 0) return true;
  // The pages are committed before their bits are set, so a thread that sees a bit can already
  // read the page.
  if (!VirtualAlloc(address, length, MEM_COMMIT, PAGE_READWRITE)) {
    exceptionReport("commitVM(%lu) failed", static_cast<unsigned long>(length));
    return false;
  }
  h.committedBytes.fetch_add(length, std::memory_order_relaxed);
  markRange(g_committedPages, kBitPage, reinterpret_cast<uintptr_t>(address), length, true);
  if (tracing()) logf("%p  commitVM(%lu)", address, static_cast<unsigned long>(length));
  return true;
}

void decommitVM(void* address, uint32_t length) {
  Heap& h = heap();
  // A length of 0 must not reach VirtualFree: with the base address of a reservation, MEM_DECOMMIT
  // and size 0 mean the whole reservation.
  if (length == 0) return;
  // The bits go first, the reverse of the order in commitVM, so the bitmap does not promise pages
  // that are already gone.
  markRange(g_committedPages, kBitPage, reinterpret_cast<uintptr_t>(address), length, false);
  if (!VirtualFree(address, length, MEM_DECOMMIT)) {
    errorReport("VirtualFree(MEM_DECOMMIT) Failed");
    fatal(nullptr);
    return;
  }
  h.committedBytes.fetch_sub(length, std::memory_order_relaxed);
  if (tracing()) logf("%p  decommitVM(%lu)", address, static_cast<unsigned long>(length));
}

namespace {

// Gives every cached large block back to the buddy system; false when there was none.
bool emptyCache();

}  // namespace

BuddyBlock* allocBuddyBlock(int cls, bool takeUnsplittable) {
  Heap& h = heap();
  for (;;) {
    BuddyBlock* b = nullptr;
    {
      Guard g(h.buddyLock);
      // Each pass takes a block of the class or splits one larger block and looks again. With 4 KB
      // pages, 12288 wanted and only 53248 free, the first pass makes 32768 and 20480, the second
      // splits the 20480 into 12288 and 8192, and the third takes the 12288.
      while (!b) {
        if (h.buddyFree[cls]) {
          b = takeFree(h, cls);
          break;
        }
        int larger = -1;
        // The smallest class with a splittable block is chosen, which keeps large blocks whole. A
        // block without children is passed over, however large.
        for (int j = cls + 1; j < h.classCount && larger < 0; ++j)
          for (BuddyBlock* x = h.buddyFree[j]; x; x = x->next)
            if (x->left) {
              larger = j;
              if (x != h.buddyFree[j]) {  // bring it to the head
                unlinkFree(h, x);
                pushFree(h, x);
              }
              break;
            }
        if (larger < 0) {
          // Only carve allows this, because it reads the real size from the descriptor. allocLarge
          // records the requested class in the block's header, so it needs a block of exactly that
          // class.
          if (takeUnsplittable)
            for (int j = cls + 1; j < h.classCount && !b; ++j)
              if (h.buddyFree[j]) b = takeFree(h, j);
          break;
        }
        // The parent stays marked as in use while it is split. The merge in returnBuddyBlock
        // expects that mark and clears it.
        BuddyBlock* parent = takeFree(h, larger);
        pushFree(h, parent->left);
        pushFree(h, parent->right);
        if (tracing())
          logf("%p  buddy split (size %lu -> %lu:%lu @ %p:%p)", static_cast<void*>(parent->address),
               static_cast<unsigned long>(parent->size), static_cast<unsigned long>(parent->left->size),
               static_cast<unsigned long>(parent->right->size), static_cast<void*>(parent->left->address),
               static_cast<void*>(parent->right->address));
      }
      if (b) {
        if (b->prev || b->next || h.buddyFree[b->cls] == b) {
          misuse(nullptr, "newBuddyBlock(%p) - block is still in free list", static_cast<void*>(b->address));
          return nullptr;
        }
        if (!b->inUse) {
          misuse(nullptr, "newBuddyBlock(%p) - block is not marked as in use", static_cast<void*>(b->address));
          return nullptr;
        }
        h.buddyInUse[b->cls].fetch_add(1, std::memory_order_relaxed);
      }
    }
    if (b) {
      if (tracing())
        logf("%p  allocBuddyBlock (size %lu)", static_cast<void*>(b->address), static_cast<unsigned long>(b->size));
      return b;
    }
    // Cached blocks may merge into what is asked for before more is reserved.
    if (emptyCache()) continue;
    // Small requests still reserve 64 KB, the unit in which Windows places reservations. The loop
    // then finds the new blocks on the free lists.
    if (!reserveAndCarve(std::max<uint32_t>(h.classSize[cls], 65536))) return nullptr;
  }
}

namespace {

// Decommits a block that is no longer counted in use and gives it back to its class,
// merging it with its free buddies.
void returnBuddyBlock(BuddyBlock* block);

}  // namespace

void freeBuddyBlock(BuddyBlock* block) {
  // The count drops here and not in returnBuddyBlock, because blocks leaving the cache were
  // already taken off it when they went in.
  heap().buddyInUse[block->cls].fetch_sub(1, std::memory_order_relaxed);
  returnBuddyBlock(block);
}

// Takes no lock itself, so the cache must not change while it counts.
uint32_t cachedBlocksOf(const Heap& h, int cls) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < h.cacheCount; ++i) n += h.cache[i]->cls == static_cast<uint32_t>(cls);
  return n;
}

namespace {

void returnBuddyBlock(BuddyBlock* block) {
  Heap& h = heap();
  // The fill has to come before the decommit, after which the bytes can no longer be written.
  if (block->committed && resetBuddy()) std::memset(block->address, 0xEE, block->committed);
  decommitVM(block->address, block->committed);
  block->committed = 0;
  if (tracing())
    logf("%p  freeBuddyBlock (size %lu)", static_cast<void*>(block->address), static_cast<unsigned long>(block->size));
  Guard g(h.buddyLock);
  BuddyBlock* x = block;
  // Climbs while the buddy is free too. Freeing a 12288 whose 8192 buddy is free gives 20480; if
  // the 32768 beside that is free as well, the result is the 53248 they came from. Only the final
  // block goes on a free list.
  for (;;) {
    if (!x->inUse) {
      misuse(nullptr, "freeBuddyBlock(%p) - block was not in use", static_cast<void*>(x->address));
      return;
    }
    x->inUse = 0;
    BuddyBlock* y = x->buddy;
    // A root has no buddy, and a buddy that is allocated, split or cached still carries its in-use
    // mark; each ends the merge.
    if (!y || y->inUse) break;
    unlinkFree(h, y);
    BuddyBlock* p = x->parent;
    if (tracing())
      logf("%p  buddy merge (size %lu <- %lu:%lu @ %p:%p)", static_cast<void*>(p->address),
           static_cast<unsigned long>(p->size), static_cast<unsigned long>(p->left->size),
           static_cast<unsigned long>(p->right->size), static_cast<void*>(p->left->address),
           static_cast<void*>(p->right->address));
    x = p;
  }
  pushFree(h, x);
}

// ---- Large-block cache ---------------------------------------------------------------------

// A program that frees a large block and soon asks for one of the same size again (a
// buffer per row or per file) would pay a commit, a decommit and the page faults each
// time. The last few freed large blocks therefore stay committed and off the free lists;
// the oldest is decommitted when the cache is full, and all of them before more address
// space is reserved. A block reaches the buddy system's free (fill, decommit, merge) only
// when it leaves the cache, so KX_HEAP_RESET_BUDDY is read then; set when the heap starts,
// it turns the cache off and every freed block is filled and decommitted at once. (Reading
// the variable at every free would cost twenty times the rest of the free.)
bool cacheable(const Heap& h, const BuddyBlock* b) {
  // Blocks too small to split are left out, and so are those above the cache's own size limit.
  return !h.settings.resetBuddyAtStart && b->size >= h.splitLimit && b->size <= kCacheLargestBlock;
}

// Keeps a freed large block; false when it is not for the cache.
bool cacheBlock(BuddyBlock* b) {
  Heap& h = heap();
  if (!cacheable(h, b)) return false;
  BuddyBlock* evicted[kCacheBlocks];
  uint32_t n = 0;
  {
    Guard g(h.buddyLock);
    // Entry 0 is the oldest. One large block may push out several, each one until both the count
    // and the byte limit hold. kCacheLargestBlock must not exceed kCacheBytes, or the loop would
    // go on with an empty cache.
    while (h.cacheCount == kCacheBlocks || h.cacheBytes + b->committed > kCacheBytes) {
      evicted[n++] = h.cache[0];
      h.cacheBytes -= h.cache[0]->committed;
      std::memmove(h.cache, h.cache + 1, --h.cacheCount * sizeof h.cache[0]);
    }
    // The block keeps its in-use mark, which stops its buddy from merging with it while it waits
    // here.
    h.cache[h.cacheCount++] = b;
    h.cacheBytes += b->committed;
    h.buddyInUse[b->cls].fetch_sub(1, std::memory_order_relaxed);
  }
  // Done after the guard has ended, because returnBuddyBlock takes the same lock.
  for (uint32_t i = 0; i < n; ++i) returnBuddyBlock(evicted[i]);
  return true;
}

// The most recently freed cached block of the class, counted in use again; or null.
BuddyBlock* takeCached(Heap& h, int cls) {
  Guard g(h.buddyLock);
  // Searches from the newest end. The block comes back with its pages still committed, so
  // allocLarge commits or drops only the difference.
  for (uint32_t i = h.cacheCount; i-- > 0;) {
    BuddyBlock* b = h.cache[i];
    if (b->cls != static_cast<uint32_t>(cls)) continue;
    h.cacheBytes -= b->committed;
    // The count is lowered inside the expression: with four entries and i = 1 it becomes 3, and
    // the two entries behind the gap move down.
    std::memmove(h.cache + i, h.cache + i + 1, (--h.cacheCount - i) * sizeof h.cache[0]);
    h.buddyInUse[cls].fetch_add(1, std::memory_order_relaxed);
    return b;
  }
  return nullptr;
}

bool emptyCache() {
  Heap& h = heap();
  BuddyBlock* blocks[kCacheBlocks];
  uint32_t n;
  {
    Guard g(h.buddyLock);
    n = h.cacheCount;
    // The list is copied out under the lock and returned after it, since returning a block locks
    // again and may merge.
    std::memcpy(blocks, h.cache, n * sizeof blocks[0]);
    h.cacheCount = 0;
    h.cacheBytes = 0;
  }
  for (uint32_t i = 0; i < n; ++i) returnBuddyBlock(blocks[i]);
  return n > 0;
}

// Commits or decommits the tail of a block so that exactly `length` bytes are committed.
bool commitExactly(BuddyBlock* b, uint32_t length) {
  // Lengths are page multiples. Going from 8192 to 20480 commits 12288 bytes at offset 8192; an
  // equal length does nothing. If the commit fails, the recorded length still tells the truth.
  if (length > b->committed) {
    if (!commitVM(b->address + b->committed, length - b->committed)) return false;
  } else if (length < b->committed) {
    decommitVM(b->address + length, b->committed - length);
  }
  b->committed = length;
  return true;
}

}  // namespace

namespace {

// True when `p` is the address of one of the heap's buddy descriptors.
bool isDescriptor(const Heap& h, const BuddyBlock* p) {
  // Checks a pointer read from a block's header before anyone follows it. It must lie in the used
  // part of a chunk and exactly at the start of an entry; the caller holds the buddy lock.
  for (const DescriptorChunk* c = h.chunks; c; c = c->next)
    if (p >= c->blocks && p < c->blocks + c->used) {
      auto offset = reinterpret_cast<const uint8_t*>(p) - reinterpret_cast<const uint8_t*>(c->blocks);
      return offset % sizeof(BuddyBlock) == 0;
    }
  return false;
}

// ---- Small blocks ------------------------------------------------------------------------

// Carves k bytes from the current small-block region, making a new region when needed;
// counts the block in use in its slot list.
uint8_t* carve(Heap& h, uint32_t k, SlotClass& counters) {
  // Hands out bytes by moving a mark through one region shared by all slots. When the rest is too
  // short, a new region is fetched without holding the region lock and the loop tries again, since
  // another thread may have used or replaced the region meanwhile.
  for (;;) {
    int previousClass;
    {
      Guard g(h.regionLock);
      if (h.regionStart && h.regionSize - h.regionUsed >= k) {
        uint8_t* p = h.regionStart + h.regionUsed;
        h.regionUsed += k;
        h.smallBlockBytes.fetch_add(k, std::memory_order_relaxed);
        h.smallUnusedBytes.fetch_sub(k, std::memory_order_relaxed);
        counters.inUse.fetch_add(1, std::memory_order_relaxed);
        return p;
      }
      previousClass = h.regionClass;
    }
    int cls = previousClass;
    // A region should hold at least a hundred blocks of this size. With 4 KB pages k = 1000 asks
    // for 100,000 bytes and gets the class of 139264, while k = 24 asks for 2400 and is raised to
    // the first buddy class. The previous class is used again while it is large enough.
    if (cls < 0 || h.classSize[cls] < 100ull * k) cls = std::max(classAtLeast(h, 100ull * k), h.smallClasses);
    BuddyBlock* b = allocBuddyBlock(cls, true);
    if (!b) return nullptr;
    if (!commitVM(b->address, b->size)) {
      freeBuddyBlock(b);
      return nullptr;
    }
    b->committed = b->size;
    Guard g(h.regionLock);
    // What remained of the earlier region is not handed out any more and stays in the unused-bytes
    // count.
    h.regionStart = b->address;
    h.regionUsed = 0;
    h.regionSize = b->size;
    h.regionClass = static_cast<int>(b->cls);
    h.smallUnusedBytes.fetch_add(b->size, std::memory_order_relaxed);
    h.smallRegions.fetch_add(1, std::memory_order_relaxed);
  }
}

uint8_t* allocSmall(Heap& h, int cls, uint32_t slot, bool debug) {
  // Takes the block freed last in this slot and carves a new one only when the list is empty.
  // Debug blocks have a list of their own, because their longer prefix and their guard make them a
  // different shape.
  SlotClass& sc = h.slots[slot].cls[cls];
  uint8_t* user;
  {
    Guard g(sc.lock);
    uint8_t*& list = debug ? sc.debugFreeList : sc.freeList;
    user = list;
    if (user) {
      // While a block is free its link word holds the next free block; in use the same word holds
      // the parent.
      list = ptrAt<uint8_t>(user, kOffLink);
      sc.freeCount.fetch_sub(1, std::memory_order_relaxed);
      sc.inUse.fetch_add(1, std::memory_order_relaxed);
    }
  }
  if (user) return user;
  uint32_t prefix = debug ? kDebugPrefix : kSmallPrefix;
  uint8_t* base = carve(h, h.classSize[cls] + prefix + (debug ? kGuardSize : 0), sc);
  return base ? base + prefix : nullptr;
}

uint8_t* allocLarge(Heap& h, int cls, uint64_t size, bool debug, BuddyBlock*& descriptor) {
  BuddyBlock* b = takeCached(h, cls);
  if (!b) b = allocBuddyBlock(cls, false);
  if (!b) return nullptr;
  // The class decides how much address space the block takes, but only the pages for this size and
  // the reserve are committed.
  if (!commitExactly(b, roundUp(size + kLargeReserve, h.pageSize))) {
    freeBuddyBlock(b);
    return nullptr;
  }
  descriptor = b;
  return b->address + (debug ? kDebugPrefix : kLargePrefix);
}

// Puts the block's sequence number twice right behind the user's bytes, so the sequence must be
// stored first. The copies go through memcpy because the end need not be aligned.
void writeGuard(void* user, uint32_t size) {
  uint32_t seq = word(user, kOffSequence);
  uint8_t* end = static_cast<uint8_t*>(user) + size;
  std::memcpy(end, &seq, 4);
  std::memcpy(end + 4, &seq, 4);
}

SpinLock& parentLock(void* parent) {
  // Many parents share a fixed number of locks. Two different parents can map to the same one, so
  // no code may hold two parent locks at once.
  uint32_t index = ((toWord(parent) - 16) / 16) % kParentLocks;
  return heap().parentLocks[index];
}

// Adds `child` (which has no parent) to the head of the parent's children.
void linkChild(void* parent, void* child) {
  {
    Guard g(parentLock(parent));
    // In a block without a parent this word is the head of its child list; in a child the same
    // word is the next sibling. That is why families are kept one level deep.
    void* first = ptrAt<void>(parent, kOffNextSibling);
    word(child, kOffPrevSibling) = 0;
    word(child, kOffNextSibling) = toWord(first);
    if (first) word(first, kOffPrevSibling) = toWord(child);
    word(parent, kOffNextSibling) = toWord(child);
    word(child, kOffLink) = toWord(parent);
  }
  // The pool's size grows by the child's whole class, not its requested size, so the child's
  // header has to be written before it is linked.
  if (isPoolRecord(parent)) addPoolSize(parent, heap().classSize[headerClass(word(child, kOffHeader))]);
}

void unlinkChild(void* parent, void* child) {
  {
    Guard g(parentLock(parent));
    void* prev = ptrAt<void>(child, kOffPrevSibling);
    void* next = ptrAt<void>(child, kOffNextSibling);
    if (prev) word(prev, kOffNextSibling) = toWord(next);
    else if (ptrAt<void>(parent, kOffNextSibling) == child) word(parent, kOffNextSibling) = toWord(next);
    if (next) word(next, kOffPrevSibling) = toWord(prev);
    word(child, kOffPrevSibling) = 0;
    word(child, kOffNextSibling) = 0;
    word(child, kOffLink) = 0;
  }
  uint32_t header = word(child, kOffHeader);
  // A child already marked free no longer carries its class, so nothing can be subtracted for it.
  if (header != kFreeWord && isPoolRecord(parent)) addPoolSize(parent, -int64_t(heap().classSize[headerClass(header)]));
}

// The top of a block's family: adopting into a block that has a parent adopts into
// that parent, since a child's sibling word cannot also hold children of its own.
void* familyRoot(void* block) {
  // Linking always uses the root, so one step is normally enough; the limit of 64 ends the walk if
  // damaged links form a circle.
  for (int depth = 0; depth < 64; ++depth) {
    uint32_t header = word(block, kOffHeader);
    void* up = ptrAt<void>(block, kOffLink);
    if (header == kFreeWord || !(header & kChildBit) || !up || !isHeapBlock(up)) return block;
    block = up;
  }
  return block;
}

void debugListInsert(Heap& h, void* user) {
  // The list of live debug blocks runs through words in their own prefixes, guarded by the global
  // lock together with its count.
  Guard g(h.globalLock);
  word(user, kOffDebugPrev) = 0;
  word(user, kOffDebugNext) = toWord(h.debugList);
  if (h.debugList) word(h.debugList, kOffDebugPrev) = toWord(user);
  h.debugList = static_cast<uint8_t*>(user);
  ++h.debugBlocks;
}

void debugListRemove(Heap& h, void* user) {
  Guard g(h.globalLock);
  void* prev = ptrAt<void>(user, kOffDebugPrev);
  void* next = ptrAt<void>(user, kOffDebugNext);
  if (prev) word(prev, kOffDebugNext) = toWord(next);
  else if (h.debugList == user) h.debugList = static_cast<uint8_t*>(next);
  if (next) word(next, kOffDebugPrev) = toWord(prev);
  word(user, kOffDebugPrev) = word(user, kOffDebugNext) = 0;
  --h.debugBlocks;
}

bool adoptBlock(void* child, void* parent);

// Frees a block; false when the block was refused (a report was written).
bool freeChecked(void* user);

void freeChildren(Heap& h, void* parent) {
  // The head is read afresh in each round, because freeing a child unlinks it from this parent and
  // the next one moves up.
  for (;;) {
    void* child;
    {
      Guard g(parentLock(parent));
      child = ptrAt<void>(parent, kOffNextSibling);
    }
    if (!child) return;
    if (!isHeapBlock(child) || word(child, kOffHeader) == kFreeWord) {
      unlinkChild(parent, child);
      if (!h.settings.poolCheck) misuse(child, "free: block was previously freed");
      continue;
    }
    // A child that could not be freed is taken off the list all the same; left at the head, it
    // would be met again in every round.
    if (!freeChecked(child) && ptrAt<void>(parent, kOffNextSibling) == child) unlinkChild(parent, child);
  }
}

bool freeChecked(void* user) {
  Heap& h = heap();
  if (!user) return true;
  if (!isHeapBlock(user)) {
    // Inside a reservation but not committed: the header's page was decommitted, which is what
    // happens when a large block leaves the heap.
    if (isReservedByHeap(user)) return misuse(user, "free: block was previously freed");
    return misuse(nullptr, "free: block is not a heap block (address: %p)", user);
  }
  uint32_t header = word(user, kOffHeader);
  if (header == kFreeWord) return misuse(user, "free: block was previously freed");
  uint32_t cls = headerClass(header);
  if (cls >= static_cast<uint32_t>(h.classCount))
    return misuse(user, "free: block is not a heap block (address: %p)", user);
  bool debugBlock = header & kDebugBit;
  // A debug block that fails its check is refused before anything is unlinked, so the lists stay
  // as they were.
  if (debugBlock && !checkBlock(user)) return false;
  if (debugBlock && h.settings.freeFill >= 0) std::memset(user, h.settings.freeFill, word(user, kOffCurrentSize));
  trace("free", user);
  if (debugBlock) debugListRemove(h, user);
  if (debugBlock && static_cast<int>(cls) == h.settings.printSizeIndex) logf("%s%p", "f", user);

  // A block without the child bit has its memory pool in the link word, and the pool code takes it
  // back.
  if (!(header & kChildBit)) {
    void* owner = ptrAt<void>(user, kOffLink);
    if (owner && isHeapBlock(owner) && isPoolRecord(owner)) {
      freePoolBlock(user);
      return true;
    }
    return misuse(user, "free: block has no child header, parent is not memory pool");
  }
  // With a parent, the sibling word leads to brothers that must survive, so only a block without
  // one frees what hangs on that word.
  void* parent = ptrAt<void>(user, kOffLink);
  if (parent) unlinkChild(parent, user);
  else freeChildren(h, user);

  if (static_cast<int>(cls) < h.smallClasses) {
    // The block returns to the slot it was allocated from, whichever thread frees it, so that
    // slot's counters stay balanced.
    uint32_t slot = headerSlot(header);
    if (slot >= kMaxSlots) return misuse(user, "free: block is not a heap block (address: %p)", user);
    SlotClass& sc = h.slots[slot].cls[cls];
    Guard g(sc.lock);
    uint8_t*& list = debugBlock ? sc.debugFreeList : sc.freeList;
    // The free word is what makes a second free or an adoption of this block recognisable later.
    word(user, kOffHeader) = kFreeWord;
    word(user, kOffLink) = toWord(list);
    list = static_cast<uint8_t*>(user);
    sc.inUse.fetch_sub(1, std::memory_order_relaxed);
    sc.freeCount.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  BuddyBlock* b = (header & kLargeBit) ? ptrAt<BuddyBlock>(user, kOffDescriptor) : nullptr;
  uint32_t userOffset = debugBlock ? kDebugPrefix : kLargePrefix;
  {
    Guard g(h.buddyLock);
    // The descriptor pointer comes from memory the program could have overwritten, so it must be a
    // real descriptor whose block starts at exactly this user address.
    if (b && (!isDescriptor(h, b) || b->address + userOffset != user)) b = nullptr;
  }
  if (!b) return misuse(user, "free: missing large header");
  // Written before the block is given away: a cached block keeps its page and a second free finds
  // this word, while a block that leaves the heap is decommitted and could no longer be written.
  word(user, kOffHeader) = kFreeWord;
  if (!cacheBlock(b)) freeBuddyBlock(b);
  return true;
}

}  // namespace

// The heap's own limits of a block: current size, minimum, maximum.
bool blockLimits(void* user, uint32_t& current, uint32_t& minimum, uint32_t& maximum) {
  Heap& h = heap();
  if (!isHeapBlock(user)) return false;
  uint32_t header = word(user, kOffHeader);
  if (header == kFreeWord) return false;
  uint32_t cls = headerClass(header);
  if (cls >= static_cast<uint32_t>(h.classCount)) return false;
  // One byte more than the next smaller class holds; the smallest class starts at 0.
  uint32_t below = cls == 0 ? 0 : h.classSize[cls - 1] + 1;
  // The large bit here means that the header has size words, which small debug blocks have too;
  // the class then tells how the limits are counted.
  if ((header & kChildBit) && (header & kLargeBit)) {
    current = word(user, kOffCurrentSize);
    if (static_cast<int>(cls) >= h.smallClasses) {
      maximum = h.classSize[cls] - kLargeReserve;
      // The smallest size that, with the reserve added, no longer fits the class below.
      minimum = h.classSize[cls - 1] - (kLargeReserve - 1);
    } else {
      maximum = h.classSize[cls];
      minimum = below;
    }
  } else {
    // Only the class is known here, so a request of 20 bytes reports a current size of 24, a
    // minimum of 17 and a maximum of 24.
    current = maximum = h.classSize[cls];
    minimum = below;
  }
  return true;
}

uint32_t currentSizeOf(void* user) {
  uint32_t current, minimum, maximum;
  return blockLimits(user, current, minimum, maximum) ? current : 0;
}

bool isPoolRecord(void* user) {
  // Reads the header at once, so callers must know that the address is a heap block.
  uint32_t header = word(user, kOffHeader);
  return header != kFreeWord && (header & kPoolBit) && (header & kChildBit);
}

void* allocBlock(uint64_t size, const KxTypeRecord* type, void* parent) {
  Heap& h = heap();
  if (size + kLargeReserve > h.maxSize) {
    exceptionReport("alloc(%llu) failed: buddy system maximum size = %lu",
                    static_cast<unsigned long long>(size + kLargeReserve), static_cast<unsigned long>(h.maxSize));
    summary(2);
    return nullptr;
  }
  if (parent) {
    if (!isHeapBlock(parent)) {
      misuse(nullptr, "alloc: parent is not a heap block (address: %p)", parent);
      return nullptr;
    }
    uint32_t ph = word(parent, kOffHeader);
    if (ph == kFreeWord) {
      misuse(parent, "alloc: parent was already freed");
      return nullptr;
    }
    // Blocks from a memory pool have no sibling words and so cannot hold children.
    if (!(ph & kChildBit)) {
      misuse(parent, "adopt: parent block does not have child header");
      return nullptr;
    }
    if ((ph & kDebugBit) && !checkBlock(parent)) return nullptr;
  }
  int cls = classOf(size);
  uint32_t slot = threadSlot(h, cls);
  bool debug = h.settings.debug;
  bool small = cls < h.smallClasses;
  BuddyBlock* descriptor = nullptr;
  uint8_t* user = small ? allocSmall(h, cls, slot, debug) : allocLarge(h, cls, size, debug, descriptor);
  if (!user) {
    const char* routine = type && type->allocRoutine ? type->allocRoutine : "alloc";
    const char* typeName = type && type->typeName ? type->typeName : "void*";
    exceptionReport("%s(type %s, size %lu) failed", routine, typeName, static_cast<unsigned long>(size));
    summary(2);
    return nullptr;
  }
  // The slot sits in the low bits and the class starts at bit 8: slot 3 and class 5 give 0x503
  // before the flags.
  uint32_t header = slot | (static_cast<uint32_t>(cls) << 8) | kChildBit;
  if (!small || debug) header |= kLargeBit;
  if (debug) header |= kDebugBit;
  word(user, kOffHeader) = header;
  word(user, kOffLink) = 0;
  word(user, kOffPrevSibling) = 0;
  word(user, kOffNextSibling) = 0;
  // Plain small blocks have no room for these words in their short prefix. A small debug block has
  // them, but its descriptor is null.
  if (!small || debug) {
    word(user, kOffDescriptor) = toWord(descriptor);
    word(user, kOffCurrentSize) = static_cast<uint32_t>(size);
    word(user, kOffMaximumSize) = small ? h.classSize[cls] : h.classSize[cls] - kLargeReserve;
    word(user, -20) = 0;
  }
  if (debug) {
    // The sequence number must be in place before writeGuard copies it behind the block.
    word(user, kOffSequence) = h.sequence.fetch_add(1, std::memory_order_relaxed) + 1;
    word(user, kOffTypeName) = toWord(type ? type->typeName : nullptr);
    word(user, kOffAllocRoutine) = toWord(type ? type->allocRoutine : nullptr);
    word(user, kOffFreeRoutine) = toWord(type ? type->freeRoutine : nullptr);
    word(user, kOffSourceFile) = toWord(type ? type->sourceFile : nullptr);
    word(user, kOffSourceLine) = static_cast<uint32_t>(type ? type->line : 0);
    if (h.settings.allocInit >= 0) std::memset(user, h.settings.allocInit, static_cast<size_t>(size));
    writeGuard(user, static_cast<uint32_t>(size));
    debugListInsert(h, user);
  }
  trace("alloc", user);
  // Linked once the header is complete, since linkChild reads the class from it. A parent that is
  // itself a child passes the new block on to the root of its family.
  if (parent) linkChild(familyRoot(parent), user);
  if (debug && cls == h.settings.printSizeIndex) logf("%s%p", "a", static_cast<void*>(user));
  return user;
}

void freeBlock(void* user) { freeChecked(user); }

// Changes the size in place: the block never moves, and a size outside its class is refused. Null
// means that the old size still stands.
void* resizeBlock(void* block, size_t newSize, size_t minimum, size_t maximum) {
  Heap& h = heap();
  uint32_t current, ownMin, ownMax;
  if (!blockLimits(block, current, ownMin, ownMax)) {
    if (block && isReservedByHeap(block)) misuse(block, "resize: block was previously freed");
    else misuse(nullptr, "resize: block is not a heap block (address: %p)", block);
    return nullptr;
  }
  uint32_t header = word(block, kOffHeader);
  if ((header & kDebugBit) && !checkBlock(block)) return nullptr;
  // The caller's limits, and never beyond what the block itself can hold.
  if (newSize < minimum || newSize < ownMin) {
    misuse(block, "resize: new size is less than minimum size");
    return nullptr;
  }
  if (newSize > maximum || newSize > ownMax) {
    misuse(block, "resize: new size is greater than maximum size");
    return nullptr;
  }
  trace("resize:old", block);
  if (!(header & kLargeBit) || !(header & kChildBit)) {
    trace("resize:new", block);
    return block;  // small blocks keep no size of their own
  }
  uint32_t cls = headerClass(header);
  // Only buddy blocks own their pages; a small debug block just gets a new size and a new guard.
  if (static_cast<int>(cls) >= h.smallClasses) {
    auto* b = ptrAt<BuddyBlock>(block, kOffDescriptor);
    if (!commitExactly(b, roundUp(uint64_t(newSize) + kLargeReserve, h.pageSize))) return nullptr;
  }
  word(block, kOffCurrentSize) = static_cast<uint32_t>(newSize);
  // The guard moves to the new end, which may lie in a page that was committed just above.
  if (header & kDebugBit) writeGuard(block, static_cast<uint32_t>(newSize));
  trace("resize:new", block);
  return block;
}

namespace {

bool adoptBlock(void* child, void* parent) {
  if (!child) return misuse(nullptr, "adopt: child is NULL");
  if (!parent) return misuse(nullptr, "adopt: parent is NULL");
  if (!isHeapBlock(child)) return misuse(nullptr, "adopt: child is not a heap block (address: %p)", child);
  if (!isHeapBlock(parent)) return misuse(nullptr, "adopt: parent is not a heap block (address: %p)", parent);
  uint32_t ch = word(child, kOffHeader);
  uint32_t ph = word(parent, kOffHeader);
  if (ch == kFreeWord) return misuse(child, "adopt: child block was previously freed");
  if (ph == kFreeWord) return misuse(parent, "adopt: parent block was previously freed");
  if (!(ch & kChildBit)) return misuse(child, "adopt: child block does not have child header");
  if (!(ph & kChildBit)) return misuse(parent, "adopt: parent block does not have child header");
  // From here on the parent is the root of the family, so the comparisons below also catch a child
  // that already belongs to it through another member.
  parent = familyRoot(parent);
  if (parent == child) return true;  // the parent is already one of the child's family
  void* current = ptrAt<void>(child, kOffLink);
  if (current == parent) return true;
  // A block has one parent at a time, and adoption by a second one is refused.
  if (current) return misuse(child, "adopt: child block was already adopted");
  // The child's own children move up to the parent first.
  for (;;) {
    void* grandChild;
    {
      Guard g(parentLock(child));
      grandChild = ptrAt<void>(child, kOffNextSibling);
    }
    if (!grandChild) break;
    // The sibling word of the child has to be empty before linkChild uses it as a sibling link.
    // Moving the children up first keeps them from being lost.
    unlinkChild(child, grandChild);
    linkChild(parent, grandChild);
  }
  linkChild(parent, child);
  trace("adopt:child", child);
  trace("adopt:parent", parent);
  return true;
}

void startHeap() {
  // The pointer is set first because the functions called below reach the heap through heap().
  g_heap = new (g_storage) Heap();
  Heap& h = *g_heap;
  openLog();
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  h.pageSize = si.dwPageSize ? si.dwPageSize : 4096;
  h.processors = si.dwNumberOfProcessors ? si.dwNumberOfProcessors : 1;
  readSettings(h.settings, h.processors);
  // Only modules already loaded in the process are asked. If the first one is absent or lacks the
  // function, the second is tried.
  if (HMODULE m = GetModuleHandleA("oclorb"); m && GetProcAddress(m, "TalHeap_dump"))
    h.talHeapDump = reinterpret_cast<void (*)(int)>(reinterpret_cast<void*>(GetProcAddress(m, "TalHeap_dump")));
  else if (HMODULE u = GetModuleHandleA("oclutils"))
    h.talHeapDump = reinterpret_cast<void (*)(int)>(reinterpret_cast<void*>(GetProcAddress(u, "TalHeap_dump")));
  // The order matters from here: the classes need the page size, the slot limit needs the classes
  // and the settings, and carving an initial range needs all of them.
  buildClasses(h);
  h.slotCount = h.settings.maxSlot + 1;
  h.largestSlotClass = h.smallClasses - 1;
  if (h.settings.mpMaxSize) {
    int c = classAtLeast(h, h.settings.mpMaxSize);
    // Classes up to the one that holds the given size use thread slots: 100 gives the class of
    // 128. A size beyond the table, or 0, means all small classes.
    h.largestSlotClass = c < 0 ? h.smallClasses - 1 : std::min(c, h.smallClasses - 1);
  }
  if (h.settings.heapSize) reserveAndCarve(h.settings.heapSize);
}

void stopHeap() {
  // Releases everything at once, so each block handed out before becomes invalid. No other thread
  // may be in the heap meanwhile.
  if (!g_heap) return;
  Heap& h = *g_heap;
  closeLog();
  for (Reservation* r = h.reservations; r;) {
    Reservation* next = r->next;
    // MEM_RELEASE wants a size of 0 and frees the whole reservation, committed pages included, so
    // the blocks need no freeing of their own.
    VirtualFree(r->base, 0, MEM_RELEASE);
    // The bitmaps live outside the Heap object and survive a restart, so stale bits would make
    // foreign memory look like heap memory.
    markRange(g_committedPages, kBitPage, reinterpret_cast<uintptr_t>(r->base), r->size, false);
    markRange(g_reservedUnits, kReserveUnit, reinterpret_cast<uintptr_t>(r->base), r->size, false);
    HeapFree(GetProcessHeap(), 0, r);
    r = next;
  }
  for (DescriptorChunk* c = h.chunks; c;) {
    DescriptorChunk* next = c->next;
    HeapFree(GetProcessHeap(), 0, c);
    c = next;
  }
  h.~Heap();
  g_heap = nullptr;
}

}  // namespace

void ensureStarted() {
  if (g_state.load(std::memory_order_acquire) == 2) return;
  int expected = 0;
  // The thread that changes 0 to 1 does the start and the others yield until they see 2. Nothing
  // called from startHeap may come back here, or it would wait for itself for ever.
  if (g_state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    startHeap();
    g_state.store(2, std::memory_order_release);
    return;
  }
  while (g_state.load(std::memory_order_acquire) != 2) SwitchToThread();
}

// With checking switched on, each operation first goes through the heap's blocks, and a failed
// check makes the caller give up before it changes anything.
bool enter() {
  ensureStarted();
  return !heap().settings.check || checkAllBlocks();
}

}  // namespace kxheap

using namespace kxheap;

// ---- Exported operations -----------------------------------------------------------------

KXHEAPAPI void KxHeap_init(void) { ensureStarted(); }

KXHEAPAPI void* KxHeap_alloc(size_t size, const KxTypeRecord* type, void* parent) {
  if (!enter()) return nullptr;
  return allocBlock(size, type, parent);
}

KXHEAPAPI void* KxHeap_malloc(size_t size) {
  // The record is static because debug blocks keep pointers to its texts for as long as they live.
  static const KxTypeRecord kMalloc = {"void*", "malloc", "free", "skxheap", 0};
  if (!enter()) return nullptr;
  return allocBlock(size, &kMalloc, nullptr);
}

KXHEAPAPI void KxHeap_free(void* block) {
  // Freeing null returns first and so does not even start the heap.
  if (!block || !enter()) return;
  freeChecked(block);
}

KXHEAPAPI void* KxHeap_resize(void* block, size_t currentSize, size_t newSize, size_t minimum, size_t maximum) {
  (void)currentSize;  // the block's own record is authoritative
  if (!enter()) return nullptr;
  return resizeBlock(block, newSize, minimum, maximum);
}

KXHEAPAPI void KxHeap_size(void* block, size_t* currentSize, size_t* minimum, size_t* maximum) {
  uint32_t current = 0, low = 0, high = 0;
  // An unknown or freed block reports three zeros, the same as a failed heap check.
  if (enter() && !blockLimits(block, current, low, high)) current = low = high = 0;
  if (currentSize) *currentSize = current;
  if (minimum) *minimum = low;
  if (maximum) *maximum = high;
}

KXHEAPAPI void* KxHeap_adopt(void* child, void* parent) {
  if (!enter()) return nullptr;
  // The child comes back also when it already belonged to the parent's family; null means that the
  // adoption was refused.
  return adoptBlock(child, parent) ? child : nullptr;
}

KXHEAPAPI void* KxHeap_parent(void* block) {
  if (!enter() || !isHeapBlock(block)) return nullptr;
  uint32_t header = word(block, kOffHeader);
  if (header == kFreeWord) return nullptr;
  // Null for a block without a parent. For a block from a memory pool the same word holds the
  // pool's record, and that is what comes back.
  return ptrAt<void>(block, kOffLink);
}

KXHEAPAPI void KxHeap_getSettings(KxHeapSettings* out) {
  if (!out) return;
  ensureStarted();
  const Heap& h = heap();
  const Settings& s = h.settings;
  *out = KxHeapSettings{};
  out->heapSize = s.heapSize;
  // The values are those in effect: here the slot limit after capping, not the text of the
  // variable.
  out->maxSlot = s.maxSlot;
  out->mpMaxSize = s.mpMaxSize;
  out->largestSlotClass = h.largestSlotClass;
  out->poolThreshold = s.poolThreshold;
  out->memLowThreshold = s.memLowThreshold;
  out->debug = s.debug;
  out->check = s.check;
  out->trace = s.trace;
  out->showFullPath = s.showFullPath;
  out->checkGuardSuffix = s.checkGuardSuffix;
  out->checkInterval = s.checkInterval;
  out->allocInit = s.allocInit;
  out->freeFill = s.freeFill;
  out->printSizeIndex = s.printSizeIndex;
  out->poolCheck = s.poolCheck;
  out->logOverwrite = s.logOverwrite;
  out->logFileOpen = h.logFile != nullptr;
  out->pageSize = h.pageSize;
  out->processors = h.processors;
}

KXHEAPAPI void KxHeap_getStats(KxHeapStats* out) {
  if (!out) return;
  ensureStarted();
  Heap& h = heap();
  // All locks are held so that the figures belong to one moment; several of them are plain numbers
  // that need their lock anyway.
  lockAll();
  out->reservedBytes = h.reservedBytes.load();
  out->committedBytes = h.committedBytes.load();
  out->smallBlockBytes = h.smallBlockBytes.load();
  out->smallUnusedBytes = h.smallUnusedBytes.load();
  out->smallRegions = h.smallRegions.load();
  out->buddyWasteBytes = h.buddyWasteBytes;
  out->buddyWasteCount = h.buddyWasteCount;
  out->permanentBytes = h.permanentBytes.load();
  out->debugBlocks = h.debugBlocks;
  out->cachedBlocks = h.cacheCount;
  out->cachedBytes = h.cacheBytes;
  unlockAll();
}

KXHEAPAPI int KxHeap_getClassStats(int sizeClass, KxHeapClassStats* out) {
  ensureStarted();
  Heap& h = heap();
  // On 0 the caller's structure is left unwritten.
  if (!out || sizeClass < 0 || sizeClass >= h.classCount) return 0;
  lockAll();
  out->size = h.classSize[sizeClass];
  out->freeBlocks = out->usedBlocks = 0;
  if (sizeClass < h.smallClasses) {
    // Small blocks are spread over the thread slots, so the class's figures are the sum over the
    // whole slot array.
    for (const Slot& s : h.slots) {
      out->freeBlocks += s.cls[sizeClass].freeCount.load();
      out->usedBlocks += s.cls[sizeClass].inUse.load();
    }
  } else {
    // Cached blocks are in neither number: they have left the in-use count and are not on a free
    // list. KxHeap_getStats reports them.
    out->freeBlocks = h.buddyFreeCount[sizeClass];
    out->usedBlocks = h.buddyInUse[sizeClass].load();
  }
  unlockAll();
  return 1;
}

KXHEAPAPI int KxHeap_classCount(void) {
  ensureStarted();
  return heap().classCount;
}

KXHEAPAPI uint32_t KxHeap_classSize(int sizeClass) {
  ensureStarted();
  const Heap& h = heap();
  return sizeClass >= 0 && sizeClass < h.classCount ? h.classSize[sizeClass] : 0;
}

KXHEAPAPI int KxHeap_classOf(size_t size) {
  ensureStarted();
  // Gives -1 when the size and the reserve together exceed the largest class.
  return classOf(size);
}

KXHEAPAPI void KxHeap_restart(void) {
  // Starting first means that there is always a heap to stop. The second start reads the
  // environment variables again, so changed settings take effect.
  ensureStarted();
  stopHeap();
  g_state.store(0, std::memory_order_release);
  ensureStarted();
}
