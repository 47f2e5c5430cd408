// The labels of the category, value and series axes, placed outside the axis line,
// aligned by their escapement and boxed (rotated ones clipped to a parallelogram), with
// the ticks and grid lines drawn at every label position.
#include <math.h>
#include <stdlib.h>

#include "graph/render/axis_internal.h"

namespace {

constexpr int32_t kMajorTickStyleWord = BGR_STYLE_MAJOR_TICKS;

bool isBar(const BGRGRAPH* graph) { return graph->kind == BGR_KIND_BAR; }

double viewScale(const BGRGRAPH* graph) {
  QFCPPVIEW* view = graph->root ? graph->root->view : nullptr;
  return graph->threeD && view ? view->Table()->Scale(view) : 1.0;
}

int32_t escapement(const BGRAXIS* axis) {
  const int32_t e = axis->valueDisplay ? axis->valueDisplay->fontRecord.lfEscapement : 0;
  return ((e % 3600) + 3600) % 3600;
}

// Where a label stands and how its box lies: `across` is the distance from the plot
// (the band's depth), `extent` the box's length along the axis.
struct Placement {
  int32_t horizontal, vertical;
  int32_t across;
};

// The alignment codes of a label by the side it stands on and its escapement.
Placement placeLabel(const BGRAXIS* axis, const BGRAXISSIDE& side) {
  const int32_t e = escapement(axis);
  Placement p{};
  if (side.vertical) {
    const bool right = side.outward < 0;  // right-aligned against the axis on its left
    p.horizontal = right ? 2 : 0;
    p.vertical = 1;
    if (e == 900 || e == 2700) {
      p.horizontal = 1;
      p.vertical = (e == 900) == right ? 1 : 0;
    } else if (e > 0 && e <= 1800) {
      p.vertical = e > 450 ? 2 : (right ? 1 : 0);
    } else if (e > 1800) {
      p.vertical = e < 3150 ? 2 : (right ? 0 : 1);
    }
  } else {
    const bool below = side.outward > 0;
    p.horizontal = 1;
    p.vertical = below ? 0 : 2;
    if (e == 900) {
      p.horizontal = below ? 2 : 0;
      p.vertical = 1;
    } else if (e == 2700) {
      p.horizontal = below ? 0 : 2;
      p.vertical = 1;
    } else if (e > 0) {
      p.horizontal = (e < 1800) == below ? 2 : 0;
    }
  }
  return p;
}

// The tangent of a rotated label's angle, 0 for one that counts as unrotated.
double labelSlant(int32_t e) {
  if (e % 900 == 0) return 0;
  if (e == 450) return 1;
  if (e == 3150) return -1;
  const double t = tan(e * 3.14159265358979323846 / 1800.0);
  return fabs(t) < 0.0001 ? 0 : t;
}

// What one label walk needs to make its texts.
struct LabelRun {
  BGRAXIS* axis;
  BGRAXISSIDE side;
  BGRAXISFRAME frame;
  Placement placement;
  int32_t distance;  // 1.5 major ticks out from the axis line
  int32_t band;      // the label band's depth
  int32_t part, subPart;
};

LabelRun labelRun(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame, int32_t part) {
  const BGRDRAWAREAS* areas = axis->graph->areas;
  LabelRun run{axis,
               side,
               frame,
               placeLabel(axis, side),
               axis->majorTickLength * 3 / 2,
               side.vertical ? areas->width[BGR_AREA_VERTICAL_LABELS] : areas->height[BGR_AREA_HORIZONTAL_LABELS],
               part,
               axis->Kind()};
  return run;
}

// The label text of the walk's current position at `position`, its box `extent` long.
bool makeLabel(const LabelRun& run, int32_t position, int32_t extent, int32_t index) {
  BGRAXIS* axis = run.axis;
  BGRGRAPH* graph = axis->graph;
  if (!axis->labelText) return true;
  QFCPPDATA* value = axis->labelText->CloneInto(graph);
  if (!value) return false;
  const int32_t out = run.side.outward * run.distance;
  int32_t x, y, boxLeft, boxTop, boxWidth, boxHeight;
  if (run.side.vertical) {
    x = run.side.line + out;
    y = position;
    boxWidth = run.band;
    boxHeight = extent;
    boxLeft = run.side.outward < 0 ? x - boxWidth : x;
    boxTop = y - extent / 2;
  } else {
    x = position;
    y = run.side.line + out;
    boxWidth = extent;
    boxHeight = run.band;
    boxLeft = x - extent / 2;
    boxTop = run.side.outward > 0 ? y : y - boxHeight;
  }
  const int32_t part = run.part == QFCPP_PART_CATEGORY ? QFCPP_PART_CATEGORY : run.subPart;
  const int32_t dataIndex = run.part == QFCPP_PART_CATEGORY ? index : 0;
  const double slant = labelSlant(escapement(axis));
  POINT clip[5];
  if (slant != 0) {
    // The far side of the box moves by the band's depth along the slant.
    const int32_t shift = (int32_t)(run.band * slant);
    if (run.side.vertical) {
      const int32_t farEdge = run.side.outward < 0 ? boxLeft : boxLeft + boxWidth;
      const int32_t nearEdge = run.side.outward < 0 ? boxLeft + boxWidth : boxLeft;
      clip[0] = {nearEdge, boxTop};
      clip[1] = {nearEdge, boxTop + boxHeight};
      clip[2] = {farEdge, boxTop + boxHeight - shift};
      clip[3] = {farEdge, boxTop - shift};
    } else {
      const int32_t farEdge = run.side.outward > 0 ? boxTop + boxHeight : boxTop;
      const int32_t nearEdge = run.side.outward > 0 ? boxTop : boxTop + boxHeight;
      clip[0] = {boxLeft, nearEdge};
      clip[1] = {boxLeft + boxWidth, nearEdge};
      clip[2] = {boxLeft + boxWidth + shift, farEdge};
      clip[3] = {boxLeft + shift, farEdge};
    }
    clip[4] = clip[0];
  }
  if (graph->threeD) {
    auto* text = new (graph) BGR3DTEXTDRAWOBJECT(axis, part, run.subPart, nullptr, dataIndex, 0, QFCPP_NO_ZORDER, value,
                                                 x, y, 0, run.placement.horizontal, run.placement.vertical, boxLeft,
                                                 boxTop, boxWidth, boxHeight, 0, 0);
    if (!text) return value->Delete(), false;
    if (slant != 0) text->SetClipPolygon(5, clip);
    return true;
  }
  auto* text = new (graph)
      BGR2DTEXTDRAWOBJECT(axis, part, run.subPart, nullptr, dataIndex, 0, -1, value, x, y, run.placement.horizontal,
                          run.placement.vertical, boxLeft, boxTop, boxWidth, boxHeight);
  if (!text) return value->Delete(), false;
  if (slant != 0) text->SetClipPolygon(5, clip);
  return true;
}

int32_t labelStep(const BGRAXIS* axis) { return axis->labelStep > 1 ? axis->labelStep : 1; }

// The side the axis' ticks are repeated on: along the other axis' origin line, when
// that axis draws one away from this axis' line. False when there is none.
bool originSide(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame, BGRAXISSIDE* out) {
  BGRGRAPH* graph = axis->graph;
  BGRAXIS* other = axis == graph->valueAxis ? graph->categoryAxis : graph->valueAxis;
  const int32_t origin = bgrOriginCoordinate(other, !side.vertical, frame);
  if (origin == -1 || origin == side.line) return false;
  *out = side;
  out->line = origin;
  return true;
}

// Category labels at the slot centres (columns, bars) or spread over the band.
int32_t categoryLabels(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame) {
  BGRGRAPH* graph = axis->graph;
  const int32_t n = graph->categories ? graph->categories->Count() : 0;
  if (n == 0) return 0;
  const BGRPLOT plot = bgrPlot(graph);
  double first, step;
  if (isBar(graph)) {
    const double gap = graph->GroupGap(plot.height), pitch = graph->GroupPitch(plot.height);
    first = plot.Bottom() - (gap + pitch) / 2;
    step = -pitch;
  } else if (graph->kind == BGR_KIND_COLUMN) {
    const double gap = graph->GroupGap(plot.width), pitch = graph->GroupPitch(plot.width);
    first = plot.left + (gap + pitch) / 2;
    step = pitch;
  } else {
    const int32_t band = bgrBandWidth(graph);
    first = n > 1 ? plot.left : plot.left + band / 2.0;
    step = n > 1 ? (double)band / (n - 1) : band;
  }
  step *= viewScale(graph);
  const int32_t every = labelStep(axis);
  int32_t extent = bgrRound(fabs(step));
  if (escapement(axis) % 900 == 0) {
    int32_t widest = 0, tallest = 0;
    if (axis->LabelExtent(graph->root->target, graph->root->output, &widest, &tallest) == 0) {
      const int32_t longest = side.vertical ? tallest : widest;
      if (longest > 0 && extent > longest) extent = longest;
    }
  }
  if (every > 1) extent *= every;
  const LabelRun run = labelRun(axis, side, frame, QFCPP_PART_CATEGORY);
  BGRAXISSIDE atOrigin;
  const bool repeat = originSide(axis, side, frame, &atOrigin);
  // Every category gets its grid lines; every n-th its ticks and, while the walk
  // yields texts, its label.
  int32_t rc = axis->FirstLabel();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t position = bgrRound(first + (i - 1) * step);
    if ((i - 1) % every == 0) {
      if (rc >= 0 && !makeLabel(run, position, extent, i)) return 0;
      bgrAxisTicks(axis, side, frame, position, fabs(step), false);
      if (repeat) bgrAxisTicks(axis, atOrigin, frame, position, fabs(step), false);
    }
    bgrAxisGridLines(axis, side, frame, position, fabs(step), false);
    if (rc >= 0) rc = axis->NextLabel();
  }
  return 0;
}

// Value labels from the coordinate of 0 up to the maximum, then down to the minimum.
int32_t valueLabels(BGRAXIS* axis, BGRAXIS* other, const BGRAXISSIDE& side, const BGRAXISFRAME& frame) {
  BGRGRAPH* graph = axis->graph;
  const BGRDRAWAREAS* areas = graph->areas;
  const int32_t extent =
      side.vertical ? areas->height[BGR_AREA_VERTICAL_LABELS] : areas->width[BGR_AREA_HORIZONTAL_LABELS];
  const int32_t divisions = axis->divisions >= 1 ? axis->divisions : 5;
  const double interval = (double)extent / divisions * viewScale(graph);
  const int32_t a = side.vertical ? frame.bottom : frame.left, b = side.vertical ? frame.top : frame.right;
  int32_t start = AxisZeroCoordinate(axis, a, b);
  if (start == -1) start = axis->maximum < 0 ? b : a;
  // Toward the maximum: up for a vertical axis, right for a horizontal one.
  const double up = side.vertical ? -interval : interval;
  bgrOriginLine(axis, other, side, frame);
  const LabelRun run = labelRun(axis, side, frame, 0);
  const int32_t every = labelStep(axis);
  BGRAXISSIDE atOrigin;
  const bool repeat = originSide(axis, side, frame, &atOrigin);
  for (int32_t direction = 1; direction >= -1; direction -= 2) {
    int32_t rc = axis->FirstLabel();
    for (int32_t k = 0; rc >= 0; ++k) {
      if (direction < 0 && k == 0) {  // 0 was labelled on the way up
        rc = axis->PreviousLabel();
        continue;
      }
      const int32_t position = bgrRound(start + direction * k * up);
      if (k % every == 0 && !makeLabel(run, position, bgrRound(interval), 0)) return 0;
      bgrAxisTicks(axis, side, frame, position, interval, true);
      if (repeat) bgrAxisTicks(axis, atOrigin, frame, position, interval, true);
      bgrAxisGridLines(axis, side, frame, position, interval, true);
      rc = direction > 0 ? axis->NextLabel() : axis->PreviousLabel();
    }
  }
  return 0;
}

bool usesValueLabels(const BGRAXIS* axis) {
  return axis->axisKind == BGR_AXIS_VALUE || axis->graph->kind == BGR_KIND_SCATTER;
}

BGRAXIS* otherAxis(const BGRAXIS* axis) {
  BGRGRAPH* graph = axis->graph;
  return axis == graph->valueAxis ? graph->categoryAxis : graph->valueAxis;
}

int32_t buildAxis(BGRAXIS* axis, const BGRAXISSIDE& side, const BGRAXISFRAME& frame) {
  if (!axis || bgrPrimaryStyle(axis) == 5) return 0;
  bgrAxisLines(axis, side, frame);
  if (usesValueLabels(axis)) return valueLabels(axis, otherAxis(axis), side, frame);
  return categoryLabels(axis, side, frame);
}

}  // namespace

int32_t BuildVerticalAxis(BGRAXIS* axis, const BGRAXISFRAME& frame) {
  if (!axis) return 0;
  return buildAxis(axis, bgrVerticalSide(axis->graph, frame), frame);
}

int32_t BuildHorizontalAxis(BGRAXIS* axis, const BGRAXISFRAME& frame) {
  if (!axis) return 0;
  return buildAxis(axis, bgrHorizontalSide(axis->graph, frame), frame);
}

int32_t BuildSeriesAxis(BGRAXIS* seriesAxis, const BGRAXISFRAME& frame) {
  if (!seriesAxis || seriesAxis->axisKind != BGR_AXIS_SERIES) return -1;
  BGRGRAPH* graph = seriesAxis->graph;
  const int32_t count = graph->SeriesCount();
  if (!graph->threeD || bgrPrimaryStyle(seriesAxis) == 5 || count == 0 || graph->kind == BGR_KIND_SCATTER) return 0;
  // The walk visits the series in table order; keep each text for its place.
  QFCPPDATA** texts = static_cast<QFCPPDATA**>(graph->Alloc(sizeof(QFCPPDATA*) * (size_t)count));
  if (!texts) return 0;
  int32_t rc = seriesAxis->FirstLabel();
  for (int32_t j = 1; j <= count; ++j, rc = seriesAxis->NextLabel())
    texts[j - 1] = rc >= 0 && seriesAxis->labelText ? seriesAxis->labelText->CloneInto(graph) : nullptr;
  const bool right = bgrWallOnRight(graph);
  const bool below = bgrFloorFromBelow(graph);
  const int32_t distance = seriesAxis->majorTickLength * 3 / 2;
  const int32_t edgeX = right ? frame.left : frame.right, y = below ? frame.top : frame.bottom;
  const int32_t x = right ? edgeX - distance : edgeX + distance;
  const int32_t step = (int32_t)(bgrBandWidth(graph) * graph->depth + 0.5) / (count + 1);
  const int32_t every = labelStep(seriesAxis);
  const int32_t part = seriesAxis->Kind();
  const bool overlaysFirst = graph->kind != BGR_KIND_LINE;
  int32_t k = 0;
  for (int32_t pass = overlaysFirst ? 0 : 1; pass < 2; ++pass) {
    for (int32_t j = 1; j <= count; ++j) {
      const BGRSERIES* series = graph->SeriesAt(j);
      if (!series || (overlaysFirst && (series->overlay != 0) != (pass == 0))) continue;
      const int32_t z = ++k * step;
      if ((k - 1) % every == 0 && texts[j - 1]) {
        if (new (graph) BGR3DTEXTDRAWOBJECT(seriesAxis, part, part, nullptr, 0, 0, QFCPP_NO_ZORDER, texts[j - 1], x, y,
                                            z, right ? 2 : 0, below ? 2 : 0, x, y, 0, 0, 0, 0))
          texts[j - 1] = nullptr;
      }
      if (seriesAxis->styles[kMajorTickStyleWord] >= 1 && seriesAxis->styles[kMajorTickStyleWord] <= 3)
        bgrAxisLine(seriesAxis, {edgeX, y, z},
                    {right ? edgeX - seriesAxis->majorTickLength : edgeX + seriesAxis->majorTickLength, y, z},
                    bgrPrimaryStyle(seriesAxis), -1);
    }
  }
  for (int32_t j = 0; j < count; ++j)
    if (texts[j]) texts[j]->Delete();
  graph->Free(texts);
  return 0;
}
