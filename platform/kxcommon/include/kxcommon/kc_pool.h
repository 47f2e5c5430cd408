// Memory pools, sub-pools and the global allocation of every module.
//
// A block belongs to the pool (and sub-pool) it came from and goes back there.
// Closing a sub-pool frees every block allocated in it at once; destroying a pool
// frees everything it holds. A pool is used by one thread at a time.
#pragma once

#include "kxcommon/kc_base.h"

typedef struct KcPool* KCPOOL;
typedef struct KcSubPool* KCSUBPOOL;

// Makes a pool. `pageSize` is the size of the pages that small blocks are carved
// from (0 for the default); `KcPoolCreate` takes option flags (none defined yet).
KCAPI KCPOOL KcPoolCreateAlt(uint32_t pageSize);
KCAPI KCPOOL KcPoolCreate(uint32_t flags);
KCAPI void KcPoolDestroy(KCPOOL pool);
// Labels a pool for traces and leak reports.
KCAPI void KcPoolSetName(KCPOOL pool, const wchar_t* label);

// An unzeroed block of at least `bytes` bytes, in the sub-pool when one is given
// (0 for the pool itself). Null when memory is exhausted.
KCAPI void* KcPoolAlloc(KCPOOL pool, size_t bytes, KCSUBPOOL sub);
// Gives a block back; a null block is ignored.
KCAPI void KcPoolFree(KCPOOL pool, void* block);
// Resizes a block, keeping its contents up to the smaller size. A null block
// allocates; the block stays in the sub-pool it came from.
KCAPI void* KcPoolRealloc(KCPOOL pool, void* block, size_t bytes, KCSUBPOOL sub);
// A pool copy of a zero-terminated wide text (null for a null text).
KCAPI wchar_t* KcPoolStrDup(KCPOOL pool, const wchar_t* text, KCSUBPOOL sub);
// The usable size of a block.
KCAPI size_t KcPoolBlockSize(KCPOOL pool, const void* block);

KCAPI KCSUBPOOL KcSubPoolOpen(KCPOOL pool);
KCAPI void KcSubPoolClose(KCPOOL pool, KCSUBPOOL sub);
KCAPI void KcSubPoolSetName(KCPOOL pool, KCSUBPOOL sub, const wchar_t* label);

// The global allocation of every module: a block from one module may be freed by
// another. KcNew's block is zeroed.
KCAPI void* KcNew(size_t bytes);
KCAPI void KcDelete(void* block);
