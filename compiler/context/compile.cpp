// The compile entry points: a script of a class, a namespace block, the source blocks
// of an object, the recompilation of a stored object, an expression in the debugger's
// frame and the description of a statement.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "context/cm_context.h"
#include "context/cm_hooks.h"
#include "kxruntime/rt_frame.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

// The temporary variable of an evaluation: U+0001 keeps it apart from every name a
// script can write.
const wchar_t kEvalVariable[] = L"\x01__internal_expr_eval_var__";

// Brackets a function's trace output. Whether tracing was on is read once, in the constructor, so
// the destructor ends a scope exactly when one was begun, even if tracing is switched in between.
// Copying is deleted because a copy would end the same scope a second time.
class TraceScope {
 public:
  TraceScope(cm_context* context, const wchar_t* name) : open_(cm_tracing(context)) {
    if (!open_) return;
    KcTraceSelect(context->trace);
    KcTraceBeginScope(name);
  }
  ~TraceScope() {
    if (open_) KcTraceEndScope();
  }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  bool open_;
};

// The format must take exactly one int, since `block` is the single argument handed on.
void Trace(cm_context* context, const wchar_t* format, int block) {
  if (!cm_tracing(context)) return;
  KcTraceSelect(context->trace);
  KcTracePrint(4, format, block);
}

// The mask lets callers pass the combined group-and-class word as it is: 0x00030012 gives group
// 0x12. Null stands for no group, and callers carry it on rather than failing here.
RtClassGroup* ResolveGroup(cm_context* context, uint32_t groupId) {
  groupId &= 0xFFFF;
  if (groupId == CM_NO_GROUP) return nullptr;
  return RtGetClassGroup(context->session, groupId);
}

// The context and the session each hold a current group. Setting both here keeps the compiler and
// the run-time calls on the same one.
void MakeCurrent(cm_context* context, RtClassGroup* group) {
  context->current_group = group;
  RtSetCurrentGroup(context->session, group);
}

// The namespace name and the using list belong to one compile.
void ClearNamespace(cm_context* context) {
  // The name is freed into the session's pool, the list together with its items. Both pointers
  // become null, so a repeated call finds nothing to free.
  KCPOOL sessionPool = RtSessionPool(context->session);
  if (context->namespace_name) KcPoolFree(sessionPool, context->namespace_name);
  context->namespace_name = nullptr;
  if (context->using_list) KcListDestroyWithItems(context->using_list);
  context->using_list = nullptr;
}

// The parse of cm_parse_text's steps 3-7 over the current block text, with the
// group update bracket of a script compile.
int ParseBracketed(cm_context* context, RtClassGroup* group) {
  // A null group is parsed without an update bracket. The bracket is closed below only if this
  // call answered 1, so an update that was not begun here is not ended here.
  const int began = group ? RtBeginGroupUpdate(context->session, group) : 0;
  context->error_flag = 0;
  // SourceBlockCompile sets this phase flag and runs cm_begin_compile and cm_end_compile itself. A
  // script parsed while it is at work must not start or end the compile a second time.
  const bool inProgress = context->compile_phase[1] != 0;
  if (!inProgress) cm_begin_compile(context);
  const int status = cm_run_main_grammar(context->parser, context, cm_next_block_char, cm_syntax_error);
  if (!inProgress) cm_end_compile(context);
  int result = 1;
  // Both signs are needed: the parser can finish successfully although an action set error_flag on
  // the way. The flag was cleared before the parse, so it speaks for this text alone.
  if (context->error_flag || status != GR_SUCCESS) {
    cm_report_parse_status(context, status);
    result = 0;
  }
  if (began == 1) RtEndGroupUpdate(context->session, group);
  return result;
}

// Low half of `groupAndClass` is the group, high half the class: 0x00030012 is class 3 of group
// 0x12. `text` must already be preprocessed; cm_compile_script sees to that and frees it
// afterwards.
int CompileClassScript(cm_context* context, uint32_t groupAndClass, const wchar_t* text) {
  TraceScope scope(context, L"cm_compile_class_script");
  const int previousMode = RtSetSessionMode(context->session, RT_MODE_COMPILE);
  // This has to come before the resets below. It runs a parse of its own with the same context and
  // leaves generate_code, statement_level and the routine_kind switches at their resting values,
  // which would undo what is set up here.
  cm_compile_namespace_block(context, groupAndClass & 0xFFFF);
  RtSetReason(context->session, RT_REASON_NONE);
  RtClassGroup* group = ResolveGroup(context, groupAndClass);
  MakeCurrent(context, group);
  context->current_class_id = static_cast<uint16_t>(groupAndClass >> 16);
  RtSetCurrentClassId(context->session, context->current_class_id);

  // Per-compile resets.
  context->per_block[0] = context->per_block[1] = 0;
  context->per_compile = 0;
  cm_reset_parse_state(context);
  cm_reset_array_bounds(context);
  context->flags &= ~CM_FLAG_NON_ERROR_LISTED;
  // The parse starts with code generation off and at statement level 0. These two and the
  // routine_kind switches are put back to fixed values afterwards, not to what they held before
  // the call.
  context->generate_code = 0;
  context->statement_level = 0;
  context->routine_kind.warnings_are_errors = 1;
  context->routine_kind.top_level_mode = 1;

  // The block text state is reached without a context argument, so it is shared. Whoever was
  // reading a block when this compile began gets its text and place back.
  const cm_block_state saved = cm_save_block_state();
  cm_set_block_text(text, 0);
  const int result = ParseBracketed(context, group);
  cm_restore_block_state(saved);

  context->generate_code = 1;
  context->statement_level = 1;
  context->routine_kind.warnings_are_errors = 0;
  context->routine_kind.top_level_mode = 0;
  // A parse can end while declarations still go to a routine. The session's compiler scope is then
  // dropped and the switch turned back, so that the next compile declares in the class.
  if (!cm_in_class_scope(context)) {
    RtCompilerReset(context->session);
    cm_set_class_scope(context);
  }
  RtStopRunning(context->session);
  cm_reset_temp_pool(context);
  // A negative answer from RtSetSessionMode is not a mode, so there is nothing to put back.
  if (previousMode >= 0) RtSetSessionMode(context->session, previousMode);
  return result;
}

// Attaches the text of block i to the class entry of the current class; returns the
// index of the last block it took (kind 3 takes the kind-2 blocks that follow it).
int AttachBlock(cm_context* context, RtClassGroup* group, wchar_t** texts, int32_t* kinds, int count, int i) {
  RtSession* session = context->session;
  KCPOOL sessionPool = RtSessionPool(session);
  // The top two bits of the class id are not part of the entry index: 0xC002 and 0x0002 both give
  // entry 2. Without an entry or a text the block stays in `texts` and remains the caller's.
  RtClassEntry* entry = group ? RtGroupEntry(session, group, context->current_class_id & 0x3FFF) : nullptr;
  wchar_t* text = texts[i];
  if (!entry || !text) return i;
  const uint32_t length = static_cast<uint32_t>(wcslen(text) + 1);
  // Hands the text over to the class entry. Clearing texts[i] records that: cm_group_compile frees
  // what is left in the array, and a pointer kept there would be freed under the entry.
  auto attach = [&](int slot, wchar_t* t, uint32_t n, uint32_t flag) {
    RtAttachText(session, &entry->slots[slot], t, n);
    if (entry->flags) *entry->flags |= flag;
    texts[i] = nullptr;
  };
  switch (kinds[i]) {
    case CM_BLOCK_FORWARD:
    case CM_BLOCK_VARIABLES:
      attach(0, text, length, RT_ENTRY_TEXT_DECLARATIONS);
      break;
    case CM_BLOCK_MORE_DECLARATIONS:
      attach(1, text, length, RT_ENTRY_TEXT_DECLARATIONS);
      break;
    case CM_BLOCK_OBJECT_VARIABLES:
      // Taken by the class declaration before it.
      KcPoolFree(sessionPool, text);
      texts[i] = nullptr;
      break;
    case CM_BLOCK_CLASS: {
      int last = i;
      // Counts characters without terminators. A class text of 2 characters followed by blocks of
      // 3 and 4 gives 9, so 10 characters are allocated and the joined text is attached with
      // length 10, its terminator included.
      size_t total = length - 1;
      while (last + 1 < count && kinds[last + 1] == CM_BLOCK_OBJECT_VARIABLES) {
        ++last;
        if (texts[last]) total += wcslen(texts[last]);
      }
      if (last == i) {
        attach(0, text, length, RT_ENTRY_TEXT_DECLARATIONS);
        return i;
      }
      auto* joined =
          static_cast<wchar_t*>(KcPoolAlloc(sessionPool, (total + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
      // Without memory for the joined text the class block is attached alone, and returning i
      // makes the caller visit the blocks behind it one by one.
      if (!joined) {
        attach(0, text, length, RT_ENTRY_TEXT_DECLARATIONS);
        return i;
      }
      size_t at = 0;
      // Each part is freed and its place cleared as soon as it is copied. The joined text takes
      // their place in the entry, and returning `last` moves the caller's loop past them.
      for (int j = i; j <= last; ++j) {
        if (!texts[j]) continue;
        const size_t n = wcslen(texts[j]);
        std::memcpy(joined + at, texts[j], n * sizeof(wchar_t));
        at += n;
        KcPoolFree(sessionPool, texts[j]);
        texts[j] = nullptr;
      }
      joined[at] = 0;
      attach(0, joined, static_cast<uint32_t>(at + 1), RT_ENTRY_TEXT_DECLARATIONS);
      return last;
    }
    case CM_BLOCK_EVENT:
    case CM_BLOCK_FUNCTION:
    case CM_BLOCK_SUBROUTINE:
      // current_script_id is what the compile of this very block left behind, so a script must be
      // attached before the next block is parsed. If there is no slot for it, the text stays in
      // the array for the caller to free.
      if (RtTextSlot* holder = RtScriptSourceSlot(session, entry, context->current_script_id)) {
        RtAttachText(session, holder, text, length);
        texts[i] = nullptr;
      }
      RtCompilerReset(session);
      break;
    case CM_BLOCK_EXTERNAL:
      attach(2, text, length, RT_ENTRY_TEXT_EXTERNAL);
      break;
    // Uses the same slot as CM_BLOCK_MORE_DECLARATIONS; the entry flag tells the two apart.
    case CM_BLOCK_INSTANCE:
      attach(1, text, length, RT_ENTRY_TEXT_INSTANCE);
      break;
    case CM_BLOCK_PROTOTYPES:
      attach(3, text, length, RT_ENTRY_TEXT_PROTOTYPES);
      break;
    default:
      break;  // kinds above 10 are compiled, not attached
  }
  return i;
}

// Relies on the event, function and subroutine kinds being adjacent numbers. A new kind placed
// between them would count as a script in each pass.
bool IsScript(int kind) { return kind >= CM_BLOCK_EVENT && kind <= CM_BLOCK_SUBROUTINE; }

// Preprocesses and parses the current block; the result of the failing step or 1.
int CompileBlock(cm_context* context, RtClassGroup* group, const wchar_t* text, int block) {
  int status = 0;
  // A null text is compiled as an empty one. The preprocessed copy serves the parse alone; the
  // text AttachBlock later stores is the one as written.
  wchar_t* preprocessed = cm_preprocess_block(context, group, text ? text : L"", &status);
  if (!preprocessed) return status;
  cm_set_block_text(preprocessed, block);
  const int result = cm_parse_text(context);
  // The scanner's text is taken away before the buffer is freed, so the shared block state does
  // not keep a pointer to freed memory.
  cm_set_block_text(nullptr, block);
  cm_free_block_text(context, preprocessed);
  return result;
}

int64_t SecondsSince1970() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // A FILETIME counts 100-nanosecond ticks from 1601, so ten million make a second, and
  // 11644473600 seconds lie between 1601 and 1970. 116444736000000000 ticks therefore give 0.
  const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10000000ULL) - 11644473600LL;
}

// Compiles an object's blocks in order and stores the finished group. The typedef pass compiles
// what is not a script, the script pass the scripts, and CM_PASS_ALL does both in two sweeps, so
// that a script can use declarations of blocks behind it. With class, function and variables
// blocks, the first sweep compiles 0 and 2, the second compiles 1 and attaches all three. The
// first result other than 1 ends the work.
int SourceBlockCompile(cm_context* context, uint32_t groupId, wchar_t** texts, int32_t* kinds, int count, int pass) {
  TraceScope scope(context, L"cm_src_block_compile");
  RtSession* session = context->session;
  context->routine.pass_type = pass;
  if (pass == CM_PASS_SCRIPTS || pass == CM_PASS_ALL) context->per_block[0] = context->per_block[1] = 0;
  context->per_compile = 0;
  const int previousMode = RtSetSessionMode(session, RT_MODE_COMPILE);
  context->flags &= ~(CM_FLAG_NON_ERROR_LISTED | CM_FLAG_OBJECT_HEADER);
  // Tells ParseBracketed that a compile is under way; the begin on the next line is matched by the
  // single cm_end_compile near the end.
  context->compile_phase[1] = 1;
  cm_begin_compile(context);
  RtSetReason(session, RT_REASON_NONE);

  RtClassGroup* group = ResolveGroup(context, groupId);
  MakeCurrent(context, group);
  KCPOOL sessionPool = RtSessionPool(session);
  // One class id for each block, used by the two sweeps. At least one element is requested even
  // for no blocks, so a null pointer means that memory ran out; the result is then 0 and the loop
  // does not run.
  auto* reached =
      static_cast<uint16_t*>(KcPoolAlloc(sessionPool, static_cast<size_t>(count > 0 ? count : 1) * sizeof(uint16_t),
                                         group ? RtGroupSubPool(group) : RtSessionSubPool(session)));
  if (reached) std::memset(reached, 0, static_cast<size_t>(count > 0 ? count : 1) * sizeof(uint16_t));
  context->routine_descriptor_queue = nullptr;
  if (pass == CM_PASS_SCRIPTS || pass == CM_PASS_ALL) cm_reset_class_level(context);
  ClearNamespace(context);

  const cm_block_state saved = cm_save_block_state();
  int result = reached ? 1 : 0;
  bool firstSweep = pass == CM_PASS_ALL;
  for (int i = 0; i < count && result == 1; ++i) {
    context->flags &= ~CM_FLAG_SECTION_HEADER;
    cm_set_block_text(texts[i], i);
    const int kind = kinds[i];
    context->block_kind = kind;
    // Set when the block's text may go to the class entry. A block this pass skips stays
    // unattached, except in the second sweep, where the skipped blocks were compiled by the first.
    bool handled = false;
    if (pass == CM_PASS_TYPEDEFS) {
      if (IsScript(kind)) {
        Trace(context, L"Skipping TYPDEFS_ONLY (event, function, or sub): block %d.\n", i);
      } else {
        Trace(context, L"Compiling TYPDEFS_ONLY: block %d.\n", i);
        result = CompileBlock(context, group, texts[i], i);
        handled = result == 1;
      }
    } else if (pass == CM_PASS_SCRIPTS) {
      if (IsScript(kind)) {
        Trace(context, L"Compiling SCRIPTS_ONLY: block %d.\n", i);
        result = CompileBlock(context, group, texts[i], i);
        handled = result == 1;
      } else {
        Trace(context, L"Skipping SCRIPTS_ONLY: block %d.\n", i);
      }
    } else if (firstSweep) {
      if (IsScript(kind)) {
        Trace(context, L"Skipping ALL First Pass: block %d.\n", i);
      } else {
        Trace(context, L"Compiling ALL First Pass: block %d.\n", i);
        result = CompileBlock(context, group, texts[i], i);
        // Compiling a block can change the current class. The id is kept so that the second sweep,
        // which does not compile this block again, can restore it before the text is attached and
        // the scripts behind it are compiled.
        if (result == 1 && reached) reached[i] = context->current_class_id;
      }
      // The sweep turns at the last block even when that is a script, since skipping leaves the
      // result at 1. The loop's increment then makes -1 into 0.
      if (result == 1 && i == count - 1) {
        firstSweep = false;
        i = -1;  // the second sweep starts at block 0
        Trace(context, L"Flipping bFirstPass for block %d.\n", count - 1);
      }
      // Nothing is attached in the first sweep: attaching clears places in `texts`, and the second
      // sweep still needs the whole array. A failed block leaves through the loop condition.
      continue;
    } else {
      if (IsScript(kind)) {
        Trace(context, L"Compiling ALL: block %d.\n", i);
        result = CompileBlock(context, group, texts[i], i);
      } else {
        Trace(context, L"Skipping ALL: block %d.\n", i);
        if (reached) context->current_class_id = reached[i];
      }
      handled = result == 1;
    }
    if (result != 1) {
      Trace(context, L"Compile Failed at block %d.\n", i);
      break;
    }
    // The index comes back changed when a class block took its followers; the loop goes on behind
    // them.
    if (handled) i = AttachBlock(context, group, texts, kinds, count, i);
  }
  cm_restore_block_state(saved);

  // With no group there is nothing to finish or store, and the result of the blocks stands.
  if (result == 1 && group) {
    if (RtFinishClassGroup(session, group)) {
      const uint16_t compiled = pass == CM_PASS_TYPEDEFS ? RT_GROUP_COMPILED_TYPEDEFS : RT_GROUP_COMPILED_ALL;
      // Replaces the bits under the compile mask and keeps the rest of the group's state. The
      // final result is that of storing the group, so compiled blocks alone do not make a success.
      RtSetGroupState(group, static_cast<uint16_t>((RtGroupState(group) & ~RT_GROUP_COMPILE_MASK) | compiled));
      RtSetGroupCompileTime(group, SecondsSince1970());
      result = RtStoreClassGroup(session, group);
    } else {
      result = _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
    }
  }

  KcPoolFree(sessionPool, reached);
  cm_end_compile(context);
  context->compile_phase[1] = 0;
  RtStopRunning(session);
  cm_reset_temp_pool(context);
  if (previousMode >= 0) RtSetSessionMode(session, previousMode);
  return result;
}

}  // namespace

// When preprocessing gives no text, its status is the answer and nothing is parsed. Exceptions
// become 0, so none leaves this exported function.
KXCOMPILER_API int cm_compile_script(cm_context* context, uint32_t groupAndClass, const wchar_t* text) {
  if (!context || !context->parser || !text) return 0;
  try {
    RtSetReason(context->session, RT_REASON_NONE);
    RtClassGroup* group = ResolveGroup(context, groupAndClass);
    int status = 0;
    wchar_t* preprocessed = cm_preprocess_block(context, group, text, &status);
    if (!preprocessed) return status;
    const int result = CompileClassScript(context, groupAndClass, preprocessed);
    cm_free_block_text(context, preprocessed);
    return result;
  } catch (...) {
    return 0;
  }
}

// Parses the group's namespace source with the scanner and context of the compile it prepares. It
// gives no result: errors are reported and the caller goes on. The old namespace name and using
// list are dropped first, so a group without such a source does not inherit those of the last
// compile.
KXCOMPILER_API void cm_compile_namespace_block(cm_context* context, uint32_t groupId) {
  if (!context || !context->parser) return;
  try {
    RtSession* session = context->session;
    RtClassGroup* group = ResolveGroup(context, groupId);
    context->current_group = group;
    ClearNamespace(context);
    const cm_block_state saved = cm_save_block_state();
    uint32_t length = 0;
    const wchar_t* source = RtGetNamespaceSource(session, groupId & 0xFFFF, &length);
    if (!source || length == 0) {
      cm_restore_block_state(saved);
      return;
    }
    // Keeps the block number that was current.
    cm_set_block_text(source, saved.block);
    const int previousMode = RtSetSessionMode(session, RT_MODE_COMPILE);
    MakeCurrent(context, group);
    cm_reset_parse_state(context);
    cm_reset_array_bounds(context);
    context->flags &= ~CM_FLAG_NON_ERROR_LISTED;
    context->generate_code = 0;
    context->statement_level = 0;
    context->per_block[0] = context->per_block[1] = 0;
    context->routine_kind.warnings_are_errors = 1;
    context->routine_kind.top_level_mode = 1;
    context->error_flag = 0;
    const int status = cm_run_main_grammar(context->parser, context, cm_next_block_char, cm_syntax_error);
    // These are fixed values, not saved ones. A caller that needs others, as CompileClassScript
    // does, must set them after this call.
    context->generate_code = 1;
    context->statement_level = 1;
    context->routine_kind.warnings_are_errors = 0;
    context->routine_kind.top_level_mode = 0;
    if (context->error_flag || status != GR_SUCCESS) cm_report_parse_status(context, status);
    RtStopRunning(session);
    cm_reset_temp_pool(context);
    if (previousMode >= 0) RtSetSessionMode(session, previousMode);
    cm_restore_block_state(saved);
  } catch (...) {
  }
}

KXCOMPILER_API int cm_src_block_compile(cm_context* context, uint32_t groupId, wchar_t** texts, int32_t* kinds,
                                        int count, int pass) {
  // Null arrays are accepted when count is 0; the group is then finished and stored without
  // compiling a block. Otherwise, texts taken by the class become null in the caller's array, and
  // those left there are still the caller's to free.
  if (!context || !context->parser || count < 0 || (count > 0 && (!texts || !kinds))) return 0;
  if (pass < CM_PASS_TYPEDEFS || pass > CM_PASS_ALL) return 0;
  try {
    return SourceBlockCompile(context, groupId, texts, kinds, count, pass);
  } catch (...) {
    // A flag left set would make later script parses skip cm_begin_compile and cm_end_compile.
    context->compile_phase[1] = 0;
    return 0;
  }
}

// Recompiles a stored group from its own source into a new record, while the old one is kept until
// the outcome is known. Success commits the new record and releases the old; failure puts the old
// one back under the id.
KXCOMPILER_API int cm_group_compile(cm_context* context, uint32_t groupId) {
  if (!context || !context->parser) return 0;
  try {
    RtSession* session = context->session;
    groupId &= 0xFFFF;
    RtSetReason(session, RT_REASON_NONE);
    RtClassGroup* old = ResolveGroup(context, groupId);
    const wchar_t* nameText = RtClassName(session, groupId);
    if (!old || !nameText) return 0;
    // Copied because the name belongs to the session, and the record behind this id is exchanged
    // below.
    const std::wstring name(nameText);

    RtClassGroup* fresh = RtNewClassGroup(session, name.c_str());
    if (!fresh) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
    RtCopyGroupIdentity(fresh, old);
    // The new record must be in the table before the compile, since cm_src_block_compile is given
    // the id and looks the group up by it.
    RtSetClassGroup(session, groupId, fresh);

    int32_t* kinds = nullptr;
    int count = 0;
    void* x = nullptr;
    void* y = nullptr;
    wchar_t** texts = RtGetSourceBlocks(session, old, &kinds, &count, RtGroupSubPool(fresh), &x, &y);
    int result;
    if (!texts) {
      // The reason left by the failed read tells source that could not be scanned from source that
      // could not be read, and chooses the message.
      const int id = RtGetReason(session) == RT_REASON_SCAN ? CM_MSG_SCAN_SOURCE : CM_MSG_READ_SOURCE;
      result = _cm_compiler_error(context, id, name.c_str());
      // A message that lets the compile go on still leaves nothing compiled.
      if (result == 1) result = 0;
    } else {
      context->per_block[0] = context->per_block[1] = 0;
      context->routine_kind.top_level_mode = 1;
      result = cm_src_block_compile(context, groupId, texts, kinds, count, CM_PASS_ALL);
      context->routine_kind.top_level_mode = 0;
      KCPOOL sessionPool = RtSessionPool(session);
      for (int i = 0; i < count; ++i) KcPoolFree(sessionPool, texts[i]);  // those not taken by the class
      KcPoolFree(sessionPool, texts);
      KcPoolFree(sessionPool, kinds);
    }
    if (result == 1) {
      RtCommitClassGroup(session, fresh, x, y);
      RtReleaseClassGroup(session, old);
      RtClassRecompiled(session, groupId);
    } else {
      // The table and the current-group pointers go back to the old record before the new one is
      // released, so that none of them is left on freed memory.
      RtSetClassGroup(session, groupId, old);
      context->current_group = old;
      if (RtGetCurrentGroup(session) == fresh) RtSetCurrentGroup(session, old);
      RtReleaseClassGroup(session, fresh);
    }
    RtSessionFree(session, x);
    return result;
  } catch (...) {
    return 0;
  }
}

// Evaluates by compiling the expression as the initial value of a temporary `any` variable, then
// reading that variable's two value words. A result of 1 does not promise that `out` was filled:
// that also takes a non-null `out`, a scope and a variable found in it.
KXCOMPILER_API int cm_evaluate_expression(cm_context* context, const wchar_t* text, uint32_t* out) {
  if (!context || !context->parser) return 0;
  // An evaluation started from within another answers 1 at once and leaves `out` as it was.
  if (context->routine_kind.expression_evaluation) return 1;
  if (!text || !*text) return 0;
  try {
    RtSession* session = context->session;
    const cm_block_state savedBlock = cm_save_block_state();
    RtScopeState savedScope{};
    RtGetScopeState(session, &savedScope);
    // The parse runs with an empty scope state; the caller's is restored below, whatever the
    // result.
    const RtScopeState cleared{};
    RtSetScopeState(session, &cleared);
    context->routine_kind.expression_evaluation = 1;
    cm_reset_compile_state(context);

    RtClassGroup* group = RtGetCurrentGroup(session);
    context->current_group = group;
    context->current_class_id = static_cast<uint16_t>(RtGetCurrentClassId(session));
    // With a frame, the running routine's definition becomes the current script entry. The frame's
    // group id is used if the session has no current group.
    if (const RtFrame* frame = RtCurrentFrame(session)) {
      uint32_t groupId = group ? RtGroupId(group) : frame->group_id;
      uint32_t classId = context->current_class_id;
      context->current_script_entry = RtGetVariableDef(session, &groupId, &classId, frame->routine);
    }

    // Length x 2 + 400 bytes: the expression and the bracketed form around it.
    const size_t capacity = wcslen(text) + 200;
    // The form around the expression is 39 characters, 27 of them the variable's name. An
    // expression of 10 needs 50 with its terminator and gets 210.
    auto* source = static_cast<wchar_t*>(cm_alloc(context, capacity * sizeof(wchar_t), context->temp_subpool));
    int result = 0;
    if (source) {
      _snwprintf(source, capacity - 1, L"[ any %s = %s ]\n", kEvalVariable, text);
      // _snwprintf writes no terminator when the output fills the buffer, hence the explicit one.
      source[capacity - 1] = 0;
      cm_set_block_text(source, 0);
      result = cm_parse_text(context);
      if (savedScope.scope && out) {
        uint32_t words[2] = {0, 0};
        // The variable is looked up in the scope saved at the start, while the cleared state is
        // still set. The words are copied only if the parse succeeded too.
        if (cm_find_eval_variable(context, savedScope.scope, kEvalVariable, words) && result == 1) {
          out[0] = words[0];
          out[1] = words[1];
        }
      }
    }

    RtSetScopeState(session, &savedScope);
    cm_restore_block_state(savedBlock);
    context->routine_kind.expression_evaluation = 0;
    cm_reset_temp_pool(context);
    cm_set_class_scope(context);
    return result;
  } catch (...) {
    // Left at 1, the flag would make each later evaluation return 1 without doing anything.
    context->routine_kind.expression_evaluation = 0;
    return 0;
  }
}

KXCOMPILER_API void* cm_describe_statement(cm_context* context, uint32_t groupId, const wchar_t* text, uint32_t* out,
                                           uint32_t fourth) {
  if (!context || !text) return nullptr;
  try {
    RtSession* session = context->session;
    RtSetReason(session, RT_REASON_NONE);
    RtClassGroup* group = ResolveGroup(context, groupId);
    MakeCurrent(context, group);
    if (group) {
      // The class that bears the group's own name becomes the current one. If the group has no
      // such entry, the current class id stays as it was.
      const uint32_t own = RtFindGroupEntry(session, group, RtGroupName(group));
      if (own != RT_NO_ENTRY) context->current_class_id = static_cast<uint16_t>(own);
    }
    // Only the low 16 bits of `fourth` are passed on: 0x12345 arrives as 0x2345.
    return cm_describe_statement_worker(context, text, out, static_cast<uint16_t>(fourth));
  } catch (...) {
    return nullptr;
  }
}
