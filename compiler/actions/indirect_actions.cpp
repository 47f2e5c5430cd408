// Fields declared indirect: they have no storage, their templates name the functions to
// call. An access leaves the object's entry on the expression stack and the field
// pending; when the expression ends (or goes on with a dot) the read template becomes a
// dot call of the object, and an assignment becomes the call of the assign template with
// the assigned value, so that the rest of the compiler sees only calls.
#include <cstring>
#include <string>
#include <vector>

#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

constexpr int kMsgIncompatibleProperty = 624, kMsgInvalidIndirect = 726, kMsgNotAssignable = 785;
constexpr uint32_t kOpDiscard = 20;
// Template roles as the declarations store them.
constexpr uint16_t kRead = 0, kAssign = 1;
// Template argument kinds as the declarations store them.
constexpr uint32_t kArgName = 0, kArgFieldName = 1, kArgCount = 3, kArgValue = 4, kArgEnd = 5;
constexpr uint32_t kNoFunction = 0xFFFF;

struct Argument {
  uint32_t kind = 0;
  std::wstring text;
};

struct Template {
  std::wstring function;
  std::vector<Argument> arguments;
};

const wchar_t* GroupText(cm_context* context, RtClassGroup* group, uint32_t offset) {
  int kind = -1;
  uint32_t bytes = 0;
  const void* data = RtReflectGroupData(context->session, group, offset, &kind, &bytes);
  if (!data || kind != 0 || bytes < sizeof(wchar_t)) return nullptr;
  const auto* text = static_cast<const wchar_t*>(data);
  return text[bytes / sizeof(wchar_t) - 1] == L'\0' ? text : nullptr;
}

std::wstring ClassName(cm_context* context, const cm_pending_indirect& field) {
  RtClassGroup* group = RtGetClassGroup(context->session, field.group_id);
  const wchar_t* name = group ? RtClassNameInGroup(context->session, group, field.class_id) : nullptr;
  return name ? name : L"";
}

// The field's template of `role` read from its group: 1, or the result of 624 (no such
// template or one without a function) or 726 (an argument list the group cannot give).
int ReadTemplate(cm_context* context, const cm_pending_indirect& field, uint16_t role, Template& out) {
  RtClassGroup* group = RtGetClassGroup(context->session, field.group_id);
  uint32_t count = 0;
  const RtFuncTemplate* templates =
      group ? RtFindScriptRef(context->session, group, field.class_id, field.var_id, &count) : nullptr;
  const RtFuncTemplate* chosen = nullptr;
  for (uint32_t i = 0; templates && i < count && !chosen; ++i)
    if (templates[i].role == role) chosen = &templates[i];
  const wchar_t* function = chosen && (chosen->name & 0x7FFFFFFFu) != kNoFunction
                                ? GroupText(context, group, chosen->name & 0x7FFFFFFFu)
                                : nullptr;
  if (!function && role == kAssign) return _cm_compiler_error(context, kMsgNotAssignable);
  if (!function) {
    const std::wstring className = ClassName(context, field);
    return _cm_compiler_error(context, kMsgIncompatibleProperty, field.name.c_str(), className.c_str());
  }
  out.function = function;
  if (chosen->count == 0) return 1;
  int kind = -1;
  uint32_t bytes = 0;
  const auto* items =
      static_cast<const uint32_t*>(RtReflectGroupData(context->session, group, chosen->args, &kind, &bytes));
  if (!items || bytes < chosen->count * 8u) return _cm_compiler_error(context, kMsgInvalidIndirect);
  for (uint32_t i = 0; i < chosen->count; ++i) {
    Argument a;
    a.kind = items[2 * i + 1];
    if (a.kind == kArgName) {
      const wchar_t* text = GroupText(context, group, items[2 * i]);
      if (!text) return _cm_compiler_error(context, kMsgInvalidIndirect);
      a.text = text;
    }
    out.arguments.push_back(std::move(a));
  }
  return 1;
}

// Moves the finished value on top of the stack into the open call as an argument.
int AddValue(cm_context* context) {
  const cm_expr_entry* value = cm_expr_pop(context);
  if (!value) return 0;
  cm_set_last_expr(context, value);
  return cm_add_exprfuncarg(context);
}

// Pushes one template argument's value.
int PushArgument(cm_context* context, const cm_pending_indirect& field, const Argument& a, bool last,
                 RtCodeBlock* value, const cm_expr_entry* valueNode) {
  switch (a.kind) {
    case kArgName:
      if (_wcsicmp(a.text.c_str(), L"this") == 0) return cm_expr_this(context);
      if (_wcsicmp(a.text.c_str(), L"parent") == 0) return cm_expr_parent(context);
      return cm_push_named_variable(context, a.text.c_str());
    case kArgFieldName:
      return cm_push_string_constant(context, field.name.c_str());
    case kArgCount:
      return cm_push_uint_constant(context, 0);
    case kArgEnd:
      return last ? cm_expr_true(context) : cm_expr_false(context);
    default: {
      cm_expr_entry node = *valueNode;
      return cm_append_code_block(context, static_cast<RtCodeBlock*>(context->current_code_block), value, &node, 1);
    }
  }
}

// The dot call a template names on the object whose entry is on top of the stack; its
// result replaces the object's entry.
int CompileCall(cm_context* context, const cm_pending_indirect& field, const Template& t, RtCodeBlock* value,
                const cm_expr_entry* valueNode) {
  for (const Argument& a : t.arguments) {
    // A read passes the subscript count, an assignment its value.
    const bool allowed = a.kind == kArgName || a.kind == kArgFieldName || a.kind == kArgEnd ||
                         (valueNode ? a.kind == kArgValue : a.kind == kArgCount);
    if (!allowed) return _cm_compiler_error(context, kMsgInvalidIndirect);
  }
  cm_decl_state* s = cm_decl(context);
  if (!s) return cm_report_overflow(context);
  const uint32_t flags = s->call_flags;
  s->call_flags = 0;
  int result = cm_push_call_name(context, t.function);
  if (result == 1) result = cm_begin_funccall(context);
  for (size_t i = 0; result == 1 && i < t.arguments.size(); ++i) {
    result = PushArgument(context, field, t.arguments[i], i + 1 == t.arguments.size(), value, valueNode);
    if (result == 1) result = AddValue(context);
  }
  if (result == 1) result = cm_expr_dotcall(context);
  s->call_flags = flags;
  return result;
}

// Takes the pending field off the list.
bool TakeField(cm_context* context, cm_pending_indirect& field) {
  cm_expr_state* state = cm_state(context);
  if (!state || state->indirect.empty()) {
    context->lvalue_count = 0;
    return false;
  }
  field = std::move(state->indirect.back());
  state->indirect.pop_back();
  context->lvalue_count = static_cast<int32_t>(state->indirect.size());
  return true;
}

}  // namespace

int cm_indirect_access(cm_context* context, const cm_expr_entry* object, uint32_t groupId, uint32_t classId,
                       uint32_t varId, const wchar_t* name) {
  cm_expr_state* state = cm_state(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  if (!cm_expr_push_entry(context, object)) return 0;
  try {
    cm_pending_indirect field;
    field.group_id = groupId;
    field.class_id = classId & RT_TYPE_INDEX_MASK;
    field.var_id = varId;
    field.object_type = object->type;
    field.name = name ? name : L"";
    state->indirect.push_back(std::move(field));
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  context->lvalue_count = static_cast<int32_t>(state->indirect.size());
  return 1;
}

int cm_process_indir_attr_list(cm_context* context) {
  cm_pending_indirect field;
  if (!TakeField(context, field)) return 1;
  Template t;
  int result = ReadTemplate(context, field, kRead, t);
  if (result == 1) result = CompileCall(context, field, t, nullptr, nullptr);
  return result;
}

int cm_assign_indirect(cm_context* context, RtCodeBlock* value, const cm_expr_entry* valueNode) {
  cm_pending_indirect field;
  if (!TakeField(context, field)) return _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  Template t;
  int result = ReadTemplate(context, field, kAssign, t);
  if (result == 1) result = CompileCall(context, field, t, value, valueNode);
  if (result != 1) return result;
  if (!cm_expr_pop(context)) return 0;
  return cm_emit_op(context, static_cast<RtCodeBlock*>(context->current_code_block), kOpDiscard, 0, 0) == CM_NO_POSITION
             ? 0
             : 1;
}

int cm_refuse_indirect(cm_context* context) {
  cm_pending_indirect field;
  while (TakeField(context, field)) {
  }
  return _cm_compiler_error(context, kMsgInvalidIndirect);
}
