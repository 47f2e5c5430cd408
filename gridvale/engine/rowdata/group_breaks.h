// Groups of the row data: the group nodes (one per group level of the report),
// the break records on the rows where group runs start and end, the group sort,
// and the recalculation entry points with their deferral rule.
//
// After rows arrive, move, change or disappear, the engine recomputes where each
// group run starts and ends, the group aggregates, the report-wide and page
// aggregates and, when groups carry sort keys, the order of the rows. While redraw
// is off or the control window is hidden this work is only marked pending
// (GV_STATE_AGGREGATES_DUE) and done by the next request that runs, or, for the
// report-wide aggregates, by the first reader of a result.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_sort.h"

struct GVInstance;
struct GVTableData;
struct GVGroupRecord;
struct GVRowLayout;
struct GVExprNode;
struct GVExprSortKeyList;
struct GVAggregateList;
struct GVAggregateResults;
struct GVEvalContext;

// One group level of the row data, in a list from the outermost level.
struct GVGroupNode {
  GVGroupNode* next;
  int16_t level;                // 0 outermost
  int32_t startRow;             // first row of the group's current run
  GVAggregateList* aggregates;  // or null
  uint16_t byCount;
  GVExprNode** by;              // the break expressions (typed value nodes), the record's
  GVExprSortKeyList* sortKeys;  // or null
  GVGroupRecord* record;        // the report's group
};

// The break record of a row that starts or ends a group run (hung on the row's
// own layout record).
struct GVGroupRowRecord {
  GVGroupNode* starting;  // the outermost node whose run begins at the row, or null
  int32_t* startArray;    // one entry per group level (the layout fills them)
  GVGroupNode* ending;    // the outermost node whose run ends after the row, or null
  int32_t* endArray;
};

// --- nodes and row records --------------------------------------------------------------

// The instance's group nodes, made (and kept in step with the report's groups) on
// demand; null without groups.
GVGroupNode* gvGroupNodes(GVInstance* instance);
// The node of a level, or null.
GVGroupNode* gvGroupNodeAt(GVInstance* instance, int level);

// The break record of a row of the primary buffer, or null.
GVGroupRowRecord* gvRowGroupRecord(GVInstance* instance, int32_t row);
// The group result array of a level kept in a row's layout record.
GVAggregateResults* gvRowGroupResults(const GVRowLayout* layout, int level);
void gvSetRowGroupResults(GVRowLayout* layout, int level, GVAggregateResults* results);
// Frees the per-group result arrays of one row's layout record with the values
// they own.
void gvFreeRowGroupResults(GVInstance* instance, GVRowLayout* layout);

// Gives the record its two per-level arrays, zeroed; nothing for a null record or
// an instance without groups.
void gvAllocGroupRowArrays(GVGroupRowRecord* record, GVInstance* instance);

// --- comparisons ------------------------------------------------------------------------

// 0 when the break expression has the same value at both rows (two nulls are
// equal), nonzero otherwise; boolean and integer expressions never break, other
// unknown kinds always do. Leaves the context's row at row B.
int16_t gvCompareExprAtRows(const GVExprNode* expression, GVEvalContext* context, int32_t rowA, int32_t rowB);
// The same, as the row data names it: nonzero when the values differ.
int gvGroupExprDiffers(const GVExprNode* expression, GVEvalContext* context, int32_t row, int32_t otherRow);
// The group sort's comparison of two row records by their group sort keys; the
// context is a GVEvalContext on the instance. -1, 0 or 1.
int gvCompareGroupRows(void* context, const void* rowA, const void* rowB);

// --- breaks, sort and recalculation ----------------------------------------------------

// Recomputes break records, group start rows and group results; with `sortFlag`
// runs the group sort when a group has sort keys.
void gvComputeGroupBreaks(GVInstance* instance, int sortFlag);
void gvRecalcGroups(GVInstance* instance);
// Orders the primary rows by their groups (runs kept together, runs of a group
// with sort keys ordered by them) and computes the breaks again.
void gvGroupSort(GVInstance* instance);

// Nonzero when the instance has aggregates of any range.
int gvHasAggregates(GVInstance* instance);
// The report-wide aggregates over all primary rows (or all rows of a buffer).
void gvRecalcAllAggregates(GVInstance* instance);
void gvRecalcBufferAggregates(GVInstance* instance, int bufferKind);
// Report-wide aggregates now, or pending.
void gvRecalcAggregates(GVInstance* instance);
// Clear the pending mark and compute at once (when there are aggregates).
void gvRecalcAggregatesNow(GVInstance* instance);
void gvRecalcAggregatesNowForBuffer(GVInstance* instance, int bufferKind);
// Report-wide and page aggregates now, or pending.
void gvRecalcAggregatesAndPage(GVInstance* instance);
// As gvRecalcAggregatesAndPage, then the group breaks; 0.
int gvRecalcAndRegroup(GVInstance* instance);
// The recalculation after a changed item: aggregates, page aggregates and, when a
// group has aggregates, the group breaks, then a repaint.
void gvRecalcComputedValues(GVInstance* instance);

// 1 when recalculation must wait: redraw is off or the window that counts is
// hidden, and the instance is not printing.
int gvRecalcDeferred(GVInstance* instance);
