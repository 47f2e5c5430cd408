// Grammar actions that open and close expressions: the primary-expression reset, the
// end of an expression (handed over in the last-expression entry), assignment targets,
// SQL host variables and the recovery of a failed statement.
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

constexpr uint32_t kMessageReadonlyHostVariable = 794;
constexpr uint32_t kMessageInvalidHostVariable = 732;

void EndExpression(cm_context* context) {
  context->flags &= CM_FLAGS_PERSISTENT;
  context->assignment_target = 0;
  cm_reset_primary_expr(context);
}

// Pops the finished expression into the last-expression entry: 1, or 0 after 637.
int HandOver(cm_context* context) {
  cm_expr_entry* entry = cm_expr_pop(context);
  if (!entry) return 0;
  cm_set_last_expr(context, entry);
  return 1;
}

}  // namespace

int cm_primary_expr_reset(cm_context* context) {
  cm_reset_primary_expr(context);
  return 1;
}

int cm_assignlhs_expr(cm_context* context) {
  cm_last_expr(context)->is_lvalue = 1;
  context->assignment_target = 1;
  return 1;
}

int cm_expr_end(cm_context* context) {
  int result = 1;
  if (context->lvalue_count > 0) {
    if (!context->assignment_target) {
      result = cm_process_indir_attr_list(context);
      if (result == 1) result = HandOver(context);
    }
  } else {
    result = HandOver(context);
  }
  EndExpression(context);
  return result;
}

int cm_expr_check_indir_end(cm_context* context) {
  if (context->assignment_target) return 1;
  const int result = context->lvalue_count > 0 ? cm_process_indir_attr_list(context) : 1;
  context->flags &= CM_FLAGS_PERSISTENT;
  cm_reset_primary_expr(context);
  return result;
}

int cm_expr_end_sql(cm_context* context) {
  const bool lvalue = context->lvalue_count > 0 && !context->assignment_target;
  const bool popped = context->lvalue_count == 0 || lvalue;
  int result = cm_expr_end(context);
  if (result != 1) return result;
  cm_expr_entry* last = cm_last_expr(context);
  if (lvalue) last->type = RT_T_ANY;
  if (popped && !last->is_lvalue)
    return _cm_compiler_error(context, last->is_readonly ? kMessageReadonlyHostVariable : kMessageInvalidHostVariable);
  return result;
}

int cm_recover(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  while (state && !state->blocks.empty()) {
    RtFreeCodeSubBlock(context->session, static_cast<RtCodeBlock*>(context->current_code_block));
    cm_pop_code_block(context);
  }
  return cm_end_rvalue(context);
}
