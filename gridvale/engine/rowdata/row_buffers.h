// The three row buffers of a table: primary, deleted and filter. A buffer holds
// an array of row-record pointers in the instance's pool; the rows themselves are
// pool blocks too, freed by FreeRows before the buffer goes.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVTableData;
struct GVExprNode;

class GVDataBuffer {
 public:
  GVDataBuffer(GVInstance* instance, GVTableData* table);
  GVDataBuffer(const GVDataBuffer&) = delete;
  GVDataBuffer& operator=(const GVDataBuffer&) = delete;
  virtual ~GVDataBuffer();  // frees the row-pointer array, never the rows

  virtual void Reset();     // no rows, no array
  virtual int AllocRows();  // 1 when the row array exists afterwards
  virtual int Kind() const { return 0; }
  virtual const wchar_t* Name() const { return L"Primary"; }

  // Appends a row record; -1 when the array cannot grow. One free slot always remains.
  int32_t AppendRow(void** row);
  // A new zeroed row record of the table's slots per row at `index` (count unchanged).
  void** NewRow(int32_t index);
  // Stores a value slot without bookkeeping (memory storage only), appending a
  // row first when `row` is one past the end. 0 on success.
  int SetItemRaw(int32_t row, int column, void* value);
  void* GetItem(int32_t row, int column) const;
  // Frees every row record and what its slots own, then empties the buffer.
  void FreeRows();

  GVTableData* table = nullptr;
  GVInstance* instance = nullptr;
  int32_t rowCount = 0;
  int32_t capacity = 0;
  uint16_t storageKind = 0;
  uint32_t tracksPositions = 0;
  void*** rows = nullptr;

 protected:
  int Grow(int32_t count);
  int32_t InitialSlots() const;
};

class GVDeleteBuffer : public GVDataBuffer {
 public:
  using GVDataBuffer::GVDataBuffer;
  int Kind() const override { return 1; }
  const wchar_t* Name() const override { return L"Deleted"; }
};

class GVFilterBuffer : public GVDataBuffer {
 public:
  using GVDataBuffer::GVDataBuffer;
  int Kind() const override { return 2; }
  const wchar_t* Name() const override { return L"Filter"; }

  GVExprNode* filterExpression = nullptr;
  uint32_t filterPending = 0;
  uint32_t filterMarker = 0;
};
