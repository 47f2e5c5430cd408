// The translators every family shares (pop two and push, pop one and push, pop into a
// statement, convert at a depth, no-ops, refusals) and the constants (cg_families.h).
#include <cstring>
#include <cwchar>
#include <string>

#include "codegen/cg_families.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

CMGEN_TRANSLATOR(optrn_invalid) {
  (void)state, (void)words, (void)offset;
  KcTracePrint(0, L"optrn_invalid: INVALID translation for p-code '%s(%d)'\n", RtTypeCodeName(entry->pcode),
               entry->pcode);
  return 1;
}

CMGEN_TRANSLATOR(optrn_noop) {
  (void)words;
  cmgenic_addNodeToEnd(state, cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry));
  return 1;
}

CMGEN_TRANSLATOR(optrn_op_pop2_push) {
  (void)words;
  cmgenic_node* b = cmgenic_pop(state);
  cmgenic_node* a = cmgenic_pop(state);
  if (!a || !b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* v = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  v->a = a;
  v->b = b;
  if (entry->resultType == ANY_TYPE) {
    a->flags |= CMGEN_IN_DATA_NODE;
    b->flags |= CMGEN_IN_DATA_NODE;
    if (entry->pcode >= 381 && entry->pcode <= 389) v->type = v->declaredType = BOOL_TYPE;
  }
  if (entry->pcode == 108) state->flags |= CMGEN_USES_DEC_ZERO;
  cmgenic_addNodeToEnd(state, v);
  cmgenic_push(state, v);
  return 1;
}

CMGEN_TRANSLATOR(optrn_op_pop_push) {
  (void)words;
  cmgenic_node* b = cmgenic_pop(state);
  if (!b) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* v = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  v->b = b;
  cmgenic_addNodeToEnd(state, v);
  cmgenic_push(state, v);
  return 1;
}

CMGEN_TRANSLATOR(optrn_op_pop) {
  cmgenic_node* a = cmgenic_pop(state);
  if (!a) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->a = a;
  r->aux2 = words[1];
  if (entry->resultType == DEC_TYPE) state->flags |= CMGEN_USES_DEC_ONE;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_add_node) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  if (entry->pcode == 18) r->aux1 = words[1];
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_conv_stackAt) {
  cmgenic_node* a = cmgenic_stackAt(state, words[1]);
  if (!a) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = a;
  const uint16_t p = entry->pcode;
  if (p == 162 || p == 164 || p == 361 || p == 362) {
    r->aux1 = 1;
    r->aux2 = words[2];
  }
  if (p == 301) cmgen_copyType(state, r, a);
  cmgenic_addNodeToEnd(state, r);
  cmgenic_replaceStackAt(state, words[1], r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_push_const) {
  const cmgen_routine* routine = state->routine;
  cmgenic_node* v = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  cmgenic_node* k = cmgenic_createNode(state, CMGEN_CONSTANT_NODE, offset, entry);
  v->flags |= CMGEN_HOLDER;
  v->a = k;
  // The pooled block of the constant, checked for the size it must have.
  uint32_t size = 0;
  auto pooled = [&](uint32_t bytes, const void** data) {
    *data = RtGetConstant(routine->session, state->group, cmgen_long(words, 1), &size);
    return *data && size >= bytes;
  };
  const void* data = nullptr;
  switch (entry->pcode) {
    case 32:
    case 52:
    case 53:
      k->aux2 = cmgen_long(words, 1);
      break;
    case 50:
    case 51:
    case 60:
      k->aux2 = words[1];
      break;
    case 61:
      k->aux2 = words[1];
      k->declaredType = v->declaredType = words[2];
      break;
    case 55: {
      const uint32_t bits = cmgen_long(words, 1);
      float f;
      std::memcpy(&f, &bits, 4);
      k->real = f;
      break;
    }
    case 56:
      if (!pooled(8, &data)) break;
      std::memcpy(&k->real, data, 8);
      break;
    case 511:
      if (!pooled(8, &data)) break;
      std::memcpy(&k->integer, data, 8);
      break;
    case 59:
      k->aux2 = cmgen_long(words, 1);
      if (!pooled(2, &data)) break;
      // A text must end inside its pooled block.
      if (!std::wmemchr(static_cast<const wchar_t*>(data), 0, size / 2)) {
        data = nullptr;
        break;
      }
      k->text = static_cast<const wchar_t*>(data);
      break;
    case 54:
    case 57:
    case 58:
      // The declaration of the routine's constant reads the pooled value.
      k->aux2 = cmgen_long(words, 1);
      if (!pooled(entry->pcode == 54 ? sizeof(cmgen_pooled_decimal) : sizeof(cmgen_pooled_time), &data)) data = nullptr;
      k->text = static_cast<const wchar_t*>(data);
      break;
    default:
      break;
  }
  const uint16_t p = entry->pcode;
  if ((p == 54 || p == 56 || p == 57 || p == 58 || p == 59 || p == 511) && !data) {
    delete k;
    delete v;
    return cmgen_fail(state, L"%s at %u names constant %u, which the group does not hold.",
                      RtTypeCodeName(entry->pcode), offset, cmgen_long(words, 1));
  }
  cmgenic_addConstNode(state, k);
  cmgenic_addNodeToEnd(state, v);
  cmgenic_push(state, v);
  return 1;
}

CMGEN_GENERATOR(opgen_null) {
  if (state->comments) cmgen_write(state, L" /* opgen_null */\n");
  (void)node;
  return 1;
}

CMGEN_GENERATOR(opgen_noop) {
  if (state->comments) cmgen_write(state, L" /* NOOP - %s */\n", node->entry->text);
  return 1;
}

CMGEN_GENERATOR(opgen_const) {
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_rValueConst(state, node->a);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 0);
  if (node->type == STRING_TYPE && (node->flags & CMGEN_IN_DATA_NODE))
    cmgen_write(state, L" ob_set_data_reftype( &%s,OB_ARGUMENT_READONLY);\n", cmgenic_tempName(state, node).c_str());
  return 1;
}

namespace {

// The assignment of a duplicate into the node's own storage.
void AssignDuplicate(cmgen_state* state, cmgenic_node* node, int indent) {
  cmgen_startTempAssignForNode(state, node, indent);
  cmgen_write(state, L"%s( _obThis, ", node->entry->text);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L" )");
  cmgen_middleTempAssignForNode(state, node, indent);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endTempAssignForNode(state, node, indent);
}

}  // namespace

CMGEN_GENERATOR(opgen_duplicate) {
  cmgen_copyType(state, node, node->a);
  if (node->a->kind == CMGEN_CONSTANT_NODE) {
    AssignDuplicate(state, node, 0);
    return 1;
  }
  cmgen_write(state, L" if( ! ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" && ! ( ");
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_write(state, L" == NULL ) )\n     {\n");
  AssignDuplicate(state, node, 1);
  cmgen_write(state, L"     }\n     else\n     {\n");
  cmgen_startTempAssignForNode(state, node, 1);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_middleTempAssignForNode(state, node, 1);
  cmgen_write(state, L"TRUE");
  cmgen_endTempAssignForNode(state, node, 1);
  cmgen_write(state, L"     }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_duplicate_double) {
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endTempAssignForNode(state, node, 0);
  if (node->flags & CMGEN_IN_DATA_NODE) {
    const std::wstring ref = L"&" + cmgenic_tempName(state, node);
    cmgen_write(state, L" ob_set_data_ptr_val( %s, ob_dup_double( _obThis, (DOUBLE *) ob_get_data_ptr( %s ) ) );\n",
                ref.c_str(), ref.c_str());
  }
  return 1;
}

CMGEN_TRANSLATOR(optrn_free_node_n) {
  cmgenic_node* a = cmgenic_stackAt(state, words[1]);
  if (!a) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->a = a;
  if (entry->pcode == 459) {
    const uint32_t index = cmgen_long(words, 2);
    uint32_t size = 0;
    const auto* text =
        index == 0xFFFF
            ? nullptr
            : static_cast<const wchar_t*>(RtGetConstant(state->routine->session, state->group, index, &size));
    // A text must end inside its pooled block.
    r->text = text && size >= 2 && std::wmemchr(text, 0, size / 2) ? text : nullptr;
  }
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_free_node_n) {
  cmgen_write(state, L" ot_free_out_node( _obThis, &");
  cmgen_nameNode(state, node->a);
  cmgen_write(state, L" );\n");
  return 1;
}

CMGEN_GENERATOR(opgen_free_ref_pak_n) {
  cmgen_write(state, L" ot_free_refarg( _obThis, ");
  cmgen_referenceForNode(state, node->a);
  cmgen_write(state, L" );\n");
  return 1;
}

CMGEN_GENERATOR(opgen_free_inv_meth_args) {
  cmgen_write(state, L" if( ot_free_inv_meth_args( _obThis, ");
  cmgen_referenceForNode(state, node->a);
  cmgen_write(state, L", ");
  if (node->text) cmgen_stringLiteral(state, node->text);
  else cmgen_write(state, L"NULL");
  cmgen_write(state, L" ) == FAILURE )\n     {\n     RT_ERROR;\n     }\n");
  return 1;
}

CMGEN_TRANSLATOR(optrn_push) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->type = cmgen_transformType(state, words[1], r);
  // The table keeps the type of the last typed null pushed.
  entry->resultType = r->type;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_dup_stacked_lvalue) {
  cmgenic_node* a = cmgenic_stackAt(state, words[1]);
  if (!a) return cmgen_tooFewValues(state, entry, offset);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->a = a;
  cmgen_copyType(state, r, a);
  cmgenic_addNodeToEnd(state, r);
  // Directly above A: the values above it move up one slot.
  const uint16_t at = static_cast<uint16_t>(state->top - words[1] + 1);
  for (uint16_t s = state->top; s > at; --s) {
    state->stack[s] = state->stack[s - 1];
    state->stack[s]->slot = s;
  }
  state->stack[at] = r;
  r->slot = at;
  ++state->top;
  return 1;
}

CMGEN_GENERATOR(opgen_push_null) {
  const uint32_t t = node->type;
  const bool zero = (t >= 1 && t <= 5) || t == 7 || t == 9 || t == 10 || t == 18 || t == 20 || t == 21;
  if (t == ANY_TYPE) {
    cmgen_write(state, L" ob_set_data_info_nv( &%s, UNDECLARED_STYLE, NO_TYPE, OB_SIMPLE, TRUE );\n",
                cmgenic_tempName(state, node).c_str());
    return 1;
  }
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_write(state, zero ? L"0" : L"NULL");
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_write(state, L"TRUE");
  cmgen_endTempAssignForNode(state, node, 0);
  return 1;
}

CMGEN_GENERATOR(opgen_dup_stacked_lvalue) {
  cmgen_startTempAssignForNode(state, node, 0);
  if (node->type == ANY_TYPE) {
    cmgen_write(state, L"%s%s", (node->a->flags & CMGEN_REFERENCE) ? L"*" : L"",
                cmgenic_tempName(state, node->a).c_str());
    cmgen_write(state, (node->a->flags & CMGEN_IN_DATA_NODE) ? L" );\n" : L";\n");
    return 1;
  }
  cmgen_rValueForNode(state, node->a, node->type);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endTempAssignForNode(state, node, 0);
  return 1;
}

CMGEN_GENERATOR(opgen_duplicate_any) {
  cmgen_copyType(state, node, node->a);
  cmgen_write(state, L" if( ! ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" )\n     {\n     ot_duplicate_any( _obThis, ");
  cmgen_referenceForNode(state, node->a);
  cmgen_write(state, L" );\n     }\n");
  return 1;
}

CMGEN_GENERATOR(opgen_duplicate_longlong) {
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_rValueForNode(state, node->a, 0);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullForNode(state, node->a);
  cmgen_endTempAssignForNode(state, node, 0);
  if (node->flags & CMGEN_IN_DATA_NODE) {
    const std::wstring ref = L"&" + cmgenic_tempName(state, node);
    cmgen_write(state, L" ob_set_data_ptr_val( %s, ob_dup_longlong( _obThis, (LONGLONG *) ob_get_data_ptr( %s ) ) );\n",
                ref.c_str(), ref.c_str());
  }
  return 1;
}
