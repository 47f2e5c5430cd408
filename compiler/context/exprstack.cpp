// Linking stand-ins of cm_exprstack.h, filled in by the next commits.
#include "context/cm_exprstack.h"

#include "context/cm_context.h"

int cm_expr_push(cm_context*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const void*, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }
int cm_expr_push_typed(cm_context*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const void*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }
int cm_expr_push_entry(cm_context*, const cm_expr_entry*) { return 1; }
cm_expr_entry* cm_expr_pop(cm_context*) { return nullptr; }
cm_expr_entry* cm_expr_peek(cm_context*, int) { return nullptr; }
int cm_expr_depth(const cm_context*) { return 0; }
cm_expr_entry* cm_last_expr(cm_context*) { return nullptr; }
void cm_set_last_expr(cm_context*, const cm_expr_entry*) {}
RtCodeBlock* cm_push_code_block(cm_context*) { return nullptr; }
int cm_pop_code_block(cm_context*) { return 1; }
int cm_push_expr_context(cm_context*) { return 1; }
int cm_pop_expr_context(cm_context*) { return 1; }
void cm_restore_expr_flags(cm_context*) {}
int cm_expr_context_depth(const cm_context*) { return 0; }
void cm_set_last_lvalue_op(cm_context*, uint32_t) {}
void cm_reset_last_lvalue_op(cm_context*) {}
uint32_t cm_get_last_lvalue_op(cm_context*) { return 0xFFFF; }
void cm_set_expr_qualifier(cm_context*, uint32_t) {}
uint32_t cm_get_expr_qualifier(cm_context*) { return 0xFFFF; }
int cm_begin_rvalue(cm_context*) { return 1; }
int cm_end_rvalue(cm_context*) { return 1; }
int cm_expr_start(cm_context*) { return 1; }
void cm_reset_primary_expr(cm_context*) {}
int cm_expr_stack_init(cm_context*) { return 1; }
void cm_expr_stack_free(cm_context*) {}
