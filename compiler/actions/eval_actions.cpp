// Grammar actions of the bracketed evaluation form "[ type name = expression ]", which
// only an expression evaluation in the debugger's frame may use.
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"

int cm_start_eval_in_current_context(cm_context* context) {
  if (context->routine_kind.expression_evaluation) return 1;
  return _cm_compiler_error(context, CM_MSG_UNEXPECTED_BRACKET);
}

int cm_end_eval_in_current_context(cm_context*) { return 1; }
