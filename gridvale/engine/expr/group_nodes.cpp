// The group nodes of the row data, the break records and group results on the rows'
// layout records, and the comparison of a break expression at two rows.
#include "expr/group_nodes.h"

#include "core/band_record.h"
#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_state.h"
#include "expr/comparators.h"
#include "expr/eval.h"
#include "expr/expr_parser.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The group's sort keys, parsed from the sort text the compile kept.
GVExprSortKeyList* parseSortKeys(GVInstance* instance, const GVGroupRecord* record) {
  // The whole sort text is read back from the first entry's key, whose attribute value keeps it. A
  // group without a sort, with an empty text or before the instance has an expression context gets
  // no keys.
  if (!record->sort || record->sort->count == 0 || !instance->exprContext) return nullptr;
  const GVExprNode* kept = record->sort->entries[0].key;
  const wchar_t* text = kept ? gvAttrValue(kept)->text : nullptr;
  if (!text || !*text) return nullptr;
  GVExprContext* context = instance->exprContext;
  // The sort list parser reads the shared context's own text, so that text is swapped for the call
  // and put back straight after it. The 0 refuses a partial result: one bad key gives null, not a
  // shortened list.
  const wchar_t* saved = context->text;
  context->text = text;
  GVExprSortKeyList* keys = gvExprParseSortList(context, 0);
  context->text = saved;
  return keys;
}

// Bytes of a layout record that hold the result slot of `level`.
bool layoutHoldsLevel(const GVRowLayout* layout, int level) {
  if (!layout || level < 0 || !layout->instance) return false;
  // Slots 0 to `level` must fit, so level 2 needs the offset of the array plus 12 bytes. The size
  // of the pool block decides, which keeps a record made with fewer slots from being read past its
  // end.
  const size_t needed = offsetof(GVRowLayout, groupResults) + sizeof(uint32_t) * static_cast<size_t>(level + 1);
  return KcPoolBlockSize(layout->instance->pool, layout) >= needed;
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
    // Both lists are walked in parallel. A group without a node, a node of another group, or a
    // node left over after the last group each force the rebuild below.
    GVGroupNode* node = state->groupNodes;
    for (GVGroupRecord* group = instance->groups; group; group = group->next, node = node ? node->next : nullptr)
      if (!node || node->record != group) inStep = false;
    if (node) inStep = false;
  }
  if (inStep) return state->groupNodes;
  // Rebuilt in the groups' order; a group keeps its node (and its aggregates).
  GVGroupNode* first = nullptr;
  // `link` is the place where the next node's address goes: first the head, then the `next` field
  // of the node just placed.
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
      // Sort keys are parsed only when a node is made; a node that is kept holds on to the keys it
      // has.
      node->sortKeys = parseSortKeys(instance, group);
    }
    // Set on kept nodes too, because a group may have moved to another level since the last call.
    // `by` points at the record's own array, not at a copy.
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
  // Going through gvGroupNodes brings the levels up to date before they are compared.
  for (GVGroupNode* node = gvGroupNodes(instance); node; node = node->next)
    if (node->level == level) return node;
  return nullptr;
}

// --- row records ------------------------------------------------------------------------

GVGroupRowRecord* gvRowGroupRecord(GVInstance* instance, int32_t row) {
  GVTableData* table = instance ? instance->rowData : nullptr;
  GVDataBuffer* primary = table ? table->primary : nullptr;
  if (!primary) return nullptr;
  const GVRowLayout* layout = gvRowOwnLayout(table, primary->RowAt(row));
  return layout ? static_cast<GVGroupRowRecord*>(layout->groupBreak) : nullptr;
}

GVAggregateResults* gvRowGroupResults(const GVRowLayout* layout, int level) {
  if (!layoutHoldsLevel(layout, level)) return nullptr;
  // Null means either an empty slot or a record too small to have the slot.
  return reinterpret_cast<GVAggregateResults*>(static_cast<uintptr_t>(layout->groupResults[level]));
}

void gvSetRowGroupResults(GVRowLayout* layout, int level, GVAggregateResults* results) {
  static_assert(sizeof(void*) <= sizeof(uint32_t), "a result array's address fits a group result slot");
  // A level without a slot drops the write, so the array stays with the caller. An array already
  // in the slot is overwritten without being freed.
  if (!layoutHoldsLevel(layout, level)) return;
  layout->groupResults[level] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(results));
}

void gvFreeRowGroupResults(GVInstance* instance, GVRowLayout* layout) {
  if (!instance || !layout) return;
  // Slots lie in level order, so the first level that does not fit ends the loop.
  for (int level = 0; level < instance->groupCount && layoutHoldsLevel(layout, level); ++level) {
    gvFreeAggregateResults(instance, gvRowGroupResults(layout, level));
    // Cleared after the free so that no later read of the slot finds the freed array.
    gvSetRowGroupResults(layout, level, nullptr);
  }
}

void gvAllocGroupRowArrays(GVGroupRowRecord* record, GVInstance* instance) {
  if (!record || !instance || instance->groupCount == 0) return;
  // For three groups each array takes 12 bytes, one int32_t per level.
  const size_t bytes = sizeof(int32_t) * instance->groupCount;
  record->startArray = static_cast<int32_t*>(gvInstanceAlloc(instance, bytes));
  record->endArray = static_cast<int32_t*>(gvInstanceAlloc(instance, bytes));
}

// --- comparisons ---------------------------------------------------------------------------

int16_t gvCompareExprAtRows(const GVExprNode* expression, GVEvalContext* context, int32_t rowA, int32_t rowB) {
  // A missing expression or context counts as a difference, so gvGroupExprDiffers answers 1 for
  // it.
  if (!expression || !context) return -1;
  int order = 0;
  switch (expression->code) {
    case 35: {
      // The row to evaluate is passed through the context, so it is set before each evaluation.
      // Row B comes second in every case, which leaves the context there as callers are promised.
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
      // Both texts are held until the comparison is done and only then released.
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
      // The three kinds share one value type, so the code picks the comparison: 39 by date, 40 by
      // time, 41 by both.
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
      // Nothing is evaluated here, but the context must still end at row B.
      context->row = rowB;
      return 0;  // boolean and integer values never start a group
    default:
      context->row = rowB;
      return -1;
  }
  return static_cast<int16_t>(order);
}

int gvGroupExprDiffers(const GVExprNode* expression, GVEvalContext* context, int32_t row, int32_t otherRow) {
  // The sign of the order is dropped: -1 and 1 both give 1.
  return gvCompareExprAtRows(expression, context, row, otherRow) != 0 ? 1 : 0;
}
