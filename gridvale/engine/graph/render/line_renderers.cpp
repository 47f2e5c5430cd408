// Lines through the data points: the line graphs and the overlay series of area, bar
// and column graphs. In two dimensions a series is a chain of polylines, one per run
// of equal pen and context, with a marker at each point; in three dimensions a chain
// of ribbons through the series' depth slot, with short caps that keep lone points
// visible and invisible hit targets through the depth.
#include <stdlib.h>

#include "graph/render/render_internal.h"
#include "kxcommon/kc_profile.h"

namespace {

constexpr int32_t kDropKey = 25000;

int32_t dropStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_DROP_LINES]; }
int32_t secondaryStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_FURTHER_LINE]; }

// The pen of a two-dimensional segment: the style, and above it the width the settings
// give overlay lines; a style still 88 takes no width.
uint32_t segmentPen(int32_t style, int32_t width) {
  if (style == BGR_INHERIT) return (uint32_t)style;
  return ((uint32_t)style & 0xFF) | (((uint32_t)width & 0xFF) << 8);
}

bool makeMarker(BGRGRAPH* graph, BGRSERIES* series, BGRITEM* item, int32_t index, int32_t key, int32_t x, int32_t y) {
  const QFCPPBITMAP* marker = ItemMarker(series, index);
  if (!marker) return true;
  const int32_t side = bgrMarkerSize(graph);
  return new (graph) BGR2DBITMAP(item, QFCPP_PART_ITEM, QFCPP_PART_ITEM, series, index, 0, key, x, y, side, side, 0,
                                 marker, nullptr) != nullptr;
}

bool makeLine(BGRGRAPH* graph, QFCPPDRAWABLE* owner, int32_t part, QFCPPDRAWABLE* element, int32_t index,
              int32_t hidden, int32_t key, POINT a, POINT b, uint32_t pen, int32_t shade,
              const QFCPPDRAWCONTEXT* source) {
  QFCPPDRAWCONTEXT* context = bgrCopyContext(graph, source);
  auto* line = new (graph)
      BGR2DLINEDRAWOBJECT(owner, part, part, element, index, hidden, key, a.x, a.y, b.x, b.y, pen, shade, context);
  if (!line && context) context->Delete();
  return line != nullptr;
}

bool make3DLine(BGRGRAPH* graph, QFCPPDRAWABLE* owner, QFCPPDRAWABLE* element, int32_t index, int32_t hidden,
                const QFCPPPOINT& a, const QFCPPPOINT& b, uint32_t pen, int32_t shade) {
  return new (graph) BGR3DLINEDRAWOBJECT(owner, QFCPP_PART_ITEM, QFCPP_PART_ITEM, element, index, hidden,
                                         QFCPP_NO_ZORDER, a, b, pen, shade, nullptr) != nullptr;
}

// Where the points of a series stand along the category direction.
struct Spread {
  double first, step;
};

// Column overlays stand at the slot centres; lines and area overlays spread over the
// label band, a single point in its middle (two dimensions) or at its start.
Spread spreadFor(const BGRGRAPH* graph, int32_t overlayPass, int32_t n, bool threeD) {
  const BGRPLOT plot = bgrPlot(graph);
  if (overlayPass && graph->kind == BGR_KIND_COLUMN) {
    const double gap = graph->GroupGap(plot.width), pitch = graph->GroupPitch(plot.width);
    return {(double)(plot.left + (int32_t)(gap + pitch) / 2), pitch};
  }
  const int32_t band = bgrBandWidth(graph);
  if (n > 1) return {(double)plot.left, (double)band / (n - 1)};
  if (threeD) return {(double)plot.left, (double)band};
  return {(double)(plot.left + band / 2), 0};
}

// One run of points drawn with the same pen and context.
struct Run {
  POINT* points;
  int32_t count = 0;
  uint32_t pen = 0;
  const QFCPPDRAWCONTEXT* source = nullptr;
};

bool flushRun(BGRGRAPH* graph, BGRSERIES* series, int32_t key, Run& run) {
  if (run.count == 0) return true;
  QFCPPDRAWCONTEXT* context = bgrCopyContext(graph, run.source);
  auto* line = new (graph) BGR2DPOLYLINEDRAWOBJECT(series, QFCPP_PART_SERIES, QFCPP_PART_SERIES, series, -1, 0, key,
                                                   run.points, (int16_t)run.count, run.pen, 0, context);
  if (!line && context) context->Delete();
  run.count = 0;
  return line != nullptr;
}

}  // namespace

int32_t BuildLineGraph2D(BGRGRAPH* graph, int32_t overlayPass) {
  const int32_t n = graph->CategorySlots();
  if (n == 0) return 1;
  int32_t longest = n;
  for (int32_t j = 1; j <= graph->SeriesCount(); ++j)
    if (const BGRSERIES* series = graph->SeriesAt(j))
      if (series->PointCount() > longest) longest = series->PointCount();
  Run run;
  run.points = static_cast<POINT*>(graph->Alloc(sizeof(POINT) * (size_t)(longest + 1)));
  if (!run.points) return -1;
  const BGRPLOT plot = bgrPlot(graph);
  const Spread spread = spreadFor(graph, overlayPass, n, false);
  const int32_t width = KcProfileGetInt(L"Gridvale", L"OverlayLineWidth", 1);
  const BGRAXIS* categories = graph->categoryAxis;
  const BGRAXIS* values = graph->valueAxis;
  int32_t key = -1;
  bool ok = true;
  for (int32_t j = graph->SeriesCount(); j >= 1 && ok; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, overlayPass)) continue;
    run.count = 0;
    bool breakPending = true;
    POINT previous{0, 0};
    const int32_t count = series->PointCount();
    for (int32_t i = 1; i <= count && ok; ++i) {
      BGRITEM* item = bgrLiveItem(series, i);
      const POINT point{
          (LONG)(spread.first + (int32_t)((i - 1) * spread.step + 0.5)),
          (LONG)(item ? AxisValueToCoordinate(values, plot.Bottom(), plot.top, item->second) : plot.Bottom())};
      if (breakPending) previous = point;
      if (!item) {
        if (!graph->plotNullData) breakPending = true;
        continue;
      }
      const int32_t style = bgrItemLineStyle(series, i);
      bool moved = i == 1;
      if (i > 1 && style != 5) {
        const uint32_t pen = segmentPen(style, width);
        const QFCPPDRAWCONTEXT* source = bgrSegmentSource(series, item);
        const POINT& last = run.points[run.count > 0 ? run.count - 1 : 0];
        // A polyline holds at most 32,767 points; a longer run goes on in the next one.
        if (run.count > 0 && run.count < INT16_MAX && last.x == previous.x && last.y == previous.y &&
            source == run.source && pen == run.pen) {
          run.points[run.count++] = point;
        } else {
          ok = flushRun(graph, series, key, run);
          run.points[0] = previous;
          run.points[1] = point;
          run.count = 2;
          run.pen = pen;
          run.source = source;
        }
        moved = true;
      }
      if (ok) ok = makeMarker(graph, series, item, i, key - 100, point.x, point.y);
      if (ok && overlayPass == 0 && i > 1) {
        if (dropStyle(categories) != 5 && (i < count || secondaryStyle(categories) == 5))
          ok = makeLine(graph, graph, QFCPP_PART_ITEM, series, i, 0, kDropKey, point, {point.x, (LONG)plot.Bottom()},
                        (uint32_t)dropStyle(categories), 0, nullptr);
        if (ok && dropStyle(values) != 5)
          ok = makeLine(graph, graph, QFCPP_PART_ITEM, series, i, 0, key - 50, {(LONG)plot.left, point.y},
                        {point.x + 1, point.y}, (uint32_t)dropStyle(values), 0, nullptr);
      }
      breakPending = false;
      if (moved) previous = point;
    }
    if (ok) ok = flushRun(graph, series, key, run);
    --key;
  }
  graph->Free(run.points);
  return 0;
}

int32_t BuildBarOverlay2D(BGRGRAPH* graph) {
  const int32_t n = graph->CategorySlots();
  if (n == 0) return 1;
  const BGRPLOT plot = bgrPlot(graph);
  const double gap = graph->GroupGap(plot.height), pitch = graph->GroupPitch(plot.height);
  const int32_t first = plot.Bottom() - (int32_t)(gap + pitch) / 2;
  const int32_t total = graph->SeriesCount();
  for (int32_t j = total; j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 1)) continue;
    const int32_t key = 50000 - (total - j);
    POINT previous{0, 0};
    for (int32_t i = 1; i <= series->PointCount(); ++i) {
      BGRITEM* item = bgrLiveItem(series, i);
      const POINT point{(LONG)AxisNumberToCoordinate(graph->valueAxis, plot.left, plot.Right(), bgrItemNumber(item, i)),
                        (LONG)(first - bgrRound((i - 1) * pitch))};
      const int32_t style = bgrItemLineStyle(series, i);
      if (i > 1 && item && bgrLiveItem(series, i - 1) && style != 5 &&
          !makeLine(graph, series, QFCPP_PART_SERIES, series, -1, 0, key, previous, point, (uint32_t)style, 0,
                    bgrSegmentSource(series, item)))
        return 0;
      if (item && !makeMarker(graph, series, item, i, key, point.x, point.y)) return 0;
      previous = point;
    }
  }
  return 0;
}

namespace {

// A three-dimensional line walk: item k's point (on the category direction `along`,
// x for lines, y for bar overlays), ribbons between taken neighbours, caps on lone
// ends, hit targets through the depth, and the drop lines each walk draws.
struct Walk3D {
  BGRGRAPH* graph;
  bool alongY;
  double start, step;
  int32_t key;
};

bool ribbon(Walk3D& walk, QFCPPDRAWABLE* owner, BGRSERIES* series, int32_t index, const QFCPPPOINT& a,
            const QFCPPPOINT& b, int32_t depth) {
  auto* made = new (walk.graph) BGR2DLINEAS3DRECTANGLE(owner, owner == series ? QFCPP_PART_SERIES : QFCPP_PART_ITEM,
                                                       owner == series ? QFCPP_PART_SERIES : QFCPP_PART_ITEM, series,
                                                       index, 0, walk.key, a, b, depth, nullptr);
  walk.key -= 4;
  return made != nullptr;
}

// The cap of a point without a live neighbour where the line would go on: an eighth of
// the step from an end, a sixteenth on both sides of an interior point.
bool cap(Walk3D& walk, BGRSERIES* series, BGRITEM* item, int32_t index, const QFCPPPOINT& at, int32_t depth) {
  const int32_t count = series->PointCount();
  if (count < 2) return true;
  const bool before = index > 1 && bgrLiveItem(series, index - 1);
  const bool after = index < count && bgrLiveItem(series, index + 1);
  // Spans follow the sign of the walk's step, so a walk from the right mirrors them.
  const double step = walk.step;
  int32_t from, to;
  if (index == 1) {
    if (after) return true;
    from = 0;
    to = (int32_t)(step / 8 + 0.5);
  } else if (index == count) {
    if (before) return true;
    from = -(int32_t)(step / 8 + 0.5);
    to = 0;
  } else {
    if (before || after) return true;
    to = (int32_t)(step / 16 + 0.5);
    from = -to;
  }
  QFCPPPOINT a = at, b = at;
  if (walk.alongY) {
    a.y += from;
    b.y += to;
  } else {
    a.x += from;
    b.x += to;
  }
  return ribbon(walk, item, series, index, a, b, depth);
}

// Walks one series: every live item's point, the ribbon from the previously taken live
// item, its cap, its hit target through the depth, and the drop lines `drops` makes.
template <class Position, class DropLines>
bool walkSeries(Walk3D& walk, BGRSERIES* series, bool forward, int32_t z, int32_t depth, Position position,
                DropLines drops) {
  const int32_t count = series->PointCount();
  QFCPPPOINT previous;
  bool previousLive = false;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t index = forward ? k + 1 : count - k;
    BGRITEM* item = bgrLiveItem(series, index);
    if (!item) {
      previousLive = false;
      continue;
    }
    const QFCPPPOINT point = position(item, index, k);
    // A line's ribbon runs from its left point; a bar overlay's from the one taken first.
    const bool swap = !walk.alongY && previous.x > point.x;
    if (previousLive && !ribbon(walk, series, series, -1, swap ? point : previous, swap ? previous : point, depth))
      return false;
    if (!cap(walk, series, item, index, point, depth)) return false;
    if (!make3DLine(walk.graph, item, series, index, 1, QFCPPPOINT(point.x, point.y, z - 1),
                    QFCPPPOINT(point.x, point.y, z + depth), 0, 1))
      return false;
    if (!drops(item, index, point)) return false;
    previous = point;
    previousLive = true;
  }
  return true;
}

}  // namespace

int32_t BuildLineGraph3D(BGRGRAPH* graph, int32_t overlayPass) {
  const int32_t n = graph->CategorySlots();
  if (n == 0) return 1;
  const BGRPLOT plot = bgrPlot(graph);
  const Spread spread = spreadFor(graph, overlayPass, n, true);
  const bool forward = graph->rotation < 1;
  double start = spread.first;
  if (!forward) {
    const bool columns = overlayPass && graph->kind == BGR_KIND_COLUMN;
    const double pitch = graph->GroupPitch(plot.width), gap = graph->GroupGap(plot.width);
    start = columns ? plot.Right() - (int32_t)(gap + pitch) / 2 : plot.Right();
  }
  Walk3D walk{graph, false, start, forward ? spread.step : -spread.step, overlayPass ? 25000 : 75000};
  BGRDEPTHSLOTS slots;
  if (!bgrDepthSlots(graph, (bgrBandWidth(graph) - 2) * graph->depth, &slots)) return 0;
  int32_t z = slots.farZ;
  if (overlayPass) z -= slots.step * (graph->SeriesCount() - graph->LeadingOverlays());
  const int32_t depth = (int32_t)slots.slot;
  const int32_t categoryDrops = dropStyle(graph->categoryAxis), valueDrops = dropStyle(graph->valueAxis);
  for (int32_t j = graph->SeriesCount(); j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, overlayPass)) continue;
    const int32_t count = series->PointCount();
    const auto position = [&](BGRITEM* item, int32_t, int32_t k) {
      return QFCPPPOINT(bgrRound(walk.start + k * walk.step),
                        AxisValueToCoordinate(graph->valueAxis, plot.Bottom(), plot.top, item->second), z);
    };
    const auto drops = [&](BGRITEM* item, int32_t index, const QFCPPPOINT& point) {
      if (categoryDrops != 5 && count > 2 && index != 1 && index != count &&
          !make3DLine(graph, item, series, index, 0, point, QFCPPPOINT(point.x, plot.Bottom() + 1, z),
                      (uint32_t)categoryDrops, 1))
        return false;
      return valueDrops == 5 || index <= 1 ||
             make3DLine(graph, item, series, index, 0, QFCPPPOINT(bgrRound(walk.start), point.y, z - 1),
                        QFCPPPOINT(point.x + 1, point.y, z - 1), (uint32_t)valueDrops, 1);
    };
    if (!walkSeries(walk, series, forward, z, depth, position, drops)) return 0;
    z -= slots.step;
  }
  return 0;
}

int32_t BuildBarOverlay3D(BGRGRAPH* graph) {
  const int32_t n = graph->CategorySlots();
  if (n == 0) return 1;
  const BGRPLOT plot = bgrPlot(graph);
  const double width = graph->BarWidth(plot.height), pitch = graph->GroupPitch(plot.height);
  BGRDEPTHSLOTS slots;
  if (!bgrDepthSlots(graph, (bgrBandWidth(graph) - 2) * graph->depth, &slots)) return 0;
  int32_t z = slots.farZ - slots.step * (graph->SeriesCount() - graph->LeadingOverlays());
  const int32_t depth = (int32_t)slots.slot;
  Walk3D walk{graph, true, 0, pitch, 50000};
  const int32_t categoryDrops = dropStyle(graph->categoryAxis), valueDrops = dropStyle(graph->valueAxis);
  for (int32_t j = graph->SeriesCount(); j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 1)) continue;
    const int32_t count = series->PointCount();
    const auto position = [&](BGRITEM* item, int32_t index, int32_t) {
      return QFCPPPOINT(AxisNumberToCoordinate(graph->valueAxis, plot.left, plot.Right(), bgrItemNumber(item, index)),
                        bgrRound(plot.Bottom() - pitch + width / 2 - (index - 1) * pitch), z);
    };
    const auto drops = [&](BGRITEM* item, int32_t index, const QFCPPPOINT& point) {
      if (valueDrops != 5 && index > 1 &&
          !make3DLine(graph, item, series, index, 0, QFCPPPOINT(point.x, point.y, z - 1),
                      QFCPPPOINT(point.x, plot.Bottom() + 1, z - 1), (uint32_t)valueDrops, 1))
        return false;
      return categoryDrops == 5 || count <= 2 || index == 1 || index == count ||
             make3DLine(graph, item, series, index, 0, QFCPPPOINT(plot.left, point.y, z - 1),
                        QFCPPPOINT(point.x + 1, point.y, z - 1), (uint32_t)categoryDrops, 1);
    };
    // Seen from above, the bars' overlays are taken from the last item down.
    if (!walkSeries(walk, series, graph->elevation < 0, z, depth, position, drops)) return 0;
    z -= slots.step;
  }
  return 0;
}
