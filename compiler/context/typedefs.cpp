// The build of type definitions from their script, a developer's step of the context's
// creation (trace category 50): the script "_typdef.scr" of the current folder compiles
// into the session's typedef group, and the header "obtypeid.h" written beside it gives
// the ids of the group's types, fields, events and enumeration values as defines. Without
// the script nothing is built.
#include <windows.h>

#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxcompiler/kxcompiler.h"
#include "kxcommon/kc_file.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

constexpr int kMsgCreateHeader = 638, kMsgOpenScript = 639;
constexpr int kTraceBuild = 50;
constexpr wchar_t kScript[] = L"_typdef.scr";
constexpr wchar_t kHeader[] = L"obtypeid.h";
constexpr wchar_t kGroup[] = L"_typedef";

// The script's bytes, each one character as it is, up to its end or a NUL byte; false
// when it cannot be read.
bool ReadScript(std::wstring& text) {
  HANDLE file =
      CreateFileW(kScript, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  unsigned char buffer[4096];
  for (DWORD got = 0; ok;) {
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) ok = false;
    if (!ok || got == 0) break;
    DWORD i = 0;
    while (i < got && buffer[i]) text.push_back(static_cast<wchar_t>(buffer[i++]));
    if (i < got) break;
  }
  CloseHandle(file);
  return ok;
}

std::wstring Upper(const wchar_t* name) {
  std::wstring text = name ? name : L"";
  if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

void Define(std::wstring& out, const wchar_t* prefix, const std::wstring& type, const std::wstring& name, long value) {
  out += L"#define ";
  out += prefix;
  out += type.substr(0, 8);
  out += L'_';
  out += name;
  out += L' ';
  out += std::to_wstring(value);
  out += L"\r\n";
}

// The header's text for the group's types in the order the run time gives them.
std::wstring HeaderText(RtSession* session, RtClassGroup* group) {
  std::wstring out = L"// KX System Typedef Definitions\r\n\r\n#include \"obdefine.h\"\r\n\r\n";
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo info{};
    if (!RtReflectClass(session, group, c, &info) || !(info.flags & RT_CLASS_DEFINED)) continue;
    const std::wstring type = Upper(info.name);
    out += L"#define TYP_" + type + L' ' + std::to_wstring(info.id & 0xFFFF) + L"\r\n\r\n";
    if (info.kind == (RT_CLASS_KIND_CLASS >> 1) || info.kind == (RT_CLASS_KIND_STRUCTURE >> 1)) {
      long index = 0;
      for (uint32_t m = RtReflectFirstMember(session, group, c); m != RT_NO_INDEX;
           m = RtReflectNextMember(session, group, c, m)) {
        RtMemberInfo member{};
        if (RtReflectMember(session, group, c, m, &member)) Define(out, L"FLD_", type, Upper(member.name), index);
        ++index;
      }
      for (uint32_t r = RtReflectFirstRoutine(session, group, c); r != RT_NO_INDEX;
           r = RtReflectNextRoutine(session, group, c, r)) {
        RtRoutineInfo routine{};
        if (!RtReflectRoutine(session, group, c, r, &routine) || !routine.event || !routine.name) continue;
        const wchar_t* name = routine.name[0] == L'+' ? routine.name + 1 : routine.name;
        Define(out, L"EVT_", type, Upper(name), static_cast<long>(r & 0xFFFF));
      }
      out += L"\r\n";
    } else if (info.kind == (RT_CLASS_KIND_ENUM >> 1)) {
      const wchar_t* name = nullptr;
      int32_t value = 0;
      for (uint32_t i = 0; RtReflectEnumValue(session, group, c, i, &name, &value); ++i)
        Define(out, L"ENM_", type, Upper(name), value);
      out += L"\r\n";
    }
  }
  return out;
}

// A failed build ends the context's creation: its messages go to the trace.
void TraceMessages(cm_context* context) {
  KCLIST list = cm_get_error_list(context);
  if (!list || !cm_tracing(context)) return;
  KcTraceSelect(context->trace);
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    if (const wchar_t* text = static_cast<const cm_error_entry*>(item)->text) KcTracePrint(kTraceBuild, L"%s\n", text);
}

}  // namespace

int cm_write_typeid_header(cm_context* context) {
  std::wstring text;
  try {
    text = HeaderText(context->session, context->current_group);
  } catch (...) {
    return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  KCFILE file = KcFileCreate(kHeader);
  if (!file) return _cm_compiler_error(context, kMsgCreateHeader);
  int first = 1;
  const int written = KcFileWriteText(context->pool, file, text.c_str(), static_cast<int>(text.size()), nullptr, &first,
                                      KC_TEXT_UTF16LE);
  KcFileClose(file);
  return written == KC_FILE_OK ? 1 : _cm_compiler_error(context, kMsgCreateHeader);
}

int cm_build_typedef_library(cm_context* context) {
  std::wstring text;
  int result = 1;
  try {
    if (!ReadScript(text)) {
      // The run time's own types serve without the script: the trace says why none were
      // built, and the compiler starts, so that a trace of every category can be taken.
      _cm_compiler_error(context, kMsgOpenScript);
      TraceMessages(context);
      cm_free_error_list(context);
      context->error_flag = 0;
      return 1;
    }
  } catch (...) {
    result = _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  }
  const uint32_t groupId = result == 1 ? RtCreateClassGroup(context->session, kGroup, nullptr) : RT_NO_GROUP;
  RtClassGroup* group = groupId == RT_NO_GROUP ? nullptr : RtGetClassGroup(context->session, groupId);
  if (result == 1 && !group) result = _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  if (result == 1) result = cm_compile_script(context, groupId, text.c_str());
  if (result == 1) {
    context->current_group = group;
    result = cm_write_typeid_header(context);
  }
  if (result != 1) TraceMessages(context);
  return result;
}
