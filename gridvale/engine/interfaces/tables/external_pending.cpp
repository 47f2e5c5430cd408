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

// ---- loaders ----

int32_t GV_STDCALL gvExtCreateFromLibrary(GVExternal*, const wchar_t* const*, int32_t,
                                          const wchar_t*, void*, GVInstance** outInstance) {
  Put<GVInstance*>(outInstance, nullptr);
  return 1;
}

int32_t GV_STDCALL gvExtSaveIntoLibrary(GVExternal*, GVInstance*, const wchar_t*,
                                        const wchar_t*) {
  return 0;
}

int32_t GV_STDCALL gvExtListReportReferences(GVExternal*, void*, void*, const wchar_t*,
                                             const wchar_t*, void** outList) {
  Put<void*>(outList, nullptr);
  return 1;
}

int32_t GV_STDCALL gvExtSubstituteSqlArguments(GVExternal*, void*, const wchar_t*, void*,
                                               const void*, int32_t* outStatus,
                                               wchar_t** outText) {
  Put<wchar_t*>(outText, nullptr);
  Put(outStatus, -2);
  return 1;
}

int32_t GV_STDCALL gvExtGetFunctionPrototypeListLength(GVExternal*, int32_t,
                                                       int32_t* outLength) {
  if (!outLength) return 0;
  *outLength = 0;
  return 1;
}

int32_t GV_STDCALL gvExtGetFunctionPrototypeList(GVExternal*, int32_t, wchar_t* buffer,
                                                 int32_t bufferLength) {
  if (!buffer || bufferLength < 1) return 0;
  buffer[0] = 0;
  return 1;
}

int32_t GV_STDCALL gvExtVerifyFilter(GVExternal*, GVInstance* instance, const wchar_t* text,
                                     int32_t* outValid, wchar_t* errorBuffer, int32_t) {
  if (!gvExtLive(instance) || !text || !outValid) return 0;
  *outValid = 0;
  if (errorBuffer) errorBuffer[0] = 0;
  return 1;
}

// ---- window entry points ----

int32_t GV_STDCALL gvExtSetOwnerValue(GVExternal*, HWND, GVInstance*, int32_t) { return 0; }

int32_t GV_STDCALL gvExtSetNotifyWords(GVExternal*, HWND, GVInstance*, int32_t, int32_t) {
  return 1;
}

int32_t GV_STDCALL gvExtSetLibraryList(GVExternal*, GVInstance*, const wchar_t* const*,
                                       int32_t) {
  return 0;
}

int32_t GV_STDCALL gvExtSetRightToLeft(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtQueryModeAllowed(GVExternal*, const wchar_t*, int32_t* outFlag) {
  Put(outFlag, 0);
  return 1;
}

// ---- report operations ----

int32_t GV_STDCALL gvExtLookupName(GVExternal*, GVInstance*, const wchar_t*,
                                   int32_t* outNumber) {
  Put(outNumber, 0);
  return 1;
}

int32_t GV_STDCALL gvExtGetColumnTextAttributeLength(GVExternal*, GVInstance* instance, int32_t,
                                                     int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtGetColumnTypeCode(GVExternal*, GVInstance* instance, int32_t,
                                          int32_t* outCode) {
  if (!gvExtLive(instance)) return 0;
  Put(outCode, GV_ERR_NOT_BUILT);
  return 1;
}

int32_t GV_STDCALL gvExtGetItemLength(GVExternal*, GVInstance* instance, int32_t, int32_t,
                                      int32_t, int32_t, int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtGetItemLengthByWindow(GVExternal*, HWND window, int32_t, int32_t,
                                              int32_t, int32_t, int32_t* outLength) {
  return Pending(gvExtLiveFromWindow(window), outLength);
}

int32_t GV_STDCALL gvExtGetItemStringLength(GVExternal*, GVInstance* instance, int32_t, int32_t,
                                            int32_t, int32_t, int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtGetItemStringLengthByWindow(GVExternal*, HWND window, int32_t, int32_t,
                                                    int32_t, int32_t, int32_t* outLength) {
  return Pending(gvExtLiveFromWindow(window), outLength);
}

int32_t GV_STDCALL gvExtGetItemStringLengthEx(GVExternal*, GVInstance* instance, int32_t,
                                              int32_t, int32_t, int32_t, int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtGetItemFormattedLength(GVExternal*, GVInstance* instance, int32_t,
                                               int32_t, int32_t, int32_t, int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtGetTextLength(GVExternal*, GVInstance* instance, int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtGetValidateLength(GVExternal*, GVInstance* instance, int32_t,
                                          int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtGetValueLength(GVExternal*, GVInstance* instance, int32_t, int32_t,
                                       int32_t* outLength) {
  return Pending(instance, outLength);
}

int32_t GV_STDCALL gvExtSetReportWordA(GVExternal*, GVInstance* instance, int32_t) {
  return Live(instance);
}

int32_t GV_STDCALL gvExtSetSecondTextOnReportTree(GVExternal*, GVInstance* instance,
                                                  const wchar_t*) {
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

int32_t GV_STDCALL gvExtGetChild(GVExternal*, GVInstance* instance, const wchar_t*,
                                 GVInstance** outChild, HWND* outWindow) {
  Put<GVInstance*>(outChild, nullptr);
  Put<HWND>(outWindow, nullptr);
  return Live(instance);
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

int32_t GV_STDCALL gvExtAcceptCriteriaText(GVExternal*, GVInstance* instance, int32_t, int32_t,
                                           const wchar_t*, int32_t* out) {
  return Pending(instance, out);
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

int32_t GV_STDCALL gvExtGetBandHeight(GVExternal*, GVInstance* instance, const wchar_t*, int32_t,
                                      int32_t* outHeight) {
  if (!gvExtReport(instance)) return 0;
  Put(outHeight, 0);
  return 1;
}

int32_t GV_STDCALL gvExtGetRowExtraHeight(GVExternal*, GVInstance* instance, int32_t,
                                          int32_t* outHeight) {
  return Pending(instance, outHeight);
}

int32_t GV_STDCALL gvExtIsEmptyLayout(GVExternal*, GVInstance* instance, int32_t* outFlag) {
  return Pending(instance, outFlag);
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
