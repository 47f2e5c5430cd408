// The change blob's frame and the row records of its three sections, written into and
// read from a data blob.
#include "control/change_blob_internal.h"

#include <string.h>
#include <wchar.h>

#include <optional>
#include <utility>
#include <vector>

#include "control/data_blob_internal.h"

#include "core/instance.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/blob_values.h"
#include "rowdata/filter_sort.h"
#include "rowdata/group_breaks.h"
#include "rowdata/save_changes.h"
#include "rowdata/share_rows.h"
#include "rowdata/visible_rows.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"

namespace {

// Packs the changed rows of an instance's primary, deleted and filter buffers into one byte image
// and merges such an image into the buffers of another instance or the same one. gvGetChanges
// writes a frame with the column types, then a name, a count and the row records for each section;
// gvSetChanges reads them in the same order. The image holds no offsets, so a change to
// writeFrame, writeRows or putValue needs its counterpart in readColumns, readRecord or getValue.
// Records are matched to rows by row id, and sorting, filtering, aggregates, groups and visible
// rows are brought up to date after the merge.
constexpr wchar_t kMagic[] = L"Korvexstudio ChangeBlob";
constexpr wchar_t kVersion[] = L"Version 17.0";
// The index is also the buffer kind that BufferByKind takes: 0 primary, 1 deleted, 2 filter. The
// order is part of the image.
constexpr const wchar_t* kSections[3] = {L"DATA", L"DELETE", L"FILTER"};
constexpr uint8_t kStateOnly = 5;
constexpr uint16_t kHandedOut = GV_ROW_WRITTEN;  // a deleted row already handed out
constexpr int kBoolType = 9;

// An ordinary cell has two markers, one for its value (0 or 1) and one for its original (2 to 4).
// A long changed from 7 to null is written as 1, then 2, then the value 7.
enum : uint8_t { kValue = 0, kNull = 1, kOriginalValue = 2, kOriginalNull = 3, kNoOriginal = 4 };

// Writer and reader both ask this to decide whether a column has data in the record. The range
// test relies on the numbering of the types from GV_COL_CHAR to GV_COL_TIME.
bool carriesValues(int type) {
  return (type >= GV_COL_CHAR && type <= GV_COL_TIME) || type == kBoolType || type == GV_COL_DECIMAL ||
         type == GV_COL_REAL || type == GV_COL_LONG || type == GV_COL_ULONG;
}

// Blob columns travel only for the cell kinds that keep their data in the report.
bool carriesBlob(const GVColumnEntry& e) {
  // The answer depends on the bound gob and is not stored in the image, so both sides must bind
  // their blob columns to the same kinds.
  const GVGobRecord* gob = e.boundControl;
  return e.IsBlob() && gob && (gob->kind == GV_GOB_TABLEBLOB || gob->kind == GV_GOB_INKPIC);
}

// Writes a value without its marker; null must be handled by the caller, as value is read
// unchecked. Reals, longs and unsigned longs share the default case, which carries their 32 bits
// unchanged.
bool putValue(GV_IMI_BLOB* blob, int type, const void* value) {
  switch (type) {
    case GV_COL_CHAR:
      return gvBlobPutString(blob, static_cast<const wchar_t*>(value));
    case GV_COL_NUMBER: {
      double d;
      memcpy(&d, value, sizeof d);
      return gvBlobPutDouble(blob, d);
    }
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      KcDateTime v;
      memcpy(&v, value, sizeof v);
      return gvBlobPutDateTime(blob, v);
    }
    case kBoolType:
      return gvBlobPutBool(blob, *static_cast<const uint32_t*>(value) != 0);
    case GV_COL_DECIMAL: {
      KcDecimal v;
      memcpy(&v, value, sizeof v);
      return gvBlobPutDecimal(blob, v);
    }
    default: {
      uint32_t bits;
      memcpy(&bits, value, sizeof bits);
      return gvBlobPutU32BE(blob, bits) != 0;
    }
  }
}

// A fixed-size value read into a new pool block of the instance.
template <class T>
bool getFixed(GV_IMI_BLOB_ITER* cursor, GVInstance* instance, uint32_t (STDMETHODCALLTYPE GV_IMI_BLOB_ITER::*get)(T*),
              void** out) {
  // The result tells whether the cursor could read the value; a failed allocation shows as a null
  // *out.
  T value{};
  if ((cursor->*get)(&value) != GV_BLOB_OK) return false;
  *out = gvInstanceAlloc(instance, sizeof value);
  if (*out) memcpy(*out, &value, sizeof value);
  return true;
}

// A value read back as a new pool block of the type; false when the block ended.
bool getValue(GV_IMI_BLOB_ITER* cursor, GVInstance* instance, int type, void** out) {
  *out = nullptr;
  // Must branch as putValue does, or the cursor would stand at the wrong byte for the fields that
  // follow. The new block belongs to the caller.
  switch (type) {
    case GV_COL_CHAR: {
      wchar_t* text = nullptr;
      if (cursor->GetString(instance->pool, instance->subPool, &text) != GV_BLOB_OK) return false;
      *out = text;
      return true;
    }
    case GV_COL_NUMBER:
      return getFixed(cursor, instance, &GV_IMI_BLOB_ITER::GetDouble, out);
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      return getFixed(cursor, instance, &GV_IMI_BLOB_ITER::GetDateTime, out);
    case kBoolType:
      return getFixed(cursor, instance, &GV_IMI_BLOB_ITER::GetBool, out);
    case GV_COL_DECIMAL:
      return getFixed(cursor, instance, &GV_IMI_BLOB_ITER::GetDecimal, out);
    default:
      return getFixed(cursor, instance, &GV_IMI_BLOB_ITER::GetU32, out);
  }
}

// Uses the same test as writeRows, whose number of records must equal the count written ahead of
// them. A null buffer counts 0.
int32_t changedRows(const GVDataBuffer* buffer) {
  int32_t count = 0;
  for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
    const GVRowHeader* header = gvRowHeader(buffer->rows[r]);
    if (header && header->state != 0) ++count;
  }
  return count;
}

// The row records of one buffer; false when the blob could not grow.
bool writeRows(GV_IMI_BLOB* blob, GVTableData* data, GVDataBuffer* buffer) {
  const int columns = data->ColumnCount();
  for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) {
    void** row = buffer->rows[r];
    GVRowHeader* header = gvRowHeader(row);
    if (!header || header->state == 0) continue;
    // This also changes the live row: its saved id becomes its present id, and the image carries
    // both fields.
    header->savedRowId = header->rowId;
    if (!gvBlobPutU16BE(blob, header->state) || !gvBlobPutU32BE(blob, static_cast<uint32_t>(header->rowId)) ||
        !gvBlobPutU32BE(blob, static_cast<uint32_t>(header->savedRowId)) ||
        !gvBlobPutU32BE(blob, static_cast<uint32_t>(header->changeCount)) || !gvBlobPutU32BE(blob, 0))
      return false;
    // Such a row travels as its header fields and one marker byte, without cells; readRecord
    // recognises it by the same state bit.
    if (header->state & kHandedOut) {
      if (!gvBlobPutByte(blob, kStateOnly)) return false;
      continue;
    }
    for (int c = 1; c <= columns; ++c) {
      const GVColumnEntry& e = data->columns[c];
      if (carriesBlob(e)) {
        // The cell's bytes as n + 1 bytes: their count (little-endian), the bytes, a zero;
        // n counts the first two.
        const auto* cell = static_cast<const GVBlobValue*>(row[c]);
        // The length limit keeps count + 4 here and n + 1 in the reader within 32 bits. A null
        // cell still gets a length field, which the reader consumes before it looks at the marker.
        if (!cell || cell->length > 0x7FFFFFF0u) {
          if (!gvBlobPutByte(blob, kNull) || !gvBlobPutU32BE(blob, 0xFFFFFFFFu)) return false;
          continue;
        }
        const uint32_t count = cell->length;
        const uint8_t little[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                                   static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
        // Three data bytes give the marker, then n = 7, then eight bytes: 3, 0, 0, 0, the data and
        // the closing zero.
        if (!gvBlobPutByte(blob, kValue) || !gvBlobPutU32BE(blob, count + 4) || !gvBlobPutBytes(blob, little, 4) ||
            !gvBlobPutBytes(blob, cell->bytes, count) || !gvBlobPutByte(blob, 0))
          return false;
        // A blob cell has no original marker, and readRecord likewise moves on without reading
        // one.
        continue;
      }
      if (!carriesValues(e.type)) continue;
      {
        GVFetchedItem value(buffer, r, c);
        const bool written =
            value ? gvBlobPutByte(blob, kValue) && putValue(blob, e.type, value.get()) : gvBlobPutByte(blob, kNull);
        if (!written) return false;
      }
      bool written;
      // An original has three states: the unchanged sentinel, a null pointer for a value that was
      // null, and a real value. The sentinel must be sorted out first, since putValue would read
      // through it.
      if (!header->originals || header->originals[c] == GV_ORIGINAL_UNCHANGED) {
        written = gvBlobPutByte(blob, kNoOriginal);
      } else if (!header->originals[c]) {
        written = gvBlobPutByte(blob, kOriginalNull);
      } else {
        written = gvBlobPutByte(blob, kOriginalValue) && putValue(blob, e.type, header->originals[c]);
      }
      if (!written) return false;
    }
  }
  return true;
}

// One record read from the block before anything of it is stored.
struct Record {
  uint16_t state = 0;
  int32_t rowId = 0, savedRowId = 0, changeCount = 0;
  bool stateOnly = false;
  struct Cell {
    // Stays false for columns that do not travel, and storeCell then leaves the row's present cell
    // alone.
    bool present = false;
    void* value = nullptr;
    uint8_t originalMarker = kNoOriginal;
    void* original = nullptr;
  };
  // Indexed by column number with slot 0 unused; empty for a state-only record.
  std::vector<Cell> cells;
};

// Frees what storeCell has not taken over. storeCell sets each pointer it hands on to null, so
// nothing is freed twice.
void freeRecord(GVInstance* instance, Record& record) {
  for (Record::Cell& cell : record.cells) {
    if (cell.value) KcPoolFree(instance->pool, cell.value);
    if (cell.original) KcPoolFree(instance->pool, cell.original);
    cell.value = cell.original = nullptr;
  }
}

// On failure the record may already own some values, so the caller has to call freeRecord in that
// case too. A nonzero result from a cursor read counts as failure.
bool readRecord(GV_IMI_BLOB_ITER* cursor, GVInstance* instance, const GVTableData* data, Record* record) {
  uint32_t rowId = 0, saved = 0, counter = 0, reserved = 0;
  if (cursor->GetU16(&record->state) || cursor->GetU32(&rowId) || cursor->GetU32(&saved) || cursor->GetU32(&counter) ||
      cursor->GetU32(&reserved))
    return false;
  record->rowId = static_cast<int32_t>(rowId);
  record->savedRowId = static_cast<int32_t>(saved);
  record->changeCount = static_cast<int32_t>(counter);
  if (record->state & kHandedOut) {
    uint8_t marker = 0;
    record->stateOnly = true;
    return cursor->GetByte(&marker) == GV_BLOB_OK;
  }
  const int columns = data->ColumnCount();
  record->cells.assign(static_cast<size_t>(columns) + 1, Record::Cell{});
  for (int c = 1; c <= columns; ++c) {
    const GVColumnEntry& e = data->columns[c];
    Record::Cell& cell = record->cells[static_cast<size_t>(c)];
    if (carriesBlob(e)) {
      uint8_t marker = 0;
      uint32_t n = 0;
      if (cursor->GetByte(&marker) || cursor->GetU32(&n)) return false;
      cell.present = true;
      if (marker == kNull) continue;
      // n + 1 bytes: the data's count (little-endian, n - 4), the data and a zero.
      const uint8_t* at = cursor->Current();
      // The bytes are read through a raw pointer, so the bounds must be checked first. n = 7 needs
      // eight bytes before the end; the sum is made in 64 bits so that a huge n cannot wrap.
      if (n < 4 || n == 0xFFFFFFFFu || !at || cursor->Position() + static_cast<uint64_t>(n) + 1 > cursor->End())
        return false;
      const uint32_t count = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                             static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
      if (count != n - 4) return false;
      if (!(cell.value = gvNewBlobValue(instance, at + 4, count))) return false;
      if (cursor->Skip(n + 1) != GV_BLOB_OK) return false;
      continue;
    }
    if (!carriesValues(e.type)) continue;
    uint8_t marker = 0;
    if (cursor->GetByte(&marker)) return false;
    cell.present = true;
    // A null marker leaves value null while present is true, so storeCell will set the cell to
    // null.
    if (marker == kValue && !getValue(cursor, instance, e.type, &cell.value)) return false;
    if (cursor->GetByte(&cell.originalMarker)) return false;
    if (cell.originalMarker == kOriginalValue && !getValue(cursor, instance, e.type, &cell.original)) return false;
  }
  return true;
}

// The buffer (0 primary, 1 deleted, 2 filter) and index of the row with a saved row id.
std::optional<std::pair<int, int32_t>> findRow(const GVTableData* data, int32_t savedRowId, int onlyKind) {
  // Compares the record's saved id with each row's present rowId; the first match wins, with
  // primary searched before deleted and filter. A negative onlyKind searches all three.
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
  // The row pointer is taken before the removal, which makes the old index invalid. The record
  // itself moves without a copy, and the result is its index in the target.
  void** row = from->rows[index];
  from->RemoveRowAt(index);
  return to->AppendRow(row);
}

// Hands the cell's value, and its original if there is one, over to the buffer. The old item is
// freed first; if SetItemRaw refuses the new one, it is freed here.
void storeCell(GVInstance* instance, GVDataBuffer* buffer, int32_t row, int column, Record::Cell& cell) {
  if (!cell.present) return;
  buffer->FreeItem(row, column);
  if (buffer->table && buffer->table->columns[column].IsBlob() && cell.value)
    static_cast<GVBlobValue*>(cell.value)->rowIndex = row;
  if (buffer->SetItemRaw(row, column, cell.value) != 0 && cell.value) KcPoolFree(instance->pool, cell.value);
  cell.value = nullptr;
  // kNoOriginal ends here, so an original the row already holds is kept.
  if (cell.originalMarker != kOriginalValue && cell.originalMarker != kOriginalNull) return;
  GVRowHeader* header = gvRowHeader(buffer->RowAt(row));
  if (!header || (!header->originals && !buffer->MakeOriginals(row))) return;
  // The previous original is dropped before its slot is overwritten. A null pointer stored here
  // means that the original value was null.
  buffer->DropOriginal(row, column);
  header->originals[column] = cell.original;
  cell.original = nullptr;
}

// Merges one section's records into the buffer of `kind`; false when the block ended.
bool readRows(GV_IMI_BLOB_ITER* cursor, GVInstance* instance, GVTableData* data, int kind, uint32_t count,
              bool allEmpty, bool* stateOnlySeen) {
  GVDataBuffer* section = data->BufferByKind(kind);
  GVDataBuffer* primary = data->primary;
  // Both buffers are needed even for a count of 0. Records merged before a later failure stay in
  // place.
  if (!section || !primary) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Record record;
    if (!readRecord(cursor, instance, data, &record)) {
      freeRecord(instance, record);
      return false;
    }
    if (record.stateOnly) *stateOnlySeen = true;
    std::optional<std::pair<int, int32_t>> found;
    // With all buffers empty at the start the search is skipped for the whole image, so rows added
    // by earlier records are not matched either. A state-only record is looked up in its own
    // section's buffer alone.
    if (!allEmpty) found = findRow(data, record.savedRowId, record.stateOnly ? kind : -1);
    GVDataBuffer* holder = nullptr;
    int32_t index = -1;
    if (found) {
      holder = data->BufferByKind(found->first);
      index = found->second;
      // A row found in another buffer keeps the cells it has; it is only moved and given the new
      // state.
      if (found->first == kind) {
        for (int c = 1; c < static_cast<int>(record.cells.size()); ++c)
          storeCell(instance, holder, index, c, record.cells[static_cast<size_t>(c)]);
      }
    } else {
      if (primary->rowCount + 1 >= primary->capacity) {
        // Growth is a tenth of the capacity but at least 100 rows: 500 grows by 100, 5000 by 500.
        const int32_t step = primary->capacity / 10 > 100 ? primary->capacity / 10 : 100;
        if (!primary->Grow(step)) {
          freeRecord(instance, record);
          return false;
        }
      }
      index = primary->rowCount;
      // A new row is built in the primary buffer whatever the section and moved afterwards. The
      // row count is raised before the cells go in, as storeCell addresses the row by its index.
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
    // Moving changes the index, so the header is looked up again in the section's buffer.
    if (holder != section) index = moveRow(holder, index, section);
    if (GVRowHeader* header = gvRowHeader(section->RowAt(index)))
      header->state = static_cast<uint16_t>(record.state & ~kHandedOut);
  }
  return true;
}

}  // namespace

// --- getting and setting the changes ------------------------------------------------------------

namespace {

// The image's fields before the sections.
bool writeFrame(GV_IMI_BLOB* blob, const GVTableData* data) {
  // The column count includes slot 0, which the pair GV_COL_ROWHEADER and 4 describes. Three
  // columns give 4, that pair, then three types.
  if (!gvBlobPutString(blob, kMagic) || !gvBlobPutString(blob, kVersion) ||
      !gvBlobPutU32BE(blob, static_cast<uint32_t>(data->ColumnCount() + 1)) ||
      !gvBlobPutU32BE(blob, GV_COL_ROWHEADER) || !gvBlobPutU32BE(blob, 4))
    return false;
  for (int c = 1; c <= data->ColumnCount(); ++c)
    if (!gvBlobPutU32BE(blob, data->columns[c].type)) return false;
  return true;
}

// A string of the image equal to `expected` (without case when asked); false also when
// it cannot be read.
bool readName(GV_IMI_BLOB_ITER* cursor, GVInstance* instance, const wchar_t* expected, bool anyCase) {
  wchar_t* text = nullptr;
  if (cursor->GetString(instance->pool, instance->subPool, &text) != GV_BLOB_OK) return false;
  const bool same = text && (anyCase ? _wcsicmp(text, expected) == 0 : wcscmp(text, expected) == 0);
  if (text) KcPoolFree(instance->pool, text);
  return same;
}

// The column part after the identification and version: 0, -1 when it ends early, -3
// when it describes other columns.
int readColumns(GV_IMI_BLOB_ITER* cursor, const GVTableData* data) {
  uint32_t slots = 0, word0 = 0, word1 = 0;
  if (cursor->GetU32(&slots) != GV_BLOB_OK) return -1;
  if (slots != static_cast<uint32_t>(data->ColumnCount() + 1)) return -3;
  if (cursor->GetU32(&word0) || cursor->GetU32(&word1)) return -1;
  if (word0 != GV_COL_ROWHEADER || word1 != 4) return -3;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    uint32_t type = 0;
    if (cursor->GetU32(&type) != GV_BLOB_OK) return -1;
    const uint32_t own = data->columns[c].type;
    // Date and datetime columns may stand for each other, since putValue writes both as a
    // KcDateTime. A time column must match exactly.
    const bool dates =
        (own == GV_COL_DATETIME || own == GV_COL_DATE) && (type == GV_COL_DATETIME || type == GV_COL_DATE);
    if (type != own && !dates) return -3;
  }
  return 0;
}

}  // namespace

// Returns the image's length in bytes, or -1 when nothing has changed or a step fails. The image
// is allocated from the instance that owns the rows, and rowCount totals the three sections.
int32_t gvGetChanges(GVInstance* instance, void** block, int32_t* rowCount) {
  if (block) *block = nullptr;
  if (rowCount) *rowCount = 0;
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || !block) return -1;
  GVDataBuffer* buffers[3] = {data->primary, data->deleted, data->filter};
  int32_t counts[3] = {changedRows(buffers[0]), changedRows(buffers[1]), changedRows(buffers[2])};
  if (counts[0] == 0 && counts[1] == 0 && counts[2] == 0) return -1;

  GVBlobRef<GV_IMI_BLOB> blob(gvNewDataBlob());
  if (!blob || !writeFrame(blob.get(), data)) return -1;
  for (int kind = 0; kind < 3; ++kind) {
    if (!gvBlobPutString(blob.get(), kSections[kind]) ||
        !gvBlobPutU32BE(blob.get(), static_cast<uint32_t>(counts[kind])))
      return -1;
    if (counts[kind] > 0 && !writeRows(blob.get(), data, buffers[kind])) return -1;
  }
  // The image is the blob's body.
  const uint32_t length = blob->Length() - GV_BLOB_HEADER;
  void* copy = gvInstanceAlloc(owner, length);
  if (!copy) return -1;
  memcpy(copy, gvBlobData(blob.get()) + GV_BLOB_HEADER, length);
  *block = copy;
  if (rowCount) *rowCount = counts[0] + counts[1] + counts[2];

  // The flags are cleared only once the copy exists, so an earlier failure leaves the handed-out
  // rows marked.
  bool handedOut = false;
  for (int32_t r = 0; data->deleted && r < data->deleted->rowCount; ++r)
    if (GVRowHeader* header = gvRowHeader(data->deleted->rows[r]); header && (header->state & kHandedOut)) {
      header->state &= static_cast<uint16_t>(~kHandedOut);
      handedOut = true;
    }
  if (handedOut) gvResetUpdate(owner);
  return static_cast<int32_t>(length);
}

// Returns 0 on success, GV_ERR_NOT_REPORT for a null block, -3 when the image describes other
// columns and -1 for other failures. The caller keeps its block.
int gvSetChanges(GVInstance* instance, const void* block, int32_t length) {
  if (!block) return GV_ERR_NOT_REPORT;
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || !data->primary || length <= 0) return -1;
  // The image goes behind its length into a blob of its own, read from there.
  GVBlobRef<GV_IMI_BLOB> blob(gvNewDataBlob());
  if (!blob || !gvBlobPutU32BE(blob.get(), static_cast<uint32_t>(length)) ||
      !gvBlobPutBytes(blob.get(), block, static_cast<uint32_t>(length)))
    return -1;
  blob->SeekBody();
  GVBlobRef<GV_IMI_BLOB_ITER> cursor(blob->NewCursor());
  uint32_t stored = 0;
  if (!cursor || cursor->Seek(GV_BLOB_HEADER) != GV_BLOB_OK || cursor->GetU32(&stored) != GV_BLOB_OK) return -1;
  if (!readName(cursor.get(), owner, kMagic, true)) return -1;
  wchar_t* version = nullptr;
  // The version text is read to move the cursor past it; its content is not compared.
  if (cursor->GetString(owner->pool, owner->subPool, &version) != GV_BLOB_OK) return -1;
  if (version) KcPoolFree(owner->pool, version);
  // Up to here the buffers are untouched, so these early returns need no cleanup of rows.
  if (const int columns = readColumns(cursor.get(), data); columns != 0) return columns;

  const bool allEmpty = data->primary->rowCount == 0 && (!data->deleted || data->deleted->rowCount == 0) &&
                        (!data->filter || data->filter->rowCount == 0);
  bool stateOnlySeen = false;
  int result = 0;
  for (int kind = 0; kind < 3 && result == 0; ++kind) {
    uint32_t count = 0;
    if (!readName(cursor.get(), owner, kSections[kind], false) || cursor->GetU32(&count) != GV_BLOB_OK ||
        !readRows(cursor.get(), owner, data, kind, count, allEmpty, &stateOnlySeen))
      result = -1;
  }
  // This and the steps below also run after a failed section, because records merged before the
  // failure are already in the buffers. Sorting and filtering come first, as the aggregates,
  // groups and visible rows are worked out from their result.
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
