// External slots whose operations do not exist yet: the graph option (no graphs) and the
// expression dialog (no dialogs). They keep their null-handle rules and report that
// nothing was done (GV_ERR_NOT_BUILT in a code, a cancelled dialog).
#include <windows.h>

#include "interfaces/tables/external_slots_internal.h"

namespace {

template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

}  // namespace

// ---- report operations ----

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

