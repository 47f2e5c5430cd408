// The expression stack, the last-expression entry, the code-block stack and the
// expression contexts.
#include "context/cm_exprstack.h"

#include <new>

#include "context/cm_context.h"
#include "context/cm_expr_state.h"
#include "context/cm_hooks.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"

namespace {

// Keeps the operand stack, the name and lvalue arrays, the code-block stack and the saved contexts
// used while an expression is compiled. The storage sits in the cm_expr_state that hangs off the
// context, while most of the counts that say how much of it is live sit in the context itself, so
// the two have to change together. Popping an operand or an lvalue lowers its count and leaves the
// slot in place for reuse. A nested expression is bracketed by cm_push_expr_context and
// cm_pop_expr_context, which swap the arrays out to a frame and back. cm_expr_stack_reset returns
// the stacks to empty, and cm_expr_stack_free destroys the state.
constexpr int kTrace = 13;

void Trace(cm_context* context, const wchar_t* format, uint32_t type, uint32_t lvalue) {
  if (!cm_tracing(context)) return;
  KcTraceSelect(context->trace);
  KcTracePrint(kTrace, format, static_cast<unsigned long>(type & 0xFFFF), static_cast<int>(lvalue));
}

void Note(cm_context* context, const wchar_t* text) {
  if (!cm_tracing(context)) return;
  KcTraceSelect(context->trace);
  KcTracePrint(kTrace, L"%s", text);
}

// The flag bits an expression reset keeps.
void KeepPersistentFlags(cm_context* context) { context->flags &= CM_FLAGS_PERSISTENT; }

// An empty stack is a compiler fault the grammar should never reach: report it and let
// the action fail instead of reading past the stack.
cm_expr_entry* EmptyStack(cm_context* context) {
  _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  return nullptr;
}

// Gives each text back to the pool before emptying the array, since the vector holds plain
// pointers and would not release them. A null slot is normal: it is what a name pushed without a
// qualifier leaves in the second array.
void FreeTexts(cm_context* context, std::vector<wchar_t*>& texts) {
  for (wchar_t* text : texts)
    if (text) cm_free(context, text);
  texts.clear();
}

}  // namespace

// Creates the state on first use, so no separate set-up call is needed. The result is null for a
// null context or when the allocation fails, and callers have to test it.
cm_expr_state* cm_state(cm_context* context) {
  if (!context) return nullptr;
  if (!context->expr_state) context->expr_state = new (std::nothrow) cm_expr_state;
  return context->expr_state;
}

// Copies the entry into the slot at the live count and grows the vector only when that slot does
// not exist yet. With 3 entries live and 5 slots stored, slot 3 is overwritten and the count
// becomes 4.
int cm_expr_push_entry(cm_context* context, const cm_expr_entry* entry) {
  cm_expr_state* state = cm_state(context);
  if (!state || !entry) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  try {
    const auto count = static_cast<size_t>(context->expression_count);
    if (state->stack.size() <= count) state->stack.resize(count + 1);
    state->stack[count] = *entry;
    // Raised only after the copy, so a failed resize leaves the depth as it was.
    ++context->expression_count;
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  Trace(context, L"Pushing type = %#04lX, Lvalue = %d\n", entry->type, entry->is_lvalue);
  return 1;
}

int cm_expr_push_typed(cm_context* context, uint32_t type, uint32_t group, uint32_t isArray, uint32_t access,
                       uint32_t isLvalue, const void* bounds, uint32_t isReadonly, uint32_t argKind, uint32_t hasPush,
                       uint32_t pushPos, uint32_t lastOp, uint32_t varClass, uint32_t varIndex) {
  cm_expr_entry entry{};
  // Bits above the low 16 are dropped: 0x1400A is stored as 0x400A.
  entry.type = type & 0xFFFF;
  entry.group = group;
  entry.is_array = isArray;
  entry.access = access;
  entry.is_lvalue = isLvalue;
  entry.bounds = bounds;
  entry.is_readonly = isReadonly;
  entry.arg_kind = argKind;
  entry.has_push = hasPush;
  entry.push_pos = pushPos;
  entry.last_op = lastOp;
  entry.var_class = varClass;
  entry.var_index = varIndex;
  // Fields that have no parameter get neutral values here; an entry that needs a fetch operation
  // or a variable's group has to be changed after the push or go through cm_expr_push_entry.
  entry.readable = 1;
  entry.fetch_op = CM_OP_NONE;
  entry.var_group = RT_NO_GROUP;
  return cm_expr_push_entry(context, &entry);
}

// Shorthand for a value with no last operation and no variable behind it.
int cm_expr_push(cm_context* context, uint32_t type, uint32_t group, uint32_t isArray, uint32_t access,
                 uint32_t isLvalue, const void* bounds, uint32_t isReadonly, uint32_t argKind, uint32_t hasPush,
                 uint32_t pushPos) {
  return cm_expr_push_typed(context, type, group, isArray, access, isLvalue, bounds, isReadonly, argKind, hasPush,
                            pushPos, CM_OP_NONE, RT_NO_ENTRY, RT_NO_INDEX);
}

// Returns a pointer to the slot itself, not a copy. The contents stay intact until a later push
// reuses the slot or grows the vector, so copy the entry if it must outlive that.
cm_expr_entry* cm_expr_pop(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  if (!state || context->expression_count <= 0) return EmptyStack(context);
  // The count drops before it is used as the index: with 3 live entries, slot 2 is returned and 2
  // remain.
  cm_expr_entry* entry = &state->stack[static_cast<size_t>(--context->expression_count)];
  Trace(context, L"Popping type = %#04lX, Lvalue = %d \n", entry->type, entry->is_lvalue);
  return entry;
}

// Depth 0 is the top. With 4 live entries, depth 1 gives index 4 - 1 - 1 = 2. The pointer is into
// the stack, so writes through it change the entry in place, and a push that grows the vector
// invalidates it.
cm_expr_entry* cm_expr_peek(cm_context* context, int depth) {
  cm_expr_state* state = cm_state(context);
  if (!state || depth < 0 || depth >= context->expression_count) return EmptyStack(context);
  cm_expr_entry* entry = &state->stack[static_cast<size_t>(context->expression_count - 1 - depth)];
  Trace(context, L"Getting stack node: type = %#04lX, Lvalue = %d \n", entry->type, entry->is_lvalue);
  return entry;
}

int cm_expr_depth(const cm_context* context) { return context ? context->expression_count : 0; }

// The last expression is a single slot apart from the stack: pushes and pops do not touch it, and
// expression frames do not save it, so a nested expression that sets it overwrites the outer one's
// value.
cm_expr_entry* cm_last_expr(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  return state ? &state->last : nullptr;
}

void cm_set_last_expr(cm_context* context, const cm_expr_entry* entry) {
  cm_expr_state* state = cm_state(context);
  if (state && entry) state->last = *entry;
}

// Makes a fresh block current and saves the previous one, which may be null, for cm_pop_code_block
// to bring back.
RtCodeBlock* cm_push_code_block(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  // The run-time allocates in the session's pool: the temporary sub-pool only serves when
  // the context lives in that pool too.
  KCSUBPOOL sub = context->pool == RtSessionPool(context->session) ? context->temp_subpool : nullptr;
  RtCodeBlock* fresh = state ? RtCreatePcodeBuffer(context->session, 50, 5, sub) : nullptr;
  if (!fresh) {
    _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
    return nullptr;
  }
  // The new block exists before the old one is saved, so a failure at either step leaves the
  // current block and the stack unchanged. If the save fails, nothing else holds the new block and
  // it has to be freed here.
  try {
    state->blocks.push_back(static_cast<RtCodeBlock*>(context->current_code_block));
  } catch (...) {
    RtFreeCodeSubBlock(context->session, fresh);
    _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
    return nullptr;
  }
  context->code_block_count = static_cast<int32_t>(state->blocks.size());
  context->current_code_block = fresh;
  return fresh;
}

// Brings back the previous block without freeing the outgoing one. A caller that still needs the
// finished code reads current_code_block before the call.
int cm_pop_code_block(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  if (!state || state->blocks.empty()) return _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  context->current_code_block = state->blocks.back();
  state->blocks.pop_back();
  context->code_block_count = static_cast<int32_t>(state->blocks.size());
  return 1;
}

// Moves the running expression's arrays and counts into a frame and starts the nested one empty.
// Swapping with the new frame's empty vectors hands the storage over without copying. The operand
// stack is not part of the frame, so nested entries land on top of the outer ones.
int cm_push_expr_context(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  try {
    cm_expr_frame frame;
    frame.texts[0].swap(state->texts[0]);
    frame.texts[1].swap(state->texts[1]);
    frame.text_count = context->text_array_count;
    // Has to go to zero along with the swap, because the name arrays are now empty and the count
    // is used as an index into them.
    context->text_array_count = 0;
    frame.arg_count = state->arg_count;
    state->arg_count = 0;
    frame.code_block_pushed = context->code_block_pushed;
    frame.lvalues.swap(state->lvalues);
    frame.indirect.swap(state->indirect);
    frame.lvalue_count = context->lvalue_count;
    // Saved before KeepPersistentFlags trims the flags further down; otherwise the outer
    // expression's passing bits would be lost.
    frame.flags = context->flags;
    frame.qualifier = static_cast<uint32_t>(context->expression_qualifier);
    frame.subscripts.swap(state->subscripts);
    frame.subscript_entries.swap(state->subscript_entries);
    frame.list_count = state->list_count;
    state->list_count = 0;
    state->frames.push_back(std::move(frame));
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  // An lvalue being compiled keeps its code apart from the nested expression's.
  const bool lvalue = context->lvalue_count > 0;
  // Reads lvalue_count while it is still the outer one's. With 2 outer lvalues the nested
  // expression gets its own block; with 0 it writes into the block that is already current.
  context->code_block_pushed = 0;
  if (lvalue) {
    if (!cm_push_code_block(context)) return 0;
    context->code_block_pushed = 1;
  }
  // Cleared last, after the test above. The frame keeps the outer count, and cm_pop_expr_context
  // uses it to tell whether there is a code block to pop.
  context->lvalue_count = 0;
  KeepPersistentFlags(context);
  cm_reset_primary_expr(context);
  return 1;
}

// Undoes cm_push_expr_context; each push that succeeded needs exactly one pop. With no frame left
// it reports an error and changes nothing.
int cm_pop_expr_context(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  if (!state || state->frames.empty()) return _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  cm_expr_frame& frame = state->frames.back();
  // Names the nested expression left unpopped are freed before the swap. Swapped into the frame
  // instead, their pointers would vanish with it.
  FreeTexts(context, state->texts[0]);
  FreeTexts(context, state->texts[1]);
  state->texts[0].swap(frame.texts[0]);
  state->texts[1].swap(frame.texts[1]);
  context->text_array_count = frame.text_count;
  state->arg_count = frame.arg_count;
  state->lvalues.swap(frame.lvalues);
  state->indirect.swap(frame.indirect);
  context->lvalue_count = frame.lvalue_count;
  context->code_block_pushed = frame.code_block_pushed;
  // Persistent bits come from the present flags, so changes made by the nested expression last,
  // and the other bits come from the frame. As an illustration, with a persistent mask of 0xF0,
  // saved 0x35 and present 0xA1 give 0x05 | 0xA0 = 0xA5.
  context->flags = (frame.flags & ~CM_FLAGS_PERSISTENT) | (context->flags & CM_FLAGS_PERSISTENT);
  context->expression_qualifier = static_cast<int32_t>(frame.qualifier & 0xFFFF);
  state->subscripts.swap(frame.subscripts);
  state->subscript_entries.swap(frame.subscript_entries);
  state->list_count = frame.list_count;
  // The frame is held by reference, so it can go only after its last field has been read.
  state->frames.pop_back();
  // The block the context pushed for an lvalue goes with it.
  return context->lvalue_count > 0 ? cm_pop_code_block(context) : 1;
}

// Brings back the flags and the qualifier from the newest frame but keeps the frame, so the nested
// expression goes on. The bits held back are CM_FLAG_KEEP_ON_RESTORE, not the persistent set the
// pop uses. Without a frame it does nothing and reports nothing.
void cm_restore_expr_flags(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  if (!state || state->frames.empty()) return;
  const cm_expr_frame& frame = state->frames.back();
  context->flags = (frame.flags & ~CM_FLAG_KEEP_ON_RESTORE) | (context->flags & CM_FLAG_KEEP_ON_RESTORE);
  context->expression_qualifier = static_cast<int32_t>(frame.qualifier & 0xFFFF);
}

// Reads expr_state directly instead of through cm_state, so asking for the depth does not create
// the state.
int cm_expr_context_depth(const cm_context* context) {
  return context && context->expr_state ? static_cast<int>(context->expr_state->frames.size()) : 0;
}

int cm_push_lvalue(cm_context* context, const cm_lvalue_item* item) {
  cm_expr_state* state = cm_state(context);
  if (!state || !item) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  try {
    // Popping only lowers lvalue_count, so the vector may be longer than its live part. Cutting it
    // back makes push_back land at the right index: with 3 stored and 1 live, it shrinks to 1 and
    // the new item gets index 1.
    state->lvalues.resize(static_cast<size_t>(context->lvalue_count));
    state->lvalues.push_back(*item);
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  ++context->lvalue_count;
  return 1;
}

cm_lvalue_item* cm_top_lvalue(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  // The count is in the context and the items are in the state, so the count is also checked
  // against the vector's size before it is used as an index.
  if (!state || context->lvalue_count <= 0 || static_cast<size_t>(context->lvalue_count) > state->lvalues.size()) {
    EmptyStack(context);
    return nullptr;
  }
  return &state->lvalues[static_cast<size_t>(context->lvalue_count - 1)];
}

// The item stays in the vector, so the pointer can be used until a later push trims or replaces
// it.
cm_lvalue_item* cm_pop_lvalue(cm_context* context) {
  cm_lvalue_item* item = cm_top_lvalue(context);
  if (item) --context->lvalue_count;
  return item;
}

// Stores the pointers without copying the texts. Names left unpopped are released with cm_free by
// cm_pop_expr_context, so they must come from the context's pool. Both arrays are cut and extended
// together, so one index names a text and its qualifier.
int cm_push_name(cm_context* context, wchar_t* text, wchar_t* qualifier) {
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  try {
    const auto count = static_cast<size_t>(context->text_array_count);
    state->texts[0].resize(count);
    state->texts[1].resize(count);
    state->texts[0].push_back(text);
    state->texts[1].push_back(qualifier);
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  ++context->text_array_count;
  return 1;
}

wchar_t* cm_pop_name(cm_context* context, wchar_t** qualifier) {
  // Cleared first, so a failed pop leaves null in both results.
  if (qualifier) *qualifier = nullptr;
  cm_expr_state* state = cm_state(context);
  if (!state || context->text_array_count <= 0 ||
      static_cast<size_t>(context->text_array_count) > state->texts[0].size()) {
    EmptyStack(context);
    return nullptr;
  }
  const auto at = static_cast<size_t>(--context->text_array_count);
  if (qualifier) *qualifier = state->texts[1][at];
  wchar_t* text = state->texts[0][at];
  // The caller owns the texts it popped.
  state->texts[0].resize(at);
  state->texts[1].resize(at);
  return text;
}

void cm_set_last_lvalue_op(cm_context* context, uint32_t code) {
  if (cm_expr_state* state = cm_state(context)) state->last_lvalue_op = code;
  if (cm_tracing(context)) {
    KcTraceSelect(context->trace);
    KcTracePrint(kTrace, L"cm_set_last_lvalue_op: %d\n", static_cast<int>(code));
  }
}

void cm_reset_last_lvalue_op(cm_context* context) {
  if (cm_expr_state* state = cm_state(context)) state->last_lvalue_op = CM_OP_NONE;
  Note(context, L"cm_reset_last_lvalue_op\n");
}

// Answers CM_OP_NONE when the state could not be created, the same value as after a reset.
uint32_t cm_get_last_lvalue_op(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  const uint32_t code = state ? state->last_lvalue_op : CM_OP_NONE;
  if (cm_tracing(context)) {
    KcTraceSelect(context->trace);
    KcTracePrint(kTrace, L"cm_get_last_lvalue_op: %d\n", static_cast<int>(code));
  }
  return code;
}

// Only the low 16 bits are kept: 0x12345 is stored as 0x2345.
void cm_set_expr_qualifier(cm_context* context, uint32_t value) {
  if (context) context->expression_qualifier = static_cast<int32_t>(value & 0xFFFF);
}

uint32_t cm_get_expr_qualifier(cm_context* context) {
  return context ? static_cast<uint32_t>(context->expression_qualifier) & 0xFFFF : 0;
}

// Clears the primary-start bit and the qualifier, and leaves the other flags alone. Callers that
// also want the non-persistent bits gone run KeepPersistentFlags first.
void cm_reset_primary_expr(cm_context* context) {
  Note(context, L"cm_primary_expr_reset\n");
  context->flags &= ~CM_FLAG_PRIMARY_START;
  context->expression_qualifier = 0;
}

namespace {

// Beginning and ending an rvalue do the same clean-up and differ only in the value stored.
// rvalue_flag is a switch, not a counter, so one end cancels any number of begins.
int SetRvalue(cm_context* context, int on, const wchar_t* trace) {
  Note(context, trace);
  KeepPersistentFlags(context);
  context->rvalue_flag = on;
  cm_reset_primary_expr(context);
  return 1;
}

}  // namespace

int cm_begin_rvalue(cm_context* context) { return SetRvalue(context, 1, L"cm_begin_rvalue\n"); }
int cm_end_rvalue(cm_context* context) { return SetRvalue(context, 0, L"cm_end_rvalue\n"); }

// Changes no compile state; it leaves only an enter and leave pair in the trace.
int cm_expr_start(cm_context* context) {
  if (cm_tracing(context)) {
    KcTraceSelect(context->trace);
    KcTraceEnter(kTrace, L"cm_expr_start");
    KcTraceLeave(kTrace, L"cm_expr_start");
  }
  return 1;
}

// Prepares flags for a new expression but leaves the stacks and their counts as they are;
// cm_expr_stack_reset is the call that empties them.
int cm_expr_stack_init(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  if (!state) return 0;
  KeepPersistentFlags(context);
  context->rvalue_flag = 0;
  cm_reset_primary_expr(context);
  context->code_block_pushed = 0;
  return 1;
}

void cm_expr_stack_reset(cm_context* context) {
  if (!context) return;
  cm_expr_state* state = cm_state(context);
  context->rvalue_flag = 0;
  // Only the count goes to zero. The operand vector keeps its slots, and cm_expr_push_entry
  // overwrites them from index 0.
  context->expression_count = 0;
  context->current_code_block = nullptr;
  context->text_array_count = 0;
  context->code_block_count = 0;
  context->lvalue_count = 0;
  context->routine_name_count = 0;
  context->code_block_pushed = 0;
  context->assignment_target = 0;
  if (state) {
    // Texts and blocks of an abandoned compile lived in the temporary sub-pool.
    for (auto& frame : state->frames) {
      frame.texts[0].clear();
      frame.texts[1].clear();
    }
    state->frames.clear();
    state->texts[0].clear();
    state->texts[1].clear();
    state->blocks.clear();
    state->lvalues.clear();
    state->indirect.clear();
    state->arg_count = 0;
    state->subscripts.clear();
    state->subscript_entries.clear();
    state->list_count = 0;
  }
  // An expression evaluation keeps the event id it already has.
  if (!context->routine_kind.expression_evaluation) context->on_event_id = 0xC000;
  KeepPersistentFlags(context);
  cm_reset_primary_expr(context);
  Note(context, L"Reset expression to zero\n");
}

// The counts in the context are not touched. Run cm_expr_stack_reset before the context handles
// another expression, since a newly created state starts with empty arrays.
void cm_expr_stack_free(cm_context* context) {
  if (!context) return;
  delete context->expr_state;
  context->expr_state = nullptr;
}
