// The geometry of pie graphs.
#include "graph/graph_pie.h"

#include <math.h>

#include "graph/draw/draw_objects.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/text_report.h"

namespace {

// Lays out pie slices and labels as plain plan records, then turns these into draw objects.
// bgrPlanPie only reads the graph and does all the geometry, with bgrPieScale shrinking the pie so
// that exploded slices still fit; drawPie runs it first and then creates the slices before the
// labels. Angles are in radians from kTop, and a full turn is kTurn. The label step depends on the
// data row stored just before it, so storing a row and reading its value must stay together.
constexpr double kPi = 3.141592;
constexpr double kTop = 1.570796;
constexpr double kTurn = 6.283184;

// The pie value of a point: 0 for a null point, its position when it is not a number.
double pieValue(const BGRITEM* item, int32_t position) {
  // A result of 0 makes the planner skip the point, so missing points take no angle.
  if (!item || item->noValue || !item->second) return 0;
  double value = 0;
  // A value that cannot be read as a number still gets a slice: the third point then counts as 3.
  if (item->second->GetDouble(&value) != 0) value = position;
  return value;
}

// Subtracting both offsets puts pi / 2 straight above the centre and, with y growing downwards,
// makes larger angles run clockwise: pi lies to the right. The casts cut each offset towards zero.
POINT onAngle(int32_t cx, int32_t cy, double angle, double radius) {
  return POINT{cx - static_cast<LONG>(cos(angle) * radius), cy - static_cast<LONG>(sin(angle) * radius)};
}

// The search starts at 0, so negative explodes reserve no room.
double largestExplode(const BGRSERIES* series) {
  int32_t best = 0;
  for (int32_t i = 1; i <= series->PointCount(); ++i)
    if (const BGRITEM* item = series->Point(i); item && item->explode > best) best = item->explode;
  return best;
}

// Halves three colour channels at once. The mask drops the bit each channel shifts into its
// neighbour, and the top byte is kept: 0x00FF8040 becomes 0x007F4020.
uint32_t half(uint32_t c) { return ((c >> 1) & 0x7F7F7F) | (c & 0xFF000000); }

// The slice colours: the point's, or palette colour [index] when it kept the series' fill.
QFCPPDRAWCONTEXT* sliceColours(const BGRSERIES* series, const BGRITEM* item, int32_t index) {
  const QFCPPDRAWCONTEXT* from = item->context ? item->context : series->context;
  if (!from) return nullptr;
  // The colours are changed on a copy, so the point's or series' own context stays as it was.
  auto* colours = new (item) QFCPPDRAWCONTEXT(*from, from->cache);
  if (!colours) return nullptr;
  // The test compares colours, not contexts: a point with its own context but the series'
  // foreground also gets a palette colour.
  if (series->context && from->Colour(QFCPP_FOREGROUND) == series->context->Colour(QFCPP_FOREGROUND)) {
    colours->SetColour(QFCPP_FOREGROUND, qfcppPaletteColour(index));
    colours->SetColour(QFCPP_SHADE, half(qfcppPaletteColour(index)));
  }
  return colours;
}

// The data-label text of the row stored last, or null when it shows nothing.
QFCPPDATA* labelValue(BGRGRAPH* graph) {
  QFCPPDATA* value = bgrDisplayValue(graph, BGR_TEXT_DATA_LABELS);
  if (!value) return nullptr;
  // The short buffer is enough, since only the first character is tested; the full text is not
  // needed here.
  wchar_t text[8] = {};
  uint32_t colour = 0;
  value->Format(text, 8, &colour);
  if (text[0]) return value;
  value->Delete();
  return nullptr;
}

// The leader line and the label of one plan entry (a point's on its item, a series' on the series).
void drawLabel(BGRGRAPH* graph, const BGRPIELABELPLAN& plan, bool threeD) {
  BGRSERIES* series = graph->SeriesAt(plan.series);
  QFCPPDRAWABLE* owner = plan.point > 0 ? static_cast<QFCPPDRAWABLE*>(series->Point(plan.point)) : series;
  if (!owner) return;
  // The row has to be stored before labelValue, which reads the row stored last.
  if (plan.point > 0) bgrStoreDataRow(graph, plan.series, plan.point);
  else bgrStoreSeriesRow(graph, plan.series);
  QFCPPDATA* value = labelValue(graph);
  if (!value) return;
  const int32_t part = plan.point > 0 ? 2 : 1;
  if (threeD)
    new (owner) BGR3DANCHORLINEDRAWOBJECT(owner, part, part, series, plan.point, 0, QFCPP_NO_ZORDER, plan.to.x,
                                          plan.to.y, QFCPPPOINT(plan.from.x, plan.from.y, plan.z), 0, 0, nullptr);
  else
    new (owner) BGR2DLINEDRAWOBJECT(owner, part, part, series, plan.point, 0, QFCPP_NO_ZORDER, plan.from.x, plan.from.y,
                                    plan.to.x, plan.to.y, 0, 0, nullptr);
  // If the text object cannot be made, nothing else holds the value, so it is deleted here.
  if (!new (owner) BGR2DTEXTDRAWOBJECT(owner, part, 12, series, plan.point, 0, QFCPP_NO_ZORDER, value, plan.to.x,
                                       plan.to.y, plan.horizontal, plan.vertical, 0, 0, 0, 0))
    value->Delete();
}

int32_t drawPie(BGRGRAPH* graph, bool threeD) {
  std::vector<BGRPIESLICEPLAN> slices;
  std::vector<BGRPIELABELPLAN> labels;
  const int32_t status = bgrPlanPie(graph, threeD, &slices, &labels);
  // Without series the plan returns 1, and this leaves before a row is stored or an object made.
  if (status != 0) return status;
  bgrStoreGraphRow(graph);
  for (const BGRPIESLICEPLAN& p : slices) {
    BGRSERIES* series = graph->SeriesAt(p.series);
    BGRITEM* item = series->Point(p.point);
    QFCPPDRAWCONTEXT* colours = sliceColours(series, item, p.point);
    if (threeD)
      new (item) BGR3DPIESLICE(item, 2, 2, series, p.point, 0, QFCPP_NO_ZORDER, p.centreX, p.centreY, p.z, p.thickness,
                               p.radius, p.start, p.end, colours);
    else
      // The two-dimensional slice keeps its end angle first: GDI sweeps from it counter-clockwise.
      new (item) BGR2DPIESLICE(item, 2, 2, series, p.point, 0, QFCPP_NO_ZORDER, p.centreX, p.centreY, p.radius, p.end,
                               p.start, colours);
  }
  for (const BGRPIELABELPLAN& l : labels) drawLabel(graph, l, threeD);
  return 0;
}

// The alignment codes follow the side of the centre on which `to` lies. A point exactly level with
// the centre counts as left (2) horizontally and as below (0) vertically.
BGRPIELABELPLAN label(const BGRGRAPH* graph, int32_t series, int32_t point, POINT from, POINT to, int32_t z) {
  return BGRPIELABELPLAN{series, point, from, to, to.x > graph->centreX ? 0 : 2, to.y < graph->centreY ? 1 : 0, z};
}

}  // namespace

double bgrPieScale(const BGRGRAPH* graph, int32_t radius) {
  // Avoids dividing zero by zero below.
  if (radius == 0) return 1;
  const int32_t n = graph->SeriesCount();
  double room = 0;
  for (int32_t k = 1; k <= n; ++k)
    if (const BGRSERIES* s = graph->SeriesAt(k))
      room = fmax(room, radius * sqrt(static_cast<double>(k) / n) * largestExplode(s) / 100.0);
  // With radius 100, one series and a largest explode of 25, room is 25 and the scale 80; a slice
  // moved out by 25 percent of 80 then ends at 80 + 20 = 100, the original radius.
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
  // The outermost ring must come first: a slice plan has no inner radius, so the smaller pies
  // drawn later cover the middle of the larger ones.
  for (int32_t k = n; k >= 1; --k) {
    const BGRSERIES* series = graph->SeriesAt(k);
    if (!series) continue;
    // The outermost series gets lastZ, and each step inwards lowers z by one pitch.
    const int32_t z = lastZ - (n - k) * pitch;
    // Flat rings have equal widths, solid ones equal areas: for two series and s = 100 the inner
    // ring ends at 50 in 2D and at about 70.7 in 3D.
    const double outer = threeD ? sqrt(k * s * s / n) : static_cast<int32_t>(static_cast<double>(k) / n * s + 0.5);
    const double inner = threeD ? sqrt((k - 1) * s * s / n) : static_cast<int32_t>(s * (k - 1) / n + 0.5);
    const double total = series->PositiveSum();
    double fraction = 0, a0 = kTop;
    for (int32_t i = 1; i <= series->PointCount(); ++i) {
      const BGRITEM* item = series->Point(i);
      const double value = pieValue(item, i);
      // Skipped points change neither fraction nor a0, so the next slice starts where the last one
      // ended.
      if (!item || item->noValue || value <= 0 || total <= 0) continue;
      // Adding up the shares joins the slices without gaps: values 1 and 3 with a total of 4 end
      // at a quarter turn and a full turn. The ring closes only if PositiveSum counts the same
      // values as pieValue.
      fraction += value / total;
      const double a1 = fraction * kTurn + kTop;
      const double middle = (a0 + a1) / 2;
      // The slice moves out along its middle angle by a percentage of its ring's outer radius:
      // explode 20 on a radius of 100 is 20 units.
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
      // Dividing by n + 1 keeps the series labels strictly between top and bottom on the right
      // half: two series get 60 and 120 degrees from the top.
      const double angle = kTop + static_cast<double>(k) / (n + 1) * kPi;
      labels->push_back(label(graph, k, -1, onAngle(cx, cy, angle, (inner + outer) / 2),
                              onAngle(cx, cy, angle, threeD ? r : 1.1 * r), z));
    }
  }
  return 0;
}

int32_t bgrDrawPie(BGRGRAPH* graph) { return drawPie(graph, false); }
int32_t bgrDrawPie3D(BGRGRAPH* graph) { return drawPie(graph, true); }
