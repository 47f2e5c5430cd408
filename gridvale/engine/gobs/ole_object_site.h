// The control site of an `ole(` gob's control (KXROIControlSite_GVG): what the control
// reports repaints the report, and it answers the report's windows, its run mode and
// whether the object opens in place. For in-place activation it gives the frame window
// (the report's parent), its client area as the frame border, border space between the
// report window and the parent's client edges, the object's position and clip
// rectangles, and keeps the frame menu; UI activation and deactivation and the frame menu
// are told to the host (notifications 2342-2345). The ambient colours and alignment are
// not served (flag set); the design mode is the report's (run mode unless the host set
// design mode). The site records the report's UI-active object while the object is
// UI-active in place, in the report's in-place frame record, which the host shares: there
// it may ask for the top-level frame, name the window that makes room for the object's
// tools and hand pop-ups of its own menu to the object's shared menu.
#pragma once

#include "gobs/gob_embedded.h"
#include "gvnetengine/gvnetengine.h"
#include "ole/control_site.h"

struct GVInstance;

// A new site over the gob with no reference taken: the control's SetSite takes the first,
// and the last Release deletes it. Null when memory is exhausted.
IROIControlSite* gvNewOleObjectSite(GVOleGobRecord* record);
// The window a site of this instance reports: the report window, the parent report's
// for a nested child shown inside it; null without a window.
HWND gvOleSiteReportWindow(GVInstance* instance);

// The report's UI-active OLE object: the gob whose object the site saw UI-activate, until
// it leaves in-place activation or the report ends it; null for none.
GVOleGobRecord* gvOleUIActiveGob(GVInstance* instance);

// Ends the UI activation of the report's active OLE object: 1 done or nothing to end; 0
// when there is no UI-active object, or when the object is busy, in which case message
// 1360 (wparam the window, lparam `data`) is posted for a later try unless `noRetry`.
int32_t gvOleUIDeactivate(HWND window, int32_t noRetry, void* data);
// Fits the active object's window to its parent's client area: 1.
int32_t gvOleFitActiveObject(HWND window);

// The report's in-place frame record, made when it has none (see GVInPlaceFrameRecord);
// null without an instance. gvOleForgetInPlace drops it with the report.
GVInPlaceFrameRecord* gvOleInPlaceFrame(GVInstance* instance);
void gvOleForgetInPlace(GVInstance* instance);
// Design mode (1) or run mode (0) for the report's objects: the site's design mode
// answers it, and each ActiveX control of the report takes it and hears the ambient user
// mode change. 0.
int32_t gvOleSetDesignMode(GVInstance* instance, int32_t on);
// The report window was activated (nonzero) or deactivated: with a UI-active object the
// object hears its frame's activation, and the host 2354 or 2353.
void gvOleFrameActivate(GVInstance* instance, int32_t active);
