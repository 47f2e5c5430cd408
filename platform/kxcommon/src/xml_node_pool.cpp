// The XML service's node blocks. A page of a few thousand elements makes hundreds of
// thousands of nodes that live and die together; the process heap spends more time on
// them than building the tree does. Nodes of the one common size come from 64 KB blocks
// instead: a block hands out its slots in order, keeps the ones given back on a list of
// its own, and goes back to the system as soon as none of its slots is in use, but for
// the empty blocks kept for the next document (at most 64 MB in all). The elements'
// attribute lists and the nodes' texts come from blocks of their own in the same
// way. The run nodes' values take blocks of 1 MB of their own, kept on a list when given
// back, and so do the large texts (a page's style section), up to a bound of their own.
// Each pool has a lock of its own: documents may be built on any thread.
#include "xml_node_pool_internal.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <new>

namespace {

constexpr size_t kBlockSize = 0x10000;  // VirtualAlloc's granularity: blocks are aligned to it

struct Block;

// The pools' lock: held for a few instructions, and mostly by one thread only, where an
// SRW lock costs more than the work it guards (its release looks for waiters to wake).
class SpinLock {
 public:
  void Lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
      while (flag_.test(std::memory_order_relaxed)) SwitchToThread();
    }
  }
  void Unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

struct Slot {
  Slot* next;
};

struct Block {
  Block* previous;  // in the list of blocks with free slots
  Block* next;
  Slot* free;    // slots given back
  char* unused;  // the first slot never handed out
  char* end;
  size_t live;
  bool listed;
  bool kept;  // empty and counted among the kept blocks
};

class Pool {
 public:
  void* Take(size_t size);
  void Give(void* slot);

 private:
  void List(Block* block);
  void Unlist(Block* block);

  SpinLock lock_;
  size_t slotSize_ = 0;
  Block* partial_ = nullptr;  // blocks that can hand out a slot
};

// Empty blocks are kept, up to this many in all the pools together, so that the next
// document takes memory the process already has instead of fresh pages, each of which
// costs a page fault and its clearing.
constexpr long kKeptBlocks = 1024;  // 64 MB
LONG gKeptBlocks = 0;

size_t Rounded(size_t size) { return (size + 15) & ~static_cast<size_t>(15); }

char* FirstSlot(Block* block) { return reinterpret_cast<char*>(block) + Rounded(sizeof(Block)); }

void Pool::List(Block* block) {
  block->previous = nullptr;
  block->next = partial_;
  if (partial_) partial_->previous = block;
  partial_ = block;
  block->listed = true;
}

void Pool::Unlist(Block* block) {
  if (block->previous) block->previous->next = block->next;
  else partial_ = block->next;
  if (block->next) block->next->previous = block->previous;
  block->previous = block->next = nullptr;
  block->listed = false;
}

void* Pool::Take(size_t size) {
  lock_.Lock();
  if (!slotSize_) slotSize_ = Rounded(size);
  Block* block = partial_;
  if (!block) {
    void* memory = VirtualAlloc(nullptr, kBlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory) {
      lock_.Unlock();
      throw std::bad_alloc();
    }
    block = static_cast<Block*>(memory);
    block->free = nullptr;
    block->unused = FirstSlot(block);
    block->end = reinterpret_cast<char*>(block) + kBlockSize;
    block->live = 0;
    block->kept = false;
    List(block);
  }
  if (block->kept) {
    block->kept = false;
    InterlockedDecrement(&gKeptBlocks);
  }
  void* slot;
  if (block->free) {
    slot = block->free;
    block->free = block->free->next;
  } else {
    slot = block->unused;
    block->unused += slotSize_;
  }
  ++block->live;
  if (!block->free && block->unused + slotSize_ > block->end) Unlist(block);
  lock_.Unlock();
  return slot;
}

void Pool::Give(void* memory) {
  Block* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(memory) & ~(kBlockSize - 1));
  lock_.Lock();
  if (--block->live == 0 && InterlockedIncrement(&gKeptBlocks) <= kKeptBlocks) {
    block->free = nullptr;
    block->unused = FirstSlot(block);
    block->kept = true;
    if (!block->listed) List(block);
    lock_.Unlock();
    return;
  }
  if (block->live == 0) InterlockedDecrement(&gKeptBlocks);
  if (block->live == 0) {
    if (block->listed) Unlist(block);
    lock_.Unlock();
    VirtualFree(block, 0, MEM_RELEASE);
    return;
  }
  auto* slot = static_cast<Slot*>(memory);
  slot->next = block->free;
  block->free = slot;
  if (!block->listed) List(block);
  lock_.Unlock();
}

Pool& NodePool() {
  static Pool pool;
  return pool;
}

// Lists of up to eight attributes, and of up to sixteen (a page's inputs carry a dozen).
Pool& ListPool(size_t bytes) {
  static Pool pools[2];
  return pools[bytes <= kKcXmlShortListBytes ? 0 : 1];
}

}  // namespace

void* kcXmlNodeTake(size_t size) { return NodePool().Take(size); }

void kcXmlNodeGive(void* slot) { NodePool().Give(slot); }

void* kcXmlListTake(size_t bytes) {
  return ListPool(bytes).Take(bytes <= kKcXmlShortListBytes ? kKcXmlShortListBytes : kKcXmlLongListBytes);
}

void kcXmlListGive(void* slot, size_t bytes) { ListPool(bytes).Give(slot); }

namespace {

// The size classes of the texts: steps of a quarter to a half between 32 and 256 bytes,
// so that a text wastes little of its slot (the event texts of a page's inputs are 60 to
// 170 bytes long, thousands of each).
constexpr size_t kTextClasses[] = {32, 48, 64, 96, 128, 160, 192, 256};

Pool& TextPool(size_t bytes, size_t* slot) {
  static Pool pools[std::size(kTextClasses)];
  size_t index = 0;
  while (index + 1 < std::size(kTextClasses) && kTextClasses[index] < bytes) ++index;
  *slot = kTextClasses[index];
  return pools[index];
}

}  // namespace

void* kcXmlTextTake(size_t bytes) {
  size_t slot = 0;
  Pool& pool = TextPool(bytes, &slot);
  return pool.Take(slot);
}

void kcXmlTextGive(void* memory, size_t bytes) {
  size_t slot = 0;
  TextPool(bytes, &slot).Give(memory);
}

namespace {

// The run blocks given back and kept, linked through their first bytes.
SpinLock gRunLock;
Slot* gKeptRuns = nullptr;
long gKeptRunCount = 0;

}  // namespace

void* kcXmlRunTake() {
  gRunLock.Lock();
  Slot* kept = gKeptRuns;
  if (kept) {
    gKeptRuns = kept->next;
    --gKeptRunCount;
  }
  gRunLock.Unlock();
  if (kept) return kept;
  void* memory = VirtualAlloc(nullptr, kKcXmlRunTextBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void kcXmlRunGive(void* block) {
  gRunLock.Lock();
  if (gKeptRunCount < kKcXmlKeptRunBlocks) {
    auto* slot = static_cast<Slot*>(block);
    slot->next = gKeptRuns;
    gKeptRuns = slot;
    ++gKeptRunCount;
    block = nullptr;
  }
  gRunLock.Unlock();
  if (block) VirtualFree(block, 0, MEM_RELEASE);
}

namespace {

// A large text's block: its size in front of the text, the block itself from the system.
struct alignas(16) LargeHead {
  size_t bytes;  // the whole block, the head included
  LargeHead* next;
};

// The large blocks given back and kept, and the bytes they hold in all.
SpinLock gLargeLock;
LargeHead* gKeptLarge = nullptr;
size_t gKeptLargeBytes = 0;
constexpr size_t kLargeGranule = 0x10000;  // VirtualAlloc's granularity

}  // namespace

void* kcXmlLargeTake(size_t bytes) {
  if (bytes > SIZE_MAX - sizeof(LargeHead) - kLargeGranule) throw std::bad_alloc();
  const size_t needed = bytes + sizeof(LargeHead);
  // The smallest kept block that holds the text, when it is not more than twice its size.
  gLargeLock.Lock();
  LargeHead** best = nullptr;
  for (LargeHead** at = &gKeptLarge; *at; at = &(*at)->next)
    if ((*at)->bytes >= needed && (*at)->bytes / 2 <= needed && (!best || (*at)->bytes < (*best)->bytes)) best = at;
  LargeHead* taken = nullptr;
  if (best) {
    taken = *best;
    *best = taken->next;
    gKeptLargeBytes -= taken->bytes;
  }
  gLargeLock.Unlock();
  if (!taken) {
    const size_t size = (needed + kLargeGranule - 1) / kLargeGranule * kLargeGranule;
    taken = static_cast<LargeHead*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!taken) throw std::bad_alloc();
    taken->bytes = size;
  }
  return taken + 1;
}

void kcXmlLargeGive(void* text) {
  auto* head = static_cast<LargeHead*>(text) - 1;
  gLargeLock.Lock();
  // The newest block is kept; older ones make room for it within the bound.
  LargeHead* freed = nullptr;
  if (head->bytes <= kKcXmlKeptLargeBytes) {
    while (gKeptLarge && gKeptLargeBytes + head->bytes > kKcXmlKeptLargeBytes) {
      LargeHead** last = &gKeptLarge;
      while ((*last)->next) last = &(*last)->next;
      LargeHead* oldest = *last;
      *last = nullptr;
      gKeptLargeBytes -= oldest->bytes;
      oldest->next = freed;
      freed = oldest;
    }
    head->next = gKeptLarge;
    gKeptLarge = head;
    gKeptLargeBytes += head->bytes;
    head = nullptr;
  }
  gLargeLock.Unlock();
  if (head) VirtualFree(head, 0, MEM_RELEASE);
  while (freed) {
    LargeHead* next = freed->next;
    VirtualFree(freed, 0, MEM_RELEASE);
    freed = next;
  }
}
