// kxcompiler: the Korlang compiler's exported functions, for the modules that compile.
//
// A caller makes one compiler context per run-time session (cm_init_script_compiler),
// compiles through the entry points, reads and frees the error list after each compile
// and terminates the context before the session. Every function is exported by name
// with a fixed ordinal (kxcompiler.def); some callers look them up with GetProcAddress.
// The compiler is single-threaded: one compile at a time in a process. No exception
// leaves an exported function.
#pragma once

#include <stdint.h>
#include <wchar.h>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

#ifdef __cplusplus
#define KXCOMPILER_EXTERN_C extern "C"
#else
#define KXCOMPILER_EXTERN_C
#endif

// Inside the module the exports come from the .def file.
#ifdef KXCOMPILER_BUILD
#define KXCOMPILER_API KXCOMPILER_EXTERN_C
#else
#define KXCOMPILER_API KXCOMPILER_EXTERN_C __declspec(dllimport)
#endif

struct cm_context;
struct RtSession;

// Database callbacks of the embedded-SQL compiler: sign-on gets the build options and
// gives a database transaction record or null; sign-off ends it.
typedef void* (*cm_db_sign_on_fn)(void* buildOptions);
typedef void (*cm_db_sign_off_fn)(void* buildOptions);

// Option bits of cm_init_script_compiler.
#define CM_OPTION_DASHES_IN_IDENTIFIERS 0x1

// Types of error-list entries.
#define CM_ERROR_HEADER 0
#define CM_ERROR_INFORMATION 1
#define CM_ERROR_OBSOLETE 2
#define CM_ERROR_WARNING 3
#define CM_ERROR_ERROR 4
#define CM_ERROR_FATAL 5
#define CM_ERROR_DATABASE 6

// One error-list entry: five 32-bit fields in this order. The list (a kxcommon list of
// entry pointers) and its texts belong to the context until freed, kept or combined.
typedef struct cm_error_entry {
  int32_t type;          // CM_ERROR_*
  wchar_t* second_text;  // always null from the compiler
  wchar_t* text;         // the formatted message (layout with line, severity, number)
  int32_t number;        // always 0: the number is part of the text
  int32_t line;          // source line; 0 for header lines
} cm_error_entry;

// Block kinds of cm_src_block_compile.
#define CM_BLOCK_FORWARD 0
#define CM_BLOCK_VARIABLES 1
#define CM_BLOCK_OBJECT_VARIABLES 2
#define CM_BLOCK_CLASS 3
#define CM_BLOCK_EVENT 4
#define CM_BLOCK_FUNCTION 5
#define CM_BLOCK_SUBROUTINE 6
#define CM_BLOCK_EXTERNAL 7
#define CM_BLOCK_INSTANCE 8
#define CM_BLOCK_PROTOTYPES 9
#define CM_BLOCK_MORE_DECLARATIONS 10

// Pass types of cm_src_block_compile.
#define CM_PASS_TYPEDEFS 0
#define CM_PASS_SCRIPTS 1
#define CM_PASS_ALL 2

// No class group.
#define CM_NO_GROUP 0xFFFF

// Context (ordinals 6, 13, 15, 16, 27, 28).
KXCOMPILER_API struct cm_context* cm_init_script_compiler(struct RtSession* session, KCPOOL pool, void* buildOptions,
                                                          cm_db_sign_on_fn* signOn, cm_db_sign_off_fn* signOff,
                                                          uint32_t options);
KXCOMPILER_API void cm_terminate(struct cm_context* context);
KXCOMPILER_API struct cm_context* cm_get_curr_this(void);
KXCOMPILER_API void* cm_set_compiler_context(void* record, void* value);
KXCOMPILER_API void cm_enable_debug_symbol(struct cm_context* context);
KXCOMPILER_API void cm_disable_debug_symbol(struct cm_context* context);
// Whether a source the context preprocessed tests the DEBUG symbol (a directive naming
// "debug"): 1 or 0, 0 for a null context (ordinal 222); setting or clearing it (223).
KXCOMPILER_API int cm_uses_debug_symbol(const struct cm_context* context);
KXCOMPILER_API void cm_set_uses_debug_symbol(struct cm_context* context, int uses);
// The context's flags word: the bits of `mask` set from `values`; the word before. Bits
// the development core sets: 0x800 information messages off, 0x2000 obsolete messages
// off, 0x20000 double-byte string functions converted (ordinal 220).
KXCOMPILER_API uint32_t cm_set_context_flags(struct cm_context* context, uint32_t mask, uint32_t values);
// The file (a Win32 handle, or null) that receives one line per migration message
// ("A"): the handle before (ordinal 221).
KXCOMPILER_API void* cm_set_migration_log(struct cm_context* context, void* file);

// Alias table (ordinals 30-34).
KXCOMPILER_API int cm_read_alias_table(struct cm_context* context);
KXCOMPILER_API const wchar_t* cm_find_alias(struct cm_context* context, const wchar_t* className,
                                            const wchar_t* defaultName);
KXCOMPILER_API int cm_add_alias_entry(struct cm_context* context, const wchar_t* className, const wchar_t* alias);
KXCOMPILER_API int cm_remove_alias_entry(struct cm_context* context, const wchar_t* className);
KXCOMPILER_API int cm_write_alias_table(struct cm_context* context);

// Messages and error lists (ordinals 14, 39, 4, 3, 126, 127).
KXCOMPILER_API int _cm_compiler_error(struct cm_context* context, int messageId, ...);
KXCOMPILER_API int _cm_compiler_error_ln(struct cm_context* context, int line, int messageId, ...);
KXCOMPILER_API KCLIST cm_get_error_list(struct cm_context* context);
KXCOMPILER_API void cm_free_error_list(struct cm_context* context);
KXCOMPILER_API KCLIST cm_keep_error_list(struct cm_context* context);
KXCOMPILER_API KCLIST cm_combine_error_list(struct cm_context* context, KCLIST list, int flag);

// Compile entry points (ordinals 2, 121, 11, 5, 36, 12).
// groupAndClass: the class group id in the low 16 bits, the class id in the high 16.
KXCOMPILER_API int cm_compile_script(struct cm_context* context, uint32_t groupAndClass, const wchar_t* text);
KXCOMPILER_API void cm_compile_namespace_block(struct cm_context* context, uint32_t groupId);
KXCOMPILER_API int cm_src_block_compile(struct cm_context* context, uint32_t groupId, wchar_t** texts, int32_t* kinds,
                                        int count, int pass);
KXCOMPILER_API int cm_group_compile(struct cm_context* context, uint32_t groupId);
KXCOMPILER_API int cm_evaluate_expression(struct cm_context* context, const wchar_t* text, uint32_t* out);
KXCOMPILER_API void* cm_describe_statement(struct cm_context* context, uint32_t groupId, const wchar_t* text,
                                           uint32_t* out, uint32_t fourth);

// Declares the global variable `name` of the type named `typeName` in the session's
// current class group, from outside a compile, with the compiler context registered in
// the session (ordinal 35). 1 only when it was declared and no message was listed (the
// messages are in the context's error list, which this call starts afresh); else 0.
KXCOMPILER_API int cm_add_global_var(struct RtSession* session, const wchar_t* name, const wchar_t* typeName);

// Writes the p-code of a code block (a RtCodeBlock of kxruntime's reflection) to the
// trace under `category` when that category is written (ordinal 41): its line blocks as
// "Line @POSITION LINE", then one "Pcode @POSITION (NAME OPERANDS...), opcode: N" line an
// instruction; a word that is no opcode ends the dump with a "bad opcode" line. `code`
// is the block's code (null for the block's own).
struct RtCodeBlock;
KXCOMPILER_API void dump_pcode_stream(struct cm_context* context, const void* code, const struct RtCodeBlock* buffer,
                                      int category);

// 1 when the word is a reserved word of Korlang (ordinal 8); the first argument is not
// read.
KXCOMPILER_API int cm_is_word_reserved(void* unused, const wchar_t* word);

// ---- Application rebuilds: every object of the session's libraries compiled in stages
// (or rounds), with progress through the request's callback. Standard-call. The compile
// list's items and the rebuild types are kxruntime's (kxruntime/rt_rebuild.h).
struct cm_compile_list_item;
struct cm_rebuild_request;
// Progress: nonzero goes on, 0 stops the rebuild.
typedef int(__stdcall* cm_rebuild_callback)(struct cm_rebuild_request* request);
// Progress codes: 0 start, 1 a Create Types entry (a compile attempt of a round), 2 a
// Stage 1 entry (an entry of the rounds' final pass), 3 a Stage 2 entry, 4 a Regenerate
// entry, 5 the end.
typedef struct cm_rebuild_request {
  uint32_t caller[2];            // the caller's own words, never touched
  cm_rebuild_callback callback;  // null: no progress
  int32_t code;
  const wchar_t* entry;  // the entry being processed (valid during the call), null for 0 and 5
  const wchar_t* text;   // its library path, or a round's progress message; null for 0 and 5
} cm_rebuild_request;

// Rebuilds the application: 1 when the rebuild ran to the end, 0 when the callback
// stopped it or a library cannot be opened for writing. *status: 0 clean, 1 with
// messages other than errors, 2 failed. A full rebuild runs in rounds when the variable
// KX_NEW_BUILD_IMP begins with "t" or "T", and then remembers the order that worked in
// the build-order file (the application library's path with its last "l" made "s").
KXCOMPILER_API int __stdcall cm_rebuild_application(struct RtSession* session, int type,
                                                    struct cm_rebuild_request* request, int* status);
// The staged rebuild over the caller's list (which stays the caller's). Stage flags: bit
// 0 runs Stage 2 outside migration too, bit 1 the Inconsistent stage.
KXCOMPILER_API int __stdcall cm_rebuild_from_compile_list(struct RtSession* session, int type,
                                                          struct cm_rebuild_request* request, int* status,
                                                          const struct cm_compile_list_item* list, int count,
                                                          int stageFlags);

// Makes a report entry's compiled form again from its report source entry (the entry's
// extension made "srd") through the report engine and stores it under `entry`: 1 when
// stored, else 0 (the compiled entry then stays as it was). Standard-call.
KXCOMPILER_API int __stdcall cm_regen_gridvale(struct RtSession* session, const wchar_t* library, const wchar_t* entry);

// Converts a library of the older single-byte form into the Unicode form in place (read
// through kxlibdir): texts of source entries become UTF-16 with their terminator, the
// application profile record its Unicode form, other entries stay as they are; comments
// and time stamps are kept. A character the code page cannot represent becomes "?" with
// message 823. 0 when kxlibdir cannot be loaded, else 1 (a failed conversion leaves the
// library unchanged). Standard-call.
KXCOMPILER_API int __stdcall cm_convert_kxl_to_unicode(struct RtSession* session, const wchar_t* library);

// Imports a native extension: the extension's self-description (its export
// _KXX_GetDescription@0) becomes one user object per described class and one function
// object per global function, written into `library` as source entries and compiled there
// with the session's compiler context. 0 imported, 1 the extension cannot be loaded, 2 it
// has no description export, 3 the description was rejected or the extension faulted while
// giving it, 4 writing or compiling failed, E_FAIL no import state. Standard-call.
KXCOMPILER_API int __stdcall cm_import_kx_extension(struct RtSession* session, const wchar_t* library,
                                                    const wchar_t* extension);
// The version of the extension interface this compiler reads: 68096 (0x00010A00).
// Exported as "_KXX_GetVersion@0".
KXCOMPILER_API int __stdcall _KXX_GetVersion(void);

// ---- Native building: generated C of the compiled groups, compiled and linked by the
// toolchain (records in kxnativebuild.h). All standard-call.
struct KX_ExeBuildRecord;
struct KX_NativeBuildState;

// One entry of a native build's compile list: the object's name (with its extension), its
// loaded group (or null: the group of that number is asked of the run time) and a detail
// record whose second word goes to the progress callback unchanged.
typedef struct cm_compile_entry {
  const wchar_t* name;
  void* group;
  uint32_t detail[2];
} cm_compile_entry;

// Sets the compile list the next cm_gen_group_code calls index; the caller keeps it alive
// for the build. Null or 0 clears it.
KXCOMPILER_API void __stdcall cm_set_compile_list(struct cm_context* context, const cm_compile_entry* entries,
                                                  uint32_t count);
KXCOMPILER_API int __stdcall cm_gen_exe_setup(struct cm_context* context, struct KX_ExeBuildRecord* record);
KXCOMPILER_API int __stdcall cm_gen_group_code(struct cm_context* context, struct KX_ExeBuildRecord* record,
                                               uint32_t index);
KXCOMPILER_API int __stdcall cm_gen_finish_up(struct cm_context* context, struct KX_ExeBuildRecord* record, int abandon,
                                              const wchar_t* manifest);
KXCOMPILER_API int __stdcall cm_addResourcesToExe(KCPOOL pool, const wchar_t* filePath, const wchar_t* iconPath,
                                                  int win16, struct KX_ExeBuildRecord* record, const wchar_t* manifest);
KXCOMPILER_API int __stdcall cmgen_InitializeCompiler(struct cm_context* context, struct KX_NativeBuildState* state);
KXCOMPILER_API int __stdcall cmgen_Compile(struct cm_context* context, struct KX_NativeBuildState* state);
KXCOMPILER_API int __stdcall cmgen_Link(struct cm_context* context, struct KX_NativeBuildState* state,
                                        struct KX_ExeBuildRecord* record, const wchar_t* manifest);
KXCOMPILER_API int __stdcall cmgen_CleanupCompiler(struct cm_context* context, struct KX_NativeBuildState* state,
                                                   int normalEnd);
KXCOMPILER_API void __stdcall cmgen_GetCompilerDllPath(wchar_t* buffer, uint32_t size);

// ---- The outline of an object's source (the blocks an editor shows), without compiling.
// Standard-call. Kinds: 0 forward block, 1 variable block, 2 variable declaration, 3 type
// definition, 4 event, 5 function, 6 subroutine, 7 type prototypes, 8 type variables,
// 9 forward prototypes, 10 namespace. Lines count from 1.
typedef struct scn_item {
  int32_t kind;
  int32_t begin_line;
  int32_t end_line;
  int32_t reserved;
} scn_item;

typedef struct scn_scanner {
  void* trace;
  void* tables;  // not used
  KCPOOL pool;
  scn_item* items;  // null until the first item; lives in the pool
  int32_t count;    // finished items
  int32_t growth;   // 20
  int32_t capacity;
} scn_scanner;

// The next UTF-16 character of the text, 0 at its end.
typedef wchar_t(__stdcall* scn_reader)(void);

// A scanner record in `pool` (null for a null pool or no memory); `trace` is kept.
KXCOMPILER_API scn_scanner* __stdcall scn_init(void* trace, KCPOOL pool);
// Scans the whole text from `reader` (the items of a previous scan are overwritten): 1
// when it is a sequence of blocks and declarations, 0 at the first thing that is not
// (the items finished before it stay).
KXCOMPILER_API int __stdcall scn_source(scn_scanner* scanner, scn_reader reader);
