#include "lm_text.h"

#include <windows.h>

#include <climits>

namespace kxlib {
namespace {

bool AnsiIsMultiByte() {
  static const bool multi = [] {
    CPINFO info{};
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
  }();
  return multi;
}

// The next character of a multi-byte string as one value: a lead byte and its trail byte
// make one 16-bit value, as the multi-byte string comparison orders them.
unsigned NextChar(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (IsDBCSLeadByte(c) && i < s.size()) return (c << 8) | static_cast<unsigned char>(s[i++]);
  return c;
}

}  // namespace

PoolString WideToAnsi(std::wstring_view text, KxPoolSet* pool) {
  const PoolAllocator<char> alloc(pool);
  if (text.empty() || text.size() > INT_MAX / 4) return PoolString(alloc);
  const int n = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
  PoolString out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0', alloc);
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), n, out.data(), bytes, nullptr, nullptr);
  return out;
}

PoolWString AnsiToWide(std::string_view text, KxPoolSet* pool) {
  const PoolAllocator<wchar_t> alloc(pool);
  if (text.empty() || text.size() > INT_MAX) return PoolWString(alloc);
  const int n = static_cast<int>(text.size());
  const int chars = MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0);
  PoolWString out(static_cast<size_t>(chars > 0 ? chars : 0), L'\0', alloc);
  if (chars > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), n, out.data(), chars);
  return out;
}

void LowerAnsi(std::span<char> text) {
  if (!text.empty() && text.size() <= UINT_MAX) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
}

void LowerWide(wchar_t* text) {
  if (text && *text) CharLowerBuffW(text, static_cast<DWORD>(wcslen(text)));
}

int CompareNames(std::string_view a, std::string_view b) {
  if (!AnsiIsMultiByte()) {
    const int r = a.compare(b);  // char_traits<char> compares as unsigned char
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned ca = NextChar(a, i), cb = NextChar(b, j);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace kxlib
