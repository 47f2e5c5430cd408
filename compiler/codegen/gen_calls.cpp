// The C of calls: events, functions through an object (static or dynamic, synchronous or
// posted), class functions, the fetch of a global or system function class, and the push
// of a call's result register (cg_families.h). A call is a statement node over its
// arguments, which stay on the node stack in their data nodes until the result p-code
// pops them.
#include <string>
#include <tuple>

#include "codegen/cg_families.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

// Call flags of a dot call's first auxiliary word.
constexpr uint32_t kPosted = 0x1, kDynamic = 0x2, kEvent = 0x4;

RtSession* Session(cmgen_state* state) { return state->routine->session; }

// A pooled text of the current group, or null.
const wchar_t* PoolText(cmgen_state* state, uint32_t index) {
  uint32_t size = 0;
  const void* data = RtGetConstant(Session(state), state->group, index, &size);
  if (!data || size < 2) return nullptr;
  const auto* text = static_cast<const wchar_t*>(data);
  // The text must end inside its block.
  for (uint32_t i = 0; i < size / 2; ++i)
    if (text[i] == 0) return text;
  return nullptr;
}

// A routine's return type seen from the group that defines it, with its name: 1 when the
// routine exists.
int Callee(cmgen_state* state, RtClassGroup* group, uint32_t classId, uint32_t routine, cmgenic_node* node) {
  RtRoutineInfo info{};
  if (!group || classId == RT_NO_ENTRY || routine == RT_NO_INDEX ||
      !RtReflectRoutine(Session(state), group, classId, routine, &info))
    return 0;
  RtClassGroup* own = state->group;
  state->group = group;
  node->type = cmgen_transformType(state, info.return_type, node);
  state->group = own;
  node->text = info.name;
  return 1;
}

void TypeComment(cmgen_state* state, const wchar_t* kind, const cmgenic_node* node) {
  if (state->comments)
    cmgen_write(state, L"\t/* %s %s %s */\n", kind, node->text ? node->text : L"",
                cmgen_typeEntry(state, node->type)->constant);
}

void OverflowOfCalledValue(cmgen_state* state, const cmgenic_node* node, const wchar_t* indent) {
  if (node->type != FLOAT_TYPE && node->type != DOUBLE_TYPE) return;
  const bool isFloat = node->type == FLOAT_TYPE;
  cmgen_write(state, L"%s%s", indent, isFloat ? L"CHECK_FLOAT_OVERFLOW( " : L"CHECK_DOUBLE_OVERFLOW( ");
  cmgen_rValueOB(state, L"_CALLED_RETURN_VALUE", node->type, 0);
  cmgen_write(state, L", ");
  cmgen_rValueNullOB(state, L"_CALLED_RETURN_VALUE", 0);
  cmgen_write(state, L" );\n");
}

// The node of a call's result: the types of the last call listed, or of the last node.
void PushResult(cmgen_state* state, cmgen_translation_entry* entry, uint32_t offset) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  if (cmgenic_node* last = state->nodes ? state->nodes->previous : nullptr) {
    cmgenic_node* call = last;
    while (!(call->flags & CMGEN_CALL) && call != state->nodes) call = call->previous;
    cmgen_copyType(state, r, (call->flags & CMGEN_CALL) ? call : last);
  }
  r->flags |= CMGEN_CALL_RESULT;
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
}

}  // namespace

int cmgen_processCallArguments(cmgen_state* state, cmgenic_node* node, uint32_t n) {
  if (n > static_cast<uint32_t>(state->top - state->stackBase)) return 0;
  node->flags |= CMGEN_HAS_ARGS;
  node->args.assign(n, nullptr);
  node->slot = static_cast<uint16_t>(state->top - n);
  for (uint32_t i = 0; i < n; ++i) {
    cmgenic_node* x = cmgenic_stackAt(state, n - i);
    // A local passed by reference travels as a reference packet in its data node.
    if (x->entry && x->entry->pcode == 285) {
      x->entry = cmgen_translationEntry(425);
      x->flags &= ~CMGEN_REFERENCE;
      x->flags |= CMGEN_REFPKT;
    }
    x->flags |= CMGEN_ARG_IN_DATA_NODE | CMGEN_IN_DATA_NODE;
    node->args[i] = x;
  }
  return 1;
}

CMGEN_TRANSLATOR(optrn_push_func_class) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  if (words[1] == RT_SYS_FUNCTIONS) {
    r->aux1 = 1;
    r->classGroup = RtSystemGroup(Session(state));
    r->classId = RT_SYS_FUNCTIONS;
  } else {
    r->aux2 = words[1];
    r->classGroup = state->group;
    uint32_t classId = words[1];
    r->classId = RtResolveClassRef(Session(state), &r->classGroup, &classId) ? classId : RT_NO_ENTRY;
  }
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_eventcall) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  if (!cmgen_processCallArguments(state, r, words[2])) {
    delete r;
    return cmgen_fail(state, L"%s at %u passes %u arguments the stack does not hold.", RtTypeCodeName(entry->pcode),
                      offset, words[2]);
  }
  r->text = PoolText(state, cmgen_long(words, 4));
  RtClassGroup* group = state->group;
  uint32_t classId = words[3];
  if (classId == RT_NO_ENTRY) classId = state->classId;
  else if (!RtResolveClassRef(Session(state), &group, &classId)) group = nullptr;
  const wchar_t* name = r->text;
  if (!Callee(state, group, classId, words[1], r)) r->type = ANY_TYPE;
  r->text = name;
  r->flags |= CMGEN_CALL;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_dotcall) {
  const uint32_t n = words[3];
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->a = cmgenic_stackAt(state, n + 1);
  if (!r->a || !cmgen_processCallArguments(state, r, n)) {
    delete r;
    return cmgen_fail(state, L"%s at %u finds no object under its %u arguments.", RtTypeCodeName(entry->pcode), offset,
                      n);
  }
  r->aux1 = words[4];
  r->aux2 = cmgen_long(words, 1);
  uint32_t size = 0;
  const auto* reference = static_cast<const uint16_t*>(RtGetConstant(Session(state), state->group, r->aux2, &size));
  if (!reference || size < 8) {
    delete r;
    return cmgen_fail(state, L"%s at %u names function reference %u, which the group does not hold.",
                      RtTypeCodeName(entry->pcode), offset, cmgen_long(words, 1));
  }
  const uint32_t function = reference[0];
  const uint32_t nameIndex = reference[2] | (static_cast<uint32_t>(reference[3]) << 16);
  const bool resolved =
      r->a->type != ANY_TYPE && !(r->aux1 & kDynamic) && Callee(state, r->a->classGroup, r->a->classId, function, r);
  if (!resolved) {
    r->type = r->declaredType = ANY_TYPE;
    r->text = PoolText(state, nameIndex);
  }
  r->flags |= CMGEN_CALL;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_classcall) {
  cmgenic_node* a = cmgenic_pop(state);
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_STATEMENT_NODE, offset, entry);
  r->a = a;
  if (!a || !cmgen_processCallArguments(state, r, words[2])) {
    delete r;
    return cmgen_fail(state, L"%s at %u finds no class and %u arguments on the stack.", RtTypeCodeName(entry->pcode),
                      offset, words[2]);
  }
  r->aux1 = words[3] & 1;
  r->aux2 = words[1];
  if (!Callee(state, a->classGroup, a->classId, words[1], r)) r->type = ANY_TYPE;
  r->flags |= CMGEN_CALL;
  cmgenic_addNodeToEnd(state, r);
  return 1;
}

CMGEN_TRANSLATOR(optrn_push_result) {
  (void)words;
  PushResult(state, entry, offset);
  return 1;
}

CMGEN_TRANSLATOR(optrn_pop_n_times) {
  for (uint32_t i = 0; i < words[1]; ++i)
    if (!cmgenic_pop(state))
      return cmgen_fail(state, L"%s at %u pops %u values of a shorter stack.", RtTypeCodeName(entry->pcode), offset,
                        words[1]);
  PushResult(state, entry, offset);
  return 1;
}

CMGEN_GENERATOR(opgen_push_func_class) {
  cmgen_startTempAssignForNode(state, node, 0);
  if (node->aux1) cmgen_write(state, L"(POB_RUNTIME_INST) ob_get_system_func_class( _obThis )");
  else
    cmgen_write(state, L"(POB_RUNTIME_INST) ob_get_global_func_class( _obThis, _pGroup, %u, %u )",
                state->routine->classId, node->aux2);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 0);
  return 1;
}

CMGEN_GENERATOR(opgen_eventcall) {
  const uint32_t index = node->words[1], qualifier = node->words[3];
  const uint32_t n = static_cast<uint32_t>(node->args.size());
  TypeComment(state, L"event", node);
  cmgen_write(state, L"\t{\n\tOB_FUNC_FUNC\t_FuncPtr;\n");
  if (index == RT_NO_INDEX) cmgen_write(state, L"\t_FuncPtr =  NULL;\n");
  else if (qualifier == RT_NO_ENTRY) cmgen_write(state, L"\t_FuncPtr = DOT_CALL( _This, %u );\n", index);
  else cmgen_write(state, L"\t_FuncPtr =  QUALIFIED_DOT_CALL( %u, %u );\n", qualifier, index);
  cmgen_write(state,
              L"\tSETUP_FUNC_CALL( _obThis, %u, %u );\n\tob_set_curr_rtinst_and_return( _obThis, _This );\n"
              L"\tif( _FuncPtr != NULL )\n\t\t{\n\t\t_fnCallRet = (*_FuncPtr)( _obThis, %u );\n"
              L"\t\tob_unset_curr_rtinst_and_return( _obThis );\n\t\tif( _fnCallRet == FAILURE )\n\t\t\t{\n"
              L"\t\t\tRT_ERROR;\n\t\t\t}\n",
              node->slot, n, n);
  OverflowOfCalledValue(state, node, L"\t\t");
  cmgen_write(state, L"\t\t}\n\telse\n\t\tob_unset_curr_rtinst_and_return( _obThis );\n\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_dotcall) {
  const uint32_t flags = node->aux1;
  const bool posted = (flags & kPosted) != 0, dynamic = (flags & kDynamic) != 0;
  const uint32_t n = static_cast<uint32_t>(node->args.size());
  uint32_t size = 0;
  const auto* reference = static_cast<const uint16_t*>(RtGetConstant(Session(state), state->group, node->aux2, &size));
  const uint32_t function = reference && size >= 8 ? reference[0] : RT_NO_INDEX;
  const uint32_t classId = reference && size >= 8 ? reference[1] : RT_NO_ENTRY;
  const std::wstring kind = classId != RT_NO_ENTRY
                                ? L"ob_get_runtime_class( _obThis, _pGroup, " + std::to_wstring(classId) + L" )"
                                : std::wstring(L"NULL");
  const wchar_t* family = (flags & kEvent) ? L"OB_EVENT" : L"OB_FUNCTION";
  TypeComment(state, L"function", node);
  cmgen_write(state, L"\tCHECK_VALID_OBJECT( ");
  cmgen_rValueForNode(state, node->a, OBJECT_TYPE);
  cmgen_write(state, L", ");
  cmgen_rValueNullForNode(state, node->a);
  cmgen_write(state, L" )\n\t{\n\t\tLONG\t_Result;\n\t\tPOB_RUNTIME_INST\t_TempInst = ");
  cmgen_rValueForNode(state, node->a, OBJECT_TYPE);
  cmgen_write(state, L";\n");
  if (!posted) cmgen_write(state, L"\t\tOB_DATA\t\t_ret;\n");
  cmgen_write(state, L"\t\tSETUP_FUNC_CALL( _obThis, %u, %u );\n\t\t_Result = ", node->slot, n);
  cmgen_write(state, L"%s ( ",
              dynamic ? (posted ? L"ob_invoke_dynamicAsync" : L"ob_invoke_dynamic")
                      : (posted ? L"ob_invoke_staticAsync" : L"ob_invoke_static"));
  cmgen_rValueForNode(state, node->a, OBJECT_TYPE);
  if (dynamic) {
    cmgen_write(state, L", %s, %s, ", kind.c_str(), family);
    cmgen_stringLiteral(state, node->text ? node->text : L"");
    cmgen_write(state, L", ");
  } else {
    cmgen_write(state, L", %s, %u, ", kind.c_str(), function);
  }
  if (posted) cmgen_write(state, L"%u, &( _obdataArray[ %u ] ));\n", n, node->slot);
  else cmgen_write(state, L"%u, &( _obdataArray[ %u ] ), &_ret );\n", n, node->slot);
  cmgen_write(state, (flags & kEvent) ? L"\t\tif( FAILED(_Result) && _Result != OBJ_E_INVOKE_FUNCTION_NOT_FOUND && "
                                        L"!(_obThis->thrown_exception) )\n"
                                      : L"\t\tif( FAILED(_Result) && !(_obThis->thrown_exception) )\n");
  cmgen_write(state,
              L"\t\t\t{;\n\t\t\tSH_DBG_OUT( _obThis->dbgthis, (DBG_PCODE_TRACE, KXTEXT(\"%s\"), _Result ));\n"
              L"\t\t\tRT_ERROR;\n\t\t\t};\n",
              L"*** WE HAVE A PROBLEM HERE. Error = %x ***");
  // A posted call has no result to check: its result node is not declared.
  if (!posted && node->type == FLOAT_TYPE)
    cmgen_write(state, L"\t\tCHECK_FLOAT_OVERFLOW( ob_get_data_float( &_ret), ob_get_data_nullval( &_ret ) );\n");
  if (!posted && node->type == DOUBLE_TYPE)
    cmgen_write(state,
                L"\t\tCHECK_DOUBLE_OVERFLOW( ot_get_data_double( _obThis, &_ret), ob_get_data_nullval( &_ret ) );\n");
  cmgen_write(state, L"\t}\n");
  return 1;
}

CMGEN_GENERATOR(opgen_classcall) {
  const uint32_t n = static_cast<uint32_t>(node->args.size());
  TypeComment(state, L"function", node);
  cmgen_write(state, L"\tSETUP_FUNC_CALL( _obThis, %u, %u );\n\tob_set_curr_rtinst_and_return( _obThis, NULL );\n",
              node->slot, n);
  if (node->aux1) {
    cmgen_write(state, L"\t_fnCallRet = ot_post_call( _obThis, (POB_RUNTIME_CLASS) ");
    cmgen_rValueForNode(state, node->a, OBJECT_TYPE);
    cmgen_write(state, L", %u, %u, (POB_DATA) _obThis -> evaled_arglist );\n", node->aux2, n);
  } else {
    cmgen_write(state, L"\t_fnCallRet = CLASS_CALL( ");
    cmgen_rValueForNode(state, node->a, OBJECT_TYPE);
    cmgen_write(state, L", %u )( _obThis, %u );\n", node->aux2, n);
  }
  cmgen_write(state,
              L"\tob_unset_curr_rtinst_and_return( _obThis );\n\tif (( _fnCallRet == FAILURE ) || "
              L"(_obThis->bHaltClose))\n\t\t{\n\t\tRT_ERROR;\n\t\t}\n");
  OverflowOfCalledValue(state, node, L"\t");
  return 1;
}

CMGEN_GENERATOR(opgen_push_register) {
  for (const cmgenic_node* x : {node->a, node->b}) {
    if (!x) continue;
    cmgen_write(state, L" ob_free_value( _obThis, ");
    cmgen_rValueForNode(state, x, 0);
    cmgen_write(state, L" );\n");
  }
  const wchar_t* g = node->entry->text;
  const unsigned s = node->slot;
  if (node->type == ANY_TYPE) {
    const std::wstring r = L"&" + cmgenic_tempName(state, node);
    const wchar_t* R = r.c_str();
    cmgen_write(state,
                L" ob_copy_data_node( %s, %s );\n if (ob_get_data_group ( %s ) != OB_ARRAY)\n {\n"
                L" switch( ob_get_data_type ( %s ) )\n     {\n     case DEC_TYPE:\n         {\n"
                L"         PSH_DEC _TempDec;\n         if (! ",
                R, g, R, R);
    cmgen_rValueNullOB(state, g, 0);
    cmgen_write(state, L")\n             {\n             _TempDec = & stackDec%u;\n             *_TempDec = *( ", s);
    cmgen_rValueOB(state, g, DEC_TYPE, 0);
    cmgen_write(state,
                L" );\n             ob_set_data_info_nv( %s, UNDECLARED_STYLE, DEC_TYPE, OB_SIMPLE, FALSE);\n"
                L"             ob_set_data_ptr_val( %s, _TempDec );\n             }\n         break;\n         }\n",
                R, R);
    for (const auto& [constant, stem, type] : {std::tuple{L"DOUBLE_TYPE", L"double", DOUBLE_TYPE},
                                               std::tuple{L"LONGLONG_TYPE", L"longlong", LONGLONG_TYPE}}) {
      cmgen_write(state, L"     case %s:\n         if (! ", constant);
      cmgen_rValueNullOB(state, g, 0);
      cmgen_write(state, L")\n             {\n             _%sTemp%u = ", stem, s);
      cmgen_rValueOB(state, g, type, 0);
      cmgen_write(state,
                  L";\n             ob_set_data_info_nv( %s, UNDECLARED_STYLE, %s, OB_SIMPLE, FALSE);\n"
                  L"             ob_set_data_ptr_val( %s, & _%sTemp%u );\n             }\n         break;\n",
                  R, constant, R, stem, s);
    }
    cmgen_write(state, L"     }\n  }\n");
    return 1;
  }
  if (node->type == DEC_TYPE) {
    cmgen_write(state, L" {\n PSH_DEC _TempDec;\n if (");
    cmgen_rValueNullOB(state, g, 0);
    cmgen_write(state,
                L")\n     {\n     _TempDec = NULL;\n     }\n else\n     {\n     _TempDec = & stackDec%u;\n"
                L"     *_TempDec = *( ",
                s);
    cmgen_rValueOB(state, g, DEC_TYPE, 0);
    cmgen_write(state, L" );\n     }\n");
    cmgen_startTempAssignForNode(state, node, 0);
    cmgen_write(state, L"_TempDec");
    cmgen_middleTempAssignForNode(state, node, 0);
    cmgen_rValueNullOB(state, g, 0);
    cmgen_endTempAssignForNode(state, node, 0);
    cmgen_write(state, L" }\n");
    return 1;
  }
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_rValueOB(state, g, node->type, 0);
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_rValueNullOB(state, g, 0);
  cmgen_endTempAssignForNode(state, node, 0);
  return 1;
}

CMGEN_TRANSLATOR(optrn_push_this) {
  cmgenic_node* r = cmgenic_createNode(state, CMGEN_VALUE_NODE, offset, entry);
  r->classGroup = state->routine->group;
  r->classId = state->routine->classId;
  r->declaredType = static_cast<uint16_t>(RT_TYPE_GROUP | (state->routine->classId & RT_TYPE_INDEX_MASK));
  if (entry->pcode == 33) r->flags |= CMGEN_THIS;
  if (entry->pcode == 466) r->aux2 = words[1];
  cmgenic_addNodeToEnd(state, r);
  cmgenic_push(state, r);
  return 1;
}

CMGEN_GENERATOR(opgen_push_this) {
  cmgen_startTempAssignForNode(state, node, 0);
  cmgen_write(state, L"_This");
  cmgen_middleTempAssignForNode(state, node, 0);
  cmgen_write(state, L"FALSE");
  cmgen_endTempAssignForNode(state, node, 0);
  return 1;
}
