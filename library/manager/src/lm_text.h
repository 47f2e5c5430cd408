// Text helpers of the reader: wide and 8-bit text of the ANSI code page, lower-casing and
// the comparison of entry names.
#pragma once

#include "lm_alloc.h"

#include <span>
#include <string_view>

namespace kxlib {

// Conversions into text of the pool.
PoolString WideToAnsi(std::wstring_view text, KxPoolSet* pool);
PoolWString AnsiToWide(std::string_view text, KxPoolSet* pool);

// Lower-cases in place, as the system does for the ANSI code page.
void LowerAnsi(std::span<char> text);
void LowerWide(wchar_t* text);

// Compares two entry names as stored: byte by byte as unsigned values, or character by
// character (a double-byte character as one) when the ANSI code page is a multi-byte one.
int CompareNames(std::string_view a, std::string_view b);

}  // namespace kxlib
