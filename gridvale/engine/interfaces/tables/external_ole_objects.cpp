// External slots over the report's OLE objects: the report's blob-cell manager (slot 31)
// and a verb for the report's active object (slot 32).
#include <windows.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/blob_cells.h"
#include "gobs/gob_ole_control.h"
#include "gobs/ole_object_site.h"
#include "interfaces/tables/external_slots_internal.h"
#include "ole/ole_control.h"

int32_t GV_STDCALL gvExtGetOleManager(GVExternal*, HWND window, void** out) {
  // Without a report the out value is left as it was.
  GVInstance* instance = gvExtLiveFromWindow(window);
  if (!instance) return 0;
  GVBlobCellManager* manager = nullptr;
  try {
    manager = gvBlobCellManager(instance, true);
  } catch (...) {
    return 0;  // no memory for it
  }
  if (out) *out = manager;
  return manager ? 1 : 0;
}

// The argument is a verb for the report's active object: the UI-active object of an
// `ole(` gob, else the table-blob cell whose object last ran a verb.
int32_t GV_STDCALL gvExtOleActiveObjectCommand(GVExternal*, HWND window, int32_t argument) {
  GVInstance* instance = gvExtLiveFromWindow(window);
  if (!instance) return 1;
  if (GVOleGobRecord* record = gvOleUIActiveGob(instance)) {
    if (KXOLECONTROL* control = gvOleGobControl(record)) {
      KXOLEVERBREQUEST request = {6, static_cast<int16_t>(argument), gvOleSiteReportWindow(instance), {}, nullptr};
      control->DoVerb(&request);
    }
    return 1;
  }
  try {
    gvBlobCellCommand(instance, argument);
  } catch (...) {
  }
  return 1;
}
