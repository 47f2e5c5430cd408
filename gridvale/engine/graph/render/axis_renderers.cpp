// Around the plot: the walls, floor and frames of three-dimensional graphs (before the
// series, so that the series stand in front), and for every axis its line, the line
// opposite, the origin line, the grid lines and the tick marks.
#include <math.h>

#include "graph/render/axis_internal.h"

namespace {

// Handed over for axis lines, grid lines and depth edges, while tick marks and the origin line
// pass -1. Only flat graphs use it, because bgrAxisLine drops the key when it makes a
// three-dimensional line.
constexpr int32_t kLineKey = 99999;

// A wall: filled when the axis shades its back edge, then framed.
bool makeWall(BGRAXIS* axis, const QFCPPPOINT corners[4]) {
  // The shading rectangle is made before the frame from the same four corners, and if it cannot be
  // allocated no frame is made either. An axis that does not shade its back edge goes straight to
  // the frame.
  BGRGRAPH* graph = axis->graph;
  if (bgrShadeBackEdge(axis) && !new (graph) BGR3DRECTANGLE(graph, QFCPP_PART_OWNER, QFCPP_PART_OWNER, nullptr, -1, 0,
                                                            QFCPP_NO_ZORDER, corners, QFCPP_SHADE, nullptr))
    return false;
  return new (graph) BGR3DFRAME(graph, QFCPP_PART_OWNER, QFCPP_PART_OWNER, nullptr, -1, 0, QFCPP_NO_ZORDER, corners,
                                (uint32_t)bgrFrameStyle(axis), 0, nullptr) != nullptr;
}

// Accepts a null axis, so callers may ask about an axis the graph does not have. Both the primary
// line style and the frame style must differ from 5, the value tested in these functions to leave
// a part out.
bool hasWall(const BGRAXIS* axis) {
  return axis && axis->graph->threeD && bgrPrimaryStyle(axis) != 5 && bgrFrameStyle(axis) != 5;
}

// The depth three-dimensional objects of a flat graph stand out by; 0 otherwise.
int32_t objectOffset(const BGRGRAPH* graph) { return graph->threeDObjects && !graph->threeD ? graph->BlockDepth() : 0; }

// Lets the same code serve both directions: position runs along the axis and across is measured at
// right angles to it. Position 40 and across 100 give the point (100, 40) for a vertical axis and
// (40, 100) for a horizontal one.
QFCPPPOINT along(const BGRAXISSIDE& side, int32_t position, int32_t across, int32_t z = 0) {
  return side.vertical ? QFCPPPOINT(across, position, z) : QFCPPPOINT(position, across, z);
}

// Calls place(position, style kind) at every minor position after `position` up to the
// next label: the minor divisions, and on a base-10 logarithmic axis the eight
// logarithmic steps inside each of them.
template <class Place>
bool forEachMinor(const BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame, int32_t position,
                  double interval, Place place) {
  const int32_t m = axis->minorDivisions;
  // Must come before the division by m below. Returning true means that nothing failed, not that
  // something was placed.
  if (m < 1) return true;
  // Along the axis toward the maximum: up for a vertical axis, right for a horizontal one.
  const double step = (side.vertical ? -interval : interval) / m;
  // Tests only the maximum end, so the caller's position has to lie within the axis already.
  const auto inside = [&](double p) { return side.vertical ? p >= frame.top : p <= frame.right; };
  // Step 0 is the label's own position: nothing is placed there, but the logarithmic steps that
  // follow it still are. With an interval of 50 and 5 divisions, a vertical axis at 200 gets 190,
  // 180, 170 and 160.
  for (int32_t q = 0; q < m; ++q) {
    const double from = position + q * step;
    // Every further division lies still nearer the maximum or beyond it, so the walk can stop
    // here.
    if (!inside(from)) break;
    if (q > 0 && !place(bgrRound(from))) return false;
    if (axis->ScaleType() == BGR_SCALE_LOG10)
      for (int32_t k = 2; k <= 9; ++k) {
        // The steps crowd toward the next division. With one division of 100 units from position 0
        // on a horizontal axis, k = 2 falls at about 30.1 and k = 9 at about 95.4; k = 1 and k =
        // 10 would be the divisions themselves.
        const double p = from + step * log10((double)k);
        if (inside(p) && !place(bgrRound(p))) return false;
      }
  }
  return true;
}

// Category axes have minor positions only in scatter graphs; a series axis has none.
bool minorsApply(const BGRAXIS* axis) {
  const BGRGRAPH* graph = axis->graph;
  if (axis->axisKind == BGR_AXIS_VALUE) return true;
  return axis->axisKind == BGR_AXIS_CATEGORY && graph->kind == BGR_KIND_SCATTER;
}

// The back wall belongs to the series axis, so the grid lines of the other axes have to ask that
// axis whether there is a wall to lie on.
bool backWallPresent(const BGRGRAPH* graph) { return hasWall(graph->seriesAxis); }

}  // namespace

// When true, the floor moves to the top edge of the plot. Floor, horizontal axis side, depth edges
// and series grid lines all ask this function, which keeps them on the same edge; a separate test
// in one of them could pull them apart.
bool bgrFloorFromBelow(BGRGRAPH* graph) { return graph->threeD && graph->elevation < 0 && !graph->DepthRises(); }

// The counterpart for the wall: true moves the vertical axis, its wall and the depth edges from
// the left edge of the plot to the right.
bool bgrWallOnRight(BGRGRAPH* graph) { return graph->threeD && graph->rotation > 0 && !graph->DepthRunsRight(); }

// The depth is a share of the plot's width, not of its height: a width of 400 and a graph depth of
// 0.5 give 200.
BGRAXISFRAME bgrAxisFrame(const BGRGRAPH* graph) {
  const BGRPLOT plot = bgrPlot(graph);
  return {plot.left, plot.Right(), plot.Bottom(), plot.top, bgrRound(plot.width * graph->depth)};
}

// Creates the line object for every caller here. A three-dimensional graph uses z and ignores the
// key; a flat one uses the key and ignores z, so callers may pass both without asking which kind
// of graph it is. False means the object could not be allocated.
bool bgrAxisLine(BGRAXIS* axis, const QFCPPPOINT& a, const QFCPPPOINT& b, int32_t style, int32_t key) {
  BGRGRAPH* graph = axis->graph;
  const int32_t part = axis->Kind();
  if (graph->threeD)
    return new (graph) BGR3DLINEDRAWOBJECT(axis, part, part, nullptr, -1, 0, QFCPP_NO_ZORDER, a, b, (uint32_t)style, 0,
                                           nullptr) != nullptr;
  return new (graph) BGR2DLINEDRAWOBJECT(axis, part, part, nullptr, -1, 0, key, a.x, a.y, b.x, b.y, (uint32_t)style, 0,
                                         nullptr) != nullptr;
}

// The last value is the outward direction, the sign by which tick marks leave the plot: 1 toward
// larger x from the right edge, -1 toward smaller x from the left.
BGRAXISSIDE bgrVerticalSide(BGRGRAPH* graph, const BGRAXISFRAME& frame) {
  if (bgrWallOnRight(graph)) return {true, frame.right, frame.left, 1};
  return {true, frame.left, frame.right, -1};
}

// Since y grows downward, ticks below the plot go outward with 1 and ticks above it with -1.
BGRAXISSIDE bgrHorizontalSide(BGRGRAPH* graph, const BGRAXISFRAME& frame) {
  if (bgrFloorFromBelow(graph)) return {false, frame.top, frame.bottom, -1};
  return {false, frame.bottom, frame.top, 1};
}

int32_t BuildVerticalAxisWall(BGRAXIS* axis, const BGRAXISFRAME& frame) {
  if (!hasWall(axis)) return 0;
  const int32_t x = bgrWallOnRight(axis->graph) ? frame.right : frame.left;
  // The corners go round the rectangle, so that neighbours in the array share an edge; a different
  // order would cross the frame. Here x is constant and the wall runs from the front, z 0, to the
  // full depth.
  const QFCPPPOINT corners[4] = {
      {x, frame.top, 0}, {x, frame.top, frame.depth}, {x, frame.bottom, frame.depth}, {x, frame.bottom, 0}};
  makeWall(axis, corners);
  return 0;
}

int32_t BuildFloor(BGRAXIS* axis, const BGRAXISFRAME& frame) {
  if (!hasWall(axis)) return 0;
  const int32_t y = bgrFloorFromBelow(axis->graph) ? frame.top : frame.bottom;
  const QFCPPPOINT corners[4] = {
      {frame.left, y, frame.depth}, {frame.right, y, frame.depth}, {frame.right, y, 0}, {frame.left, y, 0}};
  makeWall(axis, corners);
  return 0;
}

// Returns -1 when the axis is missing or is not the series axis; every other outcome, including a
// graph without this wall, gives 0.
int32_t BuildBackWall(BGRAXIS* seriesAxis, const BGRAXISFRAME& frame) {
  if (!seriesAxis || seriesAxis->axisKind != BGR_AXIS_SERIES) return -1;
  if (!hasWall(seriesAxis)) return 0;
  BGRGRAPH* graph = seriesAxis->graph;
  const QFCPPPOINT corners[4] = {{frame.left, frame.top, frame.depth},
                                 {frame.right, frame.top, frame.depth},
                                 {frame.right, frame.bottom, frame.depth},
                                 {frame.left, frame.bottom, frame.depth}};
  if (!makeWall(seriesAxis, corners)) return 0;
  // The depth edges at the wall side: at the floor, and opposite when the axis draws it.
  const int32_t x = bgrWallOnRight(graph) ? frame.right : frame.left;
  const bool below = bgrFloorFromBelow(graph);
  // Keeps the floor edge and the edge opposite it in step with BuildFloor, which makes the same
  // choice between top and bottom.
  const int32_t floorY = below ? frame.top : frame.bottom, otherY = below ? frame.bottom : frame.top;
  if (!bgrAxisLine(seriesAxis, {x, floorY, 0}, {x, floorY, frame.depth}, bgrPrimaryStyle(seriesAxis), kLineKey))
    return 0;
  if (bgrSecondaryStyle(seriesAxis) != 5)
    bgrAxisLine(seriesAxis, {x, otherY, 0}, {x, otherY, frame.depth}, bgrSecondaryStyle(seriesAxis), kLineKey);
  return 0;
}

int32_t BuildSeriesGridLines(BGRAXIS* seriesAxis, const BGRAXISFRAME& frame, double depth) {
  if (!seriesAxis || seriesAxis->axisKind != BGR_AXIS_SERIES) return -1;
  BGRGRAPH* graph = seriesAxis->graph;
  if (!graph->threeD) return 0;
  const int32_t count = graph->SeriesCount();
  // The result 1 tells the caller that there was nothing to draw, because the grid is switched off
  // or there are no series.
  if (bgrMajorGridStyle(seriesAxis) == 5 || count == 0) return 1;
  if (graph->kind == BGR_KIND_SCATTER) return 0;
  // In a bar graph the values run horizontally, so the value axis owns the floor and the category
  // axis the wall; in other graphs it is the reverse. A grid line is drawn on a surface only if
  // its owner's frame style is not 5.
  const bool bar = graph->kind == BGR_KIND_BAR;
  const BGRAXIS* floorAxis = bar ? graph->valueAxis : graph->categoryAxis;
  const BGRAXIS* wallAxis = bar ? graph->categoryAxis : graph->valueAxis;
  const bool floor = floorAxis && bgrFrameStyle(floorAxis) != 5, wall = wallAxis && bgrFrameStyle(wallAxis) != 5;
  const int32_t floorY = bgrFloorFromBelow(graph) ? frame.top : frame.bottom;
  const bool right = bgrWallOnRight(graph);
  const int32_t wallX = right ? frame.right : frame.left, otherX = right ? frame.left : frame.right;
  const int32_t span = (int32_t)(depth + 0.5);
  const int32_t style = bgrMajorGridStyle(seriesAxis);
  for (int32_t k = 1; k <= count; ++k) {
    // Dividing by count + 1 keeps the lines off the front and back edges: 3 series over a span of
    // 100 give 25, 50 and 75.
    const int32_t z = bgrRound((double)k * span / (count + 1));
    // The span comes from the depth argument and may exceed the frame's depth, so lines that would
    // fall behind the back wall are skipped.
    if (z <= 0 || z > frame.depth) continue;
    if (floor && !bgrAxisLine(seriesAxis, {wallX, floorY, z}, {otherX, floorY, z}, style, kLineKey)) return 0;
    if (wall && !bgrAxisLine(seriesAxis, {wallX, frame.bottom, z}, {wallX, frame.top, z}, style, kLineKey)) return 0;
  }
  return 0;
}

int32_t bgrAxisLines(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame) {
  const int32_t f = objectOffset(axis->graph);
  const int32_t primary = bgrPrimaryStyle(axis), secondary = bgrSecondaryStyle(axis);
  // From the minimum end of the axis to its maximum end, at `across`.
  const int32_t from = side.vertical ? frame.bottom : frame.left, to = side.vertical ? frame.top : frame.right;
  // The shift moves a line right and up by the same amount, which is how depth appears in a flat
  // graph: with a shift of 10, (50, 200) becomes (60, 190).
  const auto line = [&](int32_t across, int32_t shift, int32_t style) {
    QFCPPPOINT a = along(side, from, across), b = along(side, to, across);
    a.x += shift, a.y -= shift, b.x += shift, b.y -= shift;
    return bgrAxisLine(axis, a, b, style, kLineKey);
  };
  // For three-dimensional objects in a flat graph, the shifted copy of the axis line and its
  // slanting connectors come first, then the line itself. A horizontal axis is connected at both
  // ends, a vertical one only at its minimum end.
  if (f) {
    if (!line(side.line, f, primary)) return 0;
    const QFCPPPOINT start = along(side, from, side.line);
    if (!bgrAxisLine(axis, start, {start.x + f, start.y - f, 0}, primary, kLineKey)) return 0;
    if (!side.vertical) {
      const QFCPPPOINT end = along(side, to, side.line);
      if (!bgrAxisLine(axis, end, {end.x + f, end.y - f, 0}, primary, kLineKey)) return 0;
    }
  }
  if (!line(side.line, 0, primary)) return 0;
  if (secondary != 5) line(side.opposite, f, secondary);
  return 0;
}

int32_t bgrAxisTicks(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame, int32_t position,
                     double interval, bool minors) {
  int32_t from = 0, to = 0;
  // Equal ends mean that the axis has no major tick, so no line of zero length is made; minor
  // ticks are still considered afterwards.
  axis->MajorTickEnds(side.line, side.outward, &from, &to);
  if (from != to &&
      !bgrAxisLine(axis, along(side, position, from), along(side, position, to), bgrPrimaryStyle(axis), -1))
    return 0;
  if (!minors || !minorsApply(axis)) return 0;
  forEachMinor(axis, side, frame, position, interval, [&](int32_t p) {
    int32_t a = 0, b = 0;
    axis->MinorTickEnds(side.line, side.outward, &a, &b);
    // Returning true for an empty tick lets forEachMinor carry on; false would end the walk.
    return a == b || bgrAxisLine(axis, along(side, p, a), along(side, p, b), bgrPrimaryStyle(axis), -1);
  });
  return 0;
}

int32_t bgrAxisGridLines(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame, int32_t position,
                         double interval, bool minors) {
  BGRGRAPH* graph = axis->graph;
  const int32_t f = objectOffset(graph);
  // A flat graph always takes the lines across the plot, a three-dimensional one only if there is
  // a back wall to carry them. The second flag adds the piece from front to back along the axis'
  // own wall or floor.
  const bool across = !graph->threeD || backWallPresent(graph);
  const bool alongWall = graph->threeD && bgrFrameStyle(axis) != 5;
  const int32_t low = side.vertical ? frame.bottom : frame.left, high = side.vertical ? frame.top : frame.right;
  const auto grid = [&](int32_t p, int32_t style) {
    if (across) {
      QFCPPPOINT a = along(side, p, side.line, frame.depth), b = along(side, p, side.opposite, frame.depth);
      // Kept before the shift, so that a slanting piece can join the axis to the start of the
      // shifted grid line.
      const QFCPPPOINT unmoved = a;
      a.x += f, a.y -= f, b.x += f, b.y -= f;
      if (!bgrAxisLine(axis, a, b, style, kLineKey)) return false;
      if (f && !bgrAxisLine(axis, unmoved, a, style, kLineKey)) return false;
    }
    return !alongWall ||
           bgrAxisLine(axis, along(side, p, side.line, 0), along(side, p, side.line, frame.depth), style, kLineKey);
  };
  // Positions at either end of the axis are skipped, as the plot's edges lie there.
  if (bgrMajorGridStyle(axis) != 5 && position != low && position != high && !grid(position, bgrMajorGridStyle(axis)))
    return 0;
  if (minors && bgrMinorGridStyle(axis) != 5 && minorsApply(axis))
    forEachMinor(axis, side, frame, position, interval,
                 [&](int32_t p) { return p == low || p == high || grid(p, bgrMinorGridStyle(axis)); });
  return 0;
}

int32_t bgrOriginCoordinate(BGRAXIS* axis, bool vertical, const BGRAXISFRAME& frame) {
  // The range must have values on both sides of zero: -50 to 100 has an origin line, 0 to 100 does
  // not. The result -1 stands for no origin line.
  if (!axis || axis->dataType != QFCPP_TYPE_NUMBER || !(axis->minimum < 0 && axis->maximum > 0) ||
      bgrOriginStyle(axis) == 5)
    return -1;
  return vertical ? AxisZeroCoordinate(axis, frame.bottom, frame.top)
                  : AxisZeroCoordinate(axis, frame.left, frame.right);
}

// The position and style come from axis, but the line is made as an object of other, without which
// nothing is drawn. It crosses the plot from the axis side to the opposite side, at the front for
// a vertical axis and at full depth for a horizontal one.
int32_t bgrOriginLine(BGRAXIS* axis, BGRAXIS* other, const BGRAXISSIDE& side, const BGRAXISFRAME& frame) {
  const int32_t zero = other ? bgrOriginCoordinate(axis, side.vertical, frame) : -1;
  if (zero == -1) return 0;
  const int32_t z = side.vertical ? 0 : frame.depth;
  bgrAxisLine(other, along(side, zero, side.line, z), along(side, zero, side.opposite, z), bgrOriginStyle(axis), -1);
  return 0;
}
