// What the compile entry points call of the parts of the compiler that build code and
// declarations: start and end of a compile, the resets of the per-parse state, the
// routine and class scopes, the preprocessor, the evaluation variable and the statement
// description. Until those parts fill them in, each keeps the least state the entry
// points rely on (the scope switch) and otherwise does nothing.
#pragma once

#include <stdint.h>

#include <string>

struct cm_context;
struct RtClassGroup;

// Start and end of a compile (embedded-SQL statement state, database sign-on/off).
void cm_begin_compile(cm_context* context);
void cm_end_compile(cm_context* context);
// Per-parse reset: the scanner (lx_begin) and the expression machinery.
void cm_reset_parse_state(cm_context* context);
void cm_expr_stack_reset(cm_context* context);
void cm_reset_array_bounds(cm_context* context);
// The resets cm_reset_compile_state runs: grammar actions and name tables.
void cm_reset_grammar_state(cm_context* context);
void cm_reset_name_tables(cm_context* context);
// The class-level reset of a block compile.
void cm_reset_class_level(cm_context* context);
// The declaration and statement actions' state: reset at the start of every parse, freed
// with the context.
void cm_reset_declaration_state(cm_context* context);
void cm_free_decl_state(cm_context* context);
// Declaration scope: the routine scope of an evaluation, or the class scope.
void cm_set_routine_scope(cm_context* context);
void cm_set_class_scope(cm_context* context);
int cm_in_class_scope(cm_context* context);
// Lets the grammar actions mark where a syntax error was found.
void cm_mark_error_position(cm_context* context);
// The context's preprocessor (null when its grammar cannot be loaded), and one run of
// it over a text for a group: 1 with the output, or 0 after its message (C0212-C0216).
void* cm_preproc_create(cm_context* context);
void cm_preproc_destroy(cm_context* context, void* preprocessor);
int cm_preproc_run(cm_context* context, RtClassGroup* group, const wchar_t* text, std::wstring& output);
// Whether a run over `text` would give the text itself, with nothing to report.
bool cm_preproc_passes_through(const cm_context* context, const wchar_t* text);
// The value words of the evaluation's temporary variable in `scope`; 1 when found with
// an index other than 0xFFFF.
int cm_find_eval_variable(cm_context* context, void* scope, const wchar_t* name, uint32_t words[2]);
// Describes a statement: null when it names nothing.
void* cm_describe_statement_worker(cm_context* context, const wchar_t* text, uint32_t* out, uint16_t fourth);
