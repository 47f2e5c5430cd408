// Entry-name patterns (kxnamepattern.h) over 8-bit names of the ANSI code page: compiled
// once per listing into an instruction string and searched in every entry name.
#pragma once

#include "kxnamepattern.h"
#include "lm_alloc.h"

#include <cstddef>
#include <cstdint>

namespace kxlib {

// Results of LM_CompileNamePattern.
enum PatternResult {
  kPatternOk = kxnamepattern::kOk,
  kPatternBufferTooSmall = kxnamepattern::kBufferTooSmall,
  kPatternUnterminated = kxnamepattern::kUnterminated,
  kPatternSetTooLong = kxnamepattern::kSetTooLong,
  kPatternEmptySet = kxnamepattern::kEmptySet,
  kPatternBadRepeat = kxnamepattern::kBadRepeat
};

// Compiles `pattern` into `out` (capacity `size` bytes). A pattern of n characters needs
// at most 3 * n bytes, the empty one 2 and a single literal character 4.
int LM_CompileNamePattern(uint8_t* out, const char* pattern, size_t size);

// The number of non-overlapping matches of the compiled pattern in `name`; 0 when the
// name does not match (an empty name never does). The search's scratch memory comes
// from the pool.
int LM_MatchNamePattern(const char* name, const uint8_t* compiled, KxPoolSet* pool);

}  // namespace kxlib
