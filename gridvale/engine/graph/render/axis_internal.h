// What the axis body and label renderers share: the axis settings by name, the sides
// on which walls, floor and labels stand, and the line, tick and grid operations the
// label walk calls at every label position.
#pragma once

#include <stdint.h>

#include "graph/render/render_internal.h"

// The axis style words the renderers read.
inline int32_t bgrShadeBackEdge(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_FIRST]; }
inline int32_t bgrFrameStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_PLANE_LINE]; }
inline int32_t bgrPrimaryStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_AXIS_LINE]; }
inline int32_t bgrSecondaryStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_FURTHER_LINE]; }
inline int32_t bgrMajorGridStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_MAJOR_GRID]; }
inline int32_t bgrMinorGridStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_MINOR_GRID]; }
inline int32_t bgrOriginStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_ORIGIN_LINE]; }

// Seen from below, the floor stands at the top of the plot; turned right, the side
// wall stands at its right (three-dimensional graphs only).
bool bgrFloorFromBelow(BGRGRAPH* graph);
bool bgrWallOnRight(BGRGRAPH* graph);

// An axis, grid or tick line the axis answers for: flat with `key` in two dimensions,
// through the view in three.
bool bgrAxisLine(BGRAXIS* axis, const QFCPPPOINT& a, const QFCPPPOINT& b, int32_t style, int32_t key);

// The orientation of an axis: a vertical axis has its labels along y at the axis
// line's x, a horizontal one along x at the axis line's y. `outward` is the sign of
// the direction away from the plot.
struct BGRAXISSIDE {
  bool vertical;
  int32_t line, opposite;
  int32_t outward;
};
BGRAXISSIDE bgrVerticalSide(BGRGRAPH* graph, const BGRAXISFRAME& frame);
BGRAXISSIDE bgrHorizontalSide(BGRGRAPH* graph, const BGRAXISFRAME& frame);

// The axis line, the moved line and diagonals of three-dimensional objects, and the
// opposite line.
int32_t bgrAxisLines(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame);
// The major tick at `position` (along the axis) and, with `minors`, the minor ticks up
// to the next label `interval` on.
int32_t bgrAxisTicks(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame, int32_t position,
                     double interval, bool minors);
// The major grid line at `position` and, with `minors`, the minor ones after it.
int32_t bgrAxisGridLines(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame, int32_t position,
                         double interval, bool minors);
// Where a numeric axis whose scale crosses 0 draws its origin line (along its own
// direction, vertical or not), or -1 when it draws none.
int32_t bgrOriginCoordinate(BGRAXIS* axis, bool vertical, const BGRAXISFRAME& frame);
// The line at 0 of a numeric axis whose scale crosses it, made by the other axis.
int32_t bgrOriginLine(BGRAXIS* axis, BGRAXIS* other, const BGRAXISSIDE& side, const BGRAXISFRAME& frame);
