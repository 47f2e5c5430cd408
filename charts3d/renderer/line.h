// Line charts: every series a flat ribbon of the chart's depth running from data point to data
// point, each point owning the two half-segments beside it. A line chart is also the
// companion of bar and column charts for their series drawn as lines.
#pragma once

#include <vector>

#include "chart.h"

struct ChartPoint {
  float x_ = 0;
  float y_ = 0;
  bool missing_ = true;
};

// The base of charts whose series are continuous shapes over the categories.
class ContinuousChart : public CartesianChart {
 public:
  ContinuousChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin,
                  float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart,
                  float categoryEnd, int categoryCount, int valuesIntervals, int unused);

  float thickness_;
  std::vector<std::vector<ChartPoint>> points_;
};

struct LineItem {
  ChartMesh meshes_[2];
  ChartLabel label_;
};

struct LineSeries {
  std::vector<LineItem> items_;
  float z_ = 0;
};

class LineChart : public ContinuousChart {
 public:
  LineChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin, float depth,
            float seriesStart, float seriesEnd, int seriesCount, float categoryStart, float categoryEnd,
            int categoryCount, int valuesIntervals, int unused);

  int seriesCount() override { return static_cast<int>(series_.size()); }
  void prepareScene() override;
  int itemCount(int series) override;
  int partCount(int series, int item) override;
  ChartLabel* itemLabel(int series, int item) override;
  ChartMesh* itemMesh(int series, int item, int part) override;
  void createSeriesMeshes() override;

  void createSeries(int series, int itemCount, float z);
  void createLine(int series, int item, float x, float value, float power, const wchar_t* text, const LOGFONTW* font,
                  COLORREF textColour, const D3DMATERIAL9& material);

  bool built_ = false;
  bool transposed_ = false;
  std::vector<LineSeries> series_;
};
