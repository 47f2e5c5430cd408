// The global blocks the engine has handed to hosts and not yet had back: a free entry
// point takes back only a block it handed out, once.
#pragma once

// Records the block as the host's: false (nothing recorded) when the table cannot grow.
bool gvHandOutBlock(void* block);
// True once for a block handed out, which is then no longer recorded.
bool gvTakeBackBlock(void* block);
