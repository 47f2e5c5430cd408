// The change blob: the rows a report changed, handed out as one block of bytes and taken
// back into the same report or another one with the same columns, so that edits travel
// between reports, processes or tiers.
//
// The block is the body of a data blob (control/data_blob_internal.h), all integers
// most significant byte first:
//   "Korvexstudio ChangeBlob", "Version 17.0"      strings
//   column slots N, then 17 and 4 for slot 0, then the type code of columns 1..N-1
//   "DATA" count rows, "DELETE" count rows, "FILTER" count rows
// A string is its count of UTF-16 units with the terminator, then the units (high byte
// first); a null string is the single word 0xFFFFFFFF. Every row with a nonzero state
// is carried: state (u16), row id, saved row id, change counter, reserved (u32 each),
// then either the marker byte 5 (a deleted row already handed out, state bit 0x800) or
// each column's value and original (a marker byte 1 null / 0 value; then 4 no
// original, 3 a null original, 2 an original value).
#pragma once

#include <stdint.h>

struct GVInstance;

// Hands out the changed rows: the block's length with `*block` a new block of the
// instance's pool that the caller frees with KcPoolFree, and `*rowCount` the rows it
// carries; -1 with both outs 0 when no buffer holds a changed row. Deleted rows already
// handed out lose their mark, and then the update state is reset.
int32_t gvGetChanges(GVInstance* instance, void** block, int32_t* rowCount);

// Takes a block back: 0, -1 when it is no change blob (or ends inside a section: the
// sections read before it stay merged), -3 when its columns do not match the report's,
// -5 for a null block. Rows are found again by their saved row id; others are added.
int gvSetChanges(GVInstance* instance, const void* block, int32_t length);
