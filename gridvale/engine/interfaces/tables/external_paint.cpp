// External slot 84: a host paints a report control into a device context of its own
// (a printer band, a bitmap), at the size of the rectangle it gives.
#include <windows.h>

#include "control/control_object.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "interfaces/tables/external_slots_internal.h"
#include "layout/page_layout.h"
#include "model/gridvale.h"

int32_t GV_STDCALL gvExtPaintToDevice(GVExternal*, GVInstance* instance, HDC dc, const RECT* rect) {
  GVInstance* live = gvExtLive(instance);
  if (!live) return 0;
  GVGridvaleCtrl* control = nullptr;
  if (!dc || !rect || !gvControlOfInstance(live, &control) || !control || !live->report) return 1;
  return gvExtRun(live, 1, [&]() -> int32_t {
    // The rectangle's size is the report's for the time of the call.
    GVLayoutState* state = gvLayoutState(live);
    const int16_t oldWidth = state ? state->displayWidth : 0, oldHeight = state ? state->displayHeight : 0;
    const uint32_t oldMode = live->modeFlags;
    live->report->SetDisplaySize(rect->right - rect->left, rect->bottom - rect->top);
    live->modeFlags &= ~GV_LAYOUT_MODE_ROW_HEIGHTS;
    control->Paint(dc, rect);
    if (gvIsKnownInstance(live)) {
      live->modeFlags = (live->modeFlags & ~GV_LAYOUT_MODE_ROW_HEIGHTS) | (oldMode & GV_LAYOUT_MODE_ROW_HEIGHTS);
      live->report->SetDisplaySize(oldWidth, oldHeight);
    }
    return 1;
  });
}
