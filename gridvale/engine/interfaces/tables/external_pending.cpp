// External slots that forward to report operations, window entry points and loaders
// still being written: until those land they keep their null-handle rules and report
// that nothing was done (GV_ERR_NOT_BUILT in a code or length).
#include <windows.h>

#include "interfaces/tables/external_slots_internal.h"

namespace {

template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

int32_t Pending(GVInstance* instance, int32_t* out) {
  Put(out, GV_ERR_NOT_BUILT);
  return gvExtLive(instance) ? 1 : 0;
}

int32_t Live(GVInstance* instance) { return gvExtLive(instance) ? 1 : 0; }

}  // namespace

int32_t GV_STDCALL gvExtQueryModeAllowed(GVExternal*, const wchar_t*, int32_t* outFlag) {
  Put(outFlag, 0);
  return 1;
}

// ---- report operations ----

int32_t GV_STDCALL gvExtSetReportWordA(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtGetGraphOption(GVExternal*, GVInstance* instance, const wchar_t*,
                                       int32_t* outFlag, int32_t* outStatus) {
  if (!gvExtLive(instance)) {
    Put(outStatus, GV_ERR_NO_INSTANCE);
    return 0;
  }
  Put(outFlag, 0);
  Put(outStatus, GV_ERR_NOT_REPORT);
  return 1;
}

int32_t GV_STDCALL gvExtExpressionDialog(GVExternal*, GVInstance* instance, HWND, int32_t,
                                         int32_t, wchar_t**, int32_t* outStatus) {
  if (!gvExtLive(instance)) return 0;
  Put(outStatus, GV_ERR_CANCELLED);
  return 1;
}

int32_t GV_STDCALL gvExtSetReportWordB(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtSetReportWordC(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtSetExternalFunctionContext(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtGetNestedReportChild(GVExternal*, GVInstance*, const wchar_t*, int32_t,
                                             GVInstance** outChild, HWND* outWindow) {
  Put<GVInstance*>(outChild, nullptr);
  Put<HWND>(outWindow, nullptr);
  return 0;
}

int32_t GV_STDCALL gvExtReleaseNestedChild(GVExternal*, int32_t, GVInstance*, int32_t) {
  return 1;
}

int32_t GV_STDCALL gvExtSetRetrieveHook(GVExternal*, GVInstance* instance, void*) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtPrepareCriteriaReport(GVExternal*, GVInstance* instance, GVInstance*) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtCopyDataText(GVExternal*, void*, GVInstance* source) {
  return Live(source);
}

int32_t GV_STDCALL gvExtQueryCriteriaText(GVExternal*, GVInstance* instance, wchar_t** outText,
                                          int32_t, int32_t, int32_t* out) {
  Put<wchar_t*>(outText, nullptr);
  return Pending(instance, out);
}

int32_t GV_STDCALL gvExtCountCursorColumns(GVExternal*, GVInstance* instance, int16_t* outCount) {
  if (!gvExtLive(instance)) return 0;
  Put<int16_t>(outCount, 0);
  return 1;
}

int32_t GV_STDCALL gvExtListCursorColumnWindows(GVExternal*, GVInstance* instance, HWND*) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtListCursorColumnIds(GVExternal*, GVInstance* instance, int32_t*) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtClearReportWordD(GVExternal*, GVInstance* instance) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtGetReportWordD(GVExternal*, GVInstance* instance, int32_t*) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtSetControlWordA(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtSetReportWordE(GVExternal*, GVInstance* instance) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtSetControlWordB(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}
