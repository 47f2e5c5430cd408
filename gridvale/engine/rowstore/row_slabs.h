// Row records come from slabs: runs of equal-sized records carved from larger pool
// blocks, so that a million rows do not pay a pool block header and size-class
// rounding each. A freed record goes on its size's free list and is reused; a size's
// slabs go back to the pool when its last record is freed. The slabs are pool blocks
// of the instance, so they go with the pool whatever is still in them.
#pragma once

#include <stddef.h>

#include <map>
#include <vector>

struct GVInstance;

class GVRowSlabs {
 public:
  explicit GVRowSlabs(GVInstance* instance) : instance_(instance) {}
  GVRowSlabs(const GVRowSlabs&) = delete;
  GVRowSlabs& operator=(const GVRowSlabs&) = delete;
  ~GVRowSlabs();  // gives the slabs back to the pool

  // A zeroed record of at least `bytes` bytes; null when the pool is exhausted.
  void* Alloc(size_t bytes);
  // Takes a row record back (its slot 0 pointing at its header, inside the record); a
  // record freed already is left alone. False when it is not one of these slabs'.
  bool Free(void* record);

 private:
  struct Size {
    size_t stride = 0;
    std::vector<char*> slabs;
    size_t nextRecords = 0;  // records in the next slab
    char* bump = nullptr;    // the rest of the newest slab
    char* bumpEnd = nullptr;
    void* free = nullptr;  // freed records, chained through their first word
    size_t live = 0;
  };
  struct Slab {
    char* end;
    Size* size;
  };

  Size* SizeOf(size_t stride);
  void Release(Size& size);

  GVInstance* instance_;
  std::vector<Size*> sizes_;
  std::map<const char*, Slab> slabs_;  // by start address
};

// A zeroed row record of `bytes` bytes from the rows owner's slabs (the instance whose
// rows a sharing instance shows, else the instance itself); null when memory runs out.
void** gvAllocRowRecord(GVInstance* instance, size_t bytes);
// Frees a row record, whichever of the instances concerned carved it (or a plain pool
// block of a row made elsewhere). Null is ignored.
void gvFreeRowRecord(GVInstance* instance, void** row);
// Ends the instance's slab bookkeeping; called just before its pool is destroyed.
void gvReleaseRowSlabs(GVInstance* instance);
