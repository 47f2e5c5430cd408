// The painter's control site of an OLE gob's object (KXROIControlSite_GVG): the object's
// container talks back to the painter through it, and the site maps every request onto
// the canvas gob that shows the object (its area, its place, the in-place state of the
// painter, the layout view's windows and the frame's menu).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "roi_control_site.h"

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// The record's flag byte of an OLE control: its object changed since it was loaded.
#define GV_OLE_OBJECT_CHANGED 0x80
// The presentation style whose report is one OLE object (its gob follows the report).
#define GV_STYLE_OLE 6

// The painter's site for the object of `gob`: reference count 0 (the object's control
// takes the first one), deleted by its last Release. Null without memory.
struct KXROIControlSite_GVG : IROIControlSite {
  LONG refs;
  KXDrawGob* gob;
  GvPainterContext* context;
};
IROIControlSite* pgvNewOleControlSite(GvPainterContext* context, KXDrawGob* gob);

// The gob's rectangle in the layout view's client pixels.
RECT pgvOleGobViewRect(GvPainterContext* context, KXDrawGob* gob);
