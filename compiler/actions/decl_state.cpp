// The declaration and statement state record of a context, and the helpers that take
// values from the parser's queue.
#include <windows.h>

#include <cwchar>

#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

cm_decl_state* cm_decl(cm_context* context) {
  if (!context) return nullptr;
  if (!context->decl_state) context->decl_state = new (std::nothrow) cm_decl_state();
  return context->decl_state;
}

void cm_free_decl_state(cm_context* context) {
  if (!context) return;
  delete context->decl_state;
  context->decl_state = nullptr;
}

cm_decl_state* cm_swap_decl_state(cm_context* context, cm_decl_state* state) {
  cm_decl_state* previous = context->decl_state;
  context->decl_state = state;
  return previous;
}

int cm_report_overflow(cm_context* context) { return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW); }

namespace {

std::wstring Take(cm_context* context, wchar_t* (*get)(cm_parser*)) {
  if (!context->parser) return std::wstring();
  wchar_t* text = get(context->parser);
  if (!text) return std::wstring();
  std::wstring copy(text);
  cm_free(context, text);
  return copy;
}

}  // namespace

std::wstring cm_take_name(cm_context* context) { return Take(context, gr_get_lex_name); }
std::wstring cm_take_text(cm_context* context) { return Take(context, gr_get_lex_string); }

int32_t cm_take_integer(cm_context* context) { return context->parser ? gr_get_lex_integer(context->parser) : 0; }

std::wstring cm_qualified(cm_decl_state* state, std::wstring name) {
  if (!state->has_qualifier) return name;  // moved, not copied
  std::wstring full = state->qualifier + L"::" + name;
  state->qualifier.clear();
  state->has_qualifier = false;
  return full;
}

void cm_reset_declaration_state(cm_context* context) {
  cm_decl_state* state = cm_decl(context);
  if (!state) return;
  // The migration edits belong to the compile that recorded them and survive its parses.
  // So does the SQL check connection.
  std::vector<cm_source_edit> edits = std::move(state->source_edits);
  std::shared_ptr<void> check = std::move(state->sql_check);
  *state = cm_decl_state();
  state->source_edits = std::move(edits);
  state->sql_check = std::move(check);
}
