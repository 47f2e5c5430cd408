// The recalculation of the report-wide and page aggregates, with its deferral rule.
#include "expr/agg_recalc.h"

#include <windows.h>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_state.h"
#include "expr/eval.h"
#include "rowstore/table_data.h"

namespace {

HWND windowThatCounts(const GVInstance* instance) {
  if ((instance->modeFlags & GV_MODE_NESTED_CHILD) && instance->nestedBlock) {
    const GVInstance* parent = static_cast<const GVNestedEntry*>(instance->nestedBlock)->parent;
    if (parent) return parent->window;
  }
  return instance->window;
}

// 1 when the pending mark is to be set instead of doing the work. `askWindow` is
// false where the visibility of a nested child's window is not asked.
bool deferNow(GVInstance* instance, bool askWindow) {
  if (instance->stateFlags & GV_STATE_PRINTING) return false;  // no deferral while printing
  if (instance->stateFlags & GV_STATE_REDRAW_OFF) return true;
  if (!askWindow) return false;
  // An instance without any window (the data side of a host) is never seen and
  // never will be: waiting for it to become visible would keep its values stale.
  HWND window = windowThatCounts(instance);
  return window && !IsWindowVisible(window);
}

}  // namespace

int gvRecalcDeferred(GVInstance* instance) { return instance && deferNow(instance, true) ? 1 : 0; }

int gvHasAggregates(GVInstance* instance) {
  if (!instance) return 0;
  if (GVExprRuntime* state = gvExprRuntimeIfAny(instance)) {
    if (state->pageList && state->pageList->count > 0) return 1;
    if (state->objectList && state->objectList->count > 0) return 1;
  }
  const auto* list =
      instance->rowData ? static_cast<const GVAggregateList*>(instance->rowData->aggregateExpressions) : nullptr;
  return list && list->count > 0 ? 1 : 0;
}

void gvRecalcBufferAggregates(GVInstance* instance, int bufferKind) {
  GVTableData* table = instance ? instance->rowData : nullptr;
  const auto* list = table ? static_cast<const GVAggregateList*>(table->aggregateExpressions) : nullptr;
  if (!list || list->count <= 0) return;
  GVAggregateResults* results =
      gvPrepareAggregateResults(instance, static_cast<GVAggregateResults*>(table->aggregateResults), list);
  table->aggregateResults = results;
  if (!results) return;
  GVEvalContext context{};
  context.instance = instance;
  context.table = table;
  context.bufferKind = bufferKind == 1 || bufferKind == 2 ? bufferKind : 0;
  gvEvaluateAggregateList(&context, list, results, 0, table->RowCount(context.bufferKind));
}

void gvRecalcAllAggregates(GVInstance* instance) { gvRecalcBufferAggregates(instance, 0); }

void gvRecalcAggregates(GVInstance* instance) {
  if (!gvHasAggregates(instance)) return;
  const bool nestedChild = (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0;
  if (deferNow(instance, !nestedChild)) {
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
    return;
  }
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  gvRecalcAllAggregates(instance);
}

void gvRecalcAggregatesNow(GVInstance* instance) { gvRecalcAggregatesNowForBuffer(instance, 0); }

void gvRecalcAggregatesNowForBuffer(GVInstance* instance, int bufferKind) {
  if (!instance) return;
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  if (gvHasAggregates(instance)) gvRecalcBufferAggregates(instance, bufferKind);
}

void gvRecalcAggregatesAndPage(GVInstance* instance) {
  if (!gvHasAggregates(instance)) return;
  if (deferNow(instance, true)) {
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
    return;
  }
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  gvRecalcAllAggregates(instance);
  gvEvaluatePageAggregates(instance);
}
