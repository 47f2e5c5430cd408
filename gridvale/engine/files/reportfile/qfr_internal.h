// What the report-file writers and loaders share: holders that release storages and
// streams, whole reads and writes, and the child table of "gvlookup".
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/reportfile/qfr_file.h"
#include "files/storage/storage.h"

struct GVReleaser {
  void operator()(GVStorage* s) const { s->Release(); }
  void operator()(GVStream* s) const { s->Release(); }
  void operator()(GVQFRFile* f) const { f->Release(); }
};
using GVStorageHold = std::unique_ptr<GVStorage, GVReleaser>;
using GVStreamHold = std::unique_ptr<GVStream, GVReleaser>;
using GVReaderHold = std::unique_ptr<GVQFRFile, GVReleaser>;

// Modes of the elements of a report file.
enum : DWORD {
  GV_QFR_CREATE = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,  // 0x1012
  GV_QFR_OPEN_READ = STGM_SHARE_EXCLUSIVE | STGM_READ,                  // 0x10
  GV_QFR_OPEN_WRITE = STGM_SHARE_EXCLUSIVE | STGM_READWRITE,            // 0x12
  GV_QFR_FILE_READ = STGM_SHARE_DENY_WRITE | STGM_READ,                 // 0x20
};

// The largest stream a reader takes into memory whole (definitions and child tables are
// far smaller); a larger one is refused.
constexpr uint64_t kGVQFRMaxWholeStream = 64u << 20;

// Entries of "gvlookup".
constexpr size_t kGVQFRChildName = 42;  // UTF-16 units of a current entry's name
constexpr size_t kGVQFRChildEntry = 86;
constexpr size_t kGVQFRAnsiChildEntry = 44;
constexpr size_t kGVQFRChildNameChars = 41;

class GVQFRChildTable {
 public:
  struct Entry {
    std::wstring name;
    uint16_t number;
  };
  // The child's number, 0 when the name is not in the table (names compare without
  // regard to case, as the loaders of children name them).
  uint16_t Find(const wchar_t* name) const;
  // Adds a name (cut to 41 characters) when it is new: its number, 0 when memory is short.
  uint16_t Add(const wchar_t* name);
  const std::vector<Entry>& Entries() const { return entries_; }
  std::vector<Entry>& Entries() { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// Every byte written: true.
bool gvQFRWriteAll(GVStream* stream, const void* data, size_t length);
// A new stream of `storage` holding `length` bytes: true.
bool gvQFRWriteStream(GVStorage* storage, const wchar_t* name, const void* data, size_t length);
// The whole of an open stream (at most `limit` bytes): true with the bytes.
bool gvQFRReadWhole(GVStream* stream, std::vector<uint8_t>* bytes, uint64_t limit = kGVQFRMaxWholeStream);
// The whole of a named stream of `storage`: false when it is missing or too large.
bool gvQFRReadStream(GVStorage* storage, const wchar_t* name, std::vector<uint8_t>* bytes);
// Exactly `length` bytes: true.
bool gvQFRReadExact(GVStream* stream, void* buffer, ULONG length);

// "gvlookup" of `entrySize`-byte entries, the u16 number at `numberAt`, each name read by
// `nameOf`: 1 with a new table, 0 (table null) when the count does not fit the bytes.
int32_t gvQFRReadChildEntries(GVStream* lookup, size_t entrySize, size_t numberAt,
                              const std::function<bool(const uint8_t*, std::wstring*)>& nameOf,
                              GVQFRChildTable** table);

// An element name with a child number appended: "source_3".
std::wstring gvQFRChildElement(const wchar_t* base, int32_t child);

// The report from an object stream's bytes; null when they are no current image (the
// caller compiles the source instead).
GVInstance* gvQFRInstanceFromObject(const std::vector<uint8_t>& object);
// A report compiled from source text: the new instance, or null.
GVInstance* gvQFRCompile(const wchar_t* source, void* context);

// Writes a warning to the debugger's log (never a box: saves and loads run unattended).
void gvQFRWarn(const wchar_t* text);
