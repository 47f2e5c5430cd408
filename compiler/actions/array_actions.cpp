// Grammar actions of arrays: the bounds of array declarations, the subscripts of index
// expressions and the elements of array lists.
#include "actions/cm_model.h"
#include "context/cm_arrays.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "context/cm_exprstack.h"
#include "context/cm_hooks.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

enum : int {
  kMsgSubscriptNotInteger = 607,
  kMsgNestedArrayList = 615,
  kMsgIllegalArray = 679,
  kMsgArrayListTypes = 695,
};

constexpr int kTrace = 13;

// Traces an action's entry and exit.
struct Scope {
  cm_context* context;
  const wchar_t* name;
  // The name is kept as a pointer, not copied, so it must outlive the scope; the actions pass
  // literals. The destructor traces the exit on early returns too, so an action needs no leave
  // call of its own.
  Scope(cm_context* c, const wchar_t* n) : context(c), name(n) {
    if (cm_tracing(context)) KcTraceEnter(kTrace, name);
  }
  ~Scope() {
    if (cm_tracing(context)) KcTraceLeave(kTrace, name);
  }
};

// The index conversion instruction of a subscript type, 0 for none.
uint32_t Conversion(uint32_t type) {
  switch (type) {
    case RT_T_INT:
      return 63;
    case RT_T_REAL:
      return 154;
    case RT_T_DOUBLE:
      return 155;
    case RT_T_DECIMAL:
      return 153;
    case RT_T_ANY:
      return 348;
    case RT_T_UINT:
      return 68;
    case RT_T_ULONG:
      return 152;
    case RT_T_LONGPTR:
      return 595;
    case RT_T_LONGLONG:
      return 500;
    case RT_T_BYTE:
      return 559;
    // Zero makes cm_subscript_check emit nothing, so a subscript of a type without a case stays
    // unconverted.
    default:
      return 0;
  }
}

// Names the type agreed so far first and the new element's type second, each looked up through its
// own group, as the two groups can differ.
int Incompatible(cm_context* context, uint32_t groupE, uint32_t e, uint32_t groupN, uint32_t n) {
  return _cm_compiler_error(context, kMsgArrayListTypes, cm_type_name(context, groupE, e),
                            cm_type_name(context, groupN, n));
}

}  // namespace

// Clears the stored pairs so that cm_upper_subscript appends to an empty list.
int cm_begin_subs(cm_context* context) {
  Scope scope(context, L"cm_begin_subs");
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  state->bounds.clear();
  return 1;
}

int cm_lower_subscript(cm_context* context) {
  Scope scope(context, L"cm_lower_subscript");
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  // The lower bound waits here for its upper bound. State 2 marks it as given; in another state
  // cm_upper_subscript replaces it by 1.
  state->pending_lower = static_cast<int32_t>(cm_last_integer_constant(context));
  state->bound_state = 2;
  return 1;
}

// Completes one dimension by appending its lower and upper bound to `bounds`, two values per
// dimension. An upper bound of 5 alone stores 1, 5; a lower bound of -2 followed by an upper bound
// of 3 stores -2, 3.
int cm_upper_subscript(cm_context* context) {
  Scope scope(context, L"cm_upper_subscript");
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  const auto upper = static_cast<int32_t>(cm_last_integer_constant(context));
  if (state->bound_state != 2) state->pending_lower = 1;
  const int32_t lower = state->pending_lower;
  state->last_upper = upper;
  // Equal bounds pass and give one element. An upper bound of 0 without a lower bound is an error,
  // because the lower bound is then 1.
  if (upper < lower) {
    const int result = _cm_compiler_error(context, kMsgIllegalArray);
    if (result != 1) cm_reset_array_bounds(context);
    return result;
  }
  try {
    state->bounds.push_back(lower);
    state->bounds.push_back(upper);
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  ++state->dimensions;
  // Leaving state 2 keeps this lower bound from carrying over to the next dimension, which starts
  // at 1 unless it is given its own.
  state->bound_state = 1;
  return 1;
}

int cm_begin_array_subs(cm_context* context) {
  Scope scope(context, L"cm_begin_array_subs");
  if (!cm_push_code_block(context)) return 0;
  return cm_push_expr_context(context);
}

// Peeks at the subscript's entry without popping it and appends the index conversion to the
// current code block. The argument count rises before the checks, so a rejected subscript is
// counted too.
int cm_subscript_check(cm_context* context) {
  Scope scope(context, L"cm_subscript_check");
  cm_expr_state* state = cm_state(context);
  const cm_expr_entry* top = cm_expr_peek(context, 0);
  if (!state || !top) return 0;
  ++state->arg_count;
  const int category = RtTypeCategory(top->type);
  // An array is rejected whatever its element type; otherwise categories 0 and 1 pass, 1 being the
  // one that cm_arraylist_arg_process promotes as numeric.
  if (top->is_array || (category != 0 && category != 1)) return _cm_compiler_error(context, kMsgSubscriptNotInteger);
  if (const uint32_t op = Conversion(top->type)) {
    auto* block = static_cast<RtCodeBlock*>(context->current_code_block);
    if (cm_emit_op(context, block, op, 1, 0) == 0xFFFF) return 0;
  }
  return 1;
}

// Records the last expression in two parallel lists, a compact form in `subscripts` and the whole
// entry in `subscript_entries`; the same index must mean the same subscript in both.
int cm_add_array_sub(cm_context* context) {
  Scope scope(context, L"cm_add_array_sub");
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  const cm_expr_entry& last = *cm_last_expr(context);
  cm_subscript sub{};
  sub.type = static_cast<uint16_t>(last.type);
  sub.group = static_cast<uint16_t>(last.group);
  sub.flags =
      static_cast<uint16_t>((last.is_array ? CM_SUBSCRIPT_ARRAY : 0) | (last.is_lvalue ? CM_SUBSCRIPT_LVALUE : 0));
  if (last.is_array && last.bounds && RtBoundsDimensions(last.bounds)) {
    sub.dimensions = RtBoundsDimensions(last.bounds);
    // The bound pairs start 4 bytes into the bounds block. The pointer refers into that block
    // instead of copying it, so it is good just as long as the block lives.
    sub.pairs = reinterpret_cast<const int32_t*>(static_cast<const unsigned char*>(last.bounds) + 4);
  }
  try {
    state->subscripts.push_back(sub);
    state->subscript_entries.push_back(last);
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  // Pushes another code block once the subscript is recorded, as cm_begin_array_subs did before
  // the first one.
  return cm_push_code_block(context) ? 1 : 0;
}

int cm_init_arraylist(cm_context* context) {
  Scope scope(context, L"cm_init_arraylist");
  const int result = cm_push_expr_context(context);
  // The state is fetched after the push, so the count is zeroed in whatever state is current then.
  // The push's own result is returned either way.
  if (cm_expr_state* state = cm_state(context)) state->list_count = 0;
  return result;
}

int cm_arraylist_arg(cm_context* context) {
  Scope scope(context, L"cm_arraylist_arg");
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  // Taken by value, so that the type and group pushed at the end do not depend on the stack entry
  // staying in place.
  const cm_expr_entry last = *cm_last_expr(context);
  if (last.is_array) return _cm_compiler_error(context, kMsgNestedArrayList);
  // An element read from a variable is copied, so that the array does not share it.
  const uint32_t copy = cm_model_value_copy_op(last, true);
  auto* block = static_cast<RtCodeBlock*>(context->current_code_block);
  if (copy && cm_emit_op(context, block, copy, 1, 0) == CM_NO_POSITION) return 0;
  ++state->list_count;
  return cm_expr_push(context, last.type, last.group, 0, 0, 0, nullptr, 0, 0, 0, 0);
}

// Folds the newest element into the type agreed so far: pops both entries, newest first, and
// pushes one entry with their common type. A list of any length thus keeps a single running entry.
// Type and group are read out of each entry before the next stack operation.
int cm_arraylist_arg_process(cm_context* context) {
  Scope scope(context, L"cm_arraylist_arg_process");
  const cm_expr_entry* newest = cm_expr_pop(context);
  if (!newest) return 0;
  const uint32_t n = newest->type, gn = newest->group;
  const cm_expr_entry* sofar = cm_expr_pop(context);
  if (!sofar) return 0;
  const uint32_t e = sofar->type, ge = sofar->group;
  RtSession* session = context->session;
  const int categoryN = RtTypeCategory(n);
  // The new element's type is the first candidate; the cases below change it only where the two
  // types have to be merged.
  uint32_t common = n;
  uint32_t commonGroup = gn;
  bool compatible = true;
  switch (RtTypeCategory(e)) {
    case 1:
      if (categoryN == 1 || categoryN == 0)
        common = cm_promote_numeric(context, cm_numeric_rank(context, n), cm_numeric_rank(context, e));
      else compatible = false;
      break;
    case 2:
      compatible = n == e || categoryN == 0;
      break;
    case 3:
      if (categoryN == 0) break;
      if (RT_IS_CLASS_TYPE(e)) {
        RtClassGroup* groupE = cm_group_of_id(context, ge);
        RtClassGroup* groupN = cm_group_of_id(context, gn);
        if (!RT_IS_CLASS_TYPE(n)) {
          compatible = false;
        } else if (RtIsEnumeratedType(session, groupE, e) || RtIsEnumeratedType(session, groupN, n)) {
          // Enumerated types have no common ancestor to fall back on: both references are resolved
          // to their group and entry, and these must be identical. References with different ids
          // can still match this way.
          uint32_t re = e, rn = n;
          RtClassGroup* rge = groupE;
          RtClassGroup* rgn = groupN;
          compatible = RtResolveClassRef(session, &rge, &re) == 1 && RtResolveClassRef(session, &rgn, &rn) == 1 &&
                       rge == rgn && re == rn;
          common = rn;
          commonGroup = rgn ? RtGroupId(rgn) : gn;
        } else {
          RtClassGroup* ancestorGroup = groupN;
          // Two other classes merge into a common ancestor, which may belong to a third group;
          // RT_NO_ENTRY means that there is none.
          common = RtCommonAncestor(session, groupE, e, &ancestorGroup, n);
          compatible = common != RT_NO_ENTRY;
          commonGroup = ancestorGroup ? RtGroupId(ancestorGroup) : gn;
        }
      } else {
        compatible = !RT_IS_CLASS_TYPE(n) && n == e;
      }
      break;
    default:
      break;
  }
  if (!compatible) return Incompatible(context, ge, e, gn, n);
  // A category 0 candidate says nothing about the list, so the earlier type stays. A string
  // followed by a category 0 element remains a string list; in the opposite order the string is
  // already the candidate.
  if (RtTypeCategory(common) == 0) {
    common = e;
    commonGroup = ge;
  }
  return cm_expr_push(context, common, commonGroup, 0, 0, 0, nullptr, 0, 0, 0, 0);
}

// Raises `arg_count`, the number that cm_expr_arraylist hands to cm_emit_arraylist; `list_count`
// is a separate tally kept by cm_arraylist_arg.
int cm_add_exprarg(cm_context* context) {
  Scope scope(context, L"cm_add_exprarg");
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  ++state->arg_count;
  return 1;
}

int cm_expr_arraylist(cm_context* context) {
  Scope scope(context, L"cm_expr_arraylist");
  cm_expr_state* state = cm_state(context);
  const cm_expr_entry* elements = cm_expr_pop(context);
  if (!state || !elements) return 0;
  uint32_t type = elements->type;
  const uint32_t group = elements->group;
  const auto count = static_cast<uint32_t>(state->arg_count);
  int status = 1;
  // A class type is turned into an imported reference before it is emitted. A status other than 1
  // skips the emission, but the expression context is still popped, and that earlier status is
  // what the caller gets.
  if (RT_IS_CLASS_TYPE(type)) type = cm_import_class_ref(context, group, type, 2, &status);
  int result = status;
  if (status == 1) result = cm_emit_arraylist(context, type, count);
  const int popped = cm_pop_expr_context(context);
  return result != 1 ? result : popped;
}
