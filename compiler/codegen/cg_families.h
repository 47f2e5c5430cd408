// The translators and generators of each family of p-codes, which the translation table
// ties to the opcodes (gen_table.cpp). Translators take (state, entry, words, offset): words[0]
// is the opcode, words[n] its n-th operand word; generators take (state, node).
#pragma once

#include "codegen/cg_state.h"

#define CMGEN_TRANSLATOR(name) \
  int name(cmgen_state* state, cmgen_translation_entry* entry, const uint16_t* words, uint32_t offset)
#define CMGEN_GENERATOR(name) int name(cmgen_state* state, cmgenic_node* node)

// What the translators and generators of every family share.
// The 32-bit operand that starts at word n (low word first).
inline uint32_t cmgen_long(const uint16_t* words, int n) {
  return words[n] | (static_cast<uint32_t>(words[n + 1]) << 16);
}
// Stops the routine: the instruction at `offset` finds too few values on the stack; 0.
int cmgen_tooFewValues(cmgen_state* state, const cmgen_translation_entry* entry, uint32_t offset);
// A temporary's assignment for the node: `value()` writes the value, `null()` its null flag.
template <typename Value, typename Null>
void cmgen_assignTemp(cmgen_state* state, cmgenic_node* node, int indent, Value value, Null null) {
  cmgen_startTempAssignForNode(state, node, indent);
  value();
  cmgen_middleTempAssignForNode(state, node, indent);
  null();
  cmgen_endTempAssignForNode(state, node, indent);
}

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

// Try blocks, their catch clauses and the subroutine that runs a finally part (gen_control.cpp).
CMGEN_TRANSLATOR(optrn_push_try);
CMGEN_TRANSLATOR(optrn_pop_try);
CMGEN_TRANSLATOR(optrn_catch_exception);
CMGEN_TRANSLATOR(optrn_gosub);
CMGEN_TRANSLATOR(optrn_return_sub);
CMGEN_GENERATOR(opgen_push_try);
CMGEN_GENERATOR(opgen_pop_try);
CMGEN_GENERATOR(opgen_catch_exception);
CMGEN_GENERATOR(opgen_gosub);
CMGEN_GENERATOR(opgen_return_sub);

// Comparisons through run-time functions (gen_compare.cpp).
CMGEN_TRANSLATOR(optrn_fn_based_relop);
CMGEN_TRANSLATOR(optrn_eq_array_or_obj);
CMGEN_GENERATOR(opgen_fn_based_relop);
CMGEN_GENERATOR(opgen_eq_array_or_obj);
CMGEN_GENERATOR(opgen_datetime_eq);
CMGEN_GENERATOR(opgen_datetime_relop);

// Calls, the result register and the object the routine runs for (gen_calls.cpp).
// Gives a call node its n arguments, the top n values of the node stack (not popped): 0
// when the stack holds fewer.
int cmgen_processCallArguments(cmgen_state* state, cmgenic_node* node, uint32_t n);
CMGEN_TRANSLATOR(optrn_push_func_class);
CMGEN_TRANSLATOR(optrn_eventcall);
CMGEN_TRANSLATOR(optrn_dotcall);
CMGEN_TRANSLATOR(optrn_classcall);
CMGEN_TRANSLATOR(optrn_push_result);
CMGEN_TRANSLATOR(optrn_pop_n_times);
CMGEN_TRANSLATOR(optrn_push_this);
CMGEN_GENERATOR(opgen_push_func_class);
CMGEN_GENERATOR(opgen_eventcall);
CMGEN_GENERATOR(opgen_dotcall);
CMGEN_GENERATOR(opgen_classcall);
CMGEN_GENERATOR(opgen_push_register);
CMGEN_GENERATOR(opgen_push_this);

// Releases of stacked values after a call (gen_stack_ops.cpp).
CMGEN_TRANSLATOR(optrn_free_node_n);
CMGEN_GENERATOR(opgen_free_node_n);
CMGEN_GENERATOR(opgen_free_ref_pak_n);
CMGEN_GENERATOR(opgen_free_inv_meth_args);

// Intrinsic functions (gen_intrinsics.cpp).
CMGEN_TRANSLATOR(optrn_intrin_pop_push);
CMGEN_TRANSLATOR(optrn_intrin_pop2_push);
CMGEN_GENERATOR(opgen_intrinsic_xform);
CMGEN_GENERATOR(opgen_intrinsic_int);
CMGEN_GENERATOR(opgen_exp);
CMGEN_GENERATOR(opgen_rand);
CMGEN_GENERATOR(opgen_isnull);
CMGEN_GENERATOR(opgen_inthi_low);
CMGEN_GENERATOR(opgen_ceiling);
CMGEN_GENERATOR(opgen_intrinsic_minmax);
CMGEN_GENERATOR(opgen_intrinsic_mod1);
CMGEN_GENERATOR(opgen_intrinsic_mod2);
CMGEN_GENERATOR(opgen_asc);
CMGEN_GENERATOR(opgen_fact);
CMGEN_GENERATOR(opgen_isdatetime);
CMGEN_GENERATOR(opgen_isnumber);
CMGEN_GENERATOR(opgen_isvalid);
CMGEN_GENERATOR(opgen_upper_lower);
CMGEN_GENERATOR(opgen_len);
CMGEN_GENERATOR(opgen_positiveMathFunction);

// Strings, blobs and any-value conversions (gen_strings.cpp).
CMGEN_TRANSLATOR(optrn_cat);
CMGEN_TRANSLATOR(optrn_cat_pop);
CMGEN_TRANSLATOR(optrn_blob);
CMGEN_GENERATOR(opgen_cat);
CMGEN_GENERATOR(opgen_conv_any_math);
CMGEN_GENERATOR(opgen_conv_any_string);
CMGEN_GENERATOR(opgen_conv_any_binary);
CMGEN_GENERATOR(opgen_conv_any_exact);
CMGEN_GENERATOR(opgen_conv_any_enum);
CMGEN_GENERATOR(opgen_str_to_char);
CMGEN_GENERATOR(opgen_char_to_str);
CMGEN_GENERATOR(opgen_array_to_string);
CMGEN_GENERATOR(opgen_string_to_array);
CMGEN_GENERATOR(opgen_blob);

// Typed nulls, duplicates of stacked values (gen_stack_ops.cpp).
CMGEN_TRANSLATOR(optrn_push);
CMGEN_TRANSLATOR(optrn_dup_stacked_lvalue);
CMGEN_GENERATOR(opgen_push_null);
CMGEN_GENERATOR(opgen_dup_stacked_lvalue);
CMGEN_GENERATOR(opgen_duplicate_any);
CMGEN_GENERATOR(opgen_duplicate_longlong);

// Enclosing objects, creation and destruction (gen_objects.cpp).
CMGEN_TRANSLATOR(optrn_push_parent);
CMGEN_TRANSLATOR(optrn_new);
CMGEN_TRANSLATOR(optrn_new_using);
CMGEN_GENERATOR(opgen_push_parent);
CMGEN_GENERATOR(opgen_push_nth_parent);
CMGEN_GENERATOR(opgen_new);
CMGEN_GENERATOR(opgen_new_local);
CMGEN_GENERATOR(opgen_new_using);
CMGEN_GENERATOR(opgen_destroy);
CMGEN_TRANSLATOR(optrn_conv_stackAt_object);
CMGEN_GENERATOR(opgen_conv_any_object);

// Embedded SQL statements (gen_sql.cpp).
CMGEN_TRANSLATOR(optrn_db_only_transaction);
CMGEN_TRANSLATOR(optrn_db_trans_first);
CMGEN_TRANSLATOR(optrn_db_trans_last);
CMGEN_TRANSLATOR(optrn_db_with_description);
CMGEN_TRANSLATOR(optrn_db_open_exec);
CMGEN_TRANSLATOR(optrn_db_blob);
CMGEN_TRANSLATOR(optrn_db_close);
CMGEN_TRANSLATOR(optrn_db_exec_immed);
CMGEN_TRANSLATOR(optrn_db_prepare);
CMGEN_TRANSLATOR(optrn_db_select);
CMGEN_GENERATOR(opgen_db_only_transaction);
CMGEN_GENERATOR(opgen_db_common);
CMGEN_GENERATOR(opgen_db_with_description);
CMGEN_GENERATOR(opgen_db_open_exec);
CMGEN_GENERATOR(opgen_db_blob);
CMGEN_GENERATOR(opgen_db_close);
CMGEN_GENERATOR(opgen_db_exec_immed);
CMGEN_GENERATOR(opgen_db_prepare);
CMGEN_GENERATOR(opgen_db_select);

// Embedded groups (gen_sql.cpp).
CMGEN_TRANSLATOR(optrn_enter_embedded);
CMGEN_TRANSLATOR(optrn_exit_embedded);
CMGEN_GENERATOR(opgen_enter_embedded);
CMGEN_GENERATOR(opgen_exit_embedded);

// Arrays (gen_arrays.cpp).
CMGEN_TRANSLATOR(optrn_arraylist);
CMGEN_TRANSLATOR(optrn_xform_to_bounded);
CMGEN_TRANSLATOR(optrn_xform_to_unbounded);
CMGEN_TRANSLATOR(optrn_array_bound_info);
CMGEN_TRANSLATOR(optrn_array_bound);
CMGEN_TRANSLATOR(optrn_array_calc_simple_bound);
CMGEN_TRANSLATOR(optrn_array_calc_complex_bound);
CMGEN_TRANSLATOR(optrn_index);
CMGEN_GENERATOR(opgen_arraylist_unbounded);
CMGEN_GENERATOR(opgen_arraylist_bounded);
CMGEN_GENERATOR(opgen_xform_to_bounded);
CMGEN_GENERATOR(opgen_xform_to_unbounded);
CMGEN_GENERATOR(opgen_array_bound);
CMGEN_GENERATOR(opgen_array_calc_simple_bound);
CMGEN_GENERATOR(opgen_array_calc_complex_bound);
CMGEN_GENERATOR(opgen_index);
CMGEN_GENERATOR(opgen_index_lv);

// Fields of objects, shared and global variables, and throw (gen_fields.cpp).
CMGEN_TRANSLATOR(optrn_field_reference);
CMGEN_TRANSLATOR(optrn_dot);
CMGEN_TRANSLATOR(optrn_throw_exception);
CMGEN_GENERATOR(opgen_dot);
CMGEN_GENERATOR(opgen_dot_lv);
CMGEN_GENERATOR(opgen_throw_exception);
CMGEN_TRANSLATOR(optrn_push_shared);
CMGEN_TRANSLATOR(optrn_push_global);
CMGEN_GENERATOR(opgen_push_var_ref);
CMGEN_GENERATOR(opgen_push_var_ref_lv);
CMGEN_TRANSLATOR(optrn_dot_fld_update_index_rp);
CMGEN_GENERATOR(opgen_dot_fld_update_index_rp);
CMGEN_TRANSLATOR(optrn_string_to_bounded_array);
CMGEN_GENERATOR(opgen_string_to_bounded_array);
