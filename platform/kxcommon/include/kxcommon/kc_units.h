// Copying a short run of UTF-16 units in line: the string objects copy texts of a few
// units each, for which a call into the C runtime's memcpy costs more than the copy.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `count` units from `from` to `to` (the two do not overlap).
inline void KcCopyUnits(wchar_t* to, const wchar_t* from, size_t count) {
  if (count >= 8) {
    // Blocks of eight, the last one ending at the last unit (it may cover units already
    // copied, with the same values).
    for (size_t at = 0; at + 8 < count; at += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 8),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 8)));
    return;
  }
  if (count >= 4) {
    uint64_t head, tail;
    memcpy(&head, from, 8);
    memcpy(&tail, from + count - 4, 8);
    memcpy(to, &head, 8);
    memcpy(to + count - 4, &tail, 8);
    return;
  }
  if (count >= 2) {
    uint32_t head, tail;
    memcpy(&head, from, 4);
    memcpy(&tail, from + count - 2, 4);
    memcpy(to, &head, 4);
    memcpy(to + count - 2, &tail, 4);
    return;
  }
  if (count) to[0] = from[0];
}
