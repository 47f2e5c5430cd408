// Object lifetime: CREATE of a named class, CREATE USING a class named at run time, and
// DESTROY of an object. A creation pushes the new object and closes its expression;
// DESTROY takes the last completed expression.
#include <cstring>
#include <cwchar>
#include <string>

#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

constexpr int kTraceActions = 13;
constexpr int kMsgSimpleType = 652, kMsgEnumType = 653, kMsgBadType = 654, kMsgWithin = 655, kMsgCreateUsing = 744,
              kMsgAutoinstantiated = 774, kMsgArrayType = 775;
constexpr uint32_t kOpCreate = 45, kOpCreateSystem = 365, kOpCreateUsing = 456, kOpDestroy = 17;

RtCodeBlock* Block(cm_context* context) { return static_cast<RtCodeBlock*>(context->current_code_block); }
uint32_t GroupId(cm_context* context) {
  return context->current_group ? RtGroupId(context->current_group) : RT_NO_GROUP;
}

// Enter and leave records of an action.
struct Traced {
  const wchar_t* name;
  explicit Traced(cm_context* context, const wchar_t* n) : name(cm_tracing(context) ? n : nullptr) {
    if (name) KcTraceEnter(kTraceActions, name);
  }
  ~Traced() {
    if (name) KcTraceLeave(kTraceActions, name);
  }
};

// The class entry of a type as the current group sees it (resolved in place).
bool ClassInfo(cm_context* context, uint32_t type, RtClassGroup** group, uint32_t* classId, RtClassInfo* info) {
  *group = context->current_group;
  *classId = type;
  return RtResolveClassRef(context->session, group, classId) == 1 &&
         RtReflectClass(context->session, *group, *classId & RT_TYPE_INDEX_MASK, info);
}

}  // namespace

int cm_create_expr(cm_context* context) {
  const Traced traced(context, L"cm_create_expr");
  cm_decl_state* state = cm_decl(context);
  if (!state) return cm_report_overflow(context);
  std::wstring name;
  try {
    name = cm_qualified(state, cm_take_name(context));
  } catch (...) {
    return cm_report_overflow(context);
  }
  int status = 1;
  const uint32_t type = cm_find_type(context, name.c_str(), 2, &status);
  if (status != 1) return status;
  if (!RT_IS_CLASS_TYPE(type)) return _cm_compiler_error(context, kMsgSimpleType, L"create", name.c_str());
  if (RtIsEnumeratedType(context->session, context->current_group, type))
    return _cm_compiler_error(context, kMsgEnumType, L"create", name.c_str());
  if (cm_is_autoinstantiated_class(context, context->current_group, type))
    return _cm_compiler_error(context, kMsgAutoinstantiated, L"create", name.c_str());
  RtClassGroup* group = nullptr;
  uint32_t classId = RT_NO_ENTRY;
  RtClassInfo info{};
  if (ClassInfo(context, type, &group, &classId, &info) && info.within != RT_NO_ENTRY &&
      (group != context->current_group ||
       (info.within & RT_TYPE_INDEX_MASK) != (context->current_class_id & RT_TYPE_INDEX_MASK)))
    return _cm_compiler_error(context, kMsgWithin, name.c_str());
  uint32_t reference = 0;
  if (context->generate_code) {
    const uint32_t nameIndex = cm_pool_constant(context, context->current_group, name.c_str(), 0, 1,
                                                static_cast<uint32_t>(2 * name.size() + 2), &status);
    if (status != 1) return status;
    unsigned char record[8] = {};
    const auto id16 = static_cast<uint16_t>(type);
    std::memcpy(record, &nameIndex, 4);
    std::memcpy(record + 4, &id16, 2);
    reference = cm_pool_constant(context, context->current_group, record, 18, 1, sizeof record, &status);
    if (status != 1) return status;
  }
  // A system class is made by the run-time's own creation.
  const uint32_t op = (type & RT_TYPE_PLACE_MASK) == RT_TYPE_SYSTEM ? kOpCreateSystem : kOpCreate;
  if (cm_emit_op(context, Block(context), op, reference & 0xFFFF, reference >> 16) == CM_NO_POSITION) return 0;
  if (!cm_expr_push(context, type, GroupId(context), 0, 0, 0, nullptr, 0, 0, 0, 0)) return 0;
  return cm_expr_end(context);
}

int cm_create_using_expr(cm_context* context) {
  const Traced traced(context, L"cm_create_using_expr");
  const cm_expr_entry* last = cm_last_expr(context);
  if (!last) return 0;
  const uint32_t type = last->type & 0xFFFF;
  if (last->is_array || (type != RT_T_ANY && type != RT_T_STRING)) {
    const std::wstring name = cm_type_display_name(context, static_cast<uint16_t>(type));
    const int reported = _cm_compiler_error(context, kMsgCreateUsing, name.c_str());
    if (reported != 1) return reported;
  }
  const uint32_t temporary = !last->is_lvalue && !last->is_readonly ? 1 : 0;
  if (cm_emit_op(context, Block(context), kOpCreateUsing, temporary, 0) == CM_NO_POSITION) return 0;
  if (!cm_expr_push(context, RT_T_ANY, GroupId(context), 0, 0, 0, nullptr, 0, 0, 0, 0)) return 0;
  return cm_expr_end(context);
}

int cm_destroy(cm_context* context) {
  const Traced traced(context, L"cm_destroy");
  const cm_expr_entry* last = cm_last_expr(context);
  if (!last) return 0;
  const uint32_t type = last->type & 0xFFFF;
  const std::wstring name = cm_type_display_name(context, static_cast<uint16_t>(type));
  int result = 1;
  if (last->is_array) result = _cm_compiler_error(context, kMsgArrayType, L"destroy", name.c_str());
  else if (RtTypeCategory(type) != 0 && RtTypeCategory(type) != 3)
    result = _cm_compiler_error(context, kMsgSimpleType, L"destroy", name.c_str());
  else if (type == RT_T_BLOB) result = _cm_compiler_error(context, kMsgBadType, L"destroy");
  else if (RT_IS_CLASS_TYPE(type) && RtIsEnumeratedType(context->session, context->current_group, type))
    result = _cm_compiler_error(context, kMsgEnumType, L"destroy", name.c_str());
  else if (RT_IS_CLASS_TYPE(type) && cm_is_autoinstantiated_class(context, context->current_group, type))
    result = _cm_compiler_error(context, kMsgAutoinstantiated, L"destroy", name.c_str());
  if (result == 1 && cm_emit_op(context, Block(context), kOpDestroy, 0, 0) == CM_NO_POSITION) return 0;
  return result;
}
