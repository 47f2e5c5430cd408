// The expression engine's run-time state of an instance.
#include "expr/agg_state.h"

#include <string.h>

#include "core/instance.h"

namespace {

void*& stateSlot(GVInstance* instance) { return instance->exprRuntime; }

}  // namespace

// The stored pointer counts only while the block's back pointer names this same instance; a block
// that names another one reads as no state.
GVExprRuntime* gvExprRuntimeIfAny(const GVInstance* instance) {
  if (!instance) return nullptr;
  auto* state = static_cast<GVExprRuntime*>(instance->exprRuntime);
  return state && state->instance == instance ? state : nullptr;
}

GVExprRuntime* gvExprRuntime(GVInstance* instance) {
  if (!instance || !instance->pool) return nullptr;
  if (GVExprRuntime* state = gvExprRuntimeIfAny(instance)) return state;
  auto* state = static_cast<GVExprRuntime*>(gvInstanceAlloc(instance, sizeof(GVExprRuntime)));
  if (!state) return nullptr;
  memset(state, 0, sizeof(*state));
  // Without this back pointer gvExprRuntimeIfAny would reject the block, and each call here would
  // allocate another.
  state->instance = instance;
  stateSlot(instance) = state;
  return state;
}
