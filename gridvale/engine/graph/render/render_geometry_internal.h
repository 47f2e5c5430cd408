// What the renderers share: the plot rectangle, the baseline the bars and areas grow
// from, the depth slots of three-dimensional series, the items that produce something,
// the numbers stacked bars and overlay lines use, the context a line segment takes,
// and the allocation of draw objects in the graph's pool.
#pragma once

#include <stdint.h>

#include "graph/draw/draw_objects.h"
#include "graph/graph_axis.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"

// Rectangle 9 of the draw areas.
struct BGRPLOT {
  int32_t left, top, width, height;
  int32_t Right() const { return left + width; }
  int32_t Bottom() const { return top + height; }
};
BGRPLOT bgrPlot(const BGRGRAPH* graph);
// The width of label band 6, which the layout makes as wide as the plot.
int32_t bgrBandWidth(const BGRGRAPH* graph);

// Where bars grow from between pixel a (the axis minimum) and b (its maximum): the
// coordinate of 0, else the end at the maximum when the maximum is below 0, else a.
int32_t bgrBaseline(const BGRAXIS* axis, int32_t a, int32_t b);

// The depth slot of every series, the step between neighbouring series and the z of
// the farthest (the last) series, for a depth of `depth` units; false without series.
struct BGRDEPTHSLOTS {
  double slot;
  int32_t step;
  int32_t farZ;
};
bool bgrDepthSlots(const BGRGRAPH* graph, double depth, BGRDEPTHSLOTS* out);

// The item at 1-based `index` when it exists and has a value, else null.
BGRITEM* bgrLiveItem(const BGRSERIES* series, int32_t index);
// The item's value as a number; a value that is not one counts as its index, a
// missing one as 0.
double bgrItemNumber(const BGRITEM* item, int32_t index);
// The item's line style, the series' for 88 (5 for a missing item).
int32_t bgrItemLineStyle(const BGRSERIES* series, int32_t index);
// The context a line ending at the item is drawn in: the item's line context, else
// its colour context, else (missing, or the series' own) the series' line context or
// colour context. `own` is a new copy in the graph's pool for the draw object to own;
// null when it cannot be made.
const QFCPPDRAWCONTEXT* bgrSegmentSource(const BGRSERIES* series, const BGRITEM* item);
QFCPPDRAWCONTEXT* bgrCopyContext(const BGRGRAPH* graph, const QFCPPDRAWCONTEXT* source);
// Markers are squares of (width + height) / 100.
int32_t bgrMarkerSize(const BGRGRAPH* graph);
// Series from the last to the first with the overlay flag equal to `overlay`.
inline bool bgrTakesSeries(const BGRSERIES* series, int32_t overlay) {
  return series && (series->overlay != 0) == (overlay != 0);
}
// Rounding of the renderers: add 0.5 and drop the fraction.
inline int32_t bgrRound(double value) { return (int32_t)(value + 0.5); }
