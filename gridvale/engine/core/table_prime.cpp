/*
 * Scans an ascending list for the first prime above n: 7 gives 13, and 16381 or more gives 16381.
 */
#include "core/table_prime.h"

uint32_t gvNextTablePrime(uint32_t n) {
  static const uint32_t primes[] = {7,   13,  23,   31,   47,   61,   89,   127,  191,  251,   383,
                                    509, 761, 1021, 1531, 2039, 3067, 4093, 6143, 8191, 12281, 16381};
  for (uint32_t prime : primes)
    if (prime > n) return prime;
  return 16381;
}
