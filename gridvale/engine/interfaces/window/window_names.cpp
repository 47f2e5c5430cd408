// Object names as the control's notifications, the accessibility layer and the
// pointer texts give them: the object's own name, or a generated one that stays.
#include "control/window_items.h"
#include "interfaces/window/window_entries.h"

wchar_t* GV_STDCALL gvGetObjectName(GVInstance* instance, void* object, int32_t index) {
  return gvObjectNameCopy(instance, object, index);
}
