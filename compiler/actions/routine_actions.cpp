// Routine and event declarations: the header (scope, return type, name, arguments,
// `throws`, descriptors), the declaration or lookup of the routine in the class model,
// the opening of its body with its arguments as locals, and the close of the body.
#include <windows.h>

#include <cwchar>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "context/cm_hooks.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"

namespace {

const wchar_t kReturnLabel[] = L"__kx$internal$return$label";

// User-event tokens that a system event now stands for.
const struct {
  const wchar_t* token;
  const wchar_t* event;
} kEventSuggestions[] = {
    {L"kxm_gvnexpanding", L"Expanding"},
    {L"kxm_gvnexpanded", L"Expanded"},
    {L"kxm_gvncollapsing", L"Collapsing"},
    {L"kxm_gvncollapsed", L"Collapsed"},
    {L"kxm_gvntreenodeselecting", L"TreeNodeSelecting"},
    {L"kxm_gvntreenodeselected", L"TreeNodeSelected"},
};
constexpr uint16_t kTreeViewClassCode = 0x408F;
constexpr uint16_t kThrowableCode = 16657;

// The routine record's name, which the message headers show.
void SetRecordName(cm_context* context, const std::wstring& name) {
  if (context->routine.name) cm_free(context, context->routine.name);
  context->routine.name = name.empty() ? nullptr : cm_strdup(context, name.c_str(), context->temp_subpool);
}

void ClearArgumentState(cm_decl_state& s) {
  s.arguments.clear();
  s.throws.clear();
  s.argument_descriptors.clear();
  s.pending_argument_descriptors.clear();
}

int PushFixed(cm_context* context, const wchar_t* name, bool classQualifier) {
  return cm_push_qualified_routine_name(context, name, classQualifier);
}

int PassMode(cm_context* context, int mode) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.next_pass = mode;
    return 1;
  });
}

// The checks a type of a throws list, a catch variable or a thrown value passes: 1 when
// it may be raised, else the message's result. `forwardPrototype`: a typedefs pass over
// forward prototypes takes any class.
int CheckExceptionType(cm_context* context, uint16_t type, const wchar_t* statement, bool forwardPrototype) {
  const std::wstring name = cm_type_display_name(context, type);
  if (!cm_is_class_type(type)) {
    const int category = cm_model_type_category(type);
    if (category != 0 && category != 3) return _cm_compiler_error(context, cm_msg(47), statement, name.c_str());
  }
  if (cm_model_is_enumerated(context, type)) return _cm_compiler_error(context, cm_msg(48), statement, name.c_str());
  if (cm_model_is_autoinstantiated(context, type))
    return _cm_compiler_error(context, cm_msg(169), statement, name.c_str());
  if (!cm_model_inherits_from_system(context, type, kThrowableCode) && !forwardPrototype)
    return _cm_compiler_error(context, cm_msg(200), name.c_str(), statement);
  return 1;
}

}  // namespace

int cm_check_exception_type(cm_context* context, uint16_t type, const wchar_t* statement) {
  return CheckExceptionType(context, type, statement, false);
}

int cm_push_qualified_routine_name(cm_context* context, const std::wstring& name, bool classQualifier) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    std::wstring& qualifier = classQualifier ? s.class_qualifier : s.qualifier;
    cm_push_routine_name(context, name, qualifier);
    qualifier.clear();
    (classQualifier ? s.has_class_qualifier : s.has_qualifier) = false;
    return 1;
  });
}

void cm_push_routine_name(cm_context* context, const std::wstring& name, const std::wstring& qualifier) {
  if (cm_decl_state* s = cm_decl(context)) s->routine_names.emplace_back(name, qualifier);
}

std::wstring cm_pop_routine_name(cm_context* context, std::wstring* qualifier) {
  cm_decl_state* s = cm_decl(context);
  if (!s || s->routine_names.empty()) {
    if (qualifier) qualifier->clear();
    return std::wstring();
  }
  auto top = std::move(s->routine_names.back());
  s->routine_names.pop_back();
  if (qualifier) *qualifier = std::move(top.second);
  return std::move(top.first);
}

void cm_add_argument(cm_context* context, uint16_t type, int pass, int precision, bool array, const cm_bounds* bounds,
                     const std::wstring& name) {
  cm_decl_state* s = cm_decl(context);
  if (!s) return;
  cm_model_check_conflict(context, name.c_str(), 0, 0);
  cm_argument a;
  a.name = name;
  a.type = type;
  a.pass = pass;
  a.precision = precision;
  a.array = array;
  if (bounds) a.bounds = *bounds;
  // A bounds block that cannot be stored leaves the name unstored too.
  if (array && !a.bounds.empty()) a.bounds_offset = cm_model_add_bounds(context, a.bounds);
  if (array && a.bounds_offset == CM_NO_ID) cm_report_overflow(context);
  else if ((a.name_offset = cm_model_add_text(context, name.c_str())) == CM_NO_ID) cm_report_overflow(context);
  s->arguments.push_back(std::move(a));
}

int cm_func_init(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.variable_block = CM_VARBLOCK_NONE;
    s.type.written = false;
    s.is_event = s.old_style_event = s.missing_declaration = s.external_event = false;
    s.event_token = CM_NO_ID;
    s.library = s.system_library = s.rpc = s.obsolete = s.has_alias = false;
    s.library_name.clear();
    s.alias.clear();
    s.routine_descriptors.clear();
    s.returns_state = 0;
    s.alignment = 0;
    return 1;
  });
}

int cm_event_init(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.member_access_given = false;
    cm_func_init(context);
    s.is_event = true;
    return 1;
  });
}

int cm_global_func(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.declaration_scope = CM_SCOPE_GLOBAL;
    return 1;
  });
}

int cm_system_func(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.declaration_scope = CM_SCOPE_SYSTEM;
    return 1;
  });
}

int cm_intrinsic_func(cm_context*) { return 1; }

int cm_external_event(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.external_event = true;
    return 1;
  });
}

int cm_old_style_event_def(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.old_style_event = true;
    return 1;
  });
}

int cm_event_missing_declaration(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.missing_declaration = true;
    return 1;
  });
}

int cm_routname(cm_context* context) { return cm_push_qualified_routine_name(context, cm_take_name(context), true); }

int cm_oncreate(cm_context* context) { return PushFixed(context, L"create", true); }
int cm_ondestroy(cm_context* context) { return PushFixed(context, L"destroy", true); }
int cm_stack_close(cm_context* context) { return PushFixed(context, L"close", true); }
int cm_stack_open(cm_context* context) { return PushFixed(context, L"open", true); }
int cm_stack_post(cm_context* context) { return PushFixed(context, L"post", true); }
int cm_stack_update(cm_context* context) { return PushFixed(context, L"update", false); }
int cm_stack_describe(cm_context* context) { return PushFixed(context, L"describe", false); }
int cm_stack_create(cm_context* context) { return PushFixed(context, L"create", false); }
int cm_stack_commit(cm_context* context) { return PushFixed(context, L"commit", false); }
int cm_stack_rollback(cm_context* context) { return PushFixed(context, L"rollback", false); }

int cm_val_arg(cm_context* context) { return PassMode(context, CM_PASS_VALUE); }
int cm_ref_arg(cm_context* context) { return PassMode(context, CM_PASS_REF); }
int cm_readonly_arg(cm_context* context) { return PassMode(context, CM_PASS_READONLY); }

int cm_arg_vardecl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_take_name(context);
    int precision = 0;
    const uint16_t type = cm_take_type(context, nullptr, &precision);
    cm_add_argument(context, type, s.next_pass, precision, false, nullptr, name);
    return 1;
  });
}

int cm_arg_arraydecl(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_current_var_name(context);
    int precision = 0;
    const uint16_t type = cm_take_type(context, nullptr, &precision);
    const cm_bounds bounds = cm_model_pending_bounds(context);
    cm_add_argument(context, type, s.next_pass, precision, true, &bounds, name);
    return 1;
  });
}

int cm_arg_descriptor(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.pending_argument_descriptors.push_back(cm_take_text(context));
    return 1;
  });
}

int cm_rout_descriptor(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    s.routine_descriptors.push_back(cm_take_text(context));
    return 1;
  });
}

int cm_add_arg_descriptors(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (!s.pending_argument_descriptors.empty() && !s.arguments.empty()) {
      s.argument_descriptors.emplace_back(static_cast<int>(s.arguments.size()) - 1,
                                          std::move(s.pending_argument_descriptors));
    }
    s.pending_argument_descriptors.clear();
    return 1;
  });
}

int cm_throws_typename(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_qualified(&s, cm_take_name(context));
    return cm_resolve_type_name(context, name, false);
  });
}

int cm_add_throws_type(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const uint16_t type = cm_take_type(context, nullptr, nullptr);
    const bool forwardPrototype =
        context->routine.pass_type == CM_PASS_TYPEDEFS && context->block_kind == CM_BLOCK_PROTOTYPES;
    const int result = CheckExceptionType(context, type, L"throws", forwardPrototype);
    if (result != 1) return result;
    if (type != CM_TYPE_NONE) s.throws.push_back(type);
    return 1;
  });
}

int cm_onclass(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring name = cm_take_name(context);
    const uint32_t id = cm_model_find_entry(context, name.c_str());
    s.on_class = static_cast<uint16_t>(id);
    if (id == CM_NO_CLASS) return _cm_compiler_error(context, cm_msg(49), name.c_str());
    return 1;
  });
}

int cm_proto_event_token(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const std::wstring token = cm_take_name(context);
    const int id = cm_model_event_token_id(token.c_str());
    if (id < 0) return _cm_compiler_error(context, cm_msg(29), token.c_str());
    s.event_token = static_cast<uint16_t>(id);
    if (cm_model_class_derives_from_code(context, context->current_class_id, kTreeViewClassCode)) {
      for (const auto& suggestion : kEventSuggestions)
        if (token == suggestion.token)
          return _cm_compiler_error(context, cm_msg(217), s.routine_name_as_typed.c_str(), suggestion.event);
    }
    return 1;
  });
}

int cm_take_return_type(cm_context* context, cm_decl_state& s) {
  bool written = false;
  int precision = 0;
  const uint16_t type = cm_take_type(context, &written, &precision);
  s.return_type = written ? type : CM_TYPE_NONE;
  // A return type keeps no precision of its own.
  if (written && type == CM_TYPE_DECIMAL && precision != 31) return _cm_compiler_error(context, cm_msg(75));
  return 1;
}

int cm_declrout(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    const int typed = cm_take_return_type(context, s);
    if (typed != 1) return typed;
    s.routine_name = cm_pop_routine_name(context, nullptr);
    s.routine_name_as_typed = s.routine_name;
    SetRecordName(context, s.routine_name);
    context->routine_return_type = s.return_type;
    cm_reset_statement_state(context);
    return 1;
  });
}

namespace {

// Declares or finds the routine of the header just read and opens its body.
int RoutineProcess(cm_context* context, cm_decl_state& s) {
  cm_set_routine_scope(context);
  s.in_routine = true;
  int result = 1;
  cm_routine_decl decl;
  decl.name = s.routine_name;
  decl.event = s.is_event;
  decl.return_type = s.return_type;
  decl.arguments = &s.arguments;
  decl.throws = &s.throws;
  decl.access = cm_effective_access(context);
  decl.event_token = s.event_token;
  decl.external_event = s.external_event;
  decl.library_kind = s.native_library_offset != CM_NO_ID && s.has_native_library ? 6 : 0;
  decl.library = s.has_native_library ? s.native_library : std::wstring();
  decl.mode = 2;
  uint16_t script = cm_model_find_script(context, context->current_class_id, decl);
  if (script == CM_NO_ID) {
    script = cm_model_declare_routine(context, context->current_class_id, decl);
    if (script == CM_NO_ID) result = cm_report_overflow(context);
  } else {
    if (s.is_event && !cm_model_same_event_prototype(context, context->current_class_id, script, decl)) {
      // The new declaration's arguments replace the old ones.
      result = _cm_compiler_error(context, cm_msg(210), s.routine_name.c_str());
      cm_model_replace_event_arguments(context, context->current_class_id, script, decl);
    }
    cm_model_prepare_found_body(context, context->current_class_id, script, s.throws);
  }
  if (script != CM_NO_ID && result == 1) {
    cm_model_apply_routine_descriptors(context, context->current_class_id, script, s.routine_descriptors,
                                       s.argument_descriptors);
    context->current_script_id = script;
    s.script = script;
    if (!cm_model_open_body(context, context->current_class_id, script)) {
      result = _cm_compiler_error(context, cm_msg(27), s.routine_name.c_str());
    } else {
      for (const cm_argument& a : s.arguments) {
        uint32_t flags = static_cast<uint32_t>(a.precision & 0x1F) | 0x80;
        if (a.pass == CM_PASS_READONLY) flags |= 0x60;
        else if (a.pass == CM_PASS_REF) flags |= 0x40;
        flags |= static_cast<uint32_t>(cm_model_storage_class(context, a.type) & 7) << 9;
        if (a.array) flags |= 0x1000;
        bool overflow = false;
        cm_model_declare_local(context, a.name.c_str(), flags, a.pass == CM_PASS_READONLY ? 1 : 0, a.type,
                               a.array ? &a.bounds : nullptr, &overflow);
        if (overflow) {
          result = cm_report_overflow(context);
          break;
        }
      }
      if (result == 1 && s.declaration_scope != CM_SCOPE_LOCAL &&
          !cm_model_register_global_function(context, s.routine_name.c_str(), context->current_class_id, script))
        result = cm_report_overflow(context);
    }
  }
  ClearArgumentState(s);
  s.routine_descriptors.clear();
  cm_reset_statement_state(context);
  return result;
}

}  // namespace

int cm_routine_process(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) { return RoutineProcess(context, s); });
}

int cm_decl_onrout(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    if (s.on_class != CM_NO_CLASS) context->current_class_id = s.on_class;
    if (s.old_style_event) {
      const int declared = cm_declrout(context);
      if (declared != 1) return declared;
    }
    if (!s.old_style_event && !s.missing_declaration) return RoutineProcess(context, s);
    // The prototype comes from the class or its ancestors.
    cm_routine_decl found;
    if (cm_model_find_event_prototype(context, context->current_class_id, s.routine_name, found)) {
      s.return_type = found.return_type;
      s.event_token = found.event_token;
      for (const cm_argument& a : found.found_arguments)
        cm_add_argument(context, a.type, a.pass, a.precision, a.array, &a.bounds,
                        s.old_style_event ? L"+" + a.name : a.name);
      for (uint16_t t : found.found_throws) s.throws.push_back(t);
    } else {
      s.return_type = CM_TYPE_NONE;
    }
    context->routine_return_type = s.return_type;
    return RoutineProcess(context, s);
  });
}

int cm_closerout(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    int result = 1;
    const bool messageEvent = s.is_event && s.event_token != CM_NO_ID && s.return_type == CM_TYPE_LONG;
    if (messageEvent && (s.returns_state == 0 || s.returns_state == 2)) {
      cm_model_event_message_return(context);
    } else if (s.return_type != CM_TYPE_NONE && s.return_type != CM_NO_CLASS && s.returns_state == 0) {
      _cm_compiler_error(context, cm_msg(94));  // the body is closed all the same
    }
    cm_define_label(context, kReturnLabel);
    cm_model_emit(context, 0, 0, 0);
    result = cm_resolve_labels(context);
    if (context->generate_code) {
      if (!cm_model_end_script_declarations(context)) result = cm_report_overflow(context);
      if (cm_model_code_size(context) > 0xFFF3) result = _cm_compiler_error(context, cm_msg(23));
    }
    if (result == 1) {
      cm_model_compiler_reset(context);
      cm_set_class_scope(context);
      s.in_routine = false;
    }
    s.routine_name.clear();
    s.routine_name_as_typed.clear();
    SetRecordName(context, std::wstring());
    s.declaration_scope = CM_SCOPE_LOCAL;
    s.on_class = CM_NO_CLASS;
    s.script = CM_NO_ID;
    return result;
  });
}
