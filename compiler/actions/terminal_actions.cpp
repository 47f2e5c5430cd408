// The terminals and operators of expressions until p-code is generated: each takes its
// token's value, pushes a typed entry and emits nothing. Literals get their literal type,
// names their declared type, comparisons and and/or/not are boolean, arithmetic has the
// left operand's type and calls give any. The numeric constants that are no expressions
// (bounds, enumeration values, a FOR step) fill the context's constant slots.
#include <cstring>

#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxcommon/kc_decimal.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

constexpr uint32_t kOpDot = 39;
constexpr uint32_t kOpIndex = 40;
constexpr uint32_t kOpCall = 41;

uint32_t GroupId(cm_context* context) {
  return context->current_group ? RtGroupId(context->current_group) : RT_NO_GROUP;
}

int PushConstant(cm_context* context, uint32_t type) {
  return cm_expr_push(context, type, RT_NO_GROUP, 0, 0, 0, nullptr, 1, 0, 1, 0);
}

// A literal: its token's value is taken (the constant pool comes with the code) and an
// entry of its type pushed.
template <auto Take>
int Literal(cm_context* context, uint32_t type) {
  Take(context->parser);
  return PushConstant(context, type);
}

int PushValue(cm_context* context, uint32_t type, uint32_t group = RT_NO_GROUP, uint32_t lastOp = CM_OP_NONE) {
  return cm_expr_push_typed(context, type, group, 0, 0, 0, nullptr, 0, 0, 1, 0, lastOp, RT_NO_ENTRY, RT_NO_INDEX);
}

// A binary operator: both operands are popped, the result pushed.
int Binary(cm_context* context, bool boolean) {
  const cm_expr_entry* right = cm_expr_pop(context);
  if (!right) return 0;
  const cm_expr_entry* left = cm_expr_pop(context);
  if (!left) return 0;
  const uint32_t type = boolean ? RT_T_BOOLEAN : left->type;
  const uint32_t group = boolean ? RT_NO_GROUP : left->group;
  const uint32_t constant = !boolean && left->is_readonly && right->is_readonly ? 1 : 0;
  return cm_expr_push(context, type, group, 0, 0, 0, nullptr, constant, 0, 1, 0);
}

int Unary(cm_context* context, bool boolean) {
  const cm_expr_entry* operand = cm_expr_pop(context);
  if (!operand) return 0;
  cm_expr_entry result = *operand;
  result.is_lvalue = 0;
  if (boolean) {
    result.type = RT_T_BOOLEAN;
    result.group = RT_NO_GROUP;
  }
  return cm_expr_push_entry(context, &result);
}

cm_expr_state* State(cm_context* context) { return cm_state(context); }

// The signed numeric slot a FOR step reads: the value, its type and its sign.
template <typename T>
int Step(cm_context* context, uint32_t type, int sign, const T& value) {
  static_assert(sizeof(T) <= sizeof(cm_expr_state::step_value), "the slot holds the value");
  cm_expr_state* state = State(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  state->step_type = type;
  state->step_sign = sign;
  std::memset(state->step_value, 0, sizeof state->step_value);
  std::memcpy(state->step_value, &value, sizeof value);
  return 1;
}

int SimpleInteger(cm_context* context, int sign) {
  const int64_t value = gr_get_lex_integer(context->parser);
  if (cm_expr_state* state = State(context)) state->last_integer = sign * value;
  return 1;
}

// A member of a class-typed entry by name: its type, any when it cannot be told.
uint32_t MemberType(cm_context* context, const cm_expr_entry& object, const wchar_t* name, uint32_t* group) {
  *group = RT_NO_GROUP;
  if (!RT_IS_CLASS_TYPE(object.type) || !name || !*name) return RT_T_ANY;
  RtClassGroup* g = cm_group_of_id(context, object.group);
  if (!g) g = context->current_group;
  uint32_t type = object.type;
  if (RtResolveClassRef(context->session, &g, &type) != 1) return RT_T_ANY;
  RtVarInfo info{};
  if (RtFindMember(context->session, g, type & RT_TYPE_INDEX_MASK, name, &info) == RT_NO_INDEX) return RT_T_ANY;
  *group = info.group_id;
  return info.type;
}

int Dot(cm_context* context, uint32_t lastOp) {
  const cm_expr_entry* object = cm_expr_pop(context);
  if (!object) return 0;
  cm_expr_state* state = State(context);
  uint32_t group = RT_NO_GROUP;
  const uint32_t type = lastOp == kOpDot && state ? MemberType(context, *object, state->member_name.c_str(), &group)
                                                  : RT_T_ANY;
  cm_expr_entry member{};
  member.type = type;
  member.group = group;
  member.is_lvalue = lastOp == kOpDot ? 1 : 0;
  member.readable = 1;
  member.last_op = lastOp;
  member.fetch_op = CM_OP_NONE;
  member.var_class = RT_NO_ENTRY;
  member.var_index = RT_NO_INDEX;
  member.var_group = RT_NO_GROUP;
  return cm_expr_push_entry(context, &member);
}

}  // namespace

int64_t cm_last_integer_constant(cm_context* context) {
  cm_expr_state* state = State(context);
  return state ? state->last_integer : 0;
}

const void* cm_step_constant(cm_context* context, int* sign) {
  cm_expr_state* state = State(context);
  if (sign) *sign = state ? state->step_sign : 1;
  return state ? state->step_value : nullptr;
}

uint32_t cm_step_constant_type(cm_context* context) {
  cm_expr_state* state = State(context);
  return state ? state->step_type : 0;
}

int cm_push_int_constant(cm_context* context, int32_t) { return PushConstant(context, RT_T_INT); }
int cm_push_uint_constant(cm_context* context, uint32_t) { return PushConstant(context, RT_T_UINT); }
int cm_push_byte_constant(cm_context* context, uint32_t) { return PushConstant(context, RT_T_BYTE); }
int cm_push_long_constant(cm_context* context, int32_t) { return PushConstant(context, RT_T_LONG); }
int cm_push_ulong_constant(cm_context* context, uint32_t) { return PushConstant(context, RT_T_ULONG); }
int cm_push_real_constant(cm_context* context, float) { return PushConstant(context, RT_T_REAL); }
int cm_push_double_constant(cm_context* context, double) { return PushConstant(context, RT_T_DOUBLE); }
int cm_push_longlong_constant(cm_context* context, int64_t) { return PushConstant(context, RT_T_LONGLONG); }
int cm_push_decimal_constant(cm_context* context, const void*) { return PushConstant(context, RT_T_DECIMAL); }

int cm_push_variable(cm_context* context, uint32_t varId, int global, uint32_t type, uint32_t, int kind,
                     uint32_t groupId, const void* bounds) {
  cm_expr_entry entry{};
  entry.type = type & 0xFFFF;
  entry.group = groupId;
  entry.is_array = bounds ? 1 : 0;
  entry.is_lvalue = 1;
  entry.bounds = bounds;
  entry.has_push = 1;
  entry.last_op = CM_OP_NONE;
  entry.var_class = RT_NO_ENTRY;
  entry.var_index = varId;
  entry.readable = 1;
  entry.fetch_op = CM_OP_NONE;
  entry.var_group = global || kind == CM_VAR_GLOBAL ? groupId : GroupId(context);
  return cm_expr_push_entry(context, &entry);
}

int cm_push_named_variable(cm_context* context, const wchar_t* name) {
  uint32_t type = 0, groupId = RT_NO_GROUP;
  int kind = 0, status = 1;
  RtVarInfo info{};
  const uint32_t id = cm_find_variable(context, name, &type, &kind, &info, &groupId, &status);
  if (status != 1) return status;
  if (id == RT_NO_INDEX) return PushValue(context, RT_T_ANY);
  return cm_push_variable(context, id, kind == CM_VAR_GLOBAL, type, 0, kind, groupId, info.bounds);
}

void cm_set_member_name(cm_context* context, const wchar_t* text) {
  cm_expr_state* state = State(context);
  if (!state) return;
  try {
    state->member_name = text ? text : L"";
  } catch (...) {
    state->member_name.clear();
  }
}

// Constants that are no expressions.
int cm_simple_positive_int(cm_context* context) { return SimpleInteger(context, 1); }
int cm_simple_negative_int(cm_context* context) { return SimpleInteger(context, -1); }

int cm_positive_int(cm_context* context) {
  const int32_t value = gr_get_lex_integer(context->parser);
  if (cm_expr_state* state = State(context)) state->last_integer = value;
  return Step(context, RT_T_LONG, 1, value);
}

int cm_negative_int(cm_context* context) {
  const int32_t value = static_cast<int32_t>(0u - static_cast<uint32_t>(gr_get_lex_integer(context->parser)));
  if (cm_expr_state* state = State(context)) state->last_integer = value;
  return Step(context, RT_T_LONG, -1, value);
}

int cm_positive_float(cm_context* context) { return Step(context, RT_T_REAL, 1, gr_get_lex_float(context->parser)); }
int cm_negative_float(cm_context* context) { return Step(context, RT_T_REAL, -1, -gr_get_lex_float(context->parser)); }
int cm_positive_double(cm_context* context) { return Step(context, RT_T_DOUBLE, 1, gr_get_lex_double(context->parser)); }
int cm_negative_double(cm_context* context) {
  return Step(context, RT_T_DOUBLE, -1, -gr_get_lex_double(context->parser));
}
int cm_positive_longlong(cm_context* context) {
  return Step(context, RT_T_LONGLONG, 1, gr_get_lex_longlong(context->parser));
}
int cm_negative_longlong(cm_context* context) {
  const auto value = static_cast<uint64_t>(gr_get_lex_longlong(context->parser));
  return Step(context, RT_T_LONGLONG, -1, static_cast<int64_t>(0ull - value));
}

int cm_positive_decimal(cm_context* context) {
  const KcDecimal* value = gr_get_lex_decimal(context->parser);
  return Step(context, RT_T_DECIMAL, 1, value ? *value : KcDecimal{});
}

int cm_negative_decimal(cm_context* context) {
  const KcDecimal* value = gr_get_lex_decimal(context->parser);
  KcDecimal negated{};
  if (value) KcDecNegate(&negated, value);
  return Step(context, RT_T_DECIMAL, -1, negated);
}

// Literals.
int cm_expr_long(cm_context* context) {
  const auto value = static_cast<uint32_t>(gr_get_lex_integer(context->parser));
  return PushConstant(context, value <= 0x7FFFFFFFu ? RT_T_LONG : RT_T_ULONG);
}

int cm_expr_float(cm_context* context) { return Literal<gr_get_lex_float>(context, RT_T_REAL); }
int cm_expr_double(cm_context* context) { return Literal<gr_get_lex_double>(context, RT_T_DOUBLE); }
int cm_expr_longlong(cm_context* context) { return Literal<gr_get_lex_longlong>(context, RT_T_LONGLONG); }
int cm_expr_decimal(cm_context* context) { return Literal<gr_get_lex_decimal>(context, RT_T_DECIMAL); }
int cm_expr_string(cm_context* context) { return Literal<gr_get_lex_string>(context, RT_T_STRING); }
int cm_expr_time(cm_context* context) { return Literal<gr_get_lex_time>(context, RT_T_TIME); }
int cm_expr_date(cm_context* context) { return Literal<gr_get_lex_date>(context, RT_T_DATE); }
int cm_expr_true(cm_context* context) { return PushConstant(context, RT_T_BOOLEAN); }
int cm_expr_false(cm_context* context) { return PushConstant(context, RT_T_BOOLEAN); }

int cm_expr_enum(cm_context* context) {
  const wchar_t* name = gr_get_lex_name(context->parser);
  // The enumeration that has a value of this name, in the group or the system group.
  RtSession* session = context->session;
  for (RtClassGroup* group : {context->current_group, RtSystemGroup(session)}) {
    if (!group) continue;
    for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
      const wchar_t* value = nullptr;
      for (uint32_t i = 0; name && RtReflectEnumValue(session, group, c, i, &value, nullptr); ++i)
        if (_wcsicmp(value, name) == 0)
          return cm_expr_push(context, (group == RtSystemGroup(session) ? RT_TYPE_SYSTEM : RT_TYPE_GROUP) | c,
                              RtGroupId(group), 0, 0, 0, nullptr, 1, 0, 1, 0);
    }
  }
  return PushConstant(context, RT_T_ANY);
}

// Names.
int cm_expr_var(cm_context* context) {
  context->flags |= CM_FLAG_PRIMARY_START;
  const int result = cm_push_named_variable(context, cm_current_var_name(context));
  context->flags &= ~CM_FLAG_GLOBAL_NAME;
  return result;
}

int cm_expr_this(cm_context* context) {
  context->flags |= CM_FLAG_PRIMARY_START;
  return PushValue(context, RT_TYPE_GROUP | (context->current_class_id & RT_TYPE_INDEX_MASK), GroupId(context));
}

int cm_expr_parent(cm_context* context) {
  context->flags |= CM_FLAG_PRIMARY_START;
  return PushValue(context, RT_SYS_KOROBJECT, RtGroupId(RtSystemGroup(context->session)));
}

// Operators.
int cm_expr_or(cm_context* context) { return Binary(context, true); }
int cm_expr_and(cm_context* context) { return Binary(context, true); }
int cm_expr_not(cm_context* context) { return Unary(context, true); }
int cm_expr_eq(cm_context* context) { return Binary(context, true); }
int cm_expr_neq(cm_context* context) { return Binary(context, true); }
int cm_expr_gt(cm_context* context) { return Binary(context, true); }
int cm_expr_lt(cm_context* context) { return Binary(context, true); }
int cm_expr_ge(cm_context* context) { return Binary(context, true); }
int cm_expr_le(cm_context* context) { return Binary(context, true); }
int cm_expr_add(cm_context* context) { return Binary(context, false); }
int cm_expr_sub(cm_context* context) { return Binary(context, false); }
int cm_expr_mult(cm_context* context) { return Binary(context, false); }
int cm_expr_div(cm_context* context) { return Binary(context, false); }
int cm_expr_power(cm_context* context) { return Binary(context, false); }
int cm_expr_negate(cm_context* context) {
  cm_reset_primary_expr(context);
  return Unary(context, false);
}

// Member access, indexing and calls.
int cm_expr_typefield(cm_context* context) {
  cm_set_member_name(context, gr_get_lex_name(context->parser));
  return 1;
}

int cm_expr_typefield_token(cm_context* context) {
  cm_set_member_name(context, L"");
  return 1;
}

int cm_expr_dot(cm_context* context) { return Dot(context, kOpDot); }
int cm_expr_final_dot(cm_context* context) { return Dot(context, kOpDot); }
int cm_expr_dotcall(cm_context* context) { return Dot(context, kOpCall); }

int cm_dot_routname(cm_context* context) {
  cm_set_member_name(context, gr_get_lex_name(context->parser));
  return 1;
}

int cm_expr_funccall(cm_context* context) { return PushValue(context, RT_T_ANY, RT_NO_GROUP, kOpCall); }
int cm_global_funcall(cm_context* context) { return PushValue(context, RT_T_ANY, RT_NO_GROUP, kOpCall); }

int cm_expr_index(cm_context* context) {
  cm_expr_state* state = State(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  // One block for the index expression and one per subscript go with the context.
  const size_t blocks = state->subscripts.size() + 1;
  if (!cm_pop_expr_context(context)) return 0;
  for (size_t i = 0; i < blocks; ++i)
    if (!cm_pop_code_block(context)) return 0;
  const cm_expr_entry* array = cm_expr_pop(context);
  if (!array) return 0;
  cm_expr_entry element = *array;
  element.is_array = 0;
  element.bounds = nullptr;
  element.last_op = kOpIndex;
  return cm_expr_push_entry(context, &element);
}

int cm_add_exprfuncarg(cm_context*) { return 1; }
int cm_add_exprfuncarg_ref(cm_context*) { return 1; }
int cm_begin_funccall(cm_context*) { return 1; }
int cm_check_for_indirect_bounds_call(cm_context*) { return 1; }
int cm_call_is_function(cm_context*) { return 1; }
int cm_call_is_event(cm_context*) { return 1; }
int cm_call_is_triggered(cm_context*) { return 1; }
int cm_call_is_posted(cm_context*) { return 1; }
int cm_call_is_static(cm_context*) { return 1; }
int cm_call_is_dynamic(cm_context*) { return 1; }
int cm_stack_expr_close(cm_context* context) { return cm_set_member_name(context, L"close"), 1; }
int cm_stack_expr_open(cm_context* context) { return cm_set_member_name(context, L"open"), 1; }
int cm_stack_expr_update(cm_context* context) { return cm_set_member_name(context, L"update"), 1; }
int cm_stack_expr_describe(cm_context* context) { return cm_set_member_name(context, L"describe"), 1; }
int cm_stack_expr_create(cm_context* context) { return cm_set_member_name(context, L"create"), 1; }
int cm_eventcall(cm_context*) { return 1; }
int cm_begin_eventcall(cm_context*) { return 1; }
int cm_begin_nested_reswrd_eventcall(cm_context* context) {
  gr_get_lex_name(context->parser);
  return 1;
}
