// The chart records, the shared empty label and mesh, and the Cartesian chart's fields.
#include "chart.h"

#include <cmath>

#include "line.h"

// Sets up the records and the shared state that the chart kinds build on. The record constructors
// give matrices a defined value, setLabel fills labels, and the Cartesian constructor sizes the
// tic lists and picks the projection from the axis spans. Lookups that miss fall back to one
// shared empty label or mesh.
ChartMesh::ChartMesh() {
  D3DXMatrixIdentity(&transform_);
  D3DXMatrixIdentity(&depthTransform_);
}

// D3DXMATRIX leaves its elements unset by default, so the identity has to be written.
ChartLabel::ChartLabel() { D3DXMatrixIdentity(&anchor_); }

GridLine::GridLine() { D3DXMatrixIdentity(&transform_); }

// Null texts become empty strings, while a null font keeps the one already in the label.
void setLabel(ChartLabel& label, const wchar_t* text, const LOGFONTW* font, COLORREF textColour, COLORREF backColour,
              const wchar_t* measureText) {
  label.text_ = text ? text : L"";
  if (font) label.font_ = *font;
  label.textColor_ = textColour;
  label.backColor_ = backColour;
  label.measureText_ = measureText ? measureText : L"";
}

// One object serves all callers, so writing through the reference would show up in every later
// miss.
ChartLabel& Chart::emptyLabel() {
  static ChartLabel label;
  return label;
}

ChartMesh& Chart::emptyMesh() {
  static ChartMesh mesh;
  return mesh;
}

CartesianChart::CartesianChart(Session* session, int seriesCount, float valuesStart, float valuesEnd,
                               float valuesOrigin, float depth, float seriesStart, float seriesEnd, float categoryStart,
                               float categoryEnd, int categoryCount, int valuesIntervals, int, bool vertical)
    : Chart(session),
      valuesStart_(valuesStart),
      valuesEnd_(valuesEnd),
      valuesOrigin_(valuesOrigin),
      depth_(depth),
      seriesStart_(seriesStart),
      seriesEnd_(seriesEnd),
      seriesCount_(seriesCount),
      categoryStart_(categoryStart),
      categoryEnd_(categoryEnd),
      categoryCount_(categoryCount),
      valuesIntervals_(valuesIntervals),
      vertical_(vertical),
      seriesTics_(seriesCount),
      categoryTics_(categoryCount),
      valuesTics_(valuesIntervals + 1) {
  D3DXMatrixIdentity(&orientation_);
  // A span of 2000 or more on one axis is enough: values from -1000 to 1000 already switch to the
  // orthogonal setup with the farther camera.
  if (std::fabs(categoryStart_ - categoryEnd_) >= 2000 || std::fabs(seriesStart_ - seriesEnd_) >= 2000 ||
      std::fabs(valuesStart_ - valuesEnd_) >= 2000) {
    orthogonal_ = true;
    lineWidth_ = 10.0f;
    baseDistance_ = 10000.0f;
  }
}

CartesianChart::~CartesianChart() = default;

GridLine CartesianChart::gridLine(int index) {
  if (index < 0 || index >= static_cast<int>(gridLines_.size())) return GridLine();
  return gridLines_[index];
}

// A quarter turn ahead of the base chart's answer.
float CartesianChart::polarAngle() { return viewAngle_ + D3DX_PI / 2; }

// The valid indexes 0 to 2 must agree with fitLabelCount.
ChartLabel* CartesianChart::fitLabel(int index) {
  switch (index) {
    case 0:
      return &seriesAxisTitle_;
    case 1:
      return &categoryAxisTitle_;
    case 2:
      return &valuesAxisTitle_;
    default:
      return &emptyLabel();
  }
}
