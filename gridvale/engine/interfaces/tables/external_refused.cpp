// External slots the engine answers without carrying out their operation: OLE,
// crosstab definitions and the graph option. Each keeps its argument
// count and its null-handle rule; a result argument gets GV_ERR_NOT_BUILT, a null
// text, window or block, and a slot whose return is the operation's outcome reports
// that nothing was done. The client-script library slot writes the library.
#include <windows.h>

#include "html/script_library.h"
#include "interfaces/tables/external_slots_internal.h"

namespace {

template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

// 1 for a live instance, 0 (with the null code stored) otherwise.
int32_t Stored(GVInstance* instance, int32_t* out, int32_t value) {
  if (!gvExtLive(instance)) {
    Put(out, kGvExtNoInstance);
    return 0;
  }
  Put(out, value);
  return 1;
}

}  // namespace

// ---- OLE ----

int32_t GV_STDCALL gvExtGetOleManager(GVExternal*, HWND window, void** out) {
  if (!gvExtLiveFromWindow(window)) return 0;
  Put<void*>(out, nullptr);
  return 1;
}

int32_t GV_STDCALL gvExtOleActiveObjectCommand(GVExternal*, HWND, int32_t) { return 1; }

int32_t GV_STDCALL gvExtOleUIDeactivate(GVExternal*, HWND, int32_t, void*, int32_t* out) {
  Put(out, GV_ERR_NOT_BUILT);
  return 1;
}

int32_t GV_STDCALL gvExtOleFitActiveObject(GVExternal*, HWND) { return 1; }

int32_t GV_STDCALL gvExtGetCrosstabDefinition(GVExternal*, GVInstance* instance, wchar_t*** outList1,
                                              int32_t* outCount1, wchar_t*** outList2, int32_t* outCount2,
                                              wchar_t*** outList3, int32_t* outCount3, wchar_t*** outList4,
                                              int32_t* outCount4, int32_t* outStatus) {
  for (wchar_t*** list : {outList1, outList2, outList3, outList4}) Put<wchar_t**>(list, nullptr);
  for (int32_t* count : {outCount1, outCount2, outCount3, outCount4}) Put(count, 0);
  return Stored(instance, outStatus, GV_ERR_NOT_BUILT);
}

// ---- import, export and web generation ----

// The library file of the groups in bits 0-3 of `groups` with the options in bits 0-1
// of `options`: the status of gvGenerateScriptLibrary, whose writer this is.
int32_t GV_STDCALL gvExtWriteClientScriptLibrary(GVExternal*, const wchar_t* path, int32_t groups, int32_t options,
                                                 int32_t* outStatus) {
  return gvGenerateScriptLibrary(path, groups & 0xF, options & 0x3, outStatus);
}

// ---- report options ----

int32_t GV_STDCALL gvExtGetGraphOption(GVExternal*, GVInstance* instance, const wchar_t*, int32_t* outFlag,
                                       int32_t* outStatus) {
  if (!gvExtLive(instance)) {
    Put(outStatus, GV_ERR_NO_INSTANCE);
    return 0;
  }
  Put(outFlag, 0);
  Put(outStatus, GV_ERR_NOT_REPORT);
  return 1;
}
