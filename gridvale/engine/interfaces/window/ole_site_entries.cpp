// The host entry point that gives an `ole(` gob's control the site its requests go to: a
// host that shows the report's object in a window of its own (the report painter) answers
// the object's questions itself.
#include <windows.h>

#include <wchar.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "gobs/gob_ole_control.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "ole/control_site.h"
#include "ole/ole_control.h"
#include "interfaces/window/named_ole_gob.h"

extern "C" {

// The control of the gob named `object` (made when missing) holds `site` in place of the
// one it held; a null site leaves it without one. 0, -1 for no such gob, or the
// container's code when the control cannot be made.
int32_t GV_STDCALL gvOleSetControlSite(GVInstance* instance, const wchar_t* object, IROIControlSite* site) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    int32_t code = 0;
    KXOLECONTROL* control = gvOleGobEnsureControl(gob, &code);
    if (!control) return code ? code : -1;
    control->SetSite(site);
    return 0;
  });
}

// Whether the gob's object changed since it was last loaded or saved (its storage
// persistence says it is dirty): 1, 0 when it did not or the gob holds no object, -1 for no
// such gob.
int32_t GV_STDCALL gvOleObjectChanged(GVInstance* instance, const wchar_t* object) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    KXOLECONTROL* control = gvOleGobControl(gob);
    IPersistStorage* persist = nullptr;
    if (!control || !control->object ||
        FAILED(control->object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) || !persist)
      return 0;
    const HRESULT dirty = persist->IsDirty();
    persist->Release();
    return dirty == S_OK ? 1 : 0;
  });
}

}  // extern "C"
