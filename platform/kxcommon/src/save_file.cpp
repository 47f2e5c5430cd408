// Save files: the output record of the save-as data renderers and its buffered file.
// A save writes one cell at a time, so the file keeps a buffer and goes to the
// system only when it is full; a refused write is kept and reported by every later
// write and by the close.
#include "kxcommon/kc_savefile.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <new>

#include "buffered_file_internal.h"
#include "kxcommon/kc_format.h"

// Creates a save file together with its output record, and turns UTF-16 text into the chosen
// encoding on the way to a buffered file. KcSaveFileOpen builds the record with its column
// descriptors and compiled formats, and KcSaveFileFree closes the file and returns it all to the
// pool. KcTextFileWrite puts out the mark once, mends surrogate pairs split between calls and
// passes the text on through putText. A failure stays in the buffered file, so the write functions
// test Failed() first. KcTextFileClose writes a surrogate still held back and then flushes.
struct KcTextFile {
  kcfile::BufferedFile out;
  int markPending = 1;  // the byte-order mark goes before the first text
  wchar_t carried = 0;  // a high surrogate that ended the last text
};

namespace {

constexpr uint32_t kChunkUnits = 8 * 1024;  // converted at a time: at most 3 bytes a unit

inline bool isHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

bool knownEncoding(int32_t code) {
  return code == KC_SAVE_ANSI || code == KC_SAVE_UTF8 || code == KC_SAVE_UTF16LE || code == KC_SAVE_UTF16BE ||
         code == KC_SAVE_NO_ENCODING;
}

bool put(KcTextFile* file, const void* bytes, uint32_t count) { return file->out.Write(bytes, count); }

// Clears the flag even for encodings without a mark, so this runs once per file, at the first text
// write.
bool putMark(KcTextFile* file, int32_t encoding) {
  file->markPending = 0;
  static const unsigned char utf8[] = {0xEF, 0xBB, 0xBF};
  static const unsigned char le[] = {0xFF, 0xFE};
  static const unsigned char be[] = {0xFE, 0xFF};
  switch (encoding) {
    case KC_SAVE_UTF8:
      return put(file, utf8, sizeof utf8);
    case KC_SAVE_UTF16LE:
      return put(file, le, sizeof le);
    case KC_SAVE_UTF16BE:
      return put(file, be, sizeof be);
    default:
      return true;
  }
}

bool putUtf16(KcTextFile* file, const wchar_t* text, uint32_t count, bool bigEndian) {
  // The units already lie in memory low byte first, so they go out as they are.
  if (!bigEndian) return put(file, text, count * 2);
  while (count) {
    char* out = file->out.Space(2);
    if (!out) return false;
    // Space(2) has made room for at least one unit; the loop then fills whatever room the buffer
    // has. The unit 0x0041 goes out as 00 41.
    uint32_t part = file->out.Room() / 2;
    if (part > count) part = count;
    for (uint32_t i = 0; i < part; ++i) {
      out[2 * i] = static_cast<char>(text[i] >> 8);
      out[2 * i + 1] = static_cast<char>(text[i] & 0xFF);
    }
    file->out.Commit(part * 2);
    text += part;
    count -= part;
  }
  return true;
}

// Converts through the code page straight into the buffer, never splitting a pair.
bool putConverted(KcTextFile* file, const wchar_t* text, uint32_t count, UINT codePage) {
  // An empty text never reaches WideCharToMultiByte, which fails on a length of 0 and would mark
  // the file as failed.
  while (count) {
    uint32_t part = count > kChunkUnits ? kChunkUnits : count;
    // A high surrogate at the end of a chunk waits for the next one, where its low half follows. A
    // chunk that is cut short has 8192 units, so at least 8191 remain and the loop moves on.
    if (part < count && isHigh(text[part - 1])) --part;
    // Three bytes a unit is the most UTF-8 needs: a surrogate pair takes 4 bytes for its 2 units.
    char* out = file->out.Space(part * 3);
    if (!out) return false;
    const int bytes = WideCharToMultiByte(codePage, 0, text, static_cast<int>(part), out,
                                          static_cast<int>(file->out.Room()), nullptr, nullptr);
    if (bytes <= 0) {
      // Makes the failure last, so that later writes are refused too and no text follows the gap.
      file->out.Fail();
      return false;
    }
    file->out.Commit(static_cast<uint32_t>(bytes));
    text += part;
    count -= part;
  }
  return true;
}

bool putText(KcTextFile* file, const wchar_t* text, uint32_t count, int32_t encoding) {
  switch (encoding) {
    case KC_SAVE_UTF16LE:
      return putUtf16(file, text, count, false);
    case KC_SAVE_UTF16BE:
      return putUtf16(file, text, count, true);
    case KC_SAVE_ANSI:
      return putConverted(file, text, count, CP_ACP);
    // KC_SAVE_NO_ENCODING also lands here: its text is UTF-8, but putMark gives it no mark.
    default:
      return putConverted(file, text, count, CP_UTF8);
  }
}

// Tries buffers of 64, 128 and so on up to 4096 units while the compiler reports
// KC_FORMAT_TOO_SMALL. Another error, or a pool without memory, ends it with null; the caller owns
// the returned buffer.
wchar_t* compiled(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text, bool number, uint32_t locale) {
  for (int capacity = 64; capacity <= 4096; capacity *= 2) {
    auto* buffer = static_cast<wchar_t*>(KcPoolAlloc(pool, capacity * sizeof(wchar_t), sub));
    if (!buffer) return nullptr;
    const int status = number ? KcFormatCompileNumberLocale(buffer, text, capacity, locale)
                              : KcFormatCompileDateTimeLocale(buffer, text, capacity, locale);
    if (status == KC_FORMAT_OK) return buffer;
    KcPoolFree(pool, buffer);
    if (status != KC_FORMAT_TOO_SMALL) return nullptr;
  }
  return nullptr;
}

// Also takes a half-built record, since Open zeroes it and the descriptors first and null pointers
// are skipped. The file is not touched here; the caller closes it beforehand. The record goes last
// because the pointers are read from it.
void freeRecord(KcSaveFile* record) {
  KCPOOL pool = record->pool;
  if (record->descriptors) {
    for (int32_t i = 0; i < record->columns; ++i)
      if (record->descriptors[i].heading) KcPoolFree(pool, record->descriptors[i].heading);
    KcPoolFree(pool, record->descriptors);
  }
  for (wchar_t* format : {record->numberFormat, record->dateFormat, record->timeFormat, record->dateTimeFormat})
    if (format) KcPoolFree(pool, format);
  KcPoolFree(pool, record);
}

}  // namespace

KCAPI KcSaveFile* KcSaveFileOpen(KCPOOL pool, KCSUBPOOL subPool, const wchar_t* fileName, int32_t rowCount,
                                 int32_t columns, uint32_t flags, int32_t encoding, uint32_t locale) {
  if (!pool || !fileName || !fileName[0] || columns < 1 || columns > 65535 || !knownEncoding(encoding)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* record = static_cast<KcSaveFile*>(KcPoolAlloc(pool, sizeof(KcSaveFile), subPool));
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  memset(record, 0, sizeof *record);
  record->pool = pool;
  record->subPool = subPool;
  record->flags = flags & KC_SAVE_HEADINGS;
  record->columns = columns;
  record->rowCount = rowCount;
  record->encoding = encoding;
  record->locale = locale;
  const size_t descriptorBytes = sizeof(KcSaveColumn) * static_cast<size_t>(columns);
  record->descriptors = static_cast<KcSaveColumn*>(KcPoolAlloc(pool, descriptorBytes, subPool));
  if (record->descriptors) memset(record->descriptors, 0, descriptorBytes);
  record->numberFormat = compiled(pool, subPool, L"[GENERAL]", true, locale);
  record->dateFormat = compiled(pool, subPool, L"yyyy-mm-dd", false, locale);
  record->timeFormat = compiled(pool, subPool, L"hh:mm:ss", false, locale);
  record->dateTimeFormat = compiled(pool, subPool, L"yyyy-mm-dd hh:mm:ss", false, locale);
  auto* file = new (std::nothrow) KcTextFile;
  // The allocations are checked together: whichever failed, the same cleanup fits, as delete
  // accepts null.
  if (!record->descriptors || !record->numberFormat || !record->dateFormat || !record->timeFormat ||
      !record->dateTimeFormat || !file || !file->out.Allocate()) {
    delete file;
    freeRecord(record);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The file is made last, so a failed open leaves none behind.
  if (!file->out.Create(fileName)) {
    // Saved first, because the cleanup calls may change the thread's last error.
    const DWORD error = GetLastError();
    delete file;
    freeRecord(record);
    SetLastError(error);
    return nullptr;
  }
  record->file = file;
  return record;
}

KCAPI void KcSaveFileFree(KcSaveFile* record) {
  if (!record) return;
  // Must come before freeRecord, as the encoding for a held surrogate is read from the record.
  if (record->file) KcTextFileClose(record->file, 1, record->encoding);
  record->file = nullptr;
  freeRecord(record);
}

// Returns byteCount on success, even when the last unit is only held back, and 0 on failure.
KCAPI uint32_t KcTextFileWrite(KCTEXTFILE file, const wchar_t* text, uint32_t byteCount, int32_t encoding) {
  if (!file || file->out.Failed() || !knownEncoding(encoding) || (!text && byteCount)) return 0;
  uint32_t count = byteCount / 2;
  if (file->markPending && !putMark(file, encoding)) return 0;
  if (encoding == KC_SAVE_UTF16LE || encoding == KC_SAVE_UTF16BE)
    return putText(file, text, count, encoding) ? byteCount : 0;
  // A pair split between two writes is joined again before it is converted.
  if (file->carried && count) {
    const wchar_t pair[2] = {file->carried, text[0]};
    file->carried = 0;
    // D83D at the end of one write and DE00 at the start of the next become the one character F0
    // 9F 98 80 in UTF-8. Without a low half after it, the carried unit is converted alone.
    const bool joined = text[0] >= 0xDC00 && text[0] <= 0xDFFF;
    if (!putText(file, pair, joined ? 2 : 1, encoding)) return 0;
    if (joined) {
      ++text;
      --count;
    }
  }
  // Stands after the join, which needs the old carried unit first.
  if (count && isHigh(text[count - 1])) file->carried = text[--count];
  return putText(file, text, count, encoding) ? byteCount : 0;
}

// Raw bytes pass by the mark and the carried unit: they go out unconverted and leave both as they
// were.
KCAPI uint32_t KcTextFileWriteBytes(KCTEXTFILE file, const void* bytes, uint32_t count) {
  if (!file || file->out.Failed() || (!bytes && count)) return 0;
  return put(file, bytes, count) ? count : 0;
}

// With close 0 the text is flushed and the handle stays valid; otherwise the handle is gone
// afterwards, even when the result is 0.
KCAPI int KcTextFileClose(KCTEXTFILE file, int close, int32_t encoding) {
  if (!file) return 0;
  if (file->carried) {
    const wchar_t lone = file->carried;
    file->carried = 0;
    if (knownEncoding(encoding) && !file->out.Failed()) putText(file, &lone, 1, encoding);
  }
  const bool written = file->out.Flush();
  if (close) {
    file->out.Close();
    delete file;
  }
  return written ? 1 : 0;
}
