// The host entry points of an `ole(` gob's container options: what paste and drop may
// make, the display type and the link update mode, stored with the gob and passed to the
// gob's control when it has one.
#include <windows.h>

#include <wchar.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "gobs/gob_ole_control.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "ole/ole_control.h"
#include "interfaces/window/named_ole_gob.h"

namespace {

enum class Option { kContents, kDisplay, kLink };

int32_t setOption(GVInstance* instance, const wchar_t* object, Option option, int32_t value) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    KXOLECONTROL* control = gvOleGobControl(gob);
    switch (option) {
      case Option::kContents:
        gob->contentsAllowed = value;
        return control ? control->SetContentsAllowed(value) : 0;
      case Option::kDisplay:
        gob->displayType = value;
        return control ? control->SetDisplayType(value) : 0;
      default:
        gob->linkUpdateOptions = value;
        return control ? control->SetLinkUpdate(value) : 0;
    }
  });
}

}  // namespace

extern "C" {

int32_t GV_STDCALL gvOleSetContentsAllowed(GVInstance* instance, const wchar_t* object, int32_t value) {
  return setOption(instance, object, Option::kContents, value);
}

int32_t GV_STDCALL gvOleSetDisplayType(GVInstance* instance, const wchar_t* object, int32_t value) {
  return setOption(instance, object, Option::kDisplay, value);
}

int32_t GV_STDCALL gvOleSetLinkUpdate(GVInstance* instance, const wchar_t* object, int32_t value) {
  return setOption(instance, object, Option::kLink, value);
}

}  // extern "C"
