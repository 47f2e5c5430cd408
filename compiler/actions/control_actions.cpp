// Control statements: IF, the DO ... LOOP forms, FOR ... NEXT, CHOOSE CASE, labels and
// GOTO, EXIT and CONTINUE, RETURN and HALT. Forward jumps are emitted without a target
// and patched when the target is reached; open structures are kept on the control
// stack of the context.
#include <windows.h>

#include <cwchar>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

constexpr int kJumpTrue = 2;
constexpr int kStoreReturn = 1;
constexpr int kHalt = 18;
constexpr int kLvalueEnd = 20;
constexpr int kDuplicateArray = 300;
constexpr int kCopyObject = 301;
// cm_return sends its jumps to this one label. cm_resolve_labels leaves it out of the unused-label
// message, since a body may define it without any RETURN that jumps there.
const wchar_t kReturnLabel[] = L"__kx$internal$return$label";

// `offset` receives the position of the emitted instruction. A jump emitted with target 0 needs
// that position kept, because Patch finds the instruction by it later.
bool Emit(cm_context* context, int op, uint32_t a = 0, uint32_t b = 0, uint32_t* offset = nullptr) {
  return cm_model_emit_at(context, op, a, b, offset);
}

void Patch(cm_context* context, uint32_t jump, uint32_t target) { cm_model_patch_jump(context, jump, target); }

// Clearing the list means a second call patches nothing, so jumps already sent to one target are
// not moved by a later close.
void PatchAll(cm_context* context, cm_jump_list& list, uint32_t target) {
  for (uint32_t jump : list) Patch(context, jump, target);
  list.clear();
}

// The condition in the last-expression entry is usable: no array, boolean or of no
// known category.
bool IsCondition(cm_context* context) {
  const cm_expr_info e = cm_model_last_expr(context);
  if (e.array) return false;
  return e.type == CM_TYPE_BOOLEAN || cm_model_type_category(e.type) == 0;
}

// The pointer is meant for immediate use: a later Push or Pop may move or remove the record it
// points to.
cm_control* Innermost(cm_decl_state& s) { return s.controls.empty() ? nullptr : &s.controls.back(); }

// Gives an index into the controls, not a record, because LeaveLoop compares it with the
// enclosing_loop of the TRY records. IF and CASE records are stepped over: with loop, IF, IF open
// the result is 0.
int InnermostLoop(cm_decl_state& s) {
  for (int i = static_cast<int>(s.controls.size()) - 1; i >= 0; --i)
    if (s.controls[static_cast<size_t>(i)].kind == 1) return i;
  return -1;
}

// Pops the innermost record when the structure's opening succeeded.
bool Pop(cm_decl_state& s, cm_control& out) {
  // A false flag means the structure being closed pushed no record, so the innermost one belongs
  // to an outer structure and must stay. The flag is set back to true here, so one failed opening
  // cancels exactly one close: after a bad IF condition, END IF pops nothing and the next close
  // pops the outer record.
  const bool open = s.structure_open;
  s.structure_open = true;
  if (!open || s.controls.empty()) return false;
  out = std::move(s.controls.back());
  s.controls.pop_back();
  return true;
}

void Push(cm_decl_state& s, cm_control record) {
  s.controls.push_back(std::move(record));
  s.structure_open = true;
}

// Ends the rvalue that the matching begin action opened, so a rejected condition leaves none open.
// The result is that of the error call, which callers pass on.
int Fail(cm_context* context, int number) {
  const int result = _cm_compiler_error(context, cm_msg(number));
  cm_end_rvalue(context);
  return result;
}

// Calls the FINALLY blocks of the TRY statements being left (from `fromTry` outwards to
// the innermost) and pops their frames.
bool LeaveTries(cm_context* context, cm_decl_state& s, size_t fromTry) {
  // With code generation off there are no frames to pop and no calls to record, and that counts as
  // success.
  if (!context->generate_code) return true;
  // Runs from the innermost TRY outwards and stops at index `fromTry`. With three open and
  // `fromTry` 1, records 2 and 1 are left and record 0 stays.
  for (size_t i = s.tries.size(); i > fromTry; --i) {
    cm_try_record& t = s.tries[i - 1];
    // A TRY in state 2 gets no FINALLY call, yet its frame is still popped below.
    if (t.state != 2) {
      uint32_t at = 0;
      if (!Emit(context, kCallFinally, 0, 0, &at)) return false;
      // The call was emitted with target 0, so its position is kept in the TRY record for
      // patching.
      t.gosubs.push_back(at);
    }
    if (!Emit(context, kPopFrame)) return false;
  }
  return true;
}

// EXIT and CONTINUE: the innermost loop, the TRY statements opened inside it.
int LeaveLoop(cm_context* context, bool exit) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const int loop = InnermostLoop(s);
    if (loop < 0) return _cm_compiler_error(context, cm_msg(exit ? 58 : 59));
    // Finds the outermost TRY opened inside the loop, counting down from the innermost. For loop
    // index 1 and TRY records with enclosing_loop 0 and 1, `fromTry` goes from 2 to 1, so only the
    // inner TRY is left.
    size_t fromTry = s.tries.size();
    while (fromTry > 0 && s.tries[fromTry - 1].enclosing_loop >= loop) --fromTry;
    if (!LeaveTries(context, s, fromTry)) return 0;
    cm_control& record = s.controls[static_cast<size_t>(loop)];
    uint32_t at = 0;
    // EXIT has no target yet and gets 0. CONTINUE first aims at the loop's top, and is also listed
    // so that cm_condcode or cm_endloop can send it to a later point.
    if (!Emit(context, kJump, exit ? 0 : record.pending, 0, &at)) return 0;
    (exit ? record.exits : record.continues).push_back(at);
    return 1;
  });
}

}  // namespace

// Discards whatever is still open without patching its jumps, so it belongs between bodies and not
// inside one. It is also where goto_list_exists is reset; cm_resolve_labels empties the lists but
// leaves that flag set.
void cm_reset_statement_state(cm_context* context) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return;
  s->controls.clear();
  s->tries.clear();
  s->labels.clear();
  s->gotos.clear();
  s->goto_list_exists = false;
  s->structure_open = false;
  s->call_names.clear();
  s->calls.clear();
  s->call_flags = 0;
}

// Marks the structure as not yet opened. Only a successful Push sets the flag again, which is how
// cm_else and Pop learn that the opening failed.
int cm_ctrlinit(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.structure_open = false;
    return 1;
  });
}

int cm_if_begin(cm_context* context) { return cm_begin_rvalue(context); }
int cm_elseif_begin(cm_context* context) { return cm_begin_rvalue(context); }
int cm_doloop_begin(cm_context* context) { return cm_begin_rvalue(context); }
int cm_return_begin(cm_context* context) { return cm_begin_rvalue(context); }

int cm_ifcond(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Failing before Push leaves no record for this IF, so its END IF must find structure_open
    // false and close nothing.
    if (!IsCondition(context)) return Fail(context, 3);
    cm_control record;
    // For an IF, pending is the position of the jump taken when the condition is false. ELSE or
    // END IF patches it.
    if (!Emit(context, kJumpFalse, 0, 0, &record.pending)) return 0;
    Push(s, std::move(record));
    cm_model_reset_lvalue_op(context);
    cm_end_rvalue(context);
    return 1;
  });
}

int cm_else(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control* record = Innermost(s);
    // When the IF failed to open, the innermost record is some outer structure's, and patching its
    // pending jump would corrupt that structure.
    if (!record || !s.structure_open) return 1;
    uint32_t at = 0;
    // The jump over the rest must be emitted before the false jump is patched, so that the false
    // jump lands behind it. If the false jump is at 40 and this one ends at 48, the jump at 40 is
    // patched to 48.
    if (!Emit(context, kJump, 0, 0, &at)) return 0;
    record->exits.push_back(at);
    Patch(context, record->pending, cm_model_code_offset(context));
    // The jump is held both here and in exits. A following ELSEIF condition overwrites pending,
    // and the copy in exits still gets it to END IF. With a plain ELSE both copies are patched to
    // the same end.
    record->pending = at;
    return 1;
  });
}

namespace {

// A condition of a branch (ELSEIF, CASE): its jump past the branch becomes pending.
// `message` is the number reported when the condition is none.
int BranchCondition(cm_context* context, int message) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (!IsCondition(context)) return Fail(context, message);
    cm_control* record = Innermost(s);
    uint32_t at = 0;
    if (!Emit(context, kJumpFalse, 0, 0, &at)) return 0;
    // Overwrites the previous pending jump, so that one must already be patched or listed in
    // exits. cm_else and cm_case see to this before the condition is parsed.
    if (record) record->pending = at;
    cm_end_rvalue(context);
    return 1;
  });
}

}  // namespace

int cm_elseif(cm_context* context) { return BranchCondition(context, 4); }

int cm_endif(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control record;
    if (!Pop(s, record)) return 1;
    // The end offset is read once, and both the last false jump and the jumps out of finished
    // branches go there. Without an ELSE, a false last condition thus skips straight to the end.
    const uint32_t end = cm_model_code_offset(context);
    Patch(context, record.pending, end);
    PatchAll(context, record.exits, end);
    return 1;
  });
}

int cm_beginloop(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control record;
    record.kind = 1;
    // In a loop record pending is a target, the offset of the loop's top, whereas in other records
    // it is normally the position of a jump to patch. `kind` tells the two apart.
    record.pending = cm_model_code_offset(context);
    Push(s, std::move(record));
    return 1;
  });
}

namespace {

// WHILE (true) or UNTIL (false) for the next loop condition.
int LoopCondition(cm_context* context, bool whileForm) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // There is one flag for the whole state, not one per loop, so it must be set just before the
    // condition it applies to is finished.
    s.loop_while = whileForm;
    return 1;
  });
}

}  // namespace

int cm_whilecond(cm_context* context) { return LoopCondition(context, true); }
int cm_untilcond(cm_context* context) { return LoopCondition(context, false); }

int cm_loopatbegin(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (!IsCondition(context)) return Fail(context, 5);
    cm_control* record = Innermost(s);
    uint32_t at = 0;
    // The jump leaves the loop, so WHILE jumps on false and UNTIL on true. It joins the EXIT jumps
    // and is patched with them when the loop closes.
    if (!Emit(context, s.loop_while ? kJumpFalse : kJumpTrue, 0, 0, &at)) return 0;
    if (record) record->exits.push_back(at);
    cm_end_rvalue(context);
    return 1;
  });
}

int cm_condcode(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_begin_rvalue(context);
    const int loop = InnermostLoop(s);
    if (loop < 0) return _cm_compiler_error(context, cm_msg(59));
    // With the condition at the bottom, CONTINUE has to evaluate it. The jumps are therefore moved
    // from the loop's top to this offset, before any code of the condition is emitted.
    PatchAll(context, s.controls[static_cast<size_t>(loop)].continues, cm_model_code_offset(context));
    return 1;
  });
}

int cm_loopatend(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control record;
    // The record is popped before the condition is checked, so a bad condition still closes the
    // loop and outer structures keep matching their own ends.
    const bool popped = Pop(s, record);
    if (!IsCondition(context)) return Fail(context, 5);
    // Here the jump goes back to the top, so the sense is the reverse of cm_loopatbegin: WHILE
    // jumps on true, UNTIL on false. The top is already known and needs no patch.
    if (!Emit(context, s.loop_while ? kJumpTrue : kJumpFalse, popped ? record.pending : 0)) return 0;
    // Only exits are left to patch, because cm_condcode has already dealt with the continues.
    if (popped) PatchAll(context, record.exits, cm_model_code_offset(context));
    cm_end_rvalue(context);
    return 1;
  });
}

int cm_endloop(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control record;
    if (!Pop(s, record)) return 1;
    uint32_t at = 0;
    if (!Emit(context, kJump, record.pending, 0, &at)) return 0;
    // Exits go behind the back jump and continues go to the back jump itself. With the top at 10,
    // the back jump at 50 and the next instruction at 55, EXIT goes to 55 and CONTINUE to 50, then
    // 10. In a FOR the top is the step, so CONTINUE still advances the variable.
    PatchAll(context, record.exits, cm_model_code_offset(context));
    PatchAll(context, record.continues, at);
    return 1;
  });
}

namespace {

// A FOR variable, start or end value is numeric or of no known category; else message
// `number` names its type.
int CheckLoopValue(cm_context* context, uint16_t type, int number) {
  const int category = cm_model_type_category(type);
  if (category == 0 || category == 1) return 1;
  return _cm_compiler_error(context, cm_msg(number), cm_type_display_name(context, type).c_str());
}

}  // namespace

// FOR: variable = start; jump TEST; TOP: variable += step; TEST: exit unless within the
// end; body; jump TOP.
int cm_for_init(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.structure_open = false;
    // Cleared for each FOR, or a loop without STEP would take over the step of an earlier one.
    s.for_has_step = false;
    cm_begin_rvalue(context);
    // Diverts the loop variable's code into its own block, which cm_for_lvalue takes, so it can be
    // replayed.
    cm_model_push_code_block(context);
    return 1;
  });
}

// The loop variable's code is kept and appended at each of its uses.
int cm_for_lvalue(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_model_free_code(context, s.for_variable_code);
    // The code and the saved expression entry belong together: each later append needs both. They
    // are used here for the start assignment, then in cm_for_startcode for the step and for the
    // test.
    s.for_variable_code = cm_model_take_code_block(context);
    s.for_variable = cm_model_last_expr(context);
    s.for_variable_entry = cm_model_save_last_expr(context);
    if (s.for_variable.array) return _cm_compiler_error(context, cm_msg(67));
    const int numeric = CheckLoopValue(context, s.for_variable.type, 55);
    if (numeric != 1) return numeric;
    if (!cm_model_append_code(context, s.for_variable_code, s.for_variable_entry)) return 0;
    cm_expr_end(context);
    return cm_assign_lvalue(context);
  });
}

int cm_for_assign(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const int numeric = CheckLoopValue(context, cm_model_last_expr(context).type, 56);
    if (numeric != 1) {
      cm_end_rvalue(context);
      return numeric;
    }
    const int assigned = cm_assign(context);
    if (assigned != 1) return assigned;
    cm_begin_rvalue(context);
    cm_control loop;
    loop.kind = 1;
    // The first pass must not add the step, so this jump skips from the start assignment to the
    // test. The loop's top is the offset right behind it, where the step code will go.
    uint32_t jump = 0;
    if (!Emit(context, kJump, 0, 0, &jump)) return 0;
    loop.pending = cm_model_code_offset(context);
    Push(s, std::move(loop));
    // A temporary record that only carries the jump to the test. It must lie above the loop
    // record, because cm_for_startcode pops it first and then expects the loop to be innermost.
    cm_control test;
    test.pending = jump;
    Push(s, std::move(test));
    cm_model_push_code_block(context);
    return 1;
  });
}

int cm_for_terminator(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_model_free_code(context, s.for_end_code);
    // The end value is kept as code, not as a result. It is replayed at the test, inside the loop,
    // so the end expression is evaluated again on each pass.
    s.for_end_code = cm_model_take_code_block(context);
    s.for_end = cm_model_last_expr(context);
    s.for_end_entry = cm_model_save_last_expr(context);
    const int numeric = CheckLoopValue(context, s.for_end.type, 57);
    if (numeric != 1) return numeric;
    auto isUnsigned = [](uint16_t t) { return t == CM_TYPE_UINT || t == CM_TYPE_ULONG; };
    auto isSigned = [](uint16_t t) { return t == CM_TYPE_INT || t == CM_TYPE_LONG; };
    const uint16_t v = s.for_variable.type, e = s.for_end.type;
    // The warning needs a mix of signed and unsigned types and an end value that is no lvalue. An
    // INT variable with a UINT expression as its end gets it; with a UINT variable as its end it
    // does not.
    if (!s.for_end.lvalue && ((isUnsigned(e) && isSigned(v)) || (isSigned(e) && isUnsigned(v)))) {
      const int warned = _cm_compiler_error(context, cm_msg(110));
      if (warned != 1) return warned;
    }
    return 1;
  });
}

int cm_for_step(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.for_has_step = true;
    // The sign is kept because the direction of the test is chosen when the header is compiled,
    // not while the loop runs.
    s.for_step = cm_model_step_constant(context, &s.for_step_sign);
    return 1;
  });
}

int cm_for_startcode(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    int sign = 1;
    // Whatever happens, the loop's code blocks go when its header is done.
    struct Release {
      cm_context* context;
      cm_decl_state& s;
      // Runs on every return below, including the failures. Setting the pointers to null keeps the
      // next FOR from freeing the same blocks again.
      ~Release() {
        cm_model_free_code(context, s.for_variable_code);
        cm_model_free_code(context, s.for_end_code);
        s.for_variable_code = s.for_end_code = nullptr;
      }
    } release{context, s};
    // The loop's top is here: the variable's code is replayed as the target of the step, and then
    // either the step is added or the variable is incremented.
    if (!cm_model_append_code(context, s.for_variable_code, s.for_variable_entry)) return 0;
    cm_expr_end(context);
    if (s.for_has_step) {
      sign = s.for_step_sign;
      int result = cm_assign_lvalue(context);
      if (result == 1) result = cm_model_push_for_step(context, s.for_variable.type);
      if (result == 1) result = cm_expr_end(context);
      if (result == 1) result = cm_addassign(context);
      if (result != 1) return result;
    } else {
      const int result = cm_increment(context);
      if (result != 1) return result;
    }
    cm_control test;
    // The step code is now complete, so the jump from the start assignment is patched to this
    // point, where the test begins.
    if (Pop(s, test)) Patch(context, test.pending, cm_model_code_offset(context));
    s.structure_open = true;
    // The end value is pushed first and the variable second, so the comparisons below read as end
    // against variable.
    if (!cm_model_append_code(context, s.for_end_code, s.for_end_entry) ||
        !cm_model_append_code(context, s.for_variable_code, s.for_variable_entry))
      return 0;
    // A positive step stays in the loop while end >= variable: for an end of 10 the value 10 still
    // runs and 11 leaves. Otherwise the test is end <= variable: counting down to 1, the value 1
    // still runs and 0 leaves.
    const int compared = sign > 0 ? cm_expr_ge(context) : cm_expr_le(context);
    if (compared != 1) return compared;
    cm_expr_end(context);
    uint32_t at = 0;
    if (!Emit(context, kJumpFalse, 0, 0, &at)) return 0;
    if (cm_control* loop = Innermost(s)) loop->exits.push_back(at);
    cm_end_rvalue(context);
    return 1;
  });
}

// NEXT closes the loop record as LOOP does.
int cm_for_endcode(cm_context* context) { return cm_endloop(context); }

// CHOOSE CASE compares each value with a hidden variable that holds the case
// expression; its name begins with U+0001, which no source can write.
int cm_case_begin(cm_context* context) {
  // The expression's code is captured because the hidden variable it is assigned to must be pushed
  // ahead of it, and that variable's type is known only once the expression is parsed.
  cm_model_push_code_block(context);
  return cm_begin_rvalue(context);
}

int cm_case_expr(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_end_rvalue(context);
    void* code = cm_model_take_code_block(context);
    struct Release {
      cm_context* context;
      void* code;
      ~Release() { cm_model_free_code(context, code); }
    } release{context, code};
    const cm_expr_info e = cm_model_last_expr(context);
    const cm_saved_expr entry = cm_model_save_last_expr(context);
    wchar_t name[32];
    _snwprintf(name, 31,
               L"\x01"
               L"case%d",
               context->parser ? gr_token_line(context->parser) : 0);
    // _snwprintf writes no terminator when the text fills the given count, so the last element is
    // set by hand.
    name[31] = 0;
    uint16_t type = e.type;
    if (cm_is_class_type(type)) type = cm_model_import_class(context, e.group, type);
    int result = 1;
    const uint16_t id = cm_declare_named_variable(context, name, type, cm_model_element_flags(context, type), &result);
    if (result != 1) return result;
    cm_control record;
    record.case_variable = id;
    record.case_type = type;
    record.case_group = e.group;
    record.first_case = true;
    // Without a variable id nothing is assigned, but the record is still pushed below, so the end
    // of the CHOOSE has something to pop. CaseTest then skips its comparisons.
    if (id != CM_NO_ID) {
      cm_model_push_variable(context, id, type, e.group);
      cm_expr_end(context);
      result = cm_assign_lvalue(context);
      // The target is already in place, so the captured code is appended now as the value and the
      // assignment completed. The case expression thus runs once, however many CASE values follow.
      if (result == 1) {
        if (!cm_model_append_code(context, code, entry)) return 0;
        cm_expr_end(context);
        result = cm_assign(context);
      }
    }
    // This is a plain code offset and not a jump. first_case keeps cm_case from patching it before
    // the first condition has stored a real jump.
    record.pending = cm_model_code_offset(context);
    Push(s, std::move(record));
    return result;
  });
}

int cm_case(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control* record = Innermost(s);
    if (record && record->first_case) {
      record->first_case = false;
    } else if (record) {
      uint32_t at = 0;
      if (!Emit(context, kJump, 0, 0, &at)) return 0;
      // Ends the previous branch: its jump to the end of the CHOOSE is listed, and its false jump
      // is then patched to here, where the next test starts.
      record->exits.push_back(at);
      Patch(context, record->pending, cm_model_code_offset(context));
    }
    return cm_begin_rvalue(context);
  });
}

namespace {

// Pushes the hidden variable after the value and compares with `compare`.
int CaseTest(cm_context* context, int (*compare)(cm_context*)) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control* record = Innermost(s);
    if (!record || record->case_variable == CM_NO_ID) return 1;
    // The CASE value is the left operand and the hidden variable the right one, so the callers
    // pass the mirrored comparison.
    cm_model_push_variable(context, record->case_variable, record->case_type, record->case_group);
    return compare(context);
  });
}

}  // namespace

int cm_case_equal(cm_context* context) { return CaseTest(context, cm_expr_eq); }
int cm_case_begin_range(cm_context* context) { return CaseTest(context, cm_expr_le); }
// Completes a range. For CASE 3 TO 7 the lower bound has tested 3 <= x, this tests 7 >= x, and the
// two results are joined with AND.
int cm_case_end_range(cm_context* context) {
  const int result = CaseTest(context, cm_expr_ge);
  return result == 1 ? cm_expr_and(context) : result;
}
// Mirrored because the value is on the left: CASE IS > 5 is tested as 5 < x. The three below are
// turned round in the same way.
int cm_case_gt(cm_context* context) { return CaseTest(context, cm_expr_lt); }
int cm_case_ge(cm_context* context) { return CaseTest(context, cm_expr_le); }
int cm_case_lt(cm_context* context) { return CaseTest(context, cm_expr_gt); }
int cm_case_le(cm_context* context) { return CaseTest(context, cm_expr_ge); }
int cm_case_or(cm_context* context) { return cm_expr_or(context); }

int cm_case_process(cm_context* context) { return BranchCondition(context, 62); }

int cm_case_else(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control* record = Innermost(s);
    if (!record) return 1;
    uint32_t at = 0;
    if (!Emit(context, kJump, 0, 0, &at)) return 0;
    Patch(context, record->pending, cm_model_code_offset(context));
    // Unlike in cm_else, the jump is not listed in exits too. Pending alone is enough as long as
    // no further CASE condition replaces it before cm_case_end patches it.
    record->pending = at;
    return 1;
  });
}

int cm_case_end(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_control record;
    if (!Pop(s, record)) return 1;
    const uint32_t end = cm_model_code_offset(context);
    Patch(context, record.pending, end);
    PatchAll(context, record.exits, end);
    return 1;
  });
}

// Error forms: the failed statement's code blocks go, then the structure closes.
namespace {

template <int (*Close)(cm_context*)>
int Recovered(cm_context* context) {
  // Recovery comes first, so the normal close action runs after the failed statement's blocks are
  // gone and can still pop its record.
  cm_recover(context);
  return Close(context);
}

}  // namespace

int cm_ifcond_error(cm_context* context) { return Recovered<cm_ifcond>(context); }
int cm_elseif_error(cm_context* context) { return Recovered<cm_elseif>(context); }
int cm_endif_error(cm_context* context) { return Recovered<cm_endif>(context); }
int cm_loopatend_error(cm_context* context) { return Recovered<cm_loopatend>(context); }
int cm_endloop_error(cm_context* context) { return Recovered<cm_endloop>(context); }
int cm_for_endcode_error(cm_context* context) { return Recovered<cm_for_endcode>(context); }
int cm_case_end_error(cm_context* context) { return Recovered<cm_case_end>(context); }

// Labels and GOTO.
int cm_define_label(cm_context* context, const std::wstring& name) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return cm_report_overflow(context);
  cm_label_record label;
  label.name = name;
  label.line = context->parser ? gr_token_line(context->parser) : 0;
  // A label only records where it stands. Nothing is patched until cm_resolve_labels, so jumps may
  // come before or after their label.
  label.offset = cm_model_code_offset(context);
  s->labels.push_back(std::move(label));
  return 1;
}

int cm_emit_goto(cm_context* context, const std::wstring& name) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return cm_report_overflow(context);
  uint32_t at = 0;
  if (!Emit(context, kJump, 0, 0, &at)) return 0;
  cm_label_record entry;
  entry.name = name;
  entry.line = context->parser ? gr_token_line(context->parser) : 0;
  entry.offset = at;
  s->gotos.push_back(std::move(entry));
  // RETURN comes through here as well, so after the first RETURN that generates code this flag is
  // set for later ones, which affects returns_state in cm_return.
  s->goto_list_exists = true;
  return 1;
}

int cm_label(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // The name is taken before the TRY check, so it is consumed even when the label is rejected.
    const std::wstring name = cm_take_name(context);
    if (!s.tries.empty()) return _cm_compiler_error(context, cm_msg(202));
    return cm_define_label(context, name);
  });
}

int cm_goto(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_take_name(context);
    // Only a GOTO in the source is refused inside a TRY. cm_return calls cm_emit_goto directly,
    // having left the open TRY statements first.
    if (!s.tries.empty()) return _cm_compiler_error(context, cm_msg(196));
    return cm_emit_goto(context, name);
  });
}

int cm_resolve_labels(cm_context* context) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return cm_report_overflow(context);
  int result = 1;
  for (const cm_label_record& label : s->labels) {
    bool used = false;
    // Matched entries are erased, and erase gives the next iterator, so the loop header has no
    // increment. With two labels of one name, ignoring case, the first takes the jumps and the
    // second finds none and is reported as unused.
    for (auto it = s->gotos.begin(); it != s->gotos.end();) {
      if (_wcsicmp(it->name.c_str(), label.name.c_str()) == 0) {
        Patch(context, it->offset, label.offset);
        it = s->gotos.erase(it);
        used = true;
      } else {
        ++it;
      }
    }
    if (!used && label.name != kReturnLabel) {
      const int r = _cm_compiler_error_ln(context, label.line, cm_msg(6), label.name.c_str());
      // Reporting goes on after a failure, and the last result other than 1 is returned.
      if (r != 1) result = r;
    }
  }
  // Whatever is left matched no label, and each is reported at the line of its own GOTO.
  for (const cm_label_record& left : s->gotos) {
    const int r = _cm_compiler_error_ln(context, left.line, cm_msg(7), left.name.c_str());
    if (r != 1) result = r;
  }
  s->labels.clear();
  s->gotos.clear();
  return result;
}

int cm_exit(cm_context* context) { return LeaveLoop(context, true); }
int cm_continue(cm_context* context) { return LeaveLoop(context, false); }

// RETURN.
int cm_return_expr(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    // Set before the checks, so a RETURN with an unusable value is not also reported by cm_return
    // as having none.
    s.return_value_given = true;
    const cm_expr_info e = cm_model_last_expr(context);
    if (s.return_type == CM_TYPE_NONE || s.return_type == CM_NO_CLASS) {
      Emit(context, kLvalueEnd);
      return _cm_compiler_error(context, cm_msg(92));
    }
    const int compat = cm_model_assign_compat(context, s.return_type, false, e);
    if (compat == 3) return _cm_compiler_error(context, cm_msg(91));
    if (compat == 1 || compat == 2 || compat == 4) {
      const std::wstring name = cm_type_display_name(context, e.type);
      return _cm_compiler_error(context, cm_msg(93), name.c_str());
    }
    // The conversion is emitted as part of this test. Only when it reports false does the value
    // get a copy instead, chosen in the order array, autoinstantiated type, any other value.
    if (compat == 0 && !cm_model_emit_conversion(context, s.return_type, e)) {
      if (e.array) Emit(context, kDuplicateArray, 1);
      else if (cm_model_is_autoinstantiated(context, e.type)) Emit(context, kCopyObject, 1);
      else cm_model_emit_value_copy(context, 1);
    }
    return 1;
  });
}

int cm_return(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_end_rvalue(context);
    // The flag is read and cleared at once, so that a value given to this RETURN does not count
    // for the next one, even if this one fails below.
    const bool given = s.return_value_given;
    s.return_value_given = false;
    const bool hasType = s.return_type != CM_TYPE_NONE && s.return_type != CM_NO_CLASS;
    if (!given && s.is_event && s.event_token != CM_NO_ID && s.return_type == CM_TYPE_LONG) {
      cm_model_event_message_return(context);
    } else if (!given && hasType) {
      return _cm_compiler_error(context, cm_msg(94));
    }
    const bool nested = !s.controls.empty() || !s.tries.empty() || s.goto_list_exists;
    // Each RETURN overwrites the state, so the last one decides. 1 stands for a RETURN with no
    // structure or TRY open and no jump listed before it, 2 for any other.
    s.returns_state = nested ? 2 : 1;
    // Starting from 0 leaves all open TRY statements, and this comes before the return value is
    // stored and the jump to the label is made.
    if (!LeaveTries(context, s, 0)) return 0;
    if (context->generate_code && !Emit(context, kStoreReturn, given ? 1 : 0)) return 0;
    if (context->generate_code && cm_emit_goto(context, kReturnLabel) != 1) return 0;
    return 1;
  });
}

// The implicit return of a message event: 0 when the message object is not valid, else
// the message's return value left on the stack.
void cm_model_event_message_return(cm_context* context) {
  cm_guarded(context, [&](cm_decl_state& s) {
    // Takes entries off the expression stack of the compiler and emits nothing. The depth check
    // stops it from popping an empty stack.
    const auto drop = [&](int count) {
      for (int i = 0; i < count && cm_expr_depth(context) > 0; ++i) cm_expr_pop(context);
    };
    const int depth = cm_expr_depth(context);
    if (cm_push_named_variable(context, L"message") != 1 || !cm_model_emit_validity_test(context)) return 0;
    drop(cm_expr_depth(context) - depth);
    // Borrows the IF machinery with the sense reversed: the pending jump is taken when the object
    // is valid. The code that follows handles the invalid case, returning 0 through the return
    // label; cm_else then patches the jump to the valid case and cm_endif closes the record.
    cm_control record;
    if (!Emit(context, kJumpTrue, 0, 0, &record.pending)) return 0;
    Push(s, std::move(record));
    if (cm_push_long_constant(context, 0) != 1) return 0;
    drop(cm_expr_depth(context) - depth);
    if (!Emit(context, kStoreReturn, 1) || cm_emit_goto(context, kReturnLabel) != 1) return 0;
    if (cm_else(context) != 1) return 0;
    if (cm_push_named_variable(context, L"message") != 1) return 0;
    cm_set_member_name(context, L"returnvalue");
    if (cm_expr_dot(context) != 1) return 0;
    drop(cm_expr_depth(context) - depth);
    return cm_endif(context);
  });
}

int cm_halt(cm_context* context) { return Emit(context, kHalt, 1) ? 1 : 0; }
int cm_halt_close(cm_context* context) { return Emit(context, kHalt, 0) ? 1 : 0; }

int cm_emit_validity_test(cm_context* context) { return cm_model_emit_validity_test(context); }
