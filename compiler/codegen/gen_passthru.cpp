// The pass-through bodies of routines that only forward to a function outside, and the
// clearing of the opcodes' usage counts (cg_state.h).
#include <string>

#include "codegen/cg_families.h"
#include "codegen/cg_files.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

const wchar_t* Category(const cmgen_routine* r) { return r->event ? L"event script" : L"object function"; }
// The mask leaves the bare class index, the form in which the written calls take the class.
uint32_t ClassNumber(const cmgen_routine* r) { return r->classId & RT_TYPE_INDEX_MASK; }
// The name the function has outside: its alias when it has one.
const std::wstring& OutsideName(const cmgen_routine* r) { return r->alias.empty() ? r->name : r->alias; }
// Names are written as escaped literals: a library path's backslashes stay characters.
std::wstring Literal(const std::wstring& text) { return cmgen_stringLiteralText(text.c_str()); }

// Writes its declarations before its first statement, as older C demands, so a body's own
// declarations must be written before this call. It also declares _OldGroup and _funcOK, which
// Epilogue relies on.
void Prologue(cmgen_state* state, const cmgen_routine* r) {
  if (state->comments) cmgen_write(state, L"/* start of pass thru prologue */\n");
  cmgen_write(state,
              L" POB_GROUP           _pGroup;\n POB_GROUP           _OldGroup;\n INT                 _funcOK;\n");
  // Declared only when tracing, since the trace lines below are its one use in this prologue.
  if (state->traceCalls) cmgen_write(state, L" POB_CLASS_ENTRY     _pClass;\n");
  // The current group is saved in _OldGroup before it is replaced. In the other order Epilogue
  // would restore the routine's own group instead of the caller's.
  cmgen_write(state,
              L" _obThis -> routine_level++;\n GET_GROUP_CURRENCY( _obThis, %u, _pGroup );\n"
              L" _OldGroup = ob_get_curr_obj_group( _obThis );\n ob_set_curr_obj_group( _obThis, _pGroup );\n",
              r->groupId);
  // Literal returns a temporary that lives until the end of this whole call. Keeping its c_str()
  // in a variable first would leave a dangling pointer.
  if (state->traceCalls)
    cmgen_write(
        state,
        L" _pClass = ob_access_class_entry( _obThis, _pGroup, %u );\n TRACE_INTO( KXTEXT(\"%s\"), %s, %u, _This );\n",
        ClassNumber(r), Category(r), Literal(r->name).c_str(), r->routineIndex);
  cmgen_write(state, L" _funcOK     = SUCCESS;\n\n");
}

// Undoes the prologue: the level goes down by one and the old group returns before _funcOK is
// handed back. The gotos to the next line keep both labels referenced even when the body jumps to
// neither.
void Epilogue(cmgen_state* state, const cmgen_routine* r) {
  if (state->comments) cmgen_write(state, L"/* start of pass thru epilogue */\n");
  cmgen_write(state, L"\n\tgoto _handleRuntimeError;\n_handleRuntimeError:\n\tgoto _Cleanup;\n_Cleanup:\n");
  if (state->comments) cmgen_write(state, L" /* restore state */\n");
  cmgen_write(state, L" _obThis -> routine_level--;\n ob_set_curr_obj_group( _obThis, _OldGroup );\n");
  if (state->traceCalls)
    cmgen_write(state, L" TRACE_OUT_OF( KXTEXT(\"%s\"), %s, %u, _This );\n", Category(r), Literal(r->name).c_str(),
                r->routineIndex);
  cmgen_write(state, L"\n   return( _funcOK );\n");
}

// An external function or a remote procedure: the call through the routine's prototype.
int ForwardBody(cmgen_state* state, const cmgen_routine* r, bool remote) {
  ++state->routines;
  const wchar_t* classVar = remote ? L"_pRpcClass" : L"_pDllClass";
  cmgen_write(
      state,
      L"\n{\n %s\n POB_DATA            _passedArgs;\n POB_CLASS_ENTRY     %s;\n POB_PROTOTYPE       _pFuncProto;\n",
      remote ? L"/* RPC */" : L"/* EXTERNAL DLL */", classVar);
  // Has to come before the class lookup below, because the prologue is what gives _pGroup its
  // value.
  Prologue(state, r);
  cmgen_write(
      state,
      L" _passedArgs = (POB_DATA) _obThis -> evaled_arglist;\n %s = ob_access_class_entry( _obThis, _pGroup, %u );\n\n"
      L"    _pFuncProto = ob_get_class_prototype( _obThis, %s, %u );\n",
      classVar, ClassNumber(r), classVar, r->routineIndex);
  // A remote call passes the name and the alias apart, with NULL for no alias. A library call
  // passes one name. For name calc with alias calc2 the first gets both, the second only "calc2".
  if (remote)
    cmgen_write(
        state,
        L"    if( ot_run_rpcfunccall( _obThis, _This, _pGroup, %u, %s, _passedArgs, _numArgs, _pFuncProto, %s ) == "
        L"FAILURE )\n",
        ClassNumber(r), Literal(r->name).c_str(), r->alias.empty() ? L"NULL" : Literal(r->alias).c_str());
  else
    cmgen_write(
        state,
        L"    if( ot_run_dllfunccall( _obThis, _pGroup, %u, %s, _passedArgs, _numArgs, _pFuncProto ) == FAILURE )\n",
        ClassNumber(r), Literal(OutsideName(r)).c_str());
  cmgen_write(state, L"     {\n     RT_ERROR;\n     }\n\n");
  Epilogue(state, r);
  cmgen_write(state, L"}\n\n");
  // A cancelled run reports 0 although the body has been written in full.
  return cmgen_isCancelled() ? 0 : 1;
}

}  // namespace

int cmgen_generateDLLBody(cm_context*, cmgen_state* state, const cmgen_routine* routine) {
  return ForwardBody(state, routine, false);
}

int cmgen_generateRPCBody(cm_context*, cmgen_state* state, const cmgen_routine* routine) {
  return ForwardBody(state, routine, true);
}

int cmgen_generateSysDLLBody(cm_context*, cmgen_state* state, const cmgen_routine* r) {
  ++state->routines;
  // The static pointer keeps the function's address between calls, so the lookup by name runs only
  // while it is NULL. Under __QUORIXC__ it is a plain local and is looked up on each call.
  cmgen_write(state,
              L"\n{\n /* SYS DLL */\n #ifdef __QUORIXC__\n OB_FUNC_FUNC pFunc = NULL;\n #else\n"
              L" static OB_FUNC_FUNC pFunc = NULL;\n #endif //__QUORIXC__\n");
  Prologue(state, r);
  // The result of the called function becomes _funcOK, which Epilogue returns. bTerminateRuntime
  // is tested after the call, so a stop requested meanwhile ends in RT_ERROR even if the function
  // reported success.
  cmgen_write(
      state,
      L" if( pFunc == NULL )\n     {\n        pFunc = (OB_FUNC_FUNC) ot_get_dll_funcptr_by_name( _obThis, %s, %s );\n"
      L"     }\n if( pFunc != NULL )\n     {\n     _funcOK = (*pFunc)( _obThis, _numArgs );\n"
      L"     if( _obThis -> bTerminateRuntime )\n         RT_ERROR;\n     }\n else\n     {\n     RT_ERROR;\n     }\n",
      Literal(r->library).c_str(), Literal(OutsideName(r)).c_str());
  Epilogue(state, r);
  cmgen_write(state, L"}\n\n");
  return cmgen_isCancelled() ? 0 : 1;
}

void cmgen_initializePcodeUsage(void) {
  // The entries are reached through the tables, so these must exist before the loop touches the
  // first one.
  cmgen_ensureTables();
  for (uint32_t p = 0; p < RT_PCODE_COUNT; ++p) cmgen_translationEntry(p)->usage = 0;
}
