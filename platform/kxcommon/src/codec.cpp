// Text encodings of exported and imported library text.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxcommon/kc_codec.h"

namespace {

// Allocates room for `length` characters plus a terminator, which is set here; the caller fills
// the rest. Null when the pool gives no block.
template <typename T>
T* PoolText(KCPOOL pool, size_t length) {
  auto* block = static_cast<T*>(KcPoolAlloc(pool, (length + 1) * sizeof(T), nullptr));
  if (block) block[length] = 0;
  return block;
}

template <typename T>
T* Finish(KCPOOL pool, const std::basic_string<T>& text, int* outLength) {
  T* block = PoolText<T>(pool, text.size());
  if (!block) return nullptr;
  std::char_traits<T>::copy(block, text.data(), text.size());
  if (outLength) *outLength = static_cast<int>(text.size());
  return block;
}

int WideLength(const wchar_t* text, int length) { return length < 0 ? static_cast<int>(wcslen(text)) : length; }
int ByteLength(const char* text, int length) { return length < 0 ? static_cast<int>(strlen(text)) : length; }

// Converts in two calls: the first measures, the second writes into a pool block of that size.
// With `unmappable` given, a character the code page lacks makes the result null and sets the
// flag; without it the check pointer stays null, as the Windows call demands for UTF-8.
char* ToCodePage(KCPOOL pool, UINT codePage, DWORD flags, const wchar_t* text, int length, int* outLength,
                 int* unmappable) {
  if (!pool || !text) return nullptr;
  length = WideLength(text, length);
  BOOL usedDefault = FALSE;
  BOOL* check = unmappable ? &usedDefault : nullptr;
  // A length of zero is an error to WideCharToMultiByte, so empty text skips both calls and yields
  // just a terminator.
  const int bytes = length == 0 ? 0 : WideCharToMultiByte(codePage, flags, text, length, nullptr, 0, nullptr, check);
  if (length > 0 && bytes <= 0) return nullptr;
  if (usedDefault) {
    *unmappable = 1;
    return nullptr;
  }
  char* block = PoolText<char>(pool, static_cast<size_t>(bytes));
  if (!block) return nullptr;
  if (bytes > 0) WideCharToMultiByte(codePage, flags, text, length, block, bytes, nullptr, check);
  if (usedDefault) {
    KcPoolFree(pool, block);
    *unmappable = 1;
    return nullptr;
  }
  if (outLength) *outLength = bytes;
  return block;
}

// The same two calls in the other direction. No flag asks for strict input, so malformed bytes do
// not by themselves make the conversion fail.
wchar_t* FromCodePage(KCPOOL pool, UINT codePage, const char* text, int length, int* outLength) {
  if (!pool || !text) return nullptr;
  length = ByteLength(text, length);
  const int chars = length == 0 ? 0 : MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  if (length > 0 && chars <= 0) return nullptr;
  wchar_t* block = PoolText<wchar_t>(pool, static_cast<size_t>(chars));
  if (!block) return nullptr;
  if (chars > 0) MultiByteToWideChar(codePage, 0, text, length, block, chars);
  if (outLength) *outLength = chars;
  return block;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// WC_ERR_INVALID_CHARS makes a lone surrogate fail the conversion, so the result is null instead
// of altered text.
KCAPI char* KcWideToUtf8(KCPOOL pool, const wchar_t* text, int length, int* outLength) {
  return ToCodePage(pool, CP_UTF8, WC_ERR_INVALID_CHARS, text, length, outLength, nullptr);
}

KCAPI wchar_t* KcUtf8ToWide(KCPOOL pool, const char* text, int length, int* outLength) {
  return FromCodePage(pool, CP_UTF8, text, length, outLength);
}

KCAPI char* KcPoolWideToMultiByte(KCPOOL pool, const wchar_t* text, int length, int* outLength, int* unmappable) {
  int dummy = 0;
  // A local target keeps the substitution check on when the caller wants no flag, so lost
  // characters still give null.
  if (!unmappable) unmappable = &dummy;
  *unmappable = 0;
  return ToCodePage(pool, CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, outLength, unmappable);
}

KCAPI wchar_t* KcPoolMultiByteToWide(KCPOOL pool, const char* text, int length, int* outLength) {
  return FromCodePage(pool, CP_ACP, text, length, outLength);
}

// Printable ASCII except the backslash passes through; any other UTF-16 unit becomes \x and four
// hex digits. U+00E9 gives \x00e9, a line feed \x000a and a backslash \x005c, so a literal
// backslash cannot be taken for an escape on the way back.
KCAPI char* KcWideToHexAscii(KCPOOL pool, const wchar_t* text, int length, int* outLength) {
  if (!pool || !text) return nullptr;
  length = WideLength(text, length);
  std::string out;
  out.reserve(static_cast<size_t>(length));
  static const char digits[] = "0123456789abcdef";
  for (int i = 0; i < length; ++i) {
    const unsigned unit = static_cast<uint16_t>(text[i]);
    if (unit >= 0x20 && unit <= 0x7E && unit != '\\') {
      out += static_cast<char>(unit);
      continue;
    }
    out += "\\x";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
  }
  return Finish(pool, out, outLength);
}

KCAPI wchar_t* KcHexAsciiToWide(KCPOOL pool, const char* text, int length, int* outLength) {
  if (!pool || !text) return nullptr;
  length = ByteLength(text, length);
  std::wstring out;
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    // An escape takes six characters, so the last digit at i + 5 must lie inside the text.
    // Anything that does not match, such as \x00g1, is copied as it stands.
    if (text[i] == '\\' && i + 5 < length && text[i + 1] == 'x') {
      int value = 0;
      bool hex = true;
      for (int k = 2; k < 6 && hex; ++k) {
        const int d = HexDigit(text[i + k]);
        hex = d >= 0;
        value = value * 16 + d;
      }
      if (hex) {
        out += static_cast<wchar_t>(value);
        i += 5;
        continue;
      }
    }
    // The cast through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9
    // becomes U+00E9.
    out += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  }
  return Finish(pool, out, outLength);
}

KCAPI int KcExportHeaderFormat(const KcLibEntryRecord* record, wchar_t* buffer, int capacity) {
  if (!record || !buffer || capacity < 1) return -1;
  std::wstring text = L"$KXExportHeader$";
  if (record->name) text += record->name;
  text += L"\r\n$KXExportComments$";
  text.append(record->comment, wcsnlen(record->comment, 255));
  text += L"\r\n";
  // Longer text is cut to leave room for the terminator: a capacity of 10 gives at most 9
  // characters, and the count returned leaves the terminator out.
  const size_t n = text.size() < static_cast<size_t>(capacity) ? text.size() : static_cast<size_t>(capacity - 1);
  wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}

KCAPI wchar_t* KcLibEntryExportText(KCLIB library, KCPOOL pool, const wchar_t* entry, uint32_t* length) {
  if (length) *length = 0;
  if (!library || !pool || !entry) return nullptr;
  KcLibEntryRecord record{};
  // The body is read as wide characters of two bytes, so an entry with an odd byte count is
  // refused before it is opened.
  if (KcLibEntryGetComment(library, entry, &record) != 0 || record.size % 2 != 0) return nullptr;
  record.name = const_cast<wchar_t*>(entry);
  wchar_t header[600];
  const int headerLength = KcExportHeaderFormat(&record, header, 600);
  if (headerLength < 0 || KcLibEntryOpen(library, entry, KC_LIB_READ, nullptr) != 0) return nullptr;
  const uint32_t characters = static_cast<uint32_t>(headerLength) + record.size / 2;
  auto* text = static_cast<wchar_t*>(KcPoolAlloc(pool, (characters + 1) * sizeof(wchar_t), nullptr));
  bool whole = text != nullptr;
  if (text) {
    wmemcpy(text, header, static_cast<size_t>(headerLength));
    auto* body = reinterpret_cast<char*>(text + headerLength);
    uint32_t done = 0;
    // A read may return fewer bytes than asked, so it repeats until the size is reached; zero or
    // an error ends it early and the partial text is thrown away.
    while (done < record.size) {
      const int n = KcLibEntryRead(library, body + done, record.size - done);
      if (n <= 0) break;
      done += static_cast<uint32_t>(n);
    }
    whole = done == record.size;
    text[characters] = L'\0';
  }
  KcLibEntryClose(library);
  if (!whole) {
    if (text) KcPoolFree(pool, text);
    return nullptr;
  }
  if (length) *length = characters;
  return text;
}
