// Reading whole text files back, in the encodings the text writers offer, and the
// file-name part of a path.
#include <windows.h>

#include <cstring>
#include <string>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"

namespace {

bool ReadAll(const wchar_t* path, std::string* bytes) {
  // A file another program still writes can be read.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  // Text larger than what a wide text of 2^31 characters holds is refused.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = bytes->empty() ||
         (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) && read == bytes->size());
  }
  CloseHandle(file);
  return ok;
}

wchar_t* Decode(const char* bytes, int count, UINT codePage, DWORD flags, int* length) {
  const int units = count ? MultiByteToWideChar(codePage, flags, bytes, count, nullptr, 0) : 0;
  if (count && units <= 0) return nullptr;
  auto* text = static_cast<wchar_t*>(KcNew((static_cast<size_t>(units) + 1) * sizeof(wchar_t)));
  if (!text) return nullptr;
  if (units) MultiByteToWideChar(codePage, flags, bytes, count, text, units);
  text[units] = L'\0';
  *length = units;
  return text;
}

}  // namespace

KCAPI wchar_t* KcFileReadText(const wchar_t* path, int* length, int* encoding) {
  int ignoredLength = 0, ignoredEncoding = 0;
  if (!length) length = &ignoredLength;
  if (!encoding) encoding = &ignoredEncoding;
  *length = 0;
  std::string bytes;
  if (!path || !ReadAll(path, &bytes)) return nullptr;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const int count = static_cast<int>(bytes.size());
  if (count >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    *encoding = KC_TEXT_UTF16LE;
    const int units = (count - 2) / 2;
    auto* text = static_cast<wchar_t*>(KcNew((static_cast<size_t>(units) + 1) * sizeof(wchar_t)));
    if (!text) return nullptr;
    memcpy(text, bytes.data() + 2, static_cast<size_t>(units) * sizeof(wchar_t));
    text[units] = L'\0';
    *length = units;
    return text;
  }
  if (count >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    *encoding = KC_TEXT_UTF16BE;
    const int units = (count - 2) / 2;
    auto* text = static_cast<wchar_t*>(KcNew((static_cast<size_t>(units) + 1) * sizeof(wchar_t)));
    if (!text) return nullptr;
    for (int i = 0; i < units; ++i) text[i] = static_cast<wchar_t>(b[2 + 2 * i] << 8 | b[3 + 2 * i]);
    text[units] = L'\0';
    *length = units;
    return text;
  }
  if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    *encoding = KC_TEXT_UTF8BOM;
    return Decode(bytes.data() + 3, count - 3, CP_UTF8, 0, length);
  }
  if (count == 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), count, nullptr, 0) > 0) {
    *encoding = KC_TEXT_UTF8;
    return Decode(bytes.data(), count, CP_UTF8, 0, length);
  }
  *encoding = KC_TEXT_ANSI;
  return Decode(bytes.data(), count, CP_ACP, 0, length);
}

KCAPI const wchar_t* KcPathGetFileName(const wchar_t* path) {
  if (!path) return nullptr;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; ++p)
    if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
  return name;
}
