// The control site of an `ole(` gob's control (KXROIControlSite_GVG): what the control
// reports repaints the report, and it answers the report's windows, its run mode and
// whether the object opens in place. For in-place activation it gives the frame window
// (the report's parent), its client area as the frame border, border space between the
// report window and the parent's client edges, the object's position and clip
// rectangles, and keeps the frame menu; UI activation and deactivation and the frame menu
// are told to the host (notifications 2342-2345). The ambient colours and alignment are
// not served (flag set). The site records the report's UI-active object while the
// object is UI-active in place.
#pragma once

#include "gobs/gob_embedded.h"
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
