/*
 * Keeps a buffer's rows as a growable array of pointers to row records, with the array and the
 * records taken from the instance's pool. A record is one pointer slot per column followed by a
 * header, and slot 0 points to that header, which is why columns count from 1. The array is
 * allocated on first use and grown by the methods that add rows.
 */
#include "rowdata/row_buffers.h"

#include <string.h>

#include "model/instance.h"
#include "rowdata/table_data.h"

namespace {

// Bytes of the row header kept behind the column slots of every row record.
constexpr size_t kRowHeaderBytes = 26;

}  // namespace

GVDataBuffer::GVDataBuffer(GVInstance* owner, GVTableData* data) : table(data), instance(owner) {}

GVDataBuffer::~GVDataBuffer() {
  if (instance && rows) KcPoolFree(instance->pool, rows);
}

int32_t GVDataBuffer::InitialSlots() const { return Kind() == 1 ? 10 : 100; }

// Releases only the array of row pointers. The records and their values are released by FreeRows,
// which needs this array to find them.
void GVDataBuffer::Reset() {
  if (instance && rows) KcPoolFree(instance->pool, rows);
  rows = nullptr;
  rowCount = 0;
  capacity = 0;
}

int GVDataBuffer::AllocRows() {
  if (rows) return 1;
  if (!instance) return 0;
  const int32_t slots = InitialSlots();
  rows = static_cast<void***>(gvInstanceAlloc(instance, sizeof(void**) * slots));
  if (!rows) return 0;
  capacity = slots;
  return 1;
}

int GVDataBuffer::Grow(int32_t count) {
  if (count <= 0) return 1;
  if (!rows) return AllocRows();
  const size_t bytes = sizeof(void**) * static_cast<size_t>(capacity + count);
  // The result goes into a separate pointer so that rows still holds the old array if the
  // reallocation fails.
  auto* grown = static_cast<void***>(KcPoolRealloc(instance->pool, rows, bytes, instance->subPool));
  if (!grown) return 0;
  // New slots must be null, since GetItem and FreeRows take a null slot to mean that there is no
  // record.
  memset(grown + capacity, 0, sizeof(void**) * count);
  rows = grown;
  capacity += count;
  return 1;
}

int32_t GVDataBuffer::AppendRow(void** row) {
  if (!AllocRows()) return -1;
  // Grows while one slot is still free, by a tenth of the capacity but at least 100: 500 slots
  // become 600, and 2000 become 2200.
  if (rowCount + 1 >= capacity) {
    const int32_t step = capacity / 10 > 100 ? capacity / 10 : 100;
    if (!Grow(step)) return -1;
  }
  rows[rowCount] = row;
  return rowCount++;
}

void** GVDataBuffer::NewRow(int32_t index) {
  if (!instance) return nullptr;
  if (instance->rowData) table = instance->rowData;  // adding a column moves the record
  if (!table || index < 0 || !AllocRows()) return nullptr;
  // Makes room for the index plus 100 spare slots: index 150 with capacity 100 gives 251.
  if (index >= capacity && !Grow(index - capacity + 1 + 100)) return nullptr;
  const size_t slots = table->slotsPerRow > 0 ? static_cast<size_t>(table->slotsPerRow) : 1;
  auto* row = static_cast<void**>(gvInstanceAlloc(instance, slots * sizeof(void*) + kRowHeaderBytes));
  if (!row) return nullptr;
  row[0] = row + slots;  // slot 0 points at the row's own header
  rows[index] = row;
  return row;
}

int GVDataBuffer::SetItemRaw(int32_t row, int column, void* value) {
  // A row equal to rowCount is allowed and appends a new record.
  if (!table || row < 0 || row > rowCount || column < 1 || column >= table->slotsPerRow) return 1;
  if (row == rowCount) {
    if (rowCount + 1 >= capacity && !Grow(capacity / 10 > 100 ? capacity / 10 : 100)) return 1;
    if (!NewRow(row)) return 1;
    ++rowCount;
  }
  if (storageKind != 0) return 1;  // disk storage goes through the row file
  rows[row][column] = value;
  return 0;
}

void* GVDataBuffer::GetItem(int32_t row, int column) const {
  if (!table || !rows || row < 0 || row >= rowCount || column < 1 || column >= table->slotsPerRow)
    return nullptr;
  return rows[row] ? rows[row][column] : nullptr;
}

void GVDataBuffer::FreeRows() {
  if (!instance || !rows) return;
  const int slots = table ? table->slotsPerRow : 1;
  for (int32_t r = 0; r < rowCount; ++r) {
    void** row = rows[r];
    if (!row) continue;
    // With storage kind 0 the slots hold pool blocks owned by the row, so values stored there must
    // come from the instance's pool.
    if (storageKind == 0)
      for (int c = 1; c < slots; ++c) KcPoolFree(instance->pool, row[c]);
    KcPoolFree(instance->pool, row);
    rows[r] = nullptr;
  }
  // The pointer array and its capacity stay for reuse.
  rowCount = 0;
}
