// A heap block made a large block of a pool where it lies, for the text buffers that
// hand their storage to a pool without a copy.
#pragma once

#include <stddef.h>

#include "kxcommon/kc_pool.h"

namespace kcpool {

// Bytes a pool keeps in front of a large block for its bookkeeping.
size_t AdoptRoom();

// Makes the heap block `base` (from KcHeapRealloc) a large block of the sub-pool (0 for
// the pool itself), its usable part the `usable` bytes from `user`, which lies at least
// AdoptRoom() bytes after `base` and needs no more than 2-byte alignment. The block then
// goes with the pool; null (the block left alone) for a null pool or a closed sub-pool.
void* AdoptHeapBlock(KCPOOL pool, KCSUBPOOL sub, void* base, void* user, size_t usable);

}  // namespace kcpool
