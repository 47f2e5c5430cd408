// Memory pools, sub-pools and the global allocation of every module.
//
// A block belongs to the pool (and sub-pool) it came from and goes back there.
// Closing a sub-pool frees every block allocated in it at once; destroying a pool
// frees everything it holds, its sub-pools included. A pool is used by one thread
// at a time: the pool functions take no lock. The global allocation (KcNew,
// KcDelete, KcHeapAlloc, KcHeapRealloc) is thread-safe.
//
// Small blocks are carved from pages of the pool, by size class; larger ones come
// straight from the heap. Every block records its sub-pool and size, so freeing,
// resizing and asking its size cost the same whatever the pool holds. Blocks are
// aligned to 8 bytes. Out of memory gives null, never an exception.
#pragma once

#include "kxcommon/kc_base.h"

typedef struct KcPool* KCPOOL;
typedef struct KcSubPool* KCSUBPOOL;

// Makes a pool; null when memory is exhausted. `pageSize` is the size of the pages
// that small blocks are carved from (0 for the default of 32768; other sizes are
// kept within 4096..4 MB). `flags` are options, none defined yet: pass 0.
KCAPI KCPOOL KcPoolCreateAlt(uint32_t pageSize);
KCAPI KCPOOL KcPoolCreate(uint32_t flags);
KCAPI KCPOOL KcPoolCreateEx(uint32_t pageSize, uint32_t flags);
// Frees the pool, every sub-pool and every block it holds. Null is ignored.
KCAPI void KcPoolDestroy(KCPOOL pool);
// Labels a pool for traces and leak reports (kept up to 63 characters).
KCAPI void KcPoolSetName(KCPOOL pool, const wchar_t* label);
// The label ("" when none) and the page size asked at creation (0 = default).
KCAPI const wchar_t* KcPoolName(KCPOOL pool);
KCAPI uint32_t KcPoolPageSize(KCPOOL pool);

// An unzeroed block of at least `bytes` bytes, in the sub-pool when one is given
// (0 for the pool itself). Null when memory is exhausted, for a null pool, or for a
// sub-pool that is closed or belongs to another pool.
KCAPI void* KcPoolAlloc(KCPOOL pool, size_t bytes, KCSUBPOOL sub);
// Gives a block back to the sub-pool it came from; a null block is ignored, and so
// is a block that was already freed. Freeing a block of a closed sub-pool is a
// caller's fault: the block went with the sub-pool.
KCAPI void KcPoolFree(KCPOOL pool, void* block);
// Resizes a block, keeping its contents up to the smaller size; the block stays in
// the sub-pool it came from (`sub` is used only when `block` is null, which
// allocates). On failure the result is null and the old block is left as it was.
// A size of 0 keeps a minimal block rather than freeing it.
KCAPI void* KcPoolRealloc(KCPOOL pool, void* block, size_t bytes, KCSUBPOOL sub);
// A pool copy of a zero-terminated wide text (null for a null text).
KCAPI wchar_t* KcPoolStrDup(KCPOOL pool, const wchar_t* text, KCSUBPOOL sub);
// The usable size of a block (at least the size asked); 0 for null.
KCAPI size_t KcPoolBlockSize(KCPOOL pool, const void* block);
// 1 when the block is a live block of the pool (of the pool itself or one of its open
// sub-pools); 0 for null, for a freed block and for a block of another pool or the heap.
// Callers that free blocks a host hands them ask it first.
KCAPI int KcPoolOwns(KCPOOL pool, const void* block);

// Appends to a text that grows in the pool: `*buffer` (null to start one), `*used`
// characters in it before the terminator, room for `*capacity` characters with the
// terminator. The text stays terminated; the block grows to at least twice its size and
// to 256 characters, in the sub-pool (or the pool) the first block came from. 1, or 0 with
// the text as it was when memory runs out or an argument is null (a null text appends
// nothing and answers 1).
KCAPI int KcBufAppendString(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* used, int* capacity,
                            const wchar_t* text);
KCAPI int KcBufAppendChar(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* used, int* capacity, wchar_t character);

// A sub-pool of the pool; null when memory is exhausted.
KCAPI KCSUBPOOL KcSubPoolOpen(KCPOOL pool);
// Frees every block of the sub-pool at once and ends it. A null sub-pool (the pool
// itself) is not closed.
KCAPI void KcSubPoolClose(KCPOOL pool, KCSUBPOOL sub);
KCAPI void KcSubPoolSetName(KCPOOL pool, KCSUBPOOL sub, const wchar_t* label);

// What a pool holds, in bytes except `count`.
typedef struct KcPoolStatsRecord {
  uint32_t total;  // memory taken from the heap: pages (in use or kept for reuse) and large blocks
  uint32_t count;  // blocks allocated and not yet freed
  uint32_t alloc;  // usable bytes of those blocks
  uint32_t free;   // total - alloc: bookkeeping, free blocks and unused page space
} KcPoolStatsRecord;
// Fills `stats` for the whole pool, its sub-pools included. Returns 1, or 0 (stats
// zeroed) for a null pool.
KCAPI int KcPoolStats(KCPOOL pool, KcPoolStatsRecord* stats);

// The global allocation of every module: a block from one module may be freed by
// another. KcNew's block is zeroed; KcDelete ignores null.
KCAPI void* KcNew(size_t bytes);
KCAPI void KcDelete(void* block);
// A zeroed global block of `count` elements of `elementSize` bytes (null when the
// product overflows or memory is exhausted); freed by KcDelete.
KCAPI void* KcHeapAlloc(size_t elementSize, size_t count);
// Resizes a global block, keeping its contents; the new part is not zeroed. A null
// block allocates. On failure the result is null and the old block stays valid.
KCAPI void* KcHeapRealloc(void* block, size_t bytes);
