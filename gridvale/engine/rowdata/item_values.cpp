/*
 * Routes each slot operation by storage kind: kind 0 works on the pointer itself, other kinds go
 * through one shared table of row-file functions. That table must be filled by gvSetRowFileOps
 * before such values can be read or stored.
 */
#include "rowdata/item_values.h"

#include "model/instance.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"

namespace {

// Starts with null function pointers, so each use below tests its own pointer first.
GVRowFileOps g_rowFile = {};

}  // namespace

void gvSetRowFileOps(const GVRowFileOps* ops) { g_rowFile = ops ? *ops : GVRowFileOps{}; }

void* gvFetchItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot) {
  if (storageKind == 0) return slot;
  if (!slot || !g_rowFile.fetch) return nullptr;
  return g_rowFile.fetch(instance, column, slot);
}

void gvReleaseItemValue(GVInstance* instance, int, uint16_t storageKind, void* value) {
  // For kind 0 the value is the slot's own block, and freeing it here would leave the row with a
  // dangling pointer.
  if (storageKind != 0 && instance && value) KcPoolFree(instance->pool, value);
}

void gvFreeItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot) {
  if (!instance || !slot) return;
  if (storageKind == 0) {
    KcPoolFree(instance->pool, slot);
    return;
  }
  if (g_rowFile.release) g_rowFile.release(instance, column, slot);
}

void* gvStoreItemSlot(GVInstance* instance, int column, uint16_t storageKind, void* slot, void* value) {
  if (storageKind == 0) return value;
  if (!g_rowFile.store) {
    // Without a row file the value cannot be kept: the block is the caller's to lose.
    if (instance && value) KcPoolFree(instance->pool, value);
    return slot;
  }
  return g_rowFile.store(instance, column, slot, value);
}

int gvSetItemRaw(GVInstance* instance, int32_t row, int column, void* value) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary) return 1;
  return data->primary->SetItemRaw(row, column, value);
}
