// The three row buffers of a table: primary, deleted and filter. A buffer holds
// an array of row-record pointers in the instance's pool; the rows themselves come
// from the instance's row slabs (rowstore/row_slabs.h), freed by FreeRows before the
// buffer goes.
//
// A row record is one block: (slots per row) value slots, then the row header.
// Slot 0 points at the header, slot c holds column c's value (null is a null
// value), or with disk storage what the row store keeps for it.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVTableData;
struct GVExprNode;

// Row state bits (GVRowHeader::state).
enum : uint16_t {
  GV_ROW_NEW = 0x8000,
  GV_ROW_MODIFIED = 0x4000,
  GV_ROW_EXCLUDED = 0x2000,
  GV_ROW_KEY_CHANGED = 0x1000,
  GV_ROW_WRITTEN = 0x0800,
};

// Flags of a row's layout record.
enum : uint16_t { GV_LAYOUT_SELECTED = 0x8000 };

// Buffer designators of the item-access interface.
enum : uint32_t {
  GV_BUFFER_PRIMARY = 0x10,
  GV_BUFFER_CURRENT = 0x20,
  GV_BUFFER_SELECTED = 0x80,
  GV_BUFFER_ORIGINAL = 0x100,
  GV_BUFFER_FILTER = 0x200,
  GV_BUFFER_DELETE = 0x400,
  GV_BUFFER_DATA = 0x4000,
};

// The original value entry of a column that has not been changed.
#define GV_ORIGINAL_UNCHANGED (reinterpret_cast<void*>(~static_cast<uintptr_t>(0)))

// One view of a row: where the instance that shows the row lays it out.
struct GVRowLayout {
  int32_t yOffset;  // pixels from the top of the row area
  int32_t height;   // pixels
  uint32_t layoutWord;
  void* groupSortKeys;  // while the group sort runs
  uint32_t sectionKey;  // equal for neighbouring rows laid out in one section
  void* groupBreak;
  GVInstance* instance;
  void* nestedRecord;  // the row's band state (model/per_row_objects.h), or null
  uint16_t flags;      // GV_LAYOUT_SELECTED
  uint32_t layoutWord2;
  uint32_t groupResults[1];  // one per group of the view's instance
};

#pragma pack(push, 2)
struct GVRowHeader {
  void** originals;     // slots-per-row entries, GV_ORIGINAL_UNCHANGED when unchanged; or null
  GVRowLayout** views;  // views-per-row layout records
  uint16_t state;       // GV_ROW_*
  int32_t rowId;        // unique per table
  int32_t savedRowId;
  int32_t changeCount;
  uint32_t reserved;
};
#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GVRowHeader) == 26, "the row header is the 26-byte pseudo column");
#endif

// The header a row record's slot 0 points at.
inline GVRowHeader* gvRowHeader(void** row) { return row ? static_cast<GVRowHeader*>(row[0]) : nullptr; }
// The layout record of the table's own view of a row, or null.
GVRowLayout* gvRowOwnLayout(const GVTableData* table, void** row);

class GVDataBuffer;

// The row's layout record for the table's own view. A row gets its views and this
// record when it is first laid out (or a field of its view is set), so that rows only
// stored and read carry none; a new record stands where the row's place puts it.
// Null for a bad row or when memory runs out.
GVRowLayout* gvMakeOwnLayout(GVTableData* table, GVDataBuffer* buffer, int32_t row);
// Where a row of the table's primary buffer stands and how tall it is in the table's
// own view: its layout record's values, or for a row not laid out yet the ones it
// would be given now. 0 for a bad row.
int32_t gvRowYOffset(const GVTableData* table, int32_t row);
int32_t gvRowHeight(const GVTableData* table, int32_t row);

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

  // Takes over another buffer's row array, row count and capacity (the rows are
  // shared from then on).
  void TakeRows(const GVDataBuffer& other);

  // Enlarges the array by `count` zeroed slots from the row count; 0 when memory runs out.
  int Grow(int32_t count);
  // Grows by max(capacity / 10, 100).
  int GrowStep();
  // Appends a row record; -1 when the array cannot grow. One free slot always remains.
  int32_t AppendRow(void** row);
  // A new row record at `index` (count unchanged): zeroed slots and its header with
  // the next row id. It gets its layout record now only when it follows a laid-out
  // row; null when the index is outside the array or memory runs out.
  void** NewRow(int32_t index);
  // The store used by retrieval: creates the row when `row` is the row count. 0 on
  // success, 1 for a bad row or column.
  int SetItemAt(int32_t row, int column, void* value);
  // Stores without bookkeeping, appending a row first when `row` is one past the
  // end (memory or disk storage; another storage kind stores nothing). 0 on success.
  int SetItemRaw(int32_t row, int column, void* value);
  // The store used when a user or script changes a value: keeps the first original,
  // marks the row modified (and key changed for a key column of a retrieved row). The
  // row's computed columns are the caller's to make again.
  int SetItemTracked(int32_t row, int column, void* value);
  // The value to read (bracket with ReleaseItem); null for a null value or bad index.
  void* GetItem(int32_t row, int column) const;
  // With `original`, the kept original when the column was changed; else GetItem.
  // For disk storage the original comes back as a copy, so ReleaseItem may free it.
  void* GetItemVersion(int32_t row, int column, int original) const;
  void ReleaseItem(int32_t row, int column, void* value) const;
  // Frees what the slot owns and clears it.
  void FreeItem(int32_t row, int column);
  // Frees a kept original and marks the column unchanged.
  void DropOriginal(int32_t row, int column);
  // Gives the row an originals array with every entry unchanged; 0 when memory runs out.
  int MakeOriginals(int32_t row);
  // Frees the originals array (the kept values must have been freed before).
  void DropOriginals(int32_t row);
  // Frees the row record block itself (back to its slab), nothing it points to.
  void FreeRowBlock(int32_t index);
  // Closes the gap at `index` (the record is not freed); blob values of the moved
  // rows learn their new row index.
  void RemoveRowAt(int32_t index);
  // Inserts a record before position `position` (from 1); returns its index, -1
  // on a bad position or when the array cannot grow.
  int32_t InsertRowAt(int32_t position, void** row, int32_t height);
  int32_t FindRowById(int32_t rowId) const;
  int32_t CountChangedRows() const;
  // Frees every row record and what its slots own; the count is not changed.
  void FreeRows();

  // Row header tests and setters.
  int HasOriginals(int32_t row) const;
  int AnyStateBit(int32_t row) const;
  void ClearKeyChanged(int32_t row);
  void ClearModified(int32_t row);

  void** RowAt(int32_t row) const { return rows && row >= 0 && row < rowCount ? rows[row] : nullptr; }

  GVTableData* table = nullptr;
  GVInstance* instance = nullptr;
  int32_t rowCount = 0;
  int32_t capacity = 0;
  uint16_t storageKind = 0;
  uint32_t tracksPositions = 0;
  void*** rows = nullptr;

 protected:
  virtual int32_t InitialSlots() const { return 100; }
  int ValidCell(int32_t row, int column) const;
};

class GVDeleteBuffer : public GVDataBuffer {
 public:
  // Memory storage and no position tracking until the table compile sets the kind.
  GVDeleteBuffer(GVInstance* instance, GVTableData* table);
  int Kind() const override { return 1; }
  const wchar_t* Name() const override { return L"Deleted"; }

 protected:
  int32_t InitialSlots() const override { return 10; }
};

class GVFilterBuffer : public GVDataBuffer {
 public:
  // Memory storage, no position tracking, no filter.
  GVFilterBuffer(GVInstance* instance, GVTableData* table);
  // The form of the object image reader: no table, no instance yet.
  GVFilterBuffer() : GVFilterBuffer(nullptr, nullptr) {}
  int Kind() const override { return 2; }
  const wchar_t* Name() const override { return L"Filter"; }

  // Takes rows, the filter expression and the pending flag of another filter buffer;
  // the second form takes the expression only when asked.
  void TakeRows(const GVFilterBuffer& other) { TakeRows(other, 1); }
  void TakeRows(const GVFilterBuffer& other, int takeExpression);
  void Attach(GVInstance* instance, GVTableData* table);
  void SetTable(GVTableData* data) { table = data; }

  GVExprNode* filterExpression = nullptr;
  uint32_t filterPending = 0;
  uint32_t filterMarker = 0;
};
