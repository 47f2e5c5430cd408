// kxwsgen.dll as the tests build it: the web-service generator's decision function over
// the run-time's class model. A script can be a web-service method when it is no event
// and not declared from an outside library, no ancestor of its class has a script of its
// name, and its return type (none for a subroutine) and argument types are built-in types
// other than "any" (arrays of them too); a type text with "," never passes.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxruntime/rt_class.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxdevcore/kxwsgen.h"

namespace {

bool TypePasses(const wchar_t* text) {
  if (!text) return false;
  std::wstring type(text);
  if (type.find(L',') != std::wstring::npos) return false;
  if (type.size() > 2 && type.compare(type.size() - 2, 2, L"[]") == 0) type.resize(type.size() - 2);
  const uint32_t id = RtSimpleTypeId(type.c_str());
  return id != RT_NO_INDEX && id != RT_T_ANY;
}

// An ancestor of the class has a script of that name.
bool Inherited(RtSession* session, uint32_t handle, const wchar_t* name) {
  RtClassGroup* group = RtGetClassGroup(session, handle & 0xFFFF);
  uint32_t type = RtClassAncestor(session, group, handle >> 16);
  for (int depth = 0; depth < 256 && group && type != RT_NO_ENTRY; ++depth) {
    if (!RtResolveClassRef(session, &group, &type)) return false;
    if (RtFindClassScript(session, group, type, name) != RT_NO_INDEX) return true;
    type = RtClassAncestor(session, group, type);
  }
  return false;
}

}  // namespace

extern "C" __declspec(dllexport) unsigned char __cdecl helper_CanFunctionDeployAsWebServiceMethod(
    SyIdeContext* context, uint32_t classHandle, uint32_t script, int isEvent, int isExternal,
    const RtPrototypeArg* args, uint32_t count, const wchar_t* returnType, int* flag) {
  if (flag) *flag = 0;
  if (isEvent || isExternal) return 0;
  RtSession* session = context ? context->session : nullptr;
  if (!session) return 0;
  RtScriptPrototype* prototype = RtGetScriptPrototype(session, classHandle, script);
  const bool inherited = !prototype || Inherited(session, classHandle, prototype->name);
  if (prototype) RtSessionFree(session, prototype);
  if (inherited) return 0;
  for (uint32_t i = 0; i < count; ++i)
    if (!args || !TypePasses(args[i].type)) return 0;
  return returnType && *returnType && !TypePasses(returnType) ? 0 : 1;
}
