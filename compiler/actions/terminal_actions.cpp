// The terminals of expressions: literals push their value (values wider than two
// operand words go to the group's constant pool and the push carries the pool index),
// variables push by scope and type, and this and parent push the object. Each pushes a
// typed entry; a constant's entry remembers its push so that operators can rewrite it.
// The numeric constants that are no expressions (bounds, enumeration values, a FOR step)
// fill the context's constant slots. Member access, indexing and calls take their types
// from the class model.
#include <cstring>
#include <cwchar>
#include <vector>

#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

constexpr uint32_t kOpDot = 39;
constexpr uint32_t kOpIndex = 40;
constexpr uint32_t kOpCall = 41;
constexpr int kMsgIllegalEnum = 665, kMsgNotArray = 674, kMsgDimensions = 701;
constexpr int kMsgUndefinedVariable = 620, kMsgNoAccess = 760, kMsgMisusedType = 770;
constexpr uint32_t kModifierIndirect = 0x2;
constexpr uint32_t kOpIndexUnbounded = 431, kOpIndexFromOne = 432, kOpIndexBounded = 433;

uint32_t GroupId(cm_context* context) {
  return context->current_group ? RtGroupId(context->current_group) : RT_NO_GROUP;
}

RtCodeBlock* Block(cm_context* context) { return static_cast<RtCodeBlock*>(context->current_code_block); }

// The entry of a readable value of `type` that names no variable.
cm_expr_entry ValueEntry(uint32_t type, uint32_t group, uint32_t lastOp) {
  cm_expr_entry e{};
  e.type = type;
  e.group = group;
  e.readable = 1;
  e.last_op = lastOp;
  e.fetch_op = CM_OP_NONE;
  e.var_class = RT_NO_ENTRY;
  e.var_index = RT_NO_INDEX;
  e.var_group = RT_NO_GROUP;
  return e;
}

// Emits a push and pushes its constant entry: 1, or 0 when the emit failed.
int PushConstant(cm_context* context, uint32_t type, uint32_t op, uint32_t a1, uint32_t a2,
                 uint32_t group = RT_NO_GROUP) {
  const uint32_t at = cm_emit_op(context, Block(context), op, a1, a2);
  if (at == CM_NO_POSITION) return 0;
  return cm_expr_push(context, type, group, 0, 0, 0, nullptr, 1, 0, 1, at);
}

int Push32(cm_context* context, uint32_t type, uint32_t op, uint32_t value) {
  return PushConstant(context, type, op, value & 0xFFFF, value >> 16);
}

// A constant of the pool: pooled only when code is generated; 627 when the pool is full.
int PushPooled(cm_context* context, uint32_t type, uint32_t op, int kind, const void* data, uint32_t bytes) {
  uint32_t index = 0;
  if (context->generate_code) {
    int status = 1;
    index = cm_pool_constant(context, context->current_group, data, kind, 1, bytes, &status);
    if (status != 1) return status;
    if (index == 0xFFFF) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  return Push32(context, type, op, index);
}

uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// The variable pushes by scope: double, decimal, any, longlong, every other type and
// every array.
enum class VarScope { local, argument, shared, global };
constexpr uint16_t kVariablePushes[4][5] = {
    {335, 336, 370, 512, 30}, {341, 342, 373, 514, 48}, {337, 338, 371, 515, 31}, {343, 344, 374, 516, 49}};
constexpr uint32_t kOpPushThis = 33, kOpPushParent = 34, kOpFieldReference = 32;

int PushVariable(cm_context* context, VarScope scope, uint32_t varId, uint32_t type, uint32_t groupId,
                 const void* bounds) {
  const uint16_t* ops = kVariablePushes[static_cast<int>(scope)];
  const uint32_t t = type & 0xFFFF;
  const uint32_t op = bounds               ? ops[4]
                      : t == RT_T_DOUBLE   ? ops[0]
                      : t == RT_T_DECIMAL  ? ops[1]
                      : t == RT_T_ANY      ? ops[2]
                      : t == RT_T_LONGLONG ? ops[3]
                                           : ops[4];
  const uint32_t at = cm_emit_op(context, Block(context), op, varId, 0);
  if (at == CM_NO_POSITION) return 0;
  cm_expr_entry entry{};
  entry.type = t;
  entry.group = groupId;
  entry.is_array = bounds ? 1 : 0;
  entry.is_lvalue = 1;
  entry.bounds = bounds;
  entry.has_push = 1;
  entry.push_pos = at;
  entry.last_op = scope == VarScope::argument ? 48 : CM_OP_NONE;
  entry.var_class = RT_NO_ENTRY;
  entry.var_index = varId;
  entry.readable = 1;
  entry.fetch_op = CM_OP_NONE;
  entry.var_group = scope == VarScope::global ? groupId : GroupId(context);
  return cm_expr_push_entry(context, &entry);
}

// A routine's locals begin with its arguments.
bool IsArgument(cm_context* context, uint32_t varId) {
  RtRoutineInfo routine{};
  return context->current_script_id != RT_NO_INDEX && context->current_group &&
         RtReflectRoutine(context->session, context->current_group, context->current_class_id & RT_TYPE_INDEX_MASK,
                          context->current_script_id, &routine) &&
         varId < routine.arg_count;
}

// The class entry of a class-level variable is a source holder: a shared variable.
bool IsSourceHolder(cm_context* context, uint32_t declaringClass) {
  if (declaringClass == RT_NO_ENTRY || !context->current_group) return false;
  RtClassInfo info{};
  return RtReflectClass(context->session, context->current_group, declaringClass & RT_TYPE_INDEX_MASK, &info) &&
         info.kind == (RT_CLASS_KIND_SOURCE >> 1);
}

// The access of a field of the object on the stack: its field reference pooled (the name
// of the declaring class, the variable, a code word), 32 with its index, then the
// access instruction of the field's type; the field's entry is pushed.
int FieldAccess(cm_context* context, uint32_t declaringClass, uint32_t varId, const RtVarInfo& info) {
  uint32_t reference = 0;
  if (context->generate_code) {
    RtClassGroup* group = cm_group_of_id(context, info.group_id);
    if (!group) group = context->current_group;
    const wchar_t* className = declaringClass == RT_NO_ENTRY || declaringClass == RT_SYS_KOROBJECT
                                   ? nullptr
                                   : RtClassNameInGroup(context->session, group, declaringClass & RT_TYPE_INDEX_MASK);
    uint32_t nameIndex = 0xFFFF;
    int status = 1;
    if (className) {
      nameIndex = cm_pool_constant(context, context->current_group, className, 0, 1,
                                   static_cast<uint32_t>(2 * std::wcslen(className) + 2), &status);
      if (status != 1) return status;
    }
    unsigned char record[8] = {};
    const auto var16 = static_cast<uint16_t>(varId);
    std::memcpy(record, &nameIndex, 4);
    std::memcpy(record + 4, &var16, 2);
    reference = cm_pool_constant(context, context->current_group, record, 12, 1, sizeof record, &status);
    if (status != 1) return status;
    if (reference == 0xFFFF || (nameIndex == 0xFFFF && className))
      return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  if (cm_emit_op(context, Block(context), kOpFieldReference, reference & 0xFFFF, reference >> 16) == CM_NO_POSITION)
    return 0;
  const uint32_t t = info.type & 0xFFFF;
  const uint32_t op = info.bounds          ? kOpDot
                      : t == RT_T_DOUBLE   ? 321
                      : t == RT_T_LONGLONG ? 542
                      : t == RT_T_DECIMAL  ? 322
                      : t == RT_T_ANY      ? 390
                                           : kOpDot;
  const uint32_t at = cm_emit_op(context, Block(context), op, 0, 0);
  if (at == CM_NO_POSITION) return 0;
  cm_expr_entry member{};
  member.type = t;
  member.group = info.group_id;
  member.is_array = info.bounds ? 1 : 0;
  member.is_lvalue = 1;
  member.bounds = info.bounds;
  member.push_pos = at;
  member.readable = 1;
  member.last_op = kOpDot;
  member.fetch_op = CM_OP_NONE;
  member.var_class = declaringClass;
  member.var_index = varId;
  member.var_group = info.group_id;
  cm_set_last_lvalue_op(context, kOpDot);
  return cm_expr_push_entry(context, &member);
}

int PushValue(cm_context* context, uint32_t type, uint32_t group = RT_NO_GROUP, uint32_t lastOp = CM_OP_NONE) {
  return cm_expr_push_typed(context, type, group, 0, 0, 0, nullptr, 0, 0, 1, 0, lastOp, RT_NO_ENTRY, RT_NO_INDEX);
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

// A member of a class-typed entry by name: its id (RT_NO_INDEX when it cannot be told)
// and what the class model says of it.
uint32_t FindMember(cm_context* context, const cm_expr_entry& object, const wchar_t* name, RtVarInfo* info) {
  if (!RT_IS_CLASS_TYPE(object.type) || !name || !*name) return RT_NO_INDEX;
  RtClassGroup* g = cm_group_of_id(context, object.group);
  if (!g) g = context->current_group;
  uint32_t type = object.type;
  if (RtResolveClassRef(context->session, &g, &type) != 1) return RT_NO_INDEX;
  return RtFindMember(context->session, g, type & RT_TYPE_INDEX_MASK, name, info);
}

// A member access: a field found in the object's class is accessed through its field
// reference; anything else (a call, a member the class model cannot tell) gives an any
// entry.
int Dot(cm_context* context, uint32_t lastOp) {
  // A pending indirect field is read before its value goes on with the dot.
  if (context->lvalue_count > 0) {
    const int read = cm_read_indirect(context);
    if (read != 1) return read;
  }
  const cm_expr_entry* popped = cm_expr_pop(context);
  if (!popped) return 0;
  const cm_expr_entry object = *popped;
  cm_expr_state* state = State(context);
  if (lastOp == kOpDot && state) {
    RtVarInfo info{};
    const uint32_t id = FindMember(context, object, state->member_name.c_str(), &info);
    if (id != RT_NO_INDEX && (info.modifier & kModifierIndirect))
      return cm_indirect_access(context, &object, info.group_id, info.declaring_class, id, state->member_name.c_str());
    if (id != RT_NO_INDEX) return FieldAccess(context, info.declaring_class, id, info);
    // A field the class does not declare goes to its dynamic templates, when it has them.
    const int dynamic = cm_dynamic_indirect_access(context, &object, state->member_name.c_str());
    if (dynamic >= 0) return dynamic;
  }
  cm_expr_entry member = ValueEntry(RT_T_ANY, RT_NO_GROUP, lastOp);
  member.is_lvalue = lastOp == kOpDot ? 1 : 0;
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

int cm_push_int_constant(cm_context* context, int32_t value) {
  return PushConstant(context, RT_T_INT, 50, static_cast<uint32_t>(value) & 0xFFFF, 0);
}
int cm_push_uint_constant(cm_context* context, uint32_t value) {
  return PushConstant(context, RT_T_UINT, 51, value & 0xFFFF, 0);
}
int cm_push_byte_constant(cm_context* context, uint32_t value) {
  return PushConstant(context, RT_T_BYTE, 547, value & 0xFF, 0);
}
int cm_push_long_constant(cm_context* context, int32_t value) {
  return Push32(context, RT_T_LONG, 52, static_cast<uint32_t>(value));
}
int cm_push_ulong_constant(cm_context* context, uint32_t value) { return Push32(context, RT_T_ULONG, 53, value); }
int cm_push_real_constant(cm_context* context, float value) { return Push32(context, RT_T_REAL, 55, FloatBits(value)); }
int cm_push_double_constant(cm_context* context, double value) {
  return PushPooled(context, RT_T_DOUBLE, 56, 4, &value, sizeof value);
}
int cm_push_longlong_constant(cm_context* context, int64_t value) {
  return PushPooled(context, RT_T_LONGLONG, 511, 23, &value, sizeof value);
}
int cm_push_decimal_constant(cm_context* context, const void* value) {
  KcDecimal d{};
  if (value) std::memcpy(&d, value, sizeof d);
  return PushPooled(context, RT_T_DECIMAL, 54, 5, &d, sizeof d);
}

int cm_push_variable(cm_context* context, uint32_t varId, int global, uint32_t type, uint32_t, int kind,
                     uint32_t groupId, const void* bounds) {
  const VarScope scope = global || kind == CM_VAR_GLOBAL ? VarScope::global
                         : kind == CM_VAR_MEMBER         ? VarScope::shared
                                                         : VarScope::local;
  return PushVariable(context, scope, varId, type, groupId, bounds);
}

namespace {

// A variable of an ancestor that the class may not reach (a private one), or a shared
// variable of an ancestor's group: the name is found, but not from the current class.
bool FoundWithoutAccess(cm_context* context, const wchar_t* name) {
  RtSession* session = context->session;
  RtClassGroup* group = context->current_group;
  if (!group || !name || !*name) return false;
  uint32_t type = RtClassAncestor(session, group, context->current_class_id & RT_TYPE_INDEX_MASK);
  for (int depth = 0; depth < 64 && type != RT_NO_ENTRY && RT_IS_CLASS_TYPE(type); ++depth) {
    if (RtResolveClassRef(session, &group, &type) != 1) return false;
    RtVarInfo info{};
    if (RtFindMember(session, group, type & RT_TYPE_INDEX_MASK, name, &info) != RT_NO_INDEX) return true;
    type = RtClassAncestor(session, group, type & RT_TYPE_INDEX_MASK);
  }
  return false;
}

// A name no scope declares. A compile of types (the type-declarations pass, and the
// stages of a rebuild that create the types and compile every object once before all of
// them are known) takes it for an any value: an object compiled later may declare it.
// Any other compile reports it at its line: 760 when an ancestor has it out of reach, 770
// when it names a type, else 620.
int UndefinedVariable(cm_context* context, const wchar_t* name) {
  if (context->routine.pass_type == CM_PASS_TYPEDEFS || context->types_only || context->first_pass)
    return PushValue(context, RT_T_ANY);
  if (FoundWithoutAccess(context, name)) return _cm_compiler_error(context, kMsgNoAccess, name);
  if (cm_is_type_name(context, name)) return _cm_compiler_error(context, kMsgMisusedType, name);
  return _cm_compiler_error(context, kMsgUndefinedVariable, name);
}

// Pushes the variable `name`; a name that is not found is an any value when
// `undefinedIsAny`, else what UndefinedVariable makes of it.
int PushNamedVariable(cm_context* context, const wchar_t* name, bool undefinedIsAny) {
  uint32_t type = 0, groupId = RT_NO_GROUP;
  int kind = 0, status = 1;
  RtVarInfo info{};
  const uint32_t id = cm_find_variable(context, name, &type, &kind, &info, &groupId, &status);
  if (status != 1) return status;
  if (id == RT_NO_INDEX) return undefinedIsAny ? PushValue(context, RT_T_ANY) : UndefinedVariable(context, name);
  switch (kind) {
    case CM_VAR_GLOBAL:
      return PushVariable(context, VarScope::global, id, type, groupId, info.bounds);
    case CM_VAR_MEMBER:
      if (IsSourceHolder(context, info.declaring_class))
        return PushVariable(context, VarScope::shared, id, type, groupId, info.bounds);
      if (cm_emit_op(context, Block(context), kOpPushThis, 0, 0) == CM_NO_POSITION) return 0;
      if (info.modifier & kModifierIndirect) {
        const cm_expr_entry self =
            ValueEntry(RT_TYPE_GROUP | (context->current_class_id & RT_TYPE_INDEX_MASK), GroupId(context), CM_OP_NONE);
        return cm_indirect_access(context, &self, info.group_id, info.declaring_class, id, name);
      }
      return FieldAccess(context, info.declaring_class, id, info);
    default:
      return PushVariable(context, IsArgument(context, id) ? VarScope::argument : VarScope::local, id, type, groupId,
                          info.bounds);
  }
}

}  // namespace

int cm_push_named_variable(cm_context* context, const wchar_t* name) { return PushNamedVariable(context, name, true); }

int cm_resolve_variable(cm_context* context, const wchar_t* name) { return PushNamedVariable(context, name, false); }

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
int cm_positive_double(cm_context* context) {
  return Step(context, RT_T_DOUBLE, 1, gr_get_lex_double(context->parser));
}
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
  return value <= 0x7FFFFFFFu ? Push32(context, RT_T_LONG, 52, value) : Push32(context, RT_T_ULONG, 53, value);
}

int cm_expr_float(cm_context* context) {
  return Push32(context, RT_T_REAL, 55, FloatBits(gr_get_lex_float(context->parser)));
}
int cm_expr_double(cm_context* context) { return cm_push_double_constant(context, gr_get_lex_double(context->parser)); }
int cm_expr_longlong(cm_context* context) {
  return cm_push_longlong_constant(context, gr_get_lex_longlong(context->parser));
}
int cm_expr_decimal(cm_context* context) {
  return cm_push_decimal_constant(context, gr_get_lex_decimal(context->parser));
}

int cm_expr_string(cm_context* context) { return cm_push_string_constant(context, gr_get_lex_string(context->parser)); }

int cm_push_string_constant(cm_context* context, const wchar_t* text) {
  if (!text) text = L"";
  const size_t length = std::wcslen(text);
  if (length > 0x7FFF0000u) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  return PushPooled(context, RT_T_STRING, 59, 0, text, static_cast<uint32_t>(2 * length + 2));
}

int cm_expr_time(cm_context* context) {
  KcDateTime value{};
  if (const KcDateTime* t = gr_get_lex_time(context->parser)) value = *t;
  return PushPooled(context, RT_T_TIME, 57, 6, &value, sizeof value);
}
int cm_expr_date(cm_context* context) {
  KcDateTime value{};
  if (const KcDateTime* d = gr_get_lex_date(context->parser)) value = *d;
  return PushPooled(context, RT_T_DATE, 58, 6, &value, sizeof value);
}
int cm_expr_true(cm_context* context) { return PushConstant(context, RT_T_BOOLEAN, 60, 1, 0); }
int cm_expr_false(cm_context* context) { return PushConstant(context, RT_T_BOOLEAN, 60, 0, 0); }

int cm_expr_enum(cm_context* context) {
  const wchar_t* name = gr_get_lex_name(context->parser);
  // The enumeration that has a value of this name, in the group or the system group.
  RtSession* session = context->session;
  for (RtClassGroup* group : {context->current_group, RtSystemGroup(session)}) {
    if (!group) continue;
    for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX;
         c = RtReflectNextClass(session, group, c)) {
      const wchar_t* value = nullptr;
      for (uint32_t i = 0; name && RtReflectEnumValue(session, group, c, i, &value, nullptr); ++i)
        if (_wcsicmp(value, name) == 0) {
          int32_t number = 0;
          RtReflectEnumValue(session, group, c, i, nullptr, &number);
          const uint32_t type = (group == RtSystemGroup(session) ? RT_TYPE_SYSTEM : RT_TYPE_GROUP) | c;
          return PushConstant(context, type, 61, static_cast<uint32_t>(number) & 0xFFFF, type, RtGroupId(group));
        }
    }
  }
  return _cm_compiler_error(context, kMsgIllegalEnum, name ? name : L"");
}

// Names.
int cm_expr_var(cm_context* context) {
  context->flags |= CM_FLAG_PRIMARY_START;
  const int result = cm_resolve_variable(context, cm_current_var_name(context));
  context->flags &= ~CM_FLAG_GLOBAL_NAME;
  return result;
}

int cm_expr_this(cm_context* context) {
  context->flags |= CM_FLAG_PRIMARY_START;
  const uint32_t at = cm_emit_op(context, Block(context), kOpPushThis, 0, 0);
  if (at == CM_NO_POSITION) return 0;
  return cm_expr_push(context, RT_TYPE_GROUP | (context->current_class_id & RT_TYPE_INDEX_MASK), GroupId(context), 0, 0,
                      0, nullptr, 0, 0, 1, at);
}

int cm_expr_parent(cm_context* context) {
  context->flags |= CM_FLAG_PRIMARY_START;
  const uint32_t at = cm_emit_op(context, Block(context), kOpPushParent, 0, 0);
  if (at == CM_NO_POSITION) return 0;
  return cm_expr_push(context, RT_SYS_KOROBJECT, RtGroupId(RtSystemGroup(context->session)), 0, 0, 0, nullptr, 0, 0, 1,
                      at);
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

// Indexing: each subscript's code (converted to the index type already) is appended with
// its index instruction: 431 for an array without bounds, 432 with the bound of a one-
// dimension array from 1, else its bounds and 433 with the stride (1 for the first
// subscript, then the product of the extents of the dimensions before it) and a third
// operand set for every subscript after the first, whose instruction adds the offset the
// subscripts before it left on the stack; then the element access.
int cm_expr_index(cm_context* context) {
  cm_expr_state* state = State(context);
  if (!state) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  std::vector<cm_expr_entry> subscripts;
  try {
    subscripts = state->subscript_entries;
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  // The subscripts of a pending indirect field: its context compiled them into blocks of
  // their own above the block it opened, which go with the field.
  const bool indirect = !state->frames.empty() && !state->frames.back().indirect.empty();
  if (!indirect && !cm_pop_expr_context(context)) return 0;
  std::vector<RtCodeBlock*> blocks(subscripts.size(), nullptr);
  RtFreeCodeSubBlock(context->session, Block(context));  // the block opened for one more subscript
  if (!cm_pop_code_block(context)) return 0;
  for (size_t i = blocks.size(); i-- > 0;) {
    blocks[i] = Block(context);
    if (!cm_pop_code_block(context)) return 0;
  }
  struct Release {
    cm_context* context;
    std::vector<RtCodeBlock*>& blocks;
    ~Release() {
      for (RtCodeBlock* b : blocks) RtFreeCodeSubBlock(context->session, b);
    }
  } release{context, blocks};
  if (indirect) {
    RtFreeCodeSubBlock(context->session, Block(context));  // the subscripts' block, left empty
    if (!cm_pop_expr_context(context)) return 0;
    return cm_indirect_index(context, blocks, subscripts);
  }
  const cm_expr_entry* popped = cm_expr_pop(context);
  if (!popped) return 0;
  const cm_expr_entry array = *popped;
  if (!array.is_array) return _cm_compiler_error(context, kMsgNotArray);
  if (subscripts.empty()) return cm_expr_push_entry(context, &array);
  const uint16_t word = array.bounds ? *static_cast<const uint16_t*>(array.bounds) : 0;
  const uint32_t kind = word >> 14, dims = word & 0x3FFF;
  if (kind != 0 && dims != subscripts.size())
    return _cm_compiler_error(context, kMsgDimensions, static_cast<int>(dims), static_cast<int>(subscripts.size()));
  uint64_t stride = 1;
  for (size_t i = 0; i < blocks.size(); ++i) {
    cm_expr_entry node = subscripts[i];
    if (cm_append_code_block(context, Block(context), blocks[i], &node, 1) != 1) return 0;
    cm_expr_pop(context);
    uint32_t at = 0;
    if (kind == 0) {
      at = cm_emit_op(context, Block(context), kOpIndexUnbounded, 0, 0);
    } else if (kind == 1) {
      int32_t lower = 1, upper = 0;
      RtBoundsPair(array.bounds, 0, &lower, &upper);
      const auto u = static_cast<uint32_t>(upper);
      at = cm_emit_op(context, Block(context), kOpIndexFromOne, u & 0xFFFF, u >> 16);
    } else {
      int32_t lower = 0, upper = 0;
      RtBoundsPair(array.bounds, static_cast<uint32_t>(i), &lower, &upper);
      const auto l = static_cast<uint32_t>(lower), u = static_cast<uint32_t>(upper);
      const auto st = static_cast<uint32_t>(stride);
      if (cm_emit_op(context, Block(context), 52, l & 0xFFFF, l >> 16) == CM_NO_POSITION ||
          cm_emit_op(context, Block(context), 52, u & 0xFFFF, u >> 16) == CM_NO_POSITION)
        return 0;
      at = cm_emit_op3(context, Block(context), kOpIndexBounded, st & 0xFFFF, st >> 16, i > 0 ? 1 : 0);
      const int64_t extent = static_cast<int64_t>(upper) - lower + 1;
      stride = extent > 0 ? stride * static_cast<uint64_t>(extent) : stride;
      if (stride > 0xFFFFFFFFu) stride = 0xFFFFFFFFu;
    }
    if (at == CM_NO_POSITION) return 0;
  }
  const cm_decl_state* calls = context->decl_state;
  const bool nested = calls && !calls->calls.empty();
  const bool plain = kind != 0 || (!context->rvalue_flag && !nested);
  const uint32_t t = array.type & 0xFFFF;
  const uint32_t op = t == RT_T_DOUBLE     ? (plain ? 323 : 325)
                      : t == RT_T_LONGLONG ? (plain ? 543 : 546)
                      : t == RT_T_DECIMAL  ? (plain ? 324 : 326)
                      : t == RT_T_ANY      ? (plain ? 391 : 392)
                                           : (plain ? kOpIndex : 320);
  const uint32_t at = cm_emit_op(context, Block(context), op, 0, 0);
  if (at == CM_NO_POSITION) return 0;
  cm_set_last_lvalue_op(context, kOpIndex);
  cm_expr_entry element = array;
  element.is_array = 0;
  element.bounds = nullptr;
  element.is_lvalue = 1;
  element.access = array.access == 2 ? 0 : array.access;
  element.has_push = 0;
  element.push_pos = at;
  element.last_op = kOpIndex;
  element.fetch_op = array.push_pos;
  return cm_expr_push_entry(context, &element);
}

int cm_check_for_indirect_bounds_call(cm_context*) { return 1; }
