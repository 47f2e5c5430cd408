// Reading whole text files back, in the encodings the text writers offer, and the
// file-name part of a path.
#include <windows.h>

#include <cstring>
#include <string>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"

namespace {

// The whole content of an open file from its start. A file another program still writes
// can be read; text larger than what a wide text of 2^31 characters holds is refused.
bool ReadHandle(HANDLE file, std::string* bytes) {
  LARGE_INTEGER size = {}, start = {};
  if (!GetFileSizeEx(file, &size) || size.QuadPart >= 0x40000000) return false;
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  bytes->resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  return bytes->empty() ||
         (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) && read == bytes->size());
}

bool ReadAll(const wchar_t* path, std::string* bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = ReadHandle(file, bytes);
  CloseHandle(file);
  return ok;
}

// Where a decoded text goes: the pool when there is one, else the global allocation.
struct Target {
  KCPOOL pool = nullptr;
  KCSUBPOOL sub = nullptr;
  wchar_t* Take(size_t units) const {
    const size_t bytes = (units + 1) * sizeof(wchar_t);
    return static_cast<wchar_t*>(pool ? KcPoolAlloc(pool, bytes, sub) : KcNew(bytes));
  }
};

wchar_t* Decode(const Target& target, const char* bytes, int count, UINT codePage, DWORD flags, int* length) {
  const int units = count ? MultiByteToWideChar(codePage, flags, bytes, count, nullptr, 0) : 0;
  if (count && units <= 0) return nullptr;
  wchar_t* text = target.Take(static_cast<size_t>(units));
  if (!text) return nullptr;
  if (units) MultiByteToWideChar(codePage, flags, bytes, count, text, units);
  text[units] = L'\0';
  *length = units;
  return text;
}

// The text of the bytes by their encoding: the byte-order mark (UTF-16LE, UTF-16BE,
// UTF-8), else UTF-8 when every sequence is valid UTF-8, else the ANSI code page.
wchar_t* DecodeText(const Target& target, const std::string& bytes, int* length, int* encoding) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const int count = static_cast<int>(bytes.size());
  if (count >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    const bool little = b[0] == 0xFF;
    *encoding = little ? KC_TEXT_UTF16LE : KC_TEXT_UTF16BE;
    const int units = (count - 2) / 2;
    wchar_t* text = target.Take(static_cast<size_t>(units));
    if (!text) return nullptr;
    if (little) memcpy(text, bytes.data() + 2, static_cast<size_t>(units) * sizeof(wchar_t));
    else
      for (int i = 0; i < units; ++i) text[i] = static_cast<wchar_t>(b[2 + 2 * i] << 8 | b[3 + 2 * i]);
    text[units] = L'\0';
    *length = units;
    return text;
  }
  if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    *encoding = KC_TEXT_UTF8BOM;
    return Decode(target, bytes.data() + 3, count - 3, CP_UTF8, 0, length);
  }
  if (count == 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), count, nullptr, 0) > 0) {
    *encoding = KC_TEXT_UTF8;
    return Decode(target, bytes.data(), count, CP_UTF8, 0, length);
  }
  *encoding = KC_TEXT_ANSI;
  return Decode(target, bytes.data(), count, CP_ACP, 0, length);
}

}  // namespace

KCAPI wchar_t* KcFileReadText(const wchar_t* path, int* length, int* encoding) {
  int ignoredLength = 0, ignoredEncoding = 0;
  if (!length) length = &ignoredLength;
  if (!encoding) encoding = &ignoredEncoding;
  *length = 0;
  std::string bytes;
  try {
    if (!path || !ReadAll(path, &bytes)) return nullptr;
  } catch (...) {
    return nullptr;  // no memory for the file's bytes
  }
  return DecodeText(Target{}, bytes, length, encoding);
}

KCAPI int KcFileReadTextEx(KCPOOL pool, KCSUBPOOL sub, HANDLE file, wchar_t** text, int* encoding) {
  int ignoredEncoding = 0;
  if (!encoding) encoding = &ignoredEncoding;
  if (text) *text = nullptr;
  if (!pool || !text || !file || file == INVALID_HANDLE_VALUE) return -1;
  std::string bytes;
  int length = 0;
  try {
    if (!ReadHandle(file, &bytes)) return -1;
  } catch (...) {
    return -1;  // no memory for the file's bytes
  }
  *text = DecodeText(Target{pool, sub}, bytes, &length, encoding);
  return *text ? length : -1;
}

KCAPI const wchar_t* KcPathGetFileName(const wchar_t* path) {
  if (!path) return nullptr;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; ++p)
    if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
  return name;
}
