// The painter's control site: the IROIControlSite an OLE object of the layout calls to reach
// the canvas gob that shows it (invalidation, change notices, in-place activation, border
// space, the layout view's windows and the gob's rectangle in them).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxroicontrolsite.h"

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// The control record's flag byte bit an OLE object sets when its object changed.
#define GV_OLE_OBJECT_CHANGED 0x80

// A new site for the OLE gob of the painter, its count 0 (the first AddRef holds it; the
// last Release deletes it). Null when out of memory or without a context or gob.
IROIControlSite* pgvCreateControlSite(GvPainterContext* context, KXDrawGob* gob);
