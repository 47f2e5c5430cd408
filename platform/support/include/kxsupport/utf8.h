// UTF-8 and UTF-16 conversions for our programs and tests (header only).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace kxsupport {

inline std::string ToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Strict: text that is not UTF-8 gives nothing rather than mangled characters.
inline std::optional<std::wstring> FromUtf8(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// For test messages, names and comparisons with plain texts: the text as UTF-8.
inline std::string Narrow(std::wstring_view text) { return ToUtf8(text); }

}  // namespace kxsupport
