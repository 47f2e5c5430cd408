// The reversible encodings of stored secrets that need no key: encoding 0 writes each
// character's low byte, transformed, as two lower-case hex digits; encoding 1 writes each
// 16-bit character, transformed, as four. Encoding 2 (the cryptography service) is the
// profile's own (CProfile::EncryptText).
#pragma once

#include <optional>
#include <string>

namespace kxsrv {

// Two lower-case hex digits of (c & 0xFF) ^ 0xA5 per character, in order.
std::wstring EncodeSecret0(const std::wstring& text);
// Four lower-case hex digits of c ^ 0xA5A5 per character, in order.
std::wstring EncodeSecret1(const std::wstring& text);
// The plain texts back; nothing for a text that no encoding of that kind writes (a length
// that is not a multiple of the digits per character, or a character that is no hex digit).
std::optional<std::wstring> DecodeSecret0(const std::wstring& stored);
std::optional<std::wstring> DecodeSecret1(const std::wstring& stored);

}  // namespace kxsrv
