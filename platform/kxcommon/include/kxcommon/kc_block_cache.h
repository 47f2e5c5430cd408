// Small heap blocks kept for reuse, by size class: objects made and dropped by the
// thousand (the string objects) take the block of an object dropped before them instead
// of a new one from the heap, whose lock and search cost more than the object's own
// work. Every block kept is a block of the C runtime's heap of its class's full size, so
// one taken from here may still be freed with free(). Beyond a cap on the bytes kept,
// dropped blocks go back to the heap. Header only: each module that uses it keeps its own
// blocks (one constinit object per kind of block).
//
// The lists are guarded by a flag taken with one interlocked exchange and given back with
// a plain store: under Wine the system's slim lock costs several times the lists' own
// work. A thread that finds the flag taken spins a little, then yields its time slice, so
// a holder preempted in its few instructions is not starved.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

template <size_t Grain, size_t Classes>
class KcBlockCache {
  static_assert(Grain >= sizeof(void*) && (Grain & (Grain - 1)) == 0, "a grain holds a link and is a power of 2");

 public:
  explicit constexpr KcBlockCache(size_t keptBytes) : cap_(keptBytes) {}
  KcBlockCache(const KcBlockCache&) = delete;
  KcBlockCache& operator=(const KcBlockCache&) = delete;

  // A block of at least `bytes`: a kept one of its class, else a new heap block of the
  // class's size; null without memory.
  void* Take(size_t bytes) noexcept {
    const size_t index = ClassOf(bytes);
    if (index < Classes) {
      Lock();
      Link* block = first_[index];
      if (block) {
        first_[index] = block->next;
        kept_ -= (index + 1) * Grain;
      }
      Unlock();
      if (block) return block;
      return std::malloc((index + 1) * Grain);
    }
    return std::malloc(bytes);
  }

  // Gives back a block Take gave for `bytes` (the same size asked); null is ignored.
  void Give(void* block, size_t bytes) noexcept {
    if (!block) return;
    const size_t index = ClassOf(bytes);
    if (index < Classes) {
      const size_t size = (index + 1) * Grain;
      Lock();
      const bool keep = kept_ + size <= cap_;
      if (keep) {
        auto* link = static_cast<Link*>(block);
        link->next = first_[index];
        first_[index] = link;
        kept_ += size;
      }
      Unlock();
      if (keep) return;
    }
    std::free(block);
  }

  // The bytes kept now (for tests).
  size_t KeptBytes() noexcept {
    Lock();
    const size_t kept = kept_;
    Unlock();
    return kept;
  }

 private:
  struct Link {
    Link* next;
  };

  void Lock() noexcept {
    int spins = 0;
    while (busy_.exchange(true, std::memory_order_acquire)) {
      while (busy_.load(std::memory_order_relaxed)) {
        if (++spins < 64) YieldProcessor();
        else SwitchToThread();
      }
    }
  }
  void Unlock() noexcept { busy_.store(false, std::memory_order_release); }

  // Class i holds blocks of (i + 1) * Grain bytes.
  static constexpr size_t ClassOf(size_t bytes) { return bytes ? (bytes - 1) / Grain : 0; }

  std::atomic<bool> busy_ = false;
  Link* first_[Classes] = {};
  size_t kept_ = 0;
  const size_t cap_;
};
