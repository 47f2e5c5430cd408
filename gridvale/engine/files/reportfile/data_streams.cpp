// The row data streams: the writer and the readers of one buffer's rows and of their
// original values. Readers know the stream's size before they read and check every
// count and length against the bytes left, so a damaged stream is refused whole
// without a read past its end.
#include "files/reportfile/data_streams.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <vector>

#include "core/instance.h"
#include "files/reportfile/data_streams_internal.h"
#include "files/storage/storage.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_swap.h"
#include "rowdata/blob_values.h"
#include "rowdata/retrieve_args.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;      // no value, or none kept
constexpr uint32_t kNullKept = 0xFFFFFFFEu;  // the original value was null
// Made up of a name field of 262 two-byte units (524 bytes), a 4-byte size, a type byte and a
// decimals byte. The shorter forms below end in the same six bytes after a smaller name field: 88
// = 82 + 6, 268 = 262 + 6, 47 = 41 + 6.
constexpr uint32_t kDescriptorBytes = 530;
constexpr uint32_t kShortDescriptorBytes = 88;
constexpr uint32_t kAnsiDescriptorBytes = 268;
constexpr uint32_t kAnsiShortDescriptorBytes = 47;
// A 2-byte state and four 4-byte words, as gvQFRWriteRows puts them before a row's items.
constexpr uint32_t kRowHeaderBytes = 18;
constexpr uint32_t kTimestampBytes = 64;

// The stored byte count of a fixed-size value of a column type; 0 for text, blobs and
// types without an encoding.
uint32_t fixedBytes(int type) {
  // Where a sizeof is returned, the in-memory layout is also the stream's layout, so a change to
  // KcDateTime or KcDecimal changes the format and makes older streams fail the length test in
  // gvQFRReadValue.
  switch (type) {
    case GV_COL_NUMBER:
      return sizeof(double);
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      return sizeof(KcDateTime);
    case GV_COL_TIMESTAMP:
      return kTimestampBytes;
    case GV_COL_DECIMAL:
      return sizeof(KcDecimal);
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return 4;
    default:
      return 0;
  }
}

// Blobs are not encodable here; the writers must send them to writeBlob or writeBlobPart, since
// gvQFRWriteValue would record them as having no value.
bool encodable(int type) { return type == GV_COL_CHAR || fixedBytes(type) != 0; }

// The value size a descriptor records for a column: the entry's byte size (characters
// plus one for text).
uint32_t descriptorSize(const GVColumnEntry& column) { return static_cast<uint32_t>(column.size); }

// Works in place on a value just read. Text and timestamps never get here from gvQFRReadValue,
// which returns them earlier without swapping.
void swapValue(int type, void* value) {
  switch (type) {
    case GV_COL_NUMBER:
      KcSwap64(value);
      break;
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      auto* dt = static_cast<KcDateTime*>(value);
      // Of a date value just the 4-byte microseconds and the 2-byte year are turned round; the
      // other fields stay as read.
      KcSwap32(&dt->microseconds);
      KcSwap16(&dt->year);
      break;
    }
    case GV_COL_DECIMAL:
      KcSwapDecimal(value);
      break;
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      KcSwap32(value);
      break;
    default:
      break;
  }
}

// --- blob values ----------------------------------------------------------------------------

// One part of a blob value: u32 L = k + 4, then the block {u32 k, k bytes}.
void writeBlobPart(GVDataWriter& out, const uint8_t* bytes, uint32_t length) {
  // Three bytes give L = 7, k = 3 and 11 bytes in the stream. An empty part gives L = 4, k = 0,
  // which keeps it distinct from an absent one, written as kNone.
  out.U32(length + 4);
  out.U32(length);
  out.Write(bytes, length);
}

// A blob column's item: one part, two for a two-part cell (each -1 when absent).
void writeBlob(GVDataWriter& out, GVBlobCellKind kind, const GVBlobValue* value) {
  if (!value) out.U32(kNone);
  else writeBlobPart(out, value->bytes, value->length);
  // The stream does not say how many parts an item has. readBlob takes that from the column's cell
  // kind as well, so both sides must see the same kind or the reader loses its place.
  if (kind != GV_BLOB_CELL_TWO_PART) return;
  if (const uint8_t* second = value ? value->Second() : nullptr) writeBlobPart(out, second, value->secondLength);
  else out.U32(kNone);
}

// One part whose length word L was read: false when L is no block {u32 k, k bytes}.
bool readBlobPart(GVDataReader& in, uint32_t length, std::vector<uint8_t>* bytes, bool* present) {
  *present = false;
  bytes->clear();
  // Tested before the length checks, which would refuse this marker as a length larger than the
  // stream.
  if (length == kNone) return true;
  uint32_t count = 0;
  // The two lengths must agree: L = 7 demands k = 3. Because L is also held to the bytes left, the
  // resize below cannot be driven beyond the size of the stream.
  if (length < 4 || length > in.Left() || !in.U32(&count) || count != length - 4) return false;
  bytes->resize(count);
  if (count && !in.Read(bytes->data(), count)) return false;
  *present = true;
  return true;
}

// A blob column's item (its first length word read): *out the new value, null when no
// part holds bytes; false when the stream breaks the format or memory ran out.
bool readBlob(GVDataReader& in, GVInstance* instance, GVBlobCellKind kind, uint32_t length, void** out) {
  *out = nullptr;
  std::vector<uint8_t> first, second;
  bool hasFirst = false, hasSecond = false;
  if (!readBlobPart(in, length, &first, &hasFirst)) return false;
  if (kind == GV_BLOB_CELL_TWO_PART) {
    uint32_t secondLength = 0;
    if (!in.U32(&secondLength) || !readBlobPart(in, secondLength, &second, &hasSecond)) return false;
  }
  // Absent parts are a valid null item, not an error. A part that is present with zero bytes still
  // makes a value.
  if (!hasFirst && !hasSecond) return true;
  // An absent first part beside a present second one is passed as length 0; an absent second part
  // is marked by GV_BLOB_NO_PART, so that it differs from an empty one.
  GVBlobValue* value =
      gvNewBlobValue(instance, first.data(), static_cast<uint32_t>(first.size()), hasSecond ? second.data() : nullptr,
                     hasSecond ? static_cast<uint32_t>(second.size()) : GV_BLOB_NO_PART);
  *out = value;
  return value != nullptr;
}

}  // namespace

// --- buffered stream access -------------------------------------------------------------

GVDataReader::GVDataReader(GVStream* stream) : stream_(stream) {
  STATSTG stat{};
  LARGE_INTEGER zero{};
  ULARGE_INTEGER at{};
  // Memory streams do not seek; a stream that cannot tell its place is read from its start.
  if (!stream || FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
    failed_ = true;
    return;
  }
  // Reading starts at the stream's current place, so the caller may have consumed a prefix; left_
  // below counts from there to the end.
  if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &at))) at.QuadPart = 0;
  if (at.QuadPart > stat.cbSize.QuadPart) {
    failed_ = true;
    return;
  }
  left_ = stat.cbSize.QuadPart - at.QuadPart;
  buffer_.resize(64000);
}

// left_ counts the bytes not yet handed out, including those waiting in buffer_. A request beyond
// it is refused before a byte is copied, which is what lets callers test lengths against Left().
bool GVDataReader::Read(void* out, uint32_t count) {
  if (failed_ || count > left_) return Fail();
  auto* to = static_cast<uint8_t*>(out);
  while (count) {
    if (at_ == filled_) {
      // The buffer is empty here, so the sum equals left_. With 100000 bytes the first refill asks
      // for 64000 and, once those are used up, the second for 36000.
      const ULONG want = static_cast<ULONG>(std::min<uint64_t>(buffer_.size(), left_ + (filled_ - at_)));
      ULONG got = 0;
      // A short read is accepted and the loop asks again; a read of zero bytes must fail, or the
      // loop would never end.
      if (FAILED(stream_->Read(buffer_.data(), want, &got)) || got == 0) return Fail();
      at_ = 0;
      filled_ = got;
    }
    const uint32_t take = std::min<uint32_t>(count, static_cast<uint32_t>(filled_ - at_));
    memcpy(to, buffer_.data() + at_, take);
    to += take;
    at_ += take;
    count -= take;
    left_ -= take;
  }
  return true;
}

// Goes through Read in pieces of up to 256 bytes, so that the buffer position and left_ stay in
// step.
bool GVDataReader::Skip(uint32_t count) {
  uint8_t scratch[256];
  while (count) {
    const uint32_t take = std::min<uint32_t>(count, sizeof scratch);
    if (!Read(scratch, take)) return false;
    count -= take;
  }
  return true;
}

bool GVDataReader::U32(uint32_t* value) {
  if (!Read(value, 4)) return false;
  // swap is set by readHeader once the order byte is known; words read after that come out in the
  // machine's order.
  if (swap) KcSwap32(value);
  return true;
}

bool GVDataReader::U16(uint16_t* value) {
  if (!Read(value, 2)) return false;
  if (swap) KcSwap16(value);
  return true;
}

GVDataWriter::GVDataWriter(GVStream* stream) : stream_(stream), buffer_(64000) {}

// A failure is remembered in failed_ and turns later writes into no-ops, so callers can write on
// without testing each call and ask Failed() or Flush() afterwards.
void GVDataWriter::Write(const void* bytes, size_t count) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  while (count && !failed_) {
    // The buffer is sent when it is full and more bytes are waiting, so the tail stays in memory
    // until the caller's own Flush().
    if (used_ == buffer_.size() && !Flush()) return;
    const size_t take = std::min(count, buffer_.size() - used_);
    memcpy(buffer_.data() + used_, from, take);
    used_ += take;
    from += take;
    count -= take;
  }
}

bool GVDataWriter::Flush() {
  // The comma expression sets the flag and returns false; a null stream is thus a failure even
  // with nothing buffered.
  if (failed_ || !stream_) return failed_ = true, false;
  if (used_ == 0) return true;
  ULONG written = 0;
  // A write that takes fewer bytes than asked counts as a failure. The buffer is emptied either
  // way, and nothing is retried.
  if (FAILED(stream_->Write(buffer_.data(), static_cast<ULONG>(used_), &written)) || written != used_) failed_ = true;
  used_ = 0;
  return !failed_;
}

// --- the row-header flag ------------------------------------------------------------------

int gvQFRRowHeaders(const GVInstance* instance) {
  return instance && (instance->modeFlags & GV_MODE_ROW_HEADERS) ? 1 : 0;
}
int gvQFRRowHeadersAsked(const GVInstance* instance) {
  // Also answers 1 when rowHeaderSaves is set while the mode bit is not, unlike gvQFRRowHeaders,
  // which looks at the bit alone.
  return instance && (instance->rowHeaderSaves || gvQFRRowHeaders(instance)) ? 1 : 0;
}
// The stream does not record whether its rows carry headers. gvQFRReadData goes by this bit, so it
// must match the mode of the save before a load; otherwise the reader is 18 bytes out from the
// first row on.
void gvQFRSetRowHeaders(GVInstance* instance) {
  if (instance) instance->modeFlags |= GV_MODE_ROW_HEADERS;
}
void gvQFRClearRowHeaders(GVInstance* instance) {
  if (instance) instance->modeFlags &= ~GV_MODE_ROW_HEADERS;
}

// --- values -------------------------------------------------------------------------------

void gvQFRWriteValue(GVDataWriter& out, int type, const void* value) {
  // Null values and types without an encoding become the bare marker, which reads back as null.
  if (!value || !encodable(type)) return out.U32(kNone);
  if (type == GV_COL_CHAR) {
    const auto* text = static_cast<const wchar_t*>(value);
    // The length includes the closing zero: "ab" is stored as 6 bytes with two-byte characters. An
    // empty string takes 2 bytes and so stays different from null.
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    out.U32(static_cast<uint32_t>(bytes));
    return out.Write(text, bytes);
  }
  if (type == GV_COL_TIMESTAMP) {
    // A timestamp keeps its text in a fixed 64-byte field: 31 characters and a zero.
    wchar_t field[kTimestampBytes / sizeof(wchar_t)] = {};
    wcsncpy(field, static_cast<const wchar_t*>(value), std::size(field) - 1);
    out.U32(kTimestampBytes);
    return out.Write(field, sizeof field);
  }
  const uint32_t bytes = fixedBytes(type);
  out.U32(bytes);
  out.Write(value, bytes);
}

// Returns 1 with *out either null or a block allocated for the instance, which the caller then
// owns and frees with KcPoolFree. Returns 0 for a refused value, with *out null and no block left
// behind. The length word must have been read already.
int gvQFRReadValue(GVDataReader& in, GVInstance* instance, int type, uint32_t length, int legacyDecimal,
                   GVQFRTextForm form, void** out) {
  *out = nullptr;
  if (length == kNone) return 1;
  // Comes before the allocations below, so a damaged length cannot ask for more memory than the
  // stream's size justifies.
  if (length > in.Left()) return 0;
  if (type == GV_COL_BLOB || type == GV_COL_BLOB2) return in.Skip(length) ? 1 : 0;  // kept nowhere: null
  if (type == GV_COL_CHAR && form == GV_QFR_TEXT_SINGLE_BYTE) {
    // An empty vector has no back(), so zero must be refused before the terminator test. Even an
    // empty string was stored with its zero byte.
    if (length == 0) return 0;
    std::vector<char> bytes(length);
    if (!in.Read(bytes.data(), length) || bytes.back() != '\0') return 0;
    // The length -1 makes the conversion run to the terminator, which the test above has found
    // inside the bytes. This first call returns the units needed, terminator included: "ab" gives
    // 3. CP_ACP is the loading machine's code page, so non-ASCII text depends on where the file is
    // opened.
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), -1, nullptr, 0);
    if (units <= 0) return 0;
    auto* text = static_cast<wchar_t*>(gvInstanceAlloc(instance, static_cast<size_t>(units) * sizeof(wchar_t)));
    if (!text) return 0;
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), -1, text, units);
    *out = text;
    return 1;
  }
  if (type == GV_COL_CHAR || type == GV_COL_TIMESTAMP) {
    // Timestamps take this wide path in the single-byte form too, and must fill their 64-byte
    // field exactly.
    if (length < 2 || length % 2 != 0 || (type == GV_COL_TIMESTAMP && length != kTimestampBytes)) return 0;
    auto* text = static_cast<wchar_t*>(gvInstanceAlloc(instance, length));
    // The last unit must be zero, so that later string calls stop inside the block.
    if (!text || !in.Read(text, length) || text[length / 2 - 1] != L'\0') {
      if (text) KcPoolFree(instance->pool, text);
      return 0;
    }
    *out = text;
    return 1;
  }
  const uint32_t bytes = fixedBytes(type);
  // A type without a fixed size gets 0 and is refused here; for such a column just the no-value
  // marker, handled above, is acceptable.
  if (!bytes || length != bytes) return 0;
  // Streams of version 104 and below keep decimals in an older encoding of the same
  // size that this reader does not convert: such a stream is refused, not misread.
  if (type == GV_COL_DECIMAL && legacyDecimal) return 0;
  void* value = gvInstanceAlloc(instance, bytes);
  if (!value || !in.Read(value, bytes)) {
    if (value) KcPoolFree(instance->pool, value);
    return 0;
  }
  // Swapped after the whole value is in memory, because the swap depends on the type's fields and
  // not on its byte count.
  if (in.swap) swapValue(type, value);
  *out = value;
  return 1;
}

// --- retrieval arguments ----------------------------------------------------------------

namespace {

// The stored type of an argument kind: the column type whose encoding it shares.
int argumentValueType(int kind) {
  switch (kind) {
    case GV_ARG_STRING:
      return GV_COL_CHAR;
    case GV_ARG_NUMBER:
      return GV_COL_NUMBER;
    case GV_ARG_DATETIME:
    // Date and time arguments share the datetime encoding; the kind byte in the stream keeps them
    // apart.
    case GV_ARG_DATE:
    case GV_ARG_TIME:
      return GV_COL_DATETIME;
    case GV_ARG_DECIMAL:
      return GV_COL_DECIMAL;
    default:
      return 0;
  }
}

// An item: type, reference (-1 for a single value, else the element count of a list,
// whose elements follow as length and bytes each), length and bytes.
void writeArguments(GVDataWriter& out, const GVRetrieveValues* arguments) {
  const uint16_t count = arguments ? arguments->count : 0;
  out.U16(count);
  for (uint16_t i = 0; i < count; ++i) {
    const GVRetrieveValue& a = arguments->entries[i];
    const int type = argumentValueType(a.kind);
    out.Write(&a.kind, 1);
    const int16_t reference = a.elementCount < 0 ? -1 : a.elementCount;
    out.U16(static_cast<uint16_t>(reference));
    if (reference < 0) {
      gvQFRWriteValue(out, type, a.value);
      continue;
    }
    // A list has no single value, so its length word is the marker. A list of three numbers takes
    // 1 + 2 + 4 + 3 * (4 + 8) = 43 bytes, an empty one 7.
    out.U32(kNone);
    auto* const* elements = static_cast<void* const*>(a.value);
    for (int16_t e = 0; e < reference; ++e) gvQFRWriteValue(out, type, elements ? elements[e] : nullptr);
  }
}

// The list read, or null with *ok 0 when the stream breaks the format.
GVRetrieveValues* readArguments(GVDataReader& in, GVInstance* instance, int legacyDecimal, GVQFRTextForm form,
                                int* ok) {
  *ok = 0;
  uint16_t count = 0;
  // The smallest item is 7 bytes: kind 1, reference 2, length 4. A count of 100 therefore needs at
  // least 700 bytes left before a list is allocated for it.
  if (!in.U16(&count) || static_cast<uint64_t>(count) * 7 > in.Left()) return nullptr;
  GVRetrieveValues* list = gvNewRetrieveArgs(instance, count);
  // A null list is an error only when items were expected. With a count of 0 it may be returned
  // with *ok 1, so callers must test *ok and not the pointer.
  if (!list && count) return nullptr;
  uint16_t i = 0;
  for (; i < count; ++i) {
    uint8_t kind = 0;
    uint16_t reference = 0;
    uint32_t length = 0;
    if (!in.Read(&kind, 1) || !in.U16(&reference) || !in.U32(&length)) break;
    GVRetrieveValue& a = list->entries[i];
    a.kind = kind;
    const int type = argumentValueType(kind);
    // An unknown kind passes only when it has no value, as writeArguments stores it.
    if (!type && length != kNone) break;
    if (static_cast<int16_t>(reference) < 0) {
      a.elementCount = -1;
      if (!gvQFRReadValue(in, instance, type, length, legacyDecimal, form, &a.value)) break;
      continue;
    }
    const int16_t elements = static_cast<int16_t>(reference);
    // The list's own length word must be the marker, and each element needs at least its 4-byte
    // length word.
    if (length != kNone || static_cast<uint64_t>(elements) * 4 > in.Left()) break;
    // An empty list still gets room for one pointer, so the request is never for zero bytes.
    auto** array = static_cast<void**>(gvInstanceAlloc(instance, sizeof(void*) * (elements ? elements : 1)));
    if (!array) break;
    a.value = array;
    a.elementCount = elements;
    int16_t e = 0;
    for (; e < elements; ++e) {
      uint32_t elementLength = 0;
      if (!in.U32(&elementLength) || !gvQFRReadValue(in, instance, type, elementLength, legacyDecimal, form, &array[e]))
        break;
    }
    if (e < elements) break;
  }
  *ok = i == count ? 1 : 0;
  if (!*ok) {
    gvFreeRetrieveArgs(instance, list);
    return nullptr;
  }
  return list;
}

// --- descriptors and headers ------------------------------------------------------------

struct StreamHeader {
  int version = 0;
  uint8_t order = 0;
  uint8_t hasArguments = 0;
  uint32_t entries = 0;
};

void writeHeader(GVDataWriter& out, uint8_t hasArguments, uint32_t entries) {
  // Twelve bytes in all with the entry count: the letters, version 110 as digits, order byte 0 for
  // no swapping, and the flag that arguments follow the rows.
  const char head[8] = {'D', 'A', 'T', '1', '1', '0', 0, static_cast<char>(hasArguments)};
  out.Write(head, sizeof head);
  out.U32(entries);
}

bool readHeader(GVDataReader& in, StreamHeader* header) {
  uint8_t head[8];
  if (!in.Read(head, sizeof head)) return false;
  header->version = gvQFRVersionDigits(head + 3, 3);
  header->order = head[6];
  header->hasArguments = head[7];
  // Must be set before the entry count is read, since that is the first word subject to swapping.
  in.swap = header->order != 0;
  return in.U32(&header->entries);
}

void writeDescriptors(GVDataWriter& out, const GVTableData* table) {
  for (int c = 0; c < table->slotsPerRow; ++c) {
    uint8_t record[kDescriptorBytes] = {};
    // Slot 0 is the row header's, not a column's: it gets a nameless descriptor with fixed values,
    // and readDescriptors skips its contents.
    uint32_t size = 26;
    uint8_t type = GV_COL_ROWHEADER, decimals = 0;
    if (c > 0) {
      const GVColumnEntry& column = table->columns[c];
      if (column.name) {
        // At most 261 units are copied into the 262-unit field, so the zeroed record keeps a
        // terminator.
        const size_t units = std::min<size_t>(wcslen(column.name), 261);
        memcpy(record, column.name, units * sizeof(wchar_t));
      }
      size = descriptorSize(column);
      type = column.type;
      decimals = column.decimals;
    }
    memcpy(record + 524, &size, 4);
    record[528] = type;
    record[529] = decimals;
    out.Write(record, sizeof record);
  }
}

// Reads the descriptors and compares them with the table's columns (names are not
// compared): false on a short read or a mismatch.
bool readDescriptors(GVDataReader& in, const GVTableData* table, uint32_t entries, int version, GVQFRTextForm form) {
  // Version 110 uses the long form, as do 61 and 71; 60 or 80 means the short one.
  const bool longForm = version >= 81 || version == 61 || version == 71;
  const uint32_t bytes = form == GV_QFR_TEXT_SINGLE_BYTE ? (longForm ? kAnsiDescriptorBytes : kAnsiShortDescriptorBytes)
                                                         : (longForm ? kDescriptorBytes : kShortDescriptorBytes);
  if (static_cast<uint64_t>(entries) * bytes > in.Left()) return false;
  // Size, type and decimals are the last six bytes in each form: 530 - 6 = 524, the offset
  // writeDescriptors uses.
  const uint32_t sizeAt = bytes - 6;
  std::vector<uint8_t> record(bytes);
  for (uint32_t c = 0; c < entries; ++c) {
    if (!in.Read(record.data(), bytes)) return false;
    if (c == 0) continue;
    uint32_t size = 0;
    memcpy(&size, record.data() + sizeAt, 4);
    if (in.swap) KcSwap32(&size);
    // Relies on the caller having checked that entries equals slotsPerRow; a larger count would
    // index past the columns.
    const GVColumnEntry& column = table->columns[c];
    if (record[sizeAt + 4] != column.type || record[sizeAt + 5] != column.decimals || size != descriptorSize(column))
      return false;
  }
  return true;
}

GVDataBuffer* bufferOf(GVInstance* instance, int32_t kind) {
  return instance && instance->rowData ? instance->rowData->BufferByKind(kind) : nullptr;
}

// One row's values read before any is stored, so that a damaged row stores nothing.
struct PendingRow {
  GVRowHeader header{};
  // Indexed by slot, with slot 0 left null. Values belong to this vector until storeRow hands them
  // to the buffer.
  std::vector<void*> values;
};

void freePending(GVInstance* instance, PendingRow& row) {
  // Pointers are cleared as they are freed, so the same PendingRow can be used or freed again.
  for (void*& value : row.values)
    if (value) KcPoolFree(instance->pool, value), value = nullptr;
}

// Places a row read at the end of the buffer.
bool storeRow(GVInstance* instance, GVDataBuffer* buffer, PendingRow& pending, bool rowHeaders) {
  GVTableData* table = instance->rowData;
  // One past the last row, so storing the first value there begins a new row.
  const int32_t row = buffer->rowCount;
  const int slots = table->slotsPerRow;
  if (slots < 2) return false;
  for (int c = 1; c < slots; ++c) {
    // A blob value carries the index of its row, which is not known until the row is placed.
    if (table->columns[c].IsBlob() && pending.values[c]) static_cast<GVBlobValue*>(pending.values[c])->rowIndex = row;
    if (buffer->SetItemRaw(row, c, pending.values[c]) != 0) {
      freePending(instance, pending);
      return false;
    }
    // The buffer now holds the value. Clearing the pointer keeps freePending from freeing it if a
    // later column fails.
    pending.values[c] = nullptr;
  }
  GVRowHeader* header = gvRowHeader(buffer->RowAt(row));
  if (!header) return false;
  if (rowHeaders) {
    header->state = pending.header.state;
    // An identifier of 0 or below is not taken over; the row keeps the one its header has.
    if (pending.header.rowId > 0) header->rowId = pending.header.rowId;
    header->savedRowId = pending.header.savedRowId;
    header->changeCount = pending.header.changeCount;
    // Keeps lastRowId at or above the identifiers loaded.
    table->lastRowId = std::max(table->lastRowId, header->rowId);
  }
  // gvQFRWriteRows replaces savedRowId by rowId when this is 0, so a loaded row keeps its saved
  // identifier on the next save.
  header->reserved = 1;
  return true;
}

}  // namespace

// Stops at the first character that is no digit: "110" goes 1, 11, 110, while "9x1" gives 9 and no
// leading digit gives 0.
int gvQFRVersionDigits(const uint8_t* digits, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') break;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

// --- one buffer -------------------------------------------------------------------------

int32_t gvQFRWriteRows(GVStream* stream, GVStorage* nested, GVInstance* instance, int32_t kind,
                       const wchar_t* crossName) {
  (void)crossName;
  GVDataBuffer* buffer = bufferOf(instance, kind);
  if (!stream || !buffer) return GV_QFR_FAILED;
  GVTableData* table = instance->rowData;
  const auto* arguments = static_cast<const GVRetrieveValues*>(table->retrieveValues);
  const bool withArguments = kind == GV_QFR_BUFFER_PRIMARY && arguments && arguments->count > 0;
  const bool rowHeaders = gvQFRRowHeaders(instance) != 0;
  GVDataWriter out(stream);
  // The order from here on is header, descriptors (primary buffer only), row count, rows,
  // arguments. gvQFRReadData expects the same order, so the two must change together.
  writeHeader(out, withArguments ? 1 : 0, static_cast<uint32_t>(table->slotsPerRow));
  if (kind == GV_QFR_BUFFER_PRIMARY) writeDescriptors(out, table);
  out.U32(static_cast<uint32_t>(buffer->rowCount));
  for (int32_t r = 0; r < buffer->rowCount && !out.Failed(); ++r) {
    void** row = buffer->rows[r];
    GVRowHeader* header = gvRowHeader(row);
    if (rowHeaders) {
      // A copy, so that saving does not alter the live header; a row without a header is written
      // with a default one.
      GVRowHeader copy = header ? *header : GVRowHeader{};
      if (copy.reserved == 0) copy.savedRowId = copy.rowId;
      out.U16(copy.state);
      out.U32(static_cast<uint32_t>(copy.rowId));
      out.U32(static_cast<uint32_t>(copy.savedRowId));
      out.U32(static_cast<uint32_t>(copy.changeCount));
      // The reader consumes this fifth word but does not use it.
      out.U32(copy.reserved);
    }
    out.U32(kNone);
    // The children go to streams of their own in the nested storage, by way of
    // gvQFRWriteNestedRows calling back into this function; this row's bytes stay contiguous.
    if (nested) gvQFRWriteNestedRows(out, nested, instance, kind, r);
    for (int c = 1; c < table->slotsPerRow; ++c) {
      const GVColumnEntry& column = table->columns[c];
      void* value = row ? gvFetchItemValue(instance, c, buffer->storageKind, row[c]) : nullptr;
      if (column.IsBlob()) writeBlob(out, gvBlobCellKind(column), static_cast<const GVBlobValue*>(value));
      else gvQFRWriteValue(out, column.type, value);
      // Pairs with gvFetchItemValue above and must follow the write, which still reads the value.
      if (value) gvReleaseItemValue(instance, c, buffer->storageKind, value);
    }
  }
  if (withArguments) writeArguments(out, arguments);
  if (!out.Flush()) return GV_QFR_FAILED;
  return kind == GV_QFR_BUFFER_PRIMARY && nested ? gvQFRWriteDropDownRows(nested, instance) : 0;
}

int32_t gvQFRWriteData(GVStream* stream, GVStorage* nested, GVInstance* instance, int32_t kind,
                       const wchar_t* crossName) {
  return gvQFRWriteRows(stream, nested, instance, kind, crossName);
}

int32_t gvQFRWriteOriginalData(GVStream* stream, GVInstance* instance, int32_t kind) {
  GVDataBuffer* buffer = bufferOf(instance, kind);
  if (!stream || !buffer) return GV_QFR_FAILED;
  const GVTableData* table = instance->rowData;
  GVDataWriter out(stream);
  // This stream has neither descriptors nor row headers, whatever the row-header mode, so its
  // reader must not expect the 18 header bytes.
  writeHeader(out, 0, static_cast<uint32_t>(table->slotsPerRow));
  out.U32(static_cast<uint32_t>(buffer->rowCount));
  for (int32_t r = 0; r < buffer->rowCount && !out.Failed(); ++r) {
    const GVRowHeader* header = gvRowHeader(buffer->rows[r]);
    void** originals = header ? header->originals : nullptr;
    out.U32(kNone);
    for (int c = 1; c < table->slotsPerRow; ++c) {
      const GVColumnEntry& column = table->columns[c];
      const int type = column.type;
      // Three cases share the length word: kNone for an unchanged or unkept original, kNullKept
      // for one that was null, otherwise the length of the value that follows.
      if (!originals || originals[c] == GV_ORIGINAL_UNCHANGED || (!encodable(type) && !column.IsBlob())) {
        out.U32(kNone);
      } else if (!originals[c]) {
        out.U32(kNullKept);
      } else if (column.IsBlob()) {
        // A kept blob original is one part, the first of a two-part value.
        const auto* blob = static_cast<const GVBlobValue*>(originals[c]);
        writeBlobPart(out, blob->bytes, blob->length);
      } else {
        gvQFRWriteValue(out, type, originals[c]);
      }
    }
  }
  return out.Flush() ? 0 : GV_QFR_FAILED;
}

// Rows are appended to the buffer, so a caller that wants the stream's rows alone clears the table
// first, as gvQFRLoadNestedData does. Rows stored before a failing one stay in the buffer.
int32_t gvQFRReadData(GVStream* stream, GVInstance* instance, GVStorage* nested, GVStorage* file, int32_t kind,
                      GVQFRTextForm form) {
  GVDataBuffer* buffer = bufferOf(instance, kind);
  if (!stream || !buffer) return GV_QFR_FAILED;
  GVTableData* table = instance->rowData;
  GVDataReader in(stream);
  StreamHeader header;
  if (!readHeader(in, &header) || header.entries != static_cast<uint32_t>(table->slotsPerRow) || header.entries < 2)
    return GV_QFR_FAILED;
  if (kind == GV_QFR_BUFFER_PRIMARY && !readDescriptors(in, table, header.entries, header.version, form))
    return GV_QFR_FAILED;
  const bool rowHeaders = gvQFRRowHeaders(instance) != 0;
  const int legacyDecimal = header.version <= 104 ? 1 : 0;
  uint32_t rows = 0;
  // Every row holds at least its length words (and its header fields).
  const uint64_t leastRow = static_cast<uint64_t>(header.entries) * 4 + (rowHeaders ? kRowHeaderBytes : 0);
  // With 5 slots a row takes at least 20 bytes, or 38 with headers, so 10 rows with headers need
  // 380 bytes left. This bounds the loop by the stream's real size.
  if (!in.U32(&rows) || static_cast<uint64_t>(rows) * leastRow > in.Left()) return GV_QFR_FAILED;
  PendingRow pending;
  pending.values.assign(header.entries, nullptr);
  for (uint32_t r = 0; r < rows; ++r) {
    pending.header = GVRowHeader{};
    if (rowHeaders) {
      uint32_t rowId = 0, savedRowId = 0, changes = 0, last = 0;
      if (!in.U16(&pending.header.state) || !in.U32(&rowId) || !in.U32(&savedRowId) || !in.U32(&changes) ||
          !in.U32(&last))
        return GV_QFR_FAILED;
      pending.header.rowId = static_cast<int32_t>(rowId);
      pending.header.savedRowId = static_cast<int32_t>(savedRowId);
      pending.header.changeCount = static_cast<int32_t>(changes);
    }
    uint32_t length = 0;
    // The item of slot 0 is always the marker; another value here means the reader is out of step,
    // for example through a wrong row-header mode.
    if (!in.U32(&length) || length != kNone) return GV_QFR_FAILED;
    for (uint32_t c = 1; c < header.entries; ++c) {
      const GVColumnEntry& column = table->columns[c];
      if (!in.U32(&length) ||
          !(column.IsBlob()
                ? readBlob(in, instance, gvBlobCellKind(column), length, &pending.values[c])
                : gvQFRReadValue(in, instance, column.type, length, legacyDecimal, form, &pending.values[c]))) {
        // Frees the values of this row read before the bad one; storeRow does its own freeing when
        // it fails.
        freePending(instance, pending);
        return GV_QFR_FAILED;
      }
    }
    if (!storeRow(instance, buffer, pending, rowHeaders)) return GV_QFR_FAILED;
  }
  if (kind == GV_QFR_BUFFER_PRIMARY && header.hasArguments) {
    int ok = 0;
    GVRetrieveValues* arguments = readArguments(in, instance, legacyDecimal, form, &ok);
    if (!ok) return GV_QFR_FAILED;
    // The old arguments are released only after the new list has been read whole, so a damaged
    // list leaves them in place.
    if (table->retrieveValues) gvFreeRetrieveArgs(instance, static_cast<GVRetrieveValues*>(table->retrieveValues));
    table->retrieveValues = arguments;
  }
  // A nested child finds its drop-down children's rows beside its own.
  if (kind == GV_QFR_BUFFER_PRIMARY)
    return gvQFRReadDropDownRows(gvNestedContextOf(instance) ? file : nested, instance, form);
  return 0;
}

// Run it after gvQFRReadData has filled the same buffer: originals are attached to rows by
// position, and rows the buffer lacks are dropped.
int32_t gvQFRReadOriginalData(GVStream* stream, GVInstance* instance, int32_t kind, GVStorage* file,
                              GVQFRTextForm form) {
  (void)file;
  GVDataBuffer* buffer = bufferOf(instance, kind);
  if (!stream || !buffer) return GV_QFR_FAILED;
  const GVTableData* table = instance->rowData;
  GVDataReader in(stream);
  StreamHeader header;
  uint32_t rows = 0;
  if (!readHeader(in, &header) || header.entries != static_cast<uint32_t>(table->slotsPerRow) || !in.U32(&rows) ||
      static_cast<uint64_t>(rows) * header.entries * 4 > in.Left())
    return GV_QFR_FAILED;
  const int legacyDecimal = header.version <= 104 ? 1 : 0;
  for (uint32_t r = 0; r < rows; ++r) {
    // Values for a row beyond the buffer are still read, to keep the place in the stream, and then
    // freed.
    const bool present = r < static_cast<uint32_t>(buffer->rowCount);
    for (uint32_t c = 0; c < header.entries; ++c) {
      uint32_t length = 0;
      if (!in.U32(&length)) return GV_QFR_FAILED;
      if (length == kNone) continue;
      if (c == 0) {
        if (length != kNullKept) return GV_QFR_FAILED;
        continue;
      }
      void* value = nullptr;
      if (table->columns[c].IsBlob()) {
        // A kept blob original is one part.
        if (length != kNullKept && !readBlob(in, instance, GV_BLOB_CELL_PLAIN, length, &value)) return GV_QFR_FAILED;
      } else if (length != kNullKept &&
                 !gvQFRReadValue(in, instance, table->columns[c].type, length, legacyDecimal, form, &value)) {
        return GV_QFR_FAILED;
      }
      // Called only for a column with a kept original, so a row whose items are all kNone gets no
      // originals array from this function.
      if (!present || !buffer->MakeOriginals(static_cast<int32_t>(r))) {
        if (value) KcPoolFree(instance->pool, value);
        if (present) return GV_QFR_FAILED;
        continue;
      }
      void** originals = gvRowHeader(buffer->rows[r])->originals;
      // GV_ORIGINAL_UNCHANGED is a marker and not a pool block, so it must not be freed.
      if (originals[c] && originals[c] != GV_ORIGINAL_UNCHANGED) KcPoolFree(instance->pool, originals[c]);
      // For kNullKept this stores null, which the writer reads as an original that was null.
      originals[c] = value;
    }
  }
  return 0;
}
