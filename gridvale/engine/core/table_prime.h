// Hash table sizes of the engine.
#pragma once

#include <stdint.h>

// The first prime of the engine's table that is larger than `n` (7, 13, 23, ...;
// 16381 at most).
uint32_t gvNextTablePrime(uint32_t n);
