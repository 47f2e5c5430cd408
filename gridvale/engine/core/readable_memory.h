// What of a caller's memory the process can read: records handed in by a host carry
// counts and lengths the engine cannot take on trust, and a count that runs past the
// caller's block must be refused rather than read.
#pragma once

#include <stddef.h>
#include <stdint.h>

class GVReadableMemory {
 public:
  // True when every byte of [at, at + bytes) lies in committed, readable memory. The
  // last region found is remembered, so walking a record piece by piece stays cheap.
  bool Has(const void* at, size_t bytes);

 private:
  uintptr_t low_ = 0;
  uintptr_t high_ = 0;
};
