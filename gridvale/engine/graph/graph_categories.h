// The category table of a graph: its category values in order, optionally sorted and
// then free of duplicates. Data point n of every series belongs to category n, so
// inserting, removing and swapping categories moves the series' points in step;
// appending a category leaves the series alone.
#pragma once

#include <stdint.h>

#include "graph/graph_value.h"

class BGRGRAPH;

enum : int32_t { BGR_SORT_NONE = 0, BGR_SORT_ASCENDING = 1, BGR_SORT_DESCENDING = 2 };

class BGRCATEGORY : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };

  // The table of `graph` (null: a table alone), whose series it keeps in step and
  // whose picture it marks stale.
  explicit BGRCATEGORY(BGRGRAPH* graph) noexcept;
  // Every value cloned into the new table; the sort order copied.
  BGRCATEGORY(const BGRCATEGORY& other, BGRGRAPH* graph) noexcept;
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
  BGRGRAPH* graph;
  int32_t sortOrder;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
  void MarkChanged();
  // The series' points moved in step.
  void InsertPoints(int32_t position);
  void RemovePoints(int32_t position);
  void SwapPoints(int32_t a, int32_t b);
  void ClearPoints();
  // 1 when the graph shows sample data: it is made again in the new order instead.
  int SampleData() const;
  // A text value with a default definition of its own, for the text forms.
  QFCPPTEXT* TemporaryText(const wchar_t* text) const;
};
