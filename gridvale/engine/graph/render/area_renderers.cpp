// Areas between each series' line and the baseline: flat polygons per segment in two
// dimensions, pieces extruded through the series' depth slot in three (split at null
// points and where the series crosses the baseline); and scatter points placed by
// their x and y values, joined per series. Every data point gets something to hit.
#include "graph/render/render_internal.h"

namespace {

// Style 5 means the axis draws no drop lines; the builders below test for it before they make one.
int32_t dropStyle(const BGRAXIS* axis) { return axis->styles[BGR_STYLE_DROP_LINES]; }

// The value the areas grow from: the maximum when it is below 0, the minimum when it
// is above, else 0.
double baselineValue(const BGRAXIS* axis) {
  // A scale of -50 to -10 gives -10, one of 20 to 80 gives 20, and one of -10 to 30 gives 0, so
  // the result lies within the scale.
  if (axis->maximum < 0) return axis->maximum;
  if (axis->minimum > 0) return axis->minimum;
  return 0;
}

// A copy of the item's colours filled in one colour: the face resolved, the first
// shade (the outline) the same.
QFCPPDRAWCONTEXT* solidContext(const BGRGRAPH* graph, const BGRITEM* item) {
  // The caller gets a context of its own, or null when the copy fails, and must hand it to a
  // drawing object or delete it.
  QFCPPDRAWCONTEXT* context = bgrCopyContext(graph, item->context);
  if (!context) return nullptr;
  const uint32_t face = qfcppResolveColour(context->Colour(QFCPP_FOREGROUND));
  context->SetColour(QFCPP_FOREGROUND, face);
  context->SetColour(QFCPP_BACKGROUND, face);
  return context;
}

// One segment's area: up from the baseline `y0` at the left, along the series' line, back down at
// the right. The fifth point repeats the first to close the outline. The item owns the polygon,
// but it is filed under the series part with index 0.
bool makeQuad(BGRGRAPH* graph, BGRSERIES* series, BGRITEM* item, int32_t key, int32_t left, int32_t leftY,
              int32_t right, int32_t rightY, int32_t y0) {
  const POINT points[5] = {{left, y0}, {left, leftY}, {right, rightY}, {right, y0}, {left, y0}};
  QFCPPDRAWCONTEXT* context = solidContext(graph, item);
  auto* polygon =
      new (graph) BGR2DPOLYGON(item, QFCPP_PART_SERIES, QFCPP_PART_SERIES, series, 0, 0, key, points, 5, 0, context);
  // Without a polygon nothing else holds the colour copy, so it is deleted here.
  if (!polygon && context) context->Delete();
  return polygon != nullptr;
}

// Takes over `context` whatever the outcome: it is deleted here when the line cannot be made, so
// callers can pass a fresh copy inline and just return on false.
bool makeFlatLine(BGRGRAPH* graph, QFCPPDRAWABLE* owner, int32_t part, BGRSERIES* series, int32_t index, int32_t hidden,
                  int32_t key, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t pen, int32_t shade,
                  QFCPPDRAWCONTEXT* context) {
  auto* line = new (graph)
      BGR2DLINEDRAWOBJECT(owner, part, part, series, index, hidden, key, x1, y1, x2, y2, pen, shade, context);
  if (!line && context) context->Delete();
  return line != nullptr;
}

bool make3DDrop(BGRGRAPH* graph, BGRITEM* item, BGRSERIES* series, int32_t index, const QFCPPPOINT& a,
                const QFCPPPOINT& b, int32_t style) {
  return new (graph) BGR3DLINEDRAWOBJECT(item, QFCPP_PART_ITEM, QFCPP_PART_ITEM, series, index, 0, QFCPP_NO_ZORDER, a,
                                         b, (uint32_t)style, 1, nullptr) != nullptr;
}

}  // namespace

// Returns -1 when there are no category slots, else 0, even when an object could not be made; the
// objects built up to then are not removed here.
int32_t BuildAreaGraph2D(BGRGRAPH* graph) {
  const int32_t n = graph->CategorySlots();
  if (n == 0) return -1;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* values = graph->valueAxis;
  const int32_t band = bgrBandWidth(graph);
  // The first point lies on the plot's left edge and the last slot on the band's last unit: a band
  // of 101 with 5 slots gives a step of 25. A single slot would divide by zero, hence the separate
  // case.
  const double step = n < 2 ? band - 1 : (double)(band - 1) / (n - 1);
  const int32_t low = plot.Bottom() - 1, high = plot.top + 1;
  const int32_t y0 = AxisNumberToCoordinate(values, low, high, baselineValue(values));
  const int32_t categoryDrops = dropStyle(graph->categoryAxis), valueDrops = dropStyle(values);
  const int32_t total = graph->SeriesCount();
  for (int32_t j = total; j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 0)) continue;
    // The last series gets 75000 and each earlier one a key one lower; of three series, the first
    // gets 74998. A skipped series leaves its key unused.
    const int32_t key = 75000 - (total - j);
    const int32_t count = series->PointCount();
    int32_t previousX = plot.left, previousY = y0;
    bool previousLive = false;
    for (int32_t i = 1; i <= count; ++i) {
      BGRITEM* item = bgrLiveItem(series, i);
      const int32_t x = plot.left + bgrRound((i - 1) * step);
      const int32_t y = item ? AxisValueToCoordinate(values, low, high, item->second) : y0;
      if (item) {
        // The bound is tested first so that the lookup never goes past the last point.
        const bool nextLive = i < count && bgrLiveItem(series, i + 1);
        if (i > 1 && previousLive) {
          // Starting at `previousX + 1` keeps neighbouring quads from sharing a column.
          if (!makeQuad(graph, series, item, key, previousX + 1, previousY, x, y, y0)) return 0;
        } else if (n > 1 && !nextLive) {
          // A point whose neighbours cannot join it: a sliver two units wide.
          int32_t from = x - 1, to = x + 1;
          // At the ends the sliver moves inward: for x = 100 it spans 101 to 103 at the first
          // point, 98 to 100 at the last and 99 to 101 elsewhere.
          if (i == 1) from = x + 1, to = x + 3;
          else if (i == count) from = x - 2, to = x;
          if (!makeQuad(graph, series, item, key, from, y, to, y, y0)) return 0;
        }
        // The hidden line from baseline to point is what carries the point's own index, since the
        // quads are made with index 0.
        if (!makeFlatLine(graph, item, QFCPP_PART_ITEM, series, i, 1, -1, x, y0, x, y, 0, 1, nullptr)) return 0;
        if (categoryDrops != 5 && count > 2 && i != 1 && i != count &&
            !makeFlatLine(graph, graph, QFCPP_PART_ITEM, series, i, 0, -1, x, y, x, y0 + 1, (uint32_t)categoryDrops, 0,
                          nullptr))
          return 0;
        // The first point is left out because it lies on the plot's left edge, where this line
        // starts.
        if (valueDrops != 5 && i > 1 &&
            !makeFlatLine(graph, graph, QFCPP_PART_ITEM, series, i, 0, -1, plot.left, y, x + 1, y, (uint32_t)valueDrops,
                          0, nullptr))
          return 0;
      }
      previousX = x;
      previousY = y;
      // A null point leaves the baseline in `previousY`, but this flag keeps the next point from
      // being joined to it.
      previousLive = item != nullptr;
    }
  }
  return 0;
}

namespace {

// The open piece of a three-dimensional area: its points from the baseline up and
// along the series, and the sign of the values it holds.
struct Piece {
  // One buffer, allocated and freed by the builder and refilled for each piece.
  POINT* points;
  int32_t count = 0;
  bool open = false;
  bool negative = false;
  void Start(int32_t x, int32_t y0, bool isNegative) {
    count = 0;
    Add(x, y0);
    open = true;
    negative = isNegative;
  }
  // Does not check for room; the builder sizes the buffer for the longest series beforehand.
  void Add(int32_t x, int32_t y) { points[count++] = {(LONG)x, (LONG)y}; }
};

// Closes the piece and lowers the caller's `key` by 4, so successive pieces get 75000, 74996 and
// so on, with room between them for the hit targets' `key - 1`.
bool emitPiece(BGRGRAPH* graph, BGRSERIES* series, BGRITEM* owner, Piece& piece, int32_t z, int32_t depth,
               int32_t& key) {
  piece.open = false;
  auto* solid = new (graph) BGR2DPOLYGONAS3DSOLID(owner, QFCPP_PART_SERIES, QFCPP_PART_SERIES, series, 0, 0, key, z,
                                                  depth, piece.points, piece.count, nullptr, nullptr);
  key -= 4;
  return solid != nullptr;
}

}  // namespace

int32_t BuildAreaGraph3D(BGRGRAPH* graph) {
  const int32_t n = graph->CategorySlots();
  if (n == 0) return -1;
  if (graph->SeriesCount() == 0) return -2;
  // A series can hold more points than there are category slots, so the buffer follows the larger
  // count.
  int32_t longest = n;
  for (int32_t j = 1; j <= graph->SeriesCount(); ++j)
    if (const BGRSERIES* series = graph->SeriesAt(j))
      if (series->PointCount() > longest) longest = series->PointCount();
  Piece piece;
  // A piece needs its start, one entry per point, and a few more for a crossing, a widened lone
  // point and the closing corner; 4 points get room for 14.
  piece.points = static_cast<POINT*>(graph->Alloc(sizeof(POINT) * (size_t)(2 * longest + 6)));
  if (!piece.points) return 0;
  const BGRPLOT plot = bgrPlot(graph);
  const BGRAXIS* values = graph->valueAxis;
  const int32_t band = bgrBandWidth(graph);
  const double step = n < 2 ? band : (double)band / (n - 1);
  const int32_t half = (uint16_t)(int32_t)(step / 5);
  const int32_t low = plot.Bottom(), high = plot.top + 1;
  const int32_t y0 = AxisNumberToCoordinate(values, low, high, baselineValue(values));
  const int32_t categoryDrops = dropStyle(graph->categoryAxis), valueDrops = dropStyle(values);
  BGRDEPTHSLOTS slots;
  // From here on, each way out must free the point buffer.
  if (!bgrDepthSlots(graph, (band - 2) * graph->depth, &slots)) {
    graph->Free(piece.points);
    return -2;
  }
  const int32_t depth = (int32_t)slots.slot;
  int32_t z = slots.farZ;
  int32_t key = 75000;
  bool ok = true;
  for (int32_t j = graph->SeriesCount(); j >= 1 && ok; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!bgrTakesSeries(series, 0)) continue;
    const int32_t count = series->PointCount();
    piece.open = false;
    int32_t previousX = plot.left, previousY = y0;
    BGRITEM* previousItem = nullptr;
    for (int32_t i = 1; i <= count && ok; ++i) {
      BGRITEM* item = bgrLiveItem(series, i);
      const int32_t x = plot.left + bgrRound((i - 1) * step);
      const int32_t y = item ? AxisValueToCoordinate(values, low, high, item->second) : y0;
      if (item) {
        // Zero counts as not negative, so a point at 0 continues a positive piece but ends a
        // negative one.
        const bool negative = bgrItemNumber(item, i) < 0;
        if (!piece.open) {
          piece.Start(x, y0, negative);
        } else if (negative != piece.negative) {
          // The piece ends where the line crosses the baseline; the next starts there.
          int32_t crossing = previousX;
          // An open piece means the previous point was live, so its coordinates are valid here.
          // From (100, 80) to (140, 160) with the baseline at 100, the crossing is 100 + 40 * -20
          // / -80 = 110. The height test rules out a division by zero; on equal heights the
          // crossing stays at the previous x.
          if (x - previousX > 0 && (previousY - y >= 1 || y - previousY >= 1))
            crossing = previousX + bgrRound((double)(x - previousX) * (previousY - y0) / (previousY - y));
          piece.Add(crossing, y0);
          ok = emitPiece(graph, series, item, piece, z, depth, key);
          piece.Start(crossing, y0, negative);
        }
        piece.Add(x, y);
      }
      // A null point ends the piece at the point before it; the last point ends it after being
      // added.
      if (ok && piece.open && (!item || i == count)) {
        // The only point of a series is widened to a flat block one step long, which also keeps it
        // out of the sliver case below.
        if (count == 1 && item) piece.Add(plot.left + bgrRound(step), y);
        if (piece.count == 2) {
          // A lone point: a sliver one unit wide, left of the point unless it is the first.
          const int32_t lone = piece.points[1].x, top = piece.points[1].y;
          // When a null point closed the piece, the lone point is the one before, hence `i - 1`. A
          // point at 60 becomes 59 to 60, or 60 to 61 if it is the series' first.
          const int32_t from = (item ? i : i - 1) == 1 ? lone : lone - 1;
          piece.points[0].x = piece.points[1].x = from;
          piece.Add(from + 1, top);
        }
        piece.Add(piece.points[piece.count - 1].x, y0);
        // `previousItem` is not null here: a piece still open at a null point had a live point
        // just before it.
        ok = emitPiece(graph, series, item ? item : previousItem, piece, z, depth, key);
      }
      if (ok && item) {
        // The point's hidden hit target is a box from the baseline to its value, a fifth of a step
        // to either side: a step of 25 gives x - 5 to x + 5.
        const POINT target[4] = {{x - half, y0}, {x - half, y}, {x + half, y}, {x + half, y0}};
        ok = new (graph) BGR2DPOLYGONAS3DSOLID(item, QFCPP_PART_ITEM, QFCPP_PART_ITEM, series, i, 1, key - 1, z - 1,
                                               depth, target, 4, nullptr, nullptr) != nullptr;
        if (ok && categoryDrops != 5 && i > 1 && i < count)
          ok = make3DDrop(graph, item, series, i, QFCPPPOINT(x, y, z - 1), QFCPPPOINT(x, y0, z - 1), categoryDrops);
        if (ok && valueDrops != 5 && i > 1)
          ok = make3DDrop(graph, item, series, i, QFCPPPOINT(plot.left, y, z - 1), QFCPPPOINT(x + 1, y, z - 1),
                          valueDrops);
      }
      previousX = x;
      previousY = y;
      previousItem = item;
    }
    // Reached only for series that were drawn, so a skipped one leaves no empty depth slot.
    z -= slots.step;
  }
  // A failure only clears `ok`, which ends both loops and leads here, so the buffer is freed in
  // that case too.
  graph->Free(piece.points);
  return 0;
}

// Here the category axis is a numeric scale for each item's `first`, and the value axis one for
// `second`. Returns 0 even when an object cannot be made.
int32_t BuildScatterGraph(BGRGRAPH* graph) {
  const BGRPLOT plot = bgrPlot(graph);
  const int32_t categoryDrops = dropStyle(graph->categoryAxis), valueDrops = dropStyle(graph->valueAxis);
  const int32_t side = bgrMarkerSize(graph);
  for (int32_t j = graph->SeriesCount(); j >= 1; --j) {
    BGRSERIES* series = graph->SeriesAt(j);
    if (!series) continue;
    int32_t previousX = 0, previousY = 0;
    for (int32_t i = 1; i <= series->PointCount(); ++i) {
      BGRITEM* item = bgrLiveItem(series, i);
      if (!item) continue;
      const int32_t y = AxisValueToCoordinate(graph->valueAxis, plot.Bottom() - 1, plot.top, item->second);
      const int32_t x = AxisValueToCoordinate(graph->categoryAxis, plot.left, plot.Right(), item->first);
      if (const QFCPPBITMAP* marker = ItemMarker(series, i))
        if (!new (graph) BGR2DBITMAP(item, QFCPP_PART_ITEM, QFCPP_PART_ITEM, series, i, 0, -1, x, y, side, side, 0,
                                     marker, nullptr))
          return 0;
      const int32_t style = bgrItemLineStyle(series, i);
      // The previous coordinates belong to point `i - 1` only if that one is live, so a null point
      // breaks the line: with point 2 null, 1 and 3 are not joined. Style 5 and an inherited style
      // draw no line either.
      if (i > 1 && bgrLiveItem(series, i - 1) && style != 5 && style != BGR_INHERIT &&
          !makeFlatLine(graph, graph, QFCPP_PART_SERIES, series, -1, 0, 50000, previousX, previousY, x, y,
                        (uint32_t)style, 0, bgrCopyContext(graph, bgrSegmentSource(series, item))))
        return 0;
      // Unlike in the area graphs, the first and last points get drop lines too, and these run to
      // the plot's bottom rather than to a baseline.
      if (categoryDrops != 5 && !makeFlatLine(graph, graph, QFCPP_PART_ITEM, series, i, 0, 50000, x, y, x,
                                              plot.Bottom() - 1, (uint32_t)categoryDrops, 0, nullptr))
        return 0;
      if (valueDrops != 5 && !makeFlatLine(graph, graph, QFCPP_PART_ITEM, series, i, 0, 50000, plot.left, y, x + 1, y,
                                           (uint32_t)valueDrops, 0, nullptr))
        return 0;
      previousX = x;
      previousY = y;
    }
  }
  return 0;
}
