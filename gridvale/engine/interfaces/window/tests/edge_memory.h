// Bytes placed at the very end of committed memory, so that a count or a length that
// runs past them reaches a page the process cannot read.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <vector>

class EdgeBuffer {
 public:
  explicit EdgeBuffer(const std::vector<uint8_t>& bytes) {
    const size_t page = 4096;
    const size_t span = (bytes.size() + page - 1) / page * page + (bytes.empty() ? page : 0);
    base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, span + page, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(base_, span, MEM_COMMIT, PAGE_READWRITE);
    data_ = base_ + span - bytes.size();
    if (!bytes.empty()) memcpy(data_, bytes.data(), bytes.size());
  }
  ~EdgeBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
  EdgeBuffer(const EdgeBuffer&) = delete;
  EdgeBuffer& operator=(const EdgeBuffer&) = delete;
  uint8_t* Data() const { return data_; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};
