// Area charts: the slab pieces of every point.
#include "area.h"

#include <algorithm>
#include <cmath>

#include "transforms.h"

namespace {

// The records of an item's pieces.
enum Piece {
  // The gaps in the numbering are deliberate room: a triangle name stands for two records, itself
  // and the next, so 6 also takes 7, 9 takes 10, 12 takes 13 and 15 takes 16. The other nine
  // records hold one square each.
  kTopLeft = 0,
  kTopRight = 1,
  kBottom = 2,
  kRightWall = 3,
  kLeftWall = 4,
  kFrontLeft = 5,
  kFrontLeftTriangle = 6,
  kFrontRight = 8,
  kFrontRightTriangle = 9,
  kBackLeft = 11,
  kBackLeftTriangle = 12,
  kBackRight = 14,
  kBackRightTriangle = 15,
};

// Shrinks a piece to a point, so that a record keeps its mesh and its place in the numbering but
// covers no area.
const D3DXMATRIX kCollapsed = scaling(0, 0, 0);

}  // namespace

// The companion line chart gets the same ranges and series count, so a series index means the same
// in both charts and a series drawn as a line can be passed on unchanged.
AreaChart::AreaChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin,
                     float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart,
                     float categoryEnd, int categoryCount, int valuesIntervals, int unused)
    : ContinuousChart(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, depth, seriesStart, seriesEnd,
                      seriesCount, categoryStart, categoryEnd, categoryCount, valuesIntervals, unused),
      series_(dataSeriesCount),
      asLine_(dataSeriesCount, false) {
  overlay_ = std::make_unique<LineChart>(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, depth,
                                         seriesStart, seriesEnd, seriesCount, categoryStart, categoryEnd, categoryCount,
                                         valuesIntervals, unused);
}

// An index out of range counts as an empty series, which is what lets partCount, itemLabel and
// itemMesh check their item against this number before they touch the vectors.
int AreaChart::itemCount(int series) {
  if (lined(series)) return overlay_->itemCount(series);
  return series >= 0 && series < seriesCount() ? static_cast<int>(series_[series].items_.size()) : 0;
}

// The first and last items have one top piece instead of two, hence 16 parts against 17. An only
// item is both first and last and also has 16.
int AreaChart::partCount(int series, int item) {
  if (lined(series)) return overlay_->partCount(series, item);
  int n = itemCount(series);
  if (item < 0 || item >= n) return 0;
  return item == 0 || item == n - 1 ? 16 : 17;
}

ChartLabel* AreaChart::itemLabel(int series, int item) {
  // A series drawn as a line shows its companion's labels.
  if (lined(series)) return overlay_->itemLabel(series, item);
  if (item < 0 || item >= itemCount(series)) return &emptyLabel();
  return &series_[series].items_[item].label_;
}

// Part numbers are not record numbers. Parts 0 to 14 are records 2 to 16, and the top pieces come
// last: an inner item has the left one as part 15 and the right one as part 16, while the first
// item's part 15 is its right top and the last item's its left top. A missing point gives the
// empty mesh, whatever placeSeries put in its records.
ChartMesh* AreaChart::itemMesh(int series, int item, int index) {
  if (lined(series)) return overlay_->itemMesh(series, item, index);
  int n = itemCount(series);
  if (item < 0 || item >= n || points_[series][item].missing_) return &emptyMesh();
  AreaItem& found = series_[series].items_[item];
  if (index >= 0 && index <= 14) return &found.meshes_[index + 2];
  if (item == 0) return &found.meshes_[kTopRight];
  if (item == n - 1 || index == 15) return &found.meshes_[kTopLeft];
  if (index == 16) return &found.meshes_[kTopRight];
  return &emptyMesh();
}

// Has to come before createArea for the same series, which indexes the vectors without a range
// check. Calling it again drops the earlier points, labels and translucency.
void AreaChart::createSeries(int series, int itemCount, float z, bool asLine) {
  asLine_[series] = asLine;
  if (asLine) {
    overlay_->createSeries(series, itemCount, z);
    return;
  }
  points_[series].assign(itemCount, ChartPoint());
  AreaSeries& target = series_[series];
  target.items_.clear();
  target.items_.resize(itemCount);
  target.z_ = z;
  target.translucent_ = false;
}

// Stores the point and its look; the transforms wait for placeSeries, because they depend on the
// neighbouring points too.
void AreaChart::createArea(int series, int itemIndex, float x, float value, float power, const wchar_t* text,
                           const LOGFONTW* font, COLORREF textColour, bool translucent, const D3DMATERIAL9& material) {
  if (asLine_[series]) {
    overlay_->createLine(series, itemIndex, x, value, power, text, font, textColour, material);
    return;
  }
  ChartPoint& point = points_[series][itemIndex];
  point.x_ = x;
  // The value is negated, so a value of 3 is kept as y = -3. In placeSeries a larger value
  // therefore means a smaller y.
  point.y_ = -value;
  point.missing_ = false;
  AreaSeries& target = series_[series];
  // One translucent point makes the whole series translucent, and a later opaque point does not
  // undo it.
  if (translucent) target.translucent_ = true;
  AreaItem& item = target.items_[itemIndex];
  ComPtr<ID3DXMesh> square = session_->unitSquare();
  for (int r = 0; r < 17; ++r) {
    ChartMesh& mesh = item.meshes_[r];
    mesh.material_ = material;
    mesh.material_.Power = power;
    // These are the nine square records. The triangle records get their meshes in placePair, once
    // the slope and the side of the baseline are known.
    if (r <= 5 || r == 8 || r == 11 || r == 14) mesh.mesh_ = square;
  }
  // With null or empty text the label stays as it was.
  if (text && *text) {
    setLabel(item.label_, text, font, textColour, kTransparentColour, text);
    item.label_.anchor_ = translation(x, 0.25f * depth_ - value, target.z_ - depth_);
  }
}

// The base pass runs on every call because the grid and labels follow the view, while the slabs do
// not depend on it and are placed once. A point created after the first call is not placed.
void AreaChart::prepareScene() {
  CartesianChart::prepareScene();
  if (built_) return;
  built_ = true;
  for (int s = 0; s < seriesCount(); ++s)
    if (!asLine_[s]) placeSeries(s);
}

// Walks the points from left to right and gives each the stretch between the midpoints to its
// neighbours. A rectangle covers the part between the baseline and the nearer end of the top edge,
// and a triangle the slanted rest.
void AreaChart::placeSeries(int s) {
  AreaSeries& series = series_[s];
  const std::vector<ChartPoint>& points = points_[s];
  const int n = static_cast<int>(std::min(points.size(), series.items_.size()));
  const float t = thickness_, z = series.z_, zf = z - t * 0.5f, zb = z + t * 0.5f;
  // The pitch allows one free step more than there are categories: a range of 10 with 4 categories
  // gives c = 2. The half width w is then 1.01 rather than 1, so that adjoining pieces overlap
  // slightly instead of leaving a gap.
  const float c = std::fabs(categoryStart_ - categoryEnd_) / (categoryCount_ + 1);
  const float v = c * 1.01f, w = v * 0.5f;
  // yb is the baseline in the negated y of the points. The baseline can cut through the slab only
  // when the origin is at neither end of the range, which is what inside records.
  const float vs = valuesStart_, ve = valuesEnd_, vo = valuesOrigin_, yb = -vo;
  const bool inside = vo != vs && vo != ve;
  const bool single = n == 1;
  auto triangle = [&](int pair) { return session_->unitTriangle(pair); };
  // Puts the pair of unit triangles (first of the pair, second: opposite winding) into two
  // records, or no mesh when pair is 0.
  auto placePair = [&](AreaItem& item, int record, int pair, const D3DXMATRIX& m) {
    // Pairs 1, 2, 5 and 6 are the ones in use, and the partner is two further on: pair 5 puts
    // triangle 5 in the first record and 7 in the next.
    static const int second[9] = {0, 3, 4, 0, 0, 7, 8, 0, 0};
    for (int k = 0; k < 2; ++k) {
      ChartMesh& mesh = item.meshes_[record + k];
      mesh.mesh_ = pair ? triangle(k == 0 ? pair : second[pair]) : nullptr;
      mesh.transform_ = m;
    }
  };
  // The final move adds vs, so callers pass oy relative to valuesStart_: oy = y - vs sets the
  // triangle's origin at y.
  auto tri = [&](float wt, float ht, float ox, float oy, float xs, float zs) {
    return scaling(wt, 1, 1) * scaling(1, ht, 1) * translation(ox, oy, 0) * translation(xs, vs, zs);
  };
  // The first shift brings a corner of the square to the origin, so xs and ys are the smaller
  // edges and the rectangle reaches to xs + w and ys + e.
  auto rect = [&](float e, float xs, float ys, float zs) {
    return translation(0.5f, 0.5f, 0) * scaling(w, 1, 1) * scaling(1, e, 1) * translation(xs, ys, zs);
  };
  for (int i = 0; i < n; ++i) {
    const bool first = i == 0, last = i == n - 1;
    float x = points[i].x_, y = points[i].y_;
    // A missing point is still worked through when the next one exists, because its turn is what
    // places the next item's left top piece. It borrows that point's height one pitch to the left:
    // with c = 2 and a next point at (6, -3) it stands at (4, -3), giving a flat top.
    if (points[i].missing_) {
      if (last || points[i + 1].missing_) continue;
      x = points[i + 1].x_ - c;
      y = points[i + 1].y_;
    }
    // Without a right neighbour the top runs on flat for one pitch.
    float xn = x + c, yn = y;
    if (!last) {
      if (!points[i + 1].missing_) xn = points[i + 1].x_, yn = points[i + 1].y_;
    }
    // R is the left neighbour's height, or the point's own when there is none, which makes the
    // left half flat.
    float R = y;
    if (!first && !points[i - 1].missing_) R = points[i - 1].y_;
    // Heights of the top edge at the two midpoints: y = -4 and yn = -2 give yr = -3.
    const float yr = y + (yn - y) * 0.5f, yl = y - (y - R) * 0.5f;
    // The level the slab grows from. With an origin at one end it is the opposite end, since y is
    // negated: for vs = -5, ve = 5, vo = -5 and y = 2, vo is below y and ref is 5.
    const float ref = inside ? yb : vo < y ? ve : vo > y ? vs : (vo == vs ? ve : vs);
    AreaItem& item = series.items_[i];

    // Top surface.
    if (!last || single) {
      // h is half the length of the line to the next point, one top piece for each half. For dx =
      // 3 and dy = 4 it is 2.5, and this item's piece ends at the midpoint, 1.5 and 2 back from
      // the next point. A zero length collapses the piece.
      float dx = single ? c : xn - x, dy = single ? 0 : yn - y, h = std::sqrt(dx * dx + dy * dy) * 0.5f;
      D3DXMATRIX K = (h > 0 ? translation(0, 0.5f, 0) : kCollapsed) * scaling(t, 1, 1) * rotationY(kQuarterTurn) *
                     scaling(1, h, 1) * rotationZ(kQuarterTurn) * rotationZ(slopeAngle(dy, dx));
      // Writes into the next item, so the left top of an item is set during its predecessor's
      // turn. The first item's stays unset, and itemMesh does not hand it out.
      if (!single) series.items_[i + 1].meshes_[kTopLeft].transform_ = K * translation(xn, yn, z);
      item.meshes_[kTopRight].transform_ =
          single ? K * translation(x + c * 0.5f, y, z) : K * translation(xn - dx * 0.5f, yn - dy * 0.5f, z);
    }

    // Bottom face.
    float a = (first || last) ? w : v, xe = (last && !single) ? x : x + w;
    item.meshes_[kBottom].transform_ = translation(0, 0.5f, 0) * scaling(t, 1, 1) * rotationY(kQuarterTurn) *
                                       rotationZ(kQuarterTurn) * scaling(a, 1, 1) * translation(xe, ref, z);

    // Cross walls; a translucent series keeps only its end caps.
    auto wall = [&](int record, float yt, float xw, bool inner) {
      float k = inner && series.translucent_ ? 0.0f : std::fabs(yt - ref);
      // y0 is the smaller y of the wall, from which it grows by k. With yb = 0 and yt = -3, k is 3
      // and the wall runs from -3 to 0.
      float y0 = inside ? (yb > yt ? yb - k : yb) : ((vo < y || (vo == y && vo != ve)) ? yt : vs);
      // The slight shrinking keeps the wall's edges just inside the faces around it.
      item.meshes_[record].transform_ = translation(0, 0.5f, 0) * scaling(0.975f * t, 1, 1) * rotationY(kQuarterTurn) *
                                        scaling(1, 0.995f * k, 1) * translation(xw, y0, z);
    };
    // An outer end uses the point's own height, and a cut between two items the height at the
    // midpoint, where the neighbour's wall stands too.
    wall(kRightWall, last ? y : yr, (last && !single) ? x : x + w, !last);
    wall(kLeftWall, first ? y : yl, first ? x : x - w, !first);

    // Front and back rectangles of the left half (the right half for the first item).
    {
      float xs = first ? x : x - w, nb = first ? yn : R, mo = first ? yr : yl;
      // Both flags compare y numbers, not values: above means that yb is not greater than either
      // height. If neither holds, the top edge crosses the baseline, no rectangle fits and
      // triangles alone fill the half.
      bool above = single ? yb <= y : (yb <= y && yb <= nb), below = single ? yb >= y : (yb >= y && yb >= nb);
      D3DXMATRIX m = kCollapsed;
      if (!(inside && !above && !below)) {
        bool higher;
        if (vo == vs && y == vo) higher = !first;
        else higher = inside ? below : y > vo;
        // hin is the end of the top edge nearer to the baseline. For yb = 0, y = -4 and mo = -3,
        // below holds, hin is -3 and the rectangle covers -3 to 0, leaving -4 to -3 to the
        // triangle.
        float hin = higher ? std::max(y, mo) : std::min(y, mo), e = std::fabs(hin - ref);
        float ys = inside ? (above ? yb : yb - e) : ((vo > y || (vo == y && vo == ve)) ? vs : std::max(y, mo));
        m = rect(e, xs, ys, zf);
        item.meshes_[kBackLeft].transform_ = rect(e, xs, ys, zb);
      } else {
        item.meshes_[kBackLeft].transform_ = kCollapsed;
      }
      item.meshes_[kFrontLeft].transform_ = m;
    }

    // Triangles of the left half (items after the first) or the first item's right half.
    if (!first) {
      float xs = x - w, d = y - R;
      bool above = yb <= y && yb <= R, below = yb >= y && yb >= R, crossing = inside && !above && !below;
      float wt = w, ht = std::fabs(d) * 0.5f, ox = 0;
      if (crossing) {
        // Similar triangles give the share of the way to the neighbour at which the edge meets the
        // baseline: yb = 0, y = -1 and R = 3 give 1 / 4. Crossing means that the heights lie
        // strictly on opposite sides, so the divisor is not zero. Above one half, ox turns
        // negative and the triangle reaches past the midpoint to the crossing.
        float f = std::fabs(y - yb) / (std::fabs(y - yb) + std::fabs(R - yb));
        wt = f * v;
        ht = std::fabs(y - yb);
        ox = w - wt;
      }
      int pair = 0;
      float oy = 0;
      // The slope and the side of the baseline choose the pair. Outside the crossing cases oy
      // comes to the smaller of y and yl, less vs: for d >= 0 that is the midpoint, y - d / 2. The
      // crossing offset ve - vo puts the triangle on yb when vs and ve are opposite numbers.
      if (d < 0 || (inside && below)) {
        if (vo == vs) pair = 5, oy = y - vs;
        else if (vo == ve) pair = 1, oy = y - vs;
        else if (above) pair = 1, oy = y - vs;
        else if (below && d >= 0) pair = 6, oy = y - vs - d * 0.5f;
        else if (below) pair = 5, oy = y - vs;
        else pair = 5, oy = y - vs;  // crossing
      } else {
        if (vo == vs) pair = 6, oy = y - vs - d * 0.5f;
        else if (vo == ve) pair = 2, oy = y - vs - d * 0.5f;
        else if (above) pair = 2, oy = y - vs - d * 0.5f;
        else pair = 2, oy = ve - vo;  // crossing
      }
      float oxUsed = crossing ? ox : 0;
      placePair(item, kFrontLeftTriangle, pair, tri(wt, ht, oxUsed, oy, xs, zf));
      placePair(item, kBackLeftTriangle, pair, tri(wt, ht, oxUsed, oy, xs, zb));
    }
    if (last && !single) continue;

    // The right half: its rectangles (inner items) and triangles (every item but the last).
    float d = single ? 0 : y - yn;
    bool above = yb <= y && yb <= yn, below = yb >= y && yb >= yn, crossing = inside && !above && !below;
    float wt = w, ht = std::fabs(d) * 0.5f;
    if (crossing) {
      float f = std::fabs(y - yb) / (std::fabs(yn - yb) + std::fabs(y - yb));
      wt = f * v;
      ht = std::fabs(y - yb);
    }
    // The first item has no left half, so its left records serve the right half, just as its left
    // rectangles did.
    if (first) {
      int pair = 0;
      float oy = 0;
      if (d >= 0) {
        if (vo == vs) pair = 5, oy = y - vs - d * 0.5f;
        else if (vo == ve) pair = 1, oy = y - vs - d * 0.5f;
        else if (below) pair = 5, oy = y - vs - d * 0.5f;
        else if (above) pair = 1, oy = y - vs - d * 0.5f;
        else pair = 1, oy = ve - vo;  // crossing
      } else if (vo == vs) {
        pair = 6, oy = y - vs;
      }
      placePair(item, kFrontLeftTriangle, pair, tri(wt, ht, 0, oy, x, zf));
      placePair(item, kBackLeftTriangle, pair, tri(wt, ht, 0, oy, x, zb));
    }
    if (single) continue;
    if (!first) {
      D3DXMATRIX front = kCollapsed, back = kCollapsed;
      float e = 0, ys = 0;
      // Stays true unless the edge crosses the baseline, where both rectangles remain collapsed.
      bool placed = true;
      if (inside) {
        if (above) e = std::fabs(std::min(y, yr) - yb), ys = yb;
        else if (below) e = std::fabs(std::max(y, yr) - yb), ys = yb - e;
        else placed = false;
      } else if (vo == y && vo == vs) {
        e = std::fabs(std::max(y, yr) - ve), ys = vs - (y - yn) * 0.5f;
      } else if (vo >= y) {
        e = std::min(y, yr) - vs, ys = vs;
      } else {
        e = std::fabs(std::max(y, yr) - ve), ys = std::max(y, yr);
      }
      if (placed) front = rect(e, x, ys, zf), back = rect(e, x, ys, zb);
      item.meshes_[kFrontRight].transform_ = front;
      item.meshes_[kBackRight].transform_ = back;
    }
    int pair = 0;
    float oy = 0;
    // Mirrors the choice for the left half. The subtracted ht cancels the half slope when d is
    // negative: y = -4 and yn = -2 give d = -2 and ht = 1, so - d * 0.5 - ht is 0 and the triangle
    // starts at y itself.
    if (d >= 0 && !(inside && below)) {
      if (vo == vs) pair = 5, oy = y - vs - d * 0.5f;
      else if (vo == ve) pair = 1, oy = y - vs - d * 0.5f;
      else if (above) pair = 1, oy = y - vs - d * 0.5f;
      else pair = 1, oy = ve - vo;  // crossing
    } else {
      if (vo == vs) pair = 6, oy = y - vs;
      else if (vo == ve) pair = 2, oy = y - vs;
      else if (above) pair = 2, oy = y - vs - d * 0.5f - ht;
      else if (below && d >= 0) pair = 5, oy = y - vs - ht;
      else if (below) pair = 6, oy = y - vs - d * 0.5f - ht;
      else pair = 6, oy = ve - vo - ht;  // crossing
    }
    placePair(item, kFrontRightTriangle, pair, tri(wt, ht, 0, oy, x, zf));
    placePair(item, kBackRightTriangle, pair, tri(wt, ht, 0, oy, x, zb));
  }
}
