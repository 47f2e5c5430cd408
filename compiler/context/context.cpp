// The compiler context: creation in a run-time session, termination, the per-compile
// resets and the conditional-compilation symbols.
#include <windows.h>

#include <cstring>

#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "context/cm_hooks.h"
#include "context/cm_module.h"
#include "context/cm_runtime_table.h"
#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_session.h"
#include "kxruntime/rt_typedefs.h"
#include "parser/gr_parser.h"

namespace {

constexpr int kMainGrammar = 2000;
constexpr int kTraceSubPools = 4;
constexpr int kTraceDump = 12;
constexpr int kTraceBuildTypedefs = 50;

void Trace(cm_context* context, int category, const wchar_t* text) {
  if (!cm_tracing(context)) return;
  KcTraceSelect(context->trace);
  KcTracePrint(category, L"%s", text);
}

wchar_t* PoolCopy(cm_context* context, const wchar_t* text) { return cm_strdup(context, text, context->perm_subpool); }

// Frees a context that could not be made, with everything it holds.
void Discard(cm_context* context) {
  if (context->session && RtGetSessionCompiler(context->session) == context)
    RtSetSessionCompiler(context->session, nullptr);
  if (context->parser) gr_free_parser(context->parser);
  if (context->preprocessor) cm_preproc_destroy(context, context->preprocessor);
  if (context->temp_subpool) KcSubPoolClose(context->pool, context->temp_subpool);
  if (context->perm_subpool) KcSubPoolClose(context->pool, context->perm_subpool);
  cm_expr_stack_free(context);
  KcPoolFree(context->pool, context);
}

bool DumpTables(cm_context* context) {
  HANDLE file = CreateFileW(L"dump_out", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  gr_dump_tables(context->parser, file);
  CloseHandle(file);
  return true;
}

cm_context* Create(RtSession* session, KCPOOL pool, void* buildOptions, cm_db_sign_on_fn* signOn,
                   cm_db_sign_off_fn* signOff, uint32_t options) {
  // 2. The record, registered with the session.
  auto* context = static_cast<cm_context*>(KcPoolAlloc(pool, sizeof(cm_context), nullptr));
  if (!context) return nullptr;
  std::memset(context, 0, sizeof(cm_context));
  context->session = session;
  context->trace = RtSessionTrace(session);
  context->pool = pool;
  context->build_options = buildOptions;
  RtSetSessionCompiler(session, context);
  // The run time compiles and builds with the context through the compiler's table.
  cm_install_runtime_table();
  context->routine_kind.expression_evaluation = 0;

  // 3. The sub-pools (before the compile-state reset, which resets the error list).
  Trace(context, kTraceSubPools, L"Compiler temp subpool:\n");
  context->temp_subpool = cm_get_subpool(context);
  Trace(context, kTraceSubPools, L"Compiler perm subpool:\n");
  context->perm_subpool = cm_get_subpool(context);
  if (!context->temp_subpool || !context->perm_subpool) {
    Discard(context);
    return nullptr;
  }
  KcSubPoolSetName(pool, context->temp_subpool, L"<CMP Temp Subpool>");
  KcSubPoolSetName(pool, context->perm_subpool, L"<CMP Perm Subpool>");
  cm_reset_compile_state(context);

  // 4. The conditional-compilation symbols.
  cm_enable_debug_symbol(context);
  if (!context->symbols) {
    Discard(context);
    return nullptr;
  }

  // 5. Database callbacks, unless the settings compile SQL without a database.
  if (KcProfileGetInt(L"kx", L"dbsign", 1) != 0) {
    context->sign_on = signOn ? *signOn : nullptr;
    context->routine.sign_off = signOff ? *signOff : nullptr;
  }

  // 6, 7. Options and message switches.
  context->dashes_in_identifiers = options & CM_OPTION_DASHES_IN_IDENTIFIERS;
  if (buildOptions && (*static_cast<const uint8_t*>(buildOptions) & CM_BUILD_OPTION_QUIET_MASK)) {
    context->flags |= CM_FLAG_NO_INFORMATION | CM_FLAG_NO_OBSOLETE;
  } else {
    if (KcProfileGetInt(L"kx", L"InformationMessages", 1) == 0) context->flags |= CM_FLAG_NO_INFORMATION;
    else context->flags &= ~CM_FLAG_NO_INFORMATION;
    if (KcProfileGetInt(L"kx", L"ObsoleteMessages", 1) == 0) context->flags |= CM_FLAG_NO_OBSOLETE;
    else context->flags &= ~CM_FLAG_NO_OBSOLETE;
  }

  // 8. The preprocessor.
  context->preprocessor = cm_preproc_create(context);

  // 9. The main parser over grammar resource 2000.
  uint32_t size = 0;
  const void* grammar = cm_load_grammar(kMainGrammar, &size);
  context->parser = gr_init_parser(grammar, size, context->trace, pool);
  cm_release_grammar(grammar);
  if (!context->parser || !context->parser->tables) {
    Discard(context);
    return nullptr;
  }

  const bool tracing = cm_tracing(context);
  // 10. The tables as text, on request.
  if (tracing && KcTraceCategoryEnabled(kTraceDump) && !DumpTables(context)) {
    Discard(context);
    return nullptr;
  }
  // 11. The system type definitions, then the alias table.
  const wchar_t* library = RtSessionLibraryName(session);
  if (!library || !*library) library = L"kxruntime.dll";
  const int loaded = RtLoadSystemTypedefs(session, library, L"_typedef.grp", 0);
  if (loaded == 1) {
    RtSystemTypedefsLoaded(session);
    if (cm_read_alias_table(context) != 1) {
      Discard(context);
      return nullptr;
    }
  } else if (loaded == 0) {
    Discard(context);
    return nullptr;
  }
  // 13. A developer's build of type definitions from their script: the system types are
  // the run time's own, so the script's types build on them.
  if (tracing && KcTraceCategoryEnabled(kTraceBuildTypedefs) && cm_build_typedef_library(context) != 1) {
    Discard(context);
    return nullptr;
  }
  return context;
}

}  // namespace

void cm_reset_temp_pool(cm_context* context) {
  if (!context) return;
  cm_free_subpool(context, context->temp_subpool);
  context->temp_subpool = cm_get_subpool(context);
  if (context->temp_subpool) KcSubPoolSetName(context->pool, context->temp_subpool, L"<CMP Temp Subpool>");
  context->routine.name = nullptr;
  context->pending_type_name = nullptr;
}

void cm_reset_compile_state(cm_context* context) {
  if (!context) return;
  context->generate_code = 1;
  context->statement_level = 1;
  context->routine.pass_type = CM_PASS_ALL;
  context->line_tracking = 1;
  // A list nobody read is freed rather than dropped.
  cm_free_error_list(context);
  context->error_list = nullptr;
  context->per_block[0] = context->per_block[1] = 0;
  context->routine_descriptor_queue = nullptr;
  context->compile_phase[0] = context->compile_phase[1] = context->compile_phase[2] = 0;
  context->instance_block = 0;
  context->routine_return_type = 0;
  context->declaration_scope = 0;
  context->type_given = context->enumeration_state = context->typedef_kind = 0;
  context->pending_class_qualifier = nullptr;
  context->global_flag = context->external_flag = context->variable_block_flag = 0;
  context->event_token_id = 0;
  context->on_event_id = 0;
  cm_reset_grammar_state(context);
  cm_expr_stack_reset(context);
  cm_reset_name_tables(context);
}

int cm_has_symbol(const cm_context* context, const wchar_t* name) {
  if (!context || !context->symbols || !name) return 0;
  for (void* item = KcListFirst(context->symbols); item; item = KcListNext(context->symbols))
    if (_wcsicmp(static_cast<const wchar_t*>(item), name) == 0) return 1;
  return 0;
}

KXCOMPILER_API cm_context* cm_init_script_compiler(RtSession* session, KCPOOL pool, void* buildOptions,
                                                   cm_db_sign_on_fn* signOn, cm_db_sign_off_fn* signOff,
                                                   uint32_t options) {
  try {
    if (!session) session = RtGetCurrentSession();
    if (!session) return nullptr;
    if (!pool) pool = RtSessionPool(session);
    if (!pool) return nullptr;
    KcTraceChannel* trace = RtSessionTrace(session);
    const bool scope = KcTraceEnabled() || (trace && trace->on);
    if (scope) {
      KcTraceSelect(trace);
      KcTraceBeginScope(L"cm_init_script_compiler");
    }
    cm_context* context = Create(session, pool, buildOptions, signOn, signOff, options);
    if (scope) KcTraceEndScope();
    return context;
  } catch (...) {
    return nullptr;
  }
}

KXCOMPILER_API void cm_terminate(cm_context* context) {
  if (!context) return;
  try {
    cm_write_alias_table(context);
    if (context->parser) gr_free_parser(context->parser);
    context->parser = nullptr;
    if (context->preprocessor) cm_preproc_destroy(context, context->preprocessor);
    cm_free_decl_state(context);
    // The session must not keep a context that is gone.
    if (context->session && RtGetSessionCompiler(context->session) == context)
      RtSetSessionCompiler(context->session, nullptr);
    cm_free_subpool(context, context->temp_subpool);
    cm_free_subpool(context, context->perm_subpool);
    cm_expr_stack_free(context);
    KcPoolFree(context->pool, context);
  } catch (...) {
  }
}

KXCOMPILER_API cm_context* cm_get_curr_this(void) {
  RtSession* session = RtGetCurrentSession();
  return session ? static_cast<cm_context*>(RtGetSessionCompiler(session)) : nullptr;
}

KXCOMPILER_API void* cm_set_compiler_context(void* record, void* value) {
  if (record) static_cast<void**>(record)[1] = value;
  return value;
}

KXCOMPILER_API void cm_enable_debug_symbol(cm_context* context) {
  if (!context) return;
  try {
    if (!context->symbols) {
      KCLIST list = KcListCreate(context->pool, context->perm_subpool);
      if (!list) return;
      wchar_t* native = PoolCopy(context, L"kxnative");
      if (!native || !KcListAppend(list, native)) {
        cm_free(context, native);
        KcListDestroy(list);
        return;
      }
      context->symbols = list;
    }
    if (cm_has_symbol(context, L"debug")) return;
    wchar_t* debug = PoolCopy(context, L"debug");
    if (debug && !KcListAppend(context->symbols, debug)) cm_free(context, debug);
  } catch (...) {
  }
}

KXCOMPILER_API void cm_disable_debug_symbol(cm_context* context) {
  if (!context || !context->symbols) return;
  try {
    for (void* item = KcListFirst(context->symbols); item; item = KcListNext(context->symbols)) {
      if (_wcsicmp(static_cast<const wchar_t*>(item), L"debug") == 0) {
        KcListRemoveCurrent(context->symbols);
        cm_free(context, item);
        return;
      }
    }
  } catch (...) {
  }
}

KXCOMPILER_API int cm_uses_debug_symbol(const cm_context* context) { return context ? context->uses_debug_symbol : 0; }

KXCOMPILER_API void cm_set_uses_debug_symbol(cm_context* context, int uses) {
  if (context) context->uses_debug_symbol = uses ? 1 : 0;
}

KXCOMPILER_API uint32_t cm_set_context_flags(cm_context* context, uint32_t mask, uint32_t values) {
  if (!context) return 0;
  const uint32_t before = context->flags;
  context->flags = (before & ~mask) | (values & mask);
  return before;
}

KXCOMPILER_API void* cm_set_migration_log(cm_context* context, void* file) {
  if (!context) return nullptr;
  void* before = context->migration_log;
  context->migration_log = file;
  return before;
}
