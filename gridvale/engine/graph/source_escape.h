// Texts placed inside a double-quoted value of the report source syntax.
#pragma once

#include <stdint.h>

// Copies `source` into `output` (at most `size` units with the terminator), writing
// "~" before every double quote and every tilde, the syntax's escape character.
// 0; -1 for a null source or output, -2 for a size of 0 or less. A text that does not
// fit is cut: after size - 1 units when the cut falls on a plain unit (0), before the
// first quote or tilde whose pair no longer fits (-3); never inside a pair.
int bgrEscapeQuotes(const wchar_t* source, wchar_t* output, int32_t size);
