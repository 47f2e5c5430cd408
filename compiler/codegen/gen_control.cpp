// The C of jumps, the storing of the return value, returns and halt (cg_families.h).
#include "codegen/cg_families.h"
#include "kxruntime/rt_pcode.h"

CMGEN_TRANSLATOR(optrn_jump) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->flags |= CMGEN_BRANCH;
  if (entry->pcode == 2 || entry->pcode == 3) {
    r->a = cmgenic_pop(state);
    if (!r->a) {
      delete r;
      return cmgen_fail(state, L"%s at %u finds no condition on the stack.", RtTypeCodeName(entry->pcode), offset);
    }
  }
  r->aux2 = words[1];
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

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
    if (r->type == ANY_TYPE) r->a->flags |= CMGEN_IN_DATA_NODE;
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
  cmgen_write(state, L" ot_set_eval_%s( _obThis -> return_value, %s", kind, deref);
  cmgen_rValueForNode(state, node->a, type);
  cmgen_write(state, L" );\n");
  cmgen_startAssignOB(state, L"_RETURN_VALUE", type, 0);
  cmgen_write(state, L"&( ot_get_eval_%s( _obThis -> return_value ) )", kind);
  cmgen_middleAssignOB(state, L"_RETURN_VALUE", type, node->a, 0);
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
      cmgen_write(state, L" ob_copy_data_node( _RETURN_VALUE, ");
      cmgen_referenceForNode(state, node->a);
      cmgen_write(state,
                  L" );\n if (!( ot_get_data_nullval( _obThis, _RETURN_VALUE )) && (ob_get_data_group (_RETURN_VALUE) "
                  L"!= OB_ARRAY) )     {\n     switch( ob_get_data_type( _RETURN_VALUE ) )\n         {\n");
      cmgen_write(state, L"//           case DEC_TYPE:\n//               ot_set_eval_dec( _obThis -> return_value, *(");
      cmgen_rValueOB(state, L"_RETURN_VALUE", DEC_TYPE, 0);
      cmgen_write(state,
                  L") );\n//              ob_set_data_ptr_val( _RETURN_VALUE, &( ot_get_eval_dec( _obThis -> "
                  L"return_value ) ) );\n//               break;\n");
      for (const wchar_t* kind : {L"double", L"longlong"}) {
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
      StoreThroughEvalArea(state, node, L"dec", DEC_TYPE, L"*");
      break;
    default:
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
  if (!state->returnValueStored) cmgen_write(state, L" ot_no_return_val( _obThis );\n");
  cmgen_write(state, L" goto _Cleanup;\n");
  return 1;
}

CMGEN_GENERATOR(opgen_halt) {
  cmgen_write(state, L" ot_halt( _obThis, %s );\n RT_ERROR;\n", node->aux1 ? L"FALSE" : L"TRUE");
  return 1;
}
