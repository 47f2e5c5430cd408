// The compiler context: one per run-time session, shared by the scanner, the parser's
// owner callbacks, the expression stack and the grammar actions.
//
// The record is zero-filled at creation and its fields keep this order (32-bit words on
// the target, 16-bit ones where marked). Fields named grammar_* belong to the grammar
// actions, which give them their meaning.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_trace.h"
#include "kxcompiler/kxcompiler.h"

struct cm_parser;
struct RtSession;
struct RtClassGroup;

// Flags word bits.
#define CM_FLAG_NO_INFORMATION 0x800     // information check of the variable-name code off
#define CM_FLAG_NON_ERROR_LISTED 0x1000  // a non-error message was listed
#define CM_FLAG_NO_OBSOLETE 0x2000       // obsolete-function message 790 off
#define CM_FLAG_OBJECT_HEADER 0x8000     // object header written for this block compile
#define CM_FLAG_SECTION_HEADER 0x10000   // section header written for this block

// The flag byte of the build options (their first byte): any of these bits switches both
// message switches off.
#define CM_BUILD_OPTION_QUIET_MASK 0xE

// The routine record: twelve words.
struct cm_routine_record {
  uintptr_t grammar0;
  wchar_t* name;  // current routine name; cleared by every temp-pool reset
  uintptr_t grammar2;
  cm_db_sign_off_fn sign_off;  // database sign-off callback
  uintptr_t grammar4;
  int32_t pass_type;  // pass type of the running block compile (initially 2)
  uintptr_t grammar6[6];
};

// The routine-kind record: eight words.
struct cm_routine_kind_record {
  uintptr_t grammar0[2];
  KCHASH alias_table;             // the alias table (null until read)
  const wchar_t* header_library;  // library of the last message header
  uintptr_t grammar4;
  int32_t warnings_are_errors;    // 1 while a class script or namespace block is parsed
  int32_t top_level_mode;         // the same, also set by cm_group_compile
  int32_t expression_evaluation;  // 1 while cm_evaluate_expression runs
};

struct cm_context {
  KcTraceChannel* trace;         // the session's trace channel (second word: its switch)
  RtSession* session;            // the session the context serves
  cm_parser* parser;             // the main-grammar parser
  KCPOOL pool;                   // the caller's pool: the context and all its texts
  int32_t generate_code;         // 1 emit p-code; 0 check and declare only
  int32_t statement_level;       // 1 normally; 0 while a class script or namespace block parses
  KCLIST error_list;             // cm_error_entry pointers; null when empty
  int32_t error_flag;            // an error-severity message was reported in this parse
  cm_db_sign_on_fn sign_on;      // database sign-on callback, null for no database
  void* sql_statement;           // embedded-SQL statement being compiled
  RtClassGroup* current_group;   // the class group being compiled
  uint16_t current_class_id;     // class id within the group (16 bits)
  int32_t compile_phase[3];      // [1]: compile in progress (cm_src_block_compile)
  uint16_t current_script_id;    // grammar: script being compiled (16 bits)
  KCSUBPOOL temp_subpool;        // "<CMP Temp Subpool>", recreated after every compile
  KCSUBPOOL perm_subpool;        // "<CMP Perm Subpool>", the context's life
  int32_t instance_block;        // grammar
  uint16_t routine_return_type;  // grammar; 0 = subroutine (16 bits)
  cm_routine_record routine;
  int32_t expression_count;  // entries on the expression stack
  int32_t rvalue_flag;
  // Routine-name stack and vectors (grammar).
  void* routine_name_stack;
  int32_t routine_name_capacity;
  int32_t routine_name_count;
  void* argument_descriptors;
  void* template_vector;
  void* indirect_attribute_vector;
  void* throws_vector;
  wchar_t* pending_qualifier;
  uint16_t on_event_id;              // grammar: event id of an ON clause (16 bits)
  int32_t declaration_scope;         // grammar
  wchar_t* pending_type_name;        // cleared by every temp-pool reset
  int32_t type_given;                // grammar
  int32_t enumeration_state;         // grammar
  int32_t typedef_kind;              // grammar
  wchar_t* pending_class_qualifier;  // grammar; while set the alias table is not consulted
  int32_t global_flag;               // grammar
  int32_t external_flag;             // grammar
  int32_t variable_block_flag;       // grammar (1 = global variables block)
  int32_t block_kind;                // kind of the block being compiled (CM_BLOCK_*)
  void* build_options;               // third argument of cm_init_script_compiler
  void* current_code_block;          // expression machinery
  struct cm_expr_state* expr_state;  // the rest of the expression, name and array state
  int32_t code_block_count;
  int32_t dashes_in_identifiers;  // bit 0 of the creation option bits
  void* lvalue_stack;
  int32_t lvalue_count;
  void* text_arrays[2];
  int32_t text_array_count;
  int32_t assignment_target;
  int32_t code_block_pushed;
  uintptr_t grammar_words[2];
  uint32_t flags;                // CM_FLAG_* and grammar bits
  int32_t expression_qualifier;  // low 16 bits used
  void* current_script_entry;    // variable scope of the routine being compiled
  int32_t line_tracking;         // reset to 1
  uint16_t event_token_id;       // grammar (16 bits)
  cm_routine_kind_record routine_kind;
  void* routine_descriptor_queue;    // routines waiting for their class to finish
  int32_t per_block[2];              // cleared at the start of blocks and parses
  int32_t navigation;                // navigable message layout for the IDE
  void* source_edit_list;            // grammar
  int32_t per_compile;               // cleared at the start of each block compile
  void* migration_log;               // Win32 file handle written by "A" messages, or null
  wchar_t* namespace_name;           // in the session's pool
  KCLIST using_list;                 // texts in the session's pool
  KCLIST symbols;                    // conditional-compilation symbols (wide texts)
  void* preprocessor;                // the context's preprocessor
  struct cm_decl_state* decl_state;  // the declaration and statement actions' state
  uintptr_t spare;
  // The compile list of a native build (cm_set_compile_list) and the handle of the build's
  // code-generation library while the build runs.
  const struct cm_compile_entry* compile_list;
  uint32_t compile_count;
  void* codegen_library;
  // Set while the build driver's Create Types stage (types_only) and Stage 1 (first_pass)
  // run.
  int32_t types_only;
  int32_t first_pass;
  // Set to 1 whenever the preprocessor reads the identifier "debug" in a directive: the
  // source tests the DEBUG symbol. Cleared only by cm_set_uses_debug_symbol.
  int32_t uses_debug_symbol;
};

// Alias entry in the permanent sub-pool: class name then alias, each at most 40
// characters plus the terminator.
#define CM_ALIAS_NAME_MAX 40
struct cm_alias_entry {
  wchar_t class_name[CM_ALIAS_NAME_MAX + 1];
  wchar_t alias[CM_ALIAS_NAME_MAX + 1];
};

// Tracing is on for the context: the global switch or the channel's own.
inline bool cm_tracing(const cm_context* context) {
  return KcTraceEnabled() || (context && context->trace && context->trace->on);
}

// The build of type definitions from the script "_typdef.scr" of the current folder into
// the session's typedef group, with the header "obtypeid.h" of their ids (typedefs.cpp):
// 1 (also without the script: 639 is traced and nothing built), or the result of the
// message that reported the failure (638 no header, or the compile's own), which is
// traced.
int cm_build_typedef_library(cm_context* context);
// Writes "obtypeid.h" for the current group: 1, or the result of 638.
int cm_write_typeid_header(cm_context* context);

// Creation helpers and per-compile resets.
void cm_reset_compile_state(cm_context* context);
void cm_reset_temp_pool(cm_context* context);

// The compiler's memory from the context's pool (memory.cpp), traced in category 4:
// blocks (not cleared; in `sub`, or the pool itself for 0), their release and resizing
// (contents kept), copies of texts with their terminator, and sub-pools.
void* cm_alloc(cm_context* context, size_t bytes, KCSUBPOOL sub);
void cm_free(cm_context* context, void* block);
void* cm_realloc(cm_context* context, void* block, size_t bytes, KCSUBPOOL sub);
wchar_t* cm_strdup(cm_context* context, const wchar_t* text, KCSUBPOOL sub);
KCSUBPOOL cm_get_subpool(cm_context* context);
void cm_free_subpool(cm_context* context, KCSUBPOOL sub);

// The parse of the current text in the current class: 1 on success, 0 on failure (the
// failure is in the error list).
int cm_parse_text(cm_context* context);
// Runs the main grammar over a character source; the parse status of gr_parse_basic.
int cm_run_main_grammar(cm_parser* parser, cm_context* context, int (*source)(void), void (*error)(void* owner));
// The parser's error callback: reports message 636.
void cm_syntax_error(void* context);
// Reports a parse status: 2 -> 635, 4 -> 636, above 4 -> 637; 0, 1 and 3 nothing.
void cm_report_parse_status(cm_context* context, int status);

// Module-wide block state: the text being compiled, its read index and block number.
struct cm_block_state {
  const wchar_t* text;
  int32_t index;
  int32_t block;
};
// The character source of every compile: the next character of the current text, 0 at
// its end.
int cm_next_block_char(void);
void cm_set_block_text(const wchar_t* text, int block);
cm_block_state cm_save_block_state(void);
void cm_restore_block_state(const cm_block_state& state);
// Current block number, read index and text (any out pointer may be null).
void cm_block_position(int* block, int* index, const wchar_t** text);

// The conditional-compilation symbol list holds `name` (any letter case).
int cm_has_symbol(const cm_context* context, const wchar_t* name);
// The preprocessed copy of a block text in the session's pool; null on failure (when
// `status` is given it receives the failing result). Freed with cm_free_block_text.
wchar_t* cm_preprocess_block(cm_context* context, RtClassGroup* group, const wchar_t* text, int* status);
void cm_free_block_text(cm_context* context, wchar_t* text);
