// The renderers of a laid-out graph: they turn its series, axes and legend into draw
// objects in the graph's drawing coordinates, which the drawing tree then builds,
// orders, paints and hit-tests. The draw pass calls them in this order: the legend
// (measured during the layout, built after it), the axis bodies, its own axis titles,
// the plot, the overlays. Every call answers 0 when done; 1 nothing to draw, -1 no
// categories, -2 no series leave the drawing tree unchanged.
#pragma once

#include <stdint.h>

class BGRGRAPH;

// The widest and the tallest entry text of the graph's legend; 1 (both 0) without a
// legend, -1 when an entry text cannot be made.
int32_t MeasureLegend(BGRGRAPH* graph, int32_t* widest, int32_t* tallest);
// The legend's background, entry texts and symbols in the legend area: 0; 1 without
// a legend, 2 a pie without categories, 3 fewer than two series, -1 no entry text.
int32_t BuildLegend(BGRGRAPH* graph);

// Three-dimensional walls and frames, and the grid lines through the depth, drawn
// before the series so that they stand behind them.
int32_t RenderAxisBodies(BGRGRAPH* graph);
// The renderer of the graph's type with the axis lines, grid lines, ticks and labels,
// in the order the type needs (line and scatter graphs draw their axes first).
int32_t RenderGraphPlot(BGRGRAPH* graph);
// The overlay series of area, column and bar graphs as lines in front of the rest.
int32_t RenderOverlays(BGRGRAPH* graph);
