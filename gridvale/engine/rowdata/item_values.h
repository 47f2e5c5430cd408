// Item values of a row slot, whatever the table's storage: with memory storage
// (kind 0) a slot holds the value block itself; with disk storage (kind 1) it
// holds what the temporary row file keeps for the value, and reads go through a
// pool copy. Every read of a row value goes through gvFetchItemValue and ends
// with gvReleaseItemValue, so reading code works unchanged for both storages.
#pragma once

#include <stdint.h>

struct GVInstance;

// What the temporary row file provides for disk storage. Until a row file is
// installed, disk storage reads null values and stores nothing.
struct GVRowFileOps {
  // The value of a slot as a new pool block (null for a null value).
  void* (*fetch)(GVInstance* instance, int column, void* slot);
  // Writes a value (a pool block, or null) to the row file; the new slot content.
  void* (*store)(GVInstance* instance, int column, void* slot, void* value);
  // Releases what a slot owns in the row file.
  void (*release)(GVInstance* instance, int column, void* slot);
};

// Installs the row file's operations (null removes them).
void gvSetRowFileOps(const GVRowFileOps* ops);

// The value to read: the slot itself for memory storage, a pool copy for disk storage.
void* gvFetchItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot);
// Frees the copy gvFetchItemValue made (nothing for memory storage).
void gvReleaseItemValue(GVInstance* instance, int column, uint16_t storageKind, void* value);
// Frees what a slot owns under a non-memory storage kind.
void gvFreeItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot);
// Stores a value block for a slot under disk storage and takes the block over;
// gives the new slot content. Memory storage gives the value itself.
void* gvStoreItemSlot(GVInstance* instance, int column, uint16_t storageKind, void* slot, void* value);
// Stores a value in the instance's primary buffer, appending a row when `row` is
// one past the end. 0 on success, 1 without a table, a buffer or a valid cell.
int gvSetItemRaw(GVInstance* instance, int32_t row, int column, void* value);
