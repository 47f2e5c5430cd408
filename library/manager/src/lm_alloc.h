// Allocation of the library manager. Everything the manager keeps (handles, buffers,
// strings, list items) lives in its pool set, so destroying the set at Release gives
// all of it back to the heap at once, whatever a caller left open.
#pragma once

#include "kxheap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kxlib {

// A standard allocator over a pool set. There is no default: every container names the
// pool it lives in. Failure throws std::bad_alloc.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(KxPoolSet* pool) noexcept : pool_(pool) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.Pool()) {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    // The pool gives null for 0 bytes; an empty request still needs a distinct block.
    void* p = KxPoolAlloc(pool_, n ? n * sizeof(T) : 1, nullptr);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { KxPoolFree(pool_, p); }

  KxPoolSet* Pool() const noexcept { return pool_; }

  template <class U>
  bool operator==(const PoolAllocator<U>& other) const noexcept {
    return pool_ == other.Pool();
  }

 private:
  KxPoolSet* pool_;
};

using PoolString = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;
using PoolWString = std::basic_string<wchar_t, std::char_traits<wchar_t>, PoolAllocator<wchar_t>>;
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;
template <class T>
using PoolHashSet = std::unordered_set<T, std::hash<T>, std::equal_to<T>, PoolAllocator<T>>;

// Destroys an object made by PoolNew and gives its block back to the pool.
struct PoolDelete {
  KxPoolSet* pool;
  template <class T>
  void operator()(T* object) const noexcept {
    object->~T();
    KxPoolFree(pool, object);
  }
};
template <class T>
using PoolPtr = std::unique_ptr<T, PoolDelete>;

// A T made in a zero-filled block of the pool. Failure throws std::bad_alloc.
template <class T, class... Args>
PoolPtr<T> PoolNew(KxPoolSet* pool, Args&&... args) {
  void* block = KxPoolAlloc(pool, sizeof(T), nullptr);
  if (!block) throw std::bad_alloc();
  std::memset(block, 0, sizeof(T));
  try {
    return PoolPtr<T>(::new (block) T(std::forward<Args>(args)...), PoolDelete{pool});
  } catch (...) {
    KxPoolFree(pool, block);
    throw;
  }
}

// Owns a pool set; destroying it frees every block still allocated in it.
struct PoolSetDestroy {
  void operator()(KxPoolSet* pool) const noexcept { KxPoolSetDestroy(pool); }
};
using PoolSetPtr = std::unique_ptr<KxPoolSet, PoolSetDestroy>;

}  // namespace kxlib
