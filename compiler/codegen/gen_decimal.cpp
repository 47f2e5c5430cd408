// The C of decimal arithmetic, the conversions between decimals and the C number types, the
// power operator and arithmetic on any values through the run time (cg_families.h).
#include "codegen/cg_families.h"

namespace {

// "A || B" of the operands present: the null flag of a result.
void OperandsNull(cmgen_state* state, const cmgenic_node* node) {
  // Either operand may be absent: opgen_dec_math leaves out a for a unary operator, and a
  // conversion has no b. The "||" is written only between two operands. At least one must be
  // present, or the generated condition is empty.
  if (node->a) {
    cmgen_rValueNullForNode(state, node->a);
    if (node->b) cmgen_write(state, L" || ");
  }
  if (node->b) cmgen_rValueNullForNode(state, node->b);
}

// The result takes the address of its slot's decimal work area.
void AssignDecWorkArea(cmgen_state* state, const cmgenic_node* node) {
  // The address is assigned whether or not the result is null; only the flag tells the difference.
  // For slot 4 the value is "& stackDec4".
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_write(state, L"& stackDec%u", node->slot);
  cmgen_middleTempAssignForNode(state, node, 0);
  OperandsNull(state, node);
  cmgen_endTempAssignForNode(state, node, 0);
}

// A 64-bit integer counts as float-like because its converter, too, takes the address of the
// value.
bool FloatLike(uint16_t type) { return type == FLOAT_TYPE || type == DOUBLE_TYPE || type == LONGLONG_TYPE; }

// An assignment target of any type also takes the type of the stored value.
void AnyValueType(cmgen_state* state, const cmgenic_node* target) {
  if (target->type == ANY_TYPE) cmgen_write(state, L", %u", ANY_TYPE);
}

// Acts only when aux2 is 2. Callers write it after the assignment, because the target is reached
// through the reference argument that is freed here.
void FreeRefarg(cmgen_state* state, const cmgenic_node* node) {
  if (node->aux2 != 2) return;
  cmgen_write(state, L"\tot_free_refarg( _obThis, &");
  cmgen_nameNode(state, node->a);
  cmgen_write(state, L" );\n");
}

}  // namespace

CMGEN_GENERATOR(opgen_dec_math) {
  cmgen_write(state, L"\tif( ! (");
  OperandsNull(state, node);
  cmgen_write(state, L" ) )\n\t\t{\n");
  const uint16_t p = node->entry->pcode;
  // For these two pcodes the right operand is checked for zero before the function runs, and
  // inside the null guard, so a null operand is not checked.
  if (p == 108 || p == 470) {
    cmgen_write(state, L"\t\tCHECK_DEC_ZERO( ");
    cmgen_rValueForNode(state, node->b, 0);
    cmgen_write(state, L" )\n\t");
  }
  cmgen_write(state, L"\t\t%s( & stackDec%u, ", node->entry->text, node->slot);
  // A unary operator has its operand in b, so the call then gets just the work area and b.
  if (node->a) {
    cmgen_rValueForNode(state, node->a, 0);
    cmgen_write(state, L", ");
  }
  cmgen_rValueForNode(state, node->b, 0);
  // A null operand skips the function, so the work area is zeroed; the result points at it in
  // either case and should find a defined decimal there.
  cmgen_write(state, L" );\n\t\t}\n\telse\n\t\t{\n\t\tshZeroDec( & stackDec%u );\n\t\t}\n", node->slot);
  AssignDecWorkArea(state, node);
  return 1;
}

CMGEN_GENERATOR(opgen_convert_to_dec) {
  const cmgenic_node* a = node->a;
  cmgen_write(state, L"\tif( ! ");
  cmgen_rValueNullForNode(state, a);
  cmgen_write(state, L" )\n\t\t{\n");
  const bool floatLike = FloatLike(a->type);
  // A converter of a float-like value takes its address, which only a plain temporary has:
  // a constant or a value read out of a data node goes through a local copy.
  const bool addressable =
      a->kind != CMGEN_CONSTANT_NODE && !(a->flags & (CMGEN_REFPKT | CMGEN_REFERENCE | CMGEN_IN_DATA_NODE));
  if (floatLike && !addressable) {
    // The copy is declared first in the guarded block, so its name is local to this conversion. A
    // constant double 1.5 with slot 3 becomes "DOUBLE xHackVal = 1.5;" followed by a call with "&
    // stackDec3, &xHackVal".
    cmgen_write(state, L"\t\t%s\txHackVal = ",
                a->type == FLOAT_TYPE    ? L"FLOAT"
                : a->type == DOUBLE_TYPE ? L"DOUBLE"
                                         : L"LONGLONG");
    cmgen_rValueForNode(state, a, 0);
    cmgen_write(state, L";\n\t\t%s( & stackDec%u, &xHackVal );\n", node->entry->text, node->slot);
  } else {
    // A float-like temporary is passed by address, and other types as they are.
    cmgen_write(state, L"\t\t%s( & stackDec%u, %s", node->entry->text, node->slot, floatLike ? L"&" : L"");
    cmgen_rValueForNode(state, a, 0);
    cmgen_write(state, L" );\n");
  }
  cmgen_write(state, L"\t\t}\n\telse\n\t\t{\n\t\tshZeroDec( & stackDec%u );\n\t\t}\n", node->slot);
  AssignDecWorkArea(state, node);  // the converted value is the only operand
  return 1;
}

CMGEN_GENERATOR(opgen_convert_from_dec) {
  // The local has the C type of the result, so the converter can write through its address. Its
  // block closes only after the result has been assigned from it.
  cmgen_write(state, L"\t{\n\t%s\t_TempValue;\n\tif( ! ", cmgen_typeEntry(state, node->type)->cType);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L")\n\t\t{\n\t\t%s( & _TempValue, ", node->entry->text);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L" );\n\t\t}\n");
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_write(state, L"_TempValue");
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endTempAssignForNode(state, node, 0);
  cmgen_write(state, L"\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_dec_opassign) {
  const cmgenic_node* a = node->a;
  // The target is also the left operand, so the outcome is built in _TempDec and the null flag
  // saved in _TempNull before the target is overwritten.
  cmgen_write(state, L"\t{\n\tSH_DEC\t_TempDec;\n\tBOOL\t_TempNull;\n\t_TempNull = ");
  cmgen_rValueNullForNode(state, a);
  if (node->b) {
    cmgen_write(state, L" || ");
    cmgen_rValueNullForNode(state, node->b);
  }
  cmgen_write(state, L";\n\tif( ! _TempNull )\n\t\t{\n\t\t%s( &_TempDec, ", node->entry->text);
  cmgen_rValueForNode(state, a, 0);
  cmgen_write(state, L", ");
  if (node->b) cmgen_rValueForNode(state, node->b, 0);
  else cmgen_write(state, L"& _DEC_ONE");
  cmgen_write(state, L" );\n\t\t}\n\telse\n\t\t{\n\t\tshZeroDec( &_TempDec );\n\t\t}\n");
  cmgen_startAssignForNode(state, a, 0);
  cmgen_write(state, L"&_TempDec");
  cmgen_middleAssignForNode(state);
  cmgen_write(state, L"_TempNull");
  // The type follows the null flag as a further argument, so it has to be written before the
  // assignment is ended.
  AnyValueType(state, a);
  cmgen_endAssignForNode(state, a);
  cmgen_write(state, L"\t}\n");
  FreeRefarg(state, node);
  return 1;
}

CMGEN_GENERATOR(opgen_power) {
  const uint16_t type = node->type;
  cmgen_write(state, L"\tif( ! ( ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" || ");
  cmgen_rValueNullForNode(state, node->b);
  cmgen_write(state, L" ) )\n\t\t{\n");
  // Only float and double results have their arguments checked before pow is called.
  if (type == FLOAT_TYPE || type == DOUBLE_TYPE) {
    cmgen_write(state, L"\t\tCHECK_DOUBLES_FOR_POW( (DOUBLE) ");
    cmgen_rValueForNode(state, node->a, 0);
    cmgen_write(state, L", (DOUBLE) ");
    cmgen_rValueForNode(state, node->b, 0);
    cmgen_write(state, L" )\n");
  }
  cmgen_write(state, L"\t\t{\n");
  cmgen_startTempAssignForNode(state, node, 1);
  // The power is worked out in DOUBLE for each result type and then cast: with integers 2 and 10,
  // pow gives 1024.0, which is cast to the integer type.
  cmgen_write(state, L"(%s) pow( (DOUBLE) ", cmgen_typeEntry(state, type)->cType);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L", (DOUBLE)");
  cmgen_rValueForNode(state, node->b, 0);
  cmgen_write(state, L" )");
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 1);
  // The check names the base, as the run time's own power does.
  if (type == FLOAT_TYPE || type == DOUBLE_TYPE) {
    cmgen_write(state, type == FLOAT_TYPE ? L"\t\tCHECK_FLOAT_OVERFLOW( " : L"\t\tCHECK_DOUBLE_OVERFLOW( ");
    cmgen_rValueForNode(state, node->a, 0);
    cmgen_write(state, L", FALSE );\n");
  }
  cmgen_write(state, L"\t\t}\n\t\t}\n\telse\n\t\t{\n");
  // A null operand gives a result of 0 with its null flag TRUE, so neither half is left unset.
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_write(state, L"0");
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"TRUE");
  cmgen_endTempAssignForNode(state, node, 1);
  cmgen_write(state, L"\t\t}\n");
  return 1;
}

// There is no null guard here: the operands go to the run-time function by reference, as data
// nodes, and the null state of the result is read back from _TempAny. A FAILURE ends in RT_ERROR
// before the result is touched.
CMGEN_GENERATOR(opgen_any_math) {
  cmgen_write(state, L"\t{\n\tOB_DATA\t\t_TempAny;\n\tif( %s( _obThis, &_TempAny", node->entry->text);
  if (node->a) {
    cmgen_write(state, L", ");
    cmgen_referenceForNode(state, node->a);
  }
  cmgen_write(state, L", ");
  cmgen_referenceForNode(state, node->b);
  cmgen_write(state, L" ) == FAILURE )\n\t\t{\n\t\tRT_ERROR;\n\t\t}\n");
  // An any result takes the whole data node, type included. For a fixed type the value and the
  // null flag are read out of _TempAny separately.
  if (node->type == ANY_TYPE) {
    cmgen_write(state, L"\tob_copy_data_node( ");
    cmgen_referenceForNode(state, node);
    cmgen_write(state, L", &_TempAny );\n");
  } else {
    cmgen_startTempAssignForNode(state, node, 0);
    cmgen_rValueOB(state, L"&_TempAny", node->type, 0);
    cmgen_middleTempAssignForNode(state, node, 0);
    cmgen_rValueNullOB(state, L"&_TempAny", 0);
    cmgen_endTempAssignForNode(state, node, 0);
  }
  cmgen_write(state, L"\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_any_incr_decr) {
  const cmgenic_node* a = node->a;
  cmgen_write(state, L"\t{\n\tOB_DATA\t_TempAny;\n\tOB_DATA\t_anyOne;\n");
  // The run-time function takes only data nodes, so the step of 1 is first wrapped in one as a
  // non-null integer.
  cmgen_startAssignOB(state, L"&_anyOne", INT_TYPE, 0);
  cmgen_write(state, L"1");
  cmgen_middleAssignOB(state, L"&_anyOne", INT_TYPE, nullptr, 0);
  cmgen_write(state, L"FALSE");
  cmgen_endAssignOB(state);
  // The target's value is copied into _TempAny, which then serves as both left operand and result;
  // the target itself changes only in the assignment after the failure check.
  cmgen_startAssignOB(state, L"&_TempAny", ANY_TYPE, 0);
  cmgen_rValueForNode(state, a, ANY_TYPE);
  cmgen_endAssignOB(state);
  cmgen_write(state, L"\tif( %s( _obThis, &_TempAny, &_TempAny, &_anyOne ) == FAILURE )\n\t\t{\n\t\tRT_ERROR;\n\t\t}\n",
              node->entry->text);
  cmgen_startAssignForNode(state, a, 0);
  cmgen_write(state, L"&_TempAny");
  AnyValueType(state, a);
  cmgen_endAssignForNode(state, a);
  cmgen_write(state, L"\t}\n");
  FreeRefarg(state, node);
  return 1;
}
