// Group nodes, break records, the group sort and the recalculation entry points.
#include "rowdata/group_breaks.h"

#include <windows.h>

#include <string.h>

#include <vector>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_state.h"
#include "expr/comparators.h"
#include "expr/expr_parser.h"
#include "layout/screen_renderer.h"
#include "core/band_record.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

GVDataBuffer* primaryOf(GVInstance* instance) {
  GVTableData* table = instance ? instance->rowData : nullptr;
  return table ? table->primary : nullptr;
}

int32_t primaryRows(GVInstance* instance) {
  GVDataBuffer* primary = primaryOf(instance);
  return primary && primary->rows ? primary->rowCount : 0;
}

GVEvalContext contextOn(GVInstance* instance, int bufferKind = GV_EVAL_PRIMARY) {
  GVEvalContext context{};
  context.instance = instance;
  context.table = instance ? instance->rowData : nullptr;
  context.bufferKind = bufferKind;
  return context;
}

// The group's sort keys, parsed from the sort text the compile kept.
GVExprSortKeyList* parseSortKeys(GVInstance* instance, const GVGroupRecord* record) {
  if (!record->sort || record->sort->count == 0 || !instance->exprContext) return nullptr;
  const GVExprNode* kept = record->sort->entries[0].key;
  const wchar_t* text = kept ? gvAttrValue(kept)->text : nullptr;
  if (!text || !*text) return nullptr;
  GVExprContext* context = instance->exprContext;
  const wchar_t* saved = context->text;
  context->text = text;
  GVExprSortKeyList* keys = gvExprParseSortList(context, 0);
  context->text = saved;
  return keys;
}

// Bytes of a layout record that hold the result slot of `level`.
bool layoutHoldsLevel(const GVRowLayout* layout, int level) {
  if (!layout || level < 0 || !layout->instance) return false;
  const size_t needed = offsetof(GVRowLayout, groupResults) + sizeof(uint32_t) * static_cast<size_t>(level + 1);
  return KcPoolBlockSize(layout->instance->pool, layout) >= needed;
}

GVGroupRowRecord* newBreakRecord(GVInstance* instance) {
  auto* record = static_cast<GVGroupRowRecord*>(gvInstanceAlloc(instance, sizeof(GVGroupRowRecord)));
  if (record) gvAllocGroupRowArrays(record, instance);
  return record;
}

void freeBreakRecord(GVInstance* instance, GVGroupRowRecord* record) {
  if (!record) return;
  KcPoolFree(instance->pool, record->startArray);
  KcPoolFree(instance->pool, record->endArray);
  KcPoolFree(instance->pool, record);
}

GVGroupRowRecord* breakRecordOf(GVRowLayout* layout) {
  return layout ? static_cast<GVGroupRowRecord*>(layout->groupBreak) : nullptr;
}

}  // namespace

// --- nodes ---------------------------------------------------------------------------------

GVGroupNode* gvGroupNodes(GVInstance* instance) {
  if (!instance || !instance->groups) return nullptr;
  GVExprRuntime* state = gvExprRuntime(instance);
  if (!state) return nullptr;
  // In step when the nodes stand for the report's groups in order.
  bool inStep = true;
  {
    GVGroupNode* node = state->groupNodes;
    for (GVGroupRecord* group = instance->groups; group; group = group->next, node = node ? node->next : nullptr)
      if (!node || node->record != group) inStep = false;
    if (node) inStep = false;
  }
  if (inStep) return state->groupNodes;
  // Rebuilt in the groups' order; a group keeps its node (and its aggregates).
  GVGroupNode* first = nullptr;
  GVGroupNode** link = &first;
  int16_t level = 0;
  uint16_t count = 0;
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    GVGroupNode* node = nullptr;
    for (GVGroupNode* old = state->groupNodes; old; old = old->next)
      if (old->record == group) node = old;
    if (!node) {
      node = static_cast<GVGroupNode*>(gvInstanceAlloc(instance, sizeof(GVGroupNode)));
      if (!node) break;
      node->record = group;
      node->sortKeys = parseSortKeys(instance, group);
    }
    node->level = level++;
    node->byCount = group->byCount;
    node->by = group->by;
    *link = node;
    link = &node->next;
    ++count;
  }
  *link = nullptr;
  state->groupNodes = first;
  state->groupNodeCount = count;
  return first;
}

GVGroupNode* gvGroupNodeAt(GVInstance* instance, int level) {
  for (GVGroupNode* node = gvGroupNodes(instance); node; node = node->next)
    if (node->level == level) return node;
  return nullptr;
}

// --- row records ------------------------------------------------------------------------

GVGroupRowRecord* gvRowGroupRecord(GVInstance* instance, int32_t row) {
  GVDataBuffer* primary = primaryOf(instance);
  if (!primary) return nullptr;
  return breakRecordOf(gvRowOwnLayout(instance->rowData, primary->RowAt(row)));
}

GVAggregateResults* gvRowGroupResults(const GVRowLayout* layout, int level) {
  if (!layoutHoldsLevel(layout, level)) return nullptr;
  return reinterpret_cast<GVAggregateResults*>(static_cast<uintptr_t>(layout->groupResults[level]));
}

void gvSetRowGroupResults(GVRowLayout* layout, int level, GVAggregateResults* results) {
  static_assert(sizeof(void*) <= sizeof(uint32_t), "a result array's address fits a group result slot");
  if (!layoutHoldsLevel(layout, level)) return;
  layout->groupResults[level] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(results));
}

void gvFreeRowGroupResults(GVInstance* instance, GVRowLayout* layout) {
  if (!instance || !layout) return;
  for (int level = 0; level < instance->groupCount && layoutHoldsLevel(layout, level); ++level) {
    gvFreeAggregateResults(instance, gvRowGroupResults(layout, level));
    gvSetRowGroupResults(layout, level, nullptr);
  }
}

void gvAllocGroupRowArrays(GVGroupRowRecord* record, GVInstance* instance) {
  if (!record || !instance || instance->groupCount == 0) return;
  const size_t bytes = sizeof(int32_t) * instance->groupCount;
  record->startArray = static_cast<int32_t*>(gvInstanceAlloc(instance, bytes));
  record->endArray = static_cast<int32_t*>(gvInstanceAlloc(instance, bytes));
}

// --- comparisons ---------------------------------------------------------------------------

int16_t gvCompareExprAtRows(const GVExprNode* expression, GVEvalContext* context, int32_t rowA, int32_t rowB) {
  if (!expression || !context) return -1;
  int order = 0;
  switch (expression->code) {
    case 35: {
      context->row = rowA;
      const double a = gvEvalNumber(expression, context);
      context->row = rowB;
      const double b = gvEvalNumber(expression, context);
      order = gvCompareDoubleValues(a, b, nullptr);
      break;
    }
    case 37:
    case 38: {
      context->row = rowA;
      GVTextValue* a = gvEvalString(expression, context);
      context->row = rowB;
      GVTextValue* b = gvEvalString(expression, context);
      order = gvCompareStringValues(a, b, nullptr);
      gvTextRelease(context->instance, a);
      gvTextRelease(context->instance, b);
      break;
    }
    case 39:
    case 40:
    case 41: {
      KcDateTime a, b;
      context->row = rowA;
      gvEvalDateTime(&a, expression, context);
      context->row = rowB;
      gvEvalDateTime(&b, expression, context);
      order = expression->code == 39   ? gvCompareDateValues(a, b, nullptr)
              : expression->code == 40 ? gvCompareTimeValues(a, b, nullptr)
                                       : gvCompareDateTimeValues(a, b, nullptr);
      break;
    }
    case 299: {
      KcDecimal a, b;
      context->row = rowA;
      gvEvalDecimal(expression, context, &a);
      context->row = rowB;
      gvEvalDecimal(expression, context, &b);
      order = gvCompareDecimalValues(a, b, nullptr);
      break;
    }
    case 34:
    case 36:
      context->row = rowB;
      return 0;  // boolean and integer values never start a group
    default:
      context->row = rowB;
      return -1;
  }
  return static_cast<int16_t>(order);
}

int gvGroupExprDiffers(const GVExprNode* expression, GVEvalContext* context, int32_t row, int32_t otherRow) {
  return gvCompareExprAtRows(expression, context, row, otherRow) != 0 ? 1 : 0;
}

namespace {

const int32_t* sortKeysOf(const GVTableData* table, const void* row) {
  const GVRowLayout* layout = gvRowOwnLayout(table, static_cast<void**>(const_cast<void*>(row)));
  return layout ? static_cast<const int32_t*>(layout->groupSortKeys) : nullptr;
}

}  // namespace

int gvCompareGroupRows(void* context, const void* rowA, const void* rowB) {
  auto* eval = static_cast<GVEvalContext*>(context);
  GVInstance* instance = eval ? eval->instance : nullptr;
  if (!instance) return 0;
  const int32_t* a = sortKeysOf(instance->rowData, rowA);
  const int32_t* b = sortKeysOf(instance->rowData, rowB);
  if (!a || !b) return 0;
  int decision = 0;
  bool decided = false;
  for (GVGroupNode* node = gvGroupNodes(instance); node && !decided; node = node->next) {
    const int k = node->level + 1;
    if (a[k] == b[k]) continue;
    decided = true;
    if (!node->sortKeys) {
      decision = a[k] < b[k] ? -1 : 1;  // the groups keep their order
      break;
    }
    for (uint16_t i = 0; i < node->sortKeys->count && decision == 0; ++i) {
      const GVExprSortKey& key = node->sortKeys->keys[i];
      int nullMet = 0;
      const int c = gvCompareRowsByExpr(eval, key.value, static_cast<void**>(const_cast<void*>(rowA)),
                                        static_cast<void**>(const_cast<void*>(rowB)), &nullMet, key.order & 2);
      decision = (key.order & 1) && !nullMet ? -c : c;
    }
    if (decision == 0) decision = a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0;
  }
  if (!decided) decision = a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0;
  return (decision > 0) - (decision < 0);
}

// --- breaks ---------------------------------------------------------------------------------

void gvComputeGroupBreaks(GVInstance* instance, int sortFlag) {
  GVDataBuffer* primary = primaryOf(instance);
  const int32_t rows = primaryRows(instance);
  GVGroupNode* nodes = gvGroupNodes(instance);
  if (rows == 0 || !nodes) return;
  GVTableData* table = instance->rowData;
  GVEvalContext context = contextOn(instance);

  GVRowLayout* layout0 = gvMakeOwnLayout(table, primary, 0);
  if (!layout0) return;
  GVGroupRowRecord* record0 = breakRecordOf(layout0);
  if (record0) {
    record0->starting = nullptr;
    record0->ending = nullptr;
  } else {
    record0 = newBreakRecord(instance);
    layout0->groupBreak = record0;
  }
  if (record0) record0->starting = nodes;

  bool sortDue = false;
  for (GVGroupNode* node = nodes; node; node = node->next) {
    if (sortFlag && node->sortKeys) sortDue = true;
    node->startRow = 0;
  }

  for (int32_t r = 1; r < rows; ++r) {
    GVRowLayout* layout = gvMakeOwnLayout(table, primary, r);
    if (!layout) continue;
    freeBreakRecord(instance, breakRecordOf(layout));
    layout->groupBreak = nullptr;
    GVGroupNode* changed = nullptr;
    for (GVGroupNode* node = nodes; node && !changed; node = node->next)
      for (uint16_t k = 0; k < node->byCount && !changed; ++k)
        if (node->by[k] && gvGroupExprDiffers(node->by[k], &context, r, r - 1)) changed = node;
    if (!changed) continue;
    GVRowLayout* before = gvRowOwnLayout(table, primary->RowAt(r - 1));
    if (before) {
      if (!breakRecordOf(before)) before->groupBreak = newBreakRecord(instance);
      if (GVGroupRowRecord* ending = breakRecordOf(before)) ending->ending = changed;
    }
    gvComputeGroupAggregates(instance, changed, r);
    if (GVGroupRowRecord* starting = newBreakRecord(instance)) {
      starting->starting = changed;
      layout->groupBreak = starting;
    }
    for (GVGroupNode* node = changed; node; node = node->next) node->startRow = r;
  }

  if (GVRowLayout* last = gvRowOwnLayout(table, primary->RowAt(rows - 1))) {
    if (!breakRecordOf(last)) last->groupBreak = newBreakRecord(instance);
    if (GVGroupRowRecord* ending = breakRecordOf(last)) ending->ending = nodes;
  }
  gvComputeGroupAggregates(instance, nodes, rows);

  if (sortDue) gvGroupSort(instance);
}

void gvRecalcGroups(GVInstance* instance) { gvComputeGroupBreaks(instance, 1); }

void gvGroupSort(GVInstance* instance) {
  GVDataBuffer* primary = primaryOf(instance);
  const int32_t rows = primaryRows(instance);
  GVGroupNode* nodes = gvGroupNodes(instance);
  if (rows == 0 || !nodes) return;
  GVTableData* table = instance->rowData;
  KCSUBPOOL sub = KcSubPoolOpen(instance->pool);
  if (!sub) return;
  KcSubPoolSetName(instance->pool, sub, L"tblGroupSort");

  int levels = 0;
  for (GVGroupNode* node = nodes; node; node = node->next) ++levels;
  std::vector<int32_t> current(static_cast<size_t>(levels), 0);
  std::vector<GVRowLayout*> layouts(static_cast<size_t>(rows), nullptr);
  bool complete = true;
  for (int32_t i = 0; i < rows && complete; ++i) {
    GVRowLayout* layout = gvMakeOwnLayout(table, primary, i);
    auto* keys = static_cast<int32_t*>(KcPoolAlloc(instance->pool, sizeof(int32_t) * (levels + 1), sub));
    if (!layout || !keys) {
      complete = false;
      break;
    }
    keys[0] = i;
    const GVGroupRowRecord* record = breakRecordOf(layout);
    const int from = record && record->starting ? record->starting->level : levels;
    for (int k = 0; k < levels; ++k) {
      if (k >= from) current[static_cast<size_t>(k)] = i;
      keys[k + 1] = current[static_cast<size_t>(k)];
    }
    layout->groupSortKeys = keys;
    layouts[static_cast<size_t>(i)] = layout;
  }

  if (complete) {
    if ((instance->stateFlags & GV_STATE_AGGREGATES_DUE) && gvHasAggregates(instance)) {
      instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
      gvRecalcAllAggregates(instance);
    }
    // The rows are sorted in a copy of the array, so that the buffer the keys are
    // evaluated in stays as it was until the order is settled.
    std::vector<void*> order(primary->rows, primary->rows + rows);
    GVEvalContext context = contextOn(instance);
    const int sorted = rows <= 16000
                           ? KcSortItems(&context, order.data(), static_cast<uint16_t>(rows), &gvCompareGroupRows)
                           : KcSortItemsLarge(&context, order.data(), static_cast<uint32_t>(rows), &gvCompareGroupRows);
    if (sorted) memcpy(primary->rows, order.data(), sizeof(void*) * static_cast<size_t>(rows));
  }
  // The key arrays go with the sub-pool; no layout keeps a pointer into it.
  for (GVRowLayout* layout : layouts)
    if (layout) layout->groupSortKeys = nullptr;
  KcSubPoolClose(instance->pool, sub);
  gvComputeGroupBreaks(instance, 0);
}

// --- recalculation ---------------------------------------------------------------------------

namespace {

HWND windowThatCounts(const GVInstance* instance) {
  if ((instance->modeFlags & GV_MODE_NESTED_CHILD) && instance->nestedBlock) {
    const GVInstance* parent = static_cast<const GVNestedEntry*>(instance->nestedBlock)->parent;
    if (parent) return parent->window;
  }
  return instance->window;
}

bool anyGroupAggregates(GVInstance* instance) {
  for (GVGroupNode* node = gvGroupNodes(instance); node; node = node->next)
    if (node->aggregates && node->aggregates->count > 0) return true;
  return false;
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

void invalidateWindow(GVInstance* instance) {
  if (instance->stateFlags & GV_STATE_REDRAW_OFF) return;
  if (instance->screenRenderer && instance->window)
    instance->screenRenderer->Invalidate(instance->window, nullptr, TRUE);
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
  GVEvalContext context = contextOn(instance, bufferKind == 1 || bufferKind == 2 ? bufferKind : 0);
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

int gvRecalcAndRegroup(GVInstance* instance) {
  if (!instance) return 0;
  if (deferNow(instance, true)) {
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
    return 0;
  }
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  gvRecalcAllAggregates(instance);
  gvEvaluatePageAggregates(instance);
  if (gvGroupNodes(instance)) gvComputeGroupBreaks(instance, 1);
  return 0;
}

void gvRecalcComputedValues(GVInstance* instance) {
  if (!instance || (!gvHasAggregates(instance) && !gvGroupNodes(instance))) return;
  if (deferNow(instance, true)) {
    instance->stateFlags |= GV_STATE_AGGREGATES_DUE;
    return;
  }
  instance->stateFlags &= ~GV_STATE_AGGREGATES_DUE;
  gvRecalcAllAggregates(instance);
  gvEvaluatePageAggregates(instance);
  if (anyGroupAggregates(instance)) gvComputeGroupBreaks(instance, 1);
  invalidateWindow(instance);
}
