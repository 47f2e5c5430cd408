// Filter and sort of a report's rows. Filtering moves the rows that fail a boolean
// expression from the primary buffer to the filter buffer (and brings them back when
// the filter changes); sorting orders the primary buffer in place by a list of keys.
//
// Sort keys compare null-aware: a null sorts before every value in ascending and in
// descending order. Keys that are plain column references compare the rows' values
// directly for the time of a sort; other keys are evaluated for each row.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVTableData;
struct GVExprSortKeyList;

// Compiles and stores a new filter: an empty text means no filter; a text ending in
// " \s" (blanks after it allowed) is compiled without the marker and compares its
// strings code unit by code unit. A null text asks the user (-1 without a dialog).
// 0, or -1 when the text does not compile (the previous filter stays).
int gvSetFilterText(GVInstance* instance, const wchar_t* text);
// Applies the filter: rows brought back by a new filter text are appended to the
// primary buffer in the filter buffer's order (re-sorted when sort keys exist), then
// every primary row whose filter is not true moves to the filter buffer. The number of
// rows in the filter buffer afterwards (0 without one), or -1 when the pending edit
// text is refused.
int32_t gvFilter(GVInstance* instance, int acceptPending, int redraw);

// Parses a sort text into a key list stored at *where (null: the table's list): the
// quick form "name A, #2 D, 3A" first, else the general sort-criteria parser (keys are
// expressions with an optional order word; `general` is passed to it). An empty text
// clears the sort. 1, or -1 when neither form accepts the text (the old list stays).
int gvParseSortCriteria(GVInstance* instance, const wchar_t* text, GVExprSortKeyList** where, int general);
// Sorts the primary buffer by the table's keys: 1 sorted, 0 nothing to sort.
int gvSort(GVInstance* instance, int layout);
// The Sort operation of the control: gvSort, then aggregates, computed fields and the
// view brought up to date. 1, 0 nothing to sort, -1 the pending edit text was refused.
int gvSortAndRedraw(GVInstance* instance);

// The comparison context handed to the shared sort routines: the instance, its table
// data record, the evaluation row (0) and 0.
struct GVSortContext {
  GVInstance* instance;
  GVTableData* table;
  int32_t row;
  int32_t reserved;
};
// Compares two row records by the table's keys: -1, 0, 1.
int gvCompareSortRows(void* context, const void* rowA, const void* rowB);
// `bind` 1 rewrites plain column-reference keys to direct comparisons, 0 restores them.
void gvBindSortKeys(GVInstance* instance, int bind);

// The instance state bit set whenever a filter or sort text is stored.
#define GV_FILTER_SORT_CHANGED 0x2000u

// Rows above this count go to the shared run-time's large-array sort.
#define GV_SORT_SMALL_LIMIT 16000
