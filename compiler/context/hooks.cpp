// The least versions of the code-building parts' entry points (see cm_hooks.h).
#include "context/cm_hooks.h"

#include "context/cm_context.h"
#include "scanner/lx_scanner.h"

// Supplies hook entry points whose bodies are empty or return a fixed zero or null, except
// cm_reset_parse_state, which selects class scope and then resets the scanner, declaration and
// expression state in that order.
void cm_begin_compile(cm_context*) {}

void cm_reset_parse_state(cm_context* context) {
  cm_set_class_scope(context);
  lx_begin(context);
  cm_reset_declaration_state(context);
  cm_expr_stack_reset(context);
}

void cm_reset_grammar_state(cm_context*) {}
void cm_reset_name_tables(cm_context*) {}
void cm_reset_class_level(cm_context*) {}

void cm_mark_error_position(cm_context*) {}

int cm_find_eval_variable(cm_context*, void*, const wchar_t*, uint32_t*) { return 0; }

void* cm_describe_statement_worker(cm_context*, const wchar_t*, uint32_t*, uint16_t) { return nullptr; }
