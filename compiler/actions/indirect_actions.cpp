// Fields declared indirect: they have no storage, their templates name the functions to
// call. An access leaves the object's entry on the expression stack and the field
// pending; subscripts written after it are kept with it. When the expression ends (or
// goes on with a dot or a call) the read template becomes a dot call of the object (the
// subscript template for a subscripted field), and an assignment becomes the call of the
// assign template (the element assign template) with the assigned value, so that the
// rest of the compiler sees only calls. A class declared with dynamic templates serves
// every field and function it does not declare the same way: a call of a function it
// does not have becomes the call of its call template. LowerBound and UpperBound of an
// indirect array call the array's bound templates.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

constexpr int kMsgIncompatibleProperty = 624, kMsgInvalidIndirect = 726, kMsgNotAssignable = 785;
constexpr uint32_t kOpDiscard = 20;
// Template roles as the declarations store them.
constexpr uint16_t kRead = 0, kAssign = 1, kReadElement = 2, kAssignElement = 3, kCall = 4, kLowerBound = 5,
                   kUpperBound = 6;
// Template argument kinds as the declarations store them.
constexpr uint32_t kArgName = 0, kArgFieldName = 1, kArgArgs = 2, kArgCount = 3, kArgValue = 4, kArgEnd = 5;
constexpr uint32_t kNoFunction = 0xFFFF;

struct Argument {
  uint32_t kind = 0;
  std::wstring text;
};

struct Template {
  uint16_t role = kRead;
  std::wstring function;
  std::vector<Argument> arguments;
};

// The code of one value a template passes, with its entry.
struct Snippet {
  RtCodeBlock* block = nullptr;
  cm_expr_entry node{};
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

// The function a field's template of `role` names: null when there is no such template
// or it names none.
const wchar_t* TemplateFunction(cm_context* context, const cm_pending_indirect& field, uint16_t role,
                                const RtFuncTemplate** chosen) {
  RtClassGroup* group = RtGetClassGroup(context->session, field.group_id);
  uint32_t count = 0;
  const RtFuncTemplate* templates =
      group ? RtFindScriptRef(context->session, group, field.class_id, field.var_id, &count) : nullptr;
  const RtFuncTemplate* found = nullptr;
  for (uint32_t i = 0; templates && i < count && !found; ++i)
    if (templates[i].role == role) found = &templates[i];
  if (chosen) *chosen = found;
  return found && (found->name & 0x7FFFFFFFu) != kNoFunction ? GroupText(context, group, found->name & 0x7FFFFFFFu)
                                                             : nullptr;
}

// The field's template of `role` read from its group: 1, or the result of 624 (no such
// template or one without a function), 785 (no assign template) or 726 (an argument list
// the group cannot give).
int ReadTemplate(cm_context* context, const cm_pending_indirect& field, uint16_t role, Template& out) {
  const RtFuncTemplate* chosen = nullptr;
  const wchar_t* function = TemplateFunction(context, field, role, &chosen);
  if (!function && (role == kAssign || role == kAssignElement)) return _cm_compiler_error(context, kMsgNotAssignable);
  if (!function) {
    const std::wstring className = ClassName(context, field);
    return _cm_compiler_error(context, kMsgIncompatibleProperty, field.name.c_str(), className.c_str());
  }
  out.role = role;
  out.function = function;
  if (chosen->count == 0) return 1;
  RtClassGroup* group = RtGetClassGroup(context->session, field.group_id);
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

// Whether a template of `role` may pass an argument of `kind`: the names, the field's
// name and the end flag always; the count of subscripts or arguments to every template
// but the plain assignment; the subscripts or arguments to the element and call
// templates; the assigned value to the assign templates.
bool Allowed(uint16_t role, uint32_t kind) {
  switch (kind) {
    case kArgName:
    case kArgFieldName:
    case kArgEnd:
      return true;
    case kArgCount:
      return role != kAssign;
    case kArgArgs:
      return role == kReadElement || role == kAssignElement || role == kCall;
    case kArgValue:
      return role == kAssign || role == kAssignElement;
    default:
      return false;
  }
}

// Moves the finished value on top of the stack into the open call as an argument.
int AddValue(cm_context* context) {
  const cm_expr_entry* value = cm_expr_pop(context);
  if (!value) return 0;
  cm_set_last_expr(context, value);
  return cm_add_exprfuncarg(context);
}

int AppendSnippet(cm_context* context, const Snippet& snippet) {
  cm_expr_entry node = snippet.node;
  const int appended =
      cm_append_code_block(context, static_cast<RtCodeBlock*>(context->current_code_block), snippet.block, &node, 1);
  return appended == 1 ? AddValue(context) : appended;
}

// Pushes and records one template argument: its value, or for the subscripts or
// arguments each of them.
int PushArgument(cm_context* context, const std::wstring& fieldName, const Argument& a, bool last,
                 const std::vector<Snippet>& args, const Snippet* value) {
  int result = 1;
  switch (a.kind) {
    case kArgName:
      if (_wcsicmp(a.text.c_str(), L"this") == 0) result = cm_expr_this(context);
      else if (_wcsicmp(a.text.c_str(), L"parent") == 0) result = cm_expr_parent(context);
      else result = cm_push_named_variable(context, a.text.c_str());
      break;
    case kArgFieldName:
      result = cm_push_string_constant(context, fieldName.c_str());
      break;
    case kArgCount:
      result = cm_push_uint_constant(context, static_cast<uint32_t>(args.size()));
      break;
    case kArgEnd:
      result = last ? cm_expr_true(context) : cm_expr_false(context);
      break;
    case kArgArgs:
      for (const Snippet& s : args) {
        result = AppendSnippet(context, s);
        if (result != 1) break;
      }
      return result;
    default:
      return AppendSnippet(context, *value);
  }
  return result == 1 ? AddValue(context) : result;
}

// The dot call a template names on the object whose entry is on top of the stack; its
// result replaces the object's entry. The field's name is what NAME passes, `args` what
// ARGS passes (and NARGS counts), `value` what VALUE passes. The call is made as from the
// class that declares the field, whose private functions its templates may name.
int CompileCall(cm_context* context, const cm_pending_indirect& field, const Template& t,
                const std::vector<Snippet>& args, const Snippet* value) {
  for (const Argument& a : t.arguments)
    if (!Allowed(t.role, a.kind)) return _cm_compiler_error(context, kMsgInvalidIndirect);
  cm_decl_state* s = cm_decl(context);
  if (!s) return cm_report_overflow(context);
  const uint32_t flags = s->call_flags;
  const bool nested = s->template_call;
  const uint32_t nestedGroup = s->template_group, nestedClass = s->template_class;
  s->call_flags = 0;
  s->template_call = true;
  s->template_group = field.group_id;
  s->template_class = field.class_id;
  int result = cm_push_call_name(context, t.function);
  if (result == 1) result = cm_begin_funccall(context);
  for (size_t i = 0; result == 1 && i < t.arguments.size(); ++i)
    result = PushArgument(context, field.name, t.arguments[i], i + 1 == t.arguments.size(), args, value);
  if (result == 1) result = cm_expr_dotcall(context);
  s->call_flags = flags;
  s->template_call = nested;
  s->template_group = nestedGroup;
  s->template_class = nestedClass;
  return result;
}

void FreeSubscripts(cm_context* context, cm_pending_indirect& field) {
  for (RtCodeBlock* b : field.subscripts) RtFreeCodeSubBlock(context->session, b);
  field.subscripts.clear();
  field.subscript_nodes.clear();
}

std::vector<Snippet> Subscripts(const cm_pending_indirect& field) {
  std::vector<Snippet> out;
  for (size_t i = 0; i < field.subscripts.size() && i < field.subscript_nodes.size(); ++i)
    out.push_back({field.subscripts[i], field.subscript_nodes[i]});
  return out;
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

// LowerBound or UpperBound with an indirect array as its first argument calls the
// array's bound template instead: the call's name becomes the template's function and
// the object stays as the argument, so that the call is made on the object with the
// bound's other arguments. True when the field took that form.
bool TakeBoundForm(cm_context* context, const cm_pending_indirect& field) {
  cm_decl_state* s = cm_decl(context);
  if (!s || field.subscripted || s->calls.empty() || !s->calls.back().empty() || s->call_names.empty()) return false;
  cm_call_name& call = s->call_names.back();
  if (call.marker || !call.qualifier.empty()) return false;
  const bool lower = _wcsicmp(call.text.c_str(), L"lowerbound") == 0;
  if (!lower && _wcsicmp(call.text.c_str(), L"upperbound") != 0) return false;
  const wchar_t* function = TemplateFunction(context, field, lower ? kLowerBound : kUpperBound, nullptr);
  if (!function) return false;
  try {
    call.text = function;
  } catch (...) {
    return false;
  }
  return true;
}

int ReadField(cm_context* context, bool boundForm) {
  cm_pending_indirect field;
  if (!TakeField(context, field)) return 1;
  if (boundForm && TakeBoundForm(context, field)) return 1;
  Template t;
  int result = ReadTemplate(context, field, field.subscripted ? kReadElement : kRead, t);
  if (result == 1) result = CompileCall(context, field, t, Subscripts(field), nullptr);
  FreeSubscripts(context, field);
  return result;
}

// The class of an object entry with its group, when it declares dynamic templates.
bool DynamicClass(cm_context* context, const cm_expr_entry& object, uint32_t* groupId, uint32_t* classId) {
  if (!RT_IS_CLASS_TYPE(object.type & 0xFFFF)) return false;
  RtClassGroup* g = cm_group_of_id(context, object.group);
  if (!g) g = context->current_group;
  uint32_t type = object.type & 0xFFFF;
  if (RtResolveClassRef(context->session, &g, &type) != 1) return false;
  uint32_t count = 0;
  if (!RtFindScriptRef(context->session, g, type & RT_TYPE_INDEX_MASK, RT_NO_INDEX, &count) || !count) return false;
  *groupId = RtGroupId(g);
  *classId = type & RT_TYPE_INDEX_MASK;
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

int cm_dynamic_indirect_access(cm_context* context, const cm_expr_entry* object, const wchar_t* name) {
  uint32_t groupId = 0, classId = 0;
  if (!object || !name || !*name || !DynamicClass(context, *object, &groupId, &classId)) return -1;
  return cm_indirect_access(context, object, groupId, classId, RT_NO_INDEX, name);
}

int cm_process_indir_attr_list(cm_context* context) { return ReadField(context, true); }
int cm_read_indirect(cm_context* context) { return ReadField(context, false); }

int cm_indirect_index(cm_context* context, std::vector<RtCodeBlock*>& blocks,
                      const std::vector<cm_expr_entry>& subscripts) {
  cm_expr_state* state = cm_state(context);
  if (!state || state->indirect.empty()) return _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  cm_pending_indirect& field = state->indirect.back();
  if (field.subscripted) return cm_refuse_indirect(context);
  try {
    field.subscript_nodes.reserve(subscripts.size());
    field.subscripts.reserve(blocks.size());
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  field.subscripted = true;
  for (size_t i = 0; i < blocks.size() && i < subscripts.size(); ++i) {
    // The subscript was converted to the index type after its code.
    cm_expr_entry node = subscripts[i];
    if ((node.type & 0xFFFF) != RT_T_LONG) {
      node.type = RT_T_LONG;
      node.group = RT_NO_GROUP;
      node.is_lvalue = node.is_readonly = node.has_push = 0;
      node.last_op = CM_OP_NONE;
    }
    field.subscript_nodes.push_back(node);
    field.subscripts.push_back(blocks[i]);
    blocks[i] = nullptr;
  }
  return 1;
}

int cm_indirect_dot_call(cm_context* context, const cm_expr_entry* object, const wchar_t* name,
                         std::vector<RtCodeBlock*>& blocks, const std::vector<cm_expr_entry>& nodes) {
  uint32_t groupId = 0, classId = 0;
  const cm_decl_state* s = cm_decl(context);
  if (!s || s->template_call || !object || !name || !DynamicClass(context, *object, &groupId, &classId)) return -1;
  cm_pending_indirect field;
  field.group_id = groupId;
  field.class_id = classId;
  field.var_id = RT_NO_INDEX;
  if (!TemplateFunction(context, field, kCall, nullptr)) return -1;
  try {
    field.name = name;
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  Template t;
  int result = ReadTemplate(context, field, kCall, t);
  if (result != 1) return result;
  std::vector<Snippet> args;
  try {
    for (size_t i = 0; i < blocks.size() && i < nodes.size(); ++i) args.push_back({blocks[i], nodes[i]});
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  if (!cm_expr_push_entry(context, object)) return 0;
  return CompileCall(context, field, t, args, nullptr);
}

int cm_assign_indirect(cm_context* context, RtCodeBlock* value, const cm_expr_entry* valueNode) {
  cm_pending_indirect field;
  if (!TakeField(context, field)) return _cm_compiler_error(context, CM_MSG_UNDETERMINED);
  Template t;
  int result = ReadTemplate(context, field, field.subscripted ? kAssignElement : kAssign, t);
  Snippet snippet{value, *valueNode};
  if (result == 1) result = CompileCall(context, field, t, Subscripts(field), &snippet);
  FreeSubscripts(context, field);
  if (result != 1) return result;
  if (!cm_expr_pop(context)) return 0;
  return cm_emit_op(context, static_cast<RtCodeBlock*>(context->current_code_block), kOpDiscard, 0, 0) == CM_NO_POSITION
             ? 0
             : 1;
}

int cm_refuse_indirect(cm_context* context) {
  cm_pending_indirect field;
  while (TakeField(context, field)) FreeSubscripts(context, field);
  return _cm_compiler_error(context, kMsgInvalidIndirect);
}
