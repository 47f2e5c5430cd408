// One script routine's C body: the passes over its p-code, then the declarations, the
// prologue, one block per node and the epilogue (cg_state.h).
#include <string>

#include "codegen/cg_files.h"
#include "codegen/cg_state.h"
#include "context/cm_context.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

const wchar_t* RoutineCategory(const cmgen_state* state) {
  const cmgen_routine* r = state->routine;
  // A global function's class derives from the system function object.
  if (r->session && r->group &&
      RtClassDerivesFrom(r->session, r->group, RT_TYPE_GROUP | (r->classId & RT_TYPE_INDEX_MASK),
                         RT_SYS_FUNCTION_OBJECT))
    return L"global function";
  return r->event ? L"event script" : L"object function";
}
uint32_t ClassNumber(const cmgen_state* state) { return state->routine->classId & RT_TYPE_INDEX_MASK; }
int Good() { return cmgen_isCancelled() ? 0 : 1; }

// Locals this generator does not set up stop the routine before any of it is written.
int CheckLocals(cmgen_state* state) {
  const cmgen_routine* r = state->routine;
  for (size_t i = r->argCount; i < r->variables.size(); ++i) {
    const cmgen_variable& v = r->variables[i];
    const uint16_t type = cmgen_transformType(state, v.type, nullptr);
    const bool pooled = (v.flags & 0x1C00) == 0x1000;
    if (v.isArray && (!v.bounds || (pooled || v.initial) != (cmgen_arrayInitial(state, v) != nullptr)))
      return cmgen_fail(state, L"The array local %s of %s has initial values this generator cannot read.",
                        v.name.c_str(), r->name.c_str());
    if (v.initial && (type == DEC_TYPE || type == DATE_TYPE || type == TIME_TYPE || type == DATETIME_TYPE ||
                      type == CURSOR_TYPE || type == PROC_TYPE))
      return cmgen_fail(state, L"The initial value of the local %s of %s is not translated to C.", v.name.c_str(),
                        r->name.c_str());
  }
  return 1;
}

int GeneratePrologue(cmgen_state* state) {
  if (state->tryMaximum > 0)
    cmgen_write(state,
                L"/* local variables for exception handling */\n\tconst USHORT  _exception_max_depth = %d;\n"
                L"\tEXCEPTION_STATE_NODE _exception_node[_exception_max_depth];\n"
                L"\tEXCEPTION_DEST_NODE _exception_dest_stack[_exception_max_depth];\n"
                L"\tjmp_buf   _exception_jmp_source;\n\tUSHORT    _exception_depth = 0;\n"
                L"\tEXCEPTION_STATE   _exception_dest = IN_EXCEPTION_NONE;\n\tjmp_buf*  _exception_jmp_dest;\n\n",
                state->tryMaximum);
  if (state->comments) cmgen_write(state, L"/* start of prologue */\n");
  cmgen_write(state,
              L" _obThis -> routine_level++;\n _old_local_vars = _obThis -> local_variables;\n"
              L" _obThis -> local_variables = (PVOID) FUNC_ARGS( 0 );\n GET_GROUP_CURRENCY( _obThis, %u, _pGroup );\n"
              L" _OldGroup = ob_get_curr_obj_group( _obThis );\n ob_set_curr_obj_group( _obThis, _pGroup );\n"
              L" _GroupID    = ob_get_group_id( _obThis, _pGroup );\n"
              L" _passedArgs = (POB_DATA) _obThis -> evaled_arglist;\n",
              state->routine->groupId);
  if (state->errorInfo) {
    cmgen_write(state,
                L" _OldInfo    = ob_get_curr_error_info( _obThis );\n _RoutineInfo.group          = _pGroup;\n"
                L" _RoutineInfo.class_id       = %u;\n _RoutineInfo.routine_name   = ",
                ClassNumber(state));
    cmgen_stringLiteral(state, state->routine->name.c_str());
    cmgen_write(state, L";\n _RoutineInfo.line_no        = 0;\n ob_set_curr_error_info( _obThis, &_RoutineInfo );\n");
  }
  if (state->traceCalls)
    cmgen_write(state,
                L" _pClass = ob_access_class_entry( _obThis, _pGroup, %u );\n"
                L" TRACE_INTO( KXTEXT(\"%s\"), _RoutineInfo.routine_name, %u, _This );\n",
                ClassNumber(state), RoutineCategory(state), state->routine->routineIndex);
  if (state->flags & CMGEN_USES_OBJ_GROUP)
    cmgen_write(state, L" _pObjGroup = ob_get_rtinst_group( _obThis, _This );\n");
  if (state->flags & CMGEN_USES_DEC_ZERO) cmgen_write(state, L" shZeroDec( &_DEC_ZERO );\n");
  if (state->flags & CMGEN_USES_DEC_ONE) cmgen_write(state, L" shIntToDec( &_DEC_ONE, 1 );\n");
  cmgen_write(state, L" _funcOK = SUCCESS;\n kxstg_memset(_obdataArray, 0, %d * sizeof(OB_DATA));\n",
              state->stackLimit + 1);
  initializeArguments(state);
  initializeLocalVariables(state);
  cmgen_write(state, L"\n");
  return Good();
}

int GenerateEpilogue(cmgen_state* state) {
  if (state->comments) cmgen_write(state, L"/* start of epilogue */\n");
  cmgen_write(state, L"\n\tgoto _handleRuntimeError;\n_handleRuntimeError:\n");
  if (state->tryMaximum > 0)
    cmgen_write(state, L"\tgoto _handleException;\n_handleException:\n\tHANDLE_EXCEPTION(_obThis);\n");
  if (state->pcodes > 0) cmgen_write(state, L"\tHANDLE_EXCEPTION_RETURN();\n");
  cmgen_write(state, L"\tgoto _Cleanup;\n_Cleanup:\n");
  cleanupLocalVariables(state);
  if (state->comments) cmgen_write(state, L" /* restore state */\n");
  cmgen_write(state, L" ob_set_curr_obj_group( _obThis, _OldGroup );\n _obThis -> evaled_arglist   = _passedArgs;\n");
  if (state->errorInfo) cmgen_write(state, L" ob_set_curr_error_info( _obThis, _OldInfo );\n");
  cmgen_write(state, L" _obThis -> local_variables = _old_local_vars;\n _obThis -> routine_level--;\n");
  if (state->traceCalls)
    cmgen_write(state, L"    TRACE_OUT_OF( KXTEXT(\"%s\"), _RoutineInfo.routine_name, %u, _This );\n",
                RoutineCategory(state), state->routine->routineIndex);
  cmgen_write(state, L"\n   return( _funcOK );\n");
  return Good();
}

int GenerateCfromIntermediate(cmgen_state* state) {
  uint32_t lastLine = 0;
  cmgen_write(state, L"\n{\n");
  if (!Good()) return 0;
  if (!generateLocalVariables(state) || !generateTempLocalVariables(state) || !GeneratePrologue(state)) return 0;
  if (state->comments)
    cmgen_write(state,
                L"/***********************************************\n * start of p-codes\n"
                L" ***********************************************/\n\n");
  if (cmgenic_node* first = state->nodes) {
    cmgenic_node* node = first;
    do {
      if (state->comments)
        cmgen_write(state, L" /* @%-3d line%-3d %s sp%u %s */\n", node->offset, node->line,
                    RtTypeCodeName(node->entry->pcode), node->depth, cmgen_typeEntry(state, node->type)->constant);
      if (node->flags & CMGEN_TARGET) cmgen_write(state, L"_DEST_%d:\n", node->offset);
      // The first entry of a catch or finally part records where the run time's handling
      // comes back to, and returns into it.
      if (node->catchLabel)
        cmgen_write(state,
                    L"\tif ( !(_exception_dest_stack[_exception_depth - 1].catchFlag) && (_exception_dest == "
                    L"IN_EXCEPTION_CATCH) )\n\t{\n\t\t_exception_dest_stack[_exception_depth - 1].catchFlag = 1;\n"
                    L"\t\tif ( !setjmp(_exception_dest_stack[_exception_depth - 1].catchLoc) )\n"
                    L"\t\t\tlongjmp(_exception_jmp_source, IN_EXCEPTION_CATCH);\n\t}\n");
      if (node->finallyLabel)
        cmgen_write(state,
                    L"\tif ( !(_exception_dest_stack[_exception_depth - 1].finallyFlag) && (_exception_dest == "
                    L"IN_EXCEPTION_FINALLY) )\n\t{\n\t\t_exception_dest_stack[_exception_depth - 1].finallyFlag = "
                    L"1;\n\t\tif ( !setjmp(_exception_dest_stack[_exception_depth - 1].finallyLoc) )\n"
                    L"\t\t\tlongjmp(_exception_jmp_source, IN_EXCEPTION_FINALLY);\n\t}\n");
      if (node->line != lastLine) {
        if (state->lineNumbers) cmgen_write(state, L" SET_CURR_LINE( %u );\n", node->line);
        if (state->traceCalls) cmgen_write(state, L" TRACE_LINE( %u );\n", node->line);
        lastLine = node->line;
      }
      if (node->flags & CMGEN_ELIMINATED) {
        if (state->comments) cmgen_write(state, L" /* ELIMINATED */\n");
      } else {
        node->entry->generator(state, node);
        cmgen_write(state,
                    state->tryMaximum > 0 ? L"\tCHECK_EXCEPTION_1(_obThis);\n" : L"\tCHECK_EXCEPTION_0(_obThis);\n");
      }
      if (state->comments) cmgen_write(state, L"\n");
      if (!Good()) return 0;
      node = node->next;
    } while (node != first);
  }
  if (!GenerateEpilogue(state)) return 0;
  cmgen_write(state, L"}\n\n");
  return Good();
}

}  // namespace

int cmgen_generateRoutine(cm_context*, cmgen_state* state, const cmgen_routine* routine) {
  ++state->routines;
  cmgen_initializeState(state, routine);
  int result = CheckLocals(state) && buildIntermediate(routine, state);
  if (state->tryDepth < 0) state->tryMaximum = state->tryCount;
  if (result) result = reduceIntermediate(state) && determineLocalTempNeeds(state) && GenerateCfromIntermediate(state);
  cmgen_cleanupState(state);
  return result;
}
