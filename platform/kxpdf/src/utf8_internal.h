// Texts for libharu's UTF-8 encoder, which ends a text at a zero byte and writes a
// character beyond the basic plane as a space.
#pragma once

#include <windows.h>

#include <string>

namespace kxpdf {

inline std::string Utf8(std::wstring text) {
  for (auto& c : text)
    if (c == 0) c = L' ';
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace kxpdf
