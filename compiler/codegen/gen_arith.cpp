// The C of arithmetic, logic and the casts between the C number types (cg_families.h).
#include "codegen/cg_families.h"

namespace {

// Writes a run-time overflow check on a result that has already been assigned, so callers must
// call it after the temporary's assignment is complete. Types other than FLOAT_TYPE and
// DOUBLE_TYPE get no text at all, which lets callers use it without testing the type. `lead` is
// only the indentation.
void OverflowCheck(cmgen_state* state, const cmgenic_node* r, const wchar_t* lead) {
  const wchar_t* check = r->type == FLOAT_TYPE ? L"CHECK_FLOAT_OVERFLOW" : L"CHECK_DOUBLE_OVERFLOW";
  if (r->type != FLOAT_TYPE && r->type != DOUBLE_TYPE) return;
  cmgen_write(state, L"%s%s( ", lead, check);
  cmgen_rValueForNode(state, r, 0);
  cmgen_write(state, L", ");
  cmgen_rValueNullForNode(state, r);
  cmgen_write(state, L" );\n");
}

// The null flag of a two-operand result: either operand's.
void EitherNull(cmgen_state* state, const cmgenic_node* node) {
  // A one-operand operation has no `a`, so the flag is then that of `b` alone.
  if (node->a) {
    cmgen_rValueNullForNode(state, node->a);
    cmgen_write(state, L" || ");
  }
  cmgen_rValueNullForNode(state, node->b);
}

}  // namespace

CMGEN_GENERATOR(opgen_cmath) {
  // A BOOL_TYPE result says nothing about how to read the operands, so their type comes from `b`,
  // the operand that is present even in the one-operand form. Two DOUBLE_TYPE values being
  // compared are thus both read as doubles, not as booleans.
  const uint32_t t = node->type == BOOL_TYPE ? node->b->type : node->type;
  cmgen_startTempAssignForNode(state, node, 0);
  if (node->a) cmgen_rValueForNode(state, node->a, t);
  cmgen_write(state, L" %s ", node->entry->text);
  cmgen_rValueForNode(state, node->b, t);
  cmgen_middleTempAssignForNode(state, node, 0);
  EitherNull(state, node);
  cmgen_endTempAssignForNode(state, node, 0);
  OverflowCheck(state, node, L"\t");
  return 1;
}

CMGEN_GENERATOR(opgen_cor) {
  cmgen_startTempAssignForNode(state, node, 0);
  // A null operand counts as not true, and the result is null only when both are. Null with TRUE
  // gives TRUE, not null; null with FALSE gives FALSE, also not null.
  cmgen_write(state, L"( ! ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" && ");
  cmgen_rValueForNode(state, node->a, node->type);
  cmgen_write(state, L" ) || ( ! ");
  cmgen_rValueNullForNode(state, node->b);
  cmgen_write(state, L" && ");
  cmgen_rValueForNode(state, node->b, node->type);
  cmgen_write(state, L" )");
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" && ");
  cmgen_rValueNullForNode(state, node->b);
  cmgen_endTempAssignForNode(state, node, 0);
  return 1;
}

namespace {

// The quotient into the result, or 0.0 for a zero divisor.
void AssignQuotient(cmgen_state* state, const cmgenic_node* node, bool zero) {
  cmgen_startTempAssignForNode(state, node, 1);
  if (zero) {
    cmgen_write(state, L"0.0");
  } else {
    cmgen_rValueForNode(state, node->a, node->type);
    cmgen_write(state, L" / ");
    cmgen_rValueForNode(state, node->b, node->type);
  }
  cmgen_middleTempAssignForNode(state, node, 1);
  EitherNull(state, node);
  cmgen_endTempAssignForNode(state, node, 1);
}

}  // namespace

CMGEN_GENERATOR(opgen_cdivide) {
  // The quotient is written only inside the branch where the divisor is not 0.0. Both branches
  // assign the temporary and its null flag, so later code finds a value on either path.
  cmgen_write(state, L"\tif( ");
  cmgen_rValueForNode(state, node->b, node->type);
  cmgen_write(state, L" != 0.0 )\n\t\t{\n");
  AssignQuotient(state, node, false);
  OverflowCheck(state, node, L"\t\t");
  cmgen_write(state, L"\t\t}\n\telse\n\t\t{\n");
  AssignQuotient(state, node, true);
  cmgen_write(state, L"\t\tDIVIDE_BY_ZERO_ERROR;\n\t\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_conv_cast) {
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_write(state, L"(%s) ", cmgen_typeEntry(state, node->type)->cType);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endTempAssignForNode(state, node, 0);
  // Among the casts only opcode 161 gets the check, and OverflowCheck still limits it to float and
  // double results.
  if (node->entry->pcode == 161) OverflowCheck(state, node, L" ");
  return 1;
}

CMGEN_GENERATOR(opgen_incr_decr) {
  cmgen_startAssignForNode(state, node->a, 0);
  cmgen_rValueForNode(state, node->a, 0);
  // The entry's text is everything that follows the value, so it has to hold the operator and its
  // operand together.
  cmgen_write(state, L" %s", node->entry->text);
  cmgen_middleAssignForNode(state);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endAssignForNode(state, node->a);
  // The release comes last because the assignment above still reads and writes through the same
  // node.
  if (node->aux2 == 2) {
    cmgen_write(state, L"\tot_free_refarg( _obThis, &");
    cmgen_nameNode(state, node->a);
    cmgen_write(state, L" );\n");
  }
  return 1;
}
