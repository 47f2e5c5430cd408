// The translators and generators of each family of p-codes, which the translation table
// ties to the opcodes (gen_table.cpp). Translators take (state, entry, words, offset): words[0]
// is the opcode, words[n] its n-th operand word; generators take (state, node).
#pragma once

#include "codegen/cg_state.h"

#define CMGEN_TRANSLATOR(name) \
  int name(cmgen_state* state, cmgen_translation_entry* entry, const uint16_t* words, uint32_t offset)
#define CMGEN_GENERATOR(name) int name(cmgen_state* state, cmgenic_node* node)

// Shared stack operations and constants (gen_stack_ops.cpp).
CMGEN_TRANSLATOR(optrn_invalid);
CMGEN_TRANSLATOR(optrn_noop);
CMGEN_TRANSLATOR(optrn_op_pop2_push);
CMGEN_TRANSLATOR(optrn_op_pop_push);
CMGEN_TRANSLATOR(optrn_op_pop);
CMGEN_TRANSLATOR(optrn_add_node);
CMGEN_TRANSLATOR(optrn_conv_stackAt);
CMGEN_TRANSLATOR(optrn_push_const);
CMGEN_GENERATOR(opgen_null);
CMGEN_GENERATOR(opgen_noop);
CMGEN_GENERATOR(opgen_const);
CMGEN_GENERATOR(opgen_duplicate);
CMGEN_GENERATOR(opgen_duplicate_double);

// Arithmetic and numeric conversions (gen_arith.cpp).
CMGEN_GENERATOR(opgen_cmath);
CMGEN_GENERATOR(opgen_cor);
CMGEN_GENERATOR(opgen_cdivide);
CMGEN_GENERATOR(opgen_conv_cast);
CMGEN_GENERATOR(opgen_incr_decr);

// Decimals, the power operator and any values (gen_decimal.cpp).
CMGEN_GENERATOR(opgen_dec_math);
CMGEN_GENERATOR(opgen_convert_to_dec);
CMGEN_GENERATOR(opgen_convert_from_dec);
CMGEN_GENERATOR(opgen_dec_opassign);
CMGEN_GENERATOR(opgen_power);
CMGEN_GENERATOR(opgen_any_math);
CMGEN_GENERATOR(opgen_any_incr_decr);

// Variables and assignment (gen_variables.cpp).
CMGEN_TRANSLATOR(optrn_push_local_ref);
CMGEN_TRANSLATOR(optrn_assign_pop2);
CMGEN_TRANSLATOR(optrn_lvalue_expr);
CMGEN_TRANSLATOR(optrn_as_lvalue);
CMGEN_GENERATOR(opgen_push_local_var_ref);
CMGEN_GENERATOR(opgen_push_local_var_ref_lv);
CMGEN_GENERATOR(opgen_push_local_argref);
CMGEN_GENERATOR(opgen_push_local_argref_lv);
CMGEN_GENERATOR(opgen_assign);
CMGEN_GENERATOR(opgen_opassign);
CMGEN_GENERATOR(opgen_lvalue_expr);

// Returns, jumps and halt (gen_control.cpp).
CMGEN_TRANSLATOR(optrn_jump);
CMGEN_TRANSLATOR(optrn_store_return_val);
CMGEN_TRANSLATOR(optrn_return);
CMGEN_GENERATOR(opgen_jump);
CMGEN_GENERATOR(opgen_store_return_val);
CMGEN_GENERATOR(opgen_return);
CMGEN_GENERATOR(opgen_halt);
