// Area charts: every series a solid slab over the categories between the baseline (or the
// floor) and the lines joining its points, extruded along the depth. Each point owns the
// piece between the midpoints towards its neighbours, seventeen placed copies of the
// session's unit square and unit triangles, so that it draws, hits and carries its label on
// its own.
#pragma once

#include <vector>

#include "line.h"

struct AreaItem {
  ChartMesh meshes_[17];
  ChartLabel label_;
};

struct AreaSeries {
  std::vector<AreaItem> items_;
  float z_ = 0;
  bool translucent_ = false;
};

class AreaChart : public ContinuousChart {
 public:
  AreaChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin, float depth,
            float seriesStart, float seriesEnd, int seriesCount, float categoryStart, float categoryEnd,
            int categoryCount, int valuesIntervals, int unused);

  int seriesCount() override { return static_cast<int>(series_.size()); }
  void prepareScene() override;
  int itemCount(int series) override;
  int partCount(int series, int item) override;
  ChartLabel* itemLabel(int series, int item) override;
  ChartMesh* itemMesh(int series, int item, int part) override;

  void createSeries(int series, int itemCount, float z, bool asLine);
  void createArea(int series, int item, float x, float value, float power, const wchar_t* text, const LOGFONTW* font,
                  COLORREF textColour, bool translucent, const D3DMATERIAL9& material);

  bool built_ = false;
  std::vector<AreaSeries> series_;
  std::vector<bool> asLine_;

 private:
  bool lined(int series) const { return series >= 0 && series < static_cast<int>(asLine_.size()) && asLine_[series]; }
  void placeSeries(int series);
};
