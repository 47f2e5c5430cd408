// The control site of an `ole(` gob's control (KXROIControlSite_GVG): what the control
// reports repaints the report, and it answers the report's windows, its run mode and
// whether the object opens in place. The calls about in-place frames, menus and border
// space are answered E_NOTIMPL with the failure flag clear, so the control keeps its
// defaults; the ambient colours and alignment are not served (flag set).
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
