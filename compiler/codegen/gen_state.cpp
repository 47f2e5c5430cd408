// The translation state of a generation run and the table of value types (cg_state.h).
#include <windows.h>

#include <cstring>

#include "codegen/cg_state.h"
#include "context/cm_context.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"

namespace {

#define CMGEN_TYPE_ROW(code, constant, name, ctype, stem)                                                       \
  {                                                                                                             \
    code, constant, name, ctype, L"ot_get_data_" stem, L"ot_assign_lvalue_" stem, L"ob_set_data_" stem L"_val", \
        L"ot_access_refarg_" stem, L"ot_assign_refarg_" stem                                                    \
  }
#define CMGEN_ERROR_ROW(code, constant, text) \
  { code, constant, text, text, text, text, text, text, text }

const cmgen_type_entry kTypes[CMGEN_TYPE_COUNT] = {
    CMGEN_ERROR_ROW(NO_TYPE, L"NO_TYPE", L"err NO_TYPE"),
    CMGEN_TYPE_ROW(INT_TYPE, L"INT_TYPE", L"int", L"SHORT", L"int"),
    CMGEN_TYPE_ROW(LONG_TYPE, L"LONG_TYPE", L"long", L"LONG", L"long"),
    CMGEN_TYPE_ROW(FLOAT_TYPE, L"FLOAT_TYPE", L"float", L"FLOAT", L"float"),
    CMGEN_TYPE_ROW(DOUBLE_TYPE, L"DOUBLE_TYPE", L"double", L"DOUBLE", L"double"),
    CMGEN_TYPE_ROW(DEC_TYPE, L"DEC_TYPE", L"decimal", L"PSH_DEC", L"dec"),
    CMGEN_TYPE_ROW(STRING_TYPE, L"STRING_TYPE", L"string", L"LPTSTR", L"string"),
    CMGEN_TYPE_ROW(BOOL_TYPE, L"BOOL_TYPE", L"bool", L"SHORT", L"bool"),
    {ANY_TYPE, L"ANY_TYPE", L"any", L"OB_DATA", L"ot_get_data_any", L"ot_assign_lvalue_any", L"ob_copy_data_node",
     L"ot_access_refarg_any", L"ot_assign_refarg_any"},
    CMGEN_TYPE_ROW(UINT_TYPE, L"UINT_TYPE", L"uint", L"USHORT", L"uint"),
    CMGEN_TYPE_ROW(ULONG_TYPE, L"ULONG_TYPE", L"ulong", L"ULONG", L"ulong"),
    {BINARY_TYPE, L"BINARY_TYPE", L"binary", L"PSH_BINARY", L"ot_get_data_blob", L"ot_assign_lvalue_blob",
     L"ob_set_data_blob_val", L"ot_access_refarg_blob", L"ot_assign_refarg_blob"},
    CMGEN_TYPE_ROW(DATE_TYPE, L"DATE_TYPE", L"date", L"PSH_TIME", L"date"),
    CMGEN_TYPE_ROW(TIME_TYPE, L"TIME_TYPE", L"time", L"PSH_TIME", L"time"),
    CMGEN_TYPE_ROW(DATETIME_TYPE, L"DATETIME_TYPE", L"datetime", L"PSH_TIME", L"datetime"),
    {CURSOR_TYPE, L"CURSOR_TYPE", L"cursor", L"PRTDB_STATEMENT", L"ot_get_data_cursor", L"err CURSOR",
     L"ob_set_data_ptr_val", L"err CURSOR", L"err CURSOR"},
    {PROC_TYPE, L"PROC_TYPE", L"proc", L"PRTDB_STATEMENT", L"ot_get_data_proc", L"err PROC", L"ob_set_data_ptr_val",
     L"err PROC", L"err PROC"},
    CMGEN_ERROR_ROW(BASIC_TYPE, L"BASIC_TYPE", L"err BASIC"),
    CMGEN_TYPE_ROW(CHAR_TYPE, L"CHAR_TYPE", L"char", L"TCHAR", L"char"),
    {HANDLE_TYPE, L"HANDLE_TYPE", L"handle", L"LONG_PTR", L"ot_get_data_longptr", L"ot_assign_lvalue_longptr",
     L"ob_set_data_ptr_val", L"ot_access_refarg_longptr", L"ot_assign_refarg_longptr"},
    CMGEN_TYPE_ROW(LONGLONG_TYPE, L"LONGLONG_TYPE", L"longlong", L"LONGLONG", L"longlong"),
    CMGEN_TYPE_ROW(BYTE_TYPE, L"BYTE_TYPE", L"byte", L"BYTE", L"byte"),
    {ARRAY_TYPE, L"ARRAY_TYPE", L"array", L"POB_ARRAY_INST", L"(POB_ARRAY_INST) ot_get_data_array",
     L"ot_assign_lvalue_array", L"ob_set_data_arrayinst_val", L"(POB_ARRAY_INST) ot_access_refarg_array",
     L"ot_assign_refarg_array"},
    {OBJECT_TYPE, L"OBJECT_TYPE", L"object", L"POB_RUNTIME_INST", L"(POB_RUNTIME_INST) ot_get_data_obinst",
     L"ot_assign_lvalue_obinst", L"ob_set_data_obinst_val", L"(POB_RUNTIME_INST) ot_access_refarg_obinst",
     L"ot_assign_refarg_obinst"},
};

bool g_tablesBuilt = false;

}  // namespace

cmgen_state* cmgen_createState(cm_context* context, int traceCalls, int lineNumbers, int comments) {
  auto* state = new cmgen_state{};
  state->context = context;
  state->startTime = GetTickCount();
  state->output = -1;
  if (lineNumbers) {
    state->traceCalls = traceCalls;
    state->lineNumbers = lineNumbers;
    state->errorInfo = 1;
  }
  state->comments = comments;
  state->reduce = 1;
  cmgen_ensureTables();
  return state;
}

void cmgen_ensureTables(void) {
  if (g_tablesBuilt) return;
  initializeTranslationTable();
  g_tablesBuilt = true;
}

void cmgen_freeState(cm_context*, cmgen_state* state) {
  if (!state) return;
  KcTracePrint(95,
               L"Generation took %ld ms. Generated %ld groups, %ld classes, %ld routines, %ld p-codes. NumNodes %ld.\n",
               static_cast<long>(GetTickCount() - state->startTime), static_cast<long>(state->groups),
               static_cast<long>(state->classes), static_cast<long>(state->routines), static_cast<long>(state->pcodes),
               static_cast<long>(state->nodeCount));
  delete[] state->stack;
  delete state;
  if (g_tablesBuilt) {
    releaseTranslationTable();
    g_tablesBuilt = false;
  }
}

const cmgen_type_entry* cmgen_typeEntry(cmgen_state*, uint32_t code) {
  return &kTypes[code < CMGEN_TYPE_COUNT ? code : 0u];
}

uint16_t cmgen_transformType(cmgen_state* state, uint32_t word, cmgenic_node* node) {
  if (node) node->declaredType = static_cast<uint16_t>(word);
  if (word & 0xC000) {
    RtSession* session = state && state->routine ? state->routine->session : nullptr;
    RtClassGroup* group = state ? state->group : nullptr;
    if (!session || !group) return OBJECT_TYPE;
    // An enumeration is held as an integer value.
    if (RtIsEnumeratedType(session, group, word & 0xFFFF)) return INT_TYPE;
    if (node) {
      uint32_t classId = word & 0xFFFF;
      node->classGroup = group;
      node->classId = RtResolveClassRef(session, &node->classGroup, &classId) ? classId : RT_NO_ENTRY;
    }
    return OBJECT_TYPE;
  }
  const uint16_t code = static_cast<uint16_t>(word & 0xFFFF);
  return code < CMGEN_TYPE_COUNT ? code : static_cast<uint16_t>(NO_TYPE);
}

void cmgen_copyType(cmgen_state*, cmgenic_node* to, const cmgenic_node* from) {
  to->type = from->type;
  to->elementType = from->elementType;
  to->declaredType = from->declaredType;
  to->classGroup = from->classGroup;
  to->classId = from->classId;
}

int cmgen_describeRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                          cmgen_routine* out) {
  RtRoutineInfo info{};
  if (!RtReflectRoutine(session, group, classId, routine, &info)) return 0;
  *out = cmgen_routine{};
  out->session = session;
  out->group = group;
  out->groupId = RtGroupId(group);
  out->classId = classId;
  out->routineIndex = routine;
  out->name = info.name ? info.name : L"";
  out->returnType = info.return_type;
  out->argCount = info.arg_count;
  out->event = info.event;
  out->libraryKind = info.library_kind;
  out->library = info.library ? info.library : L"";
  out->alias = info.alias ? info.alias : L"";
  out->code = RtReflectRoutineCode(session, group, classId, routine);
  for (uint32_t v = RtReflectFirstLocal(session, group, classId, routine); v != RT_NO_INDEX;
       v = RtReflectNextLocal(session, group, classId, routine, v)) {
    RtLocalInfo local{};
    if (!RtReflectLocal(session, group, classId, routine, v, &local)) continue;
    out->variables.push_back(
        {local.name ? local.name : L"", local.type, local.flags, local.bounds != nullptr, local.initial, local.bounds});
  }
  return 1;
}
