// Pool-allocated objects and the 1-based pointer table.
#include "ole/layer/pool_object.h"

#include <string.h>

#include <limits>

namespace {

// Gives pool-resident objects their allocation, hand-built operation tables and teardown, and
// builds a growable pointer array on top. Placement new zeroes a block and writes pool and subPool
// into it; later allocations and frees read these two fields. Deletion goes through slot 1 of the
// table, where a derived destructor releases what it holds before QFCPPMEM::Destroy frees the
// block. In the array, SetAt, Insert and Swap secure capacity through Reserve before they touch
// count or items, so a refused growth changes nothing.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

void* GV_THISCALL baseDeletingDestructor(QFCPPMEM* self, uint32_t flags) { return QFCPPMEM::Destroy(self, flags); }

void* zeroedBlock(KCPOOL pool, KCSUBPOOL sub, size_t bytes) {
  if (!pool) return nullptr;
  // A request for 0 bytes still takes a 1-byte block, so null means no pool or a failed
  // allocation, not an empty request.
  void* block = KcPoolAlloc(pool, bytes ? bytes : 1, sub);
  if (block) memset(block, 0, bytes ? bytes : 1);
  return block;
}

}  // namespace

const QFCPPMEMVtbl QFCPPMEM::kVtbl = {emptyHook, baseDeletingDestructor};

// The pool fields are stored here, out of line, before the constructor runs; the
// constructor leaves them as the allocation made them.
void* QFCPPMEM::operator new(size_t size, const QFCPPMEM* owner) noexcept {
  if (!owner) return nullptr;
  return operator new(size, owner->pool, owner->subPool);
}

void* QFCPPMEM::operator new(size_t size, KCPOOL pool, KCSUBPOOL sub) noexcept {
  auto* object = static_cast<QFCPPMEM*>(zeroedBlock(pool, sub, size));
  if (object) {
    object->pool = pool;
    object->subPool = sub;
  }
  return object;
}

void QFCPPMEM::operator delete(void* block, const QFCPPMEM* owner) noexcept {
  if (block && owner) KcPoolFree(owner->pool, block);
}

void QFCPPMEM::operator delete(void* block, KCPOOL pool, KCSUBPOOL) noexcept {
  if (block && pool) KcPoolFree(pool, block);
}

QFCPPMEM::QFCPPMEM() noexcept : vtbl(&kVtbl) {}

QFCPPMEM::QFCPPMEM(const QFCPPMEM& other) noexcept : vtbl(&kVtbl), pool(other.pool), subPool(other.subPool) {}

void* QFCPPMEM::Alloc(size_t bytes) const { return zeroedBlock(pool, subPool, bytes); }

int QFCPPMEM::Free(void* block) const {
  if (block && pool) KcPoolFree(pool, block);
  return 0;
}

void* QFCPPMEM::Destroy(QFCPPMEM* self, uint32_t flags) {
  if (!self) return nullptr;
  // The derived part is finished by now. With flags 0 the block survives, and a later call through
  // slot 1 must run only the base destructor.
  self->vtbl = &kVtbl;
  if (flags & 1) KcPoolFree(self->pool, self);
  return self;
}

// --- the table -------------------------------------------------------------------------

const QFCPPREFTABLE::Vtbl QFCPPREFTABLE::kVtbl = {{emptyHook, QFCPPREFTABLE::DeletingDestructor}};

QFCPPREFTABLE::QFCPPREFTABLE(int32_t growth) noexcept
    : count(0), capacity(0), step(growth > 0 ? growth : 1), items(nullptr) {
  vtbl = &kVtbl.base;
}

QFCPPREFTABLE::QFCPPREFTABLE(const QFCPPREFTABLE& other) noexcept
    : QFCPPMEM(other), count(0), capacity(0), step(other.step), items(nullptr) {
  vtbl = &kVtbl.base;
  // Null gaps are copied too, and capacity is built afresh: 10 entries with step 25 give 25 slots,
  // whatever the other table had.
  for (int32_t i = 1; i <= other.count; ++i) SetAt(i, other.items[i - 1]);
}

void* GV_THISCALL QFCPPREFTABLE::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* table = static_cast<QFCPPREFTABLE*>(self);
  // The array goes first, while the object's pool field can still be read; Destroy may free the
  // object itself.
  table->RemoveAll();
  return QFCPPMEM::Destroy(self, flags);
}

void* QFCPPREFTABLE::GetAt(int32_t index) const { return index < 1 || index > count ? nullptr : items[index - 1]; }

int QFCPPREFTABLE::Reserve(int32_t needed) {
  if (needed < 1) return 0;
  // Rounds up to whole steps, in 64 bits so that the product cannot overflow. With step 25, needed
  // 25 gives 24 / 25 + 1 = 1 step, and needed 27 gives 26 / 25 + 1 = 2 steps, 50 slots.
  const int64_t steps = (static_cast<int64_t>(needed) - 1) / step + 1;
  const int64_t slots = steps * step;
  if (slots > std::numeric_limits<int32_t>::max() ||
      static_cast<uint64_t>(slots) * sizeof(void*) > std::numeric_limits<size_t>::max() / 2)
    return -1;
  // A failed reallocation leaves the old array (and the table) as it was.
  auto* grown =
      static_cast<void**>(items ? KcPoolRealloc(pool, items, static_cast<size_t>(slots) * sizeof(void*), subPool)
                                : KcPoolAlloc(pool, static_cast<size_t>(slots) * sizeof(void*), subPool));
  if (!grown) return -1;
  // Slots skipped by a store past the end must read as null, so the new tail is zeroed.
  if (slots > capacity) memset(grown + capacity, 0, static_cast<size_t>(slots - capacity) * sizeof(void*));
  items = grown;
  capacity = static_cast<int32_t>(slots);
  return 0;
}

int32_t QFCPPREFTABLE::SetAt(int32_t index, void* object) {
  if (index < 1) return 0;
  if (capacity < index && Reserve(index) != 0) return 0;
  if (count < index) count = index;
  items[index - 1] = object;
  return index;
}

int32_t QFCPPREFTABLE::Insert(void* object, int32_t index) {
  if (index < 0) return 0;
  if (index == 0) {
    if (count == std::numeric_limits<int32_t>::max()) return 0;
    const int32_t at = count + 1;
    if (capacity < at && Reserve(at) != 0) return 0;
    count = at;
    items[at - 1] = object;
    return at;
  }
  // Nothing has to shift past the end. Index 8 in a table of 3 leaves 4 to 7 null.
  if (index > count) return SetAt(index, object);
  if (count == std::numeric_limits<int32_t>::max()) return 0;
  if (capacity < count + 1 && Reserve(count + 1) != 0) return 0;
  // Runs from the top down, so each pointer is moved before its slot is overwritten.
  for (int32_t i = count; i >= index; --i) items[i] = items[i - 1];
  items[index - 1] = object;
  ++count;
  return index;
}

int QFCPPREFTABLE::RemoveAt(int32_t index) {
  if (index < 1 || index > count) return -1;
  for (int32_t i = index; i < count; ++i) items[i - 1] = items[i];
  items[count - 1] = nullptr;
  --count;
  return 0;
}

int QFCPPREFTABLE::Swap(int32_t a, int32_t b) {
  if (a < 1 || b < 1) return -1;
  const int32_t high = a > b ? a : b;
  if (capacity < high && Reserve(high) != 0) return -1;
  // An index past the end extends the table: with count 5, Swap(2, 40) makes count 40 and leaves
  // null at 2.
  if (count < high) count = high;
  void* held = items[a - 1];
  items[a - 1] = items[b - 1];
  items[b - 1] = held;
  return 0;
}

int QFCPPREFTABLE::RemoveAll() {
  if (items) KcPoolFree(pool, items);
  items = nullptr;
  // The stores consult capacity alone before writing, so it must drop to 0 together with items.
  capacity = 0;
  count = 0;
  return 0;
}

int QFCPPREFTABLE::Sort(KcSortArrayCompareFn compare) {
  if (items && count > 0) KcSortArray(items, static_cast<uint32_t>(count), compare);
  return 0;
}

int QFCPPREFTABLE::Sort(void* context, KcSortCompareFn compare) {
  if (items && count > 0) {
    // KcSortItems is given a 16-bit count, so 65536 entries or more take the large variant.
    if (count <= 0xFFFF) KcSortItems(context, items, static_cast<uint16_t>(count), compare);
    else KcSortItemsLarge(context, items, static_cast<uint32_t>(count), compare);
  }
  return 0;
}
