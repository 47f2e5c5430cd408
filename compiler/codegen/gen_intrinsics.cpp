// The C of the built-in functions that compile inline: one or two arguments popped, a
// value pushed, the function written in C or through the C library or the run time with
// the language's null and error rules (cg_families.h).
#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

namespace {

// The test looks at the opcode number alone: 398 lies within 397 to 403 and passes, while 396 and
// 404 lie between the ranges and do not. A new opcode therefore counts as having side effects
// until its number is added here.
bool WithoutSideEffect(uint16_t p) {
  return (p >= 393 && p <= 395) || (p >= 397 && p <= 403) || (p >= 411 && p <= 420) || (p >= 472 && p <= 474) ||
         p == 525 || p == 526;
}

// The release of a string argument the p-code asks for.
void FreeB(cmgen_state* state, const cmgenic_node* node) {
  // aux1 is the instruction's first operand word, copied by optrn_intrin_pop_push, and zero means
  // that no release is written. Call this after the last text that reads the argument's value.
  if (!node->aux1) return;
  cmgen_write(state, L"\t\tob_free_value( _obThis, ");
  cmgen_rValueForNode(state, node->b, 0);
  cmgen_write(state, L" );\n");
}

// tstart(R, i) · the value text written by `value` · tmid(R, i) · the null text · tend(R, i).
void AssignText(cmgen_state* state, cmgenic_node* node, int indent, const wchar_t* value, const wchar_t* null) {
  // The two texts go through `%s` as data, so a percent sign inside them is not read as a format.
  cmgen_assignTemp(
      state, node, indent, [&] { cmgen_write(state, L"%s", value); }, [&] { cmgen_write(state, L"%s", null); });
}

// "\tif( ! null(B) )\n\t\t{\n"
void IfNotNullB(cmgen_state* state, const cmgenic_node* node) {
  // This leaves a C block open. The caller has to close it, through NullElse or with text of its
  // own.
  cmgen_write(state, L"\tif( ! ");
  cmgen_rValueNullForNode(state, node->b);
  cmgen_write(state, L" )\n\t\t{\n");
}

// The else part of a guarded intrinsic: the value given with the null flag set.
void NullElse(cmgen_state* state, cmgenic_node* node, const wchar_t* value) {
  // Closes the block the caller opened and writes its counterpart, so that the result temporary
  // receives a value and a null flag on this path too.
  cmgen_write(state, L"\t\t}\n\telse\n\t\t{\n");
  AssignText(state, node, 1, value, L"TRUE");
  cmgen_write(state, L"\t\t}\n");
}

void ValueB(cmgen_state* state, const cmgenic_node* node) { cmgen_rValueForNode(state, node->b, 0); }
void NullB(cmgen_state* state, const cmgenic_node* node) { cmgen_rValueNullForNode(state, node->b); }

}  // namespace

CMGEN_TRANSLATOR(optrn_intrin_pop_push) {
  cmgenic_node* b = cmgenic_pop(state);
  if (!b) return cmgen_tooFewValues(state, entry, offset);
  // The node is pushed after the pop, so the result takes over the argument's slot: an argument in
  // slot 3 leaves the top at 3, and the push stores the result there. When both have the same
  // type, cmgenic_tempName gives both the same C name, which the generators have to allow for.
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->b = b;
  r->aux1 = words[1];
  if (WithoutSideEffect(entry->pcode)) r->flags |= CMGEN_PURE_INTRINSIC;
  // The ceiling of a decimal is a decimal, computed into the slot's decimal work area.
  if (entry->pcode == 398 && b->type == DEC_TYPE) r->type = r->declaredType = DEC_TYPE;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_intrin_pop2_push) {
  (void)words;
  // The right operand was pushed last, so it comes off first. With a single value on the stack b
  // takes it and a is null, which the check below reports.
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = a;
  r->b = b;
  r->flags |= CMGEN_PURE_INTRINSIC;
  // For an ANY_TYPE result both operands are kept in data nodes: the flag makes cmgenic_tempName
  // choose `_obdataArray[ n ]` for them and stops ReduceOperand from replacing a holder by its
  // constant.
  if (entry->resultType == ANY_TYPE) {
    a->flags |= CMGEN_IN_DATA_NODE;
    b->flags |= CMGEN_IN_DATA_NODE;
  }
  // This flag is what makes generateTempLocalVariables declare `_DEC_ZERO` in the routine.
  if (entry->pcode == 470) state->flags |= CMGEN_USES_DEC_ZERO;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_intrinsic_xform) {
  // The entry's text is the name of the C function, so one generator serves every opcode whose C
  // is a plain call with one argument. The argument's null flag becomes the result's.
  cmgen_assignTemp(
      state, node, 0,
      [&] {
        cmgen_write(state, L"%s( ", node->entry->text);
        ValueB(state, node);
        cmgen_write(state, L" )");
      },
      [&] { NullB(state, node); });
  return 1;
}

CMGEN_GENERATOR(opgen_intrinsic_int) {
  // The outer braces give `_Result` a scope of its own, so the text can occur many times in one
  // routine. The range is tested before the cast because C leaves the conversion of an
  // out-of-range floating value undefined. An argument of -2.5 gives -3 through floor, and 40000.0
  // gives 0.
  cmgen_write(state, L"\t{\n\tSHORT\t_Result;\n\tif( SHRT_MIN <= ");
  ValueB(state, node);
  cmgen_write(state, L" && ");
  ValueB(state, node);
  cmgen_write(state, L" <= SHRT_MAX )\n\t\t_Result = (SHORT) floor( ");
  ValueB(state, node);
  cmgen_write(state, L" );\n\telse\n\t\t_Result = 0;\n");
  cmgen_assignTemp(
      state, node, 0, [&] { cmgen_write(state, L"_Result"); }, [&] { NullB(state, node); });
  cmgen_write(state, L"\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_exp) {
  cmgen_assignTemp(
      state, node, 0,
      [&] {
        cmgen_write(state, L"pow( exp(1), ");
        ValueB(state, node);
        cmgen_write(state, L" )");
      },
      [&] { NullB(state, node); });
  return 1;
}

CMGEN_GENERATOR(opgen_rand) {
  cmgen_assignTemp(
      state, node, 0,
      [&] {
        cmgen_write(state, L"ot_rand( _obThis, ");
        ValueB(state, node);
        cmgen_write(state, L" )");
      },
      [&] { NullB(state, node); });
  return 1;
}

CMGEN_GENERATOR(opgen_isnull) {
  // The argument's null flag becomes the value and the result's own flag is the constant FALSE, so
  // asking about a null does not itself give a null.
  cmgen_assignTemp(
      state, node, 0, [&] { NullB(state, node); }, [&] { cmgen_write(state, L"FALSE"); });
  return 1;
}

CMGEN_GENERATOR(opgen_inthi_low) {
  cmgen_assignTemp(
      state, node, 0,
      [&] {
        // The conditional picks -1 for a null argument before the function is reached, so the
        // function is not called with that argument's value. The result is flagged null as well.
        cmgen_write(state, L"(SHORT) ( ");
        NullB(state, node);
        cmgen_write(state, L" ) ? -1 : %s( ", node->entry->text);
        ValueB(state, node);
        cmgen_write(state, L" )");
      },
      [&] { NullB(state, node); });
  return 1;
}

CMGEN_GENERATOR(opgen_ceiling) {
  // The translator gives DEC_TYPE to opcode 398 with a decimal argument; otherwise the plain call
  // at the end is enough. The argument is read completely into `_TempDouble` before `stackDec` is
  // written, so both may be the same storage, as happens when the argument is a decimal temporary
  // of this slot.
  if (node->type == DEC_TYPE) {
    // Into the slot's own decimal: the argument may be a variable's storage or a constant.
    cmgen_write(state, L"{ double\t_TempDouble;\n shDecToDouble(&_TempDouble,");
    ValueB(state, node);
    cmgen_write(state, L" );\n _TempDouble = %s( _TempDouble);\n shDoubleToDec( & stackDec%u, &_TempDouble );\n }\n",
                node->entry->text, node->slot);
    cmgen_assignTemp(
        state, node, 0, [&] { cmgen_write(state, L"& stackDec%u", node->slot); }, [&] { NullB(state, node); });
    return 1;
  }
  return opgen_intrinsic_xform(state, node);
}

CMGEN_GENERATOR(opgen_intrinsic_minmax) {
  // The entry's text is the comparison operator, and the operand for which it holds is chosen.
  // With `>`, the values 3 and 5 give `( 3 > 5 ) ? 3 : 5`, which is 5. Each operand is written
  // twice, and a null in either makes the result null.
  cmgen_assignTemp(
      state, node, 0,
      [&] {
        cmgen_write(state, L"(( ");
        cmgen_rValueForNode(state, node->a, node->type);
        cmgen_write(state, L" %s ", node->entry->text);
        cmgen_rValueForNode(state, node->b, 0);
        cmgen_write(state, L" ) ? ");
        cmgen_rValueForNode(state, node->a, node->type);
        cmgen_write(state, L" : ");
        cmgen_rValueForNode(state, node->b, 0);
        cmgen_write(state, L" )");
      },
      [&] {
        cmgen_rValueNullForNode(state, node->a);
        cmgen_write(state, L" || ");
        cmgen_rValueNullForNode(state, node->b);
      });
  return 1;
}

namespace {

void Modulo(cmgen_state* state, cmgenic_node* node, bool function) {
  auto nulls = [&] {
    cmgen_rValueNullForNode(state, node->a);
    cmgen_write(state, L" || ");
    cmgen_rValueNullForNode(state, node->b);
  };
  // The divisor is compared with zero before the operation, because an integer remainder by zero
  // is undefined in C. The null flag is built from both operands in either branch.
  cmgen_write(state, L"\tif( ");
  cmgen_rValueForNode(state, node->b, node->type);
  cmgen_write(state, L" != 0 )\n\t\t{\n");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        if (function) {
          cmgen_write(state, L"%s( ", node->entry->text);
          cmgen_rValueForNode(state, node->a, node->type);
          cmgen_write(state, L" , ");
          cmgen_rValueForNode(state, node->b, 0);
          cmgen_write(state, L" )");
        } else {
          cmgen_rValueForNode(state, node->a, node->type);
          cmgen_write(state, L" %s ", node->entry->text);
          cmgen_rValueForNode(state, node->b, node->type);
        }
      },
      nulls);
  cmgen_write(state, L"\t\t}\n\telse\n\t\t{\n");
  // The temporary gets 0 before the error macro is written, so both branches leave it assigned.
  cmgen_assignTemp(
      state, node, 1, [&] { cmgen_write(state, L"0"); }, nulls);
  cmgen_write(state, L"\t\tDIVIDE_BY_ZERO_ERROR;\n\t\t}\n");
}

}  // namespace

CMGEN_GENERATOR(opgen_intrinsic_mod1) {
  Modulo(state, node, false);
  return 1;
}

CMGEN_GENERATOR(opgen_intrinsic_mod2) {
  Modulo(state, node, true);
  return 1;
}

CMGEN_GENERATOR(opgen_asc) {
  IfNotNullB(state, node);
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        // The cast to BYTE comes before the one to SHORT so that characters above 127 stay
        // positive: 0xE9 gives 233, where a signed char would give -23. A null argument gives -1
        // with the null flag set.
        cmgen_write(state, L"(SHORT) (BYTE) *( ");
        ValueB(state, node);
        cmgen_write(state, L" )");
      },
      [&] { cmgen_write(state, L"FALSE"); });
  FreeB(state, node);
  NullElse(state, node, L"-1");
  return 1;
}

CMGEN_GENERATOR(opgen_fact) {
  IfNotNullB(state, node);
  cmgen_write(state, L"\t\tDOUBLE\t_result;\n\t\tBOOL\t_TempNull;\n\t\tINT\t\t_nValue;\n\t\t_nValue = ");
  ValueB(state, node);
  // 170! is the largest factorial a double can hold, so 171 and above give 0.0 with the null flag
  // set instead of an infinity. For 5 the loop multiplies 5, 4, 3 and 2 into 120; for 0 or 1 it
  // does not run and 1.0 stays.
  cmgen_write(state,
              L";\n\t\tif( _nValue <= 170 )\n\t\t\t{\n\t\t\t_TempNull = FALSE;\n\t\t\t_result = 1.0;\n"
              L"\t\t\tfor( ; _nValue > 1; --_nValue )\n\t\t\t\t_result *= _nValue;\n\t\t\t}\n\t\telse\n\t\t\t{\n"
              L"\t\t\t_result = 0.0;\n\t\t\t_TempNull = TRUE;\n\t\t\t}\n");
  AssignText(state, node, 1, L"_result", L"_TempNull");
  NullElse(state, node, L"0.0");
  return 1;
}

CMGEN_GENERATOR(opgen_isdatetime) {
  IfNotNullB(state, node);
  cmgen_write(state, L"\t\tSH_TIME\t\t_datetime;\n");
  // `_datetime` just gives the parser somewhere to write. The result is whether the parser
  // returned DTOK, and the entry's text is passed as its last argument.
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"(shdtParse( &_datetime, ");
        ValueB(state, node);
        cmgen_write(state, L", %s ) == DTOK)", node->entry->text);
      },
      [&] { cmgen_write(state, L"FALSE"); });
  FreeB(state, node);
  NullElse(state, node, L"FALSE");
  return 1;
}

CMGEN_GENERATOR(opgen_isnumber) {
  // The null test stands first so that `&&` keeps a null argument from being dereferenced. An
  // empty string also takes the else part, where it gives FALSE without the null flag, while a
  // null argument gives FALSE with it.
  cmgen_write(state, L"\tif( ! ");
  NullB(state, node);
  cmgen_write(state, L" && ( *(");
  ValueB(state, node);
  cmgen_write(state, L") != '\\0' ) )\n\t\t{\n");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"shIsValidReal( ");
        ValueB(state, node);
        cmgen_write(state, L" )");
      },
      [&] { cmgen_write(state, L"FALSE"); });
  FreeB(state, node);
  cmgen_write(state, L"\t\t}\n\telse\n\t\t{\n");
  cmgen_assignTemp(
      state, node, 1, [&] { cmgen_write(state, L"FALSE"); }, [&] { NullB(state, node); });
  cmgen_write(state, L"\t\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_isvalid) {
  // An ANY_TYPE argument may hold something other than an object, so it must pass ot_is_object
  // before it is read as OBJECT_TYPE. If it fails that test it takes the else part, like a null.
  const bool any = node->b->type == ANY_TYPE;
  cmgen_write(state, L"\tif( ! ");
  NullB(state, node);
  if (any) {
    cmgen_write(state, L"&& ot_is_object(_obThis,");
    cmgen_referenceForNode(state, node->b);
    cmgen_write(state, L"\t)");
  }
  cmgen_write(state, L" )\n\t\t{\n");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"OB_INST_DEFINED( ");
        cmgen_rValueForNode(state, node->b, any ? OBJECT_TYPE : 0);
        cmgen_write(state, L" )");
      },
      [&] { cmgen_write(state, L"FALSE"); });
  NullElse(state, node, L"FALSE");
  return 1;
}

CMGEN_GENERATOR(opgen_upper_lower) {
  IfNotNullB(state, node);
  // The conversion works on a duplicate, so the argument's own characters stay unchanged. The
  // result waits in `_TempStr` because the argument's release has to come first: result and
  // argument share a slot, and with equal types an earlier assignment would overwrite the pointer
  // that is to be released.
  cmgen_write(state, L"\t\tLPTSTR\t_TempStr;\n\t\t_TempStr = %s( _obThis, ob_dup_string( _obThis, ", node->entry->text);
  ValueB(state, node);
  cmgen_write(state, L" ) );\n");
  FreeB(state, node);
  AssignText(state, node, 1, L"_TempStr", L"FALSE");
  NullElse(state, node, L"NULL");
  return 1;
}

CMGEN_GENERATOR(opgen_len) {
  // `_longResult` is declared outside the null test because the assignment after that test reads
  // it. It keeps -1 when the argument is null or its pointer is NULL, so the length function sees
  // neither.
  cmgen_write(state, L"\t{\n\tLONG\t_longResult = -1;\n");
  IfNotNullB(state, node);
  cmgen_write(state, L"\t\tif( ");
  ValueB(state, node);
  cmgen_write(state, L" != NULL )\n\t\t\t_longResult = %s( ", node->entry->text);
  ValueB(state, node);
  cmgen_write(state, L" );\n");
  FreeB(state, node);
  cmgen_write(state, L"\t\t}\n");
  cmgen_assignTemp(
      state, node, 0, [&] { cmgen_write(state, L"_longResult"); }, [&] { NullB(state, node); });
  cmgen_write(state, L"\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_positiveMathFunction) {
  IfNotNullB(state, node);
  cmgen_write(state, L"\t\tif( ");
  ValueB(state, node);
  // Opcode 418 accepts zero and the other opcodes need an argument above it. An argument of 0 thus
  // reaches the function for 418 and MATH_ERROR for the rest.
  cmgen_write(state, L" %s 0 )\n\t\t\t{\n", node->entry->pcode == 418 ? L">=" : L">");
  cmgen_assignTemp(
      state, node, 1,
      [&] {
        cmgen_write(state, L"%s( ", node->entry->text);
        ValueB(state, node);
        cmgen_write(state, L" )");
      },
      [&] { cmgen_write(state, L"FALSE"); });
  cmgen_write(state, L"\t\t\t}\n\t\telse\n \t\t\t{\n\t\t\tMATH_ERROR;\n\t\t\t}\n");
  // A null argument gives a null result.
  NullElse(state, node, L"0.0");
  return 1;
}
