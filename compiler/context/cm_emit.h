// The code emitter and the typed pushes of terminals the declaration and statement actions
// use. Until p-code is generated the emitter accepts every instruction and stores none:
// an emit answers the block's (unchanged) length as the instruction's offset, and the
// terminal and operator actions push typed entries and emit nothing.
#pragma once

#include <stdint.h>

struct cm_context;
struct cm_expr_entry;
struct RtCodeBlock;

// Offset of the new instruction, or 0xFFFF (after C0111) for a full block.
uint32_t cm_emit_op(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2);
uint32_t cm_emit_op3(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2,
                     uint32_t a3);
uint32_t cm_emit_op4(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2,
                     uint32_t a3, uint32_t a4);
uint32_t cm_emit_op5(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2,
                     uint32_t a3, uint32_t a4, uint32_t a5);
uint32_t cm_emit_op_noline(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1,
                           uint32_t a2);
// Into the current code block: 1, or 0 on failure.
int cm_emit3(cm_context* context, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3);
int cm_append_code_block(cm_context* context, RtCodeBlock* target, RtCodeBlock* source,
                         cm_expr_entry* entry, int keepLines);
void cm_noop_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t offset);
int cm_overwrite_pcode(cm_context* context, RtCodeBlock* block, uint32_t offset, uint32_t op,
                       uint32_t a1, uint32_t a2);
void cm_fix_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t offset, int operand,
                     uint32_t value);
int cm_xform_pcodes(cm_context* context, RtCodeBlock* block, int trace, int mode, void* classEntry);
// Completes a pending indirect-attribute lvalue: 1.
int cm_process_indir_attr_list(cm_context* context);

// Numeric promotion: the row of a numeric type (-1 for none) and the common type of two rows.
int cm_numeric_rank(cm_context* context, uint32_t type);
uint32_t cm_promote_numeric(cm_context* context, int row1, int row2);

// Constants delivered by the grammar's constant actions.
int64_t cm_last_integer_constant(cm_context* context);
// The last numeric constant (its type in `type`, may be null) and its sign (+1 / -1).
const void* cm_step_constant(cm_context* context, int* sign);
uint32_t cm_step_constant_type(cm_context* context);

// Typed pushes of constants and variables (1, or 0 on failure).
int cm_push_int_constant(cm_context* context, int32_t value);
int cm_push_uint_constant(cm_context* context, uint32_t value);
int cm_push_byte_constant(cm_context* context, uint32_t value);
int cm_push_long_constant(cm_context* context, int32_t value);
int cm_push_ulong_constant(cm_context* context, uint32_t value);
int cm_push_real_constant(cm_context* context, float value);
int cm_push_double_constant(cm_context* context, double value);
int cm_push_longlong_constant(cm_context* context, int64_t value);
int cm_push_decimal_constant(cm_context* context, const void* value);
int cm_push_variable(cm_context* context, uint32_t varId, int global, uint32_t type, uint32_t zero,
                     int kind, uint32_t groupId, const void* bounds);
int cm_push_named_variable(cm_context* context, const wchar_t* name);
void cm_set_member_name(cm_context* context, const wchar_t* text);
