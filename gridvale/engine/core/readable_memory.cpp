// Readability of a caller's memory, region by region.
#include "core/readable_memory.h"

#include <windows.h>

bool GVReadableMemory::Has(const void* at, size_t bytes) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(at);
  const uintptr_t end = begin + bytes;
  // The sum wraps when the length runs past the top of the address space; end then lies below
  // begin and the range is refused.
  if (!at || end < begin) return false;
  uintptr_t next = begin;
  while (next < end) {
    // Both bounds start at 0, so before the first query no address matches.
    if (next >= low_ && next < high_) {
      next = high_;
      continue;
    }
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQuery(reinterpret_cast<void*>(next), &region, sizeof region)) return false;
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (region.State != MEM_COMMIT || !(region.Protect & kReadable) || (region.Protect & PAGE_GUARD)) return false;
    low_ = reinterpret_cast<uintptr_t>(region.BaseAddress);
    high_ = low_ + region.RegionSize;
    // A region whose end wraps would leave next without progress and the loop without an end.
    if (high_ <= next) return false;
    next = high_;
  }
  return true;
}
