/*
 * Keeps the rows of a table as a growable array of row records, each with a header pointer in slot
 * 0 and its column values behind it. Rows are added by appending, by storing one past the end or
 * by inserting, and values are then stored either plainly or tracked, which keeps the first
 * original and marks the row. Reads and frees go through the item value functions whenever the
 * buffer uses disk storage. The row header ties together state bits, originals and per-view layout
 * records, and the layout functions fall back to a computed grid place for rows without such a
 * record. Row indexes are 0-based here, and FreeRows must come before Reset or destruction if the
 * records are to be given back.
 */
#include "rowstore/row_buffers.h"

#include <string.h>

#include "core/instance.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "core/band_record.h"
#include "rowstore/item_values.h"
#include "rowstore/row_file.h"
#include "rowstore/row_slabs.h"
#include "rowstore/table_data.h"

namespace {

// The detail band's height in pixels.
int32_t detailHeightPixels(const GVInstance* instance) {
  const GVBandRecord* detail = instance->detailBand;
  return detail ? gvUnitsToPixelsY(instance, detail->height) : 0;
}

// An index outside the views array falls back to view 0, so the result can index header->views
// directly.
int16_t ownView(const GVTableData* table) {
  return table->ownViewIndex >= 0 && table->ownViewIndex < table->viewsPerRow ? table->ownViewIndex : 0;
}

// The y offset a row gets from its place: one line below the row before it when that
// one is laid out, else its line of the regular grid.
int32_t placedY(const GVTableData* table, void** const* rows, int32_t index, const GVInstance* viewer) {
  const int32_t across = viewer->rowsPerDetail > 0 ? viewer->rowsPerDetail : 1;
  const int32_t height = detailHeightPixels(viewer);
  if (index > 0)
    if (const GVRowLayout* previous = gvRowOwnLayout(table, rows[index - 1]))
      return previous->yOffset + (index % across == 0 ? height : 0);
  return index / across * height;
}

// The row's layout record for the table's own view, made with the views array when
// missing; from the rows owner's pool, for the instance the table belongs to.
GVRowLayout* makeLayout(GVTableData* table, void** const* rows, int32_t index, bool placed) {
  GVRowHeader* header = gvRowHeader(rows[index]);
  GVInstance* viewer = table ? table->instance : nullptr;
  if (!header || !viewer) return nullptr;
  if (GVRowLayout* layout = gvRowOwnLayout(table, rows[index])) return layout;
  GVInstance* owner = table->primaryInstance ? table->primaryInstance : viewer;
  GVRowLayout** made = nullptr;
  // Both blocks are allocated before the header is touched, so a failure leaves the row as it was.
  // Only a views array made in this call is freed again; one that was there before stays.
  if (!header->views) {
    const int16_t views = table->viewsPerRow > 0 ? table->viewsPerRow : 1;
    made = static_cast<GVRowLayout**>(gvInstanceAlloc(owner, sizeof(GVRowLayout*) * views));
    if (!made) return nullptr;
  }
  // The record ends in one 32-bit result per group, so its size depends on the viewer's group
  // count. It is never made smaller than the declared struct, even with no groups.
  const size_t bytes = offsetof(GVRowLayout, groupResults) + sizeof(uint32_t) * viewer->groupCount;
  auto* layout =
      static_cast<GVRowLayout*>(gvInstanceAlloc(owner, bytes < sizeof(GVRowLayout) ? sizeof(GVRowLayout) : bytes));
  if (!layout) {
    KcPoolFree(owner->pool, made);
    return nullptr;
  }
  if (made) header->views = made;
  layout->height = detailHeightPixels(viewer);
  layout->instance = viewer;
  if (placed) layout->yOffset = placedY(table, rows, index, viewer);
  header->views[ownView(table)] = layout;
  return layout;
}

// The blob value record keeps the index of its row in its first word.
struct GVBlobValueHead {
  int32_t rowIndex;
};

}  // namespace

// Null means that the row has not been laid out for this table's view, and callers use that as
// their signal to compute a place instead.
GVRowLayout* gvRowOwnLayout(const GVTableData* table, void** row) {
  GVRowHeader* header = gvRowHeader(row);
  if (!header || !header->views || !table) return nullptr;
  const int16_t view = table->ownViewIndex >= 0 && table->ownViewIndex < table->viewsPerRow ? table->ownViewIndex : 0;
  return header->views[view];
}

// Only a buffer that tracks positions gets a y offset computed for the new record. An existing
// record is returned unchanged.
GVRowLayout* gvMakeOwnLayout(GVTableData* table, GVDataBuffer* buffer, int32_t row) {
  if (!table || !buffer || !buffer->RowAt(row)) return nullptr;
  return makeLayout(table, buffer->rows, row, buffer->tracksPositions != 0);
}

int32_t gvRowYOffset(const GVTableData* table, int32_t row) {
  const GVDataBuffer* primary = table ? table->primary : nullptr;
  void** record = primary ? primary->RowAt(row) : nullptr;
  if (!record || !table->instance) return 0;
  // A laid-out row may have been moved by insertions, so its own offset goes before the grid.
  // Asking for the offset creates no layout record.
  if (const GVRowLayout* layout = gvRowOwnLayout(table, record)) return layout->yOffset;
  return placedY(table, primary->rows, row, table->instance);
}

int32_t gvRowHeight(const GVTableData* table, int32_t row) {
  const GVDataBuffer* primary = table ? table->primary : nullptr;
  void** record = primary ? primary->RowAt(row) : nullptr;
  if (!record || !table->instance) return 0;
  if (const GVRowLayout* layout = gvRowOwnLayout(table, record)) return layout->height;
  return detailHeightPixels(table->instance);
}

GVDataBuffer::GVDataBuffer(GVInstance* owner, GVTableData* data) : table(data), instance(owner) {
  storageKind = data ? data->storageKind : 0;
  tracksPositions = 1;
}

// The base constructor has just copied the table's storage kind and turned position tracking on;
// both are overridden, so the slots of this buffer hold value blocks and its rows get no layout
// records from NewRow.
GVDeleteBuffer::GVDeleteBuffer(GVInstance* owner, GVTableData* data) : GVDataBuffer(owner, data) {
  storageKind = 0;
  tracksPositions = 0;
}

GVFilterBuffer::GVFilterBuffer(GVInstance* owner, GVTableData* data) : GVDataBuffer(owner, data) {
  storageKind = 0;
  tracksPositions = 0;
}

GVDataBuffer::~GVDataBuffer() {
  // The temporary row file goes with the primary buffer of its table.
  if (instance && table && table->primary == this) gvCloseRowFile(instance);
  // Only the array of row pointers is freed, not the records or the values they hold.
  if (instance && rows) KcPoolFree(instance->pool, rows);
}

void GVDataBuffer::Reset() {
  // Only the owner of the array frees it: the other buffers may share rows.
  if (Kind() == 0 && instance && rows) KcPoolFree(instance->pool, rows);
  // Clearing the pointer also keeps the destructor, which frees whatever array is still set, away
  // from one that another buffer owns.
  rows = nullptr;
  rowCount = 0;
  capacity = 0;
}

int GVDataBuffer::AllocRows() {
  // An existing array is success, so callers can ask before each use.
  if (rows) return 1;
  if (!instance) return 0;
  const int32_t slots = InitialSlots();
  rows = static_cast<void***>(gvInstanceAlloc(instance, sizeof(void**) * slots));
  if (!rows) return 0;
  capacity = slots;
  return 1;
}

// The array is shared, not copied. Pointer, count and capacity are a snapshot: when the other
// buffer grows or adds rows later, this one has to take them again.
void GVDataBuffer::TakeRows(const GVDataBuffer& other) {
  rows = other.rows;
  rowCount = other.rowCount;
  capacity = other.capacity;
}

void GVFilterBuffer::TakeRows(const GVFilterBuffer& other, int takeExpression) {
  GVDataBuffer::TakeRows(other);
  if (takeExpression) filterExpression = other.filterExpression;
  filterPending = other.filterPending;
}

// Replaces the memory storage set by the constructor with the table's own kind, so from here on
// slots are read the way the table stores them.
void GVFilterBuffer::Attach(GVInstance* owner, GVTableData* data) {
  instance = owner;
  table = data;
  storageKind = data ? data->storageKind : 0;
}

int GVDataBuffer::Grow(int32_t count) {
  if (count <= 0) return 1;
  if (!instance) return 0;
  if (!rows && !AllocRows()) return 0;
  // Checked before the sum is formed, as capacity + count would overflow a 32-bit integer. On this
  // and every other failure the old array and capacity stay in force.
  if (capacity > INT32_MAX - count) return 0;
  const size_t bytes = sizeof(void**) * static_cast<size_t>(capacity + count);
  auto* grown = static_cast<void***>(KcPoolRealloc(instance->pool, rows, bytes, instance->subPool));
  if (!grown) return 0;
  // The slots from the row count on are zeroed: the new ones and any left over.
  const int32_t from = rowCount < capacity ? rowCount : capacity;
  // With 95 rows, a capacity of 100 and a count of 100, slots 95 to 199 are cleared. Slots from
  // rowCount on thus count as empty, and a record placed there must be counted before the next
  // growth to survive it.
  memset(grown + from, 0, sizeof(void**) * static_cast<size_t>(capacity + count - from));
  rows = grown;
  capacity += count;
  return 1;
}

int GVDataBuffer::GrowStep() {
  // Grows by a tenth, but by at least 100 slots: a capacity of 2500 gains 250, one of 600 gains
  // 100 and not 60.
  const int32_t step = capacity / 10 > 100 ? capacity / 10 : 100;
  return Grow(step);
}

int32_t GVDataBuffer::AppendRow(void** row) {
  if (!AllocRows()) return -1;
  if (rowCount >= capacity && !GrowStep()) return -1;
  rows[rowCount] = row;
  const int32_t index = rowCount++;
  // The result is ignored because the row is already stored and counted. If this growth fails, the
  // next append tries again before it writes.
  if (rowCount >= capacity) GrowStep();  // one free slot always remains
  return index;
}

// Makes the record and puts it into its slot but does not raise rowCount; that is left to the
// caller. Null is returned on failure.
void** GVDataBuffer::NewRow(int32_t index) {
  if (!instance) return nullptr;
  if (instance->rowData) table = instance->rowData;  // adding a column moves the record
  if (!table || index < 0 || !AllocRows()) return nullptr;
  // Callers that fill rows by index may pass the end of the array.
  while (index >= capacity)
    if (!GrowStep()) return nullptr;
  const size_t slots = table->slotsPerRow > 0 ? static_cast<size_t>(table->slotsPerRow) : 1;
  // One block holds the slots and, right behind them, the header. With slotsPerRow 4, row[0]
  // points to the header at row + 4 and row[1] to row[3] hold columns 1 to 3.
  void** row = gvAllocRowRecord(instance, slots * sizeof(void*) + sizeof(GVRowHeader));
  if (!row) return nullptr;
  row[0] = reinterpret_cast<GVRowHeader*>(row + slots);
  rows[index] = row;
  // A row that follows laid-out rows is laid out with them; any other row gets its
  // layout record when it is laid out, so rows that are only stored and read cost none.
  if (tracksPositions && index > 0 && gvRowOwnLayout(table, rows[index - 1]) && !makeLayout(table, rows, index, true)) {
    // Undoes the placement, so the slot does not keep a pointer to the freed record.
    rows[index] = nullptr;
    gvFreeRowRecord(instance, row);
    return nullptr;
  }
  // The id is drawn last, so a row that could not be made uses none up.
  gvRowHeader(row)->rowId = ++table->lastRowId;
  return row;
}

// Column 0 is refused because that slot holds the header pointer, not a value.
int GVDataBuffer::ValidCell(int32_t row, int column) const {
  return table && rows && row >= 0 && row < rowCount && rows[row] && column >= 1 && column < table->slotsPerRow;
}

// A row equal to rowCount appends a new row, a larger one is refused; the result is 0 for success
// and 1 for failure. The slot is overwritten without freeing a block it held under memory storage,
// which is the caller's concern. No original is kept and no state bit is set.
int GVDataBuffer::SetItemAt(int32_t row, int column, void* value) {
  if (!instance || !table || row < 0 || row > rowCount || column < 1 || column >= table->slotsPerRow) return 1;
  if (!AllocRows()) return 1;
  if (row == rowCount) {
    // Grows one slot early to keep a free slot at the end: with a capacity of 100, storing row 99
    // grows the array first.
    if (row >= capacity - 1 && !GrowStep()) return 1;
    if (!NewRow(row)) return 1;
    // A nested child adds each row it appends to its parent's count, except in query mode.
    if ((instance->modeFlags & GV_MODE_NESTED_CHILD) && !(instance->stateFlags & GV_STATE_QUERY_MODE)) {
      auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
      if (entry && entry->parent && entry->parent->rowData) ++entry->parent->rowData->nestedFetchCount;
    }
    ++rowCount;
    // Sharing instances learn of new rows through the row-sharing service, which
    // refreshes their buffers from this one.
  }
  if (storageKind == 0) rows[row][column] = value;
  else rows[row][column] = gvStoreItemSlot(instance, column, storageKind, rows[row][column], value);
  return 0;
}

// Stores and appends like SetItemAt, but leaves the parent's nested row count alone.
int GVDataBuffer::SetItemRaw(int32_t row, int column, void* value) {
  if (!instance || !table || row < 0 || row > rowCount || column < 1 || column >= table->slotsPerRow) return 1;
  if (row == rowCount) {
    if (!AllocRows()) return 1;
    if (row >= capacity - 1 && !GrowStep()) return 1;
    if (!NewRow(row)) return 1;
    ++rowCount;
  }
  if (storageKind == 0) rows[row][column] = value;
  else if (storageKind == 1)
    rows[row][column] = gvStoreItemSlot(instance, column, storageKind, rows[row][column], value);
  return 0;
}

// Takes the value block over on success. When 1 is returned for a bad cell or missing originals,
// the block has not been stored and still belongs to the caller.
int GVDataBuffer::SetItemTracked(int32_t row, int column, void* value) {
  if (!ValidCell(row, column)) return 1;
  void** record = rows[row];
  GVRowHeader* header = gvRowHeader(record);
  if (!header) return 1;
  const bool isNew = (header->state & GV_ROW_NEW) != 0;
  if (!isNew && (table->columns[column].flags & GV_COLF_KEY)) header->state |= GV_ROW_KEY_CHANGED;
  if (!isNew && !header->originals && !MakeOriginals(row)) return 1;
  // Only the first change of a retrieved row keeps the old value. If A becomes B and then C, the
  // first call moves A to the originals and the second frees B, so A stays the original. New rows
  // have no retrieved value to keep, so their old value is simply freed.
  if (isNew || header->originals[column] != GV_ORIGINAL_UNCHANGED) {
    FreeItem(row, column);
  } else if (storageKind == 1) {
    // The row file rewrites the slot; the original is kept as a pool copy.
    header->originals[column] = gvFetchItemValue(instance, column, storageKind, record[column]);
  } else {
    // The block moves without a copy. An item that was null leaves a null original, which differs
    // from the unchanged marker and so still records the change.
    header->originals[column] = record[column];
    record[column] = nullptr;
  }
  header->state |= GV_ROW_MODIFIED;
  if (storageKind == 0) record[column] = value;
  else record[column] = gvStoreItemSlot(instance, column, storageKind, record[column], value);
  ++header->changeCount;
  return 0;
}

void* GVDataBuffer::GetItem(int32_t row, int column) const {
  if (!ValidCell(row, column)) return nullptr;
  void* slot = rows[row][column];
  return storageKind == 1 ? gvFetchItemValue(instance, column, storageKind, slot) : slot;
}

void* GVDataBuffer::GetItemVersion(int32_t row, int column, int original) const {
  if (!ValidCell(row, column)) return nullptr;
  GVRowHeader* header = gvRowHeader(rows[row]);
  // A kept original that is null is returned as null and does not fall back to the current value.
  // That fallback is for items without a kept original.
  if (original && header && header->originals && header->originals[column] != GV_ORIGINAL_UNCHANGED) {
    void* kept = header->originals[column];
    if (storageKind != 1 || !kept) return kept;
    // ReleaseItem frees what it is given under disk storage: hand out a copy.
    const size_t bytes = KcPoolBlockSize(instance->pool, kept);
    void* copy = bytes ? gvInstanceAlloc(instance, bytes) : nullptr;
    if (copy) memcpy(copy, kept, bytes);
    return copy;
  }
  return GetItem(row, column);
}

void GVDataBuffer::ReleaseItem(int32_t, int column, void* value) const {
  // Under memory storage the value handed out is the slot's own block, so freeing it here would
  // destroy the item.
  if (storageKind != 0) gvReleaseItemValue(instance, column, storageKind, value);
}

void GVDataBuffer::FreeItem(int32_t row, int column) {
  if (!ValidCell(row, column)) return;
  // Held by reference so that the slot itself is cleared at the end; a second call then finds null
  // and does nothing.
  void*& slot = rows[row][column];
  if (!slot) return;
  if (storageKind == 0) KcPoolFree(instance->pool, slot);
  else gvFreeItemValue(instance, column, storageKind, slot);
  slot = nullptr;
}

void GVDataBuffer::DropOriginal(int32_t row, int column) {
  if (!ValidCell(row, column)) return;
  GVRowHeader* header = gvRowHeader(rows[row]);
  if (!header || !header->originals || header->originals[column] == GV_ORIGINAL_UNCHANGED) return;
  // Kept originals are pool blocks under both storages.
  KcPoolFree(instance->pool, header->originals[column]);
  // Back to the marker rather than null, since null would read as an original that was null. The
  // next tracked store keeps an original again.
  header->originals[column] = GV_ORIGINAL_UNCHANGED;
}

int GVDataBuffer::MakeOriginals(int32_t row) {
  if (!RowAt(row) || !table) return 0;
  GVRowHeader* header = gvRowHeader(rows[row]);
  if (!header) return 0;
  if (header->originals) return 1;
  const int slots = table->slotsPerRow > 0 ? table->slotsPerRow : 1;
  auto* originals = static_cast<void**>(gvInstanceAlloc(instance, sizeof(void*) * slots));
  if (!originals) return 0;
  // Each entry needs the marker, because a zeroed entry would mean a kept null. The array is
  // indexed by column, so entry 0 goes unused.
  for (int c = 0; c < slots; ++c) originals[c] = GV_ORIGINAL_UNCHANGED;
  header->originals = originals;
  return 1;
}

// Frees only the array. Values still kept in it must be dropped with DropOriginal or taken
// elsewhere beforehand.
void GVDataBuffer::DropOriginals(int32_t row) {
  GVRowHeader* header = gvRowHeader(RowAt(row));
  if (!header || !header->originals) return;
  KcPoolFree(instance->pool, header->originals);
  header->originals = nullptr;
}

void GVDataBuffer::FreeRowBlock(int32_t index) {
  // The limit is the capacity, not rowCount, so a record made by NewRow but not yet counted can be
  // freed too. Values, originals and layouts of the row are not freed.
  if (!instance || !rows || index < 0 || index >= capacity || !rows[index]) return;
  gvFreeRowRecord(instance, rows[index]);
  rows[index] = nullptr;
}

// Takes the row out of the array without freeing it, so a caller that still needs the record must
// fetch its pointer first. The y offsets of the following rows stay as they are.
void GVDataBuffer::RemoveRowAt(int32_t index) {
  if (!rows || index < 0 || index >= rowCount) return;
  const int columns = table ? table->ColumnCount() : 0;
  const bool blobs = table && table->blobCount != 0 && columns > 0;
  for (int32_t r = index + 1; r < rowCount; ++r) {
    rows[r - 1] = rows[r];
    if (!blobs || !rows[r - 1]) continue;  // blobs keep their pointer under both storages
    for (int c = 1; c <= columns; ++c) {
      // A blob value stores its row's index and has to follow the move: when row 2 is removed, row
      // 3 becomes row 2 and its blobs are given index 2.
      if (!table->columns[c].IsBlob()) continue;
      if (auto* blob = static_cast<GVBlobValueHead*>(rows[r - 1][c])) blob->rowIndex = r - 1;
    }
  }
  rows[rowCount - 1] = nullptr;
  --rowCount;
}

// The position is 1-based and may be one past the last row, while the returned index is 0-based,
// or -1 on failure.
int32_t GVDataBuffer::InsertRowAt(int32_t position, void** row, int32_t height) {
  if (position < 1 || position > rowCount + 1 || !row) return -1;
  if (!AllocRows()) return -1;
  if (rowCount + 1 >= capacity && !GrowStep()) return -1;
  const int32_t at = position - 1;
  const bool primary = Kind() == 0;
  int32_t y = 0;
  // The displaced row's offset is read before the loop below shifts it. With rows at 0, 20 and 40,
  // inserting at position 2 with height 20 gives the new row 20 and moves the others to 40 and 60.
  if (primary && at < rowCount && table && table->instance) {
    const GVRowLayout* displaced = gvRowOwnLayout(table, rows[at]);
    y = displaced ? displaced->yOffset : placedY(table, rows, at, table->instance);
  }
  // Runs from the end downwards, so each pointer is copied before its slot is overwritten.
  for (int32_t r = rowCount - 1; r >= at; --r) {
    rows[r + 1] = rows[r];
    if (primary)
      if (GVRowLayout* moved = gvRowOwnLayout(table, rows[r + 1])) moved->yOffset += height;
  }
  rows[at] = row;
  // rowCount is still the old count here, so a row added at the very end keeps the offset it came
  // with.
  if (primary && at < rowCount)
    if (GVRowLayout* layout = gvRowOwnLayout(table, row)) layout->yOffset = y;
  ++rowCount;
  return at;
}

// Ids live in the row header and stay with a row when its index changes. The search is linear and
// skips empty slots.
int32_t GVDataBuffer::FindRowById(int32_t rowId) const {
  for (int32_t r = 0; rows && r < rowCount; ++r) {
    const GVRowHeader* header = gvRowHeader(rows[r]);
    if (header && header->rowId == rowId) return r;
  }
  return -1;
}

int32_t GVDataBuffer::CountChangedRows() const {
  int32_t count = 0;
  for (int32_t r = 0; rows && r < rowCount; ++r) {
    const GVRowHeader* header = gvRowHeader(rows[r]);
    // Any state bit counts, so new rows are included as well as modified ones.
    if (header && header->state != 0) ++count;
  }
  return count;
}

void GVDataBuffer::FreeRows() {
  if (!instance || !rows) return;
  // The table record can have moved since this buffer last used it, and the column count and blob
  // flags are read from it below.
  if (instance->rowData) table = instance->rowData;
  const int columns = table ? table->ColumnCount() : 0;
  for (int32_t r = 0; r < rowCount; ++r) {
    void** row = rows[r];
    if (!row) continue;
    // The header lies inside the row record, so all that hangs on it has to be freed before the
    // record itself.
    if (GVRowHeader* header = gvRowHeader(row)) {
      if (header->originals) {
        for (int c = 1; c <= columns; ++c)
          if (header->originals[c] != GV_ORIGINAL_UNCHANGED) KcPoolFree(instance->pool, header->originals[c]);
        KcPoolFree(instance->pool, header->originals);
      }
      if (header->views) {
        const int16_t views = table && table->viewsPerRow > 0 ? table->viewsPerRow : 1;
        for (int16_t v = 0; v < views; ++v) KcPoolFree(instance->pool, header->views[v]);
        KcPoolFree(instance->pool, header->views);
      }
    }
    for (int c = 1; c <= columns; ++c) {
      const bool blob = table->columns[c].IsBlob();
      if (storageKind == 1 && !blob) {
        gvFreeItemValue(instance, c, storageKind, row[c]);
        continue;
      }
      // Blob cells shown by table-blob or ink-picture gobs are unloaded by their
      // gob objects when the report goes; here the value block itself is freed.
      if (storageKind == 0) KcPoolFree(instance->pool, row[c]);
      else gvFreeItemValue(instance, c, storageKind, row[c]);
    }
    gvFreeRowRecord(instance, row);
    // The slot is emptied, but rowCount and the array stay until Reset.
    rows[r] = nullptr;
  }
}

int GVDataBuffer::HasOriginals(int32_t row) const {
  const GVRowHeader* header = gvRowHeader(RowAt(row));
  // Tells whether the array exists, which stays true after DropOriginal has reset every entry in
  // it.
  return header && header->originals ? 1 : 0;
}

int GVDataBuffer::AnyStateBit(int32_t row) const {
  const GVRowHeader* header = gvRowHeader(RowAt(row));
  return header && header->state ? 1 : 0;
}

void GVDataBuffer::ClearKeyChanged(int32_t row) {
  if (GVRowHeader* header = gvRowHeader(RowAt(row))) header->state &= static_cast<uint16_t>(~GV_ROW_KEY_CHANGED);
}

void GVDataBuffer::ClearModified(int32_t row) {
  // Only this bit goes; kept originals and the key-changed bit remain.
  if (GVRowHeader* header = gvRowHeader(RowAt(row))) header->state &= static_cast<uint16_t>(~GV_ROW_MODIFIED);
}
