// The information exports of kxasmgen: handles over the assembly generator's object and
// function model for script callers (the models they build are not pruned), and the two
// exports both managed generators answer alike (a new project's defaults, the outside
// libraries a target's external functions name). A handle is a record's address as a
// 32-bit value, the caller's to keep valid; a null handle or an index outside its records
// gives 0.
#include "model/as_exports.h"

#include <windows.h>

#include <vector>

#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxsystem.h"
#include "mg_target_helpers.h"
#include "model/as_model.h"

namespace {

template <class T>
T* FromHandle(uint32_t handle) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(handle));
}
template <class T>
uint32_t ToHandle(T* record) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

const wchar_t* Text(const CKX_String& s) {
  const wchar_t* t = s.GetText();
  return t ? t : L"";
}

void ReturnNullInteger(RtCallContext* call) {
  RtValue v{};
  v.value.number = 0;
  v.info = RT_INFO_NUMBER | RT_VALUE_NULL;
  v.type = RT_T_INT;
  RtSetReturnValue(call, &v);
}

void ReturnInteger(RtCallContext* call, int32_t n) {
  RtValue v{};
  v.value.number = n;
  v.info = RT_INFO_NUMBER;
  v.type = RT_T_INT;
  RtSetReturnValue(call, &v);
}

}  // namespace

extern "C" uint32_t __stdcall HelperInitNVOsInfoFunc() { return ToHandle(BuildNVOsInfo(SyGetIdeContext())); }

extern "C" void __stdcall HelperUnInitNVOsInfoFunc(uint32_t root) { FreeNVOsInfo(FromHandle<NVOsInfo>(root)); }

// A record of a vector by index: 0 for a null holder or an index outside it (a script's wrong
// index gives 0, which the information functions take as no record, instead of a read past
// the array).
template <class T>
uint32_t At(std::vector<T>* records, int32_t index) {
  if (!records || index < 0 || static_cast<size_t>(index) >= records->size()) return 0;
  return ToHandle(&(*records)[static_cast<size_t>(index)]);
}

extern "C" uint32_t __stdcall HelperGetKXLHandle(uint32_t root, int32_t index) {
  NVOsInfo* model = FromHandle<NVOsInfo>(root);
  return model && index < model->kxlCount ? At(&model->kxls, index) : 0;
}

extern "C" uint32_t __stdcall HelperGetNVOHandle(uint32_t library, int32_t index) {
  KXLInfo* l = FromHandle<KXLInfo>(library);
  return At(l ? &l->nvos : nullptr, index);
}

extern "C" uint32_t __stdcall HelperGetFuncHandle(uint32_t object, int32_t index) {
  NVOInfo* o = FromHandle<NVOInfo>(object);
  return At(o ? &o->funcs : nullptr, index);
}

extern "C" int32_t __stdcall HelperGetKXLCount(uint32_t root) {
  const NVOsInfo* model = FromHandle<NVOsInfo>(root);
  return model ? model->kxlCount : 0;
}

extern "C" int __stdcall helper_get_kxl_info(RtCallContext* call, int) {
  const KXLInfo* l = FromHandle<KXLInfo>(RtArgULong(call, nullptr));
  RtValue* path = RtArgRef(call);
  RtValue* count = RtArgRef(call);
  if (l) {
    RtSetRefString(call, path, Text(l->libraryName), 0);
    RtSetRefInt(call, count, static_cast<int16_t>(l->nvoCount));
  }
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_get_nvo_info(RtCallContext* call, int) {
  const NVOInfo* o = FromHandle<NVOInfo>(RtArgULong(call, nullptr));
  RtValue* name = RtArgRef(call);
  RtValue* count = RtArgRef(call);
  if (o) {
    RtSetRefString(call, name, Text(o->name), 0);
    RtSetRefInt(call, count, static_cast<int16_t>(o->funcCount));
  }
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_get_func_info(RtCallContext* call, int) {
  const FuncInfo* f = FromHandle<FuncInfo>(RtArgULong(call, nullptr));
  RtValue* name = RtArgRef(call);
  RtValue* prototype = RtArgRef(call);
  RtValue* signature = RtArgRef(call);
  RtValue* inherited = RtArgRef(call);
  if (f) {
    RtSetRefString(call, name, Text(f->name), 0);
    RtSetRefString(call, prototype, Text(f->prototype), 0);
    RtSetRefString(call, signature, Text(f->signature), 0);
    RtSetRefBoolean(call, inherited, f->inherited);
  }
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_get_project_default_values(RtCallContext* call, int count) {
  return kxmg::HelperGetProjectDefaultValues(call, count);
}

extern "C" int __stdcall helper_get_dlls(RtCallContext* call, int count) { return kxmg::HelperGetDlls(call, count); }

extern "C" int __stdcall helper_init_target_nvos_info_func(RtCallContext* call, int) {
  const wchar_t* file = RtArgString(call, nullptr);
  RtValue* root = RtArgRef(call);
  SyIdeContext* context = kxmg::TargetContext(file);
  if (!context) {
    ReturnInteger(call, 0);
    return 1;
  }
  RtSetRefLong(call, root, static_cast<int32_t>(ToHandle(BuildNVOsInfo(context))));
  ReturnNullInteger(call);
  return 1;
}
