// The geometry of pie graphs.
#include "graph/graph_pie.h"

#include <math.h>

#include "graph/graph_model.h"
#include "graph/graph_series.h"

namespace {

constexpr double kPi = 3.141592;
constexpr double kTop = 1.570796;
constexpr double kTurn = 6.283184;

// The pie value of a point: 0 for a null point, its position when it is not a number.
double pieValue(const BGRITEM* item, int32_t position) {
  if (!item || item->noValue || !item->second) return 0;
  double value = 0;
  if (item->second->GetDouble(&value) != 0) value = position;
  return value;
}

POINT onAngle(int32_t cx, int32_t cy, double angle, double radius) {
  return POINT{cx - static_cast<LONG>(cos(angle) * radius), cy - static_cast<LONG>(sin(angle) * radius)};
}

double largestExplode(const BGRSERIES* series) {
  int32_t best = 0;
  for (int32_t i = 1; i <= series->PointCount(); ++i)
    if (const BGRITEM* item = series->Point(i); item && item->explode > best) best = item->explode;
  return best;
}

BGRPIELABELPLAN label(const BGRGRAPH* graph, int32_t series, int32_t point, POINT from, POINT to, int32_t z) {
  return BGRPIELABELPLAN{series, point, from, to, to.x > graph->centreX ? 0 : 2, to.y < graph->centreY ? 1 : 0, z};
}

}  // namespace

double bgrPieScale(const BGRGRAPH* graph, int32_t radius) {
  if (radius == 0) return 1;
  const int32_t n = graph->SeriesCount();
  double room = 0;
  for (int32_t k = 1; k <= n; ++k)
    if (const BGRSERIES* s = graph->SeriesAt(k))
      room = fmax(room, radius * sqrt(static_cast<double>(k) / n) * largestExplode(s) / 100.0);
  return static_cast<double>(radius) * radius / (radius + room);
}

int32_t bgrPlanPie(const BGRGRAPH* graph, bool threeD, std::vector<BGRPIESLICEPLAN>* slices,
                   std::vector<BGRPIELABELPLAN>* labels) {
  if (!graph || !slices || !labels) return -1;
  slices->clear();
  labels->clear();
  const int32_t n = graph->SeriesCount();
  if (n < 1) return 1;
  const int32_t r = graph->diameter / 2;
  const double s = bgrPieScale(graph, r);
  const int32_t cx = graph->centreX, cy = graph->centreY;
  int32_t thickness = 0, pitch = 0, lastZ = 0;
  if (threeD) {
    const double h = graph->depth * s;
    const double slot = graph->SeriesSlot(2 * h);
    thickness = static_cast<int32_t>(slot + 0.5);
    pitch = graph->SlotWithGap(slot);
    lastZ = static_cast<int32_t>(2 * h - 0.5 - graph->spacing * slot) - thickness - 1;
  }
  for (int32_t k = n; k >= 1; --k) {
    const BGRSERIES* series = graph->SeriesAt(k);
    if (!series) continue;
    const int32_t z = lastZ - (n - k) * pitch;
    const double outer = threeD ? sqrt(k * s * s / n) : static_cast<int32_t>(static_cast<double>(k) / n * s + 0.5);
    const double inner = threeD ? sqrt((k - 1) * s * s / n) : static_cast<int32_t>(s * (k - 1) / n + 0.5);
    const double total = series->PositiveSum();
    double fraction = 0, a0 = kTop;
    for (int32_t i = 1; i <= series->PointCount(); ++i) {
      const BGRITEM* item = series->Point(i);
      const double value = pieValue(item, i);
      if (!item || item->noValue || value <= 0 || total <= 0) continue;
      fraction += value / total;
      const double a1 = fraction * kTurn + kTop;
      const double middle = (a0 + a1) / 2;
      const POINT centre = onAngle(cx, cy, middle, item->explode / 100.0 * outer);
      slices->push_back(BGRPIESLICEPLAN{k, i, centre.x, centre.y, static_cast<int32_t>(outer + (threeD ? 0.5 : 0)), a0,
                                        a1, middle, z, thickness});
      if (n == 1) {
        if (threeD)
          labels->push_back(label(graph, k, i, onAngle(cx, cy, middle, outer / 2),
                                  onAngle(centre.x, centre.y, middle, outer), z - 1));  // the label at the rim
        else
          labels->push_back(label(graph, k, i, onAngle(centre.x, centre.y, middle, (inner + outer) / 2),
                                  onAngle(cx, cy, middle, 1.1 * r), 0));
      }
      a0 = a1;
    }
    if (n > 1) {
      const double angle = kTop + static_cast<double>(k) / (n + 1) * kPi;
      labels->push_back(label(graph, k, -1, onAngle(cx, cy, angle, (inner + outer) / 2),
                              onAngle(cx, cy, angle, threeD ? r : 1.1 * r), z));
    }
  }
  return 0;
}
