// The insert tool: a click on the canvas with a control kind chosen makes that control at
// the mouse-down point with its default size, attributes and name, selects it and hands it
// to the undo manager.
#pragma once

#include <windows.h>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// The canvas's click (notification 1) with the context's insert tool. Nothing without a
// report or with Ctrl held; the pointer tool with Shift makes another control of the last
// inserted kind without selecting it. A click below the last band beeps and makes nothing
// (graphs and OLE objects lie on the foreground layer there). An insertion that made
// nothing records no undo and publishes nothing. 0.
int pgvOnCanvasClick(GvPainterContext* context);

// Makes a control of the insert kind at the logical point in the band (null: the foreground
// layer for graphs and OLE objects): the new gob, or null when nothing was made.
KXDrawGob* pgvInsertControl(GvPainterContext* context, int tool, KXDrawBand* band, int32_t x, int32_t y);
