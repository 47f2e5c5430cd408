// Line charts and the continuous-chart base.
#include "line.h"

#include "transforms.h"

#include <cmath>

// Builds line geometry in two stages. createSeries sizes the parallel arrays points_ and series_,
// createLine fills one point with its position, material and label, and the first prepareScene
// then turns neighbouring points into transforms on the meshes their items hold. The item and part
// accessors only read that result. createSeries has to come before createLine, which indexes both
// arrays without a range check.
ContinuousChart::ContinuousChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd,
                                 float valuesOrigin, float depth, float seriesStart, float seriesEnd, int seriesCount,
                                 float categoryStart, float categoryEnd, int categoryCount, int valuesIntervals,
                                 int unused)
    : CartesianChart(session, seriesCount, valuesStart, valuesEnd, valuesOrigin, depth, seriesStart, seriesEnd,
                     categoryStart, categoryEnd, categoryCount, valuesIntervals, unused, true),
      thickness_(depth),
      points_(dataSeriesCount) {}

LineChart::LineChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin,
                     float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart,
                     float categoryEnd, int categoryCount, int valuesIntervals, int unused)
    : ContinuousChart(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, depth, seriesStart, seriesEnd,
                      seriesCount, categoryStart, categoryEnd, categoryCount, valuesIntervals, unused),
      series_(dataSeriesCount) {}

// The transforms are built once, on the first call, so points set by createLine after that do not
// move the ribbons.
void LineChart::prepareScene() {
  CartesianChart::prepareScene();
  if (!built_) {
    built_ = true;
    createSeriesMeshes();
  }
}

int LineChart::itemCount(int series) {
  return series >= 0 && series < seriesCount() ? static_cast<int>(series_[series].items_.size()) : 0;
}

// An end point has a neighbour on one side only, hence one part; with 4 items the counts are 1, 2,
// 2, 1.
int LineChart::partCount(int series, int item) {
  int n = itemCount(series);
  if (item < 0 || item >= n) return 0;
  return item == 0 || item == n - 1 ? 1 : 2;
}

ChartLabel* LineChart::itemLabel(int series, int item) {
  if (item < 0 || item >= itemCount(series)) return &emptyLabel();
  return &series_[series].items_[item].label_;
}

ChartMesh* LineChart::itemMesh(int series, int item, int part) {
  int n = itemCount(series);
  if (item < 0 || item >= n) return &emptyMesh();
  LineItem& found = series_[series].items_[item];
  // The first point's only part is its right half, in slot 1, whatever part is asked for; the last
  // point's is its left half, in slot 0.
  if (item == 0) return &found.meshes_[1];
  if (item == n - 1) return &found.meshes_[0];
  return part == 0 || part == 1 ? &found.meshes_[part] : &emptyMesh();
}

void LineChart::createSeries(int series, int itemCount, float z) {
  // Every point starts out missing, so an index that createLine never visits stays a gap in the
  // line.
  points_[series].assign(itemCount, ChartPoint());
  series_[series].items_.clear();
  series_[series].items_.resize(itemCount);
  series_[series].z_ = z;
}

void LineChart::createLine(int series, int itemIndex, float x, float value, float power, const wchar_t* text,
                           const LOGFONTW* font, COLORREF textColour, const D3DMATERIAL9& material) {
  ChartPoint& point = points_[series][itemIndex];
  if (transposed_) {
    // When valuesEnd_ equals valuesOrigin_, the origin taken off here is added back as E in
    // createSeriesMeshes.
    point.x_ = valuesEnd_ != valuesOrigin_ ? -x : x - valuesOrigin_;
    point.y_ = value;
  } else {
    point.x_ = x;
    point.y_ = -value;
  }
  point.missing_ = false;
  LineItem& item = series_[series].items_[itemIndex];
  float z = series_[series].z_;
  for (ChartMesh& mesh : item.meshes_) {
    mesh.material_ = material;
    mesh.material_.Power = power;
    mesh.mesh_ = session_->unitSquare();
  }
  item.meshes_[0].center_ = D3DXVECTOR3(x - 0.001f, value, z);
  item.meshes_[1].center_ = D3DXVECTOR3(x + 0.001f, value, z);
  if (text && *text) {
    setLabel(item.label_, text, font, textColour, kTransparentColour, text);
    item.label_.anchor_ = translation(x, 0.25f * depth_ - value, z - depth_);
  }
}

void LineChart::createSeriesMeshes() {
  // Length of the stub drawn towards a missing neighbour: categories from 0 to 10 with a count of
  // 4 give 10 / 5 = 2.
  float c = std::fabs(categoryStart_ - categoryEnd_) / (categoryCount_ + 1);
  for (size_t s = 0; s < series_.size(); ++s) {
    const std::vector<ChartPoint>& points = points_[s];
    LineSeries& series = series_[s];
    for (size_t j = 0; j + 1 < points.size() && j + 1 < series.items_.size(); ++j) {
      const ChartPoint &a = points[j], &b = points[j + 1];
      if (a.missing_ && b.missing_) continue;
      // A missing end borrows the present point's y and lies c away in x, so the stub is flat. The
      // missing point's own item got no mesh from createLine, so only the present point's half has
      // one.
      float x0 = a.missing_ ? b.x_ - c : a.x_, y0 = a.missing_ ? b.y_ : a.y_;
      float x1 = b.missing_ ? a.x_ + c : b.x_, y1 = b.missing_ ? a.y_ : b.y_;
      // h is half the segment's length, as each point draws one half: dx = 3 and dy = 4 give 2.5.
      float dx = x1 - x0, dy = y1 - y0, h = std::sqrt(dx * dx + dy * dy) * 0.5f;
      // A segment of no length collapses to nothing rather than dividing by zero.
      D3DXMATRIX collapse = scaling(h > 0 ? 1.0f : 0.0f, h > 0 ? 1.0f : 0.0f, h > 0 ? 1.0f : 0.0f);
      LineItem &left = series.items_[j], &right = series.items_[j + 1];
      if (!transposed_) {
        // Factors apply left to right: the width is scaled to thickness_ and turned into depth
        // before the length is scaled to h, so neither scale affects the other.
        D3DXMATRIX B = collapse * translation(0, 0.5f, 0) * scaling(thickness_, 1, 1) * rotationY(kQuarterTurn) *
                       scaling(1, h, 1) * rotationZ(kQuarterTurn) * rotationZ(slopeAngle(dy, dx));
        right.meshes_[0].transform_ = B * translation(x1, y1, series.z_);
        // The left point's half is placed at the midpoint and the right point's at the segment's
        // end: x from 0 to 4 gives 2 and 4.
        left.meshes_[1].transform_ = B * translation(x1 - dx * 0.5f, y1 - dy * 0.5f, series.z_);
      } else {
        float E = valuesEnd_ == valuesOrigin_ ? valuesOrigin_ : 0.0f;
        D3DXMATRIX B = collapse * translation(0.5f, 0, 0) * scaling(1, thickness_, 1) * rotationX(kQuarterTurn) *
                       scaling(h, 1, 1) * rotationZ(kQuarterTurn) * rotationZ(slopeAngle(-dx, dy));
        // Here the halves are placed at the segment's start and midpoint instead.
        left.meshes_[1].transform_ = B * translation(x0 + E, y0, series.z_);
        right.meshes_[0].transform_ = B * translation(x1 - dx * 0.5f + E, y1 - dy * 0.5f, series.z_);
      }
    }
  }
}
