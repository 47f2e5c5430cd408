// The category table of a graph: its category values in order, optionally sorted and
// then free of duplicates. Data point n of every series belongs to category n, so
// inserting, removing and swapping categories moves the series' points in step;
// appending a category leaves the series alone.
#pragma once

#include <stdint.h>

#include "graph/graph_value.h"

// What the table asks of its graph: the series' points kept in step and the picture
// marked stale. `SampleData` answers 1 when the graph shows sample data and has made
// it again in the new order (the table is then not sorted itself).
struct BGRCATEGORYLINK {
  void* graph;
  int (*InsertPoint)(void* graph, int32_t position);
  int (*RemovePoint)(void* graph, int32_t position);
  int (*SwapPoints)(void* graph, int32_t a, int32_t b);
  int (*ClearPoints)(void* graph);
  void (*MarkChanged)(void* graph);
  int (*SampleData)(void* graph);
};

enum : int32_t { BGR_SORT_NONE = 0, BGR_SORT_ASCENDING = 1, BGR_SORT_DESCENDING = 2 };

class BGRCATEGORY : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  explicit BGRCATEGORY(const BGRCATEGORYLINK* graph) noexcept;
  // Every value cloned into the new table; the sort order copied.
  BGRCATEGORY(const BGRCATEGORY& other, const BGRCATEGORYLINK* graph) noexcept;
  BGRCATEGORY& operator=(const BGRCATEGORY&) = delete;

  int32_t Count() const { return values.count; }
  // 0 and the value at 1..count; -1 (null) elsewhere.
  int32_t ValueAt(int32_t position, QFCPPDATA** out) const;
  int32_t SortOrder(int32_t* out) const;
  // The position of the first equal value, else -1.
  int32_t Find(const QFCPPDATA* value) const;
  int32_t FindText(const wchar_t* text) const;
  // Replaces (or, past the end, appends) a copy; 0 for a position below 1.
  int32_t SetAt(int32_t position, const QFCPPDATA* value);
  int32_t SetAtText(int32_t position, const wchar_t* text);
  // Inserts a copy and an empty point in every series; 0 or past the end appends.
  int32_t InsertAt(const QFCPPDATA* value, int32_t position, int unique);
  int32_t InsertSorted(const QFCPPDATA* value);
  // A sorted table decides the place itself; otherwise as InsertAt, or the existing
  // position of an equal value when `unique` is set.
  int32_t Add(const QFCPPDATA* value, int32_t position, int unique);
  int32_t AddText(const wchar_t* text, int32_t position, int unique);
  int32_t Remove(const QFCPPDATA* value);
  int32_t Clear();
  int32_t Sort();
  int32_t SetSortOrder(int32_t order);

  static const Vtbl kVtbl;

  QFCPPREFTABLE values;
  const BGRCATEGORYLINK* graph;
  int32_t sortOrder;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  void MarkChanged();
  // A text value with a default definition of its own, for the text forms.
  QFCPPTEXT* TemporaryText(const wchar_t* text) const;
};
