// Groups of the row data: where the group runs start and end (the break records on
// the rows, expr/group_nodes.h), the group sort, and the recalculation entry points
// that regroup, with the deferral rule of expr/agg_recalc.h.
//
// After rows arrive, move, change or disappear, the engine recomputes where each
// group run starts and ends, the group aggregates, the report-wide and page
// aggregates and, when groups carry sort keys, the order of the rows. While redraw
// is off or the control window is hidden this work is only marked pending
// (GV_STATE_AGGREGATES_DUE) and done by the next request that runs, or, for the
// report-wide aggregates, by the first reader of a result.
#pragma once

#include "expr/agg_recalc.h"
#include "expr/group_nodes.h"
#include "kxcommon/kc_sort.h"

struct GVInstance;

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

// As gvRecalcAggregatesAndPage, then the group breaks; 0.
int gvRecalcAndRegroup(GVInstance* instance);
// The recalculation after a changed item: aggregates, page aggregates and, when a
// group has aggregates, the group breaks, then a repaint.
void gvRecalcComputedValues(GVInstance* instance);
