// The change blob's frame, its big-endian primitives, and the row records of its three
// sections.
#include "control/change_blob_internal.h"

#include <string.h>
#include <wchar.h>

#include <optional>

#include "gobs/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/instance.h"
#include "rowdata/filter_sort.h"
#include "rowdata/group_breaks.h"
#include "rowdata/item_values.h"
#include "rowdata/row_buffers.h"
#include "rowdata/row_file.h"
#include "rowdata/save_changes.h"
#include "rowdata/share_rows.h"
#include "rowdata/table_data.h"
#include "rowdata/visible_rows.h"

namespace {

constexpr wchar_t kMagic[] = L"Korvexstudio ChangeBlob";
constexpr wchar_t kVersion[] = L"Version 17.0";
constexpr const wchar_t* kSections[3] = {L"DATA", L"DELETE", L"FILTER"};
constexpr uint8_t kStateOnly = 5;
constexpr uint16_t kHandedOut = GV_ROW_WRITTEN;  // a deleted row already handed out
constexpr int kBoolType = 9;

enum : uint8_t { kValue = 0, kNull = 1, kOriginalValue = 2, kOriginalNull = 3, kNoOriginal = 4 };

bool carriesValues(int type) {
  return (type >= GV_COL_CHAR && type <= GV_COL_TIME) || type == kBoolType || type == GV_COL_DECIMAL ||
         type == GV_COL_REAL || type == GV_COL_LONG || type == GV_COL_ULONG;
}

// Blob columns travel only for the cell kinds that keep their data in the report.
bool carriesBlob(const GVColumnEntry& e) {
  const GVGobRecord* gob = e.boundControl;
  return e.IsBlob() && gob && (gob->kind == GV_GOB_TABLEBLOB || gob->kind == GV_GOB_INKPIC);
}

void putValue(GVDataBlob& blob, int type, const void* value) {
  switch (type) {
    case GV_COL_CHAR: blob.PutString(static_cast<const wchar_t*>(value)); break;
    case GV_COL_NUMBER: {
      double d;
      memcpy(&d, value, sizeof d);
      blob.PutDouble(d);
      break;
    }
    case GV_COL_DATETIME: case GV_COL_DATE: case GV_COL_TIME: {
      KcDateTime v;
      memcpy(&v, value, sizeof v);
      blob.PutDateTime(v);
      break;
    }
    case kBoolType: blob.PutBool(*static_cast<const uint32_t*>(value) != 0); break;
    case GV_COL_DECIMAL: {
      KcDecimal v;
      memcpy(&v, value, sizeof v);
      blob.PutDecimal(v);
      break;
    }
    default: {
      uint32_t bits;
      memcpy(&bits, value, sizeof bits);
      blob.PutU32(bits);
      break;
    }
  }
}

// A value read back as a new pool block of the type; false when the block ended.
bool getValue(GVDataBlobCursor& cursor, GVInstance* instance, int type, void** out) {
  *out = nullptr;
  switch (type) {
    case GV_COL_CHAR: {
      std::wstring text;
      bool isNull = false;
      if (cursor.GetString(&text, &isNull) != GV_BLOB_OK) return false;
      if (!isNull) *out = gvInstanceStrDup(instance, text.c_str());
      return true;
    }
    case GV_COL_NUMBER: {
      double d = 0;
      if (cursor.GetDouble(&d) != GV_BLOB_OK) return false;
      *out = gvInstanceAlloc(instance, sizeof d);
      if (*out) memcpy(*out, &d, sizeof d);
      return true;
    }
    case GV_COL_DATETIME: case GV_COL_DATE: case GV_COL_TIME: {
      KcDateTime v{};
      if (cursor.GetDateTime(&v) != GV_BLOB_OK) return false;
      *out = gvInstanceAlloc(instance, sizeof v);
      if (*out) memcpy(*out, &v, sizeof v);
      return true;
    }
    case kBoolType: {
      uint8_t b = 0;
      if (cursor.GetByte(&b) != GV_BLOB_OK) return false;
      const uint32_t v = b == 1 ? 1 : 0;
      *out = gvInstanceAlloc(instance, sizeof v);
      if (*out) memcpy(*out, &v, sizeof v);
      return true;
    }
    case GV_COL_DECIMAL: {
      KcDecimal v;
      if (cursor.GetDecimal(&v) != GV_BLOB_OK) return false;
      *out = gvInstanceAlloc(instance, sizeof v);
      if (*out) memcpy(*out, &v, sizeof v);
      return true;
    }
    default: {
      uint32_t bits = 0;
      if (cursor.GetU32(&bits) != GV_BLOB_OK) return false;
      *out = gvInstanceAlloc(instance, sizeof bits);
      if (*out) memcpy(*out, &bits, sizeof bits);
      return true;
    }
  }
}

int32_t changedRows(const GVDataBuffer* buffer) {
  int32_t count = 0;
  for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
    const GVRowHeader* header = gvRowHeader(buffer->rows[r]);
    if (header && header->state != 0) ++count;
  }
  return count;
}

void writeRows(GVDataBlob& blob, GVTableData* data, GVDataBuffer* buffer) {
  const int columns = data->ColumnCount();
  for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
    void** row = buffer->rows[r];
    GVRowHeader* header = gvRowHeader(row);
    if (!header || header->state == 0) continue;
    header->savedRowId = header->rowId;
    blob.PutU16(header->state);
    blob.PutU32(static_cast<uint32_t>(header->rowId));
    blob.PutU32(static_cast<uint32_t>(header->savedRowId));
    blob.PutU32(static_cast<uint32_t>(header->changeCount));
    blob.PutU32(0);
    if (header->state & kHandedOut) {
      blob.PutByte(kStateOnly);
      continue;
    }
    for (int c = 1; c <= columns; ++c) {
      const GVColumnEntry& e = data->columns[c];
      if (carriesBlob(e)) {
        // The cells' data lives with their objects, which this report has none of.
        blob.PutByte(kNull);
        blob.PutU32(0xFFFFFFFFu);
        continue;
      }
      if (!carriesValues(e.type)) continue;
      {
        GVFetchedItem value(buffer, r, c);
        if (value) {
          blob.PutByte(kValue);
          putValue(blob, e.type, value.get());
        } else {
          blob.PutByte(kNull);
        }
      }
      if (!header->originals || header->originals[c] == GV_ORIGINAL_UNCHANGED) {
        blob.PutByte(kNoOriginal);
      } else if (!header->originals[c]) {
        blob.PutByte(kOriginalNull);
      } else {
        blob.PutByte(kOriginalValue);
        putValue(blob, e.type, header->originals[c]);
      }
    }
  }
}

// One record read from the block before anything of it is stored.
struct Record {
  uint16_t state = 0;
  int32_t rowId = 0, savedRowId = 0, changeCount = 0;
  bool stateOnly = false;
  struct Cell {
    bool present = false;
    void* value = nullptr;
    uint8_t originalMarker = kNoOriginal;
    void* original = nullptr;
  };
  std::vector<Cell> cells;
};

void freeRecord(GVInstance* instance, Record& record) {
  for (Record::Cell& cell : record.cells) {
    if (cell.value) KcPoolFree(instance->pool, cell.value);
    if (cell.original) KcPoolFree(instance->pool, cell.original);
    cell.value = cell.original = nullptr;
  }
}

bool readRecord(GVDataBlobCursor& cursor, GVInstance* instance, const GVTableData* data, Record* record) {
  uint32_t rowId = 0, saved = 0, counter = 0, reserved = 0;
  if (cursor.GetU16(&record->state) || cursor.GetU32(&rowId) || cursor.GetU32(&saved) || cursor.GetU32(&counter) ||
      cursor.GetU32(&reserved))
    return false;
  record->rowId = static_cast<int32_t>(rowId);
  record->savedRowId = static_cast<int32_t>(saved);
  record->changeCount = static_cast<int32_t>(counter);
  if (record->state & kHandedOut) {
    uint8_t marker = 0;
    record->stateOnly = true;
    return cursor.GetByte(&marker) == GV_BLOB_OK;
  }
  const int columns = data->ColumnCount();
  record->cells.assign(static_cast<size_t>(columns) + 1, Record::Cell{});
  for (int c = 1; c <= columns; ++c) {
    const GVColumnEntry& e = data->columns[c];
    Record::Cell& cell = record->cells[static_cast<size_t>(c)];
    if (carriesBlob(e)) {
      uint8_t marker = 0;
      uint32_t n = 0;
      if (cursor.GetByte(&marker) || cursor.GetU32(&n)) return false;
      if (marker != kNull) {
        // The data is read past; there is no cell to give it to.
        if (n == 0xFFFFFFFFu || cursor.Remaining() < static_cast<size_t>(n) + 1) return false;
        for (uint32_t i = 0; i <= n; ++i) {
          uint8_t ignored;
          cursor.GetByte(&ignored);
        }
      }
      continue;
    }
    if (!carriesValues(e.type)) continue;
    uint8_t marker = 0;
    if (cursor.GetByte(&marker)) return false;
    cell.present = true;
    if (marker == kValue && !getValue(cursor, instance, e.type, &cell.value)) return false;
    if (cursor.GetByte(&cell.originalMarker)) return false;
    if (cell.originalMarker == kOriginalValue && !getValue(cursor, instance, e.type, &cell.original)) return false;
  }
  return true;
}

// The buffer (0 primary, 1 deleted, 2 filter) and index of the row with a saved row id.
std::optional<std::pair<int, int32_t>> findRow(const GVTableData* data, int32_t savedRowId, int onlyKind) {
  for (int kind : {0, 1, 2}) {
    if (onlyKind >= 0 && kind != onlyKind) continue;
    const GVDataBuffer* buffer = data->BufferByKind(kind);
    for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
      const GVRowHeader* header = gvRowHeader(buffer->rows[r]);
      if (header && header->rowId == savedRowId) return std::make_pair(kind, r);
    }
  }
  return std::nullopt;
}

// Moves a row record from one buffer to the end of another.
int32_t moveRow(GVDataBuffer* from, int32_t index, GVDataBuffer* to) {
  void** row = from->rows[index];
  from->RemoveRowAt(index);
  return to->AppendRow(row);
}

void storeCell(GVInstance* instance, GVDataBuffer* buffer, int32_t row, int column, Record::Cell& cell) {
  if (!cell.present) return;
  buffer->FreeItem(row, column);
  if (buffer->SetItemRaw(row, column, cell.value) != 0 && cell.value) KcPoolFree(instance->pool, cell.value);
  cell.value = nullptr;
  if (cell.originalMarker != kOriginalValue && cell.originalMarker != kOriginalNull) return;
  GVRowHeader* header = gvRowHeader(buffer->RowAt(row));
  if (!header || (!header->originals && !buffer->MakeOriginals(row))) return;
  buffer->DropOriginal(row, column);
  header->originals[column] = cell.original;
  cell.original = nullptr;
}

// Merges one section's records into the buffer of `kind`; false when the block ended.
bool readRows(GVDataBlobCursor& cursor, GVInstance* instance, GVTableData* data, int kind, uint32_t count,
              bool allEmpty, bool* stateOnlySeen) {
  GVDataBuffer* section = data->BufferByKind(kind);
  GVDataBuffer* primary = data->primary;
  if (!section || !primary) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Record record;
    if (!readRecord(cursor, instance, data, &record)) {
      freeRecord(instance, record);
      return false;
    }
    if (record.stateOnly) *stateOnlySeen = true;
    std::optional<std::pair<int, int32_t>> found;
    if (!allEmpty) found = findRow(data, record.savedRowId, record.stateOnly ? kind : -1);
    GVDataBuffer* holder = nullptr;
    int32_t index = -1;
    if (found) {
      holder = data->BufferByKind(found->first);
      index = found->second;
      if (found->first == kind) {
        for (int c = 1; c < static_cast<int>(record.cells.size()); ++c)
          storeCell(instance, holder, index, c, record.cells[static_cast<size_t>(c)]);
      }
    } else {
      if (primary->rowCount + 1 >= primary->capacity) {
        const int32_t step = primary->capacity / 10 > 100 ? primary->capacity / 10 : 100;
        if (!primary->Grow(step)) {
          freeRecord(instance, record);
          return false;
        }
      }
      index = primary->rowCount;
      void** row = primary->NewRow(index);
      if (!row) {
        freeRecord(instance, record);
        return false;
      }
      ++primary->rowCount;
      gvSharingRowAdded(instance, index, 0);
      GVRowHeader* header = gvRowHeader(row);
      header->savedRowId = record.savedRowId;
      header->reserved = 0;
      holder = primary;
      for (int c = 1; c < static_cast<int>(record.cells.size()); ++c)
        storeCell(instance, primary, index, c, record.cells[static_cast<size_t>(c)]);
    }
    freeRecord(instance, record);
    if (holder != section) index = moveRow(holder, index, section);
    if (GVRowHeader* header = gvRowHeader(section->RowAt(index)))
      header->state = static_cast<uint16_t>(record.state & ~kHandedOut);
  }
  return true;
}

}  // namespace

// --- the blob ------------------------------------------------------------------------------

void GVDataBlob::Reserve(size_t count) {
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count, 0);
}

void GVDataBlob::PutByte(uint8_t value) {
  Reserve(1);
  bytes_[position_++] = value;
}

void GVDataBlob::PutU16(uint16_t value) {
  Reserve(2);
  bytes_[position_++] = static_cast<uint8_t>(value >> 8);
  bytes_[position_++] = static_cast<uint8_t>(value);
}

size_t GVDataBlob::PutU32(uint32_t value) {
  Reserve(4);
  for (int shift = 24; shift >= 0; shift -= 8) bytes_[position_++] = static_cast<uint8_t>(value >> shift);
  return bytes_.size();
}

void GVDataBlob::PutDouble(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  PutU32(static_cast<uint32_t>(bits >> 32));
  PutU32(static_cast<uint32_t>(bits));
}

void GVDataBlob::PutDecimal(const KcDecimal& value) {
  uint16_t words[8];
  static_assert(sizeof(KcDecimal) == sizeof words, "a decimal is eight 16-bit words");
  memcpy(words, &value, sizeof words);
  for (uint16_t w : words) PutU16(w);
}

void GVDataBlob::PutDateTime(const KcDateTime& value) {
  PutU32(static_cast<uint32_t>(value.microseconds));
  PutU16(static_cast<uint16_t>(value.year));
  PutByte(value.month);
  PutByte(value.day);
  PutByte(value.hour);
  PutByte(value.minute);
  PutByte(value.second);
}

void GVDataBlob::PutString(const wchar_t* text) {
  if (!text) {
    PutU32(0xFFFFFFFFu);
    return;
  }
  const size_t count = wcslen(text) + 1;
  PutU32(static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) PutU16(static_cast<uint16_t>(text[i]));
}

void GVDataBlob::PutBytes(const void* bytes, size_t count) {
  if (!bytes || count == 0) return;
  Reserve(count);
  memcpy(bytes_.data() + position_, bytes, count);
  position_ += count;
}

uint32_t GVDataBlobCursor::GetByte(uint8_t* out) {
  if (Remaining() < 1) return GV_BLOB_SHORT;
  *out = bytes_[position_++];
  return GV_BLOB_OK;
}

uint32_t GVDataBlobCursor::GetU16(uint16_t* out) {
  if (Remaining() < 2) return GV_BLOB_SHORT;
  *out = static_cast<uint16_t>((bytes_[position_] << 8) | bytes_[position_ + 1]);
  position_ += 2;
  return GV_BLOB_OK;
}

uint32_t GVDataBlobCursor::GetU32(uint32_t* out) {
  if (Remaining() < 4) return GV_BLOB_SHORT;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | bytes_[position_ + static_cast<size_t>(i)];
  position_ += 4;
  *out = v;
  return GV_BLOB_OK;
}

uint32_t GVDataBlobCursor::GetDouble(double* out) {
  if (Remaining() < 8) return GV_BLOB_SHORT;
  uint32_t high = 0, low = 0;
  GetU32(&high);
  GetU32(&low);
  const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  memcpy(out, &bits, sizeof bits);
  return GV_BLOB_OK;
}

uint32_t GVDataBlobCursor::GetDecimal(KcDecimal* out) {
  if (Remaining() < 16) return GV_BLOB_SHORT;
  uint16_t words[8];
  for (uint16_t& w : words) GetU16(&w);
  memcpy(out, words, sizeof words);
  return GV_BLOB_OK;
}

uint32_t GVDataBlobCursor::GetDateTime(KcDateTime* out) {
  if (Remaining() < 11) return GV_BLOB_SHORT;
  uint32_t micro = 0;
  uint16_t year = 0;
  GetU32(&micro);
  GetU16(&year);
  out->microseconds = static_cast<int32_t>(micro);
  out->year = static_cast<int16_t>(year);
  GetByte(&out->month);
  GetByte(&out->day);
  GetByte(&out->hour);
  GetByte(&out->minute);
  GetByte(&out->second);
  out->reserved = 0;
  return GV_BLOB_OK;
}

uint32_t GVDataBlobCursor::GetString(std::wstring* out, bool* isNull) {
  uint32_t count = 0;
  if (GetU32(&count) != GV_BLOB_OK) return GV_BLOB_SHORT;
  out->clear();
  if (isNull) *isNull = count == 0xFFFFFFFFu;
  if (count == 0xFFFFFFFFu) return GV_BLOB_OK;
  if (Remaining() / 2 < count) return GV_BLOB_SHORT;
  out->reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t unit = 0;
    GetU16(&unit);
    if (i + 1 < count || unit != 0) out->push_back(static_cast<wchar_t>(unit));
  }
  return GV_BLOB_OK;
}

// --- getting and setting the changes ------------------------------------------------------------

int32_t gvGetChanges(GVInstance* instance, void** block, int32_t* rowCount) {
  if (block) *block = nullptr;
  if (rowCount) *rowCount = 0;
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || !block) return -1;
  GVDataBuffer* buffers[3] = {data->primary, data->deleted, data->filter};
  int32_t counts[3] = {changedRows(buffers[0]), changedRows(buffers[1]), changedRows(buffers[2])};
  if (counts[0] == 0 && counts[1] == 0 && counts[2] == 0) return -1;

  GVDataBlob blob;
  blob.PutString(kMagic);
  blob.PutString(kVersion);
  blob.PutU32(static_cast<uint32_t>(data->ColumnCount() + 1));
  blob.PutU32(GV_COL_ROWHEADER);
  blob.PutU32(4);
  for (int c = 1; c <= data->ColumnCount(); ++c) blob.PutU32(data->columns[c].type);
  for (int kind = 0; kind < 3; ++kind) {
    blob.PutString(kSections[kind]);
    blob.PutU32(static_cast<uint32_t>(counts[kind]));
    if (counts[kind] > 0) writeRows(blob, data, buffers[kind]);
  }
  void* copy = gvInstanceAlloc(owner, blob.Length());
  if (!copy) return -1;
  memcpy(copy, blob.Bytes().data(), blob.Length());
  *block = copy;
  if (rowCount) *rowCount = counts[0] + counts[1] + counts[2];

  bool handedOut = false;
  for (int32_t r = 0; data->deleted && r < data->deleted->rowCount; ++r)
    if (GVRowHeader* header = gvRowHeader(data->deleted->rows[r]); header && (header->state & kHandedOut)) {
      header->state &= static_cast<uint16_t>(~kHandedOut);
      handedOut = true;
    }
  if (handedOut) gvResetUpdate(owner);
  return static_cast<int32_t>(blob.Length());
}

int gvSetChanges(GVInstance* instance, const void* block, int32_t length) {
  if (!block) return -5;
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || !data->primary || length <= 0) return -1;
  GVDataBlobCursor cursor(block, static_cast<size_t>(length));
  std::wstring text;
  bool isNull = false;
  if (cursor.GetString(&text, &isNull) != GV_BLOB_OK || isNull || _wcsicmp(text.c_str(), kMagic) != 0) return -1;
  if (cursor.GetString(&text, &isNull) != GV_BLOB_OK) return -1;
  uint32_t slots = 0, word0 = 0, word1 = 0;
  if (cursor.GetU32(&slots) != GV_BLOB_OK) return -1;
  if (slots != static_cast<uint32_t>(data->ColumnCount() + 1)) return -3;
  if (cursor.GetU32(&word0) || cursor.GetU32(&word1)) return -1;
  if (word0 != GV_COL_ROWHEADER || word1 != 4) return -3;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    uint32_t type = 0;
    if (cursor.GetU32(&type) != GV_BLOB_OK) return -1;
    const uint32_t own = data->columns[c].type;
    const bool dates = (own == GV_COL_DATETIME || own == GV_COL_DATE) && (type == GV_COL_DATETIME || type == GV_COL_DATE);
    if (type != own && !dates) return -3;
  }

  const bool allEmpty = data->primary->rowCount == 0 && (!data->deleted || data->deleted->rowCount == 0) &&
                        (!data->filter || data->filter->rowCount == 0);
  bool stateOnlySeen = false;
  int result = 0;
  for (int kind = 0; kind < 3 && result == 0; ++kind) {
    uint32_t count = 0;
    if (cursor.GetString(&text, &isNull) != GV_BLOB_OK || isNull || text != kSections[kind] ||
        cursor.GetU32(&count) != GV_BLOB_OK) {
      result = -1;
      break;
    }
    if (!readRows(cursor, owner, data, kind, count, allEmpty, &stateOnlySeen)) result = -1;
  }

  if (stateOnlySeen) gvResetUpdate(owner);
  gvSort(owner, 0);
  if (data->filter && data->filter->filterExpression) gvFilter(owner, 0, 0);
  gvRecalcAggregates(owner);
  if (owner->groupCount > 0) gvRecalcGroups(owner);
  gvComputeVisibleRows(owner, 0);
  if (data->sharingList) gvNotifySharingInstances(owner, 0);
  ++owner->changeCount;
  return result;
}
