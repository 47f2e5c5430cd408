// The cell grid, the span array and the position comparators.
#include "html/text_support.h"

#include <string.h>

#include <initializer_list>
#include <limits>

namespace {

constexpr int32_t kRowStep = 10;

int16_t difference(int32_t a, int32_t b) {
  // The subtraction is unsigned so that it wraps instead of overflowing, and the low 16 bits are
  // kept. The sign therefore orders positions less than 32768 apart: 300 against 100 gives 200,
  // 100 against 300 gives -200.
  return static_cast<int16_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

GVCellGrid::GVCellGrid(int32_t columnCount) {
  if (columnCount <= 0) return;
  columnRows = static_cast<int32_t*>(KcHeapAlloc(sizeof(int32_t), static_cast<size_t>(columnCount)));
  // When the allocation fails, columns stays 0 and the bounds checks turn away every column.
  if (columnRows) columns = columnCount;
}

GVCellGrid::~GVCellGrid() {
  // Frees the two arrays alone; the objects the cells point to are left untouched.
  KcDelete(cells);
  KcDelete(columnRows);
}

bool GVCellGrid::SetCell(int32_t column, int32_t row, void* cell) {
  if (column < 0 || column >= columns || row < 0) return false;
  if (row >= rows) {
    // The size is worked out in 64 bits because byteSize has to hold it as an int32_t. In a new
    // grid, a store to row 0 makes 10 rows, and a later one to row 10 makes 20.
    const int64_t newRows = static_cast<int64_t>(row) + kRowStep;
    const int64_t bytes = newRows * columns * static_cast<int64_t>(sizeof(void*));
    if (bytes > std::numeric_limits<int32_t>::max()) return false;
    auto* grown = static_cast<void**>(KcHeapRealloc(cells, static_cast<size_t>(bytes)));
    if (!grown) return false;
    // Old cells keep their places because the column count is fixed, so just the new tail is
    // cleared to null.
    memset(reinterpret_cast<char*>(grown) + byteSize, 0, static_cast<size_t>(bytes - byteSize));
    cells = grown;
    rows = static_cast<int32_t>(newRows);
    byteSize = static_cast<int32_t>(bytes);
  }
  cells[column + row * columns] = cell;
  if (cell && columnRows[column] < row + 1) columnRows[column] = row + 1;
  return true;
}

void* GVCellGrid::Cell(int32_t column, int32_t row) const {
  if (column < 0 || column >= columns || row < 0 || row >= rows) return nullptr;
  return cells[column + row * columns];
}

int32_t GVCellGrid::ColumnRows(int32_t column) const {
  return column >= 0 && column < columns ? columnRows[column] : 0;
}

int32_t GVCellGrid::MaxRows() const {
  int32_t most = 0;
  for (int32_t c = 0; c < columns; ++c)
    if (columnRows[c] > most) most = columnRows[c];
  return most;
}

// A step below 1 becomes 1; with a step of 0 the growth loop in At would not end.
GVSpanArray::GVSpanArray(int32_t growStep, KCPOOL owner) : growBy(growStep > 0 ? growStep : 1), pool(owner) {}

GVSpanArray::~GVSpanArray() {
  if (!entries) return;
  if (pool) KcPoolFree(pool, entries);
  else KcDelete(entries);
}

GVSpanEntry* GVSpanArray::At(int32_t index) {
  if (index < 0) return nullptr;
  if (index >= capacity) {
    int64_t grown = capacity;
    while (grown <= index) grown += growBy;
    const int64_t bytes = grown * static_cast<int64_t>(sizeof(GVSpanEntry));
    if (bytes > std::numeric_limits<int32_t>::max()) return nullptr;
    void* block = pool ? KcPoolRealloc(pool, entries, static_cast<size_t>(bytes), nullptr)
                       : KcHeapRealloc(entries, static_cast<size_t>(bytes));
    if (!block) return nullptr;
    // The block may have moved, so entry pointers handed out before a growth must not be used
    // after it.
    entries = static_cast<GVSpanEntry*>(block);
    memset(entries + capacity, 0, sizeof(GVSpanEntry) * static_cast<size_t>(grown - capacity));
    capacity = static_cast<int32_t>(grown);
  }
  if (index >= count) count = index + 1;
  return entries + index;
}

GVSpanEntry* GVSpanArray::InsertAt(int32_t index, int32_t start, int32_t end, void* cells) {
  if (index < 0) return nullptr;
  GVSpanEntry* entry = nullptr;
  if (index >= count) {
    // Appends at count, not at index, so no gap of zeroed entries arises: index 9 in an array of 3
    // writes entry 3.
    entry = At(count);
  } else {
    // Taken before At(count), which raises count by one and may move the block.
    const int32_t moved = count - index;
    if (!At(count)) return nullptr;
    memmove(entries + index + 1, entries + index, sizeof(GVSpanEntry) * static_cast<size_t>(moved));
    entry = entries + index;
  }
  if (entry) *entry = GVSpanEntry{start, end, cells};
  return entry;
}

namespace {

// The 16-bit difference of the first of three fields that differs.
int compareFields(const void* a, const void* b, int32_t GVCellPosition::*first, int32_t GVCellPosition::*second,
                  int32_t GVCellPosition::*third) {
  const auto* x = static_cast<const GVCellPosition*>(a);
  const auto* y = static_cast<const GVCellPosition*>(b);
  // A later field matters just when the earlier ones tie: by column, left 10, right 50 against
  // left 10, right 40 gives 10.
  for (int32_t GVCellPosition::*field : {first, second, third})
    if (x->*field != y->*field) return difference(x->*field, y->*field);
  return 0;
}

}  // namespace

int gvCompareByColumn(const void* a, const void* b) {
  return compareFields(a, b, &GVCellPosition::left, &GVCellPosition::right, &GVCellPosition::top);
}

int gvCompareByRow(const void* a, const void* b) {
  return compareFields(a, b, &GVCellPosition::top, &GVCellPosition::bottom, &GVCellPosition::left);
}
