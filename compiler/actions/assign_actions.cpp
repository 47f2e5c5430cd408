// Assignments, operator assignments ("+=", "-=", "*=", "/=", "^=") and increments and
// decrements: the left side's checks, type compatibility and the assignment itself.
#include <windows.h>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "actions/cm_operators.h"
#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "gr_actions.h"
#include "messages/cm_errors.h"

namespace {

// Emitted after the left side in cm_assign_lvalue, which keeps its position, and before the
// instruction of an increment or decrement.
constexpr int kPlaceholder = 284;
constexpr int kDuplicateValue = 281;
constexpr int kDuplicateAny = 461;
constexpr int kAssignArray = 127;

bool Numeric(uint16_t type) { return cm_model_type_category(type) == 1; }

// The compatibility of the right side (last expression) with the left; 1 to go on.
// An assignment statement (`transform`) also gives an array its transformation. A left
// side of a class of another group takes the current group's type of that class.
int CheckAssignment(cm_context* context, cm_expr_info& left, const cm_expr_info& right, bool transform) {
  if (right.group != CM_NO_ID) cm_model_remap_left_type(context, left);
  // An array list's elements take the array's element type (its transformation converts
  // them): an element must be assignable to an element of the array.
  cm_expr_info element = right;
  if (left.array && right.list) element.array = false;
  int compat = cm_model_assign_compat(context, left.type, left.array && !right.list, element);
  // A list whose elements do not fit is reported with message 112 instead of message 8, which the
  // same codes give for other right sides.
  if (left.array && right.list && (compat == 2 || compat == 4)) compat = 1;
  if (compat == 0) {
    // A string may go into a char array of one dimension but not of several.
    if (left.array && right.type == CM_TYPE_STRING && !right.array && cm_model_is_char_array(context, left) &&
        cm_model_dimension_count(context, left) > 1)
      return _cm_compiler_error(context, cm_msg(175));
    // An array side takes no conversion of an element: its transformation converts.
    if (!left.array && cm_model_emit_conversion(context, left.type, right)) return 1;
    // Negative is a failure, 0 means that no transformation was emitted. A plain left side that
    // took no conversion gets a value copy instead; an array gets none.
    const int transformed = transform ? cm_model_emit_array_transform(context, left) : 0;
    if (transformed < 0) return 0;
    if (transformed == 0 && !left.array) cm_model_emit_value_copy(context, 1);
    return 1;
  }
  const std::wstring l = cm_type_display_name(context, left.type);
  const std::wstring r = cm_type_display_name(context, right.type);
  switch (compat) {
    case 1:
      return _cm_compiler_error(context, cm_msg(112), l.c_str(), r.c_str());
    case 2:
    case 4:
      return _cm_compiler_error(context, cm_msg(8), l.c_str(), r.c_str());
    case 3:
      return _cm_compiler_error(context, cm_msg(70));
    default:
      return 1;
  }
}

// Closes an assignment on success and failure alike and passes `result` through, so that a failed
// statement leaves no lvalue operation or open right side for the next one.
int Finish(cm_context* context, int result) {
  cm_model_reset_lvalue_op(context);
  cm_end_rvalue(context);
  return result;
}

// Uses up the saved left side: `valid` is cleared before anything else, so one left side serves
// one assignment. When it is not valid, for example after cm_assign_lvalue rejected it, nothing is
// emitted and 1 is returned, which avoids a second error for the same statement.
int Assign(cm_context* context, cm_decl_state& s) {
  cm_saved_left& left = s.left;
  if (!left.valid) return Finish(context, 1);
  left.valid = false;
  if (left.indirect) return Finish(context, cm_model_assign_indirect(context));
  const cm_expr_info right = cm_model_last_expr(context);
  int result = CheckAssignment(context, left.info, right, true);
  if (result == 1) {
    // The array test comes first because cm_model_assignment_op sees just the type and would
    // choose the instruction for a single value.
    const uint32_t op = left.info.array ? kAssignArray : cm_model_assignment_op(context, left.info.type);
    if (cm_model_emit_assignment(context, op, left.entry, left.info.type) == CM_NO_ID) result = 0;
  }
  return Finish(context, result);
}

// An operator assignment with the operator's text and the action that combines the two
// values; `direct` when the operator has direct instructions.
int OperatorAssign(cm_context* context, const wchar_t* op, int (*combine)(cm_context*), bool direct) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_saved_left& left = s.left;
    if (!left.valid) return Finish(context, 1);
    if (left.indirect) {
      left.valid = false;
      // Undoes the expression context that cm_assign_lvalue pushed for an indirect left side;
      // operator assignments do not support such a side.
      cm_model_pop_expr_context(context);
      cm_model_clear_lvalue_stack(context);
      return Finish(context, _cm_compiler_error(context, cm_msg(167), op));
    }
    const cm_expr_info right = cm_model_last_expr(context);
    if (left.info.array || right.array) {
      left.valid = false;
      return Finish(context, _cm_compiler_error(context, cm_msg(68)));
    }
    const int lc = cm_model_type_category(left.info.type), rc = cm_model_type_category(right.type);
    // Two strings or two blobs may be joined with "+=". They are not numeric, so they skip the
    // direct form below and take the expansion. Comparing through std::wstring compares the text,
    // not the pointers.
    const bool texts = std::wstring(op) == L"+=" && left.info.type == right.type &&
                       (left.info.type == CM_TYPE_STRING || left.info.type == CM_TYPE_BLOB);
    if (!texts && ((lc != 0 && lc != 1) || (rc != 0 && rc != 1))) {
      left.valid = false;
      const std::wstring l = cm_type_display_name(context, left.info.type);
      const std::wstring r = cm_type_display_name(context, right.type);
      return Finish(context, _cm_compiler_error(context, cm_msg(8), r.c_str(), l.c_str()));
    }
    // One instruction does the whole operation here, so Assign is not called and the left side is
    // marked as used at this point.
    if (direct && Numeric(left.info.type) && Numeric(right.type) &&
        cm_model_has_direct_operator_form(op, left.info.type, right.type)) {
      left.valid = false;
      if (cm_model_emit(context, cm_model_direct_operator_op(op, left.info.type), 0, 0) == CM_NO_ID)
        return Finish(context, 0);
      return Finish(context, 1);
    }
    // The expansion: left = left op right.
    const cm_saved_expr rightEntry = cm_model_save_last_expr(context);
    // The right entry had to be saved first, because pushing the left one changes what the last
    // expression is. For "x /= 4" the entry of 4 is saved, x is pushed, its value duplicated, 4
    // pushed again, and cm_expr_div then sees x before 4. For "-=", "/=" and "^=" a swapped order
    // would change the result.
    cm_model_push_saved_expr(context, left.entry);
    cm_model_emit(context, kDuplicateValue, 2, 0);
    if (left.info.type == CM_TYPE_ANY) cm_model_emit(context, kDuplicateAny, 0, 0);
    cm_model_push_saved_expr(context, rightEntry);
    int result = combine(context);
    if (result == 1) result = cm_expr_end(context);
    if (result != 1) {
      left.valid = false;
      return Finish(context, result);
    }
    // `left.valid` is still true here, as Assign needs; it takes the combined value as the last
    // expression and checks it against the left type like any other right side.
    return Assign(context, s);
  });
}

// Checks the operand much as cm_assign_lvalue checks a left side, then emits the placeholder and
// one step instruction. No saved left side is involved, so a step does not disturb `s.left`.
int Step(cm_context* context, bool increment) {
  return cm_guarded(context, [&](cm_decl_state&) {
    const cm_saved_expr entry = cm_model_save_last_expr(context);
    const cm_expr_info e = cm_model_last_expr(context);
    if (cm_model_lvalue_stack_count(context) > 0) {
      cm_model_clear_lvalue_stack(context);
      return Finish(context, _cm_compiler_error(context, cm_msg(167), increment ? L"++" : L"--"));
    }
    if (e.array) return Finish(context, _cm_compiler_error(context, cm_msg(68)));
    if (!e.lvalue) return Finish(context, _cm_compiler_error(context, cm_msg(124)));
    const int category = cm_model_type_category(e.type);
    // The any type is admitted by name, whatever its category; other types need category 0 or 1.
    // The message depends on the direction, 117 for "++" and 118 for "--".
    if (category != 0 && category != 1 && e.type != CM_TYPE_ANY) {
      const std::wstring name = cm_type_display_name(context, e.type);
      return Finish(context, _cm_compiler_error(context, cm_msg(increment ? 117 : 118), name.c_str()));
    }
    const int checked = cm_model_check_property_write(context, entry);
    if (checked != 1) return Finish(context, checked);
    cm_model_emit(context, kPlaceholder, 0, 0);
    if (cm_model_emit(context, cm_model_step_op(e.type, increment), 0, 0) == CM_NO_ID) return Finish(context, 0);
    cm_model_reset_lvalue_op(context);
    return 1;
  });
}

}  // namespace

// Checks an initial value against a declared type that has no expression of its own, so the left
// side is built from type and array flag alone. Conversions and value copies are still emitted,
// but no array transformation.
int cm_model_check_initial_value(cm_context* context, uint16_t type, bool array) {
  cm_expr_info left;
  left.type = type;
  left.array = array;
  return CheckAssignment(context, left, cm_model_last_expr(context), false);
}

int cm_assign_lvalue(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) {
    cm_saved_left& left = s.left;
    // Starts from a fresh record so that nothing of an earlier left side survives. The error exits
    // below clear `valid` again, which turns the assignment action that follows into a no-op.
    left = cm_saved_left();
    left.valid = true;
    if (cm_model_lvalue_stack_count(context) > 0) {
      left.entry = cm_model_save_top_expr(context);
      left.info = cm_model_top_expr(context);
      left.indirect = true;
      // The right side of an indirect assignment gets its own expression context. The write check
      // and the lvalue check below are not made on this path.
      cm_model_push_expr_context(context);
      return 1;
    }
    left.entry = cm_model_save_last_expr(context);
    left.info = cm_model_last_expr(context);
    const int checked = cm_model_check_property_write(context, left.entry);
    if (checked != 1) {
      left.valid = false;
      return checked;
    }
    left.placeholder = cm_model_emit(context, kPlaceholder, 0, 0);
    if (!left.info.lvalue) {
      left.valid = false;
      return _cm_compiler_error(context, cm_msg(124));
    }
    // Opened only once the left side has passed its checks; Finish makes the matching
    // cm_end_rvalue call.
    cm_begin_rvalue(context);
    return 1;
  });
}

int cm_assign(cm_context* context) {
  return cm_guarded(context, [&](cm_decl_state& s) { return Assign(context, s); });
}

int cm_addassign(cm_context* context) { return OperatorAssign(context, L"+=", cm_expr_add, true); }
int cm_subassign(cm_context* context) { return OperatorAssign(context, L"-=", cm_expr_sub, true); }
int cm_multassign(cm_context* context) { return OperatorAssign(context, L"*=", cm_expr_mult, true); }
// "/=" and "^=" must pass false: kDirect has no column for them, and OperatorColumn would give
// them the one of "*=".
int cm_divassign(cm_context* context) { return OperatorAssign(context, L"/=", cm_expr_div, false); }
int cm_powassign(cm_context* context) { return OperatorAssign(context, L"^=", cm_expr_power, false); }
int cm_increment(cm_context* context) { return Step(context, true); }
int cm_decrement(cm_context* context) { return Step(context, false); }

// The instruction tables of assignments.
namespace {

// Conversions of an operator assignment, right class by left class; -1 no direct form.
const int16_t kOperatorConversion[11][11] = {
    {0, 62, 63, 64, 65, 66, 67, 0, 491, -1, 583},
    {-1, 0, 68, 69, 70, 71, 72, 0, 492, -1, 584},
    {-1, -1, 0, 73, 74, 75, 76, 0, 493, -1, 585},
    {-1, -1, -1, 0, 77, 78, 79, 0, 494, -1, 586},
    {-1, -1, -1, -1, 0, 80, 81, 0, -1, -1, -1},
    {-1, -1, -1, -1, -1, 0, 82, 0, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, 0, 0, -1, -1, -1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, -1, -1, -1, 502, 503, 504, 0, 0, -1, 592},
    {557, 558, 559, 560, 561, 562, 563, 0, 564, 0, 587},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Direct instructions by left class: "+=", "-=", "*=", "++", "--".
const int16_t kDirect[11][5] = {
    {260, 267, 274, 246, 253}, {261, 268, 275, 247, 254}, {262, 269, 276, 248, 255}, {263, 270, 277, 249, 256},
    {264, 271, 278, 250, 257}, {265, 272, 279, 251, 258}, {266, 273, 280, 252, 259}, {0, 0, 0, 442, 443},
    {519, 520, 521, 522, 523}, {574, 575, 576, 571, 572}, {607, 608, 0, 604, 605},
};

// Looks at the first character alone and takes whatever is neither plus nor minus for "*=".
int OperatorColumn(const wchar_t* op) {
  if (op[0] == L'+') return 0;
  if (op[0] == L'-') return 1;
  return 2;
}

}  // namespace

// Chooses the store instruction for a single value by the left type; types that share a case share
// the instruction, and a type without a case gets 138. Arrays do not come here, since Assign uses
// kAssignArray for them.
uint32_t cm_model_assignment_op(cm_context*, uint16_t type) {
  switch (type) {
    case CM_TYPE_INT:
    case CM_TYPE_BOOLEAN:
    case CM_TYPE_CHAR:
      return 128;
    case CM_TYPE_LONG:
      return 130;
    case CM_TYPE_REAL:
      return 133;
    case CM_TYPE_DOUBLE:
      return 134;
    case CM_TYPE_DECIMAL:
      return 132;
    case CM_TYPE_STRING:
      return 136;
    case CM_TYPE_ANY:
      return 345;
    case CM_TYPE_UINT:
      return 129;
    case CM_TYPE_ULONG:
      return 131;
    case CM_TYPE_BLOB:
      return 135;
    case 12:
    case 13:
    case CM_TYPE_DATETIME:
      return 137;
    case CM_TYPE_LONGPTR:
      return 606;
    case CM_TYPE_LONGLONG:
      return 517;
    case CM_TYPE_BYTE:
      return 573;
    default:
      return 138;
  }
}

// "*=" on a longptr has a conversion but no instruction: it takes the expansion.
bool cm_model_has_direct_operator_form(const wchar_t* op, uint16_t leftType, uint16_t rightType) {
  const int l = cm_numeric_column(leftType), r = cm_numeric_column(rightType);
  // Column 7 must be excluded by hand: its conversions are all 0, which passes the test below, so
  // left column 0 with right column 7 would otherwise count as direct.
  if (l < 0 || r < 0 || l == 7 || r == 7) return false;
  // The conversion table is indexed by right, then left, so the order matters. Left 1 with right 0
  // finds 62, and "+=" has 261, so it is direct; left 0 with right 1 finds -1 and takes the
  // expansion. A conversion of 0 still counts as a direct form.
  return kOperatorConversion[r][l] >= 0 && kDirect[l][OperatorColumn(op)] != 0;
}

// Expects that cm_model_has_direct_operator_form has accepted the pair; a left type without a
// numeric column gives 0.
int cm_model_direct_operator_op(const wchar_t* op, uint16_t leftType) {
  const int l = cm_numeric_column(leftType);
  return l < 0 ? 0 : kDirect[l][OperatorColumn(op)];
}

// Reads the last two columns of kDirect: column 0 steps up with 246 and down with 253. Column 7
// has step instructions, 442 and 443, although it has no direct operators.
int cm_model_step_op(uint16_t type, bool increment) {
  const int l = cm_numeric_column(type);
  return l < 0 ? 0 : kDirect[l][increment ? 3 : 4];
}
