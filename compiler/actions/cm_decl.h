// The state of the declaration and statement actions: the type reference, the type and
// routine being declared, access rights and member modifiers, the variable being
// declared, prototypes, the control and TRY stacks, labels and source edits.
//
// All of it lives in one record per compiler context, made on first use and freed with
// the context, so that nothing outlives the context it was compiled in; nested compiles
// (a namespace block) save and restore it. Texts taken from the parser's value queue are
// copied and freed at once.
#pragma once

#include <stdint.h>

#include <new>
#include <memory>
#include <string>
#include <vector>

struct cm_context;

// The message id of compiler message C<number>.
constexpr int cm_msg(int number) { return 605 + number; }

// Type ids the actions name.
constexpr uint16_t CM_TYPE_NONE = 0;
constexpr uint16_t CM_TYPE_INT = 1;
constexpr uint16_t CM_TYPE_LONG = 2;
constexpr uint16_t CM_TYPE_REAL = 3;
constexpr uint16_t CM_TYPE_DOUBLE = 4;
constexpr uint16_t CM_TYPE_DECIMAL = 5;
constexpr uint16_t CM_TYPE_STRING = 6;
constexpr uint16_t CM_TYPE_BOOLEAN = 7;
constexpr uint16_t CM_TYPE_ANY = 8;
constexpr uint16_t CM_TYPE_UINT = 9;
constexpr uint16_t CM_TYPE_ULONG = 10;
constexpr uint16_t CM_TYPE_BLOB = 11;
constexpr uint16_t CM_TYPE_DATETIME = 14;
constexpr uint16_t CM_TYPE_BASIC = 17;
constexpr uint16_t CM_TYPE_CHAR = 18;
constexpr uint16_t CM_TYPE_LONGPTR = 19;
constexpr uint16_t CM_TYPE_LONGLONG = 20;
constexpr uint16_t CM_TYPE_BYTE = 21;
constexpr uint16_t CM_TYPE_LAST_BUILTIN = 23;
constexpr uint16_t CM_NO_CLASS = 0xC000;
constexpr uint16_t CM_NO_TYPE_NAME = 0xFFFF;
constexpr uint16_t CM_NO_ID = 0xFFFF;

inline bool cm_is_class_type(uint16_t type) { return type > CM_TYPE_LAST_BUILTIN && type < CM_NO_CLASS; }

// Scopes of a type declaration and of a routine.
enum { CM_SCOPE_LOCAL = 0, CM_SCOPE_GLOBAL = 1, CM_SCOPE_SYSTEM = 2 };
// Access values.
enum { CM_ACCESS_PUBLIC = 0, CM_ACCESS_PRIVATE = 1, CM_ACCESS_PROTECTED = 2, CM_ACCESS_SYSTEM = 3 };
// Pass modes of arguments.
enum { CM_PASS_VALUE = 0, CM_PASS_REF = 1, CM_PASS_ELLIPSIS = 2, CM_PASS_READONLY = 3 };
// Variable-block kinds.
enum { CM_VARBLOCK_NONE = 0, CM_VARBLOCK_SHARED = 1, CM_VARBLOCK_GLOBAL = 2 };

// One written type reference: what cm_type and its siblings resolved last.
struct cm_type_ref {
  uint16_t id = CM_TYPE_NONE;
  std::wstring name;
  bool written = false;
  int precision = 0;  // decimal digits; for a blob 1 when a fixed length was written
  int32_t blob_length = 0;
};

// A copy of an array's bounds descriptor (the run-time's layout); empty for a scalar.
using cm_bounds = std::vector<uint8_t>;

// An argument of the routine or prototype being declared.
struct cm_argument {
  std::wstring name;
  uint16_t type = CM_TYPE_NONE;
  int pass = CM_PASS_VALUE;
  int precision = 0;
  bool array = false;
  cm_bounds bounds;
  uint32_t name_offset = CM_NO_ID;  // in the group's data
  uint32_t bounds_offset = CM_NO_ID;
};

// A function template of an indirect property.
struct cm_template {
  uint32_t function = CM_NO_ID;  // name offset in the group's data, CM_NO_ID when empty
  uint32_t arguments = 0;        // offset of the argument items
  uint16_t count = 0;
  uint16_t role = 0;
  uint16_t flag = 0;
};
struct cm_template_argument {
  uint32_t name = CM_NO_ID;
  uint16_t kind = 0;  // 0 variable, 1 NAME, 2 ARGS, 3 NARGS, 4 VALUE, 5 EOSEQ, 6 DIMS
};

// A jump list: offsets of jumps to patch with one target.
using cm_jump_list = std::vector<uint32_t>;

// One open control structure.
struct cm_control {
  uint32_t pending = 0;  // jump to patch at the next branch, or the loop top
  cm_jump_list exits;
  cm_jump_list continues;
  int kind = 0;  // 0 IF, CASE and the hidden FOR record; 1 loops
  uint16_t case_variable = CM_NO_ID;
  uint16_t case_type = 0;
  uint16_t case_group = CM_NO_ID;
  bool first_case = false;
};

struct cm_catch_entry {
  uint16_t type = CM_NO_ID;
  uint32_t jump = 0;
};
struct cm_thrown {
  uint32_t type_and_group = 0;  // type id << 16 | class group id
  int line = 0;
};
struct cm_try_record {
  uint32_t finally_offset = 0;
  cm_jump_list gosubs;       // 489 calls of RETURN, EXIT and CONTINUE
  uint32_t push_offset = 0;  // the 485 instruction
  cm_jump_list ends;
  int state = 0;  // 0 TRY, 1 CATCH, 2 FINALLY
  std::vector<cm_catch_entry> catches;
  bool has_finally = false;
  std::vector<cm_thrown> thrown;
  int enclosing_loop = -1;  // index of the innermost loop record when the TRY began
};

struct cm_label_record {
  std::wstring name;
  int line = 0;
  uint32_t offset = 0;
};

// A migration source edit: kind 1 replaces `old_text`, 2 inserts `new_text`.
struct cm_source_edit {
  int block = 0;
  int index = 0;
  std::wstring old_text;
  std::wstring new_text;
  int kind = 0;
};

// What the statement actions read of an expression entry.
struct cm_expr_info {
  uint16_t type = CM_TYPE_NONE;
  uint16_t group = CM_NO_ID;
  bool array = false;
  bool lvalue = false;
  bool list = false;  // an array list
  const void* bounds = nullptr;
};
// A whole expression entry kept to be pushed again (FOR and CHOOSE CASE).
struct cm_saved_expr {
  std::vector<uint32_t> words;
};

// The left side of an assignment, saved by cm_assign_lvalue.
struct cm_saved_left {
  cm_saved_expr entry;
  cm_expr_info info;
  uint32_t placeholder = 0;
  bool indirect = false;  // an indirect property or external object on the lvalue stack
  bool valid = false;
};

// A name of the call stack: a routine name with its qualifier, a call keyword, or (both
// empty, `marker`) the start of one call's keywords.
struct cm_call_name {
  std::wstring text;
  std::wstring qualifier;
  bool marker = false;
};

struct cm_decl_state {
  // Calls being compiled: names and keywords, the argument entries of each open call
  // (by reference in the entry's by_ref word) and the call flags.
  std::vector<cm_call_name> call_names;
  std::vector<std::vector<cm_saved_expr>> calls;
  uint32_t call_flags = 0;
  // A call an indirect field's template names is being compiled: its function must be
  // one the class has (no template serves it in turn). The template belongs to the class
  // that declares the field (its group and class id): the call reaches that class's
  // private and protected functions as a call from within the class would.
  bool template_call = false;
  uint32_t template_group = 0xFFFFFFFFu;
  uint32_t template_class = 0xFFFFFFFFu;
  // The embedded SQL statement being compiled (sql_actions.cpp).
  std::shared_ptr<void> sql;
  // The database connection that checks embedded SQL: it serves every parse of a
  // compile and is handed back when the compile ends (cmdb_end_check).
  std::shared_ptr<void> sql_check;

  // Type reference and qualifiers.
  cm_type_ref type;
  std::wstring qualifier;  // pending "::" qualifier
  bool has_qualifier = false;
  std::wstring class_qualifier;  // pending class qualifier
  bool has_class_qualifier = false;
  bool rebuild_stage = false;  // the rebuild's type-creation stage runs

  // Type being declared.
  std::wstring type_name;
  uint16_t parent = CM_NO_CLASS;
  uint16_t within = CM_NO_CLASS;
  bool autoinstantiate = false;
  int type_scope = CM_SCOPE_LOCAL;
  uint16_t declared_class = CM_NO_CLASS;  // the class declarations go to
  std::wstring native_library;
  bool has_native_library = false;
  uint32_t native_library_offset = CM_NO_ID;
  int enum_mode = 0;
  bool in_forward_block = false;
  bool instance_block = false;   // instance-variable or appended prototype block
  bool prototype_block = false;  // forward prototypes
  bool register_functions = false;
  std::vector<std::wstring> class_descriptors;

  // Access and member modifiers.
  int section_access = CM_ACCESS_PUBLIC;
  int member_access = CM_ACCESS_PUBLIC;
  bool member_access_given = false;
  int read_access = 0;
  bool read_given = false;
  int write_access = 0;
  bool write_given = false;
  bool constant = false;
  bool modifier_given = false;
  bool indirect = false;
  bool templates_given = false;
  std::wstring member_name;
  uint16_t last_member = CM_NO_ID;
  bool last_member_array = false;  // the last member declared is an array
  std::vector<std::wstring> field_descriptors;
  std::vector<cm_template> templates;
  std::vector<cm_template_argument> template_arguments;
  bool dynamic_templates = false;

  // Variables.
  bool variable_array = false;
  uint16_t last_variable = CM_NO_ID;
  bool global_keyword = false;
  bool external_keyword = false;
  int variable_block = CM_VARBLOCK_NONE;
  bool global_name = false;
  cm_bounds dimensions;  // of the array being declared
  bool init_block_open = false;

  // Routine being declared.
  std::vector<std::pair<std::wstring, std::wstring>> routine_names;  // (name, qualifier)
  std::wstring routine_name;
  std::wstring routine_name_as_typed;
  uint16_t return_type = CM_NO_CLASS;
  int next_pass = CM_PASS_VALUE;
  std::vector<cm_argument> arguments;
  std::vector<uint16_t> throws;
  std::vector<std::wstring> routine_descriptors;
  std::vector<std::pair<int, std::vector<std::wstring>>> argument_descriptors;
  std::vector<std::wstring> pending_argument_descriptors;
  bool is_event = false;
  bool old_style_event = false;
  bool missing_declaration = false;
  bool external_event = false;
  int declaration_scope = CM_SCOPE_LOCAL;
  uint16_t event_token = CM_NO_ID;
  uint16_t on_class = CM_NO_CLASS;
  uint16_t script = CM_NO_ID;
  int returns_state = 0;  // 0 none, 1 at top level, 2 only inside structures
  bool in_routine = false;

  // Prototype.
  bool library = false;
  std::wstring library_name;
  int library_position = -1;
  bool system_library = false;
  bool rpc = false;
  bool has_alias = false;
  std::wstring alias;
  int alias_position = -1;
  int alignment = 0;
  bool obsolete = false;
  bool inside_prototype = false;

  // Statements.
  bool structure_open = false;
  bool loop_while = true;
  bool for_has_step = false;
  double for_step = 0;
  int for_step_sign = 1;
  cm_expr_info for_variable;
  cm_saved_expr for_variable_entry;
  cm_expr_info for_end;
  cm_saved_expr for_end_entry;
  void* for_variable_code = nullptr;  // the code blocks of the loop variable and the end
  void* for_end_code = nullptr;
  bool return_value_given = false;
  cm_saved_left left;
  std::vector<cm_control> controls;
  std::vector<cm_try_record> tries;
  std::vector<cm_label_record> labels;
  std::vector<cm_label_record> gotos;
  bool goto_list_exists = false;

  // Migration edits of the compile.
  std::vector<cm_source_edit> source_edits;
};

// The context's state record, made on first use; null only when memory ran out.
cm_decl_state* cm_decl(cm_context* context);
void cm_free_decl_state(cm_context* context);
// Saves and restores the whole record around a nested compile.
cm_decl_state* cm_swap_decl_state(cm_context* context, cm_decl_state* state);

// The next identifier of the parser's value queue, lower-cased or as typed; the queued
// text is freed. Empty when the queue holds none.
std::wstring cm_take_name(cm_context* context);
std::wstring cm_take_text(cm_context* context);
int32_t cm_take_integer(cm_context* context);
// Prefixes a pending "::" qualifier to `name` and clears it.
std::wstring cm_qualified(cm_decl_state* state, std::wstring name);

// Type references (used by the other declaration areas).
// Resolves `name` into the type reference; 1 on success.
int cm_resolve_type_name(cm_context* context, const std::wstring& name, bool keep);
// Takes the current type: id, written flag, precision; clears the reference.
uint16_t cm_take_type(cm_context* context, bool* written, int* precision);
void cm_clear_type_given(cm_context* context);
// The display name of a type id in the current group ("integer", "u_class", ...).
std::wstring cm_type_display_name(cm_context* context, uint16_t type);
// 1 when `name` is a built-in type or a type the current group can name.
int cm_is_type_name(cm_context* context, const wchar_t* name);

// Access.
int cm_effective_access(cm_context* context);
void cm_clear_member_modifiers(cm_context* context);

// Declarations shared by routines, CHOOSE CASE and CATCH.
uint16_t cm_declare_named_variable(cm_context* context, const std::wstring& name, uint16_t type, int precision,
                                   int* result);
void cm_add_argument(cm_context* context, uint16_t type, int pass, int precision, bool array, const cm_bounds* bounds,
                     const std::wstring& name);
void cm_push_routine_name(cm_context* context, const std::wstring& name, const std::wstring& qualifier);
// The current type as the return type of the routine being declared; 1, or the result
// of the precision warning.
int cm_take_return_type(cm_context* context, cm_decl_state& state);
// Pushes `name` with the pending class qualifier (or "::" qualifier), which is cleared.
int cm_push_qualified_routine_name(cm_context* context, const std::wstring& name, bool classQualifier);
std::wstring cm_pop_routine_name(cm_context* context, std::wstring* qualifier);
// Pushes the routine name of the next dot call, as the grammar's routine-name action does.
int cm_push_call_name(cm_context* context, const std::wstring& name);

// Statement state.
void cm_reset_statement_state(cm_context* context);
int cm_define_label(cm_context* context, const std::wstring& name);
int cm_emit_goto(cm_context* context, const std::wstring& name);
int cm_resolve_labels(cm_context* context);
void cm_note_thrown_type(cm_context* context, uint32_t typeAndGroup, int line);

// Migration edits.
void cm_add_source_edit(cm_context* context, int block, int index, const std::wstring& oldText,
                        const std::wstring& newText, int kind);
// The index in the current block text reached by walking back from `from` over blanks
// and "&" line continuations; never before 0 nor past the text's end.
int cm_walk_back_over_blanks(const wchar_t* text, int from);

// Runs an action body: no state record, or memory exhausted on the way, is message 627
// and a failed action.
int cm_report_overflow(cm_context* context);
template <typename Body>
int cm_guarded(cm_context* context, Body body) {
  cm_decl_state* state = cm_decl(context);
  if (!state) return cm_report_overflow(context);
  try {
    return body(*state);
  } catch (const std::bad_alloc&) {
    return cm_report_overflow(context);
  }
}
