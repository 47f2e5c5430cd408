// Sparse columns: objects of the report's sparse list whose value is shown only
// where it changes, so that a repeated value is painted once, at the top of its
// run. The list is hierarchical: the first object whose value changes is painted,
// and so is every object after it in the list.
#pragma once

#include <stdint.h>

struct GVInstance;

// Sets or clears the suppression bit (GV_GOB_FLAG_SPARSE_HIDDEN) of every object
// of the sparse list for one row of the primary buffer. The paint service calls it
// for each detail row before painting it; it moves the instance's evaluation row
// while it formats computed fields.
void gvComputeSparseRow(GVInstance* instance, int32_t row);

// The bit of a gob record's flag word that leaves the object unpainted on the row
// last prepared.
enum : uint16_t { GV_GOB_FLAG_SPARSE_HIDDEN = 0x8000 };
