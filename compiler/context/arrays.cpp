// Array services: the bounds descriptor of a declaration, the reset of the collected
// bounds, the subscripts of an index expression and the emission of an array list.
#include "context/cm_arrays.h"

#include <cstring>

#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "context/cm_hooks.h"
#include "context/cm_names.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

// The array-list instruction.
constexpr uint32_t kOpArrayList = 46;

void* Descriptor(cm_context* context, uint32_t dims) {
  return cm_alloc(context, RT_BOUNDS_BYTES(dims), context->temp_subpool);
}

}  // namespace

void cm_reset_array_bounds(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  if (!state) return;
  state->bound_state = 0;
  state->dimensions = 0;
  state->bounds.clear();
  state->pending_lower = 1;
}

int cm_arraydef(cm_context* context, void** out) {
  if (out) *out = nullptr;
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  int kind = 2;
  uint32_t dims = state->dimensions;
  if (state->bound_state == 0 || dims == 0) {
    kind = 0;
    dims = 1;
  } else if (dims == 1 && state->bounds.size() >= 2 && state->bounds[0] == 1) {
    kind = 1;
  }
  void* descriptor = Descriptor(context, dims);
  const int ok = descriptor && RtMakeArrayBounds(context->session, descriptor, dims, kind,
                                                 kind == 0 ? nullptr : state->bounds.data());
  cm_reset_array_bounds(context);
  if (!ok) {
    if (descriptor) cm_free(context, descriptor);
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  if (out) *out = descriptor;
  return 1;
}

int cm_emit_arraylist(cm_context* context, uint32_t type, uint32_t count) {
  const uint32_t packed = ((static_cast<uint32_t>(cm_type_element_flags(context, type)) |
                            static_cast<uint32_t>(cm_type_storage_class(context, type)) * 512u | 0x80u) *
                           2u) &
                          0xFFFF;
  auto* block = static_cast<RtCodeBlock*>(context->current_code_block);
  const uint32_t position = block ? block->length : 0;
  const int emitted = cm_emit3(context, kOpArrayList, type, packed, count);
  if (emitted != 1) return emitted;
  void* descriptor = Descriptor(context, 1);
  const int32_t pair[2] = {1, static_cast<int32_t>(count)};
  if (!descriptor || !RtMakeArrayBounds(context->session, descriptor, 1, 1, pair))
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  const uint32_t groupId = context->current_group ? RtGroupId(context->current_group) : RT_NO_GROUP;
  return cm_expr_push_typed(context, type, groupId, 1, 0, 0, descriptor, 0, 0, 0, position, kOpArrayList, RT_NO_ENTRY,
                            RT_NO_INDEX);
}

int cm_subscript_count(const cm_context* context) {
  return context && context->expr_state ? static_cast<int>(context->expr_state->subscripts.size()) : 0;
}

const cm_subscript* cm_subscript_at(const cm_context* context, int index) {
  if (index < 0 || index >= cm_subscript_count(context)) return nullptr;
  return &context->expr_state->subscripts[static_cast<size_t>(index)];
}
