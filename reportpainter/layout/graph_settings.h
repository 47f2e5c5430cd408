// The settings of a report's graph handed to the graph of its gob.
#pragma once

#include "canvas/kxdraw.h"
#include "gvengine/gve_walk.h"
#include "layout/painter_context.h"

// Applies the walk item's graph settings (type, title, colours, 3D values, sorts, legend and
// every axis setting the report gives) to the graph of the gob.
void pgvApplyGraphSettings(GvPainterContext* context, GveWalk* walk, int item, KXDrawGob* gob, int engineType);
// The graph's values of the report's codes.
int pgvGraphLineStyle(int code);    // 0->5, 2->1, 3->2, 4->3, 5->4, other 0
int pgvGraphTick(int code);         // 1->0, 2->1, 4->3, other 2
int pgvGraphScaleType(int code);    // 2->1, 3->2, other 0
int pgvGraphScaleValue(int code);   // 2->1, 3->2, 4->3, other 0
int pgvGraphRoundToUnit(int code);  // 1, 2, 4, 5, 6, 7 kept, other 0
int pgvGraphLegend(int code);       // 0-3 kept, other 4
