// The render dispatch: which renderer draws which graph type, and in what order.
#include "graph/render/graph_render.h"

#include "graph/render/render_internal.h"

namespace {

// Picks the Build function for a graph by its kind, its threeD flag and its stacked flag. The
// three entry points share no state beyond the graph and answer 1 for a null one. RenderAxisBodies
// and RenderGraphPlot also need HasAxes, while RenderOverlays needs suppressOverlays to be clear.
// The swap of category and value axes for bar graphs is made both in renderAxes and in
// RenderAxisBodies, so the two must stay in step.
bool isBar(const BGRGRAPH* graph) { return graph->kind == BGR_KIND_BAR; }

// Labels, ticks and grid lines of the series (three-dimensional), horizontal and
// vertical axes; bar graphs have their value axis along the bottom.
void renderAxes(BGRGRAPH* graph) {
  const BGRAXISFRAME frame = bgrAxisFrame(graph);
  if (graph->threeD) BuildSeriesAxis(graph->seriesAxis, frame);
  BuildHorizontalAxis(isBar(graph) ? graph->valueAxis : graph->categoryAxis, frame);
  BuildVerticalAxis(isBar(graph) ? graph->categoryAxis : graph->valueAxis, frame);
}

// The threeD test comes before the stacked one, so a stacked bar graph in three dimensions goes to
// BuildBarGraph3D. The 0 given to the line renderers is overlayPass, which RenderOverlays sets to
// 1.
int32_t renderSeries(BGRGRAPH* graph) {
  switch (graph->kind) {
    case BGR_KIND_AREA:
      return graph->threeD ? BuildAreaGraph3D(graph) : BuildAreaGraph2D(graph);
    case BGR_KIND_BAR:
      if (graph->threeD) return BuildBarGraph3D(graph);
      return graph->stacked ? BuildStackedBarGraph2D(graph) : BuildBarGraph2D(graph);
    case BGR_KIND_COLUMN:
      if (graph->threeD) return BuildColumnGraph3D(graph);
      return graph->stacked ? BuildStackedColumnGraph2D(graph) : BuildColumnGraph2D(graph);
    case BGR_KIND_LINE:
      return graph->threeD ? BuildLineGraph3D(graph, 0) : BuildLineGraph2D(graph, 0);
    case BGR_KIND_SCATTER:
      return BuildScatterGraph(graph);
    default:
      return 1;
  }
}

}  // namespace

int32_t RenderAxisBodies(BGRGRAPH* graph) {
  if (!graph || !graph->HasAxes()) return 1;
  const BGRAXISFRAME frame = bgrAxisFrame(graph);
  BuildBackWall(graph->seriesAxis, frame);
  if (isBar(graph)) {
    BuildVerticalAxisWall(graph->categoryAxis, frame);
    BuildFloor(graph->valueAxis, frame);
  } else {
    BuildFloor(graph->categoryAxis, frame);
    BuildVerticalAxisWall(graph->valueAxis, frame);
  }
  BuildSeriesGridLines(graph->seriesAxis, frame, bgrBandWidth(graph) * graph->depth);
  return 0;
}

int32_t RenderGraphPlot(BGRGRAPH* graph) {
  if (!graph || !graph->HasAxes()) return 1;
  // Line and scatter graphs draw over their axes; the others under them.
  const bool axesFirst = graph->kind == BGR_KIND_LINE || graph->kind == BGR_KIND_SCATTER;
  if (axesFirst) renderAxes(graph);
  // The result is held because the axes may still have to follow, and it is the series renderer's
  // answer alone.
  const int32_t rc = renderSeries(graph);
  if (!axesFirst) renderAxes(graph);
  return rc;
}

// The kinds handled here are the same three that overlaysFirst names in the legend, so a kind
// given overlays needs adding in both places.
int32_t RenderOverlays(BGRGRAPH* graph) {
  if (!graph || graph->suppressOverlays) return 1;
  switch (graph->kind) {
    case BGR_KIND_AREA:
    case BGR_KIND_COLUMN:
      return graph->threeD ? BuildLineGraph3D(graph, 1) : BuildLineGraph2D(graph, 1);
    case BGR_KIND_BAR:
      return graph->threeD ? BuildBarOverlay3D(graph) : BuildBarOverlay2D(graph);
    default:
      return 1;
  }
}
