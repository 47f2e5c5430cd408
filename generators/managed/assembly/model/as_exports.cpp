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
#include "mg_model_exports.h"
#include "mg_target_helpers.h"
#include "model/as_model.h"

using kxmg::FromHandle;
using kxmg::ToHandle;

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

extern "C" int __stdcall helper_get_kxl_info(RtCallContext* call, int) { return kxmg::HelperGetKxlInfo<KXLInfo>(call); }

extern "C" int __stdcall helper_get_nvo_info(RtCallContext* call, int) { return kxmg::HelperGetNvoInfo<NVOInfo>(call); }

extern "C" int __stdcall helper_get_func_info(RtCallContext* call, int) {
  return kxmg::HelperGetFuncInfo<FuncInfo>(call);
}

extern "C" int __stdcall helper_get_project_default_values(RtCallContext* call, int count) {
  return kxmg::HelperGetProjectDefaultValues(call, count);
}

extern "C" int __stdcall helper_get_dlls(RtCallContext* call, int count) { return kxmg::HelperGetDlls(call, count); }

extern "C" int __stdcall helper_init_target_nvos_info_func(RtCallContext* call, int) {
  return kxmg::HelperInitTargetNvosInfo(call, &BuildNVOsInfo);
}
