// The expression machinery of the grammar actions: the stack of expression entries, the
// last-expression entry a finished expression is handed over in, the stack of code
// blocks sub-expressions compile into, and the expression contexts nested expressions
// (arguments, subscripts, array lists, initial values) save and restore.
//
// Everything lives in the compiler context (also the last-expression entry and the last
// lvalue operation), so a nested compile saves and restores it with the context. Every
// pop is checked: an empty stack reports 637 and gives null, and the action fails.
#pragma once

#include <stdint.h>

struct cm_context;
struct RtCodeBlock;

// The no-operation code of the p-code: also "no operation yet" in an entry.
#define CM_OP_NONE 292
// The flag bits that survive expression resets and context restores.
#define CM_FLAGS_PERSISTENT 0x7B800u
// Flag bits of the expression machinery.
#define CM_FLAG_PRIMARY_START 0x200u
#define CM_FLAG_KEEP_ON_RESTORE 0x400u
#define CM_FLAG_GLOBAL_NAME 0x4000u

// One expression entry: 18 32-bit words copied by value.
struct cm_expr_entry {
  uint32_t type;         // 0: type id in the low 16 bits
  uint32_t group;        // 1: class group id of a class type (0xFFFF none)
  uint32_t is_lvalue;    // 2: denotes an assignable place
  uint32_t is_array;     // 3
  uint32_t is_readonly;  // 4: a constant or read-only variable
  uint32_t access;       // 5: access word (bit 0 write restricted, bits 6-7 write level)
  const void* bounds;    // 6: bounds descriptor of an array
  uint32_t arg_kind;     // 7: argument kind (3 a READONLY argument)
  uint32_t has_push;     // 8
  uint32_t push_pos;     // 9: code position of the push
  uint32_t last_op;      // 10: operator kind (CM_OP_NONE, 39 dot, 40 index, 41 call, 46 list)
  uint32_t var_class;    // 11: declaring class (0xC000 none)
  uint32_t var_index;    // 12: variable id (0xFFFF none)
  uint32_t readable;     // 13
  uint32_t fetch_op;     // 14: CM_OP_NONE
  uint32_t var_group;    // 15: group of the variable (0xFFFF none)
  uint32_t ref_kind;     // 16: reference kind (39/40 through a class)
  uint32_t by_ref;       // 17
};
static_assert(sizeof(void*) != 4 || sizeof(cm_expr_entry) == 72, "an entry is 18 words");

// Pushes (1, or 0 when memory runs out, after message 627).
int cm_expr_push(cm_context* context, uint32_t type, uint32_t group, uint32_t isArray, uint32_t access,
                 uint32_t isLvalue, const void* bounds, uint32_t isReadonly, uint32_t argKind, uint32_t hasPush,
                 uint32_t pushPos);
int cm_expr_push_typed(cm_context* context, uint32_t type, uint32_t group, uint32_t isArray, uint32_t access,
                       uint32_t isLvalue, const void* bounds, uint32_t isReadonly, uint32_t argKind, uint32_t hasPush,
                       uint32_t pushPos, uint32_t lastOp, uint32_t varClass, uint32_t varIndex);
int cm_expr_push_entry(cm_context* context, const cm_expr_entry* entry);
// The popped entry (valid until the next push), or null after message 637.
cm_expr_entry* cm_expr_pop(cm_context* context);
// The entry `depth` places below the top (0 top), or null after message 637.
cm_expr_entry* cm_expr_peek(cm_context* context, int depth);
int cm_expr_depth(const cm_context* context);

cm_expr_entry* cm_last_expr(cm_context* context);
void cm_set_last_expr(cm_context* context, const cm_expr_entry* entry);

// Code blocks: the new current block (null after 627), and back to the stacked one
// (0 after 637 when none is stacked).
RtCodeBlock* cm_push_code_block(cm_context* context);
int cm_pop_code_block(cm_context* context);

// Expression contexts (1, or 0 after a message).
int cm_push_expr_context(cm_context* context);
int cm_pop_expr_context(cm_context* context);
void cm_restore_expr_flags(cm_context* context);
int cm_expr_context_depth(const cm_context* context);

// The lvalue stack of the assignment actions (items of eight words; 1, or 0 after a
// message) and the pairs of name texts of the innermost expression context (texts in
// the temporary sub-pool, freed with the context). Pops of an empty stack give null
// after 637.
struct cm_lvalue_item;
int cm_push_lvalue(cm_context* context, const cm_lvalue_item* item);
cm_lvalue_item* cm_pop_lvalue(cm_context* context);
cm_lvalue_item* cm_top_lvalue(cm_context* context);
int cm_push_name(cm_context* context, wchar_t* text, wchar_t* qualifier);
wchar_t* cm_pop_name(cm_context* context, wchar_t** qualifier);

void cm_set_last_lvalue_op(cm_context* context, uint32_t code);
void cm_reset_last_lvalue_op(cm_context* context);
uint32_t cm_get_last_lvalue_op(cm_context* context);
void cm_set_expr_qualifier(cm_context* context, uint32_t value);
uint32_t cm_get_expr_qualifier(cm_context* context);

int cm_begin_rvalue(cm_context* context);
int cm_end_rvalue(cm_context* context);
int cm_expr_start(cm_context* context);
// The primary-expression reset the grammar action of that name runs.
void cm_reset_primary_expr(cm_context* context);

// Creation (once per context) and per-compile emptying; cm_expr_stack_reset is in
// cm_hooks.h.
int cm_expr_stack_init(cm_context* context);
void cm_expr_stack_free(cm_context* context);

// The same services under the names other parts of the compiler use.
inline int cm_push_expr(cm_context* c, uint32_t type, uint32_t group, uint32_t isArray, uint32_t access,
                        uint32_t isLvalue, const void* bounds, uint32_t isConstant, uint32_t argKinds, uint32_t hasPush,
                        uint32_t pushPos) {
  return cm_expr_push(c, type, group, isArray, access, isLvalue, bounds, isConstant, argKinds, hasPush, pushPos);
}
inline int cm_push_expr_full(cm_context* c, uint32_t type, uint32_t group, uint32_t isArray, uint32_t access,
                             uint32_t isLvalue, const void* bounds, uint32_t isConstant, uint32_t argKinds,
                             uint32_t hasPush, uint32_t pushPos, uint32_t lastOp, uint32_t varClass,
                             uint32_t varIndex) {
  return cm_expr_push_typed(c, type, group, isArray, access, isLvalue, bounds, isConstant, argKinds, hasPush, pushPos,
                            lastOp, varClass, varIndex);
}
inline int cm_push_expr_all(cm_context* c, const cm_expr_entry* e) { return cm_expr_push_entry(c, e); }
inline int cm_push_expr_copy(cm_context* c, const cm_expr_entry* e) { return cm_expr_push_entry(c, e); }
inline cm_expr_entry* cm_pop_expr(cm_context* c) { return cm_expr_pop(c); }
inline cm_expr_entry* cm_peek_expr(cm_context* c, int depth) { return cm_expr_peek(c, depth); }
inline cm_expr_entry* cm_current_expr(cm_context* c) { return cm_last_expr(c); }
inline void cm_set_current_expr(cm_context* c, const cm_expr_entry* e) { cm_set_last_expr(c, e); }
inline RtCodeBlock* cm_push_buffer(cm_context* c) { return cm_push_code_block(c); }
inline int cm_pop_buffer(cm_context* c) { return cm_pop_code_block(c); }
inline int cm_open_arg_frame(cm_context* c) { return cm_push_expr_context(c); }
inline int cm_close_arg_frame(cm_context* c) { return cm_pop_expr_context(c); }
inline void cm_refresh_arg_frame(cm_context* c) { cm_restore_expr_flags(c); }
