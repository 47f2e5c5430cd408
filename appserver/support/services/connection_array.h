// The growable array of connection records (sink, cookie) that a connection point and its
// connections enumerator keep. Slots are taken from the shared heap (KcHeapRealloc) in
// steps of 15 and zero-filled; a free slot has a null sink.
#pragma once

#include <ocidl.h>
#include <string.h>

#include "kxcommon/kc_pool.h"

namespace kxsrv {

class ConnectionArray {
 public:
  static constexpr int kGrowth = 15;

  ConnectionArray() = default;
  ConnectionArray(const ConnectionArray&) = delete;
  ConnectionArray& operator=(const ConnectionArray&) = delete;
  // Only the block is freed: the owner releases the sinks first.
  ~ConnectionArray() { KcDelete(records_); }

  // The record of slot i, growing the capacity in steps of 15 until it exceeds i and
  // raising the slots in use to i + 1; null when memory runs out.
  CONNECTDATA* At(int i) {
    if (i < 0) return nullptr;
    if (i >= capacity_) {
      int capacity = capacity_;
      while (capacity <= i) capacity += kGrowth;
      void* grown = KcHeapRealloc(records_, static_cast<size_t>(capacity) * sizeof(CONNECTDATA));
      if (!grown) return nullptr;
      records_ = static_cast<CONNECTDATA*>(grown);
      memset(records_ + capacity_, 0, static_cast<size_t>(capacity - capacity_) * sizeof(CONNECTDATA));
      capacity_ = capacity;
    }
    if (i >= used_) used_ = i + 1;
    return &records_[i];
  }
  // A record within the slots in use, without growing; null outside.
  const CONNECTDATA* Peek(int i) const { return i >= 0 && i < used_ ? &records_[i] : nullptr; }
  CONNECTDATA* Peek(int i) { return i >= 0 && i < used_ ? &records_[i] : nullptr; }
  int Used() const { return used_; }
  int Capacity() const { return capacity_; }

 private:
  CONNECTDATA* records_ = nullptr;
  int used_ = 0;
  int capacity_ = 0;
};

}  // namespace kxsrv
