// The data blob and its cursor: a reference-counted growable byte blob whose values are
// written most significant byte first behind a fixed 10-byte header (u16 10, "MIBLOB",
// a zero byte, the format flag 1), and a cursor that reads them back without ever
// reading past the end it saw when it was made.
//
// Both are COM-style objects whose slots are laid out explicitly: IUnknown's three, then
// the deleting destructor as an ordinary slot (no C++ destructor is virtual, so no
// compiler-made slot moves the others), then the operations in the order the comments
// number them. A caller may go through the table alone.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"

// Results of the cursor's getters.
enum : uint32_t { GV_BLOB_OK = 0, GV_BLOB_SHORT = 0x80042801u, GV_BLOB_UNTYPED = 0x80042802u };

// Bytes of the blob header; a new blob's position is the start of its body.
constexpr uint32_t GV_BLOB_HEADER = 10;

struct GV_IMI_BLOB_ITER;

struct GV_IMI_BLOB : IUnknown {
  // 3: frees the data; with bit 0 of `flags` also the blob. The blob.
  virtual void* STDMETHODCALLTYPE DeletingDestructor(uint32_t flags) = 0;
  // 4: the used length (the highest offset ever reserved).
  virtual uint32_t STDMETHODCALLTYPE Length() = 0;
  // 5: a new cursor at offset 0 over the blob's used length (the caller releases it).
  virtual GV_IMI_BLOB_ITER* STDMETHODCALLTYPE NewCursor() = 0;
  // 6: position 10, then room for `count` bytes (slot 14).
  virtual int32_t STDMETHODCALLTYPE RewindForWriting(uint32_t count) = 0;
  // 7: position 10.
  virtual void STDMETHODCALLTYPE SeekBody() = 0;
  // 8: the reading flag set, position 0.
  virtual void STDMETHODCALLTYPE PrepareReading() = 0;
  // 9.
  virtual int32_t STDMETHODCALLTYPE IsReading() = 0;
  // 10: room for `count` bytes (none asked for 0), the data at the position; null when
  // the room cannot be had.
  virtual uint8_t* STDMETHODCALLTYPE Reserve(uint32_t count) = 0;
  // 11: room for `count` bytes, the position moved past them: 0, or E_OUTOFMEMORY.
  virtual int32_t STDMETHODCALLTYPE Advance(uint32_t count) = 0;
  // 12: header bytes 8 and 9 taken as the header byte and format flag, then a new cursor
  // at offset 10 that may use the character and string getters when the flag's bit 0 is
  // set.
  virtual GV_IMI_BLOB_ITER* STDMETHODCALLTYPE NewTypedCursor() = 0;
  // 13: bit 0 of the format flag.
  virtual int32_t STDMETHODCALLTYPE IsTyped() = 0;
  // 14: room for `count` bytes from the position: the capacity grows in 8192-byte steps,
  // added bytes cleared, and the used length rises to cover them. 0, or E_OUTOFMEMORY
  // (nothing changed) when the size would pass 2 GB or memory is short.
  virtual int32_t STDMETHODCALLTYPE EnsureRoom(uint32_t count) = 0;
};

struct GV_IMI_BLOB_ITER : IUnknown {
  // 3.
  virtual void* STDMETHODCALLTYPE DeletingDestructor(uint32_t flags) = 0;
  // 4: the end (the blob's used length when the cursor was made).
  virtual uint32_t STDMETHODCALLTYPE End() = 0;
  // 5: to offset 10.
  virtual void STDMETHODCALLTYPE SeekBody() = 0;
  // 6: the byte at the position.
  virtual const uint8_t* STDMETHODCALLTYPE Current() = 0;
  // 7: seek to position + `count`.
  virtual uint32_t STDMETHODCALLTYPE Skip(uint32_t count) = 0;
  // 8: GV_BLOB_SHORT unless `offset` lies below the end.
  virtual uint32_t STDMETHODCALLTYPE Seek(uint32_t offset) = 0;
  // 9.
  virtual uint32_t STDMETHODCALLTYPE Position() = 0;
  // 10: one UTF-16 unit; GV_BLOB_UNTYPED on an untyped cursor.
  virtual uint32_t STDMETHODCALLTYPE GetChar(wchar_t* out) = 0;
  // 11: a text of `pool` (the global heap without one) or null for the null string;
  // GV_BLOB_UNTYPED on an untyped cursor. The count is consumed even when the
  // characters are short.
  virtual uint32_t STDMETHODCALLTYPE GetString(KCPOOL pool, KCSUBPOOL sub, wchar_t** out) = 0;
  // 12, 13: a byte; a bool is true only for the byte 1.
  virtual uint32_t STDMETHODCALLTYPE GetByte(uint8_t* out) = 0;
  virtual uint32_t STDMETHODCALLTYPE GetBool(int32_t* out) = 0;
  // 14, 15.
  virtual uint32_t STDMETHODCALLTYPE GetU16(uint16_t* out) = 0;
  virtual uint32_t STDMETHODCALLTYPE GetI16(int16_t* out) = 0;
  // 16, 17, 18 (18 for the bits of a real).
  virtual uint32_t STDMETHODCALLTYPE GetU32(uint32_t* out) = 0;
  virtual uint32_t STDMETHODCALLTYPE GetI32(int32_t* out) = 0;
  virtual uint32_t STDMETHODCALLTYPE GetReal(float* out) = 0;
  // 19, 20.
  virtual uint32_t STDMETHODCALLTYPE GetDouble(double* out) = 0;
  virtual uint32_t STDMETHODCALLTYPE GetDecimal(KcDecimal* out) = 0;
  // 21: a pool block of n + 5 bytes: the count n (in memory order), the n bytes and a
  // zero. The count is consumed even when the bytes are short.
  virtual uint32_t STDMETHODCALLTYPE GetCountedBytes(KCPOOL pool, KCSUBPOOL sub, void** out) = 0;
  // 22: `count` raw bytes into a new pool block.
  virtual uint32_t STDMETHODCALLTYPE GetBytes(KCPOOL pool, KCSUBPOOL sub, void** out, uint32_t count) = 0;
  // 23: the 11 bytes of a date-time; the value's last byte is 0.
  virtual uint32_t STDMETHODCALLTYPE GetDateTime(KcDateTime* out) = 0;
};

// A new blob with one reference, its header written and its position at 10; null when
// memory is short.
GV_IMI_BLOB* gvNewDataBlob();

// The blob's writers: each makes room first (slot 14) and advances the position; false
// when the room could not be had (nothing written).
bool gvBlobPutByte(GV_IMI_BLOB* blob, uint8_t value);
bool gvBlobPutBool(GV_IMI_BLOB* blob, bool value);
bool gvBlobPutU16BE(GV_IMI_BLOB* blob, uint16_t value);
// The new used length, 0 when nothing was written.
uint32_t gvBlobPutU32BE(GV_IMI_BLOB* blob, uint32_t value);
bool gvBlobPutDouble(GV_IMI_BLOB* blob, double value);
bool gvBlobPutDecimal(GV_IMI_BLOB* blob, const KcDecimal& value);
// The 12-byte value without its last byte.
bool gvBlobPutDateTime(GV_IMI_BLOB* blob, const KcDateTime& value);
// Null writes the single word 0xFFFFFFFF.
bool gvBlobPutString(GV_IMI_BLOB* blob, const wchar_t* text);
// Nothing for null bytes or a zero count (true).
bool gvBlobPutBytes(GV_IMI_BLOB* blob, const void* bytes, uint32_t count);
// The count, then the bytes.
bool gvBlobPutCountedBytes(GV_IMI_BLOB* blob, const void* bytes, uint32_t count);

// The blob's bytes, Length() of them from offset 0.
const uint8_t* gvBlobData(GV_IMI_BLOB* blob);

// Holds one reference on a blob or a cursor and releases it when it goes.
template <class T>
class GVBlobRef {
 public:
  explicit GVBlobRef(T* object = nullptr) : object_(object) {}
  ~GVBlobRef() {
    if (object_) object_->Release();
  }
  GVBlobRef(const GVBlobRef&) = delete;
  GVBlobRef& operator=(const GVBlobRef&) = delete;
  T* operator->() const { return object_; }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};
