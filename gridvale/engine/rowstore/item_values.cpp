/*
 * Converts between the content of a row slot and a readable value block, so that buffer code need
 * not know where values are kept. Reads go from slot to block through gvFetchItemValue and end in
 * gvReleaseItemValue; writes go from block to slot through gvStoreItemSlot. All of these ask the
 * same test whether a slot is a file offset, and a fetch and its release must be given the same
 * column and storage kind.
 */
#include "rowstore/item_values.h"

#include "core/instance.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"

namespace {

// 1 when a slot of the column holds a row-file offset under disk storage.
bool inRowFile(GVInstance* instance, int column) {
  // The table of the rows owner decides, not that of the instance passed in. A column outside
  // 1..slotsPerRow - 1 counts as a plain pointer.
  GVInstance* owner = gvRowsOwner(instance);
  const GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || column < 1 || column >= data->slotsPerRow) return false;
  return !data->columns[column].IsBlob();
}

uint32_t offsetOf(const void* slot) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot)); }

}  // namespace

void* gvFetchItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot) {
  if (!slot) return nullptr;
  if (storageKind != 1 || !inRowFile(instance, column)) return slot;
  return gvRowFileReadValue(instance, column, offsetOf(slot));
}

int gvReleaseItemValue(GVInstance* instance, int column, uint16_t storageKind, void* value) {
  if (value && storageKind == 1 && inRowFile(instance, column)) {
    GVInstance* owner = gvRowsOwner(instance);
    KcPoolFree(owner->pool, value);
  }
  return 1;
}

void gvFreeItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot) {
  if (!instance || !slot) return;
  // The slot is an offset here, not an address, so it must never reach KcPoolFree.
  if (storageKind == 1 && inRowFile(instance, column)) return;
  KcPoolFree(gvRowsOwner(instance)->pool, slot);
}

void* gvStoreItemSlot(GVInstance* instance, int column, uint16_t storageKind, void*, void* value) {
  if (!value || storageKind != 1 || !inRowFile(instance, column)) return value;
  GVInstance* owner = gvRowsOwner(instance);
  if (!gvRowFileOf(owner)) {
    gvOpenRowFile(owner);
    // No file to be had: the table went back to memory storage and the block stays.
    if (!gvRowFileOf(owner)) return value;
  }
  const uint32_t at = gvRowFileWriteValue(owner, column, value);
  // The block was taken over, so it is freed even when the write gave 0.
  KcPoolFree(owner->pool, value);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(at));
}

int gvSetItemRaw(GVInstance* instance, int32_t row, int column, void* value) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary) return 1;
  return data->primary->SetItemRaw(row, column, value);
}

GVFetchedItem::GVFetchedItem(const GVDataBuffer* buffer, int32_t row, int column, int original)
    : buffer_(buffer),
      row_(row),
      column_(column),
      value_(buffer ? buffer->GetItemVersion(row, column, original) : nullptr) {}

// A null value was never fetched as a copy, so there is nothing to give back.
GVFetchedItem::~GVFetchedItem() {
  if (buffer_ && value_) buffer_->ReleaseItem(row_, column_, value_);
}
