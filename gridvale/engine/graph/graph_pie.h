// The geometry of a pie graph: each series a ring of slices from the top clockwise,
// drawn from the outermost ring inwards, with the leader lines of its labels. The
// draw pass turns the plan into slice, line and text draw objects.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

class BGRGRAPH;

struct BGRPIESLICEPLAN {
  int32_t series, point;     // 1-based
  int32_t centreX, centreY;  // moved out by the point's explode percent
  int32_t radius;
  double start, end, middle;  // radians, growing clockwise from the top (pi / 2)
  int32_t z, thickness;       // three-dimensional slabs only
};

// A leader line from `from` to `to`, the label at `to` aligned away from the centre.
struct BGRPIELABELPLAN {
  int32_t series, point;  // point -1: the series' label
  POINT from, to;
  int32_t horizontal, vertical;
  int32_t z;  // three-dimensional anchor lines: the depth of the inner end
};

// The explode room and the pie scale for pie radius r: r * r / (r + room), 1 for r = 0.
double bgrPieScale(const BGRGRAPH* graph, int32_t radius);
// 1 without series; else 0 with the slices in drawing order and the labels (one per
// slice for one series, one per series for several).
int32_t bgrPlanPie(const BGRGRAPH* graph, bool threeD, std::vector<BGRPIESLICEPLAN>* slices,
                   std::vector<BGRPIELABELPLAN>* labels);
