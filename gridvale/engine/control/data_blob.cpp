// The data blob and its cursor.
#include "control/data_blob_internal.h"

#include <string.h>
#include <wchar.h>

#include <new>

#include "core/com_object.h"

namespace {

constexpr uint32_t kFirstCapacity = 4096;
constexpr uint32_t kGrowStep = 8192;
// Offsets stay signed 32-bit values for every caller.
constexpr uint64_t kMaxCapacity = 0x7FFFFFFFu;
constexpr uint8_t kHeader[GV_BLOB_HEADER] = {0x00, 0x0A, 'M', 'I', 'B', 'L', 'O', 'B', 0, 1};

void* poolBlock(KCPOOL pool, KCSUBPOOL sub, size_t bytes) {
  return pool ? KcPoolAlloc(pool, bytes, sub) : HeapAlloc(GetProcessHeap(), 0, bytes);
}

class DataBlob final : public GV_IMI_BLOB {
 public:
  DataBlob() = default;
  bool Init() {
    data_ = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, kFirstCapacity));
    if (!data_) return false;
    capacity_ = kFirstCapacity;
    memcpy(data_, kHeader, sizeof kHeader);
    used_ = position_ = GV_BLOB_HEADER;
    headerByte_ = kHeader[8];
    formatFlag_ = kHeader[9];
    return true;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return references_.Add(); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = references_.Drop();
    if (left == 0) DeletingDestructor(1);
    return static_cast<ULONG>(left);
  }
  void* STDMETHODCALLTYPE DeletingDestructor(uint32_t flags) override {
    if (data_) HeapFree(GetProcessHeap(), 0, data_);
    data_ = nullptr;
    used_ = capacity_ = position_ = 0;
    if (flags & 1) {
      delete this;
      return nullptr;
    }
    return this;
  }
  uint32_t STDMETHODCALLTYPE Length() override { return used_; }
  GV_IMI_BLOB_ITER* STDMETHODCALLTYPE NewCursor() override { return cursorAt(0, formatFlag_ & 1); }
  int32_t STDMETHODCALLTYPE RewindForWriting(uint32_t count) override {
    position_ = GV_BLOB_HEADER;
    return EnsureRoom(count);
  }
  void STDMETHODCALLTYPE SeekBody() override { position_ = GV_BLOB_HEADER; }
  void STDMETHODCALLTYPE PrepareReading() override {
    reading_ = 1;
    position_ = 0;
  }
  int32_t STDMETHODCALLTYPE IsReading() override { return reading_; }
  uint8_t* STDMETHODCALLTYPE Reserve(uint32_t count) override {
    if (count != 0 && EnsureRoom(count) != 0) return nullptr;
    return data_ + position_;
  }
  int32_t STDMETHODCALLTYPE Advance(uint32_t count) override {
    if (EnsureRoom(count) != 0) return E_OUTOFMEMORY;
    position_ += count;
    if (used_ < position_) used_ = position_;
    return 0;
  }
  GV_IMI_BLOB_ITER* STDMETHODCALLTYPE NewTypedCursor() override {
    if (used_ >= GV_BLOB_HEADER) {
      headerByte_ = data_[8];
      formatFlag_ = data_[9];
    }
    return cursorAt(GV_BLOB_HEADER, formatFlag_ & 1);
  }
  int32_t STDMETHODCALLTYPE IsTyped() override { return formatFlag_ & 1; }
  int32_t STDMETHODCALLTYPE EnsureRoom(uint32_t count) override {
    const uint64_t need = static_cast<uint64_t>(position_) + count;
    if (need > kMaxCapacity || !data_) return E_OUTOFMEMORY;
    if (need > capacity_) {
      const uint64_t grown = capacity_ + (need - capacity_ - 1) / kGrowStep * kGrowStep + kGrowStep;
      const uint64_t capacity = grown > kMaxCapacity ? kMaxCapacity : grown;
      void* data = HeapReAlloc(GetProcessHeap(), 0, data_, static_cast<SIZE_T>(capacity));
      if (!data) return E_OUTOFMEMORY;
      data_ = static_cast<uint8_t*>(data);
      memset(data_ + capacity_, 0, static_cast<size_t>(capacity - capacity_));
      capacity_ = static_cast<uint32_t>(capacity);
    }
    if (used_ < need) used_ = static_cast<uint32_t>(need);
    return 0;
  }

  const uint8_t* Data() const { return data_; }

 private:
  ~DataBlob() = default;
  GV_IMI_BLOB_ITER* cursorAt(uint32_t position, bool typed);

  GVRefCount references_;
  uint8_t* data_ = nullptr;
  uint32_t used_ = 0;
  uint32_t capacity_ = 0;
  uint32_t position_ = 0;
  int32_t reading_ = 0;
  uint8_t formatFlag_ = 0;
  uint8_t headerByte_ = 0;
};

class DataBlobCursor final : public GV_IMI_BLOB_ITER {
 public:
  DataBlobCursor(const DataBlob* blob, uint32_t end, uint32_t position, bool typed)
      : blob_(blob), end_(end), position_(position > end ? end : position), typed_(typed ? 1 : 0) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return references_.Add(); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = references_.Drop();
    if (left == 0) DeletingDestructor(1);
    return static_cast<ULONG>(left);
  }
  void* STDMETHODCALLTYPE DeletingDestructor(uint32_t flags) override {
    if (flags & 1) {
      delete this;
      return nullptr;
    }
    return this;
  }
  uint32_t STDMETHODCALLTYPE End() override { return end_; }
  void STDMETHODCALLTYPE SeekBody() override { position_ = GV_BLOB_HEADER < end_ ? GV_BLOB_HEADER : end_; }
  const uint8_t* STDMETHODCALLTYPE Current() override { return data() + position_; }
  uint32_t STDMETHODCALLTYPE Skip(uint32_t count) override {
    if (count > Remaining()) return GV_BLOB_SHORT;
    position_ += count;
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE Seek(uint32_t offset) override {
    // The end itself is a place a cursor may stand after its last read, not seek to.
    if (offset >= end_) return GV_BLOB_SHORT;
    position_ = offset;
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE Position() override { return position_; }
  uint32_t STDMETHODCALLTYPE GetChar(wchar_t* out) override {
    if (!typed_) return GV_BLOB_UNTYPED;
    uint16_t unit = 0;
    const uint32_t result = GetU16(&unit);
    if (result == GV_BLOB_OK) *out = static_cast<wchar_t>(unit);
    return result;
  }
  uint32_t STDMETHODCALLTYPE GetString(KCPOOL pool, KCSUBPOOL sub, wchar_t** out) override {
    *out = nullptr;
    if (!typed_) return GV_BLOB_UNTYPED;
    uint32_t count = 0;
    if (GetU32(&count) != GV_BLOB_OK) return GV_BLOB_SHORT;
    if (count == 0xFFFFFFFFu) return GV_BLOB_OK;
    if (count > Remaining() / 2) return GV_BLOB_SHORT;
    // One unit more than the count, so that a count without its terminator (or 0) still
    // gives a terminated text.
    auto* text = static_cast<wchar_t*>(poolBlock(pool, sub, (static_cast<size_t>(count) + 1) * sizeof(wchar_t)));
    if (!text) return GV_BLOB_SHORT;
    for (uint32_t i = 0; i < count; ++i) text[i] = static_cast<wchar_t>(readU16());
    text[count] = 0;
    *out = text;
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetByte(uint8_t* out) override {
    if (Remaining() < 1) return GV_BLOB_SHORT;
    *out = data()[position_++];
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetBool(int32_t* out) override {
    return converted(&DataBlobCursor::GetByte, out, [](uint8_t byte) { return byte == 1 ? 1 : 0; });
  }
  uint32_t STDMETHODCALLTYPE GetU16(uint16_t* out) override {
    if (Remaining() < 2) return GV_BLOB_SHORT;
    *out = readU16();
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetI16(int16_t* out) override {
    return converted(&DataBlobCursor::GetU16, out, [](uint16_t value) { return static_cast<int16_t>(value); });
  }
  uint32_t STDMETHODCALLTYPE GetU32(uint32_t* out) override {
    if (Remaining() < 4) return GV_BLOB_SHORT;
    *out = readU32();
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetI32(int32_t* out) override {
    return converted(&DataBlobCursor::GetU32, out, [](uint32_t value) { return static_cast<int32_t>(value); });
  }
  uint32_t STDMETHODCALLTYPE GetReal(float* out) override {
    return converted(&DataBlobCursor::GetU32, out, [](uint32_t bits) {
      float value;
      memcpy(&value, &bits, sizeof value);
      return value;
    });
  }
  uint32_t STDMETHODCALLTYPE GetDouble(double* out) override {
    if (Remaining() < 8) return GV_BLOB_SHORT;
    const uint64_t high = readU32();
    const uint64_t bits = (high << 32) | readU32();
    memcpy(out, &bits, sizeof bits);
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetDecimal(KcDecimal* out) override {
    static_assert(sizeof(KcDecimal) == 16, "a decimal is eight 16-bit words");
    if (Remaining() < 16) return GV_BLOB_SHORT;
    uint16_t words[8];
    for (uint16_t& w : words) w = readU16();
    memcpy(out, words, sizeof words);
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetCountedBytes(KCPOOL pool, KCSUBPOOL sub, void** out) override {
    *out = nullptr;
    uint32_t count = 0;
    if (GetU32(&count) != GV_BLOB_OK || count > Remaining()) return GV_BLOB_SHORT;
    auto* block = static_cast<uint8_t*>(poolBlock(pool, sub, static_cast<size_t>(count) + 5));
    if (!block) return GV_BLOB_SHORT;
    memcpy(block, &count, sizeof count);
    if (count) memcpy(block + 4, data() + position_, count);
    block[4 + static_cast<size_t>(count)] = 0;
    position_ += count;
    *out = block;
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetBytes(KCPOOL pool, KCSUBPOOL sub, void** out, uint32_t count) override {
    *out = nullptr;
    if (count > Remaining()) return GV_BLOB_SHORT;
    void* block = poolBlock(pool, sub, count ? count : 1);
    if (!block) return GV_BLOB_SHORT;
    if (count) memcpy(block, data() + position_, count);
    position_ += count;
    *out = block;
    return GV_BLOB_OK;
  }
  uint32_t STDMETHODCALLTYPE GetDateTime(KcDateTime* out) override {
    if (Remaining() < 11) return GV_BLOB_SHORT;
    out->microseconds = static_cast<int32_t>(readU32());
    out->year = static_cast<int16_t>(readU16());
    out->month = data()[position_++];
    out->day = data()[position_++];
    out->hour = data()[position_++];
    out->minute = data()[position_++];
    out->second = data()[position_++];
    out->reserved = 0;
    return GV_BLOB_OK;
  }

 private:
  ~DataBlobCursor() = default;
  // A value read by another getter and converted; nothing stored when it fails.
  template <class Raw, class Out, class Convert>
  uint32_t converted(uint32_t (STDMETHODCALLTYPE DataBlobCursor::*get)(Raw*), Out* out, Convert convert) {
    Raw raw{};
    if ((this->*get)(&raw) != GV_BLOB_OK) return GV_BLOB_SHORT;
    *out = static_cast<Out>(convert(raw));
    return GV_BLOB_OK;
  }
  uint32_t Remaining() const { return end_ - position_; }
  const uint8_t* data() const { return blob_->Data(); }
  uint16_t readU16() {
    const uint16_t value = static_cast<uint16_t>((data()[position_] << 8) | data()[position_ + 1]);
    position_ += 2;
    return value;
  }
  uint32_t readU32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | data()[position_++];
    return value;
  }

  GVRefCount references_;
  // Not counted: a cursor must not outlive its blob. Its data is looked up at every read,
  // since a write after the cursor was made may have moved it.
  const DataBlob* blob_;
  uint32_t end_;
  uint32_t position_;
  int32_t typed_;
};

GV_IMI_BLOB_ITER* DataBlob::cursorAt(uint32_t position, bool typed) {
  return new (std::nothrow) DataBlobCursor(this, used_, position, typed);
}

DataBlob* own(GV_IMI_BLOB* blob) { return static_cast<DataBlob*>(blob); }

// The room for `count` bytes at the position, which then moves past them; null when
// the room cannot be had.
uint8_t* take(GV_IMI_BLOB* blob, uint32_t count) {
  uint8_t* at = blob ? blob->Reserve(count) : nullptr;
  if (!at || blob->Advance(count) != 0) return nullptr;
  return at;
}

}  // namespace

GV_IMI_BLOB* gvNewDataBlob() {
  auto* blob = new (std::nothrow) DataBlob();
  if (blob && !blob->Init()) {
    blob->Release();
    return nullptr;
  }
  return blob;
}

const uint8_t* gvBlobData(GV_IMI_BLOB* blob) { return blob ? own(blob)->Data() : nullptr; }

bool gvBlobPutByte(GV_IMI_BLOB* blob, uint8_t value) {
  uint8_t* at = take(blob, 1);
  if (at) *at = value;
  return at != nullptr;
}

bool gvBlobPutBool(GV_IMI_BLOB* blob, bool value) { return gvBlobPutByte(blob, value ? 1 : 0); }

bool gvBlobPutU16BE(GV_IMI_BLOB* blob, uint16_t value) {
  uint8_t* at = take(blob, 2);
  if (!at) return false;
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
  return true;
}

uint32_t gvBlobPutU32BE(GV_IMI_BLOB* blob, uint32_t value) {
  uint8_t* at = take(blob, 4);
  if (!at) return 0;
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  return blob->Length();
}

bool gvBlobPutDouble(GV_IMI_BLOB* blob, double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return gvBlobPutU32BE(blob, static_cast<uint32_t>(bits >> 32)) && gvBlobPutU32BE(blob, static_cast<uint32_t>(bits));
}

bool gvBlobPutDecimal(GV_IMI_BLOB* blob, const KcDecimal& value) {
  uint16_t words[8];
  static_assert(sizeof(KcDecimal) == sizeof words, "a decimal is eight 16-bit words");
  memcpy(words, &value, sizeof words);
  for (uint16_t w : words)
    if (!gvBlobPutU16BE(blob, w)) return false;
  return true;
}

bool gvBlobPutDateTime(GV_IMI_BLOB* blob, const KcDateTime& value) {
  uint8_t* at = take(blob, 11);
  if (!at) return false;
  const uint32_t micro = static_cast<uint32_t>(value.microseconds);
  const uint16_t year = static_cast<uint16_t>(value.year);
  const uint8_t bytes[11] = {static_cast<uint8_t>(micro >> 24),
                             static_cast<uint8_t>(micro >> 16),
                             static_cast<uint8_t>(micro >> 8),
                             static_cast<uint8_t>(micro),
                             static_cast<uint8_t>(year >> 8),
                             static_cast<uint8_t>(year),
                             value.month,
                             value.day,
                             value.hour,
                             value.minute,
                             value.second};
  memcpy(at, bytes, sizeof bytes);
  return true;
}

bool gvBlobPutString(GV_IMI_BLOB* blob, const wchar_t* text) {
  if (!text) return gvBlobPutU32BE(blob, 0xFFFFFFFFu) != 0;
  const size_t count = wcslen(text) + 1;
  if (count > kMaxCapacity / 2) return false;
  if (!gvBlobPutU32BE(blob, static_cast<uint32_t>(count))) return false;
  uint8_t* at = take(blob, static_cast<uint32_t>(count * 2));
  if (!at) return false;
  for (size_t i = 0; i < count; ++i) {
    at[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(text[i]) >> 8);
    at[2 * i + 1] = static_cast<uint8_t>(text[i]);
  }
  return true;
}

bool gvBlobPutBytes(GV_IMI_BLOB* blob, const void* bytes, uint32_t count) {
  if (!bytes || count == 0) return true;
  uint8_t* at = take(blob, count);
  if (at) memcpy(at, bytes, count);
  return at != nullptr;
}

bool gvBlobPutCountedBytes(GV_IMI_BLOB* blob, const void* bytes, uint32_t count) {
  return gvBlobPutU32BE(blob, count) && gvBlobPutBytes(blob, bytes, count);
}
