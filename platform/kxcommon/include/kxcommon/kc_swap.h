// Byte order: values stored by a writer of the other byte order are turned in place.
// The pointers need no alignment; a null pointer is ignored.
#pragma once

#include "kxcommon/kc_base.h"

// Reverse the bytes of a 16-, 32- or 64-bit value (a double is swapped as 64 bits).
KCAPI void KcSwap16(void* value);
KCAPI void KcSwap32(void* value);
KCAPI void KcSwap64(void* value);
// Turns a 16-byte KcDecimal: each of the three 32-bit coefficient words is reversed; the
// single bytes 12-15 (scale, sign, flags, mark) stay where they are.
KCAPI void KcSwapDecimal(void* value);
