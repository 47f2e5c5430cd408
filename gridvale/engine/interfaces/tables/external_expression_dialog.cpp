// The external slot of the expression dialog, which the control object shows.
#include <windows.h>

#include "control/control_object.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "interfaces/tables/external_slots_internal.h"

namespace {

template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

}  // namespace

// The control's "Modify Expression" dialog with (owner, caption, text, empty allowed):
// the host asked for it, so it shows even while the report suppresses its own dialogs.
int32_t GV_STDCALL gvExtExpressionDialog(GVExternal*, GVInstance* instance, HWND owner, int32_t value,
                                         int32_t secondValue, wchar_t** expression, int32_t* outStatus) {
  if (!gvExtLive(instance)) return 0;
  Put(outStatus, GV_ERR_CANCELLED);
  GVGridvaleCtrl* control = nullptr;
  if (!expression || !gvControlOfInstance(instance, &control)) return 1;
  return gvExtRun(instance, 1, [&] {
    const uint32_t saved = instance->modeFlags & GV_MODE_NOUSERPROMPT;
    instance->modeFlags &= ~GV_MODE_NOUSERPROMPT;
    const int result = control->ModifyExpressionDialog(
        owner, reinterpret_cast<const wchar_t*>(static_cast<intptr_t>(value)), expression, secondValue);
    if (gvIsKnownInstance(instance)) instance->modeFlags |= saved;
    Put(outStatus, result > 0 ? 0 : GV_ERR_CANCELLED);
    return 1;
  });
}
