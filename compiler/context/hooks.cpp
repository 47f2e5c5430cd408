// The least versions of the code-building parts' entry points (see cm_hooks.h).
#include "context/cm_hooks.h"

#include "context/cm_context.h"
#include "scanner/lx_scanner.h"

namespace {

// Declarations go to the class (1) or to the routine scope of an evaluation (0).
bool g_classScope = true;

}  // namespace

void cm_begin_compile(cm_context*) {}
void cm_end_compile(cm_context*) {}

void cm_reset_parse_state(cm_context* context) {
  lx_begin(context);
  cm_reset_declaration_state(context);
  cm_expr_stack_reset(context);
}

void cm_expr_stack_reset(cm_context* context) {
  if (!context) return;
  context->expression_count = 0;
  context->rvalue_flag = 0;
  context->lvalue_count = 0;
  context->code_block_count = 0;
  context->current_code_block = nullptr;
}

void cm_reset_array_bounds(cm_context*) {}
void cm_reset_grammar_state(cm_context*) {}
void cm_reset_name_tables(cm_context*) {}
void cm_reset_class_level(cm_context*) {}

void cm_set_routine_scope(cm_context*) { g_classScope = false; }
void cm_set_class_scope(cm_context*) { g_classScope = true; }
int cm_in_class_scope(cm_context*) { return g_classScope ? 1 : 0; }

void cm_mark_error_position(cm_context*) {}

void* cm_preproc_create(cm_context*) { return nullptr; }
void cm_preproc_destroy(cm_context*, void*) {}

int cm_find_eval_variable(cm_context*, void*, const wchar_t*, uint32_t*) { return 0; }

void* cm_describe_statement_worker(cm_context*, const wchar_t*, uint32_t*, uint16_t) { return nullptr; }
