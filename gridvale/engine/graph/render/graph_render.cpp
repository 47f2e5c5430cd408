// The render dispatch: which renderer draws which graph type, and in what order.
#include "graph/render/graph_render.h"

int32_t MeasureLegend(BGRGRAPH*, int32_t* widest, int32_t* tallest) {
  if (widest) *widest = 0;
  if (tallest) *tallest = 0;
  return 1;
}

int32_t BuildLegend(BGRGRAPH*) { return 1; }

int32_t RenderAxisBodies(BGRGRAPH*) { return 1; }

int32_t RenderGraphPlot(BGRGRAPH*) { return 1; }

int32_t RenderOverlays(BGRGRAPH*) { return 1; }
