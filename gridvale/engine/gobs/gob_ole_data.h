// The stored data of `ole(` gobs: the data block a gob keeps (its object saved, or the
// block a report file gave it), numbered by the gob's OLE number (binaryindex), and the
// object made again from a block when the host allows its class.
#pragma once

#include <stdint.h>

#include <vector>

#include "gobs/gob_embedded.h"

struct GVInstance;

// Saves the gob's object into a new data block of the report's pool, which replaces the
// one the gob kept: 0, or the container's code (the old block is kept then). A gob
// without an object keeps its block: 0.
int32_t gvOleGobSaveBlock(GVOleGobRecord* record);
// Keeps a copy of the bytes as the gob's data block, in the report's pool: 0 or
// KX_OLE_NO_MEMORY (the old block is kept then).
int32_t gvOleGobKeepBlock(GVOleGobRecord* record, const void* bytes, uint32_t length);
// Keeps a copy of the block as the gob's data and, when the host allows the class its
// compound file names, gives the gob the object it holds: 0, KX_OLE_CLASS_NOT_ALLOWED
// (the data is kept, no object made), or the container's code.
int32_t gvOleGobLoadBlock(GVOleGobRecord* record, const void* bytes, uint32_t length);
// Gives every `ole(` gob that holds an object or data but no OLE number the next free
// one, so a save can name its data: the number of gobs numbered.
int32_t gvNumberOleGobs(GVInstance* instance);
// The `ole(` gobs of the instance's bands, in band and gob order.
std::vector<GVOleGobRecord*> gvOleGobsOf(GVInstance* instance);
// The gob of the instance's bands with that OLE number, or null.
GVOleGobRecord* gvOleGobByNumber(GVInstance* instance, int32_t number);
