// A structural check of a compound file in memory before the system's reader gets it:
// stored OLE data comes from files and blobs, and a directory whose tree or sector chains
// loop would keep a name lookup or a stream read going for ever.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Whether the bytes are a compound file whose header, sector allocation table, directory
// tree and sector chains stay inside the bytes and loop nowhere.
bool kxOleCompoundFileSound(const void* bytes, size_t length);
