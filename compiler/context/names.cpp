// Linking stand-ins of cm_names.h, filled in by the next commits.
#include "context/cm_names.h"

#include "context/cm_context.h"

uint32_t cm_find_variable(cm_context*, const wchar_t*, uint32_t*, int*, RtVarInfo*, uint32_t*, int*) { return 0xFFFF; }
uint32_t cm_declare_variable(cm_context*, const wchar_t*, uint32_t, uint32_t, uint32_t*, const uint32_t*, const void*) { return 0xFFFF; }
uint32_t cm_declare_hidden_variable(cm_context*, const wchar_t*) { return 0xFFFF; }
uint32_t cm_import_global_variable(cm_context*, const wchar_t*, uint32_t, RtVarInfo*, int*) { return 0xFFFF; }
uint32_t cm_import_class_ref(cm_context*, uint32_t, uint32_t, int, int*) { return 0xFFFF; }
uint32_t cm_find_type(cm_context*, const wchar_t*, int, int*) { return 0xFFFF; }
int cm_check_property_write(cm_context*, const cm_expr_entry*) { return 1; }
int cm_check_identifier_conflict(cm_context*, const wchar_t*, int, int) { return 1; }
int cm_is_autoinstantiated_class(cm_context*, RtClassGroup*, uint32_t) { return 0; }
uint32_t cm_add_constant(cm_context*, RtClassGroup*, const void*, int, int, uint32_t, int*) { return 0xFFFF; }
int cm_declare_cursor_object(cm_context*, const wchar_t*, uint32_t, uint32_t) { return 1; }
void* cm_find_cursor_object(cm_context*, const wchar_t*, int*, RtClassGroup**) { return nullptr; }
const wchar_t* cm_token_name(cm_context*, int) { return nullptr; }
wchar_t* cm_internal_name(cm_context*, const wchar_t*) { return nullptr; }
int cm_type_storage_class(cm_context*, uint32_t) { return 0; }
int cm_type_element_flags(cm_context*, uint32_t) { return 0; }
RtClassGroup* cm_group_of_id(cm_context*, uint32_t) { return nullptr; }
const wchar_t* cm_type_name(cm_context*, uint32_t, uint32_t) { return nullptr; }
