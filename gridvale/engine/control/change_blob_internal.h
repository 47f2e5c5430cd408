// The change blob: the rows a report changed, handed out as one block of bytes and taken
// back into the same report or another one with the same columns, so that edits travel
// between reports, processes or tiers.
//
// The block, all integers unsigned 32-bit big-endian:
//   "Korvexstudio ChangeBlob", "Version 17.0"      strings
//   column slots N, then 17 and 4 for slot 0, then the type code of columns 1..N-1
//   "DATA" count rows, "DELETE" count rows, "FILTER" count rows
// A string is its count of UTF-16 units with the terminator, then the units (high byte
// first); a null string is the single word 0xFFFFFFFF. Every row with a nonzero state
// is carried: state (u16), row id, saved row id, change counter, reserved (u32 each),
// then either the marker byte 5 (a deleted row already handed out, state bit 0x800) or
// each column's value and original (a marker byte 1 null / 0 value; then 4 no
// original, 3 a null original, 2 an original value).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"

struct GVInstance;

// A growable byte blob written at a position, most significant byte first.
class GVDataBlob {
 public:
  GVDataBlob() = default;

  void PutByte(uint8_t value);
  void PutBool(bool value) { PutByte(value ? 1 : 0); }
  void PutU16(uint16_t value);
  // Returns the new length.
  size_t PutU32(uint32_t value);
  void PutDouble(double value);
  void PutDecimal(const KcDecimal& value);
  // The 12-byte value without its last byte.
  void PutDateTime(const KcDateTime& value);
  // Null writes the single word 0xFFFFFFFF.
  void PutString(const wchar_t* text);
  void PutBytes(const void* bytes, size_t count);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Length() const { return bytes_.size(); }

 private:
  void Reserve(size_t count);
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// Results of the cursor's getters.
enum : uint32_t { GV_BLOB_OK = 0, GV_BLOB_SHORT = 0x80042801u, GV_BLOB_UNTYPED = 0x80042802u };

// Reads a byte block from its start; a getter never reads past the end and moves nothing
// when too few bytes remain.
class GVDataBlobCursor {
 public:
  GVDataBlobCursor(const void* bytes, size_t length)
      : bytes_(static_cast<const uint8_t*>(bytes)), end_(length) {}

  uint32_t GetByte(uint8_t* out);
  uint32_t GetU16(uint16_t* out);
  uint32_t GetU32(uint32_t* out);
  uint32_t GetDouble(double* out);
  uint32_t GetDecimal(KcDecimal* out);
  uint32_t GetDateTime(KcDateTime* out);
  // `isNull` (may be null) tells a null string from an empty one.
  uint32_t GetString(std::wstring* out, bool* isNull);
  size_t Position() const { return position_; }
  size_t Remaining() const { return end_ - position_; }

 private:
  const uint8_t* bytes_;
  size_t end_;
  size_t position_ = 0;
};

// Hands out the changed rows: the block's length with `*block` a new block of the
// instance's pool that the caller frees with KcPoolFree, and `*rowCount` the rows it
// carries; -1 with both outs 0 when no buffer holds a changed row. Deleted rows already
// handed out lose their mark, and then the update state is reset.
int32_t gvGetChanges(GVInstance* instance, void** block, int32_t* rowCount);

// Takes a block back: 0, -1 when it is no change blob (or ends inside a section: the
// sections read before it stay merged), -3 when its columns do not match the report's,
// -5 for a null block. Rows are found again by their saved row id; others are added.
int gvSetChanges(GVInstance* instance, const void* block, int32_t length);
