// Memory pools on the heap: a pool owns its blocks. Below the pool threshold its blocks
// are ordinary heap blocks adopted by the pool record; above it, small blocks are
// carved with an 8-byte prefix from buffers of the pool's own. On top: the MemPool
// interface and pool sets with named sub-pools.
#include "heap_internal.h"

#include <algorithm>

// A buffer small pool blocks are carved from: a buddy block of the pool's.
struct PoolBuffer {
  kxheap::BuddyBlock* descriptor;
  uint8_t* start;
  uint32_t used;
  uint32_t capacity;
  uint32_t unused;
  PoolBuffer* next;
};

namespace kxheap {

static_assert(sizeof(PoolBuffer) == 24);
static_assert(sizeof(MemoryPool) == 384);
static_assert(sizeof(MEM_POOL) == 44);
static_assert(sizeof(KxPoolSet) == 24);

namespace {

const KxTypeRecord kMemoryPoolType = {"MemoryPool", "allocPool", "free", "skxheap", 617};
const KxTypeRecord kPoolBufferType = {"PoolBuffer", "alloc", "free", "skxheap", 619};
const KxTypeRecord kMemPoolType = {"MEM_POOL", "MemPoolInit", "MemPoolFree", "file?", 0};
const KxTypeRecord kMemAllocPtrType = {"void*", "MemAllocPtr", "MemFreePtr", "file?", 0};
const KxTypeRecord kMemAllocFSType = {"void*", "MemAllocFS", "MemFreePtr", "file?", 0};
const KxTypeRecord kMemReAllocPtrType = {"void*", "MemReAllocPtr", "MemFreePtr", "file?", 0};

constexpr uint32_t kSetBlockSize = 0x4000;
constexpr size_t kNameSize = 64;

PoolBuffer*& bufferList(MemoryPool* pool, int cls) { return pool->currentBuffer[cls]; }
PoolBuffer*& fullList(MemoryPool* pool) { return pool->fullBuffers; }

// A new buffer for blocks of `k` bytes; its capacity counts to the pool's size.
PoolBuffer* newBuffer(Heap& h, MemoryPool* pool, uint32_t k) {
  auto* record = static_cast<PoolBuffer*>(allocBlock(sizeof(PoolBuffer), &kPoolBufferType, nullptr));
  if (!record) return nullptr;
  int cls = classAtLeastSize(10ull * k);
  if (cls >= 0) cls = std::max(cls, h.smallClasses);
  BuddyBlock* b = cls >= 0 ? allocBuddyBlock(cls, false) : nullptr;
  uint32_t length = committedFor(k);
  if (!b || !commitVM(b->address, length)) {
    if (b) freeBuddyBlock(b);
    freeBlock(record);
    return nullptr;
  }
  b->committed = length;
  h.permanentBytes.fetch_add(length, std::memory_order_relaxed);
  *record = PoolBuffer{b, b->address, 0, b->size, 0, nullptr};
  addPoolSize(pool, b->size);
  return record;
}

void releaseBuffers(Heap& h, PoolBuffer* list) {
  while (list) {
    PoolBuffer* next = list->next;
    h.permanentBytes.fetch_sub(list->descriptor->committed, std::memory_order_relaxed);
    freeBuddyBlock(list->descriptor);
    freeBlock(list);
    list = next;
  }
}

bool validPool(MemoryPool* pool) { return isHeapBlock(pool) && isPoolRecord(pool); }

// Carves a block of class `cls` (k bytes with its prefix) under the class's lock.
uint8_t* carveFromPool(Heap& h, MemoryPool* pool, int cls, uint32_t k) {
  PoolBuffer*& list = bufferList(pool, cls);
  PoolBuffer* b = list;
  if (!b) {
    b = newBuffer(h, pool, k);
    if (!b) return nullptr;
    b->next = list;
    list = b;
  }
  uint32_t used = b->used + k;
  BuddyBlock* d = b->descriptor;
  if (used > d->committed) {
    uint32_t length = committedFor(used) - d->committed;
    if (!commitVM(d->address + d->committed, length)) return nullptr;
    d->committed += length;
    h.permanentBytes.fetch_add(length, std::memory_order_relaxed);
  }
  uint8_t* base = b->start + b->used;
  b->used = used;
  uint32_t room = b->capacity - b->used;
  if (room < k) {
    // Pass what is left down to the largest smaller class that still fits, taking that
    // class's lock (always downwards, so that two classes never wait on each other).
    list = b->next;
    int target = cls - 1;
    while (target >= 0 && h.classSize[target] + kPoolPrefix > room) --target;
    int lockClass = target >= 0 ? target : 0;
    bool takeLock = lockClass != cls;
    if (takeLock) spinAcquire(pool->lock[lockClass]);
    PoolBuffer*& into = target >= 0 ? bufferList(pool, target) : fullList(pool);
    b->next = into;
    into = b;
    if (takeLock) spinRelease(pool->lock[lockClass]);
  }
  return base;
}

void* poolAlloc(uint64_t size, const KxTypeRecord* type, MemoryPool* pool) {
  Heap& h = heap();
  if (!pool) {
    misuse(nullptr, "allocFromPool: pool is NULL");
    return nullptr;
  }
  if (!validPool(pool)) {
    misuse(nullptr, "allocFromPool: pool is not a memory pool (address: %p)", static_cast<void*>(pool));
    return nullptr;
  }
  if (size > h.maxSize) {
    exceptionReport("allocPerm(%llu) failed: buddy system maximum size = %lu", static_cast<unsigned long long>(size),
                    static_cast<unsigned long>(h.maxSize));
    summary(2);
    return nullptr;
  }
  int cls = classOf(size);
  uint32_t accounted = std::atomic_ref<uint32_t>(pool->size).load(std::memory_order_relaxed);
  if (h.settings.debug || accounted < h.settings.poolThreshold || cls < 0 || cls >= h.smallClasses ||
      cls >= KX_POOL_CLASSES)
    return allocBlock(size, type, pool);

  uint32_t k = h.classSize[cls] + kPoolPrefix;
  uint8_t* user;
  spinAcquire(pool->lock[cls]);
  user = static_cast<uint8_t*>(pool->freeList[cls]);
  if (user) {
    pool->freeList[cls] = ptrAt<void>(user, kOffLink);
  } else {
    uint8_t* base = carveFromPool(h, pool, cls, k);
    user = base ? base + kPoolPrefix : nullptr;
  }
  spinRelease(pool->lock[cls]);
  if (!user) {
    exceptionReport("allocFromPool %s(type %s, size %lu) failed",
                    type && type->allocRoutine ? type->allocRoutine : "alloc",
                    type && type->typeName ? type->typeName : "void*", static_cast<unsigned long>(size));
    summary(2);
    return nullptr;
  }
  word(user, kOffHeader) = static_cast<uint32_t>(cls) << 8;
  word(user, kOffLink) = toWord(pool);
  trace("allocFromPool", user);
  return user;
}

MemoryPool* newPool(MEM_POOL* owner) {
  auto* pool = static_cast<MemoryPool*>(allocBlock(sizeof(MemoryPool), &kMemoryPoolType, nullptr));
  if (!pool) return nullptr;
  std::memset(pool, 0, sizeof(MemoryPool));
  pool->owner = owner;
  word(pool, kOffHeader) |= kPoolBit;
  return pool;
}

bool releasePool(MemoryPool* pool) {
  Heap& h = heap();
  if (!pool) return misuse(nullptr, "freePool: pool is NULL");
  if (!validPool(pool))
    return misuse(nullptr, "freePool: pool is not a memory pool (address: %p)", static_cast<void*>(pool));
  releaseBuffers(h, fullList(pool));
  for (int c = 0; c < KX_POOL_CLASSES; ++c) releaseBuffers(h, bufferList(pool, c));
  freeBlock(pool);  // and every block the pool adopted
  return true;
}

MEM_POOL* newMemPool(uint32_t flags) {
  auto* mp = static_cast<MEM_POOL*>(allocBlock(sizeof(MEM_POOL), &kMemPoolType, nullptr));
  if (!mp) return nullptr;
  std::memset(mp, 0, sizeof(MEM_POOL));
  mp->pool = newPool(mp);
  if (!mp->pool) {
    freeBlock(mp);
    return nullptr;
  }
  mp->fixedSize = 8;
  mp->blockSize = 0x2000;
  mp->limit = 0x40000;
  mp->flags = flags;
  return mp;
}

// The MemPool entry points take a null pool as a caller's fault, like the pools.
void* memAlloc(MEM_POOL* mp, uint64_t size, uint32_t flags, const KxTypeRecord* type) {
  void* p = poolAlloc(size, type, mp ? mp->pool : nullptr);
  if (p && (flags & MEM_ZERO)) std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

// The pool a block belongs to: its parent pool record or the owner of a pool block.
MemoryPool* owningPool(void* block) {
  void* owner = ptrAt<void>(block, kOffLink);
  return owner && isHeapBlock(owner) && isPoolRecord(owner) ? static_cast<MemoryPool*>(owner) : nullptr;
}

void* memRealloc(void* block, uint64_t size, uint32_t flags) {
  if (!block) return nullptr;
  uint32_t current, minimum, maximum;
  if (!blockLimits(block, current, minimum, maximum)) {
    misuse(isReservedByHeap(block) ? block : nullptr, "MemReAllocPtr: block was previously freed");
    return nullptr;
  }
  if (size >= minimum && size <= maximum) {
    if (!resizeBlock(block, static_cast<size_t>(size), minimum, maximum)) return nullptr;
    if ((flags & MEM_ZERO) && size > current)
      std::memset(static_cast<uint8_t*>(block) + current, 0, static_cast<size_t>(size - current));
    return block;
  }
  if (flags & MEM_NOMOVE) return nullptr;
  MemoryPool* pool = owningPool(block);
  void* moved = pool ? poolAlloc(size, &kMemReAllocPtrType, pool) : allocBlock(size, &kMemReAllocPtrType, nullptr);
  if (!moved) return nullptr;
  size_t kept = static_cast<size_t>(std::min<uint64_t>(current, size));
  std::memcpy(moved, block, kept);
  if ((flags & MEM_ZERO) && size > kept)
    std::memset(static_cast<uint8_t*>(moved) + kept, 0, static_cast<size_t>(size - kept));
  freeBlock(block);
  return moved;
}

bool releaseMemPool(MEM_POOL* mp) {
  if (!mp) return false;
  releasePool(mp->pool);
  freeBlock(mp);
  return true;
}

void setWord(MEM_POOL* mp, uint32_t MEM_POOL::*field, uint32_t value) {
  spinAcquire(mp->lock);
  mp->*field = value;
  spinRelease(mp->lock);
}

KxSubPool* newNode(MEM_POOL* nodePool, MEM_POOL* pool, const char* name) {
  auto* text = static_cast<char*>(memAlloc(pool, kNameSize, MEM_ZERO, &kMemAllocPtrType));
  auto* node = static_cast<KxSubPool*>(memAlloc(nodePool, sizeof(KxSubPool), MEM_ZERO, &kMemAllocPtrType));
  if (!text || !node) {
    freeBlock(text);
    freeBlock(node);
    return nullptr;
  }
  std::strncpy(text, name, kNameSize - 1);
  node->prev = node->next = node;
  node->pool = pool;
  node->name = text;
  return node;
}

void* setAlloc(KxPoolSet* set, uint64_t size, KxSubPool* sub) {
  if (!set || size == 0) return nullptr;
  if (sub) return memAlloc(sub->pool, size, 0, &kMemAllocPtrType);
  if (size <= 8) return memAlloc(set->pool, set->pool->fixedSize, 0, &kMemAllocFSType);
  return memAlloc(set->pool, size, 0, &kMemAllocPtrType);
}

}  // namespace

void freePoolBlock(void* user) {
  auto* pool = static_cast<MemoryPool*>(ptrAt<void>(user, kOffLink));
  uint32_t cls = headerClass(word(user, kOffHeader));
  if (cls >= KX_POOL_CLASSES) {
    misuse(user, "free: block has no child header, parent is not memory pool");
    return;
  }
  spinAcquire(pool->lock[cls]);
  word(user, kOffHeader) = kFreeWord;
  word(user, kOffLink) = toWord(pool->freeList[cls]);
  pool->freeList[cls] = user;
  spinRelease(pool->lock[cls]);
}

void addPoolSize(void* poolUser, int64_t delta) {
  auto* pool = static_cast<MemoryPool*>(poolUser);
  std::atomic_ref<uint32_t>(pool->size).fetch_add(static_cast<uint32_t>(delta), std::memory_order_relaxed);
}

}  // namespace kxheap

using namespace kxheap;

KXHEAPAPI MemoryPool* allocPool(MEM_POOL* owner) {
  if (!enter()) return nullptr;
  return newPool(owner);
}

KXHEAPAPI void* allocFromPool(size_t size, const KxTypeRecord* type, MemoryPool* pool) {
  if (!enter()) return nullptr;
  return poolAlloc(size, type, pool);
}

KXHEAPAPI void freePool(MemoryPool* pool) {
  if (!enter()) return;
  releasePool(pool);
}

KXHEAPAPI uint32_t poolSize(MemoryPool* pool) {
  ensureStarted();
  if (!pool || !validPool(pool)) return 0;
  return std::atomic_ref<uint32_t>(pool->size).load(std::memory_order_relaxed);
}

KXHEAPAPI MEM_POOL* MemPoolInit(uint32_t flags) {
  if (!enter()) return nullptr;
  return newMemPool(flags);
}

KXHEAPAPI void* MemAllocPtr(MEM_POOL* pool, size_t size, uint32_t flags) {
  if (!enter()) return nullptr;
  return memAlloc(pool, size, flags, &kMemAllocPtrType);
}

KXHEAPAPI void* MemAllocFS(MEM_POOL* pool) {
  if (!enter()) return nullptr;
  return memAlloc(pool, pool ? pool->fixedSize : 8, 0, &kMemAllocFSType);
}

KXHEAPAPI void* MemReAllocPtr(void* block, size_t size, uint32_t flags) {
  if (!enter()) return nullptr;
  return memRealloc(block, size, flags);
}

KXHEAPAPI int MemFreePtr(void* block) {
  if (!block || !enter()) return 0;
  freeBlock(block);
  return 1;
}

KXHEAPAPI int MemPoolFree(MEM_POOL* pool) {
  if (!pool || !enter()) return 0;
  return releaseMemPool(pool) ? 1 : 0;
}

KXHEAPAPI KxPoolSet* KxPoolSetCreate(uint32_t blockSize) {
  if (!enter()) return nullptr;
  MEM_POOL* mp = newMemPool(0x8002);
  if (!mp) return nullptr;
  uint32_t size = blockSize ? blockSize : kSetBlockSize;
  setWord(mp, &MEM_POOL::blockSize, size);
  setWord(mp, &MEM_POOL::limit, 0);
  KxSubPool* node = newNode(mp, mp, "@SP@<default>");
  auto* set = static_cast<KxPoolSet*>(memAlloc(mp, sizeof(KxPoolSet), MEM_ZERO, &kMemAllocPtrType));
  if (!node || !set) {
    releaseMemPool(mp);
    return nullptr;
  }
  set->pool = mp;
  set->blockSize = size;
  set->word8000 = 0x8000;
  set->word0 = 0;
  set->ring = node;
  set->subPools = 1;
  return set;
}

KXHEAPAPI void* KxPoolAlloc(KxPoolSet* set, size_t size, KxSubPool* subPool) {
  if (!enter()) return nullptr;
  return setAlloc(set, size, subPool);
}

KXHEAPAPI void* KxPoolRealloc(KxPoolSet* set, void* block, size_t size, KxSubPool* subPool) {
  if (!enter()) return nullptr;
  if (!block) return setAlloc(set, size, subPool);
  if (size == 0) {
    freeBlock(block);
    return nullptr;
  }
  return memRealloc(block, size, 0);
}

KXHEAPAPI void KxPoolFree(KxPoolSet* set, void* block) {
  (void)set;
  if (!block || !enter()) return;
  freeBlock(block);
}

KXHEAPAPI char* KxPoolStrdup(KxPoolSet* set, const char* text, KxSubPool* subPool) {
  if (!text || !enter()) return nullptr;
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(setAlloc(set, uint64_t(length) + 1, subPool));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

KXHEAPAPI void KxPoolSetDestroy(KxPoolSet* set) {
  if (!set || !enter()) return;
  KxSubPool* first = set->ring;
  while (first && first->next != first) {
    KxSubPool* node = first->next;
    first->next = node->next;
    node->next->prev = first;
    releaseMemPool(node->pool);
    freeBlock(node);
  }
  releaseMemPool(set->pool);  // the set record, the default node and every block of the set
}

KXHEAPAPI KxSubPool* KxPoolNewSubpool(KxPoolSet* set, uint32_t blockSize, uint32_t flags) {
  if (!set || !enter()) return nullptr;
  MEM_POOL* mp = newMemPool(flags);
  if (!mp) return nullptr;
  setWord(mp, &MEM_POOL::blockSize, blockSize ? blockSize : set->blockSize);
  KxSubPool* node = newNode(set->pool, mp, "@SP@<none>");
  if (!node) {
    releaseMemPool(mp);
    return nullptr;
  }
  KxSubPool* first = set->ring;
  node->prev = first;
  node->next = first->next;
  first->next->prev = node;
  first->next = node;
  ++set->subPools;
  return node;
}
