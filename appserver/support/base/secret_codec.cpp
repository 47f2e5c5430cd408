// The keyless encodings of stored secrets.
#include "base/secret_codec.h"

namespace kxsrv {
namespace {

constexpr wchar_t kDigits[] = L"0123456789abcdef";

int DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

std::wstring Encode(const std::wstring& text, int digits, unsigned mask, unsigned key) {
  std::wstring stored;
  stored.reserve(text.size() * static_cast<size_t>(digits));
  for (wchar_t c : text) {
    const unsigned value = (static_cast<unsigned>(c) & mask) ^ key;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) stored += kDigits[(value >> shift) & 0xF];
  }
  return stored;
}

std::optional<std::wstring> Decode(const std::wstring& stored, size_t digits, unsigned key) {
  if (stored.size() % digits != 0) return std::nullopt;
  std::wstring text;
  text.reserve(stored.size() / digits);
  for (size_t at = 0; at < stored.size(); at += digits) {
    unsigned value = 0;
    for (size_t i = 0; i < digits; ++i) {
      const int digit = DigitValue(stored[at + i]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    text += static_cast<wchar_t>(value ^ key);
  }
  return text;
}

}  // namespace

std::wstring EncodeSecret0(const std::wstring& text) { return Encode(text, 2, 0xFFu, 0xA5u); }
std::wstring EncodeSecret1(const std::wstring& text) { return Encode(text, 4, 0xFFFFu, 0xA5A5u); }
std::optional<std::wstring> DecodeSecret0(const std::wstring& stored) { return Decode(stored, 2, 0xA5u); }
std::optional<std::wstring> DecodeSecret1(const std::wstring& stored) { return Decode(stored, 4, 0xA5A5u); }

}  // namespace kxsrv
