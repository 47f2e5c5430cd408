// The run-time OLE calls on an OLE object control: its container options passed to the
// OLE container of the report that shows it (gvnetengine.dll, reached by its named
// exports, as the process has it loaded).
#pragma once

#include "kxruntime/rt_base.h"

// A run-time OLE object: the engine instance of the report that holds the `ole(` control
// and the control's name in that report.
typedef struct RtOleObject {
  void* instance;
  const wchar_t* control;
} RtOleObject;

// What paste and drop may make (0 embedded, 1 linked, 2 any), the display type (0 icon, 1
// content) and the link update mode (0 automatic, 1 manual): 0, the container's code, or
// -1 for a null object or when the process has no engine.
RTAPI int32_t RtOleSetContentsAllowed(const RtOleObject* object, int32_t value);
RTAPI int32_t RtOleSetDisplayType(const RtOleObject* object, int32_t value);
RTAPI int32_t RtOleSetLinkUpdate(const RtOleObject* object, int32_t value);

// Gives the object's control the host's own control site (an IROIControlSite, which the
// control holds a reference on), so that the object's requests go to that host: 0, the
// container's code, or -1 for a null object or when the process has no engine. A null
// site leaves the control without one.
struct IROIControlSite;
RTAPI int32_t RtOleSetSite(const RtOleObject* object, struct IROIControlSite* site);

// Whether the object changed since it was last loaded or saved: 1, 0 when it did not or
// holds no object, -1 for a null object, an unknown control or when the process has no
// engine.
RTAPI int32_t RtWindowObjectChanged(const RtOleObject* object);

// Tells every option call above (the contents, display and link-update calls: its name
// and value) to `observer` before it is made; null stops that. The observer set before is
// given back.
typedef void (*RtOleCallObserver)(void* data, const wchar_t* call, int32_t value);
RTAPI RtOleCallObserver RtOleSetCallObserver(RtOleCallObserver observer, void* data);
