#include "rowstore/row_slabs.h"

#include <string.h>

#include <new>

#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/table_data.h"

namespace {

// A table of a few rows takes a small slab; slabs double up to 1024 records, so that
// the last, partly used one costs little and a large table few slabs.
constexpr size_t kFirstRecords = 16;
constexpr size_t kMostRecords = 1024;

}  // namespace

GVRowSlabs::~GVRowSlabs() {
  for (Size* size : sizes_) {
    Release(*size);
    delete size;
  }
}

GVRowSlabs::Size* GVRowSlabs::SizeOf(size_t stride) {
  for (Size* size : sizes_)
    if (size->stride == stride) return size;
  auto* size = new (std::nothrow) Size;
  if (!size) return nullptr;
  size->stride = stride;
  size->nextRecords = kFirstRecords;
  try {
    sizes_.push_back(size);
  } catch (const std::bad_alloc&) {
    delete size;
    return nullptr;
  }
  return size;
}

void* GVRowSlabs::Alloc(size_t bytes) {
  if (!instance_ || !instance_->pool) return nullptr;
  // Slots are pointers: every record starts on a pointer boundary.
  const size_t stride = (bytes + alignof(void*) - 1) & ~(alignof(void*) - 1);
  Size* size = SizeOf(stride ? stride : alignof(void*));
  if (!size) return nullptr;
  void* record = size->free;
  if (record) {
    size->free = *static_cast<void**>(record);
  } else {
    if (size->bump == size->bumpEnd) {
      const size_t slabBytes = size->stride * size->nextRecords;
      auto* slab = static_cast<char*>(KcPoolAlloc(instance_->pool, slabBytes, instance_->subPool));
      if (!slab) return nullptr;
      try {
        size->slabs.push_back(slab);
        slabs_.emplace(slab, Slab{slab + slabBytes, size});
      } catch (const std::bad_alloc&) {
        if (!size->slabs.empty() && size->slabs.back() == slab) size->slabs.pop_back();
        KcPoolFree(instance_->pool, slab);
        return nullptr;
      }
      size->bump = slab;
      size->bumpEnd = slab + slabBytes;
      if (size->nextRecords < kMostRecords) size->nextRecords *= 2;
    }
    record = size->bump;
    size->bump += size->stride;
  }
  memset(record, 0, size->stride);
  ++size->live;
  return record;
}

bool GVRowSlabs::Free(void* record) {
  const auto* at = static_cast<const char*>(record);
  auto it = slabs_.upper_bound(at);
  if (it == slabs_.begin()) return false;
  --it;
  if (at >= it->second.end) return false;
  Size& size = *it->second.size;
  if (static_cast<size_t>(at - it->first) % size.stride != 0) return false;
  // A live row's slot 0 points at its header inside the record; a freed one's holds
  // the free-list link. Freeing twice must not hand one record to two rows.
  const auto* first = static_cast<const char*>(*static_cast<void**>(record));
  if (first <= at || first >= at + size.stride) return true;
  *static_cast<void**>(record) = size.free;
  size.free = record;
  // The last record of a size gives its slabs back: a table emptied for the next
  // retrieve does not keep the memory of the last one.
  if (--size.live == 0) Release(size);
  return true;
}

void GVRowSlabs::Release(Size& size) {
  for (char* slab : size.slabs) {
    slabs_.erase(slab);
    KcPoolFree(instance_->pool, slab);
  }
  size.slabs.clear();
  size.nextRecords = kFirstRecords;
  size.bump = size.bumpEnd = nullptr;
  size.free = nullptr;
  size.live = 0;
}

namespace {

// The instance whose rows a sharing instance shows, else the instance itself.
GVInstance* rowsOwner(GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primaryInstance ? data->primaryInstance : instance;
}

}  // namespace

void** gvAllocRowRecord(GVInstance* instance, size_t bytes) {
  if (!instance) return nullptr;
  GVInstance* owner = rowsOwner(instance);
  if (!owner->rowSlabs) owner->rowSlabs = new (std::nothrow) GVRowSlabs(owner);
  return owner->rowSlabs ? static_cast<void**>(owner->rowSlabs->Alloc(bytes)) : nullptr;
}

void gvFreeRowRecord(GVInstance* instance, void** row) {
  if (!instance || !row) return;
  // A sharing instance frees the owner's rows, and its own ones from before it shared.
  for (GVInstance* candidate : {rowsOwner(instance), instance})
    if (candidate->rowSlabs && candidate->rowSlabs->Free(row)) return;
  KcPoolFree(instance->pool, row);
}

void gvReleaseRowSlabs(GVInstance* instance) {
  if (!instance) return;
  delete instance->rowSlabs;
  instance->rowSlabs = nullptr;
}
