// The C of reads and writes of a routine's locals and arguments, and of assignments
// (cg_families.h).
#include <initializer_list>
#include <string>

#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

namespace {

// The place of the variable a node reads: its argument, or its local's data node.
std::wstring Place(cmgen_state* state, const cmgenic_node* r) {
  // Variables are numbered with the arguments first, then the locals. An argument's number indexes
  // _passedArgs as it stands, while a local's number is reduced by argCount: with two arguments,
  // variable 3 is local 1.
  if (r->flags & CMGEN_PASSED_ARG) return L"&_passedArgs[ " + std::to_wstring(r->aux2) + L" ]";
  return L"& " + cmgenic_localName(r->aux2 - state->routine->argCount);
}

void LocalComment(cmgen_state* state, const cmgenic_node* r) {
  if (state->comments)
    cmgen_write(state, L" /* local %s %s */\n", r->text ? r->text : L"", cmgen_typeEntry(state, r->type)->constant);
}

// An any value copied from a data node into the node's own, which then gets its own copy.
void CopyAny(cmgen_state* state, const cmgenic_node* node, const std::wstring& source) {
  // Node and source are written as one C statement, so the source must already be an address
  // expression. The fixup is pushed after the copy that fills the node.
  cmgen_write(state, L" ob_copy_data_node( ");
  cmgen_referenceForNode(state, node);
  cmgen_write(state, L", %s );\n", source.c_str());
  cmgen_pushAnyFixup(state, node);
}

}  // namespace

// The node made here is both appended to the node list, which fixes its place in the generated C,
// and pushed on the stack for the translator that consumes it. The variable's number travels in
// aux2, where Place and the generators below find it.
CMGEN_TRANSLATOR(optrn_push_local_ref) {
  const cmgen_routine* routine = state->routine;
  // The number comes from the p-code, so it is checked before it indexes the variables. A routine
  // with 3 variables accepts 0 to 2.
  if (words[1] >= routine->variables.size())
    return cmgen_fail(state, L"%s at %u names variable %u of a routine with %u.", RtTypeCodeName(entry->pcode), offset,
                      words[1], static_cast<unsigned>(routine->variables.size()));
  const cmgen_variable& variable = routine->variables[words[1]];
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->aux2 = words[1];
  // The node borrows the name's characters, so the routine's variable list must stay unchanged
  // while the node is in use.
  r->text = variable.name.c_str();
  if (words[1] < routine->argCount) r->flags |= CMGEN_PASSED_ARG;
  r->type = cmgen_transformType(state, variable.type, r);
  // The element type is saved before ARRAY_TYPE replaces it, so this must follow the call that
  // sets r->type.
  if (variable.isArray) {
    r->elementType = r->type;
    r->type = ARRAY_TYPE;
  }
  const uint16_t p = entry->pcode;
  // These pcodes already push an lvalue or a reference. The others start as plain reads, which
  // optrn_as_lvalue may change later.
  if (p == 285) r->flags |= CMGEN_REFERENCE;
  if (p == 288 || p == 423 || p == 425) r->flags |= CMGEN_REFPKT | CMGEN_IN_DATA_NODE;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

// The source b is on top of the stack and the destination a below it. Both are popped before the
// null check, and the statement node pushes nothing back.
CMGEN_TRANSLATOR(optrn_assign_pop2) {
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->a = a;
  r->b = b;
  // opgen_assign reads this word back: the value 2 makes it free the destination's reference
  // argument after the assignment.
  r->aux2 = words[1];
  b->flags |= CMGEN_ASSIGNED;
  // For an any, the third word is kept in aux1, and the generators write that number where other
  // types have a null expression.
  if (entry->resultType == ANY_TYPE) {
    b->flags |= CMGEN_IN_DATA_NODE;
    r->aux1 = words[2];
  }
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_lvalue_expr) {
  (void)words;
  cmgenic_node* x = cmgenic_pop(state);
  if (!x) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  // A pure intrinsic has nothing to keep when its value is unused, so operand and statement are
  // both eliminated. The statement node still joins the list.
  if (x->flags & CMGEN_PURE_INTRINSIC) {
    cmgenic_eliminateNode(state, x);
    cmgenic_eliminateNode(state, r);
    cmgenic_addNodeToEnd(state, r);
    return 1;
  }
  // For these types the read is eliminated but the statement stays, so opgen_lvalue_expr can still
  // emit the release of the returned value. Cursors, procedures, basic values and arrays keep both
  // nodes.
  switch (x->type) {
    case STRING_TYPE:
    case ANY_TYPE:
    case BINARY_TYPE:
    case DATE_TYPE:
    case TIME_TYPE:
    case DATETIME_TYPE:
    case OBJECT_TYPE:
      cmgenic_eliminateNode(state, x);
      break;
    case CURSOR_TYPE:
    case PROC_TYPE:
    case BASIC_TYPE:
    case ARRAY_TYPE:
      break;
    default:
      // The remaining types up to OBJECT_TYPE need no release, so both nodes go. Types numbered
      // above it keep both.
      if (x->type <= OBJECT_TYPE) {
        cmgenic_eliminateNode(state, x);
        cmgenic_eliminateNode(state, r);
      }
      break;
  }
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

namespace {

// The reads the compiler may leave before an lvalue (284) or reference (421) marker, and
// the push each becomes, as the optimiser rewrites them.
struct ReadRewrite {
  uint16_t marker;
  uint16_t becomes;
  uint32_t flags;
  // An initializer_list does not own its elements. The lists last as long as the table because
  // they are written in its own initialiser; a row filled from a function's local list would
  // dangle.
  std::initializer_list<uint16_t> reads;
};
// No read occurs twice under one marker, so the order of rows does not matter. Reads 39, 321, 322,
// 390 and 542 have a row for 284 alone, so marker 421 after one of them fails.
const ReadRewrite kReadRewrites[] = {
    {284, 285, CMGEN_REFERENCE, {30, 335, 336, 370, 512}},
    {284, 286, CMGEN_REFERENCE, {31, 337, 338, 371, 515}},
    {284, 287, CMGEN_REFERENCE, {47, 339, 340, 372, 513}},
    {284, 288, CMGEN_REFPKT | CMGEN_IN_DATA_NODE, {48, 341, 342, 373, 514}},
    {284, 289, CMGEN_REFERENCE, {49, 343, 344, 374, 516}},
    {284, 290, CMGEN_REFERENCE, {39, 321, 322, 390, 542}},
    {284, 291, CMGEN_REFERENCE, {40, 320, 323, 324, 325, 326, 391, 392, 543, 546}},
    {421, 425, CMGEN_REFPKT | CMGEN_IN_DATA_NODE, {30, 335, 336, 370, 512}},
    {421, 426, CMGEN_REFPKT | CMGEN_IN_DATA_NODE, {31, 337, 338, 371, 515}},
    {421, 422, CMGEN_REFPKT | CMGEN_IN_DATA_NODE, {47, 339, 340, 372, 513}},
    {421, 288, CMGEN_REFPKT | CMGEN_IN_DATA_NODE, {48, 341, 342, 373, 514}},
    {421, 424, CMGEN_REFPKT | CMGEN_IN_DATA_NODE, {49, 343, 344, 374, 516}},
    {421, 449, CMGEN_REFPKT | CMGEN_IN_DATA_NODE, {40, 320, 323, 324, 325, 326, 391, 392, 543, 546}},
};

}  // namespace

CMGEN_TRANSLATOR(optrn_as_lvalue) {
  (void)words;
  cmgenic_node* x = cmgenic_stackAt(state, 1);
  // 0xFFFF occurs in no row, so an empty stack or a node without an entry ends in the failure
  // below.
  const uint16_t read = x && x->entry ? x->entry->pcode : 0xFFFF;
  for (const ReadRewrite& rewrite : kReadRewrites) {
    if (rewrite.marker != entry->pcode) continue;
    for (const uint16_t r : rewrite.reads) {
      if (r != read) continue;
      // The read becomes the lvalue or reference push of the same variable.
      x->entry = cmgen_translationEntry(rewrite.becomes);
      // Both reference bits are cleared before the row's are set, and other flags such as
      // CMGEN_PASSED_ARG survive, so Place still finds the variable. Read 30 becomes 285 with
      // CMGEN_REFERENCE after marker 284, but 425 with CMGEN_REFPKT after 421.
      x->flags = (x->flags & ~(CMGEN_REFERENCE | CMGEN_REFPKT)) | rewrite.flags;
      cmgenic_addNodeToEnd(state, cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry));
      return 1;
    }
  }
  return cmgen_fail(state, L"%s at %u follows no read of a variable or an element.", RtTypeCodeName(entry->pcode),
                    offset);
}

CMGEN_GENERATOR(opgen_push_local_var_ref) {
  LocalComment(state, node);
  const std::wstring v = Place(state, node);
  if (node->type == ANY_TYPE) {
    CopyAny(state, node, v);
    return 1;
  }
  // A decimal gets an if/else in the generated C: the first branch takes the variable's value, the
  // second a zeroed work area. Both assign the same temporary, so later code needs no case of its
  // own.
  const bool dec = node->type == DEC_TYPE;
  if (dec) {
    cmgen_write(state, L"         if (! ");
    cmgen_rValueNullOB(state, v.c_str(), 0);
    cmgen_write(state, L")\n             {\n");
  }
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_rValueOB(state, v.c_str(), node->type, 0);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullOB(state, v.c_str(), 0);
  cmgen_endTempAssignForNode(state, node, 0);
  if (dec) {
    // The zero of a null decimal lives in the slot's decimal work area, which outlasts the read.
    cmgen_write(state, L"             }\n         else\n             {\n             shZeroDec(& stackDec%u);\n",
                node->slot);
    cmgen_startTempAssignForNode(state, node, 0);
    cmgen_write(state, L"& stackDec%u", node->slot);
    cmgen_middleTempAssignForNode(state, node, 0);
    // The null indicator still comes from the variable, so the substituted zero remains marked as
    // null.
    cmgen_rValueNullOB(state, v.c_str(), 0);
    cmgen_endTempAssignForNode(state, node, 0);
    cmgen_write(state, L"             }\n");
  }
  return 1;
}

CMGEN_GENERATOR(opgen_push_local_var_ref_lv) {
  LocalComment(state, node);
  const std::wstring v = Place(state, node);
  if (node->flags & CMGEN_REFPKT) {
    const std::wstring ref = L"&" + cmgenic_tempName(state, node);
    cmgen_write(state, L" ot_build_simple_refarg( _obThis, %s, %s, _GroupID );\n", ref.c_str(), v.c_str());
    // Flags and type are copied by the generated C at run time from the variable's own data node,
    // not fixed from node->type. These calls follow the build call because they adjust the node it
    // builds.
    cmgen_write(state, L" ob_set_data_flags( %s, ob_get_data_flags( %s ) );\n", ref.c_str(), v.c_str());
    cmgen_write(state, L" ob_set_data_reftype( %s, OB_ARGUMENT_REF );\n", ref.c_str());
    cmgen_write(state, L" ob_set_data_type( %s, ob_get_data_type( %s ) );\n", ref.c_str(), v.c_str());
    return 1;
  }
  // Place begins with an ampersand, so the temporary receives the variable's address and not its
  // value.
  cmgen_write(state, L" %s = %s;\n", cmgenic_tempName(state, node).c_str(), v.c_str());
  return 1;
}

// The argument holds a reference, so the last parameter is 1 here where opgen_push_local_var_ref
// passes 0, and an any is reached through ot_access_refarg_data.
CMGEN_GENERATOR(opgen_push_local_argref) {
  const std::wstring v = L"&_passedArgs[ " + std::to_wstring(node->aux2) + L" ]";
  if (node->type == ANY_TYPE) {
    CopyAny(state, node, L"ot_access_refarg_data( _obThis, " + v + L" )");
    return 1;
  }
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_rValueOB(state, v.c_str(), node->type, 1);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullOB(state, v.c_str(), 1);
  cmgen_endTempAssignForNode(state, node, 0);
  return 1;
}

// The argument's own node is copied, without the ot_access_refarg_data step of the plain read, so
// the copy is still the reference.
CMGEN_GENERATOR(opgen_push_local_argref_lv) {
  cmgen_write(state, L" ob_copy_data_node( ");
  cmgen_referenceForNode(state, node);
  cmgen_write(state, L", &_passedArgs[ %u ] );\n", node->aux2);
  return 1;
}

CMGEN_GENERATOR(opgen_assign) {
  if (node->type == ARRAY_TYPE) node->a->type = node->b->type = ARRAY_TYPE;
  // The type asked of the source: an any destination wants ANY_TYPE, an any source is read as the
  // destination's type, and 0 asks for no conversion. An any assigned to a double gives
  // DOUBLE_TYPE.
  const uint32_t t = node->type == ANY_TYPE ? ANY_TYPE : node->b->type == ANY_TYPE ? node->a->type : 0;
  cmgen_startAssignForNode(state, node->a, 0);
  cmgen_rValueForNode(state, node->b, t);
  cmgen_middleAssignForNode(state);
  if (node->type == ANY_TYPE) cmgen_write(state, L"%u", node->aux1);
  else cmgen_rValueNullForNode(state, node->b);
  cmgen_endAssignForNode(state, node->a);
  // This must follow the finished assignment, which still goes through the reference. NO_TYPE then
  // marks the freed node as holding nothing.
  if (node->aux2 == 2) {
    const cmgen_name name = cmgenic_tempName(state, node->a);
    cmgen_write(state, L" ot_free_refarg( _obThis, &%s );\n ob_set_data_type(  &%s, NO_TYPE );\n", name.c_str(),
                name.c_str());
  }
  return 1;
}

// The destination is written three times, as target, left operand and null test. The source is
// read in the destination's type, and the result is null if either operand is.
CMGEN_GENERATOR(opgen_opassign) {
  cmgen_startAssignForNode(state, node->a, 0);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L" %s ", node->entry->text);
  cmgen_rValueForNode(state, node->b, node->a->type);
  cmgen_middleAssignForNode(state);
  if (node->type == ANY_TYPE) {
    cmgen_write(state, L"%u", node->aux1);
  } else {
    cmgen_rValueNullForNode(state, node->a);
    cmgen_write(state, L" || ");
    cmgen_rValueNullForNode(state, node->b);
  }
  cmgen_endAssignForNode(state, node->a);
  // The check reads the destination back, so it has to come after the assignment is closed.
  if (node->type == FLOAT_TYPE || node->type == DOUBLE_TYPE) {
    cmgen_write(state, node->type == FLOAT_TYPE ? L" CHECK_FLOAT_OVERFLOW( " : L" CHECK_DOUBLE_OVERFLOW( ");
    cmgen_rValueForNode(state, node->a, 0);
    cmgen_write(state, L", ");
    cmgen_rValueNullForNode(state, node->a);
    cmgen_write(state, L" );\n");
  }
  return 1;
}

CMGEN_GENERATOR(opgen_lvalue_expr) {
  (void)node;
  cmgen_write(state, L" ot_free_out_node( _obThis, _CALLED_RETURN_VALUE );\n");
  return 1;
}
