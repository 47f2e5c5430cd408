// The one walk over a node's children that the tree walkers, the copy and the free
// share.
#pragma once

#include "expr/expr_internal.h"
#include "expr/expr_node.h"

// What a walk visits below an aggregate or ranked-aggregate node.
enum class GVAggregateChildren {
  None,                 // aggregates are taken whole
  Operands,             // the operands only (the DISTINCT list is walked apart)
  OperandsAndDistinct,  // the operands, then the DISTINCT expressions
};

// Calls `visit` with the address of every child pointer of a node, in tree order
// (binary left first, lists in order, CASE subject, default, then each pair).
template <typename Visit>
void gvExprForEachChild(GVExprNode* node, Visit&& visit,
                        GVAggregateChildren below = GVAggregateChildren::OperandsAndDistinct) {
  using gvexpr::Family;
  const bool intoAggregates = below != GVAggregateChildren::None;
  const bool intoDistinct = below == GVAggregateChildren::OperandsAndDistinct;
  switch (gvexpr::familyOf(node->code)) {
    case Family::Operator: {
      auto* op = reinterpret_cast<GVExprOperator*>(node);
      const int n = gvExprOperandCount(node->code);
      for (int i = 0; i < n; ++i) visit(&op->operands[i]);
      break;
    }
    case Family::ValueList: {
      auto* list = reinterpret_cast<GVExprValueList*>(node);
      for (unsigned i = 0; i < list->count; ++i) visit(&list->elements[i]);
      break;
    }
    case Family::Case: {
      auto* c = reinterpret_cast<GVExprCase*>(node);
      visit(&c->tested);
      visit(&c->otherwise);
      for (unsigned i = 0; i < c->count; ++i) {
        visit(&c->pairs[i].when);
        visit(&c->pairs[i].then);
      }
      break;
    }
    case Family::Aggregate: {
      if (!intoAggregates) break;
      auto* a = reinterpret_cast<GVExprAggregate*>(node);
      visit(&a->argument);
      if (intoDistinct && a->distinct)
        for (unsigned i = 0; i < a->distinct->count; ++i) visit(&a->distinct->entries[i].expression);
      break;
    }
    case Family::Ranked: {
      if (!intoAggregates) break;
      auto* r = reinterpret_cast<GVExprRanked*>(node);
      visit(&r->argument);
      visit(&r->ranking);
      visit(&r->count);
      if (intoDistinct && r->distinct)
        for (unsigned i = 0; i < r->distinct->count; ++i) visit(&r->distinct->entries[i].expression);
      break;
    }
    case Family::External: {
      auto* call = reinterpret_cast<GVExprExternalCall*>(node);
      for (unsigned i = 0; i < call->count; ++i) visit(&call->arguments[i]);
      break;
    }
    case Family::List: {
      auto* list = reinterpret_cast<GVExprList*>(node);
      for (unsigned i = 0; i < list->count; ++i) visit(&list->values[i]);
      break;
    }
    case Family::Value:
      visit(&reinterpret_cast<GVExprValue*>(node)->tree);
      break;
    default:
      break;
  }
}
