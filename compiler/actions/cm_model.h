// What the declaration and statement actions ask of the class model, the expression
// machinery and the p-code emitter, in the terms the actions use. Each call is a short
// sequence of run-time or expression-service calls on the context's session, group and
// current class; lookups answer CM_NO_CLASS or CM_NO_ID for "not found".
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "actions/cm_decl.h"

struct cm_expr_entry;

struct cm_context;

// Instructions the control and exception statements share: jumps (target in operand
// 1), the call of a FINALLY block and the pop of an exception frame.
constexpr int kJumpFalse = 3;
constexpr int kJump = 4;
constexpr int kPopFrame = 486;
constexpr int kCallFinally = 489;

// A routine or prototype as the class model takes it.
struct cm_routine_decl {
  std::wstring name;
  bool event = false;
  uint16_t return_type = CM_TYPE_NONE;
  const std::vector<cm_argument>* arguments = nullptr;
  const std::vector<uint16_t>* throws = nullptr;
  int library_kind = 0;  // 0 none, 2 LIBRARY, 4 RPCFUNC, 5 SYSTEM LIBRARY, 6 native
  std::wstring library;
  std::wstring alias;
  int mode = 0;  // 0 plain, 1 instance or appended prototype block, 2 forward prototypes
  int access = CM_ACCESS_PUBLIC;
  bool obsolete = false;
  bool rpc = false;
  uint16_t event_token = CM_NO_ID;
  bool external_event = false;
  int alignment = 0;
  // Filled by the lookups that give a prototype back.
  std::vector<cm_argument> found_arguments;
  std::vector<uint16_t> found_throws;
};

// Types and classes.
uint16_t cm_model_simple_type(const wchar_t* name);
uint16_t cm_model_find_type(cm_context* context, const wchar_t* name);
uint16_t cm_model_find_nested_type(cm_context* context, const wchar_t* outer, const wchar_t* name);
bool cm_model_strict(cm_context* context);
int cm_model_class_precision(cm_context* context, uint16_t type);
int cm_model_type_category(uint16_t type);
std::wstring cm_model_type_name(cm_context* context, uint16_t type);
std::wstring cm_model_type_name_in_group(cm_context* context, uint16_t type, uint16_t group);
std::wstring cm_model_class_name(cm_context* context, uint16_t classId);
const wchar_t* cm_model_class_name_text(cm_context* context, uint16_t classId);
bool cm_model_is_enumerated(cm_context* context, uint16_t type);
bool cm_model_is_descendant(cm_context* context, uint16_t type, uint16_t ofClass);
bool cm_model_is_local_class(cm_context* context, uint16_t type);

bool cm_model_is_system_group(cm_context* context);
bool cm_model_is_application_group(cm_context* context);
bool cm_model_is_structure(cm_context* context, uint16_t type);
bool cm_model_is_local_structure_of(cm_context* context, uint16_t type, uint16_t ofClass, const wchar_t* written);
bool cm_model_is_autoinstantiated(cm_context* context, uint16_t type);
bool cm_model_inherits_from_system(cm_context* context, uint16_t type, uint16_t systemCode);
bool cm_model_class_derives_from_code(cm_context* context, uint16_t classId, uint16_t systemCode);
bool cm_model_is_same_or_ancestor(cm_context* context, uint16_t ancestor, uint16_t ancestorGroup, uint16_t type,
                                  uint16_t typeGroup);
bool cm_model_is_system_ancestor(cm_context* context, uint16_t systemCode, uint16_t type, uint16_t typeGroup);
uint16_t cm_model_plain_class_ancestor(cm_context* context, uint16_t classId);
uint16_t cm_model_import_class(cm_context* context, uint16_t group, uint16_t type);
// The class type of an assignment's left side as the current group names it (with the
// current group's id) when it is a class of another group.
void cm_model_remap_left_type(cm_context* context, cm_expr_info& left);
int cm_model_storage_class(cm_context* context, uint16_t type);
int cm_model_element_flags(cm_context* context, uint16_t type);

// Class entries and type declarations.
uint32_t cm_model_add_entry(cm_context* context, const wchar_t* name, int kind, int flags);
uint32_t cm_model_find_entry(cm_context* context, const wchar_t* name);
uint32_t cm_model_declare_type(cm_context* context, const wchar_t* name, int scope, int kind, uint16_t parent,
                               uint16_t within, bool autoinstantiate, bool global);
void cm_model_note_parent(cm_context* context, uint16_t parent, bool global);
bool cm_model_finish_type(cm_context* context, uint16_t classId, const wchar_t* name, bool global,
                          const std::vector<std::wstring>& descriptors);
bool cm_model_add_enum_value(cm_context* context, uint16_t classId, const wchar_t* name, bool valued, int32_t value);
bool cm_model_finish_enumeration(cm_context* context, uint16_t classId, const std::vector<std::wstring>& descriptors);
void cm_model_open_for_append(cm_context* context, uint16_t classId);
int cm_model_end_append(cm_context* context, uint16_t classId, bool generateCode);
bool cm_model_open_prototypes(cm_context* context, uint16_t classId, bool append);
void cm_model_commit_scripts(cm_context* context, uint16_t classId);
void cm_model_set_namespace(cm_context* context, const wchar_t* name);
bool cm_model_add_using(cm_context* context, const wchar_t* name);
uint32_t cm_model_add_text(cm_context* context, const wchar_t* text);
uint32_t cm_model_add_bounds(cm_context* context, const cm_bounds& bounds);
uint32_t cm_model_add_template_arguments(cm_context* context, const std::vector<cm_template_argument>& arguments);
int32_t cm_model_last_integer(cm_context* context);

// Variables and members.
uint16_t cm_model_declare_class_variable(cm_context* context, const wchar_t* name, uint32_t flags, int constant,
                                         uint16_t type, const cm_bounds* bounds, bool* overflow);
uint16_t cm_model_declare_local(cm_context* context, const wchar_t* name, uint32_t flags, int readOnly, uint16_t type,
                                const cm_bounds* bounds, bool* overflow);
uint16_t cm_model_declare_external(cm_context* context, const wchar_t* name, uint16_t type, uint32_t flags,
                                   const cm_bounds* bounds);
bool cm_model_register_global_variable(cm_context* context, const wchar_t* name, uint16_t type, uint16_t id);
bool cm_model_is_argument(cm_context* context, const wchar_t* name);
void cm_model_set_variable_blob_length(cm_context* context, uint16_t id, int32_t length);
uint16_t cm_model_declare_field(cm_context* context, uint16_t classId, const wchar_t* name, uint32_t flags,
                                uint32_t modifiers, uint16_t type, const cm_bounds* bounds, int* duplicateKind,
                                bool* overflow);
void cm_model_set_member_blob_length(cm_context* context, uint16_t classId, uint16_t member, int32_t length);
void cm_model_apply_field_descriptors(cm_context* context, uint16_t classId, uint16_t member,
                                      const std::vector<std::wstring>& descriptors);
bool cm_model_set_indirect_templates(cm_context* context, uint16_t classId, uint16_t member,
                                     const std::vector<cm_template>& templates);
bool cm_model_set_dynamic_templates(cm_context* context, uint16_t classId, const std::vector<cm_template>& templates);
uint16_t cm_model_variable_type(cm_context* context, uint16_t id, bool classLevel);
uint16_t cm_model_member_type(cm_context* context, uint16_t classId, uint16_t member);
int cm_model_check_conflict(cm_context* context, const wchar_t* name, int extra, int mode);
void cm_model_begin_variable_block(cm_context* context, int kind);
cm_bounds cm_model_pending_bounds(cm_context* context);

// Routines.
uint16_t cm_model_find_script(cm_context* context, uint16_t classId, const cm_routine_decl& decl);
uint16_t cm_model_declare_routine(cm_context* context, uint16_t classId, const cm_routine_decl& decl);
uint16_t cm_model_declare_prototype(cm_context* context, uint16_t classId, const cm_routine_decl& decl, bool* existed);
bool cm_model_same_event_prototype(cm_context* context, uint16_t classId, uint16_t script, const cm_routine_decl& decl);
// Whether a declared routine calls what `decl` names: the same binding kind, library
// (letter case aside) and alias (exact: it names a routine outside the language).
bool cm_model_same_binding(cm_context* context, uint16_t classId, uint16_t script, const cm_routine_decl& decl);
void cm_model_replace_event_arguments(cm_context* context, uint16_t classId, uint16_t script,
                                      const cm_routine_decl& decl);
bool cm_model_find_event_prototype(cm_context* context, uint16_t classId, const std::wstring& name,
                                   cm_routine_decl& found);
bool cm_model_event_token_prototype(cm_context* context, uint16_t token, cm_routine_decl& found);
int cm_model_event_token_id(const wchar_t* token);
int cm_model_check_against_ancestor(cm_context* context, uint16_t classId, const cm_routine_decl& decl);
void cm_model_apply_routine_descriptors(cm_context* context, uint16_t classId, uint16_t script,
                                        const std::vector<std::wstring>& routine,
                                        const std::vector<std::pair<int, std::vector<std::wstring>>>& arguments);
bool cm_model_open_body(cm_context* context, uint16_t classId, uint16_t script);
// A found script gets its body (made, or the existing one reused) and its throws list.
void cm_model_prepare_found_body(cm_context* context, uint16_t classId, uint16_t script,
                                 const std::vector<uint16_t>& throws);
bool cm_model_register_global_function(cm_context* context, const wchar_t* name, uint16_t classId, uint16_t script);
bool cm_model_end_script_declarations(cm_context* context);
void cm_model_compiler_reset(cm_context* context);
std::vector<uint16_t> cm_model_script_throws(cm_context* context);
void cm_model_mark_group_uses_exceptions(cm_context* context);

// Expressions and code.
cm_expr_info cm_model_last_expr(cm_context* context);
cm_expr_info cm_model_top_expr(cm_context* context);
cm_saved_expr cm_model_save_last_expr(cm_context* context);
cm_saved_expr cm_model_save_top_expr(cm_context* context);
void cm_model_push_saved_expr(cm_context* context, const cm_saved_expr& entry);
void cm_model_push_variable(cm_context* context, uint16_t id, uint16_t type, uint16_t group);
int cm_model_push_step(cm_context* context, uint16_t type, double value);
double cm_model_step_constant(cm_context* context, int* sign);
void cm_model_push_code_block(cm_context* context);
void cm_model_pop_code_block(cm_context* context);
// Frees the current code block when it is a sub-block of its own.
void cm_model_release_code_block(cm_context* context);
// Makes the stacked code block current and hands over the one that was (null when none).
void* cm_model_take_code_block(cm_context* context);
// Appends a taken code block to the current one and pushes its entry again: 1, or 0.
int cm_model_append_code(cm_context* context, void* block, const cm_saved_expr& entry);
void cm_model_free_code(cm_context* context, void* block);
// Pushes a FOR loop's STEP constant converted to the loop variable's type: 1, or the
// result of C0083 when it converts to zero.
int cm_model_push_for_step(cm_context* context, uint16_t type);
void cm_model_push_expr_context(cm_context* context);
void cm_model_pop_expr_context(cm_context* context);
int cm_model_lvalue_stack_count(cm_context* context);
void cm_model_clear_lvalue_stack(cm_context* context);
void cm_model_reset_lvalue_op(cm_context* context);
void cm_model_reset_lvalue_op_after_declaration(cm_context* context);
int cm_model_check_property_write(cm_context* context, const cm_saved_expr& entry);
int cm_model_assign_compat(cm_context* context, uint16_t leftType, bool leftArray, const cm_expr_info& right);
bool cm_model_emit_conversion(cm_context* context, uint16_t leftType, const cm_expr_info& right);
void cm_model_emit_value_copy(cm_context* context, int operand);
// The copy a value read from a variable needs so that its target does not share its
// storage; double, decimal and longlong values only when `wide` (array-list elements); 0
// for none.
uint32_t cm_model_value_copy_op(const cm_expr_entry& e, bool wide);
// The copy instruction of a value of `type`: read from a variable, or pushed by a literal
// (0 for a type that needs none).
uint32_t cm_model_copy_op(uint32_t type, bool variable);
// The array transformation of an assignment of the last expression to `left`: 1 when the
// left side took one (emitted, or none needed), 0 when it takes none, -1 when an emit
// failed.
int cm_model_emit_array_transform(cm_context* context, const cm_expr_info& left);
uint32_t cm_model_emit_assignment(cm_context* context, uint32_t op, const cm_saved_expr& left, uint16_t leftType);
// The assignment to a pending indirect field: the value's expression context closed, the
// field's assign template called with it.
int cm_model_assign_indirect(cm_context* context);
uint32_t cm_model_assignment_op(cm_context* context, uint16_t type);
bool cm_model_has_direct_operator_form(const wchar_t* op, uint16_t leftType, uint16_t rightType);
int cm_model_direct_operator_op(const wchar_t* op, uint16_t leftType);
int cm_model_step_op(uint16_t type, bool increment);
bool cm_model_is_char_array(cm_context* context, const cm_expr_info& e);
int cm_model_dimension_count(cm_context* context, const cm_expr_info& e);
int cm_model_check_initial_value(cm_context* context, uint16_t type, bool array);
// Evaluates the initial value compiled into the current code block and stores it with the
// variable (a member of `classId` when `classLevel`): 1, or the result of C0085 when it
// is no constant.
int cm_model_evaluate_initial_value(cm_context* context, bool classLevel, uint16_t classId, uint16_t id);
void cm_model_event_message_return(cm_context* context);
int cm_model_emit_validity_test(cm_context* context);
uint32_t cm_model_emit(cm_context* context, int op, uint32_t a, uint32_t b);
// The same with the offset given through `offset` (may be null): false when the script
// grew too large (already reported).
bool cm_model_emit_at(cm_context* context, int op, uint32_t a, uint32_t b, uint32_t* offset);
uint32_t cm_model_code_offset(cm_context* context);
uint32_t cm_model_code_size(cm_context* context);
void cm_model_patch_jump(cm_context* context, uint32_t jump, uint32_t target);
void cm_model_fix_operand(cm_context* context, uint32_t at, int operand, uint32_t value);
void cm_model_noop(cm_context* context, uint32_t at);
