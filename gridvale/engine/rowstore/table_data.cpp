/*
 * Creates an instance's table record and gives access to its row buffers and two of its flags. A
 * new record has no buffers yet, so until they are attached BufferByKind gives null and RowCount
 * 0.
 */
#include "rowstore/table_data.h"

#include "core/instance.h"
#include "rowstore/row_buffers.h"

int32_t GVTableData::RowCount(int bufferKind) const {
  const GVDataBuffer* buffer = BufferByKind(bufferKind);
  return buffer ? buffer->rowCount : 0;
}

GVDataBuffer* GVTableData::BufferByKind(int bufferKind) const {
  switch (bufferKind) {
    case 0:
      return primary;
    case 1:
      return deleted;
    case 2:
      return filter;
    default:
      return nullptr;
  }
}

void GVTableData::SetUpdateKeyInPlace(int flag) {
  if (flag) flags |= GV_TABLE_UPDATE_KEY_IN_PLACE;
  else flags &= ~GV_TABLE_UPDATE_KEY_IN_PLACE;
}

void GVTableData::SetRetrieveAsNeeded(int flag) {
  if (flag) flags |= GV_TABLE_RETRIEVE_ASNEEDED;
  else flags &= ~GV_TABLE_RETRIEVE_ASNEEDED;
}

GVTableData* gvNewTableData(GVInstance* instance, int columnCount) {
  // The row header takes one slot more than the columns, and slotsPerRow is a signed 16-bit field:
  // 32766 columns give 32767, the largest value it holds.
  if (!instance || columnCount < 0 || columnCount > 32766) return nullptr;
  auto* data = static_cast<GVTableData*>(gvInstanceAlloc(instance, gvTableDataBytes(columnCount)));
  if (!data) return nullptr;
  data->instance = instance;
  data->slotsPerRow = static_cast<int16_t>(columnCount + 1);
  data->allocatedSlots = static_cast<uint16_t>(columnCount + 1);
  data->viewsPerRow = 1;
  // Zero is a valid slot index, so "none" needs -1; CurrentColumnGob tests for it.
  data->currentColumnGob = -1;
  data->lastShownRow = -1;
  data->sourceKind = 1;
  data->columns[0].type = GV_COL_ROWHEADER;
  data->columns[0].size = 26;
  for (int c = 1; c <= columnCount; ++c) data->columns[c].number = c;
  instance->rowData = data;
  return data;
}
