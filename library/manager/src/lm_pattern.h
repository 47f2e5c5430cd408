// Entry-name patterns: a small regular expression compiled once per listing into an
// instruction string and searched in every entry name (8-bit text).
#pragma once

#include "lm_alloc.h"

#include <cstddef>
#include <cstdint>

namespace kxlib {

// Results of LM_CompileNamePattern.
enum PatternResult {
    kPatternOk = 0,
    kPatternBufferTooSmall = 1,
    kPatternUnterminated = 2,   // ends inside a bracket expression or after a backslash
    kPatternSetTooLong = 3,     // a bracket expression of more than 255 member bytes
    kPatternEmptySet = 4,       // [] or [^]
    kPatternBadRepeat = 5       // *, + or ? with nothing to repeat
};

// Compiles `pattern` into `out` (capacity `size` bytes). A pattern of n characters needs
// at most 3 * n bytes, the empty one 2 and a single literal character 4.
int LM_CompileNamePattern(uint8_t* out, const char* pattern, size_t size);

// The number of non-overlapping matches of the compiled pattern in `name`; 0 when the
// name does not match (an empty name never does). The search's scratch memory comes
// from the pool.
int LM_MatchNamePattern(const char* name, const uint8_t* compiled, KxPoolSet* pool);

}  // namespace kxlib
