// The C of jumps, the storing of the return value, returns and halt (cg_families.h).
#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

// Builds a statement and pushes nothing. Pcodes 2 and 3 take a condition from the stack; for other
// jumps a stays empty, which tells opgen_jump to write a plain goto.
CMGEN_TRANSLATOR(optrn_jump) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  // Set here, in optrn_push_try and in optrn_gosub: the nodes whose C jumps to a _DEST_ label.
  r->flags |= CMGEN_BRANCH;
  if (entry->pcode == 2 || entry->pcode == 3) {
    r->a = cmgenic_pop(state);
    if (!r->a) {
      delete r;
      return cmgen_fail(state, L"%s at %u finds no condition on the stack.", RtTypeCodeName(entry->pcode), offset);
    }
  }
  // The target becomes the number of the label: 120 is written as "goto _DEST_120;".
  r->aux2 = words[1];
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

// The node takes the routine's return type, not that of the value, and opgen_store_return_val
// chooses its form by it. When words[1] is 0 there is no value: a stays empty and
// returnValueStored is left as it was.
CMGEN_TRANSLATOR(optrn_store_return_val) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->type = r->declaredType = state->returnType;
  if (words[1] != 0) {
    r->a = cmgenic_pop(state);
    if (!r->a) {
      delete r;
      return cmgen_fail(state, L"%s at %u finds no value to return.", RtTypeCodeName(entry->pcode), offset);
    }
    r->a->flags |= CMGEN_ASSIGNED;
    // For a return type of any, the generator passes the value by reference to ob_copy_data_node,
    // so it has to live in a data node.
    if (r->type == ANY_TYPE) r->a->flags |= CMGEN_IN_DATA_NODE;
    // Read by opgen_return, which writes ot_no_return_val only while this is unset.
    state->returnValueStored = 1;
  }
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_return) {
  (void)words;
  cmgenic_addNodeToEnd(state, cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry));
  return 1;
}

// Pcode 3 negates the condition and pcode 2 tests it as it is. The null test stands first, so with
// pcode 3 a null condition jumps just as a false one does, and its value is not read.
CMGEN_GENERATOR(opgen_jump) {
  cmgen_write(state, L" ");
  if (node->a) {
    cmgen_write(state, L"if( ");
    cmgen_rValueNullForNode(state, node->a);
    cmgen_write(state, L" || %s", node->entry->pcode == 3 ? L"! " : L"");
    cmgen_rValueForNode(state, node->a, BOOL_TYPE);
    cmgen_write(state, L" ) ");
  }
  cmgen_write(state, L"goto _DEST_%d;\n", static_cast<int>(node->aux2));
  return 1;
}

namespace {

// Doubles, 64-bit integers and decimals go through the run time's return-value area.
void StoreThroughEvalArea(cmgen_state* state, const cmgenic_node* node, const wchar_t* kind, uint32_t type,
                          const wchar_t* deref) {
  // The value is copied into the area first, and only then does _RETURN_VALUE get the address of
  // that copy. It therefore points into the area and not at a temporary of the routine, and the
  // order of the two steps matters.
  cmgen_write(state, L" ot_set_eval_%s( _obThis -> return_value, %s", kind, deref);
  cmgen_rValueForNode(state, node->a, type);
  cmgen_write(state, L" );\n");
  cmgen_startAssignOB(state, L"_RETURN_VALUE", type, 0);
  cmgen_write(state, L"&( ot_get_eval_%s( _obThis -> return_value ) )", kind);
  cmgen_middleAssignOB(state, L"_RETURN_VALUE", type, node->a, 0);
  // The null flag still comes from the original value, since the area is given only the number.
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endAssignOB(state);
}

}  // namespace

CMGEN_GENERATOR(opgen_store_return_val) {
  if (!node->a) {
    cmgen_write(state, L" ot_no_return_val( _obThis );\n");
    return 1;
  }
  switch (node->type) {
    case ANY_TYPE:
      // The type inside an any is known only at run time, so the generated C copies the whole data
      // node and then switches on the type it finds. Nulls and arrays skip the switch and stay as
      // copied.
      cmgen_write(state, L" ob_copy_data_node( _RETURN_VALUE, ");
      cmgen_referenceForNode(state, node->a);
      cmgen_write(state,
                  L" );\n if (!( ot_get_data_nullval( _obThis, _RETURN_VALUE )) && (ob_get_data_group (_RETURN_VALUE) "
                  L"!= OB_ARRAY) )     {\n     switch( ob_get_data_type( _RETURN_VALUE ) )\n         {\n");
      // The decimal case goes out as C comment lines. What cmgen_rValueOB writes lands on such a
      // line, so it must not contain a line break.
      cmgen_write(state, L"//           case DEC_TYPE:\n//               ot_set_eval_dec( _obThis -> return_value, *(");
      cmgen_rValueOB(state, L"_RETURN_VALUE", DEC_TYPE, 0);
      cmgen_write(state,
                  L") );\n//              ob_set_data_ptr_val( _RETURN_VALUE, &( ot_get_eval_dec( _obThis -> "
                  L"return_value ) ) );\n//               break;\n");
      for (const wchar_t* kind : {L"double", L"longlong"}) {
        // The first letter of the kind chooses the type; any kind not starting with d is treated
        // as LONGLONG_TYPE, so a further kind needs this test changed too.
        const bool dbl = kind[0] == L'd';
        cmgen_write(state, L"         case %s:\n             ot_set_eval_%s( _obThis -> return_value, ",
                    dbl ? L"DOUBLE_TYPE" : L"LONGLONG_TYPE", kind);
        cmgen_rValueOB(state, L"_RETURN_VALUE", dbl ? DOUBLE_TYPE : LONGLONG_TYPE, 0);
        cmgen_write(state,
                    L" );\n                ob_set_data_ptr_val( _RETURN_VALUE, &( ot_get_eval_%s( _obThis -> "
                    L"return_value ) ) );\n             break;\n",
                    kind);
      }
      cmgen_write(state, L"         }\n     }\n");
      break;
    case DOUBLE_TYPE:
      StoreThroughEvalArea(state, node, L"double", DOUBLE_TYPE, L"");
      break;
    case LONGLONG_TYPE:
      StoreThroughEvalArea(state, node, L"longlong", LONGLONG_TYPE, L"");
      break;
    case DEC_TYPE:
      // A decimal operand is a pointer to its work area while the setter takes the decimal itself,
      // hence the "*".
      StoreThroughEvalArea(state, node, L"dec", DEC_TYPE, L"*");
      break;
    default:
      // Other types are stored in _RETURN_VALUE directly, without passing through the area.
      cmgen_startAssignOB(state, L"_RETURN_VALUE", node->type, 0);
      cmgen_rValueForNode(state, node->a, node->type);
      cmgen_middleAssignOB(state, L"_RETURN_VALUE", node->type, node->a, 0);
      cmgen_rValueNullForNode(state, node->a);
      cmgen_endAssignOB(state);
      break;
  }
  return 1;
}

CMGEN_GENERATOR(opgen_return) {
  (void)node;
  // No value was stored, so the run time is told so before the routine leaves. The exit is a jump
  // to _Cleanup rather than a C return, so that the code at that label runs.
  if (!state->returnValueStored) cmgen_write(state, L" ot_no_return_val( _obThis );\n");
  cmgen_write(state, L" goto _Cleanup;\n");
  return 1;
}

CMGEN_GENERATOR(opgen_halt) {
  // The argument is inverted: a nonzero aux1 passes FALSE, and zero passes TRUE.
  cmgen_write(state, L" ot_halt( _obThis, %s );\n RT_ERROR;\n", node->aux1 ? L"FALSE" : L"TRUE");
  return 1;
}

// A try block: the frame keeps where the catch clauses and the finally part start; the run
// time's handling jumps back through the locations those parts record on first entry.
CMGEN_TRANSLATOR(optrn_push_try) {
  // tryCount goes up with each try and is not lowered; tryDepth is the current nesting, which
  // optrn_pop_try takes down again.
  ++state->tryCount;
  ++state->tryDepth;
  if (state->tryDepth > state->tryMaximum + 1)
    return cmgen_fail(state, L"%s at %u opens try level %d above the deepest of %u.", RtTypeCodeName(entry->pcode),
                      offset, state->tryDepth, state->tryMaximum);
  // Keeps the deepest nesting reached; closing a try does not lower it.
  if (state->tryDepth > state->tryMaximum) state->tryMaximum = static_cast<uint16_t>(state->tryDepth);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->flags |= CMGEN_BRANCH;
  r->type = r->declaredType = 0;
  // Taken after the increment, so a try opened at depth 0 has level 1.
  r->tryLevel = static_cast<uint16_t>(state->tryDepth);
  r->catchTarget = words[1];
  r->finallyTarget = words[2];
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_pop_try) {
  (void)words;
  // Balances the increment in optrn_push_try; tries are matched by their order in the pcode.
  --state->tryDepth;
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->type = r->declaredType = 0;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

// Swaps the reference to the catch variable on the stack for a boolean node, which tells whether
// this clause takes the exception and can serve as the condition of a jump.
CMGEN_TRANSLATOR(optrn_catch_exception) {
  (void)words;
  cmgenic_node* a = cmgenic_pop(state);
  if (!a) return cmgen_fail(state, L"%s at %u finds no catch variable.", RtTypeCodeName(entry->pcode), offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = a;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_gosub) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->flags |= CMGEN_BRANCH;
  r->aux2 = words[1];
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_return_sub) {
  (void)words;
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->type = r->declaredType = state->returnType;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_push_try) {
  // The depth is raised first because the frame is indexed with depth - 1: from 0 it becomes 1 and
  // uses entry 0. Each setjmp returns 0 at first, so control visits the catch part, then the
  // finally part; a longjmp back makes it nonzero and falls through to the next step.
  // _exception_dest is set before each visit to say which part is meant. Both visits share one
  // jump buffer, so the first must have come back before the second setjmp overwrites it.
  cmgen_write(state,
              L"\t_exception_depth++;\n\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_TRY;\n"
              L"\t_exception_node[_exception_depth - 1].routine_level = _obThis->routine_level;\n"
              L"\t_exception_dest_stack[_exception_depth - 1].catchFlag = 0;\n"
              L"\t_exception_dest_stack[_exception_depth - 1].finallyFlag = 0;\n"
              L"\t_exception_dest = IN_EXCEPTION_CATCH;\n\tif (!setjmp(_exception_jmp_source))\n\t\tgoto _DEST_%d;\n"
              L"\t_exception_dest = IN_EXCEPTION_FINALLY;\n\tif (!setjmp(_exception_jmp_source))\n\t\tgoto _DEST_%d;\n"
              L"\t_exception_dest = IN_EXCEPTION_NONE;\n",
              static_cast<int>(node->catchTarget), static_cast<int>(node->finallyTarget));
  return 1;
}

CMGEN_GENERATOR(opgen_pop_try) {
  (void)node;
  // The pending exception is handed to thrown_exception before curr_exception is cleared, or it
  // would be lost. The frame's state is reset before the depth drops, while depth - 1 still names
  // this frame.
  cmgen_write(state,
              L"\t_obThis->thrown_exception = _obThis->curr_exception;\n\t_obThis->curr_exception = NULL;\n"
              L"\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_NONE;\n\t_exception_depth--;\n");
  return 1;
}

namespace {

// The clause's condition: its value, never null.
void SetCatchResult(cmgen_state* state, const cmgenic_node* node, const wchar_t* value) {
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_write(state, L"%s", value);
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 1);
}

}  // namespace

// The condition takes the slot the catch variable's reference packet leaves, and setting it
// frees that slot's data node: it is set only once the packet has been read, on each path.
CMGEN_GENERATOR(opgen_catch_exception) {
  // A null catch variable has no packet to read, so that branch ends in RT_ERROR and sets no
  // condition.
  cmgen_write(state, L" if( ! ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" )\n     {\n\t\tPOT_REF_PAK lref_pak = (POT_REF_PAK)(");
  cmgen_nameNode(state, node->a);
  // The packet supplies the class the clause declares, the run time supplies the class of the
  // current exception, and the clause matches when the descendant test on the two holds.
  cmgen_write(state,
              L".val.ptr);\n\t\tOB_CLASS_HNDL obClassHnd1;\n\t\tobClassHnd1.group_hndl = lref_pak->group_hndl;\n"
              L"\t\tobClassHnd1.class_id = lref_pak->type;\n"
              L"\t\tOB_CLASS_HNDL obClassHnd2 = ob_get_obinst_class_hndl(_obThis, _obThis->curr_exception);\n\n"
              L"\t\tif (ob_is_class_descendant(_obThis, obClassHnd1, obClassHnd2))\n\t\t{\n\t\t");
  // The variable receives the exception before curr_exception is cleared; the other order would
  // store NULL in it.
  cmgen_startAssignForNode(state, node->a, 0);
  cmgen_write(state, L"_obThis->curr_exception, FALSE");
  cmgen_endAssignForNode(state, node->a);
  cmgen_write(state, L"\t\t\t_obThis->curr_exception = NULL;\n\t\t\t");
  SetCatchResult(state, node, L"TRUE");
  cmgen_write(state,
              L"\t\t\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_CATCH;\n\t\t\t\t\t}\n\t\telse\n"
              L"\t\t{\n\t\t\t");
  // Without a match curr_exception is left in place, so a later clause can still test it.
  SetCatchResult(state, node, L"FALSE");
  cmgen_write(state, L"\t\t}\n\t}\n\telse\n\t{\n\t\tRT_ERROR;\n\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_gosub) {
  // Calls the finally part like a subroutine: setjmp records this place in the frame and returns
  // 0, so control goes to the label. The longjmp from opgen_return_sub brings a nonzero value
  // here, the test fails and execution goes on after it.
  cmgen_write(state,
              L"\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_FINALLY;\n"
              L"\tif ( !setjmp(_exception_dest_stack[_exception_depth - 1].gosubLoc) )\n\t\tgoto _DEST_%d;\n",
              static_cast<int>(node->aux2));
  return 1;
}

CMGEN_GENERATOR(opgen_return_sub) {
  (void)node;
  // The state is reset first because nothing after the longjmp runs. The jump uses the same frame
  // entry as the setjmp in opgen_gosub, so the depth must be the same at both places.
  cmgen_write(state,
              L"\t_exception_node[_exception_depth - 1].state = IN_EXCEPTION_NONE;\n"
              L"\tlongjmp(_exception_dest_stack[_exception_depth - 1].gosubLoc, IN_EXCEPTION_FINALLY);\n");
  return 1;
}
