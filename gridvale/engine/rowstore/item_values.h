// Item values of a row slot, whatever the table's storage: with memory storage
// (kind 0) a slot holds the value block itself; with disk storage (kind 1) it
// holds the offset of the value's record in the temporary row file (blobs keep
// their pointer), and reads go through a pool copy. Every read of a row value goes
// through gvFetchItemValue and ends with gvReleaseItemValue, so reading code works
// unchanged for both storages.
#pragma once

#include <stdint.h>

struct GVInstance;
class GVDataBuffer;

// The value to read: the slot itself for memory storage, column 0 and blob columns;
// for disk storage a new block of the rows owner's pool read from the row file
// (null without a row file or when the read fails). A null slot gives null.
void* gvFetchItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot);
// Gives back what gvFetchItemValue returned: frees the copy under disk storage for
// columns other than 0 and blobs; nothing otherwise. Returns 1.
int gvReleaseItemValue(GVInstance* instance, int column, uint16_t storageKind, void* value);
// Frees what a slot owns when it is cleared or its row freed: memory storage the
// block; disk storage only blob values and column 0's value (file records are never
// reclaimed one by one).
void gvFreeItemValue(GVInstance* instance, int column, uint16_t storageKind, void* slot);
// The new content of a slot for a value block (or null), taking the block over:
// under disk storage a non-null value of a non-blob column 1..n is written to the row
// file (opened on first use) and freed, and its offset is the content (0, a null,
// when the write fails); otherwise the block itself.
void* gvStoreItemSlot(GVInstance* instance, int column, uint16_t storageKind, void* slot, void* value);
// Stores a value in the instance's primary buffer, appending a row when `row` is
// one past the end. 0 on success, 1 without a table, a buffer or a valid cell.
int gvSetItemRaw(GVInstance* instance, int32_t row, int column, void* value);

// One fetched item value, released when the holder goes.
class GVFetchedItem {
 public:
  // The current value (or with `original` the kept original) of a cell; null for
  // a null value or a bad cell.
  GVFetchedItem(const GVDataBuffer* buffer, int32_t row, int column, int original = 0);
  GVFetchedItem(const GVFetchedItem&) = delete;
  GVFetchedItem& operator=(const GVFetchedItem&) = delete;
  ~GVFetchedItem();

  void* get() const { return value_; }
  template <class T>
  const T* as() const {
    return static_cast<const T*>(value_);
  }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  const GVDataBuffer* buffer_;
  int32_t row_;
  int column_;
  void* value_;
};
