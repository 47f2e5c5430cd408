// The information exports both managed generators answer alike over their own object and
// function model: a handle is a record's address as a 32-bit value (the caller's to keep
// valid), and the script-callable functions read a library's, an object's or a function's
// fields back into the caller's references. The record types are each generator's own
// (KXLInfo, NVOInfo, FuncInfo, NVOsInfo); they share the fields these functions read.
#pragma once

#include <stdint.h>

#include "kxruntime/rt_call.h"
#include "kxsystem.h"
#include "mg_target_helpers.h"

namespace kxmg {

template <class T>
T* FromHandle(uint32_t handle) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(handle));
}
template <class T>
uint32_t ToHandle(T* record) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

// helper_get_kxl_info: (library handle, ref path, ref object count) -> a null integer; the
// references stay as they are for a null handle.
template <class Library>
int HelperGetKxlInfo(RtCallContext* call) {
  const Library* l = FromHandle<Library>(RtArgULong(call, nullptr));
  RtValue* path = RtArgRef(call);
  RtValue* count = RtArgRef(call);
  if (l) {
    RtSetRefString(call, path, ModelText(l->libraryName), 0);
    RtSetRefInt(call, count, static_cast<int16_t>(l->nvoCount));
  }
  ReturnNullInteger(call);
  return 1;
}

// helper_get_nvo_info: (object handle, ref name, ref function count) -> a null integer.
template <class Object>
int HelperGetNvoInfo(RtCallContext* call) {
  const Object* o = FromHandle<Object>(RtArgULong(call, nullptr));
  RtValue* name = RtArgRef(call);
  RtValue* count = RtArgRef(call);
  if (o) {
    RtSetRefString(call, name, ModelText(o->name), 0);
    RtSetRefInt(call, count, static_cast<int16_t>(o->funcCount));
  }
  ReturnNullInteger(call);
  return 1;
}

// helper_get_func_info: (function handle, ref name, ref prototype, ref signature, ref
// inherited) -> a null integer.
template <class Function>
int HelperGetFuncInfo(RtCallContext* call) {
  const Function* f = FromHandle<Function>(RtArgULong(call, nullptr));
  RtValue* name = RtArgRef(call);
  RtValue* prototype = RtArgRef(call);
  RtValue* signature = RtArgRef(call);
  RtValue* inherited = RtArgRef(call);
  if (f) {
    RtSetRefString(call, name, ModelText(f->name), 0);
    RtSetRefString(call, prototype, ModelText(f->prototype), 0);
    RtSetRefString(call, signature, ModelText(f->signature), 0);
    RtSetRefBoolean(call, inherited, f->inherited);
  }
  ReturnNullInteger(call);
  return 1;
}

// helper_init_target_nvos_info_func: (target file, ref root handle) -> a null integer with
// the handle of the model `build` makes over the file's run-time context; the integer 0 when
// the file has no run-time context (see TargetContext).
template <class Model>
int HelperInitTargetNvosInfo(RtCallContext* call, Model* (*build)(SyIdeContext*)) {
  const wchar_t* file = RtArgString(call, nullptr);
  RtValue* root = RtArgRef(call);
  SyIdeContext* context = TargetContext(file);
  if (!context) {
    ReturnInteger(call, 0);
    return 1;
  }
  RtSetRefLong(call, root, static_cast<int32_t>(ToHandle(build(context))));
  ReturnNullInteger(call);
  return 1;
}

}  // namespace kxmg
