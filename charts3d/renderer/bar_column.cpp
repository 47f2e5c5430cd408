// Bar and column charts.
#include "bar_column.h"

#include "transforms.h"

// Builds one solid body per bar or column and hands series flagged as lines to an overlaid line
// chart. Callers size a series with createSeries first, then fill its items through createColumn
// or createBar, which index without a range check; the bar side of the read accessors does check
// and answers null, 0 or the shared empty records. asLine_ decides whether overlay_ or series_
// serves a series, under the same zero-based number. The derived constructors fix orientation_,
// from which the body transforms start.
BarColumnChart::BarColumnChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd,
                               float valuesOrigin, float width, float depth, float seriesStart, float seriesEnd,
                               int seriesCount, float categoryStart, float categoryEnd, int categoryCount,
                               int valuesIntervals, int unused, bool vertical)
    : CartesianChart(session, seriesCount, valuesStart, valuesEnd, valuesOrigin, depth, seriesStart, seriesEnd,
                     categoryStart, categoryEnd, categoryCount, valuesIntervals, unused, vertical),
      width_(width),
      series_(dataSeriesCount),
      asLine_(dataSeriesCount, false) {
  // The overlay gets the same data series count and axis values, so a series keeps its number in
  // both charts.
  overlay_ = std::make_unique<LineChart>(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, depth,
                                         seriesStart, seriesEnd, seriesCount, categoryStart, categoryEnd, categoryCount,
                                         valuesIntervals, unused);
}

// The pointer leads into the series' vector and goes stale when createSeries refills it.
BarItem* BarColumnChart::item(int series, int item) {
  if (series < 0 || series >= static_cast<int>(series_.size())) return nullptr;
  auto& items = series_[series].items_;
  return item >= 0 && item < static_cast<int>(items.size()) ? &items[item] : nullptr;
}

int BarColumnChart::itemCount(int series) {
  // The range test has to come before asLine_ is indexed, since operator[] does not check.
  if (series >= 0 && series < seriesCount() && asLine_[series]) return overlay_->itemCount(series);
  return series >= 0 && series < static_cast<int>(series_.size()) ? static_cast<int>(series_[series].items_.size()) : 0;
}

int BarColumnChart::partCount(int series, int item) {
  if (series >= 0 && series < seriesCount() && asLine_[series]) return overlay_->partCount(series, item);
  return this->item(series, item) ? 1 : 0;
}

ChartLabel* BarColumnChart::itemLabel(int series, int item) {
  if (series >= 0 && series < seriesCount() && asLine_[series]) return overlay_->itemLabel(series, item);
  // The parameter hides the method of the same name, hence this->.
  BarItem* found = this->item(series, item);
  return found ? &found->label_ : &emptyLabel();
}

ChartMesh* BarColumnChart::itemMesh(int series, int item, int part) {
  if (series >= 0 && series < seriesCount() && asLine_[series]) return overlay_->itemMesh(series, item, part);
  BarItem* found = this->item(series, item);
  return found ? &found->body_ : &emptyMesh();
}

void BarColumnChart::createSeries(int series, int itemCount, float z, bool asLine) {
  asLine_[series] = asLine;
  // Bars from an earlier call stay in series_, but the count, label and mesh accessors pass them
  // by while the flag is set.
  if (asLine) {
    overlay_->createSeries(series, itemCount, z);
    return;
  }
  BarSeries& target = series_[series];
  // Clearing before resizing gives all items fresh records instead of keeping old bodies and
  // labels.
  target.items_.clear();
  target.items_.resize(itemCount);
  target.z_ = z;
}

void BarColumnChart::setItemBody(BarItem& item, float power, const D3DMATERIAL9& material) {
  item.body_.material_ = material;
  // Must follow the copy, which brings a Power of its own.
  item.body_.material_.Power = power;
  item.body_.mesh_ = session_->unitCylinder();
}

ColumnChart::ColumnChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin,
                         float width, float depth, float seriesStart, float seriesEnd, int seriesCount,
                         float categoryStart, float categoryEnd, int categoryCount, int valuesIntervals, int unused)
    : BarColumnChart(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, width, depth, seriesStart,
                     seriesEnd, seriesCount, categoryStart, categoryEnd, categoryCount, valuesIntervals, unused, true) {
  D3DXMATRIX turn;
  D3DXMatrixRotationX(&turn, D3DX_PI / 2);
  // The half-unit shift comes before the scaling by height, so it grows with the column: a height
  // of 40 makes it 20. Its sign hangs on the same test as the first case in createColumn; change
  // them together.
  orientation_ = turn * translation(0, valuesEnd_ != valuesOrigin_ ? -0.5f : 0.5f, 0);
}

void ColumnChart::createColumn(int series, int itemIndex, float x, float start, float height, float power,
                               const wchar_t* text, const LOGFONTW* font, COLORREF textColour,
                               const D3DMATERIAL9& material) {
  if (asLine_[series]) {
    overlay_->createLine(series, itemIndex, x, start, power, text, font, textColour, material);
    return;
  }
  BarItem& item = series_[series].items_[itemIndex];
  float z = series_[series].z_;
  setItemBody(item, power, material);
  float vs = valuesStart_, ve = valuesEnd_, vo = valuesOrigin_, y0;
  // Exact float comparisons pick the case, and their order counts. With values 0 to 100, origin 40
  // and height 20, a start of 40 gives y0 = 80 and a start of 70 gives 60; the scaled shift of -10
  // then brings these to 70 and 50.
  if (ve == vo) y0 = -start;
  else if (vo == vs) y0 = -vo;
  else if (start == vo) y0 = height + (vs + ve - vo);
  else if (vo < start) y0 = vs + ve - vo;
  else y0 = vo - vs + height;
  item.body_.transform_ = orientation_ * scaling(width_, height, depth_) * translation(x, y0, z);
  // Without text the label keeps what it held, which is an empty record after createSeries.
  if (text && *text) {
    setLabel(item.label_, text, font, textColour, kTransparentColour, text);
    item.label_.anchor_ = translation(x, height - start + width_ * 0.5f, z);
  }
}

BarChart::BarChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin,
                   float width, float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart,
                   float categoryEnd, int categoryCount, int valuesIntervals, int unused)
    : BarColumnChart(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, width, depth, seriesStart,
                     seriesEnd, seriesCount, categoryStart, categoryEnd, categoryCount, valuesIntervals, unused,
                     false) {
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, D3DX_PI / 2);
  orientation_ = turn * translation(valuesEnd_ != valuesOrigin_ ? 0.5f : -0.5f, 0, 0);
  // Possible only here, after the base constructor has made the overlay.
  overlay_->transposed_ = true;
}

void BarChart::createBar(int series, int itemIndex, float start, float y, float length, float power,
                         const wchar_t* text, const LOGFONTW* font, COLORREF textColour, const D3DMATERIAL9& material) {
  if (asLine_[series]) {
    overlay_->createLine(series, itemIndex, start, y, power, text, font, textColour, material);
    return;
  }
  BarItem& item = series_[series].items_[itemIndex];
  float z = series_[series].z_;
  setItemBody(item, power, material);
  float vs = valuesStart_, ve = valuesEnd_, vo = valuesOrigin_, x1;
  bool originCase = false;
  // With values 0 to 100, origin 40 and length 20, a start of 40 gives x1 = 60 and a start of 70
  // gives 40; the scaled shift of +10 brings these to 70 and 50.
  if (ve == vo) {
    x1 = start;
  } else if (vo == vs) {
    x1 = -vo;
    originCase = true;
  } else if (start == vo) {
    x1 = ve - vo + vs;
  } else if (vo < start) {
    x1 = vs + ve - vo - length;
  } else {
    x1 = vo - vs + length;
  }
  originCase = originCase || ve == vo;
  item.body_.transform_ = orientation_ * scaling(length, width_, depth_) * translation(x1, y, z);
  // Leaves out the scaling, and takes the origin instead of x1 when the origin equals either end
  // of the values: with both valuesStart_ and the origin at 10, x1 is -10 but this matrix sits at
  // 10.
  item.body_.depthTransform_ = orientation_ * translation(originCase ? vo : x1, y, z);
  if (text && *text) {
    setLabel(item.label_, text, font, textColour, kTransparentColour, text);
    item.label_.anchor_ = translation(x1, y, z);
  }
}
