#include "lm_pattern.h"

#include <windows.h>

#include <string_view>

namespace kxlib {

int LM_CompileNamePattern(uint8_t* out, const char* pattern, size_t size) {
  if (!pattern) return kPatternBufferTooSmall;
  const std::string_view text(pattern);
  const std::basic_string_view<uint8_t> units(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // A double-byte character of the ANSI code page is one element.
  return kxnamepattern::Compile(out, units, size,
                                [](unsigned b) { return b >= 0x80 && IsDBCSLeadByte(static_cast<BYTE>(b)); });
}

int LM_MatchNamePattern(const char* name, const uint8_t* compiled, KxPoolSet* pool) {
  if (!name) return 0;
  const std::string_view text(name);
  return kxnamepattern::Match(
      std::basic_string_view<uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), compiled,
      PoolAllocator<bool>(pool));
}

}  // namespace kxlib
