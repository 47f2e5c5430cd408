// External slot 145: empty rows appended to the primary or the filter buffer up to a
// total count, as a host fills a report it feeds itself.
#include "core/instance.h"
#include "interfaces/tables/external_slots_internal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kBufferPrimary = 1;
constexpr int32_t kBufferFilter = 2;

// Room up to row `last`: 101 slots more while it lies less than 100 beyond the capacity,
// else exactly the missing ones.
bool MakeRoom(GVDataBuffer* buffer, int32_t last) {
  if (!buffer->rows && !buffer->AllocRows()) return false;
  if (last < buffer->capacity) return true;
  const int32_t missing = last - buffer->capacity + 1;
  return buffer->Grow(missing < 100 ? 101 : missing) != 0;
}

}  // namespace

int32_t GV_STDCALL gvExtAppendEmptyRows(GVExternal*, GVInstance* instance, int32_t bufferKind, int32_t count) {
  if (count == 0) return 1;
  if (!gvExtLive(instance)) return 0;
  GVTableData* data = instance->rowData;
  if (!data || count < 0) return 1;
  GVDataBuffer* buffer = bufferKind == kBufferPrimary  ? data->primary
                         : bufferKind == kBufferFilter ? static_cast<GVDataBuffer*>(data->filter)
                                                       : nullptr;
  if (!buffer) return 1;
  return gvExtRun(instance, 0, [&] {
    if (!MakeRoom(buffer, count - 1)) return 0;
    for (int32_t row = buffer->rowCount; row < count; ++row) {
      void** record = buffer->NewRow(row);
      if (!record) return 0;
      // New rows only: the engine's 0x2000 row bit leaves a row out of aggregates and
      // edits, which an appended row must not be.
      gvRowHeader(record)->state |= GV_ROW_NEW;
      buffer->rowCount = row + 1;
    }
    data->flags |= GV_TABLE_ROWS_CHANGED;
    return 1;
  });
}
