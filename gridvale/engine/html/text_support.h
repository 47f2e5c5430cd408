// The plain-text renderer's small containers: a grid of cell pointers whose rows grow
// on demand, an array of column spans, and the position comparators that order cell
// descriptors for KcSortArray.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_pool.h"

struct GVInstance;

// A grid of `columns` x `rows` cell pointers, row after row; empty cells are null. The
// rows grow ten past the one asked for.
struct GVCellGrid {
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t byteSize = 0;           // of the cell array
  void** cells = nullptr;         // cell (c, r) at c + r x columns
  int32_t* columnRows = nullptr;  // per column: one past its lowest non-null cell

  explicit GVCellGrid(int32_t columnCount);
  ~GVCellGrid();
  GVCellGrid(const GVCellGrid&) = delete;
  GVCellGrid& operator=(const GVCellGrid&) = delete;

  // Stores a cell, growing the rows when needed: false for a column outside the grid,
  // a negative row, or when memory runs out (nothing changes then).
  bool SetCell(int32_t column, int32_t row, void* cell);
  // The cell, null when empty or outside the grid.
  void* Cell(int32_t column, int32_t row) const;
  // The rows a column uses, 0 for a column outside the grid.
  int32_t ColumnRows(int32_t column) const;
  // The most rows any column uses, 0 without columns.
  int32_t MaxRows() const;
};

// One span: its start and end positions and the list of its cells.
struct GVSpanEntry {
  int32_t start;
  int32_t end;
  void* cells;
};

// A growable array of spans, in `pool` when one is given, else on the shared heap.
struct GVSpanArray {
  GVSpanEntry* entries = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t growBy = 0;
  KCPOOL pool = nullptr;

  explicit GVSpanArray(int32_t growStep, KCPOOL owner = nullptr);
  ~GVSpanArray();
  GVSpanArray(const GVSpanArray&) = delete;
  GVSpanArray& operator=(const GVSpanArray&) = delete;

  // The entry at `index`, the array extended with zeroed entries up to it; null for a
  // negative index or when memory runs out.
  GVSpanEntry* At(int32_t index);
  // Writes a span at `index`, moving the entries from there one place up; an index at
  // or past the end appends. Null for a negative index or when memory runs out.
  GVSpanEntry* InsertAt(int32_t index, int32_t start, int32_t end, void* cells);
};

// The head of every cell descriptor the comparators order.
struct GVCellPosition {
  int32_t left, top, right, bottom;
};
// Comparators of KcSortArray over pointers to descriptors that begin with a
// GVCellPosition: by column (left, right, top) and by row (top, bottom, left); the
// difference of the first pair that differs, as a 16-bit signed value.
int gvCompareByColumn(const void* a, const void* b);
int gvCompareByRow(const void* a, const void* b);
