// Report objects kept as entries of library files. An entry holds the binary object
// image in the framing of a report file's "object" stream:
//   0  "PGV"
//   3  "1700"        four ASCII digits, the image version; older ones are refused
//   7  byte order    0 as written here
//   8  u32 N         record count
//   12 N records     u32 length L, then L bytes
// A report is the entry NAME.gvo; an entry NAME.bin beside it is a companion that the
// reader keeps unparsed. Libraries written before this form hold the image in NAME.bin
// and only its 12-byte header in NAME.gvo; the reader takes those too.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// Bytes of the header, and the largest image either direction accepts (the engine's
// own are far smaller).
constexpr size_t kGVObjectImageHeader = 12;
constexpr uint64_t kGVMaxObjectImage = 256u << 20;

// The version of an image header (its first 8 bytes), or -1 when the digits are not
// there; `swap` tells whether the writer's byte order is the other one.
int gvObjectImageVersion(const uint8_t* header, bool* swap);
// A 32-bit word of an image, in the writer's byte order.
uint32_t gvObjectImageWord(const uint8_t* at, bool swap);

// The entry a name means and its companion: a name without a period gets ".gvo", the
// companion has ".bin" in place of the extension.
struct GVLibraryEntryNames {
  std::wstring entry;
  std::wstring companion;
};
GVLibraryEntryNames gvLibraryEntryNames(const wchar_t* name);

// What a library read leaves for the object-image reader: the whole image (header and
// records, their framing checked against the bytes), the companion's bytes when there
// was one, and whether the writer had the other byte order.
struct GVLibraryImage {
  void* session = nullptr;  // the run-time session the libraries are opened for, or none
  std::vector<uint8_t> image;
  std::vector<uint8_t> companion;
  uint32_t records = 0;
  bool swap = false;
};

// Writes the object image (header and records) as the entry, replacing one of that
// name: 1 written, 0 otherwise.
int gvSaveObjectToLibrary(const void* image, uint32_t length, const wchar_t* library, const wchar_t* entry);

// Reads the entry from the first of the libraries that holds it (with a session, exactly
// one library is accepted): 1 when `out` holds an image of version 1700 or later whose
// records fit its bytes, else 0 with `out` emptied.
int gvLoadObjectFromLibrary(GVLibraryImage* out, const wchar_t* const* libraries, int32_t count, const wchar_t* entry);
