// The C of comparisons that need a run-time function: decimals, strings, characters, blobs,
// dates, times, datetimes, objects and arrays (cg_families.h). Each gives a boolean that is
// null when either operand is null, and may free string-like operands after the test.
#include <utility>

#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

namespace {

// The flags of a comparison node's first auxiliary word.
constexpr uint32_t kPassThis = 0x1, kFreeA = 0x2, kFreeB = 0x4;

// Writes, for each operand whose flag is set in aux1, C that frees it unless it is NULL. The
// generators call this after NullElse, so the free stands outside both branches: the comparison
// has already read the operand, and an operand is freed even when the other one was null.
void Frees(cmgen_state* state, const cmgenic_node* node) {
  for (const auto& [flag, x] : {std::pair{kFreeA, node->a}, std::pair{kFreeB, node->b}}) {
    // With aux1 = 0x5 (kPassThis and kFreeB), 0x5 & 0x2 is 0 and a is skipped, while 0x5 & 0x4 is
    // set and b is freed.
    if (!(node->aux1 & flag)) continue;
    cmgen_write(state, L"\tif( ");
    cmgen_rValueForNode(state, x, 0);
    cmgen_write(state, L" != NULL )\n\t\tob_free_value( _obThis, ");
    cmgen_rValueForNode(state, x, 0);
    cmgen_write(state, L" );\n");
  }
}

// Opens the guarded block and leaves its brace open. NullElse closes it, so the two calls must be
// paired or the braces of the generated C do not balance.
void IfNeitherNull(cmgen_state* state, const cmgenic_node* node) {
  cmgen_write(state, L"\tif( ! ( ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" || ");
  cmgen_rValueNullForNode(state, node->b);
  cmgen_write(state, L" ) )\n\t\t{\n");
}

// The end of a guarded test: the result's null flag FALSE, and the else part that gives a
// null FALSE.
void NullElse(cmgen_state* state, cmgenic_node* node) {
  // Runs in the middle of an assignment: the caller has started it and written the value, so the
  // null half comes first here.
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 1);
  cmgen_write(state, L"\t\t}\n\telse\n\t\t{\n");
  // A second, complete assignment to the same result, so that both branches leave it with a value
  // and a null flag.
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_write(state, L"FALSE");
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"TRUE");
  cmgen_endTempAssignForNode(state, node, 1);
  cmgen_write(state, L"\t\t}\n");
}

// Writes function( a, b ) and, when op is given, compares the outcome with zero: op "<=" gives
// "shdtDiffTime( a, b ) <= 0". A null op leaves the bare call, which opgen_datetime_relop needs to
// keep the difference itself.
void Call(cmgen_state* state, const wchar_t* function, const cmgenic_node* node, const wchar_t* op) {
  cmgen_write(state, L"%s( ", function);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L", ");
  cmgen_rValueForNode(state, node->b, 0);
  if (op) cmgen_write(state, L" ) %s 0", op);
  else cmgen_write(state, L" )");
}

}  // namespace

CMGEN_TRANSLATOR(optrn_fn_based_relop) {
  // The right operand was pushed last and comes off first; swapping these two pops would reverse
  // every ordering test.
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = a;
  r->b = b;
  // The words run opposite to the operands: words[1] is for b and words[2] for a. Words of 1 and 0
  // give kFreeB alone.
  const uint32_t frees = (words[1] ? kFreeB : 0u) | (words[2] ? kFreeA : 0u);
  // The type of the left operand alone picks the function, so both operands must already have a
  // matching type.
  switch (a->type) {
    case DEC_TYPE:
      r->text = L"shCompareDec";
      break;
    case STRING_TYPE:
      r->text = L"ot_ansi_strcmp";
      r->aux1 = kPassThis | frees;
      break;
    case BINARY_TYPE:
      r->text = L"shBinaryEquiv";
      r->aux1 = kPassThis | frees;
      break;
    case DATE_TYPE:
      r->text = L"shdtDiffDate";
      r->aux1 = frees;
      break;
    case TIME_TYPE:
      r->text = L"shdtDiffTime";
      r->aux1 = frees;
      break;
    case CHAR_TYPE:
      r->text = L"kxstg_lchrcmp";
      break;
    case OBJECT_TYPE:
      r->text = L"ob_object_compare";
      // The free words are not passed on for objects; only _obThis is added to the call.
      r->aux1 = kPassThis;
      break;
    default:
      r->aux1 = frees;
      break;
  }
  // A type without a compare function (datetimes have generators of their own) would
  // leave C that names none.
  if (!r->text && entry->generator == opgen_fn_based_relop) {
    // The node is not in the list yet, so nothing else holds it and it has to be deleted before
    // failing.
    delete r;
    return cmgen_fail(state, L"%s at %u compares values of type %s, which have no compare function.",
                      RtTypeCodeName(entry->pcode), offset, cmgen_typeEntry(state, a->type)->constant);
  }
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_eq_array_or_obj) {
  (void)words;
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = a;
  r->b = b;
  // Two objects compare through the array form's object counterpart.
  r->text = b->type == ARRAY_TYPE ? L"ot_is_array_eq" : L"ot_is_object_eq";
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

// Writes the guarded test with the function the translator left in text. For strings and "==" the
// value is "ot_ansi_strcmp( _obThis, a, b ) == 0".
CMGEN_GENERATOR(opgen_fn_based_relop) {
  IfNeitherNull(state, node);
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_write(state, L"%s( %s", node->text, (node->aux1 & kPassThis) ? L"_obThis, " : L"");
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L", ");
  cmgen_rValueForNode(state, node->b, 0);
  cmgen_write(state, L" ) %s 0", node->entry->text);
  NullElse(state, node);
  Frees(state, node);
  return 1;
}

// Needs no null guard: the called function gets the operands as they are and reports a null result
// through _TempNull. The surrounding block keeps that variable local, so several comparisons in
// one routine can each declare it.
CMGEN_GENERATOR(opgen_eq_array_or_obj) {
  cmgen_write(state, L"\t{\n\tBOOL\t_TempNull = FALSE;\n");
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_write(state, L"%s( _obThis, ", node->text);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L", ");
  cmgen_rValueForNode(state, node->b, 0);
  cmgen_write(state, L", &_TempNull ) %s 0", node->entry->text);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_write(state, L"_TempNull");
  cmgen_endTempAssignForNode(state, node, 0);
  cmgen_write(state, L"\t}\n");
  return 1;
}

// Tests date, time and milliseconds separately, each against zero with the same operator. Joined
// by &&, all three must hold, as "==" needs; joined by ||, one is enough, as "!=" needs.
CMGEN_GENERATOR(opgen_datetime_eq) {
  const wchar_t* op = node->entry->text;
  const wchar_t* join = node->entry->pcode == 178 ? L" && " : L" || ";
  IfNeitherNull(state, node);
  cmgen_startTempAssignForNode(state, node, 1);
  Call(state, L"shdtDiffDate", node, op);
  cmgen_write(state, L"\n\t\t\t%s", join);
  Call(state, L"shdtDiffTime", node, op);
  cmgen_write(state, L"%s", join);
  Call(state, L"shdtDiffMSec", node, op);
  NullElse(state, node);
  Frees(state, node);
  return 1;
}

CMGEN_GENERATOR(opgen_datetime_relop) {
  const wchar_t* op = node->entry->text;
  const uint16_t p = node->entry->pcode;
  const wchar_t* greater = (p == 208 || p == 232) ? L">" : L"<";
  // The time test must be strict, or equal times would decide before the milliseconds are looked
  // at. With "<=", equal days and times and a millisecond difference of 2, a test of 0 <= 0 would
  // give TRUE; 0 < 0 fails, and the last term's 2 <= 0 gives the right FALSE.
  const wchar_t* strict = op[0] == L'>' ? L">" : op[0] == L'<' ? L"<" : op;
  cmgen_write(state, L"\t{\n\tBOOL\t_diffDays;\n");
  IfNeitherNull(state, node);
  // The day difference is kept in a variable because the expression below uses it three times.
  cmgen_write(state, L"\t\t_diffDays = ");
  Call(state, L"shdtDiffDate", node, nullptr);
  cmgen_write(state, L";\n");
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_write(state, L"_diffDays %s 0 \n\t\t\t|| (_diffDays == 0 && ", greater);
  Call(state, L"shdtDiffTime", node, strict);
  cmgen_write(state, L")||( _diffDays == 0 && ");
  Call(state, L"shdtDiffTime", node, L"==");
  cmgen_write(state, L" &&");
  // Only this last term uses the operator as given, so full equality satisfies "<=" and ">=" but
  // not "<" and ">".
  Call(state, L"shdtDiffMSec", node, op);
  cmgen_write(state, L")");
  NullElse(state, node);
  Frees(state, node);
  cmgen_write(state, L"\t}\n");
  return 1;
}
