// Bars and columns: clustered side by side within a category, stacked on each other
// (positive and negative stacks apart), and solid three-dimensional bars, one depth
// slot per series. Overlay series are left to the line renderers.
#include <math.h>
#include <stdlib.h>

#include "graph/render/render_internal.h"

namespace {

constexpr int32_t kClusterKey = 75010;
// Each category starts both stacks at this key: positive bars count down by 4 and negative ones up
// by 4, so two bars of one category never share a key.
constexpr int32_t kStackKey = 75000;
constexpr int32_t kSolidKey = 75000;

// A flat bar of the item; false when it cannot be allocated, which ends the renderer.
bool makeBar(BGRGRAPH* graph, BGRSERIES* series, BGRITEM* item, int32_t index, int32_t key, int32_t x, int32_t y,
             int32_t width, int32_t height, int32_t offset) {
  // The graph's threeDObjects setting goes to the bar itself, so flat and raised bars take the
  // same path. The offset is the callers' bar thickness, or the bar's length where the thickness
  // comes to 0.
  return new (graph)
             BGR2DBARDRAWOBJECT(item, QFCPP_PART_ITEM, QFCPP_PART_ITEM, series, index, 0, key, x, y, width, height,
                                offset, 0, graph->threeDObjects, nullptr, (int32_t)graph->type) != nullptr;
}

bool makeSolid(BGRGRAPH* graph, BGRSERIES* series, BGRITEM* item, int32_t index, int32_t key, int32_t x, int32_t y,
               int32_t z, int32_t width, int32_t height, int32_t depth) {
  return new (graph) BGR3DBAR(item, QFCPP_PART_ITEM, QFCPP_PART_ITEM, series, index, 0, key, x, y, z, width, height,
                              depth, nullptr) != nullptr;
}

// The categories and series a clustered or solid renderer needs: 0, else -1 or -2.
int32_t checkData(const BGRGRAPH* graph) {
  // Categories are tested first, so a graph with neither categories nor series reports -1.
  // Renderers hand a nonzero result straight to their caller.
  if (graph->CategorySlots() == 0) return -1;
  if (graph->SeriesCount() == 0) return -2;
  return 0;
}

// The distance between neighbouring bars of one category, overlap taken off.
int32_t clusterStep(const BGRGRAPH* graph, int32_t barWidth) {
  // Raised bars never overlap, whatever the graph asks for. With an overlap of 0.25, bars 30 wide
  // stand 23 apart, 22.5 rounded up; as three-dimensional objects they stand 30 apart.
  const double overlap = graph->threeDObjects ? 0.0 : graph->overlap;
  return (int32_t)ceil((1.0 - overlap) * barWidth);
}

// Series j's place in its cluster counts only the non-overlay series after the
// leading overlays, so overlays leave no gap.
int32_t clusterPlace(const BGRGRAPH* graph, int32_t j, int32_t step) {
  // With one leading overlay and a step of 30, series 3 is placed at 30 * (3 - 1 - 1) = 30, beside
  // series 2 at 0.
  return j > 1 ? step * (j - graph->LeadingOverlays() - 1) : 0;
}

bool linearAxis(const BGRAXIS* axis) { return axis->ScaleType() == BGR_SCALE_LINEAR; }

}  // namespace

// A result of 0 also covers a run that ended early because a bar could not be allocated; bars made
// until then stay.
int32_t BuildColumnGraph2D(BGRGRAPH* graph) {
  if (const int32_t rc = checkData(graph)) return rc;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* axis = graph->valueAxis;
  const int32_t bar = (int32_t)graph->BarWidth(plot.width);
  const int32_t step = clusterStep(graph, bar);
  const double gap = graph->GroupGap(plot.width), pitch = graph->GroupPitch(plot.width);
  const int32_t y0 = bgrBaseline(axis, plot.Bottom(), plot.top);
  // Series are taken from last to first, so keys rise toward the first series when the bars are
  // three-dimensional objects and fall otherwise.
  const int32_t keyStep = graph->threeDObjects ? 3 : -3;
  int32_t key = kClusterKey;
  for (int32_t j = graph->SeriesCount(); j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 0)) continue;
    // Kept as a double and rounded only for each bar. Rounding the running position itself would
    // let the error of a fractional pitch grow from category to category.
    double x = plot.left + gap + clusterPlace(graph, j, step);
    // Position and key advance in the loop header, so an item that is skipped still leaves its
    // place empty and later bars stay under their own categories.
    for (int32_t i = 1; i <= series->PointCount(); ++i, x += pitch, key += keyStep) {
      BGRITEM* item = bgrLiveItem(series, i);
      if (!item) continue;
      const int32_t y = AxisValueToCoordinate(axis, plot.Bottom(), plot.top, item->second);
      // The bar starts at whichever of value and baseline is higher on the screen. With the
      // baseline at 300, a value at 220 gives top 220 and height 80, and one at 340 gives top 300
      // and height 40.
      if (!makeBar(graph, series, item, i, key, bgrRound(x), y < y0 ? y : y0, bar, abs(y - y0), bar)) return 0;
    }
  }
  return 0;
}

int32_t BuildBarGraph2D(BGRGRAPH* graph) {
  if (const int32_t rc = checkData(graph)) return rc;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* axis = graph->valueAxis;
  const int32_t bar = (int32_t)graph->BarWidth(plot.height);
  const int32_t step = clusterStep(graph, bar);
  const double gap = graph->GroupGap(plot.height), pitch = graph->GroupPitch(plot.height);
  // The baseline is an x coordinate here, since values run from left to right and categories climb
  // from the bottom of the plot.
  const int32_t x0 = bgrBaseline(axis, plot.left, plot.Right());
  const int32_t keyStep = graph->threeDObjects ? 3 : -3;
  int32_t key = kClusterKey;
  for (int32_t j = graph->SeriesCount(); j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 0)) continue;
    // This is the lower edge of the bar, which is why the bar's thickness is subtracted below to
    // get its top.
    double y = plot.Bottom() - gap - clusterPlace(graph, j, step);
    // Only the position advances for a skipped item; the key moves on after a bar has been made,
    // unlike in the column renderer.
    for (int32_t i = 1; i <= series->PointCount(); ++i, y -= pitch) {
      BGRITEM* item = bgrLiveItem(series, i);
      if (!item) continue;
      const int32_t x = AxisValueToCoordinate(axis, plot.left, plot.Right(), item->second);
      const int32_t width = abs(x - x0);
      // A thickness below 1 has been cut to 0, and then the bar's length serves as the offset.
      if (!makeBar(graph, series, item, i, key, x < x0 ? x : x0, bgrRound(y) - bar, width, bar, bar >= 1 ? bar : width))
        return 0;
      key += keyStep;
    }
  }
  return 0;
}

namespace {

// One category's two stacks, growing apart from the baseline.
struct Stacks {
  // Running totals in the axis' own values. They are turned into coordinates only after each
  // addition, which keeps rounding out of the sums.
  double positive = 0, negative = 0;
  // Coordinates where the next bar of each stack begins. They have no initial value, so the
  // renderer must set both to the baseline before stacking.
  int32_t positiveEnd, negativeEnd;
  int32_t positiveKey = kStackKey, negativeKey = kStackKey;
};

// Calls place(series, item, index, v) for every item of category i that stacks:
// series first to last, overlays and series too short for the category left out.
template <class Place>
bool stackCategory(BGRGRAPH* graph, int32_t i, Place place) {
  // On an axis that is not linear, negative values are left out altogether instead of forming a
  // second stack.
  const bool linear = linearAxis(graph->valueAxis);
  for (int32_t j = 1; j <= graph->SeriesCount(); ++j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 0) || series->PointCount() < i) continue;
    BGRITEM* item = bgrLiveItem(series, i);
    if (!item) continue;
    const double value = bgrItemNumber(item, i);
    // A zero would give a bar without extent, so it is skipped and uses up no key.
    if (value == 0 || (value < 0 && !linear)) continue;
    // The first failed allocation ends the category, and the renderers then stop as a whole.
    if (!place(series, item, value)) return false;
  }
  return true;
}

}  // namespace

int32_t BuildStackedColumnGraph2D(BGRGRAPH* graph) {
  const int32_t n = graph->CategorySlots();
  // Only missing categories are reported. Without series the loops below simply make nothing and
  // the result is 0.
  if (n == 0) return -1;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* axis = graph->valueAxis;
  const int32_t bar = (int32_t)graph->BarWidth(plot.width);
  const double pitch = graph->GroupPitch(plot.width);
  const int32_t y0 = bgrBaseline(axis, plot.Bottom(), plot.top);
  double x = plot.left + graph->GroupGap(plot.width);
  for (int32_t i = 1; i <= n; ++i, x += pitch) {
    // Fresh for every category, so totals, ends and keys all start again and no category builds on
    // its neighbour.
    Stacks stacks;
    stacks.positiveEnd = stacks.negativeEnd = y0;
    const int32_t left = (int32_t)x;
    const bool done = stackCategory(graph, i, [&](BGRSERIES* series, BGRITEM* item, double value) {
      if (value < 0) {
        stacks.negative += value;
        // The total is converted, not the single value, because the bar has to reach where the
        // whole stack ends.
        const int32_t y = AxisNumberToCoordinate(axis, plot.Bottom(), plot.top, stacks.negative);
        stacks.negativeKey += 4;
        // A negative bar hangs from the previous end: its top is that end and its height reaches
        // down to the new total.
        const bool made = makeBar(graph, series, item, i, stacks.negativeKey, left, stacks.negativeEnd, bar,
                                  y - stacks.negativeEnd, bar);
        // Moved on only after the bar has been made, since the call above still needs the old end.
        stacks.negativeEnd = y;
        return made;
      }
      stacks.positive += value;
      const int32_t y = AxisNumberToCoordinate(axis, plot.Bottom(), plot.top, stacks.positive);
      stacks.positiveKey -= 4;
      // Height is the difference of two converted totals, so neighbouring bars meet exactly. With
      // the baseline at 300 and 2 units of height per value, 30 then 20 give tops at 240 and 200
      // and heights of 60 and 40, with keys 74996 and 74992.
      const bool made = makeBar(graph, series, item, i, stacks.positiveKey, left, y, bar, stacks.positiveEnd - y, bar);
      stacks.positiveEnd = y;
      return made;
    });
    if (!done) return 0;
  }
  return 0;
}

int32_t BuildStackedBarGraph2D(BGRGRAPH* graph) {
  const int32_t n = graph->CategorySlots();
  if (n == 0) return -1;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* axis = graph->valueAxis;
  const int32_t bar = (int32_t)graph->BarWidth(plot.height);
  const double pitch = graph->GroupPitch(plot.height);
  const int32_t x0 = bgrBaseline(axis, plot.left, plot.Right());
  double y = plot.Bottom() - graph->GroupGap(plot.height);
  for (int32_t i = 1; i <= n; ++i, y -= pitch) {
    Stacks stacks;
    stacks.positiveEnd = stacks.negativeEnd = x0;
    // The running y is the lower edge of the category's bars; one top serves the whole stack, as
    // it grows sideways.
    const int32_t top = (int32_t)y - bar;
    const bool done = stackCategory(graph, i, [&](BGRSERIES* series, BGRITEM* item, double value) {
      if (value < 0) {
        stacks.negative += value;
        const int32_t x = AxisNumberToCoordinate(axis, plot.left, plot.Right(), stacks.negative);
        stacks.negativeKey += 4;
        // Negative totals move left, so the new end is the bar's left edge and the old end its
        // right edge.
        const bool made = makeBar(graph, series, item, i, stacks.negativeKey, x, top, stacks.negativeEnd - x, bar, bar);
        stacks.negativeEnd = x;
        return made;
      }
      stacks.positive += value;
      const int32_t x = AxisNumberToCoordinate(axis, plot.left, plot.Right(), stacks.positive);
      const int32_t width = x - stacks.positiveEnd;
      stacks.positiveKey -= 4;
      // A positive bar starts at the old end and grows to the right; its length replaces the
      // offset when the thickness has been cut to 0.
      const bool made = makeBar(graph, series, item, i, stacks.positiveKey, stacks.positiveEnd, top, width, bar,
                                bar > 0 ? bar : width);
      stacks.positiveEnd = x;
      return made;
    });
    if (!done) return 0;
  }
  return 0;
}

namespace {

// Items of a three-dimensional graph are taken so that the farther ones come first;
// item k always stands in slot k.
template <class Make>
bool eachItem(BGRSERIES* series, bool forward, Make make) {
  const int32_t count = series->PointCount();
  for (int32_t n = 0; n < count; ++n) {
    // Only the order changes, never the number handed on: with 4 points, going backward gives 4,
    // 3, 2, 1, each still with its own slot number. A missing item is passed over without ending
    // the walk.
    const int32_t k = forward ? n + 1 : count - n;
    if (BGRITEM* item = bgrLiveItem(series, k))
      if (!make(item, k)) return false;
  }
  return true;
}

}  // namespace

int32_t BuildColumnGraph3D(BGRGRAPH* graph) {
  if (const int32_t rc = checkData(graph)) return rc;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* axis = graph->valueAxis;
  const double width = graph->BarWidth(plot.width);
  const double gap = graph->GroupGap(plot.width), pitch = graph->GroupPitch(plot.width);
  const int32_t y0 = bgrBaseline(axis, plot.Bottom(), plot.top);
  BGRDEPTHSLOTS slots;
  // A failure to lay out the depth slots gives -2, the same result as a graph without series.
  if (!bgrDepthSlots(graph, (bgrBandWidth(graph) - 2) * graph->depth, &slots)) return -2;
  int32_t z = slots.farZ;
  int32_t key = kSolidKey;
  for (int32_t j = graph->SeriesCount(); j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 0)) continue;
    // The sign of the rotation decides which end of the category axis is taken first; a rotation
    // below 1 starts with the first category.
    const bool done = eachItem(series, graph->rotation < 1, [&](BGRITEM* item, int32_t k) {
      const int32_t y = AxisValueToCoordinate(axis, plot.Bottom(), plot.top, item->second);
      // Computed from the slot number, not by adding up, because the items may come in reverse
      // order and missing ones are never seen here.
      const int32_t x = bgrRound(plot.left + gap + (k - 1) * pitch);
      // Solid bars are given their lower edge, the larger y, where flat bars are given the upper
      // one. With the baseline at 300 and a value at 220, y is 300 and the height 80.
      const bool made = makeSolid(graph, series, item, k, key, x, y > y0 ? y : y0, z, (int32_t)width, abs(y - y0),
                                  (int32_t)slots.slot);
      key -= 6;
      return made;
    });
    if (!done) return 0;
    // Starts at the farthest slot with the last series and comes one slot nearer for each series
    // drawn. Overlays are skipped before this line, so they take no slot.
    z -= slots.step;
  }
  return 0;
}

int32_t BuildBarGraph3D(BGRGRAPH* graph) {
  if (const int32_t rc = checkData(graph)) return rc;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* axis = graph->valueAxis;
  const int32_t bar = (int32_t)graph->BarWidth(plot.height);
  const double pitch = graph->GroupPitch(plot.height);
  const int32_t x0 = bgrBaseline(axis, plot.left, plot.Right());
  BGRDEPTHSLOTS slots;
  // The depth is taken from the full plot width, whereas the column renderer takes it from the
  // band width less 2.
  if (!bgrDepthSlots(graph, plot.width * graph->depth, &slots)) return -2;
  int32_t z = slots.farZ;
  int32_t key = kSolidKey;
  for (int32_t j = graph->SeriesCount(); j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 0)) continue;
    // Categories are stacked up the plot, so here the elevation, not the rotation, decides the
    // order: from 0 upward the lowest category comes first.
    const bool done = eachItem(series, graph->elevation >= 0, [&](BGRITEM* item, int32_t k) {
      const int32_t x = AxisValueToCoordinate(axis, plot.left, plot.Right(), item->second);
      // The slot's upper edge plus the thickness gives the lower edge of the bar. With the bottom
      // at 400, a pitch of 100 and bars 60 thick, item 1 gets 300 + 60 = 360 and item 2 gets 260.
      const int32_t y = bgrRound(plot.Bottom() - k * pitch) + bar;
      const bool made =
          makeSolid(graph, series, item, k, key, x < x0 ? x : x0, y, z, abs(x - x0), bar, (int32_t)slots.slot);
      key -= 6;
      return made;
    });
    if (!done) return 0;
    z -= slots.step;
  }
  return 0;
}
