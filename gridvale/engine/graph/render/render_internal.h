// The renderers behind the dispatch, one per graph type family, and the axis
// operations they share. Each takes the laid-out graph and creates draw objects in
// its drawing coordinates; 0 done, 1 nothing to draw, -1 no categories, -2 no series.
#pragma once

#include <stdint.h>

#include "graph/render/render_geometry_internal.h"

int32_t BuildColumnGraph2D(BGRGRAPH* graph);
int32_t BuildBarGraph2D(BGRGRAPH* graph);
int32_t BuildStackedColumnGraph2D(BGRGRAPH* graph);
int32_t BuildStackedBarGraph2D(BGRGRAPH* graph);
int32_t BuildColumnGraph3D(BGRGRAPH* graph);
int32_t BuildBarGraph3D(BGRGRAPH* graph);

// Pass 0 the line series of a line graph, pass 1 the overlay series of area and column graphs.
int32_t BuildLineGraph2D(BGRGRAPH* graph, int32_t overlayPass);
int32_t BuildLineGraph3D(BGRGRAPH* graph, int32_t overlayPass);
int32_t BuildBarOverlay2D(BGRGRAPH* graph);
int32_t BuildBarOverlay3D(BGRGRAPH* graph);

int32_t BuildAreaGraph2D(BGRGRAPH* graph);
int32_t BuildAreaGraph3D(BGRGRAPH* graph);
int32_t BuildScatterGraph(BGRGRAPH* graph);

// The plot as the axis operations take it, and the depth round(plot width x depth).
struct BGRAXISFRAME {
  int32_t left, right, bottom, top, depth;
};
BGRAXISFRAME bgrAxisFrame(const BGRGRAPH* graph);

// Walls and frames of three-dimensional graphs, drawn before the series.
int32_t BuildVerticalAxisWall(BGRAXIS* axis, const BGRAXISFRAME& frame);
int32_t BuildFloor(BGRAXIS* axis, const BGRAXISFRAME& frame);
int32_t BuildBackWall(BGRAXIS* seriesAxis, const BGRAXISFRAME& frame);
int32_t BuildSeriesGridLines(BGRAXIS* seriesAxis, const BGRAXISFRAME& frame, double depth);
// The labels of an axis with its lines, grid lines and ticks.
int32_t BuildVerticalAxis(BGRAXIS* axis, const BGRAXISFRAME& frame);
int32_t BuildHorizontalAxis(BGRAXIS* axis, const BGRAXISFRAME& frame);
int32_t BuildSeriesAxis(BGRAXIS* seriesAxis, const BGRAXISFRAME& frame);
