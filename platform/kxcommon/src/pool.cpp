// Pool allocator: size-class free lists carved from pages, one set per sub-pool.
//
// Every block is preceded by an 8-byte header: a tagged word (magic, freed bit,
// size class) and the sub-pool that owns it. Small blocks are bump-allocated from
// the sub-pool's pages and recycled through per-class free lists; blocks too big
// for a page come from the C heap and are chained to their sub-pool. Closing a
// sub-pool hands its pages to the pool's spare list (kept for the next sub-pool, up
// to a bound) and frees its large blocks; nothing is walked block by block.
#include "kxcommon/kc_pool.h"

#include "pool_internal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

constexpr uint32_t kMagic = 0xB10Cu;
constexpr uint32_t kFreedBit = 0x8000u;
constexpr uint32_t kClassMask = 0xFFu;
constexpr uint32_t kLargeClass = 0xFFu;

constexpr uint32_t kDefaultPageSize = 32768;
constexpr uint32_t kMinPageSize = 4096;
constexpr uint32_t kMaxPageSize = 4u << 20;
constexpr size_t kSpareBytes = 1u << 20;  // pages kept for reuse after sub-pools close
constexpr size_t kMaxSmall = 4096;
// A freed large block of this many heap bytes is kept for the pool's next large block
// (one at a time): the C heap gives blocks this big back to the system, and a text
// written again each time (a report's source, an export) would fault in fresh pages.
constexpr size_t kKeptLargeMin = 256u << 10;
constexpr size_t kKeptLargeMax = 64u << 20;

// Size classes: every 8 bytes up to 128, then four per doubling up to 4096.
constexpr int kClassCount = 36;
constexpr std::array<uint32_t, kClassCount> kClassSize = [] {
  std::array<uint32_t, kClassCount> sizes{};
  int c = 0;
  for (uint32_t s = 8; s <= 128; s += 8) sizes[c++] = s;
  for (uint32_t base = 128; base < 4096; base *= 2)
    for (uint32_t q = 1; q <= 4; ++q) sizes[c++] = base + base * q / 4;
  return sizes;
}();
static_assert(kClassSize[kClassCount - 1] == kMaxSmall);

// Class of a small request, indexed by (bytes + 7) / 8.
constexpr std::array<uint8_t, kMaxSmall / 8 + 1> kClassOf = [] {
  std::array<uint8_t, kMaxSmall / 8 + 1> table{};
  int c = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    while (kClassSize[c] < i * 8) ++c;
    table[i] = static_cast<uint8_t>(c);
  }
  return table;
}();

// The records in front of a block. They are packed, their sizes multiples of 8 so that
// blocks stay aligned to 8 bytes, because a text handed over by a text buffer
// (AdoptHeapBlock) keeps the alignment of its characters, and its records with it.
struct __attribute__((packed)) Header {
  uint32_t info;
#if UINTPTR_MAX > 0xFFFFFFFFu
  uint32_t unused;
#endif
  KcSubPool* owner;
};
static_assert(sizeof(Header) % 8 == 0, "blocks stay aligned to 8 bytes");

struct __attribute__((packed)) Large {  // in front of the header of a large block
  Large* prev;
  Large* next;
  size_t size;  // usable bytes
  char* base;   // the heap block: this record, or for an adopted text a place before it
};
static_assert(sizeof(Large) % 8 == 0, "blocks stay aligned to 8 bytes");

struct alignas(8) Page {
  Page* next;
};

struct FreeNode {
  FreeNode* next;
};

inline Header* HeaderOf(const void* block) {
  return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(Header));
}
inline Large* LargeOf(Header* h) { return reinterpret_cast<Large*>(reinterpret_cast<char*>(h) - sizeof(Large)); }
// Heap bytes of a large block, its records and what lies before them included.
inline size_t HeapBytes(const Large* l) {
  return static_cast<size_t>(reinterpret_cast<const char*>(l) - l->base) + sizeof(Large) + sizeof(Header) + l->size;
}
inline uint32_t Info(uint32_t cls) { return (kMagic << 16) | cls; }
inline bool IsLive(uint32_t info) { return (info >> 16) == kMagic && !(info & kFreedBit); }

template <size_t N>
void CopyLabel(wchar_t (&to)[N], const wchar_t* from) {
  size_t n = from ? wcsnlen(from, N - 1) : 0;
  if (n) std::memcpy(to, from, n * sizeof(wchar_t));
  to[n] = L'\0';
}

}  // namespace

struct KcSubPool {
  KcPool* pool;
  FreeNode* free[kClassCount];
  char* bump;
  char* bumpEnd;
  Page* pages;
  Large* large;
  uint32_t pageCount;
  uint32_t liveCount;
  size_t liveBytes;
  size_t largeBytes;  // heap bytes of the large blocks, headers included
  KcSubPool* prevOpen;
  KcSubPool* nextOpen;
  bool open;
  wchar_t name[32];
};

struct KcPool {
  KcSubPool root;
  uint32_t requestedPageSize;
  uint32_t pageSize;
  size_t maxSmall;  // largest request served from pages
  Page* spare;
  uint32_t spareCount;
  uint32_t spareCap;
  KcSubPool* openList;  // sub-pools other than the root
  KcSubPool* recycled;  // closed sub-pool records, chained through nextOpen
  char* keptLarge;      // a freed large block's heap block, kept for the next one
  size_t keptLargeBytes;
  wchar_t name[64];
};

namespace {

void ResetSubPool(KcSubPool* s, KcPool* pool) {
  std::memset(static_cast<void*>(s), 0, sizeof(*s));
  s->pool = pool;
  s->open = true;
}

KcPool* NewPool(uint32_t pageSize) {
  auto* pool = static_cast<KcPool*>(std::malloc(sizeof(KcPool)));
  if (!pool) return nullptr;
  std::memset(static_cast<void*>(pool), 0, sizeof(*pool));
  ResetSubPool(&pool->root, pool);
  pool->requestedPageSize = pageSize;
  uint32_t actual = pageSize ? std::clamp(pageSize, kMinPageSize, kMaxPageSize) : kDefaultPageSize;
  pool->pageSize = actual;
  // A page holds at least four blocks of the largest small class.
  size_t fit = (actual - sizeof(Page)) / 4 - sizeof(Header);
  size_t maxSmall = 0;
  for (uint32_t size : kClassSize)
    if (size <= fit) maxSmall = size;
  pool->maxSmall = maxSmall;
  pool->spareCap = static_cast<uint32_t>(std::max<size_t>(4, kSpareBytes / actual));
  return pool;
}

// Bump-allocates a block of class `cls` from the sub-pool's current page, starting
// a page when it is used up (the rest of the old page is left unused).
void* Carve(KcSubPool* s, uint32_t cls) {
  size_t need = sizeof(Header) + kClassSize[cls];
  if (static_cast<size_t>(s->bumpEnd - s->bump) < need) {
    KcPool* pool = s->pool;
    Page* page = pool->spare;
    if (page) {
      pool->spare = page->next;
      --pool->spareCount;
    } else {
      page = static_cast<Page*>(std::malloc(pool->pageSize));
      if (!page) return nullptr;
    }
    page->next = s->pages;
    s->pages = page;
    ++s->pageCount;
    s->bump = reinterpret_cast<char*>(page) + sizeof(Page);
    s->bumpEnd = reinterpret_cast<char*>(page) + pool->pageSize;
  }
  auto* h = reinterpret_cast<Header*>(s->bump);
  s->bump += need;
  h->info = Info(cls);
  h->owner = s;
  ++s->liveCount;
  s->liveBytes += kClassSize[cls];
  return h + 1;
}

void* AllocLarge(KcSubPool* s, size_t bytes) {
  constexpr size_t overhead = sizeof(Large) + sizeof(Header);
  if (bytes > SIZE_MAX - overhead - 8) return nullptr;
  bytes = (bytes + 7) & ~size_t{7};
  KcPool* pool = s->pool;
  Large* l = nullptr;
  // The kept block serves a request it holds that is not under half its size.
  if (pool->keptLarge && pool->keptLargeBytes >= overhead + bytes && pool->keptLargeBytes / 2 <= overhead + bytes) {
    l = reinterpret_cast<Large*>(pool->keptLarge);
    bytes = (pool->keptLargeBytes - overhead) & ~size_t{7};
    pool->keptLarge = nullptr;
    pool->keptLargeBytes = 0;
  } else {
    l = static_cast<Large*>(std::malloc(overhead + bytes));
  }
  if (!l) return nullptr;
  l->prev = nullptr;
  l->next = s->large;
  if (s->large) s->large->prev = l;
  s->large = l;
  l->size = bytes;
  l->base = reinterpret_cast<char*>(l);
  auto* h = reinterpret_cast<Header*>(l + 1);
  h->info = Info(kLargeClass);
  h->owner = s;
  ++s->liveCount;
  s->liveBytes += bytes;
  s->largeBytes += overhead + bytes;
  return h + 1;
}

inline void* AllocIn(KcSubPool* s, size_t bytes) {
  if (bytes <= s->pool->maxSmall) {
    uint32_t cls = kClassOf[(bytes + 7) >> 3];
    if (FreeNode* n = s->free[cls]) {
      s->free[cls] = n->next;
      Header* h = HeaderOf(n);
      h->info = Info(cls);
      ++s->liveCount;
      s->liveBytes += kClassSize[cls];
      return n;
    }
    return Carve(s, cls);
  }
  return AllocLarge(s, bytes);
}

void FreeLarge(KcSubPool* s, Header* h) {
  Large* l = LargeOf(h);
  if (l->prev) l->prev->next = l->next;
  else s->large = l->next;
  if (l->next) l->next->prev = l->prev;
  --s->liveCount;
  s->liveBytes -= l->size;
  s->largeBytes -= HeapBytes(l);
  h->info |= kFreedBit;  // catches a second free while the bytes are still there
  const size_t heapBytes = HeapBytes(l);
  if (heapBytes < kKeptLargeMin || heapBytes > kKeptLargeMax) {
    std::free(l->base);
    return;
  }
  KcPool* pool = s->pool;
  std::free(pool->keptLarge);
  pool->keptLarge = l->base;
  pool->keptLargeBytes = heapBytes;
}

inline void FreeIn(KcSubPool* s, Header* h, uint32_t info) {
  uint32_t cls = info & kClassMask;
  if (cls == kLargeClass) {
    FreeLarge(s, h);
    return;
  }
  h->info = info | kFreedBit;
  auto* n = reinterpret_cast<FreeNode*>(h + 1);
  n->next = s->free[cls];
  s->free[cls] = n;
  --s->liveCount;
  s->liveBytes -= kClassSize[cls];
}

// The owner of a live block, or null for a block that is freed, not a pool block,
// or in a closed sub-pool.
inline KcSubPool* OwnerOf(const void* block, uint32_t& info) {
  Header* h = HeaderOf(block);
  info = h->info;
  if (!IsLive(info)) return nullptr;
  KcSubPool* s = h->owner;
  return s && s->open ? s : nullptr;
}

inline size_t UsableSize(Header* h, uint32_t info) {
  uint32_t cls = info & kClassMask;
  return cls == kLargeClass ? LargeOf(h)->size : kClassSize[cls];
}

// Gives back everything a sub-pool holds; its pages go to the pool's spare list
// while there is room.
void ReleaseContents(KcSubPool* s, bool keepPages) {
  KcPool* pool = s->pool;
  for (Page* page = s->pages; page;) {
    Page* next = page->next;
    if (keepPages && pool->spareCount < pool->spareCap) {
      page->next = pool->spare;
      pool->spare = page;
      ++pool->spareCount;
    } else {
      std::free(page);
    }
    page = next;
  }
  for (Large* l = s->large; l;) {
    Large* next = l->next;
    std::free(l->base);
    l = next;
  }
}

inline KcSubPool* Target(KCPOOL pool, KCSUBPOOL sub) {
  if (!sub) return &pool->root;
  return sub->pool == pool && sub->open ? sub : nullptr;
}

}  // namespace

KCAPI KCPOOL KcPoolCreateAlt(uint32_t pageSize) { return NewPool(pageSize); }
KCAPI KCPOOL KcPoolCreate(uint32_t) { return NewPool(0); }
KCAPI KCPOOL KcPoolCreateEx(uint32_t pageSize, uint32_t) { return NewPool(pageSize); }

KCAPI void KcPoolDestroy(KCPOOL pool) {
  if (!pool) return;
  for (KcSubPool* s = pool->openList; s;) {
    KcSubPool* next = s->nextOpen;
    ReleaseContents(s, false);
    std::free(s);
    s = next;
  }
  for (KcSubPool* s = pool->recycled; s;) {
    KcSubPool* next = s->nextOpen;
    std::free(s);
    s = next;
  }
  ReleaseContents(&pool->root, false);
  std::free(pool->keptLarge);
  for (Page* page = pool->spare; page;) {
    Page* next = page->next;
    std::free(page);
    page = next;
  }
  std::free(pool);
}

KCAPI void KcPoolSetName(KCPOOL pool, const wchar_t* label) {
  if (pool) CopyLabel(pool->name, label);
}

KCAPI const wchar_t* KcPoolName(KCPOOL pool) { return pool ? pool->name : L""; }

KCAPI uint32_t KcPoolPageSize(KCPOOL pool) { return pool ? pool->requestedPageSize : 0; }

KCAPI void* KcPoolAlloc(KCPOOL pool, size_t bytes, KCSUBPOOL sub) {
  if (!pool) return nullptr;
  KcSubPool* s = Target(pool, sub);
  return s ? AllocIn(s, bytes) : nullptr;
}

KCAPI void KcPoolFree(KCPOOL, void* block) {
  if (!block) return;
  uint32_t info;
  if (KcSubPool* s = OwnerOf(block, info)) FreeIn(s, HeaderOf(block), info);
}

KCAPI void* KcPoolRealloc(KCPOOL pool, void* block, size_t bytes, KCSUBPOOL sub) {
  if (!block) return KcPoolAlloc(pool, bytes, sub);
  uint32_t info;
  KcSubPool* s = OwnerOf(block, info);
  if (!s) return nullptr;
  Header* h = HeaderOf(block);
  size_t old = UsableSize(h, info);
  bool large = (info & kClassMask) == kLargeClass;
  size_t maxSmall = s->pool->maxSmall;

  if (!large) {
    // Stay in place while the block fits and is not more than twice too big.
    if (bytes <= old && (bytes > old / 2 || old <= 64)) return block;
  } else if (bytes > maxSmall) {
    constexpr size_t overhead = sizeof(Large) + sizeof(Header);
    if (bytes > SIZE_MAX - overhead - 8) return nullptr;
    size_t rounded = (bytes + 7) & ~size_t{7};
    Large* l = LargeOf(h);
    Large* prev = l->prev;
    Large* next = l->next;
    const size_t before = static_cast<size_t>(reinterpret_cast<char*>(l) - l->base);
    if (rounded > SIZE_MAX - overhead - before) return nullptr;
    auto* heap = static_cast<char*>(std::realloc(l->base, before + overhead + rounded));
    if (!heap) return nullptr;
    auto* moved = reinterpret_cast<Large*>(heap + before);
    moved->base = heap;
    if (prev) prev->next = moved;
    else s->large = moved;
    if (next) next->prev = moved;
    s->liveBytes += rounded - old;
    s->largeBytes += rounded - old;
    moved->size = rounded;
    return reinterpret_cast<Header*>(moved + 1) + 1;
  }

  void* fresh = AllocIn(s, bytes);
  if (!fresh) return bytes <= old ? block : nullptr;
  std::memcpy(fresh, block, std::min(old, bytes));
  FreeIn(s, h, info);
  return fresh;
}

KCAPI wchar_t* KcPoolStrDup(KCPOOL pool, const wchar_t* text, KCSUBPOOL sub) {
  if (!text) return nullptr;
  size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  void* block = KcPoolAlloc(pool, bytes, sub);
  if (block) std::memcpy(block, text, bytes);
  return static_cast<wchar_t*>(block);
}

KCAPI size_t KcPoolBlockSize(KCPOOL, const void* block) {
  if (!block) return 0;
  uint32_t info;
  return OwnerOf(block, info) ? UsableSize(HeaderOf(block), info) : 0;
}

KCAPI int KcPoolOwns(KCPOOL pool, const void* block) {
  if (!pool || !block) return 0;
  uint32_t info;
  KcSubPool* s = OwnerOf(block, info);
  return s && s->pool == pool ? 1 : 0;
}

KCAPI KCSUBPOOL KcSubPoolOpen(KCPOOL pool) {
  if (!pool) return nullptr;
  KcSubPool* s = pool->recycled;
  if (s) {
    pool->recycled = s->nextOpen;
  } else {
    s = static_cast<KcSubPool*>(std::malloc(sizeof(KcSubPool)));
    if (!s) return nullptr;
  }
  ResetSubPool(s, pool);
  s->nextOpen = pool->openList;
  if (pool->openList) pool->openList->prevOpen = s;
  pool->openList = s;
  return s;
}

KCAPI void KcSubPoolClose(KCPOOL pool, KCSUBPOOL sub) {
  if (!pool || !sub || sub->pool != pool || !sub->open) return;
  ReleaseContents(sub, true);
  if (sub->prevOpen) sub->prevOpen->nextOpen = sub->nextOpen;
  else pool->openList = sub->nextOpen;
  if (sub->nextOpen) sub->nextOpen->prevOpen = sub->prevOpen;
  // The record is kept for the next sub-pool, so that a stale handle never points
  // at freed memory and is seen as closed.
  sub->open = false;
  sub->pages = nullptr;
  sub->large = nullptr;
  sub->nextOpen = pool->recycled;
  pool->recycled = sub;
}

KCAPI void KcSubPoolSetName(KCPOOL pool, KCSUBPOOL sub, const wchar_t* label) {
  if (pool && sub && sub->pool == pool && sub->open) CopyLabel(sub->name, label);
}

KCAPI int KcPoolStats(KCPOOL pool, KcPoolStatsRecord* stats) {
  if (!stats) return 0;
  *stats = {};
  if (!pool) return 0;
  uint64_t total = uint64_t{pool->spareCount} * pool->pageSize + pool->keptLargeBytes;
  uint64_t count = 0, alloc = 0;
  auto add = [&](const KcSubPool* s) {
    total += uint64_t{s->pageCount} * pool->pageSize + s->largeBytes;
    count += s->liveCount;
    alloc += s->liveBytes;
  };
  add(&pool->root);
  for (const KcSubPool* s = pool->openList; s; s = s->nextOpen) add(s);
  auto clip = [](uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, UINT32_MAX)); };
  stats->total = clip(total);
  stats->count = clip(count);
  stats->alloc = clip(alloc);
  stats->free = clip(total - alloc);
  return 1;
}

KCAPI void* KcNew(size_t bytes) { return std::calloc(1, bytes ? bytes : 1); }

KCAPI void KcDelete(void* block) { std::free(block); }

KCAPI void* KcHeapAlloc(size_t elementSize, size_t count) {
  if (elementSize && count > SIZE_MAX / elementSize) return nullptr;
  size_t bytes = elementSize * count;
  return std::calloc(1, bytes ? bytes : 1);
}

KCAPI void* KcHeapRealloc(void* block, size_t bytes) { return std::realloc(block, bytes ? bytes : 1); }

namespace kcpool {

size_t AdoptRoom() { return sizeof(Large) + sizeof(Header); }

void* AdoptHeapBlock(KCPOOL pool, KCSUBPOOL sub, void* base, void* user, size_t usable) {
  if (!pool || !base || !user) return nullptr;
  KcSubPool* s = Target(pool, sub);
  char* at = static_cast<char*>(user);
  if (!s || at < static_cast<char*>(base) + AdoptRoom()) return nullptr;
  auto* h = HeaderOf(user);
  Large* l = LargeOf(h);
  l->base = static_cast<char*>(base);
  l->size = usable;
  l->prev = nullptr;
  l->next = s->large;
  if (s->large) s->large->prev = l;
  s->large = l;
  h->info = Info(kLargeClass);
#if UINTPTR_MAX > 0xFFFFFFFFu
  h->unused = 0;
#endif
  h->owner = s;
  ++s->liveCount;
  s->liveBytes += usable;
  s->largeBytes += HeapBytes(l);
  return user;
}

}  // namespace kcpool
