// Name services of the grammar actions: the declaration scope, variable lookup in scope
// order (routine locals, the class's instance and shared variables, the session's
// globals), declarations, imports of globals and of classes of other groups, type lookup,
// identifier conflicts, write rights, the constant pool and the hidden variables of
// embedded-SQL cursors and procedures. Each is a short sequence of kxruntime calls with
// the compiler's checks and messages.
#pragma once

#include <stdint.h>

#include "kxruntime/rt_model.h"

struct cm_context;
struct cm_expr_entry;

// Variable kinds given by cm_find_variable.
#define CM_VAR_LOCAL 0
#define CM_VAR_GLOBAL 1
#define CM_VAR_MEMBER 2

// The declaration scope switch (kept in the context): cm_set_class_scope,
// cm_set_routine_scope and cm_in_class_scope are in cm_hooks.h.

// Looks a variable up: its id, or 0xFFFF. `status` 1, or a message's result.
uint32_t cm_find_variable(cm_context* context, const wchar_t* name, uint32_t* type, int* kind, RtVarInfo* info,
                          uint32_t* groupId, int* status);
// Declares in the current scope: the id, or 0xFFFF after 627 (also 0xFFFF for a
// duplicate, without a message).
uint32_t cm_declare_variable(cm_context* context, const wchar_t* name, uint32_t owner, uint32_t type, uint32_t* flags,
                             const uint32_t* readOnly, const void* bounds);
uint32_t cm_declare_hidden_variable(cm_context* context, const wchar_t* name);
uint32_t cm_import_global_variable(cm_context* context, const wchar_t* name, uint32_t owner, RtVarInfo* info,
                                   int* status);
// The id of class `classType` of group `groupId` valid in the current group; 0xC000 when
// it cannot be resolved.
uint32_t cm_import_class_ref(cm_context* context, uint32_t groupId, uint32_t classType, int extra, int* status);
uint32_t cm_find_type(cm_context* context, const wchar_t* name, int extra, int* status);
// A class type of group `groupId` as the current group names it: a class of another
// group is looked up by its name in the current group; the type as given when it is no
// such class or the lookup finds nothing.
uint32_t cm_remap_class_type(cm_context* context, uint32_t type, uint32_t groupId);
int cm_check_property_write(cm_context* context, const cm_expr_entry* entry);
int cm_check_identifier_conflict(cm_context* context, const wchar_t* name, int extra, int mode);
int cm_is_autoinstantiated_class(cm_context* context, RtClassGroup* group, uint32_t type);
uint32_t cm_add_constant(cm_context* context, RtClassGroup* group, const void* data, int kind, int count,
                         uint32_t bytes, int* status);
int cm_declare_cursor_object(cm_context* context, const wchar_t* name, uint32_t type, uint32_t constant);
void* cm_find_cursor_object(cm_context* context, const wchar_t* name, int* scriptKind, RtClassGroup** group);
const wchar_t* cm_token_name(cm_context* context, int token);
// U+0001 and the name, in the temporary sub-pool (null when memory runs out).
wchar_t* cm_internal_name(cm_context* context, const wchar_t* name);
int cm_type_storage_class(cm_context* context, uint32_t type);
int cm_type_element_flags(cm_context* context, uint32_t type);
// The group record of a group id (the session's class table first), null for 0xFFFF.
RtClassGroup* cm_group_of_id(cm_context* context, uint32_t groupId);
// The current variable name of the variable actions (a name possibly written with "::"),
// read by the expression actions; empty when none was taken.
const wchar_t* cm_current_var_name(cm_context* context);
void cm_set_current_var_name(cm_context* context, const wchar_t* name);
// The name of a type for messages, as the current group sees it.
const wchar_t* cm_type_name(cm_context* context, uint32_t groupId, uint32_t type);

// The same services under the names other parts of the compiler use.
inline uint32_t cm_lookup_type(cm_context* c, const wchar_t* name, int* status, int extra) {
  return cm_find_type(c, name, extra, status);
}
inline uint32_t cm_pool_constant(cm_context* c, RtClassGroup* g, const void* data, int kind, int count, uint32_t bytes,
                                 int* status) {
  return cm_add_constant(c, g, data, kind, count, bytes, status);
}
inline wchar_t* cm_cursor_key(cm_context* c, const wchar_t* name) { return cm_internal_name(c, name); }
inline int cm_is_autoinstantiated(cm_context* c, RtClassGroup* g, uint32_t type) {
  return cm_is_autoinstantiated_class(c, g, type);
}
inline int cm_check_assignable(cm_context* c, const cm_expr_entry* e) { return cm_check_property_write(c, e); }
