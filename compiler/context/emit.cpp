// Linking stand-ins of cm_emit.h, filled in by the next commits.
#include "context/cm_emit.h"

#include "context/cm_context.h"

uint32_t cm_emit_op(cm_context*, RtCodeBlock*, uint32_t, uint32_t, uint32_t) { return 0xFFFF; }
uint32_t cm_emit_op3(cm_context*, RtCodeBlock*, uint32_t, uint32_t, uint32_t, uint32_t) { return 0xFFFF; }
uint32_t cm_emit_op4(cm_context*, RtCodeBlock*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0xFFFF; }
uint32_t cm_emit_op5(cm_context*, RtCodeBlock*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0xFFFF; }
uint32_t cm_emit_op_noline(cm_context*, RtCodeBlock*, uint32_t, uint32_t, uint32_t) { return 0xFFFF; }
int cm_emit3(cm_context*, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }
int cm_append_code_block(cm_context*, RtCodeBlock*, RtCodeBlock*, cm_expr_entry*, int) { return 1; }
void cm_noop_pcode_op(cm_context*, RtCodeBlock*, uint32_t) {}
int cm_overwrite_pcode(cm_context*, RtCodeBlock*, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }
void cm_fix_pcode_op(cm_context*, RtCodeBlock*, uint32_t, int, uint32_t) {}
int cm_xform_pcodes(cm_context*, RtCodeBlock*, int, int, void*) { return 1; }
int cm_process_indir_attr_list(cm_context*) { return 1; }
int cm_numeric_rank(cm_context*, uint32_t) { return 0; }
uint32_t cm_promote_numeric(cm_context*, int, int) { return 0xFFFF; }
int64_t cm_last_integer_constant(cm_context*) { return 0; }
const void* cm_step_constant(cm_context*, int*) { return nullptr; }
uint32_t cm_step_constant_type(cm_context*) { return 0xFFFF; }
int cm_push_int_constant(cm_context*, int32_t) { return 1; }
int cm_push_uint_constant(cm_context*, uint32_t) { return 1; }
int cm_push_byte_constant(cm_context*, uint32_t) { return 1; }
int cm_push_long_constant(cm_context*, int32_t) { return 1; }
int cm_push_ulong_constant(cm_context*, uint32_t) { return 1; }
int cm_push_real_constant(cm_context*, float) { return 1; }
int cm_push_double_constant(cm_context*, double) { return 1; }
int cm_push_longlong_constant(cm_context*, int64_t) { return 1; }
int cm_push_decimal_constant(cm_context*, const void*) { return 1; }
int cm_push_variable(cm_context*, uint32_t, int, uint32_t, uint32_t, int, uint32_t, const void*) { return 1; }
int cm_push_named_variable(cm_context*, const wchar_t*) { return 1; }
void cm_set_member_name(cm_context*, const wchar_t*) {}
