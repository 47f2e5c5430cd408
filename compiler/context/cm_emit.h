// The p-code emitter: the primitive editing operations of a code block (RtCodeBlock, an
// instruction stream of 16-bit words with its line blocks), the traced wrappers the
// grammar actions call, and the typed pushes of terminals.
//
// Positions are byte offsets of an instruction's opcode word. A block never grows past
// RT_PCODE_LIMIT bytes: an operation that would need its capacity plus one growth step
// beyond it fails and changes nothing. With code generation off the wrappers emit
// nothing (an emit answers 0), the replace and overwrite wrappers answer 1 and an append
// only pushes its expression entry back.
#pragma once

#include <stdint.h>

#include <vector>

struct cm_context;
struct cm_expr_entry;
struct RtCodeBlock;

#define CM_NO_LINE 0xFFFFu
#define CM_NO_POSITION 0xFFFFu

// The primitives.
// Appends one instruction (only its operand count of the operands is written) with a
// line block for `line` (CM_NO_LINE for none): its position, or CM_NO_POSITION at the
// limit.
uint32_t add_pcode(cm_context* context, RtCodeBlock* block, uint32_t line, uint32_t op, uint32_t a1, uint32_t a2,
                   uint32_t a3, uint32_t a4, uint32_t a5);
// Appends the code of `source` (its line blocks with `keepLines`, rebased): the new size,
// or CM_NO_POSITION at the limit.
uint32_t append_pcode(cm_context* context, RtCodeBlock* target, const RtCodeBlock* source, int keepLines);
// Replaces the instruction at `position`, moving the code behind it (and its line
// blocks, not jump operands) when the operand counts differ: 1, or 0 at the limit.
int replace_pcode(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1, uint32_t a2,
                  uint32_t a3, uint32_t a4, uint32_t a5);
// Writes an instruction over the one at `position` without moving anything: 1.
int overwrite_pcode(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1, uint32_t a2,
                    uint32_t a3, uint32_t a4, uint32_t a5);
// Turns the instruction at `position` into no-ops, one a word.
void cm_noop_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t position);
// Removes the instruction at `position`; jump targets and line blocks behind it move: 1.
int cm_remove_pcode(cm_context* context, RtCodeBlock* block, uint32_t position);
// Stores `value` in operand `operand` (1-5) of the instruction at `position`; C0194 for
// a position outside the block or a block without code.
void cm_fix_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t position, int operand, uint32_t value);
// The position of the instruction after the one at `position` in `block`.
uint32_t cm_next_pcode(const RtCodeBlock* block, uint32_t position);

// The wrappers: the position of the new instruction, 0 when no code is generated, or
// CM_NO_POSITION after C0111 for a full block.
uint32_t cm_emit_op(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2);
uint32_t cm_emit_op3(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3);
uint32_t cm_emit_op4(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3,
                     uint32_t a4);
uint32_t cm_emit_op5(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3,
                     uint32_t a4, uint32_t a5);
uint32_t cm_emit_op_noline(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2);
// Into the current code block: 1, or 0 on failure.
int cm_emit3(cm_context* context, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3);
// Appends an argument snippet and pushes its entry back with push_pos moved by the
// target's former size: 1, or 0 after C0111.
int cm_append_code_block(cm_context* context, RtCodeBlock* target, RtCodeBlock* source, cm_expr_entry* entry,
                         int keepLines);
// replace_pcode with its failure reported (C0111): 1 or 0.
int cm_overwrite_pcode(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1,
                       uint32_t a2);
int cm_replace_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1,
                        uint32_t a2, uint32_t a3);
// overwrite_pcode when code is generated: 1.
int cm_overwrite_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1,
                          uint32_t a2, uint32_t a3);

// The peephole transformer over a finished block: 1, or 0 when its table cannot be
// built. `useLines` transforms each line block on its own.
int cm_xform_pcodes(cm_context* context, RtCodeBlock* block, int analyze, int useLines, void* classEntry);
// Fields declared indirect. An access leaves the object's entry on the stack and the
// field pending; the end of the expression compiles the pending field into the call its
// read template names (its subscript template once subscripted; the bound template of
// an indirect array that is the first argument of LowerBound or UpperBound replaces
// that call's name), and an assignment into the call of its assign template with the
// value (the value's code in `value`, its entry in `valueNode`). cm_read_indirect reads
// the field before a dot or a call goes on with its value. Each gives 1, or the result
// of its message (624 no such template, 785 no assign template, 726 a template argument
// or a use the field's templates cannot express).
int cm_indirect_access(cm_context* context, const struct cm_expr_entry* object, uint32_t groupId, uint32_t classId,
                       uint32_t varId, const wchar_t* name);
int cm_process_indir_attr_list(cm_context* context);
int cm_read_indirect(cm_context* context);
int cm_assign_indirect(cm_context* context, RtCodeBlock* value, const struct cm_expr_entry* valueNode);
// A field the object's class does not declare, served by the class's dynamic templates:
// as cm_indirect_access, or -1 when the class has none.
int cm_dynamic_indirect_access(cm_context* context, const struct cm_expr_entry* object, const wchar_t* name);
// The subscripts of the pending field (their code blocks, which the field takes over:
// their places in `blocks` become null, and their entries): 1, or 726 for a field
// subscripted twice.
int cm_indirect_index(cm_context* context, std::vector<RtCodeBlock*>& blocks,
                      const std::vector<struct cm_expr_entry>& subscripts);
// A dot call of a function the object's class does not have, made through the class's
// call template with the call's arguments (`blocks`, which stay the caller's, and their
// entries): 1 with the call's result on the stack, the result of a message, or -1 when
// the class has no call template.
int cm_indirect_dot_call(cm_context* context, const struct cm_expr_entry* object, const wchar_t* name,
                         std::vector<RtCodeBlock*>& blocks, const std::vector<struct cm_expr_entry>& nodes);
// Drops the pending fields after 726 for a use of them the templates do not cover.
int cm_refuse_indirect(cm_context* context);

// Trace dumps of a block (category `category`): one instruction, the stream with its
// line blocks, the line blocks alone.
void cm_dump_pcode(uint32_t op, cm_context* context, uint32_t position, int category, const uint16_t* operands);
void cm_dump_pcode_stream(cm_context* context, const RtCodeBlock* block, int category);
void dbg_line_no(cm_context* context, int category, const RtCodeBlock* block);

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
int cm_push_variable(cm_context* context, uint32_t varId, int global, uint32_t type, uint32_t zero, int kind,
                     uint32_t groupId, const void* bounds);
// The variable `name` as the compiler itself names it (sqlca, message, hidden cursor
// variables, arguments by name): a name no scope declares is an any value.
int cm_push_named_variable(cm_context* context, const wchar_t* name);
// The variable `name` as a script writes it: a name no scope declares is reported at its
// line (Undefined variable, or found out of reach, or a type used as a variable), except
// in a compile of types, where it is an any value.
int cm_resolve_variable(cm_context* context, const wchar_t* name);
int cm_push_string_constant(cm_context* context, const wchar_t* text);
void cm_set_member_name(cm_context* context, const wchar_t* text);
