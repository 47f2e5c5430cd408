// The information exports of kxwsgen: handles over the object and function model for
// script callers, the defaults of a new web-service project, the outside libraries a
// target's external functions name, and the deployability rule for the development core.
// A handle is a record's address as a 32-bit value; handles and indexes are not checked.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "mg_model_exports.h"
#include "mg_target_helpers.h"
#include "model/ws_exports.h"
#include "model/ws_model.h"

using kxmg::FromHandle;
using kxmg::ToHandle;

// Gives script callers access to the model by plain integers and passes the remaining requests on
// to shared helpers or to the rule. A caller first builds a root, then steps by index from root to
// library, object and function, and reads settings from the last two. The handles point into the
// vectors of the model, so they hold only until the root is released or a vector is resized.
extern "C" uint32_t __stdcall HelperInitNVOsInfoFunc() { return ToHandle(BuildNVOsInfo(SyGetIdeContext())); }

// Deletes the whole tree, so every library, object and function handle taken from this root ends
// with it.
extern "C" void __stdcall HelperUnInitNVOsInfoFunc(uint32_t root) { FreeNVOsInfo(FromHandle<NVOsInfo>(root)); }

// The index starts at 0 and must stay below HelperGetKXLCount for the same root.
extern "C" uint32_t __stdcall HelperGetKXLHandle(uint32_t root, int32_t index) {
  return ToHandle(&FromHandle<NVOsInfo>(root)->kxls[index]);
}

extern "C" uint32_t __stdcall HelperGetNVOHandle(uint32_t library, int32_t index) {
  return ToHandle(&FromHandle<KXLInfo>(library)->nvos[index]);
}

// The index counts the functions the build kept, not the scripts of the class, since those refused
// by the rule have no record.
extern "C" uint32_t __stdcall HelperGetFuncHandle(uint32_t object, int32_t index) {
  return ToHandle(&FromHandle<NVOInfo>(object)->funcs[index]);
}

extern "C" int32_t __stdcall HelperGetKXLCount(uint32_t root) { return FromHandle<NVOsInfo>(root)->kxlCount; }

extern "C" int __stdcall helper_get_kxl_info(RtCallContext* call, int) { return kxmg::HelperGetKxlInfo<KXLInfo>(call); }

extern "C" int __stdcall helper_get_nvo_info(RtCallContext* call, int) { return kxmg::HelperGetNvoInfo<NVOInfo>(call); }

extern "C" int __stdcall helper_get_func_info(RtCallContext* call, int) {
  return kxmg::HelperGetFuncInfo<FuncInfo>(call);
}

extern "C" int __stdcall helper_get_project_default_values(RtCallContext* call, int count) {
  return kxmg::HelperGetProjectDefaultValues(call, count);
}

// The builder is passed as a function, so the shared helper produces this module's own kind of
// model.
extern "C" int __stdcall helper_init_target_nvos_info_func(RtCallContext* call, int) {
  return kxmg::HelperInitTargetNvosInfo(call, &BuildNVOsInfo);
}

extern "C" int __stdcall helper_get_dlls(RtCallContext* call, int count) { return kxmg::HelperGetDlls(call, count); }

// Uses the cdecl convention, unlike the stdcall exports around it, so callers must declare it that
// way. A flag that is given becomes 1 only when the function is deployable and returns any under a
// target that allows it, otherwise 0.
extern "C" int __cdecl helper_CanFunctionDeployAsWebServiceMethod(SyIdeContext* context, uint32_t classHandle,
                                                                  uint32_t script, int32_t access,
                                                                  const wchar_t* externalLibrary,
                                                                  const RtPrototypeArg* args, uint32_t argCount,
                                                                  const wchar_t* returnType, uint8_t* flag) {
  return CanFunctionDeployAsWebServiceMethod(context, classHandle, script, access, externalLibrary, args, argCount,
                                             returnType, flag)
             ? 1
             : 0;
}

namespace {

// Room counts characters including the terminator. With room 5, the text Service is cut to Serv
// and the zero goes to position 4.
void CopyCut(const CKX_String& from, wchar_t* to, int room) {
  // Must come before the subtraction below: room 0 would give -1, which becomes a huge size once
  // converted.
  if (!to || room <= 0) return;
  const wchar_t* text = kxmg::ModelText(from);
  const size_t n = std::min<size_t>(std::wcslen(text), static_cast<size_t>(room - 1));
  std::wmemcpy(to, text, n);
  to[n] = 0;
}

}  // namespace

extern "C" void __stdcall HelperGetNVOServiceNames(uint32_t object, wchar_t* name, int nameRoom, wchar_t* space,
                                                   int spaceRoom) {
  const NVOInfo* o = FromHandle<NVOInfo>(object);
  // Each buffer is handled separately, so a caller may pass null for one it does not want.
  CopyCut(o->webServiceName, name, nameRoom);
  CopyCut(o->targetNamespace, space, spaceRoom);
}

extern "C" void __stdcall HelperGetFuncSettings(uint32_t function, wchar_t* message, int room, int* selected,
                                                int* needsBinding) {
  const FuncInfo* f = FromHandle<FuncInfo>(function);
  CopyCut(f->messageName, message, room);
  // Reports the stored selection, not the working copy in editSelected.
  if (selected) *selected = f->selected;
  if (needsBinding) *needsBinding = f->needsBinding;
}
