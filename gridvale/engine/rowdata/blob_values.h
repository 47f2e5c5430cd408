// The value a blob column's cell holds: one block of the instance's pool that the slot
// owns under both storages (blobs never go to the row file), freed with the slot. It
// begins with the index of its row in its buffer, which the row moves keep current, then
// the byte count and the bytes, NULs included. A two-part value (an ink picture's)
// carries its second part after the first.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVColumnEntry;

enum : uint32_t { GV_BLOB_NO_PART = 0xFFFFFFFFu };

struct GVBlobValue {
  int32_t rowIndex;
  uint32_t length;        // bytes of the first part
  uint32_t secondLength;  // bytes of the second part, GV_BLOB_NO_PART for none
  uint8_t bytes[4];       // `length` bytes, then the second part's

  const uint8_t* Second() const { return secondLength == GV_BLOB_NO_PART ? nullptr : bytes + length; }
};

// A new value holding copies of the parts (`second` null for none): null when the parts
// are too large for one block or memory ran out.
GVBlobValue* gvNewBlobValue(GVInstance* instance, const void* bytes, uint32_t length, const void* second = nullptr,
                            uint32_t secondLength = GV_BLOB_NO_PART);

// How a blob column's values travel in report files and change images, by the kind of
// the control bound to it: an OLE-object cell (a table-blob control) and a two-part
// cell (an ink picture) carry theirs; 0 for a column that is no blob.
enum GVBlobCellKind { GV_BLOB_CELL_NONE = 0, GV_BLOB_CELL_PLAIN, GV_BLOB_CELL_OLE, GV_BLOB_CELL_TWO_PART };
GVBlobCellKind gvBlobCellKind(const GVColumnEntry& column);
