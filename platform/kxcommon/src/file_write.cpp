// Writing files, text in the encodings the page and text writers offer.
#include "kxcommon/kc_file.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kChunk = 16384;  // UTF-16 units converted at a time

inline bool isHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

HANDLE handleOf(KCFILE file) { return reinterpret_cast<HANDLE>(file); }

int writeBytes(KCFILE file, const void* bytes, size_t count) {
  const char* at = static_cast<const char*>(bytes);
  while (count) {
    const DWORD part = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(handleOf(file), at, part, &written, nullptr) || written != part) return KC_FILE_EWRITE;
    at += part;
    count -= part;
  }
  return KC_FILE_OK;
}

// Scratch memory from the caller's pool or the global allocation.
class Scratch {
 public:
  explicit Scratch(KCPOOL pool) : pool_(pool) {}
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    if (pool_) KcPoolFree(pool_, block_);
    else KcDelete(block_);
  }
  // One object holds one block: a second call would overwrite the pointer, and the destructor
  // would release only the newer block.
  void* get(size_t bytes) {
    block_ = pool_ ? KcPoolAlloc(pool_, bytes, nullptr) : KcNew(bytes);
    return block_;
  }

 private:
  KCPOOL pool_;
  void* block_ = nullptr;
};

// Converts and writes well-formed UTF-16 (lone surrogates already replaced) in chunks
// that never split a pair.
int writeConverted(KCFILE file, const wchar_t* text, size_t count, UINT codePage, char* out, size_t outSize) {
  while (count) {
    size_t part = count > kChunk ? kChunk : count;
    // If unit 16383 of a longer text is a high surrogate, this chunk takes 16383 units and the
    // pair starts the next one. The chunk size must stay above 1, or the part could shrink to
    // nothing.
    if (part < count && isHigh(text[part - 1])) --part;
    const int bytes = WideCharToMultiByte(codePage, 0, text, static_cast<int>(part), out, static_cast<int>(outSize),
                                          nullptr, nullptr);
    if (bytes <= 0) return KC_FILE_EINVAL;
    const int status = writeBytes(file, out, static_cast<size_t>(bytes));
    if (status != KC_FILE_OK) return status;
    text += part;
    count -= part;
  }
  return KC_FILE_OK;
}

}  // namespace

KCAPI KCFILE KcFileCreate(const wchar_t* path) {
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An existing file is emptied; others may read it while it is open here, but not write.
  HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE is not null, so it is mapped to the null that the other functions test
  // for.
  return h == INVALID_HANDLE_VALUE ? nullptr : reinterpret_cast<KCFILE>(h);
}

KCAPI int KcFileWrite(KCFILE file, const void* bytes, uint32_t count) {
  if (!file || (!bytes && count)) return KC_FILE_EINVAL;
  return writeBytes(file, bytes, count);
}

// For a text written in several calls, the caller keeps state and firstWrite between them: state
// holds a high surrogate awaiting its low half, firstWrite is cleared once the start of the file
// is dealt with.
KCAPI int KcFileWriteText(KCPOOL pool, KCFILE file, const wchar_t* text, int length, uint32_t* state, int* firstWrite,
                          int code) {
  if (!file || code < KC_TEXT_ANSI || code > KC_TEXT_UTF8) return KC_FILE_EINVAL;
  if (!text && length > 0) return KC_FILE_EINVAL;
  const size_t count = !text ? 0 : length < 0 ? wcslen(text) : static_cast<size_t>(length);
  const bool bom = firstWrite && *firstWrite;

  if (code == KC_TEXT_UTF16LE) {
    if (bom) {
      static const unsigned char mark[] = {0xFF, 0xFE};
      const int status = writeBytes(file, mark, sizeof mark);
      if (status != KC_FILE_OK) return status;
      *firstWrite = 0;
    }
    // The units go out unchanged, so a pair split over two calls meets again in the file and state
    // is not needed.
    return writeBytes(file, text, count * sizeof(wchar_t));
  }

  // The text with the carried high surrogate in front and every lone surrogate made
  // U+FFFD; a high surrogate at the end is carried to the next write when it can be.
  if (count >= SIZE_MAX / sizeof(wchar_t) - 1) return KC_FILE_ENOMEM;
  Scratch wide(pool), narrow(pool);
  const uint32_t carried = state ? *state : 0;
  auto* work = static_cast<wchar_t*>(wide.get((count + 1) * sizeof(wchar_t)));
  // A unit takes at most three bytes in UTF-8; a surrogate pair takes four for its two units.
  const size_t chunkBytes = (kChunk + 1) * 3;
  auto* out = static_cast<char*>(narrow.get(chunkBytes));
  if (!work || !out) return KC_FILE_ENOMEM;
  size_t n = 0;
  if (carried) work[n++] = static_cast<wchar_t>(carried);
  for (size_t i = 0; i < count; ++i) work[n++] = text[i];
  uint32_t carry = 0;
  // This must precede the replacement below, which would turn the waiting half into U+FFFD. With
  // D83D ending one call and DE00 starting the next, the second call writes U+1F600.
  if (state && n && isHigh(work[n - 1])) carry = work[--n];
  for (size_t i = 0; i < n; ++i) {
    if (isHigh(work[i]) && i + 1 < n && isLow(work[i + 1])) ++i;
    else if (isHigh(work[i]) || isLow(work[i])) work[i] = 0xFFFD;
  }

  if (bom) {
    if (code == KC_TEXT_UTF8BOM) {
      static const unsigned char mark[] = {0xEF, 0xBB, 0xBF};
      const int status = writeBytes(file, mark, sizeof mark);
      if (status != KC_FILE_OK) return status;
    }
    *firstWrite = 0;
  }
  const int status = writeConverted(file, work, n, code == KC_TEXT_ANSI ? CP_ACP : CP_UTF8, out, chunkBytes);
  // After a failure the earlier carry stays in state.
  if (status == KC_FILE_OK && state) *state = carry;
  return status;
}

KCAPI void KcFileClose(KCFILE file) {
  if (file) CloseHandle(handleOf(file));
}

KCAPI int KcFileDelete(const wchar_t* path) { return path && DeleteFileW(path) ? 1 : 0; }
