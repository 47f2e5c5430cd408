// TRY ... CATCH ... FINALLY ... END TRY and THROW, and the check that every exception a
// routine raises is caught or declared in its `throws` clause.
#include <windows.h>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

int cm_check_exception_type(cm_context* context, uint16_t type, const wchar_t* statement);

namespace {

constexpr int kMarker = 421;
constexpr int kPushFrame = 485;
constexpr int kCatchTest = 487;
constexpr int kThrow = 488;
constexpr int kReturnFromFinally = 490;
constexpr uint16_t kRuntimeErrorCode = 16659;

bool Emit(cm_context* context, int op, uint32_t a = 0, uint32_t b = 0, uint32_t* offset = nullptr) {
  return cm_model_emit_at(context, op, a, b, offset);
}

int InnermostLoop(const cm_decl_state& s) {
  for (int i = static_cast<int>(s.controls.size()) - 1; i >= 0; --i)
    if (s.controls[static_cast<size_t>(i)].kind == 1) return i;
  return -1;
}

// The routine-level check of a raised type: caught by the `throws` clause or reported.
void CheckRoutineThrows(cm_context* context, uint32_t typeAndGroup, int line) {
  const uint16_t type = static_cast<uint16_t>(typeAndGroup >> 16);
  const uint16_t group = static_cast<uint16_t>(typeAndGroup & 0xFFFF);
  for (uint16_t declared : cm_model_script_throws(context))
    if (cm_model_is_same_or_ancestor(context, declared, CM_NO_ID, type, group)) return;
  const std::wstring name = cm_model_type_name_in_group(context, type, group);
  _cm_compiler_error_ln(context, line, cm_msg(203), name.empty() ? L"Undefined exception type" : name.c_str());
}

}  // namespace

void cm_note_thrown_type(cm_context* context, uint32_t typeAndGroup, int line) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return;
  const uint16_t type = static_cast<uint16_t>(typeAndGroup >> 16);
  const uint16_t group = static_cast<uint16_t>(typeAndGroup & 0xFFFF);
  if (cm_model_is_system_ancestor(context, kRuntimeErrorCode, type, group)) return;
  if (!s->tries.empty()) {
    s->tries.back().thrown.push_back({typeAndGroup, line});
    return;
  }
  CheckRoutineThrows(context, typeAndGroup, line);
}

int cm_try(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_begin_rvalue(context);
    cm_try_record t;
    t.enclosing_loop = InnermostLoop(s);
    if (context->generate_code) {
      cm_model_mark_group_uses_exceptions(context);
      if (!Emit(context, kPushFrame, 0, 0, &t.push_offset)) return 0;
    }
    s.tries.push_back(std::move(t));
    cm_end_rvalue(context);
    return 1;
  });
}

int cm_try_block_end(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (s.tries.empty()) return 1;
    uint32_t at = 0;
    if (!Emit(context, kJump, 0, 0, &at)) return 0;
    s.tries.back().ends.push_back(at);
    return 1;
  });
}

int cm_catch(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (s.tries.empty()) return 1;
    cm_try_record& t = s.tries.back();
    t.state = 1;
    if (context->generate_code) {
      const uint32_t here = cm_model_code_offset(context);
      if (t.catches.empty()) cm_model_fix_operand(context, t.push_offset, 1, here);
      else cm_model_fix_operand(context, t.catches.back().jump, 1, here);
    }
    t.catches.push_back(cm_catch_entry());
    return 1;
  });
}

int cm_catch_vardecl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_take_name(context);
    int precision = 0;
    const uint16_t type = cm_take_type(context, nullptr, &precision);
    if (s.tries.empty()) return 1;
    cm_try_record& t = s.tries.back();
    if (!t.catches.empty()) t.catches.back().type = type;
    const int checked = cm_check_exception_type(context, type, L"catch");
    if (checked != 1) return checked;
    for (size_t i = 0; i + 1 < t.catches.size(); ++i) {
      if (cm_model_is_same_or_ancestor(context, t.catches[i].type, CM_NO_ID, type, CM_NO_ID))
        return _cm_compiler_error(context, cm_msg(204));
    }
    int result = 1;
    const uint16_t id = cm_declare_named_variable(context, name, type, precision, &result);
    if (result != 1) return result;
    if (id != CM_NO_ID) {
      cm_model_push_variable(context, id, type, CM_NO_ID);
      Emit(context, kMarker);
    }
    return 1;
  });
}

int cm_catch_begin(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (!Emit(context, kCatchTest)) return 0;
    uint32_t at = 0;
    if (!Emit(context, kJumpFalse, 0, 0, &at)) return 0;
    if (!s.tries.empty() && !s.tries.back().catches.empty()) s.tries.back().catches.back().jump = at;
    return 1;
  });
}

int cm_catch_end(cm_context* context) { return cm_try_block_end(context); }

int cm_finally(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (s.tries.empty()) return 1;
    s.tries.back().state = 2;
    s.tries.back().has_finally = true;
    return 1;
  });
}

int cm_finally_begin(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (s.tries.empty()) return 1;
    cm_try_record& t = s.tries.back();
    t.finally_offset = cm_model_code_offset(context);
    for (uint32_t call : t.gosubs) cm_model_fix_operand(context, call, 1, t.finally_offset);
    return 1;
  });
}

int cm_finally_end(cm_context* context) { return Emit(context, kReturnFromFinally) ? 1 : 0; }

int cm_try_end(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (s.tries.empty()) return 1;
    cm_try_record t = std::move(s.tries.back());
    s.tries.pop_back();
    s.structure_open = true;
    while (!t.thrown.empty()) {
      const cm_thrown raised = t.thrown.back();
      t.thrown.pop_back();
      const uint16_t type = static_cast<uint16_t>(raised.type_and_group >> 16);
      const uint16_t group = static_cast<uint16_t>(raised.type_and_group & 0xFFFF);
      bool handled = false;
      for (const cm_catch_entry& c : t.catches)
        if (c.type != CM_NO_ID && cm_model_is_same_or_ancestor(context, c.type, CM_NO_ID, type, group)) handled = true;
      if (!handled) cm_note_thrown_type(context, raised.type_and_group, raised.line);
    }
    if (context->generate_code) {
      const uint32_t end = cm_model_code_offset(context);
      for (uint32_t jump : t.ends) cm_model_patch_jump(context, jump, end);
      cm_model_fix_operand(context, t.push_offset, 2, end);
      if (t.catches.empty()) cm_model_fix_operand(context, t.push_offset, 1, end);
      else cm_model_fix_operand(context, t.catches.back().jump, 1, end);
    }
    if (t.has_finally) {
      if (!Emit(context, kCallFinally, t.finally_offset)) return 0;
    } else if (!t.catches.empty()) {
      for (uint32_t call : t.gosubs) cm_model_noop(context, call);
    } else {
      const int result = _cm_compiler_error(context, cm_msg(201));
      if (result != 1) return result;
    }
    return Emit(context, kPopFrame) ? 1 : 0;
  });
}

int cm_try_error(cm_context* context) {
  cm_recover(context);
  return cm_try_end(context);
}

int cm_throw(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state&) {
    const cm_expr_info e = cm_model_last_expr(context);
    if (e.group == CM_NO_ID && cm_is_class_type(e.type)) return 0;
    const std::wstring name = cm_type_display_name(context, e.type);
    if (e.array) return _cm_compiler_error(context, cm_msg(170), L"throw", name.c_str());
    const int checked = cm_check_exception_type(context, e.type, L"throw");
    if (checked != 1) return checked;
    cm_note_thrown_type(context, static_cast<uint32_t>(e.type) << 16 | e.group,
                        context->parser ? gr_token_line(context->parser) : 0);
    if (context->generate_code) {
      cm_model_mark_group_uses_exceptions(context);
      if (!Emit(context, kThrow)) return 0;
    }
    return 1;
  });
}
