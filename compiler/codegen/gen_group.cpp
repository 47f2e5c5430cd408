// The C code of one group of a native build (cg_build.h): a section per group, one C
// function per routine of each class that gets code, the routine and class tables and the
// exported function through which the run time finds them.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "codegen/cg_build.h"
#include "codegen/cg_files.h"
#include "codegen/cg_state.h"
#include "context/cm_context.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

constexpr size_t kNameChars = 164;

int Good() { return cmgen_isCancelled() ? 0 : 1; }

// One routine of a class that gets code, as the tables see it.
struct Routine {
  cmgen_routine model;
  int kind = 0;          // 0-6
  bool hasCode = false;  // kind 0: it has p-code
};

struct Class {
  uint32_t number = 0;
  std::wstring name;
  std::vector<Routine> routines;
};

bool GetsEntry(const Routine& r) { return r.kind != 0 || r.hasCode; }

bool IsRuntimeDll(const KX_NativeBuildState* state, const std::wstring& library) {
  const wchar_t* own = (state->flags & KX_BUILD_16BIT) ? L"kxruntimew.dll" : L"kxruntime.dll";
  return _wcsicmp(library.c_str(), own) == 0 || _wcsicmp(library.c_str(), L"kxruntimex.dll") == 0;
}

std::wstring GeneratedName(const Routine& r) {
  return L"_fn_" + std::to_wstring(r.model.groupId & 0xFFFF) + L"_" + std::to_wstring(r.model.classId & 0xFFFF) + L"_" +
         std::to_wstring(r.model.routineIndex);
}

std::wstring ExternalName(const Routine& r) {
  std::wstring name = r.model.alias;
  if (name.empty()) {
    name = r.model.name;
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  }
  return name.substr(0, kNameChars);
}

std::wstring DisplayName(const std::wstring& name) { return !name.empty() && name[0] == L'+' ? name.substr(1) : name; }

// The C identifier of a group's name: letters and digits kept, anything else "_".
std::wstring GroupCName(RtClassGroup* group) {
  std::wstring name = RtGroupName(group) ? RtGroupName(group) : L"group";
  for (wchar_t& c : name)
    if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) c = L'_';
  return name.substr(0, kNameChars);
}

// The table entry of a routine: its function's name, or NULL.
std::wstring TableName(const KX_NativeBuildState* state, const Routine& r) {
  switch (r.kind) {
    case 1:
      return L"NULL";
    case 3:
      return r.model.alias.empty() ? L"NULL" : ExternalName(r);
    case 5:
      return IsRuntimeDll(state, r.model.library) ? ExternalName(r) : GeneratedName(r);
    default:
      return GeneratedName(r);
  }
}

// The classes of the group that get code, with their routines.
std::vector<Class> ClassesOf(cm_context* context, RtClassGroup* group) {
  std::vector<Class> out;
  RtSession* session = context->session;
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo info{};
    if (!RtReflectClass(session, group, c, &info) || !(info.flags & RT_CLASS_DEFINED) ||
        (info.flags & RT_CLASS_KIND_MASK) != 0)
      continue;
    Class k;
    k.number = c;
    k.name = info.name ? info.name : L"";
    for (uint32_t r = RtReflectFirstRoutine(session, group, c); r != RT_NO_INDEX;
         r = RtReflectNextRoutine(session, group, c, r)) {
      Routine routine;
      RtRoutineInfo rinfo{};
      if (!RtReflectRoutine(session, group, c, r, &rinfo) ||
          !cmgen_describeRoutine(session, group, c, r, &routine.model))
        continue;
      routine.kind = routine.model.libraryKind;
      // An event the class declares but does not script: no implementation.
      if (routine.kind == 0 && routine.model.event && (!rinfo.has_body || !routine.model.code)) routine.kind = 1;
      routine.hasCode = routine.kind == 0 && routine.model.code && routine.model.code->length > 0;
      k.routines.push_back(std::move(routine));
    }
    out.push_back(std::move(k));
  }
  return out;
}

void Banner(cmgen_state* state, bool begin, bool group, const std::wstring& name) {
  if (!state->comments) return;
  const wchar_t* rule = group ? L" *************************************************************\n"
                              : L" *------------------------------------------------------------\n";
  writeGenerationText(state->output, L"/*\n%s * %s of %s '%s'\n%s */\n\n", rule, begin ? L"Beginning" : L"End",
                      group ? L"group" : L"class", name.c_str(), rule);
}

void DumpRoutine(const Class& k, const Routine& r, int category) {
  if (!KcTraceWanted(category)) return;
  const RtCodeBlock* code = r.model.code;
  KcTracePrint(category, L"Function %s.%s()\n", k.name.c_str(), r.model.name.c_str());
  KcTracePrint(category, L"    Max Stack %u.\n", code->max_stack);
  for (uint32_t at = 0; at + 2 <= code->length;) {
    const uint16_t* words = reinterpret_cast<const uint16_t*>(code->code + at);
    const uint32_t opcode = words[0];
    if (opcode >= 615) {
      KcTracePrint(category, L"(dumpRoutine) bad opcode: %u at offset: %u.\n", opcode, at);
      break;
    }
    const uint32_t n = RtTypeSizeWords(opcode);
    const wchar_t* name = RtTypeCodeName(opcode);
    if (n > 5 || at + 2 + 2 * n > code->length) {
      KcTracePrint(category, L"    @%u (%s Invalid args), opcode: %u\n", at, name, opcode);
      break;
    }
    std::wstring operands;
    for (uint32_t i = 1; i <= n; ++i) operands += L" " + std::to_wstring(words[i]);
    KcTracePrint(category, L"    @%u (%s%s), opcode: %u\n", at, name, operands.c_str(), opcode);
    at += 2 * n + 2;
  }
  KcTracePrint(category, L"End of function %s.%s()\n", k.name.c_str(), r.model.name.c_str());
}

int RoutineHeader(cmgen_state* state, const Routine& r, bool external) {
  const std::wstring function = external ? ExternalName(r) : GeneratedName(r);
  if (state->comments)
    writeGenerationText(state->output, L"/* %s %s */\n", r.model.event ? L"EVENT" : L"FUNCTION",
                        DisplayName(r.model.name).c_str());
  writeGenerationText(state->output, L"KXWINAPI( INT, %s )\n (\n POB_THIS    _obThis,\n UINT        _numArgs\n )",
                      function.c_str());
  return Good();
}

int ClassCode(cm_context* context, KX_NativeBuildState* build, cmgen_state* state, const Class& k) {
  KcTracePrint(90, L"generateClassCCode: Generating c-code for class '%s'\n", k.name.c_str());
  ++state->classes;
  Banner(state, true, false, k.name);
  for (const Routine& r : k.routines) {
    int ok = 1;
    switch (r.kind) {
      case 0:
        if (!r.hasCode) break;
        if (cmgen_traceOn(CG_TRACE_DUMP_PCODE)) DumpRoutine(k, r, CG_TRACE_DUMP_PCODE);
        ok = RoutineHeader(state, r, false);
        state->returnType = cmgen_transformType(state, r.model.returnType, nullptr);
        ok = ok && cmgen_generateRoutine(context, state, &r.model);
        break;
      case 2:
        ok = RoutineHeader(state, r, false) && cmgen_generateDLLBody(context, state, &r.model);
        break;
      case 4:
        ok = RoutineHeader(state, r, false) && cmgen_generateRPCBody(context, state, &r.model);
        break;
      case 5:
        if (IsRuntimeDll(build, r.model.library)) {
          ok = RoutineHeader(state, r, true);
          writeGenerationText(state->output, L";\n\n");
        } else {
          ok = RoutineHeader(state, r, false) && cmgen_generateSysDLLBody(context, state, &r.model);
        }
        break;
      case 3:
        ok = RoutineHeader(state, r, true);
        writeGenerationText(state->output, L";\n\n");
        break;
      case 6:
        ok = cmgen_fail(state, L"The native interface member %s is not translated to C.", r.model.name.c_str());
        break;
      default:
        break;
    }
    if (!ok || !Good()) return 0;
  }
  Banner(state, false, false, k.name);
  return Good();
}

int VtableTables(KX_NativeBuildState* build, cmgen_state* state, RtClassGroup* group,
                 const std::vector<Class>& classes) {
  const std::wstring cname = GroupCName(group);
  const int32_t out = state->output;
  writeGenerationText(out, L"static VTAB_INFO   _routine_vt_%s[] =\n   {\n   { 0, NULL },\n", cname.c_str());
  long index = 1;
  for (const Class& k : classes)
    for (const Routine& r : k.routines) {
      if (!GetsEntry(r)) continue;
      writeGenerationText(out, L"   { %d, %s },", static_cast<int>(r.model.routineIndex), TableName(build, r).c_str());
      if (state->comments)
        writeGenerationText(out, L" /* %d FUNC %s.%s */", static_cast<int>(index), k.name.c_str(),
                            DisplayName(r.model.name).c_str());
      writeGenerationText(out, L"\n");
      ++index;
    }
  writeGenerationText(out, L"   };\n\nstatic VTAB_CLASS_INFO _class_info_%s[] =\n   {\n", cname.c_str());
  index = 1;
  for (const Class& k : classes) {
    long count = 0;
    for (const Routine& r : k.routines) count += GetsEntry(r) ? 1 : 0;
    writeGenerationText(out, L"   { %u, %u, %u, %ld, %ld, FALSE },", k.number, static_cast<unsigned>(count), 0u, index,
                        index + count);
    if (state->comments) writeGenerationText(out, L" /* %s */", k.name.c_str());
    writeGenerationText(out, L"\n");
    index += count;
  }
  const unsigned number = RtGroupId(group) & 0xFFFF;
  writeGenerationText(out, L"   };\n\nstatic VTAB_GROUP_INFO _group_info_%s = { _routine_vt_%s, _class_info_%s };\n\n",
                      cname.c_str(), cname.c_str(), cname.c_str());
  const std::wstring function = (L"getVtableInfo_" + cname).substr(0, kNameChars);
  writeGenerationText(out,
                      L"KXWINAPI( VOID, %s )\n   (\n   POB_THIS            obthis,\n   OB_GROUP_ID         groupId,\n"
                      L"   PPVTAB_GROUP_INFO   groupInfo\n   )\n{\n   ob_enter_critical_section( obthis );\n"
                      L"   *groupInfo     = & _group_info_%s;\n   SET_GROUP_CURRENCY( obthis, %u, &groupId );\n"
                      L"   ob_leave_critical_section( obthis );\n}\n\n",
                      function.c_str(), cname.c_str(), number);
  if (build->definitionFileHandle != CG_NO_FILE)
    writeGenerationText(build->definitionFileHandle, L"_%s@12\n", function.c_str());
  return Good();
}

}  // namespace

int generateGroupCCode(cm_context* context, KX_ExeBuildRecord* record, const cm_compile_entry* entry) {
  KX_NativeBuildState* build = record->buildState;
  auto* state = static_cast<cmgen_state*>(build->translationState);
  const wchar_t* name = entry->name ? entry->name : L"";
  if (!openSection(context, record, build, name)) return 0;
  state->output = build->cFileHandle;
  KcTracePrint(90, L"generateGroupCCode: Generating definitions for '%s'\n", name);
  auto* group = static_cast<RtClassGroup*>(entry->group);
  ++state->groups;
  int ok = group != nullptr;
  if (ok) {
    const std::vector<Class> classes = ClassesOf(context, group);
    Banner(state, true, true, name);
    writeGenerationText(state->output, L"DECLARE_GROUP_CURRENCY( %u );\n", RtGroupId(group) & 0xFFFF);
    for (const Class& k : classes) {
      state->failure.clear();
      if (!ClassCode(context, build, state, k)) {
        ok = 0;
        break;
      }
    }
    ok = ok && VtableTables(build, state, group, classes);
    if (ok) Banner(state, false, true, name);
  }
  KcTracePrint(91, L"%ld 'Before closing down group' '%s'\n", static_cast<long>(GetTickCount()), name);
  if (!ok) {
    if (!state->failure.empty() && record->messageId == 0)
      cmgen_setBuildMessage(record, CG_BUILD_STEP_MESSAGE, state->failure);
    return 0;
  }
  return closeSection(context, record, build);
}
