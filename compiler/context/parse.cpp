// The parse of one text: the module-wide block state that feeds the scanner, the run
// of the main grammar and the reporting of its status.
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "context/cm_context.h"
#include "context/cm_hooks.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"
#include "scanner/lx_scanner.h"

namespace {

// The text being compiled: one compile at a time in the process.
cm_block_state g_block = {nullptr, 0, 0};
// Line of the last syntax error the parser reported through the error callback during the
// current parse, 0 for none.
int g_syntaxErrorLine = 0;

constexpr int kTraceSuppressedA = 30;
constexpr int kTraceSuppressedB = 31;

}  // namespace

int cm_next_block_char(void) {
  if (!g_block.text) return 0;
  const wchar_t c = g_block.text[g_block.index];
  if (c == 0) return 0;
  ++g_block.index;
  return c;
}

void cm_set_block_text(const wchar_t* text, int block) {
  g_block.text = text;
  g_block.index = 0;
  g_block.block = block;
}

cm_block_state cm_save_block_state(void) { return g_block; }

void cm_restore_block_state(const cm_block_state& state) { g_block = state; }

void cm_block_position(int* block, int* index, const wchar_t** text) {
  if (block) *block = g_block.block;
  if (index) *index = g_block.index;
  if (text) *text = g_block.text;
}

int cm_run_main_grammar(cm_parser* parser, cm_context* context, int (*source)(void), void (*error)(void* owner)) {
  if (!parser || !context) return GR_UNRECOVERABLE;
  g_syntaxErrorLine = 0;
  // A fatal message stops the parse it was reported in, not every later one: gr_reset
  // leaves the halt flag to the parser's owner.
  parser->halt = 0;
  gr_set_char_source(parser, source);
  gr_reset(parser);
  return gr_parse_basic(parser, context, lx_scan, cm_dispatch_action, error);
}

void cm_syntax_error(void* owner) {
  auto* context = static_cast<cm_context*>(owner);
  if (!context) return;
  cm_mark_error_position(context);
  _cm_compiler_error(context, CM_MSG_SYNTAX_ERROR);
  g_syntaxErrorLine = context->parser ? gr_line(context->parser) : 0;
}

void cm_report_parse_status(cm_context* context, int status) {
  if (!context) return;
  if (status == GR_STACK_OVERFLOW) {
    _cm_compiler_error(context, CM_MSG_STACK_OVERFLOW);
  } else if (status == GR_ERROR_ALREADY_REPORTED) {
    // The error at the end of input, after any the parse recovered from; never twice for
    // one line.
    if (!context->parser || gr_line(context->parser) != g_syntaxErrorLine)
      _cm_compiler_error(context, CM_MSG_SYNTAX_ERROR);
  } else if (status > GR_ERROR_ALREADY_REPORTED) {
    _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  }
}

int cm_parse_text(cm_context* context) {
  if (!context || !context->parser) return 0;
  const bool evaluating = context->routine_kind.expression_evaluation != 0;
  int previousMode = -1;
  if (!evaluating) previousMode = RtSetSessionMode(context->session, RT_MODE_COMPILE);

  cm_reset_parse_state(context);
  cm_reset_array_bounds(context);
  if (evaluating) cm_set_routine_scope(context);

  context->error_flag = 0;
  const bool inProgress = context->compile_phase[1] != 0;
  if (!inProgress) cm_begin_compile(context);

  // The two most verbose categories stay quiet during the parse.
  int restoreA = 0, restoreB = 0;
  if (cm_tracing(context) && KcTraceCategoryEnabled(kTraceSuppressedA) && KcTraceCategoryEnabled(kTraceSuppressedB)) {
    restoreA = KcTraceSetCategory(kTraceSuppressedA, 0);
    restoreB = KcTraceSetCategory(kTraceSuppressedB, 0);
  }
  const int status = cm_run_main_grammar(context->parser, context, cm_next_block_char, cm_syntax_error);
  if (restoreA) KcTraceSetCategory(kTraceSuppressedA, 1);
  if (restoreB) KcTraceSetCategory(kTraceSuppressedB, 1);

  if (!inProgress) cm_end_compile(context);

  int result = 1;
  if (context->error_flag || status != GR_SUCCESS) {
    cm_report_parse_status(context, status);
    result = 0;
  }

  if (!cm_in_class_scope(context)) {
    if (evaluating) return result;
    RtCompilerReset(context->session);
    cm_set_class_scope(context);
  }
  if (!evaluating && previousMode >= 0) RtSetSessionMode(context->session, previousMode);
  return result;
}

wchar_t* cm_preprocess_block(cm_context* context, RtClassGroup* group, const wchar_t* text, int* status) {
  if (status) *status = 0;
  if (!context || !text) return nullptr;
  RtSession* session = context->session;
  KCPOOL pool = RtSessionPool(session);
  KCSUBPOOL sub = RtSessionSubPool(session);
  // The group gets a copy of the context's symbols once.
  if (group && !RtGroupSymbolsCopied(group)) {
    if (auto list = static_cast<KCLIST>(RtGroupSymbols(session, group))) {
      for (void* item = KcListFirst(context->symbols); item; item = KcListNext(context->symbols)) {
        wchar_t* copy = KcPoolStrDup(pool, static_cast<const wchar_t*>(item), sub);
        if (copy && !KcListAppend(list, copy)) KcPoolFree(pool, copy);
      }
      RtSetGroupSymbolsCopied(group, 1);
    }
  }
  std::wstring output;
  const wchar_t* result = text;
  size_t length = 0;
  if (cm_preproc_passes_through(context, text)) {
    length = std::wcslen(text);
  } else {
    try {
      if (!cm_preproc_run(context, group, text, output)) return nullptr;
    } catch (...) {
      if (status) *status = _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
      return nullptr;
    }
    result = output.c_str();
    length = output.size();
  }
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(pool, (length + 1) * sizeof(wchar_t), sub));
  if (!copy) return nullptr;
  std::memcpy(copy, result, (length + 1) * sizeof(wchar_t));
  if (status) *status = 1;
  return copy;
}

void cm_free_block_text(cm_context* context, wchar_t* text) {
  if (context && text) KcPoolFree(RtSessionPool(context->session), text);
}
