// The recalculation of the report-wide and page aggregates and its deferral rule: while
// redraw is off or the control window is hidden the work is only marked pending
// (GV_STATE_AGGREGATES_DUE) and done by the next request that runs, or by the first
// reader of a result.
#pragma once

struct GVInstance;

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

// 1 when recalculation must wait: redraw is off or the window that counts is
// hidden, and the instance is not printing.
int gvRecalcDeferred(GVInstance* instance);
