// Pool-allocated objects and their growable 1-based pointer table.
//
// QFCPPMEM is the root of the graph and OLE classes whose objects live in a pool of
// the shared run-time: each object remembers its pool and sub-pool, a new object is
// allocated next to an existing one, and deleting it returns the block to that pool.
// Its table of operations is laid out explicitly (slot 0 an empty hook, slot 1 the
// deleting destructor, both member calls): a derived class's table begins with these
// two slots, and its deleting destructor ends by calling QFCPPMEM::Destroy.
//
// QFCPPREFTABLE holds pointers it does not own, in slots 1..count, growing by whole
// steps. When its array cannot be enlarged it stays as it was and the store reports
// failure.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_sort.h"

class QFCPPMEM;

struct QFCPPMEMVtbl {
  void(GV_THISCALL* Hook)(QFCPPMEM* self);                                 // 0
  void*(GV_THISCALL* DeletingDestructor)(QFCPPMEM* self, uint32_t flags);  // 1
};

class QFCPPMEM {
 public:
  // A zeroed block of the owner's pool and sub-pool with the owner's pool fields
  // copied in; null when the pool is exhausted (the constructor is then not run).
  static void* operator new(size_t size, const QFCPPMEM* owner) noexcept;
  // The same from a pool and sub-pool, for an object without an owner.
  static void* operator new(size_t size, KCPOOL pool, KCSUBPOOL sub) noexcept;
  static void operator delete(void* block, const QFCPPMEM* owner) noexcept;
  static void operator delete(void* block, KCPOOL pool, KCSUBPOOL sub) noexcept;
  static void operator delete(void*) noexcept {}  // objects go through slot 1 only

  // Takes pool and sub-pool from the allocation.
  QFCPPMEM() noexcept;
  // Copies pool and sub-pool from another object.
  explicit QFCPPMEM(const QFCPPMEM& other) noexcept;
  QFCPPMEM& operator=(const QFCPPMEM&) = delete;

  // Calls slot 1 with flags 1: destroys the object and frees its block.
  void Delete() { vtbl->DeletingDestructor(this, 1); }

  // A zero-filled block next to the object, or null.
  void* Alloc(size_t bytes) const;
  // Frees a block of the object's pool; 0.
  int Free(void* block) const;

  KCPOOL Pool() const { return pool; }
  KCSUBPOOL SubPool() const { return subPool; }

  // The end of every destructor chain: resets the table to QFCPPMEM's and, with bit 0
  // of `flags`, frees the object's block. Returns the object pointer.
  static void* Destroy(QFCPPMEM* self, uint32_t flags);
  static const QFCPPMEMVtbl kVtbl;

  const QFCPPMEMVtbl* vtbl;
  KCPOOL pool;
  KCSUBPOOL subPool;

 protected:
  ~QFCPPMEM() = default;
};

class QFCPPREFTABLE : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  explicit QFCPPREFTABLE(int32_t step = 25) noexcept;
  // Same step; then every slot of the other table stored one by one.
  QFCPPREFTABLE(const QFCPPREFTABLE& other) noexcept;
  QFCPPREFTABLE& operator=(const QFCPPREFTABLE&) = delete;

  void* GetAt(int32_t index) const;
  // 0, or -1 when the array could not be enlarged (the table is as it was).
  int Reserve(int32_t needed);
  int32_t SetAt(int32_t index, void* object);
  int32_t Insert(void* object, int32_t index);
  int RemoveAt(int32_t index);
  int Swap(int32_t a, int32_t b);
  int RemoveAll();
  int Sort(KcSortArrayCompareFn compare);
  int Sort(void* context, KcSortCompareFn compare);

  int32_t Count() const { return count; }
  int32_t Capacity() const { return capacity; }
  int32_t Step() const { return step; }

  static const Vtbl kVtbl;

  int32_t count;
  int32_t capacity;
  int32_t step;
  void** items;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

static_assert(offsetof(QFCPPMEM, vtbl) == 0 && offsetof(QFCPPMEM, pool) == sizeof(void*) &&
                  offsetof(QFCPPMEM, subPool) == 2 * sizeof(void*),
              "QFCPPMEM: table, pool, sub-pool");
static_assert(sizeof(QFCPPMEM) == 3 * sizeof(void*), "QFCPPMEM holds three words");
static_assert(sizeof(QFCPPREFTABLE) == sizeof(QFCPPMEM) + 16, "count, capacity, step, items after the base");
