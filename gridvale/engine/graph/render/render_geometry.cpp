// The geometry and item rules every renderer shares.
#include "graph/render/render_geometry_internal.h"

// Turns the laid-out areas, axes and series into the numbers and contexts the renderers draw with.
// Nothing here changes the graph; a missing area table gives zero sizes instead of failing. For
// line segments, bgrSegmentSource picks a borrowed context and bgrCopyContext then makes the copy
// a draw object can own.
BGRPLOT bgrPlot(const BGRGRAPH* graph) {
  const BGRDRAWAREAS* areas = graph->areas;
  if (!areas) return {0, 0, 0, 0};
  return {areas->x[BGR_AREA_PLOT], areas->y[BGR_AREA_PLOT], areas->width[BGR_AREA_PLOT], areas->height[BGR_AREA_PLOT]};
}

int32_t bgrBandWidth(const BGRGRAPH* graph) {
  return graph->areas ? graph->areas->width[BGR_AREA_HORIZONTAL_LABELS] : 0;
}

int32_t bgrBaseline(const BGRAXIS* axis, int32_t a, int32_t b) {
  const int32_t zero = AxisZeroCoordinate(axis, a, b);
  // -1 means the scale has no zero coordinate.
  if (zero != -1) return zero;
  return axis->maximum < 0 ? b : a;
}

bool bgrDepthSlots(const BGRGRAPH* graph, double depth, BGRDEPTHSLOTS* out) {
  const double slot = graph->SeriesSlot((double)(int32_t)depth);
  if (slot < 0) return false;
  out->slot = slot;
  out->step = graph->SlotWithGap(slot);
  // With depth 298, spacing 1 and slot 59.6: 297 - 60.1 - 59.6 = 177.3, so 177.
  out->farZ = (int32_t)(depth - 1 - (graph->spacing * slot + 0.5) - slot);
  return true;
}

BGRITEM* bgrLiveItem(const BGRSERIES* series, int32_t index) {
  BGRITEM* item = series ? series->Point(index) : nullptr;
  if (!item || item->noValue || !item->second) return nullptr;
  return item;
}

double bgrItemNumber(const BGRITEM* item, int32_t index) {
  if (!item || item->noValue || !item->second) return 0;
  double value = 0;
  if (item->second->GetDouble(&value) < 0) return index;
  return value;
}

int32_t bgrItemLineStyle(const BGRSERIES* series, int32_t index) {
  const BGRITEM* item = series->Point(index);
  // Only the item may be missing; `series` must not be null.
  if (!item) return 5;
  return item->lineStyle == BGR_INHERIT ? series->lineStyle : item->lineStyle;
}

const QFCPPDRAWCONTEXT* bgrSegmentSource(const BGRSERIES* series, const BGRITEM* item) {
  const QFCPPDRAWCONTEXT* candidate = nullptr;
  if (item) candidate = item->lineContext ? item->lineContext : item->context;
  // Compared by pointer: an item merely sharing the series' context must not hide lineColours.
  if (!candidate || candidate == series->context)
    candidate = series->lineColours ? series->lineColours : series->context;
  return candidate;
}

QFCPPDRAWCONTEXT* bgrCopyContext(const BGRGRAPH* graph, const QFCPPDRAWCONTEXT* source) {
  if (!source || !graph->root) return nullptr;
  return new (graph) QFCPPDRAWCONTEXT(*source, &graph->root->gdi);
}

// Integer division: 400 x 300 gives 7, a sum below 100 gives 0.
int32_t bgrMarkerSize(const BGRGRAPH* graph) { return (graph->width + graph->height) / 100; }
