// Binding aggregates: every aggregate node of a tree moves into the list of its
// range and a reference node takes its place.
#include <algorithm>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/agg_internal.h"
#include "expr/expr_internal.h"
#include "expr/tree_helpers.h"
#include "expr/tree_helpers_walk_internal.h"

using namespace gvagg;

namespace {

// Moves the aggregate at `*slot` into its range's list and leaves a reference.
void bindOne(GVInstance* instance, GVExprNode** slot) {
  GVExprNode* node = *slot;
  const uint16_t token = node->code;
  const int16_t range = asAggregate(node)->range;
  GVAggregateList* list = listOf(instance, range);
  if (!list && range >= 0 && !setListOf(instance, range, nullptr)) return;  // no such group level
  const bool reusable = !gvIsCumulativeToken(token) && !isRankedToken(token) && range != GV_RANGE_OBJECT &&
                        !(list && list->hasCumulative);
  const bool describing = (instance->viewFlags & GV_VIEW_DESCRIBE_EVALUATING) != 0;
  int index = -1;
  if (reusable && list) {
    for (int i = 0; i < list->count; ++i) {
      if (!gvExprEqual(list->entries[i], node)) continue;
      index = i;
      GVExprNode* entry = list->entries[i];
      if (range == GV_RANGE_ALL) {
        // A describe evaluation computes a frozen entry once more; the report's own
        // binding makes an entry ordinary again.
        if (describing && (entry->flags & GV_AGG_FROZEN)) entry->flags |= GV_AGG_COMPUTE_ONCE;
        else if (!describing) entry->flags &= ~GV_AGG_COMPUTE_ONCE;
        entry->flags &= ~GV_AGG_FROZEN;
      }
      break;
    }
  }
  auto* ref = static_cast<GVAggregateRef*>(allocBlock(instance, sizeof(GVAggregateRef)));
  if (!ref) return;
  if (index >= 0) {
    gvExprFree(instance, node);
  } else {
    if (range == GV_RANGE_ALL) {
      node->flags &= ~(GV_AGG_FROZEN | GV_AGG_COMPUTE_ONCE);
      if (describing) node->flags |= GV_AGG_COMPUTE_ONCE;
    }
    index = gvAggregateListAppend(instance, &list, node);
    if (index < 0 || !setListOf(instance, range, list)) {
      freeBlock(instance, ref);
      return;
    }
  }
  ref->head.code = gvAggregateRefCode(token);
  ref->head.flags = 0;
  ref->range = range;
  ref->index = static_cast<int16_t>(index);
  *slot = &ref->head;
}

int bindTree(GVInstance* instance, GVExprNode** slot) {
  GVExprNode* node = *slot;
  if (!node) return 0;
  if (gvIsAggregateToken(node->code)) {
    bindOne(instance, slot);
    return 1;
  }
  int met = 0;
  // Aggregates are bound whole; their arguments hold none.
  gvExprForEachChild(
      node, [&](GVExprNode** child) { met += bindTree(instance, child); }, GVAggregateChildren::None);
  return met;
}

// Widens [*first, *end) by the object-range references of the tree.
void objectRefs(GVExprNode* node, int32_t* first, int32_t* end) {
  if (!node) return;
  if (node->code == GV_EXPR_AGG_REF || node->code == GV_EXPR_AGG_REF_CUMULATIVE ||
      node->code == GV_EXPR_AGG_REF_CUMDEC || node->code == GV_EXPR_AGG_REF_DECIMAL) {
    const auto* ref = reinterpret_cast<const GVAggregateRef*>(node);
    if (ref->range != GV_RANGE_OBJECT || ref->index < 0) return;
    if (*first == *end) *first = ref->index, *end = ref->index + 1;
    else *first = std::min<int32_t>(*first, ref->index), *end = std::max<int32_t>(*end, ref->index + 1);
    return;
  }
  gvExprForEachChild(
      node, [&](GVExprNode** child) { objectRefs(*child, first, end); }, GVAggregateChildren::None);
}

}  // namespace

int gvExprObjectAggregateRange(const GVExprNode* tree, int32_t* first, int32_t* end) {
  if (!first || !end) return 0;
  const int32_t before = *end - *first;
  objectRefs(const_cast<GVExprNode*>(tree), first, end);
  return *end - *first > before ? 1 : 0;
}

int gvExprBindAggregates(GVInstance* instance, GVExprNode** tree) {
  gvInstallAggregateHooks();
  if (!instance || !tree || !*tree) return 0;
  return bindTree(instance, tree);
}
