// Groups of the row data as the expressions see them: the group nodes (one per group
// level of the report), the break records on the rows where group runs start and end,
// the group results kept on the rows' layout records, and the comparison of a break
// expression at two rows. Where the runs start and end is computed by the row data
// (rowdata/group_breaks.h).
#pragma once

#include <stdint.h>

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
