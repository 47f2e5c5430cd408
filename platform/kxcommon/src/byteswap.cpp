// In-place byte order reversal for values read from images of the other byte order.
#include "kxcommon/kc_swap.h"

#include <algorithm>

namespace {

// Byte-wise so that callers may hand us unaligned fields of packed records.
void reverseBytes(void* value, size_t width) noexcept {
  if (value == nullptr) return;
  auto* bytes = static_cast<unsigned char*>(value);
  std::reverse(bytes, bytes + width);
}

}  // namespace

KCAPI void KcSwap16(void* value) { reverseBytes(value, 2); }
KCAPI void KcSwap32(void* value) { reverseBytes(value, 4); }
KCAPI void KcSwap64(void* value) { reverseBytes(value, 8); }

KCAPI void KcSwapDecimal(void* value) {
  if (value == nullptr) return;
  auto* bytes = static_cast<unsigned char*>(value);
  for (int word = 0; word < 3; ++word) reverseBytes(bytes + 4 * word, 4);
}
